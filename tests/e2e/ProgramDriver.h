// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/InstructionsPage.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tarnwick::test {

// The settings the program and tarnwick-report run under in these tests.
inline const std::vector<std::string> kProgramEnvironment = {"LC_ALL=en_US.UTF-8", "TZ=UTC"};

// Generous: the sanitizer build runs the program several times slower.
inline constexpr std::chrono::seconds kWindowLimit{30};
inline constexpr std::chrono::seconds kClipboardLimit{30};

// Fails, naming what is missing, unless the X tools that drive the program
// (xdotool, xclip, xwininfo) are installed.
::testing::AssertionResult XToolsInstalled();

// Runs an X tool on this process's DISPLAY to its end within a time limit.
struct ToolResult {
    bool succeeded = false;
    std::string out;
    std::string err;
};
ToolResult RunXTool(const std::vector<std::string>& argv, std::chrono::milliseconds limit = std::chrono::seconds(15));

// The Include options as tarnwick-report takes them.
struct ReportOptions {
    bool size = false;
    bool date = false;
    bool time = false;
    bool attributes = false;
};

// The lines tarnwick-report gives for a directory, under kProgramEnvironment;
// fails the test when it does not succeed.
std::vector<std::string> ReportLines(const std::string& directory, const ReportOptions& options);


// What Copy leaves on the clipboard for these lines: each followed by CR LF.
std::string ClipboardTextOf(const std::vector<std::string>& lines);

// The directory's path with every link resolved: what the program's working
// directory reads as.
std::string RealPathOf(const std::string& path);

// Screen position, in pixels, of a control's centre on the main window, from
// its place in twips on the window's client area.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
ScreenPoint CentreOfControl(int left, int top, int width, int height);
ScreenPoint CentreOfCmdList();
ScreenPoint CentreOfCmdExit();
ScreenPoint CentreOfChkSize();

// The built tarnwick, started in a directory on the X server named by this
// process's DISPLAY, and driven as a person would: keys and clicks through
// the X server (XTEST), windows found by their titles.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& workingDirectory);

    // Waits until the main window is mapped and gives it the input focus.
    ::testing::AssertionResult WaitForMainWindow();
    const std::string& MainWindow() const { return m_mainWindow; }

    // Waits for a visible window with exactly this title (no characters
    // special to regular expressions) and returns its id; empty, with a test
    // failure, when none appears in time.
    std::string WaitForWindow(const std::string& title);
    // Waits until the window is no longer mapped.
    ::testing::AssertionResult WaitForWindowGone(const std::string& window);
    // Waits for a mapped window of the program other than the main window
    // that has no title of its own, such as an open menu.
    std::string WaitForPopup();

    // Gives the window the input focus unless it has it. There is no window
    // manager on the test's X server to hand the focus back to the main
    // window when a dialog closes, so the test does what it would.
    void Focus(const std::string& window);

    // Key presses (xdotool key names) on the window that has the focus.
    void Keys(const std::vector<std::string>& keys);
    void ClickAt(ScreenPoint point);

    // Browse, then OK in the dialog, by keyboard: space on cmdBrowse (which
    // must have the focus), Return on the dialog's OK.
    void BrowseAndOk();

    // Polls the clipboard until it holds exactly `expected`.
    ::testing::AssertionResult WaitForClipboard(const std::string& expected);

    RunningChild& Process() { return m_process; }
    // The program's exit, its standard error, for failure messages.
    std::string Describe() const;

private:
    RunningChild m_process;
    std::string m_mainWindow;
};

// Puts a text on the clipboard from another client (xclip), so that a test can
// see the program's Copy replace it.
::testing::AssertionResult PutOnClipboard(const std::string& text);

} // namespace tarnwick::test
