// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarnwick {

// A modal box with one OK button and no icon. The message and title are plain
// UTF-8 text, never markup. Returns when the box has been closed.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void Show(const std::string& message, const std::string& title) = 0;
};

} // namespace tarnwick
