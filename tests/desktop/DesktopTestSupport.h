// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace tarnwick::test {

// Every file an installation holds, under `prefix` ("/usr", without the
// trailing "/"), sorted; the printing module where the program looks for it.
std::vector<std::string> ExpectedInstalledFiles(const std::string& prefix);

// The printing module's file in an installation under `prefix`: where the
// program looks for it, TARNWICK_PRINT_MODULE_DIR from its bindir.
std::string InstalledPrintModule(const std::string& prefix);

// Every regular file under `root`, as paths from it with a leading "/", sorted.
std::vector<std::string> FilesUnder(const std::string& root);

// Runs a program to its end within `limit`; fails the test, with what it
// wrote, unless it exits with status 0. Returns its standard output.
std::string RunOrFail(const std::vector<std::string>& argv, const ChildOptions& options = {},
                      std::chrono::seconds limit = std::chrono::seconds(60));

// Fails, naming it, unless `program` is found on PATH.
::testing::AssertionResult ProgramInstalled(const std::string& program, const std::string& package);

// Generous: the sanitizer build starts the program several times slower.
inline constexpr std::chrono::seconds kWindowLimit{30};

// The id of a visible window on DISPLAY whose title matches `titlePattern`
// (a regular expression), waiting up to kWindowLimit; empty when none
// appeared or `program` ended first.
std::string WaitForWindow(const std::string& titlePattern, RunningChild& program);
// Waits until no visible window's title matches `titlePattern`.
::testing::AssertionResult WaitForNoWindow(const std::string& titlePattern);

// A window's place and size on the X server, as xwininfo reports them.
struct ServerRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ServerRect&) const = default;
};
void PrintTo(const ServerRect& rect, std::ostream* os);
ServerRect ServerGeometry(const std::string& window);

// Gives a window the input focus (there is no window manager to do it) and
// types xdotool key names into it.
::testing::AssertionResult TypeInto(const std::string& window, const std::vector<std::string>& keys);

// Starts an installed tarnwick on the X server named by DISPLAY, waits for
// its main window, presses Ctrl+P (which loads the printing module before it
// finds nothing to print) and checks that the module mapped into the process
// is `expectedModule`. The program is stopped afterwards.
::testing::AssertionResult StartsAndLoadsItsPrintModule(const std::string& executable,
                                                        const std::string& expectedModule);


} // namespace tarnwick::test
