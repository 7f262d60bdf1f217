// SPDX-License-Identifier: MIT
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnwick::test {
namespace {

bool IsLocaleOrZoneVariable(const std::string& entry)
{
    const std::string name = entry.substr(0, entry.find('='));
    return name == "LANG" || name == "LANGUAGE" || name == "TZ" || name.rfind("LC_", 0) == 0;
}

std::string ReadAll(int descriptor)
{
    std::string text;
    lseek(descriptor, 0, SEEK_SET);
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(descriptor, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

const passwd* Nobody() { return getpwnam("nobody"); }

} // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options)
{
    ChildResult result;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!IsLocaleOrZoneVariable(*entry))
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());

    std::vector<char*> argPointers;
    for (const auto& arg : argv)
        argPointers.push_back(const_cast<char*>(arg.c_str()));
    argPointers.push_back(nullptr);
    std::vector<char*> envPointers;
    for (const auto& entry : environment)
        envPointers.push_back(const_cast<char*>(entry.c_str()));
    envPointers.push_back(nullptr);

    // Memory files rather than pipes: a child writing much to both streams
    // cannot block on a reader that waits for the other one.
    const int out = memfd_create("child-stdout", MFD_CLOEXEC);
    const int err = memfd_create("child-stderr", MFD_CLOEXEC);
    if (out < 0 || err < 0) {
        result.err = std::string("memfd_create: ") + std::strerror(errno);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    pid_t pid = -1;
    const int spawnError = posix_spawnp(&pid, argPointers[0], &actions, nullptr, argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        result.err = "cannot start " + argv[0] + ": " + std::strerror(spawnError);
    } else {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.exited = WIFEXITED(status);
        result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
        result.out = ReadAll(out);
        result.err = ReadAll(err);
    }
    close(out);
    close(err);
    return result;
}

std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv)
{
    if (geteuid() != 0)
        return argv;
    std::vector<std::string> command = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

uid_t UnprivilegedUid()
{
    if (geteuid() != 0)
        return geteuid();
    const passwd* nobody = Nobody();
    return nobody ? nobody->pw_uid : static_cast<uid_t>(-1);
}

gid_t UnprivilegedGid()
{
    if (geteuid() != 0)
        return getegid();
    const passwd* nobody = Nobody();
    return nobody ? nobody->pw_gid : static_cast<gid_t>(-1);
}

::testing::AssertionResult CanRunUnprivileged()
{
    if (geteuid() == 0 && !Nobody())
        return ::testing::AssertionFailure() << "running as root and there is no user nobody to drop to";
    const ChildResult id = RunChild(AsUnprivilegedUser({"id", "-u"}));
    if (!id.exited || id.exitStatus != 0)
        return ::testing::AssertionFailure() << "cannot run a command as an unprivileged user (setpriv): " << id.err;
    if (id.out == "0\n")
        return ::testing::AssertionFailure() << "the command still ran as root";
    if (id.out != std::to_string(UnprivilegedUid()) + "\n")
        return ::testing::AssertionFailure() << "the command ran as user " << id.out;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LocalesInstalled(const std::vector<std::string>& environment)
{
    for (const std::string& entry : environment) {
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "LANG" && name.rfind("LC_", 0) != 0)
            continue;
        const std::string value = entry.substr(entry.find('=') + 1);
        const locale_t handle = newlocale(LC_ALL_MASK, value.c_str(), nullptr);
        if (!handle)
            return ::testing::AssertionFailure() << "the locale " << value
                                                 << " is not installed (scripts/ensure-locales.sh generates it)";
        freelocale(handle);
    }
    return ::testing::AssertionSuccess();
}

} // namespace tarnwick::test
