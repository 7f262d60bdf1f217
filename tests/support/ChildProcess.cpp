// SPDX-License-Identifier: MIT
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

// Runs programs for the tests and collects what they write. RunChild waits for the end, while
// RunningChild leaves the program going and is polled; both start it through Spawn, which builds
// the environment with PrepareSpawn and sends the two output streams into memory files. ReadAll
// reads those files back, after the end or in between. The remaining functions let a test run a
// command without root's rights, check beforehand that this works and that the locales it names
// exist, and split output into lines.
extern char** environ;

namespace tarnwick::test {
namespace {

bool IsLocaleOrZoneVariable(const std::string& entry)
{
    // An entry without "=" makes find return npos, and substr then takes the whole entry as the
    // name.
    const std::string name = entry.substr(0, entry.find('='));
    // rfind with position 0 tests for a prefix. The other names must match in full, so TZDIR, for
    // one, is inherited.
    return name == "LANG" || name == "LANGUAGE" || name == "TZ" || name.rfind("LC_", 0) == 0;
}

// Reads by position: the descriptor shares its offset with a child that may
// still be writing.
std::string ReadAll(int descriptor)
{
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = pread(descriptor, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the end of what is written so far, not that the child is done. An error ends
        // the loop too, and the text read up to then is returned.
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// Null when there is no such user. The entry lies in static storage that a later passwd lookup may
// overwrite, so use it at once.
const passwd* Nobody() { return getpwnam("nobody"); }

// The child's environment and argument vectors, alive while it is spawned.
struct SpawnVectors {
    // envPointers points into these strings, so the vector must not change once the pointers are
    // taken. argPointers points into the caller's argv, which has to outlive the spawn.
    std::vector<std::string> environment;
    std::vector<char*> argPointers;
    std::vector<char*> envPointers;
};

void PrepareSpawn(const std::vector<std::string>& argv, const ChildOptions& options,
                  const std::vector<std::string>& unset, SpawnVectors& vectors)
{
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    // Inherited entries that the options set again are dropped, so that no name reaches the child
    // twice: with DISPLAY=:0 inherited and DISPLAY=:5 given, it sees :5 alone.
    const auto givenOrUnset = [&](const std::string& name) {
        for (const std::string& entry : options.environment)
            if (nameOf(entry) == name)
                return true;
        for (const std::string& unsetName : unset)
            if (unsetName == name)
                return true;
        return false;
    };
    for (char** entry = environ; *entry; ++entry) {
        if (!IsLocaleOrZoneVariable(*entry) && !givenOrUnset(nameOf(*entry)))
            vectors.environment.emplace_back(*entry);
    }
    // Appended after the filter, so that the locale and zone settings a test gives get through. A
    // name in `unset` is likewise taken from the inherited entries alone.
    vectors.environment.insert(vectors.environment.end(), options.environment.begin(), options.environment.end());

    for (const auto& arg : argv)
        vectors.argPointers.push_back(const_cast<char*>(arg.c_str()));
    vectors.argPointers.push_back(nullptr);
    // Has to follow the last insertion above: growing the vector moves its strings and would leave
    // these pointers dangling.
    for (const auto& entry : vectors.environment)
        vectors.envPointers.push_back(const_cast<char*>(entry.c_str()));
    vectors.envPointers.push_back(nullptr);
}

// Starts the child with stdin from /dev/null and stdout, stderr into the
// given descriptors; returns 0 or the error number.
int Spawn(const std::vector<std::string>& argv, const ChildOptions& options, const std::vector<std::string>& unset,
          int out, int err, pid_t& pid)
{
    // Without this check the program name passed to posix_spawnp would be the null that ends the
    // list.
    if (argv.empty())
        return EINVAL;
    SpawnVectors vectors;
    PrepareSpawn(argv, options, unset, vectors);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The memory files are close-on-exec, but the copies made by dup2 are not, so the program
    // keeps just its streams 1 and 2.
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // Changes the directory in the child, not in the test process. It happens before the program
    // is started, so a relative path with a slash in argv[0] is looked up from there.
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    // The error number is the return value here; errno is not the place to look.
    const int spawnError = posix_spawnp(&pid, vectors.argPointers[0], &actions, nullptr, vectors.argPointers.data(),
                                        vectors.envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawnError;
}

} // namespace

// When nothing could be started, `exited` stays false, exitStatus stays -1 and `err` holds the
// reason in place of the child's own output.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options)
{
    ChildResult result;
    // Memory files rather than pipes: a child writing much to both streams
    // cannot block on a reader that waits for the other one.
    const int out = memfd_create("child-stdout", MFD_CLOEXEC);
    const int err = memfd_create("child-stderr", MFD_CLOEXEC);
    if (out < 0 || err < 0) {
        result.err = std::string("memfd_create: ") + std::strerror(errno);
        if (out >= 0)
            close(out);
        if (err >= 0)
            close(err);
        return result;
    }

    pid_t pid = -1;
    const int spawnError = Spawn(argv, options, {}, out, err, pid);
    if (spawnError != 0) {
        result.err = "cannot start " + (argv.empty() ? std::string("nothing") : argv[0]) + ": " +
                     std::strerror(spawnError);
    } else {
        int status = 0;
        // A signal arriving in this process interrupts the wait without the child having ended, so
        // it is taken up again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.exited = WIFEXITED(status);
        result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
        // Read after the wait, when everything the child itself wrote is in the files.
        result.out = ReadAll(out);
        result.err = ReadAll(err);
    }
    close(out);
    close(err);
    return result;
}

// Does not throw when the start fails: Started() is then false and Describe() gives the reason.
RunningChild::RunningChild(const std::vector<std::string>& argv, const ChildOptions& options,
                           const std::vector<std::string>& unset)
{
    m_out = memfd_create("child-stdout", MFD_CLOEXEC);
    m_err = memfd_create("child-stderr", MFD_CLOEXEC);
    // One of the two may be open here. The object is still fully constructed, so the destructor
    // runs and closes it.
    if (m_out < 0 || m_err < 0) {
        m_startFailure = std::string("memfd_create: ") + std::strerror(errno);
        return;
    }
    const int spawnError = Spawn(argv, options, unset, m_out, m_err, m_pid);
    if (spawnError != 0) {
        // The pid is unspecified after a failed spawn, and the other methods take a value above 0
        // to mean a started child.
        m_pid = -1;
        m_startFailure = "cannot start " + (argv.empty() ? std::string("nothing") : argv[0]) + ": " +
                         std::strerror(spawnError);
    }
}

RunningChild::~RunningChild()
{
    // Once the child has been waited for, its pid may belong to another process, so m_ended must
    // rule out the kill. The wait after SIGKILL keeps a zombie from staying behind.
    if (m_pid > 0 && !m_ended) {
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_out >= 0)
        close(m_out);
    if (m_err >= 0)
        close(m_err);
}

// Polls every 5 ms and looks at least once, even with a timeout of 0. A child that never started
// counts as ended. This is where m_ended and m_status are set, so Ended, ExitedWith and Describe
// know of the end only after a call to this.
bool RunningChild::WaitForEnd(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_ended) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_ended = true;
            m_status = status;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        usleep(5000);
    }
    return true;
}

bool RunningChild::ExitedWith(int code) const
{
    return m_ended && WIFEXITED(m_status) && WEXITSTATUS(m_status) == code;
}

std::string RunningChild::Describe() const
{
    if (m_pid <= 0)
        return m_startFailure;
    if (!m_ended)
        return "still running";
    // m_status means something only once m_ended is set. A wait without further flags reports an
    // exit or a death by signal, so what is not a signal is an exit.
    if (WIFSIGNALED(m_status))
        return "killed by signal " + std::to_string(WTERMSIG(m_status));
    return "exit status " + std::to_string(WEXITSTATUS(m_status));
}

// Starts from the beginning of the file at each call, so later calls repeat the earlier text and
// add to it.
std::string RunningChild::Out() const
{
    return m_out >= 0 ? ReadAll(m_out) : std::string();
}

std::string RunningChild::Err() const
{
    return m_err >= 0 ? ReadAll(m_err) : std::string();
}

std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv)
{
    if (geteuid() != 0)
        return argv;
    // The "--" keeps setpriv from taking options of the command as its own. setpriv replaces
    // itself with the command, so the exit status seen is the command's.
    std::vector<std::string> command = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

uid_t UnprivilegedUid()
{
    if (geteuid() != 0)
        return geteuid();
    const passwd* nobody = Nobody();
    // The value -1 stands for "no such user"; CanRunUnprivileged tests for that case beforehand.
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
    // Goes the same way as the real commands, so a missing setpriv or a refused change of user
    // shows up here.
    const ChildResult id = RunChild(AsUnprivilegedUser({"id", "-u"}));
    if (!id.exited || id.exitStatus != 0)
        return ::testing::AssertionFailure() << "cannot run a command as an unprivileged user (setpriv): " << id.err;
    if (id.out == "0\n")
        return ::testing::AssertionFailure() << "the command still ran as root";
    // id ends its answer with a line feed, so for uid 1000 the text must be "1000\n".
    if (id.out != std::to_string(UnprivilegedUid()) + "\n")
        return ::testing::AssertionFailure() << "the command ran as user " << id.out;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LocalesInstalled(const std::vector<std::string>& environment)
{
    for (const std::string& entry : environment) {
        const std::string name = entry.substr(0, entry.find('='));
        // TZ and LANGUAGE do not name an installed locale and are passed over.
        if (name != "LANG" && name.rfind("LC_", 0) != 0)
            continue;
        const std::string value = entry.substr(entry.find('=') + 1);
        // Asks for all categories at once, whichever variable named the locale; null means that it
        // could not be loaded. The test's own locale is not changed.
        const locale_t handle = newlocale(LC_ALL_MASK, value.c_str(), nullptr);
        if (!handle)
            return ::testing::AssertionFailure() << "the locale " << value
                                                 << " is not installed (scripts/ensure-locales.sh generates it)";
        freelocale(handle);
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> OutputLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // A last line without a line feed counts as well, and empty lines are kept: "a\n\nb" gives
    // "a", "" and "b".
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace tarnwick::test
