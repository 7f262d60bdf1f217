// SPDX-License-Identifier: MIT
#include "tests/ui/browse_Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Repeats a single test in a child process under another user, so that permission checks mean
// something when the suite runs as root. RanAgainAsUnprivilegedUser asks GoogleTest for the
// running test's name, starts this same program through setpriv with a filter for that name, and
// waits for it. The child reaches the same call, is no longer root and gets false at once, which
// ends the recursion. The JSON report it leaves behind tells a test that ran from one that never
// started.
extern char** environ;

namespace tarnwick::test {
namespace {

std::string OwnExecutable()
{
    std::string buffer(4096, '\0');
    // readlink adds no terminating NUL, so the result is cut to the returned length; -1 gives the
    // empty string.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    return length > 0 ? buffer.substr(0, static_cast<std::size_t>(length)) : std::string();
}

bool EnvironmentNameIs(const char* entry, const char* name)
{
    const std::size_t length = std::strlen(name);
    // Equal first characters mean the entry is at least that long, so reading entry[length] stays
    // within it. The "=" keeps HOME from matching an entry such as HOMEPAGE=x.
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

} // namespace

bool RanAgainAsUnprivilegedUser()
{
    if (geteuid() != 0)
        return false;

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string executable = OwnExecutable();
    if (executable.empty()) {
        ADD_FAILURE() << "cannot find this test program to run it as an unprivileged user";
        return true;
    }

    // The child writes its report where "nobody" may write.
    char reportDirectory[] = "/tmp/tarnwick-unprivileged-XXXXXX";
    // mkdtemp gives access to the owner alone, here root, hence the chmod.
    if (!mkdtemp(reportDirectory) || chmod(reportDirectory, 0777) != 0) {
        ADD_FAILURE() << "cannot make a directory for the unprivileged run: " << std::strerror(errno);
        return true;
    }
    const std::string report = std::string(reportDirectory) + "/report.json";
    const std::string output = "--gtest_output=json:" + report;

    std::vector<std::string> arguments = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                          "--", executable, filter, output};
    // The pointers lead into the strings of arguments, which must not change or move before the
    // spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Root's home and runtime directory are closed to "nobody".
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!EnvironmentNameIs(*entry, "TMPDIR") && !EnvironmentNameIs(*entry, "HOME")
            && !EnvironmentNameIs(*entry, "XDG_RUNTIME_DIR"))
            environment.emplace_back(*entry);
    }
    // Added after the inherited values were dropped, so neither variable appears twice.
    environment.emplace_back("TMPDIR=/tmp");
    environment.emplace_back("HOME=/tmp");
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    // posix_spawnp returns the error number instead of setting errno.
    const int spawnError = posix_spawnp(&child, "setpriv", nullptr, nullptr, argv.data(), envp.data());
    if (spawnError != 0) {
        ADD_FAILURE() << "cannot start setpriv to run as the unprivileged user nobody: " << std::strerror(spawnError);
    } else {
        int status = 0;
        // Waits again only when a signal interrupted the wait.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        std::ifstream file(report);
        const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A report that was never written also reads as empty.
        if (json.empty()) {
            ADD_FAILURE() << "the run as the unprivileged user nobody did not take place (setpriv status " << status
                          << "); it needs setpriv and a test program that nobody may execute";
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed when run as nobody";
            // A filter that matches nothing can still end with status 0, so the report must show
            // that one test ran.
            EXPECT_NE(json.find("\"tests\": 1,"), std::string::npos) << "the unprivileged run did not run this test";
        }
    }
    // rmdir removes only an empty directory, so the report goes first.
    std::remove(report.c_str());
    rmdir(reportDirectory);
    return true;
}

} // namespace tarnwick::test
