// SPDX-License-Identifier: MIT
#include "commands/CopyCommand.h"

#include <cstdint>
#include <string>

namespace tarnwick {

void RunCopyCommand(const ListingView& view, Clipboard& clipboard)
{
    clipboard.Clear();

    // The text is assembled here and set once, rather than read back and
    // rewritten on the clipboard for every line.
    const std::int16_t count = view.Count();
    if (count <= 0)
        return;
    std::string text;
    for (std::int16_t i = 0; i < count; ++i) {
        text += view.Line(i);
        text += "\r\n";
    }
    clipboard.SetText(text);
}

} // namespace tarnwick
