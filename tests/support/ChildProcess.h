// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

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
    // that the child sees only the settings a test gives it.
    std::vector<std::string> environment;
    std::string workingDirectory; // empty: this process's
};

// Runs a program to its end and returns what it wrote; stdin is /dev/null.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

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
