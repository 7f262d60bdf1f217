// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Clipboard.h"

namespace tarnwick {

// The window system's clipboard (not the X selection) through Qt. Needs a
// QGuiApplication, whose event loop serves the text to other programs.
class QtClipboard final : public Clipboard {
public:
    void Clear() override;
    void SetText(const std::string& text) override;
};

} // namespace tarnwick
