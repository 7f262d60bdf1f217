// SPDX-License-Identifier: MIT
#include "tests/desktop/WestonCompositor.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

std::string FileText(const std::string& path)
{
    // A file that does not exist yet reads as empty text, not as an error.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// Returns only once the socket exists, so clients can connect straight away. m_runtime is declared
// first: m_log needs its path, and it is destroyed after the process that uses it. When the
// constructor throws, the destructor's body does not run and cleanup is left to the members.
WestonCompositor::WestonCompositor(Backend backend, const std::string& x11Display)
    : m_socket("tarnwick-test-" + std::to_string(getpid())), m_log(m_runtime.PathOf("weston.log"))
{
    // Weston and Wayland clients refuse a runtime directory others can enter.
    if (chmod(m_runtime.Path().c_str(), 0700) != 0)
        throw std::runtime_error("cannot make the Wayland runtime directory private");

    // The proto scope writes the clients' requests into m_log, where ProtocolLog() finds them. No
    // user configuration is read, and an idle time of 0 keeps the compositor from going idle
    // during a long test.
    std::vector<std::string> argv = {"weston",
                                     backend == Backend::Headless ? "--backend=headless-backend.so"
                                                                  : "--backend=x11-backend.so",
                                     "--use-pixman",
                                     "--socket=" + m_socket,
                                     "--no-config",
                                     "--idle-time=0",
                                     "--log=" + m_log,
                                     "--logger-scopes=log,proto"};
    ChildOptions options;
    options.environment = {"XDG_RUNTIME_DIR=" + m_runtime.Path()};
    if (backend == Backend::X11)
        options.environment.push_back("DISPLAY=" + x11Display);
    // Unless told to run on X, Weston would take DISPLAY or WAYLAND_DISPLAY
    // as a hint to nest itself there.
    m_process = std::make_unique<RunningChild>(
        argv, options,
        backend == Backend::Headless ? std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"}
                                     : std::vector<std::string>{"WAYLAND_DISPLAY"});
    if (!m_process->Started())
        throw std::runtime_error("cannot start weston (Debian package weston): " + m_process->Describe());

    // Ready once it listens on its socket.
    const std::string socketPath = m_runtime.PathOf(m_socket);
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!std::filesystem::exists(socketPath)) {
        // The wait is also the polling interval: a Weston that dies at once is reported within
        // about 50 ms, not after the full 15 s.
        if (m_process->WaitForEnd(50ms) || std::chrono::steady_clock::now() >= deadline) {
            const std::string why = m_process->Ended() ? "weston ended: " + m_process->Describe()
                                                       : std::string("weston made no socket in 15 s");
            // The log is read here because it lies in the runtime directory, which goes away with
            // this object.
            throw std::runtime_error(why + "\n" + m_process->Err() + FileText(m_log));
        }
    }
}

WestonCompositor::~WestonCompositor()
{
    // Ended() is asked first so that no signal goes to the pid of a process that is already over.
    if (m_process && m_process->Started() && !m_process->Ended()) {
        kill(m_process->Pid(), SIGTERM);
        // Gives Weston up to 5 s to shut down while its runtime directory still exists.
        m_process->WaitForEnd(5s);
    }
}

std::string WestonCompositor::ProtocolLog() const
{
    // Reads the whole file anew on each call, so a polling caller gets the earlier requests again
    // along with the new ones.
    return FileText(m_log);
}

} // namespace tarnwick::test
