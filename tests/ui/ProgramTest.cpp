// SPDX-License-Identifier: MIT
// The tarnwick program as a process: how it starts without a display, and
// that Exit ends it, driven on a private X server like a user would.
#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// A child process whose DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are
// taken out and replaced by whatever `environment` names.
class Child : public test::RunningChild {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
        : RunningChild(argv, {environment, {}}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    {
    }
};

// Runs an X tool to its end; returns its output, or fails the test.
std::string RunTool(const std::vector<std::string>& argv, const std::string& display)
{
    Child tool(argv, {"DISPLAY=" + display});
    const bool ended = tool.WaitForEnd(15s);
    EXPECT_TRUE(ended) << argv[0] << " did not finish";
    EXPECT_TRUE(tool.ExitedWith(0)) << argv[0] << ": " << tool.Describe() << ": " << tool.Err();
    return tool.Out();
}

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> environment;
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, SaysSoInOneLineAndExitsWithStatusOne)
{
    Child program({TARNWICK_EXECUTABLE}, GetParam().environment);
    ASSERT_TRUE(program.WaitForEnd(10s)) << "it kept running";
    EXPECT_TRUE(program.ExitedWith(1)) << program.Describe();
    EXPECT_EQ(program.Out(), "");
    EXPECT_EQ(program.Err(),
              "tarnwick: no display found: set DISPLAY or WAYLAND_DISPLAY to run this desktop program\n");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"NeitherVariable", {}},
                      NoDisplayCase{"BothEmpty", {"DISPLAY=", "WAYLAND_DISPLAY="}},
                      NoDisplayCase{"X11PlatformWithoutDisplay", {"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"}},
                      NoDisplayCase{"WaylandPlatformWithoutWaylandDisplay", {"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"}},
                      NoDisplayCase{"CandidatesWithoutTheirDisplays", {"QT_QPA_PLATFORM=wayland;xcb"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramTest, PlatformThatNeedsNoDisplayIsLeftToQt)
{
    Child program({TARNWICK_EXECUTABLE}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_FALSE(program.WaitForEnd(1500ms)) << "it ended: " << program.Describe() << ": " << program.Err();
    EXPECT_EQ(program.Err().find("no display found"), std::string::npos);
}

// Starts tarnwick on the server and waits for its main window to be mapped.
std::string StartAndFindWindow(Child& program, const std::string& display)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        Child search({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Tarnwick$"}, {"DISPLAY=" + display});
        search.WaitForEnd(5s);
        if (search.ExitedWith(0) && !search.Out().empty())
            return search.Out().substr(0, search.Out().find('\n'));
        if (program.WaitForEnd(100ms))
            break;
    }
    ADD_FAILURE() << "the main window never appeared: " << program.Describe() << ": " << program.Err();
    return {};
}

struct ExitCase {
    const char* name;
    std::vector<std::vector<std::string>> actions; // xdotool command lines
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitTest, EndsTheProgramPromptlyWithStatusZero)
{
    std::unique_ptr<test::XvfbServer> server;
    try {
        server = std::make_unique<test::XvfbServer>();
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    Child program({TARNWICK_EXECUTABLE}, {"DISPLAY=" + server->Display()});
    const std::string window = StartAndFindWindow(program, server->Display());
    ASSERT_FALSE(window.empty());
    RunTool({"/usr/bin/xdotool", "windowfocus", "--sync", window}, server->Display());
    for (const std::vector<std::string>& action : GetParam().actions)
        RunTool(action, server->Display());
    ASSERT_TRUE(program.WaitForEnd(3s)) << "still running after Exit";
    EXPECT_TRUE(program.ExitedWith(0)) << program.Describe() << ": " << program.Err();
}

// cmdExit: 2040, 120 twips in a client area at 1215, 1875, 855 x 375 in size:
// its centre is at (81 + 136 + 28, 125 + 8 + 12) on the screen.
INSTANTIATE_TEST_SUITE_P(
    Ways, ExitTest,
    ::testing::Values(ExitCase{"ExitButton", {{"/usr/bin/xdotool", "mousemove", "245", "145", "click", "1"}}},
                      ExitCase{"FileMenuExitByAccessKeys", {{"/usr/bin/xdotool", "key", "alt+f"},
                                                            {"/usr/bin/xdotool", "sleep", "0.3", "key", "x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnwick
