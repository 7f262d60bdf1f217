// SPDX-License-Identifier: MIT
#include "tests/e2e/ProgramDriver.h"

#include "ui/Twips.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Pause between two polls. Each poll also runs at least one X tool as a child process, so the real
// period is longer than this.
constexpr auto kPollInterval = 50ms;

// Where the main window's client area lies on the screen, in twips.
constexpr int kClientLeftTwips = 1215;
// These two offsets are fixed, and the window's real position is not queried. Clicks land on the
// controls while the program places its main window here.
constexpr int kClientTopTwips = 1875;

// Makes a clipboard mismatch readable in a failure message. CR and LF become visible escapes, and
// each LF also breaks the line, so "a\r\nb" prints as a\r\n on one line and b on the next. Quotes
// and backslashes pass through unchanged, so the result is for reading, not for parsing back.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\r')
            quoted += "\\r";
        else if (c == '\n')
            quoted += "\\n\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

} // namespace

::testing::AssertionResult XToolsInstalled()
{
    // These are the same absolute paths that the calls to RunXTool use, so a tool installed
    // elsewhere on PATH does not count. The check stops at the first one missing.
    for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/xclip", "/usr/bin/xwininfo"}) {
        if (access(tool, X_OK) != 0)
            return ::testing::AssertionFailure()
                   << tool << " is missing: this test drives the program with xdotool and reads the clipboard "
                   << "with xclip (Debian packages xdotool, xclip, x11-utils)";
    }
    return ::testing::AssertionSuccess();
}

ToolResult RunXTool(const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    RunningChild tool(argv);
    ToolResult result;
    // On a timeout, succeeded stays false and out stays empty. Only err says what happened, so
    // callers look at succeeded before they use out.
    if (!tool.WaitForEnd(limit)) {
        result.err = argv.at(0) + " did not finish within " + std::to_string(limit.count()) + " ms";
        return result;
    }
    result.succeeded = tool.ExitedWith(0);
    result.out = tool.Out();
    result.err = tool.Err();
    // The tool's name and the way it ended go in front of its own error text, so that callers can
    // print err alone. After a success err is the tool's plain standard error.
    if (!result.succeeded)
        result.err = argv.at(0) + ": " + tool.Describe() + ": " + result.err;
    return result;
}

std::vector<std::string> ReportLines(const std::string& directory, const ReportOptions& options)
{
    std::vector<std::string> argv = {TARNWICK_REPORT_EXECUTABLE};
    if (options.size)
        argv.emplace_back("--size");
    if (options.date)
        argv.emplace_back("--date");
    if (options.time)
        argv.emplace_back("--time");
    if (options.attributes)
        argv.emplace_back("--attributes");
    argv.push_back(directory);
    ChildOptions childOptions;
    childOptions.environment = kProgramEnvironment;
    const ChildResult report = RunChild(argv, childOptions);
    // EXPECT, not ASSERT, because gtest's fatal assertions need a function returning void. After a
    // failure the caller still gets whatever lines were printed.
    EXPECT_TRUE(report.exited && report.exitStatus == 0)
        << "tarnwick-report " << directory << " failed (" << report.exitStatus << "): " << report.err;
    return OutputLines(report.out);
}

std::string ClipboardTextOf(const std::vector<std::string>& lines)
{
    // The last line gets its CR LF too: {"a", "b"} gives "a\r\nb\r\n", and no lines give an empty
    // text.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string RealPathOf(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
        // The failure is recorded here and the path goes back unresolved, so the caller carries on
        // with a usable string.
        ADD_FAILURE() << "realpath " << path << ": " << std::strerror(errno);
        return path;
    }
    return resolved;
}

ScreenPoint CentreOfControl(int left, int top, int width, int height)
{
    // The origin of the client area and the control are converted to pixels separately and then
    // added. For cmdList the centre is about 1215 + 1080 + 427 = 2722 twips from the screen's left
    // edge and 1875 + 120 + 187 = 2182 from its top.
    const QRect control = TwipsRect(left, top, width, height);
    return {TwipsToPixels(kClientLeftTwips) + control.center().x(),
            TwipsToPixels(kClientTopTwips) + control.center().y()};
}

