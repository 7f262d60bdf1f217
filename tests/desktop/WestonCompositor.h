// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryDirectory.h"

#include <memory>
#include <string>

namespace tarnwick::test {

// A private Weston compositor for the object's lifetime, on a socket of its
// own in a private runtime directory (XDG_RUNTIME_DIR, mode 0700). Weston
// logs every Wayland request of its clients, so a test can read what a
// program asked of it. Throws std::runtime_error, with the reason, when the
// compositor cannot be started.
class WestonCompositor {
public:
    enum class Backend {
        // No output device and no input device: no seat, hence no keyboard
        // focus and no clipboard (wl_data_device needs a seat).
        Headless,
        // Its output a window on the X server named by `x11Display`, from
        // which it takes a keyboard and a pointer: a seat with a clipboard.
        X11,
    };

    explicit WestonCompositor(Backend backend, const std::string& x11Display = {});
    ~WestonCompositor();
    WestonCompositor(const WestonCompositor&) = delete;
    WestonCompositor& operator=(const WestonCompositor&) = delete;

    const std::string& RuntimeDirectory() const { return m_runtime.Path(); }
    const std::string& Socket() const { return m_socket; }
    // The Wayland requests logged so far, one a line, as
    // "client 0x... rq interface@id.request(arguments)".
    std::string ProtocolLog() const;

private:
    TemporaryDirectory m_runtime;
    std::string m_socket;
    std::string m_log;
    std::unique_ptr<RunningChild> m_process;
};

} // namespace tarnwick::test
