// SPDX-License-Identifier: MIT
#include "tests/support/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::test {

// Runs a private Xvfb process and points this process at it. The constructor forks, waits for the
// display number on a pipe and only then sets DISPLAY; the destructor ends the child and reaps it.
// XvfbEnvironment ties that lifetime to gtest's global set-up and tear-down.
XvfbServer::XvfbServer(int width, int height)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error(std::string("cannot start Xvfb: pipe: ") + std::strerror(errno));

    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string displayFd = std::to_string(pipeEnds[1]);
    m_pid = fork();
    if (m_pid == 0) {
        close(pipeEnds[0]);
        // Xvfb picks a free display itself and writes its number to the pipe.
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end open, read would never see end of file if the child
    // died early.
    close(pipeEnds[1]);
    if (m_pid < 0) {
        close(pipeEnds[0]);
        throw std::runtime_error(std::string("cannot start Xvfb: fork: ") + std::strerror(errno));
    }

    std::string number;
    pollfd waitFor{pipeEnds[0], POLLIN, 0};
    char c;
    // Each byte may take up to 10 seconds. Newline, end of file, an error or a timeout ends the
    // loop; "99" and a newline give display ":99".
    while (poll(&waitFor, 1, 10000) > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    if (number.empty()) {
        // A constructor that throws gets no destructor call, so the child is ended and reaped
        // here.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        throw std::runtime_error("cannot start Xvfb: it gave no display number (is the xvfb package installed?)");
    }
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
}

XvfbServer::~XvfbServer()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

void XvfbEnvironment::SetUp()
{
    try {
        m_server = new XvfbServer();
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
}

void XvfbEnvironment::TearDown()
{
    delete m_server;
    m_server = nullptr;
}

} // namespace tarnwick::test