// Left, top, width and height in twips, repeated here by hand. They have to follow the main
// window's layout, or the clicks miss.
ScreenPoint CentreOfCmdList() { return CentreOfControl(1080, 120, 855, 375); }
ScreenPoint CentreOfCmdExit() { return CentreOfControl(2040, 120, 855, 375); }
ScreenPoint CentreOfChkSize() { return CentreOfControl(6000, 600, 855, 255); }

// Starts the process without waiting for its window. m_mainWindow stays empty until
// WaitForMainWindow succeeds, and BrowseAndOk and WaitForPopup rely on it, so that call comes
// first.
RunningProgram::RunningProgram(const std::string& workingDirectory)
    : m_process({TARNWICK_EXECUTABLE},
                [&] {
                    ChildOptions options;
                    options.environment = kProgramEnvironment;
                    // Qt must use its X11 backend, since xdotool and xwininfo see X windows alone.
                    options.environment.emplace_back("QT_QPA_PLATFORM=xcb");
                    options.workingDirectory = workingDirectory;
                    return options;
                }(),
                {"WAYLAND_DISPLAY"})
{
}

std::string RunningProgram::Describe() const
{
    return m_process.Describe() + "; its standard error: " + m_process.Err();
}

::testing::AssertionResult RunningProgram::WaitForMainWindow()
{
    if (!m_process.Started())
        return ::testing::AssertionFailure() << m_process.Describe();
    m_mainWindow = WaitForWindow("Tarnwick");
    if (m_mainWindow.empty())
        return ::testing::AssertionFailure() << "the main window never appeared";
    Focus(m_mainWindow);
    return ::testing::AssertionSuccess();
}

