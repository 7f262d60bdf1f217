// SPDX-License-Identifier: MIT
// The tarnwick program as a process: how it starts without a display, and
// that Exit ends it, driven on a private X server like a user would.
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// A child process with its output collected; killed if still running at the end.
class Child {
public:
    // `environment` replaces this process's DISPLAY, WAYLAND_DISPLAY and
    // QT_QPA_PLATFORM (which are taken out) with whatever it names.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable(*entry);
            const std::string name = variable.substr(0, variable.find('='));
            if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM")
                variables.push_back(variable);
        }
        variables.insert(variables.end(), environment.begin(), environment.end());

        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& v : variables)
            envp.push_back(const_cast<char*>(v.c_str()));
        envp.push_back(nullptr);

        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        m_pid = fork();
        if (m_pid == 0) {
            const int devNull = open("/dev/null", O_RDONLY);
            dup2(devNull, 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }

    ~Child()
    {
        if (m_pid > 0 && !m_finished) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
        close(m_err);
    }

    // Waits up to `timeout` for the child to end; false when it is still running.
    bool WaitForEnd(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_finished) {
            Drain();
            int status = 0;
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_finished = true;
                m_status = status;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        Drain();
        return true;
    }

    bool ExitedWith(int code) const { return m_finished && WIFEXITED(m_status) && WEXITSTATUS(m_status) == code; }
    std::string Describe() const
    {
        if (!m_finished)
            return "still running";
        if (WIFSIGNALED(m_status))
            return "killed by signal " + std::to_string(WTERMSIG(m_status));
        return "exit status " + std::to_string(WEXITSTATUS(m_status));
    }
    const std::string& Out() const { return m_outText; }
    const std::string& Err() const { return m_errText; }

private:
    void Drain()
    {
        for (auto [fd, text] : {std::pair{m_out, &m_outText}, std::pair{m_err, &m_errText}}) {
            pollfd ready{fd, POLLIN, 0};
            char buffer[4096];
            while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                text->append(buffer, static_cast<std::size_t>(n));
            }
        }
    }

    pid_t m_pid = -1;
    int m_out = -1, m_err = -1;
    bool m_finished = false;
    int m_status = 0;
    std::string m_outText, m_errText;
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
