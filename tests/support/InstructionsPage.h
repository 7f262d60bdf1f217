// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace tarnwick::test {

// The nine lines of the Instructions page, as the user is to see them.
inline const std::vector<std::string> kInstructionsPage = {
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

} // namespace tarnwick::test
