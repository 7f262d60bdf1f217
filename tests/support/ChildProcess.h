// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnwick::test {

struct ChildResult {
    bool exited = false; // false: killed by a signal, or could not be started
    int exitStatus = -1;
    std::string out;
    std::string err;
};

struct ChildOptions {
    // Added to this process's environment, from which every locale and time
    // zone variable (LANG, LANGUAGE, LC_*, TZ) has been taken out first, so
    // that the child sees only the settings a test gives it. An entry
    // replaces an inherited variable of its name.
    std::vector<std::string> environment;
    std::string workingDirectory; // empty: this process's
};

// The lines of a program's output, without their line feeds.
std::vector<std::string> OutputLines(const std::string& text);

// Runs a program to its end and returns what it wrote; stdin is /dev/null.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// A program started beside the test and left running, its standard output
// and error collected; stdin is /dev/null. Killed at the end if still running.
class RunningChild {
public:
    // `unset` names further variables to take out of the inherited
    // environment (DISPLAY, ...).
    RunningChild(const std::vector<std::string>& argv, const ChildOptions& options = {},
                 const std::vector<std::string>& unset = {});
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Waits up to `timeout` for the child to end; false when it still runs.
    bool WaitForEnd(std::chrono::milliseconds timeout);
    bool Ended() const { return m_ended; }
    bool ExitedWith(int code) const;
    // "still running", "exit status N", "killed by signal N", or why it did not start.
    std::string Describe() const;
    // What it has written so far.
    std::string Out() const;
    std::string Err() const;

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_ended = false;
    int m_status = 0;
    std::string m_startFailure;
};

// The command that runs `argv` as an unprivileged user: through setpriv as
// nobody when this process is root, as it is, when it is not.
std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv);

// The user and group that AsUnprivilegedUser runs as.
uid_t UnprivilegedUid();
gid_t UnprivilegedGid();

// Fails, saying why, unless AsUnprivilegedUser really runs without privileges.
::testing::AssertionResult CanRunUnprivileged();

// Fails, naming the locale, when one that the environment entries (LANG=...,
// LC_*=...) name is not installed: Qt would format the texts regardless, but
// the test would then prove nothing about a system that has it.
::testing::AssertionResult LocalesInstalled(const std::vector<std::string>& environment);

} // namespace tarnwick::test
