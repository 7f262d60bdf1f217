// SPDX-License-Identifier: MIT
#include "commands/InstructionsCommand.h"

#include <array>

namespace tarnwick {
namespace {

// Blank lines hold one space, as in the report.
constexpr std::array<const char*, 9> kInstructionsPage = {
    "INSTRUCTIONS",
    " ",
    "1. Locate a directory to view by clicking the Browse button.",
    "2. Select your desired detail in the Include group.",
    "3. Click the List button to display the directory contents.",
    "4. Click File, then Print to print the directory listing out.",
    " ",
    "* Click File then Exit or the Exit button to quit.",
    "* Click Edit then Copy to copy the directory list to the Clipboard.",
};

} // namespace

// Append adds behind the lines already there, so the view is cleared first. PrintLineCount keeps
// its earlier value, and a Print after this command goes by that number rather than by the length
// of the page.
void RunInstructionsCommand(ListingView& view)
{
    view.Clear();
    for (const char* line : kInstructionsPage)
        view.Append(line);
}

} // namespace tarnwick