std::string RunningProgram::WaitForWindow(const std::string& title)
{
    const auto deadline = std::chrono::steady_clock::now() + kWindowLimit;
    std::string lastError;
    while (std::chrono::steady_clock::now() < deadline) {
        // xdotool matches titles without regard to case, and Qt calls its
        // menus "tarnwick": each candidate's title is compared exactly.
        const ToolResult search =
            RunXTool({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
        for (const std::string& id : OutputLines(search.out)) {
            const ToolResult name = RunXTool({"/usr/bin/xdotool", "getwindowname", id});
            // xdotool ends the title with a line feed. A window that closes between the search and
            // this query makes the query fail, and the next candidate is tried.
            if (name.succeeded && name.out == title + "\n")
                return id;
        }
        lastError = search.err;
        // A zero limit just asks whether the program has ended. If so no window can come, and the
        // failure is reported without using up the time limit.
        if (m_process.WaitForEnd(0ms))
            break;
        std::this_thread::sleep_for(kPollInterval);
    }
    ADD_FAILURE() << "no window titled \"" << title << "\" appeared: " << lastError << "; the program: "
                  << Describe();
    return {};
}

::testing::AssertionResult RunningProgram::WaitForWindowGone(const std::string& window)
{
    const auto deadline = std::chrono::steady_clock::now() + kWindowLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const ToolResult info = RunXTool({"/usr/bin/xwininfo", "-id", window});
        // A destroyed window makes xwininfo fail, while a hidden one is still found but is not
        // viewable. Both count as gone.
        if (!info.succeeded || info.out.find("Map State: IsViewable") == std::string::npos)
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(kPollInterval);
    }
    return ::testing::AssertionFailure() << "window " << window << " is still open";
}

std::string RunningProgram::WaitForPopup()
{
    const auto deadline = std::chrono::steady_clock::now() + kWindowLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const ToolResult search = RunXTool({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "^tarnwick$"});
        for (const std::string& id : OutputLines(search.out)) {
            // The title is not checked: the first visible window of the class other than the main
            // one is taken. Other dialogs should be closed before this is called.
            if (id != m_mainWindow)
                return id;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    ADD_FAILURE() << "no menu opened; the program: " << Describe();
    return {};
}

void RunningProgram::Focus(const std::string& window)
{
    const ToolResult focused = RunXTool({"/usr/bin/xdotool", "getwindowfocus"});
    // xdotool prints window ids in decimal in both search and getwindowfocus, so they compare as
    // text.
    if (focused.succeeded && focused.out == window + "\n")
        return;
    // With --sync the call returns once the window has the focus, so keys sent next reach it.
    const ToolResult focus = RunXTool({"/usr/bin/xdotool", "windowfocus", "--sync", window});
    EXPECT_TRUE(focus.succeeded) << focus.err;
}

void RunningProgram::Keys(const std::vector<std::string>& keys)
{
    // Without --window, xdotool sends the keys to whichever window has the focus, so Focus comes
    // before this. All keys go in one call, in order, 30 ms apart.
    std::vector<std::string> argv = {"/usr/bin/xdotool", "key", "--delay", "30"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    const ToolResult typed = RunXTool(argv);
    EXPECT_TRUE(typed.succeeded) << typed.err;
}

void RunningProgram::ClickAt(ScreenPoint point)
{
    // No --sync: it waits for the pointer to move, forever when it is already there.
    // The server takes the move and the click in order all the same.
    const ToolResult clicked = RunXTool(
        {"/usr/bin/xdotool", "mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
    EXPECT_TRUE(clicked.succeeded) << clicked.err;
}

void RunningProgram::BrowseAndOk()
{
    Keys({"space"});
    const std::string dialog = WaitForWindow("Browse");
    // A fatal assertion leaves this function but not the calling test, which goes on unless it
    // checks for the failure itself.
    ASSERT_FALSE(dialog.empty());
    Focus(dialog);
    Keys({"Return"});
    // The dialog has to be gone before the main window gets the focus back, so that the caller's
    // next keys act on the main window.
    ASSERT_TRUE(WaitForWindowGone(dialog));
    Focus(m_mainWindow);
}

::testing::AssertionResult RunningProgram::WaitForClipboard(const std::string& expected)
{
    const auto deadline = std::chrono::steady_clock::now() + kClipboardLimit;
    // Declared outside the loop so that the failure message can show the last read.
    ToolResult read;
    while (std::chrono::steady_clock::now() < deadline) {
        read = RunXTool({"/usr/bin/xclip", "-o", "-selection", "clipboard"});
        // The program handles the copy some time after the key press, so an old text or a failed
        // read means another try, not a failure.
        if (read.succeeded && read.out == expected)
            return ::testing::AssertionSuccess();
        if (m_process.WaitForEnd(0ms))
            break;
        std::this_thread::sleep_for(kPollInterval);
    }
    return ::testing::AssertionFailure() << "the clipboard holds " << (read.succeeded ? Quoted(read.out) : read.err)
                                         << "\ninstead of " << Quoted(expected) << "\nthe program: " << Describe();
}

::testing::AssertionResult PutOnClipboard(const std::string& text)
{
    // mkstemp writes the final name over the X's, so this must be a writable array. A file is used
    // because RunXTool has no way to feed a tool's standard input.
    char path[] = "/tmp/tarnwick-clipboard-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return ::testing::AssertionFailure() << "mkstemp: " << std::strerror(errno);
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    // xclip stays behind, serving the text, until another client takes the clipboard.
    const ToolResult put = RunXTool({"/usr/bin/xclip", "-i", "-selection", "clipboard", path});
    unlink(path);
    // Checked after the close and unlink, so the temporary file is removed on failure too. A short
    // write counts as a failure.
    if (!written || !put.succeeded)
        return ::testing::AssertionFailure() << "cannot put a text on the clipboard: " << put.err;
    // Reading the text back shows that xclip owns the clipboard and answers requests before the
    // test goes on.
    const auto deadline = std::chrono::steady_clock::now() + kClipboardLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const ToolResult read = RunXTool({"/usr/bin/xclip", "-o", "-selection", "clipboard"});
        if (read.succeeded && read.out == text)
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(kPollInterval);
    }
    return ::testing::AssertionFailure() << "the text put on the clipboard never came back from it";
}

} // namespace tarnwick::test
