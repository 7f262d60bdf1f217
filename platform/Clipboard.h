// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarnwick {

// The system clipboard, in its standard plain-text format.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Removes everything the clipboard holds, in every format.
    virtual void Clear() = 0;
    // Makes the UTF-8 text the clipboard's text.
    virtual void SetText(const std::string& text) = 0;
};

} // namespace tarnwick
