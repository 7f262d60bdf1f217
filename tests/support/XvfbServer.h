// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>

namespace tarnwick::test {

// A real X server (Xvfb) on a free display for the object's lifetime. It sets
// DISPLAY for this process and its children and clears WAYLAND_DISPLAY, so
// that Qt and tools such as xclip and xdotool talk to it. Throws
// std::runtime_error, with the reason, when the server cannot be started.
class XvfbServer {
public:
    explicit XvfbServer(int width = 1280, int height = 1024);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// A gtest environment holding one X server for the whole test program; its
// failure to start fails the program instead of letting tests pass unseen.
// Register it before QApplication is made: AddGlobalTestEnvironment(new XvfbEnvironment).
class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    XvfbServer* m_server = nullptr;
};

} // namespace tarnwick::test
