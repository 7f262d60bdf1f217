// SPDX-License-Identifier: MIT
#include "ui/MainWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Qt aborts with a core dump when its window-system plugin finds no display;
// tell the user in one line instead. A platform chosen through QT_QPA_PLATFORM
// that needs neither variable (offscreen, vnc, ...) is left to Qt.
bool DisplayAvailable()
{
    const bool x11 = IsSet("DISPLAY");
    const bool wayland = IsSet("WAYLAND_DISPLAY");
    const char* platforms = std::getenv("QT_QPA_PLATFORM");
    if (!platforms || !*platforms)
        return x11 || wayland;

    // A ";"-separated list of candidates, each maybe with ":options".
    std::string_view rest(platforms);
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        std::string_view candidate = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        candidate = candidate.substr(0, candidate.find(':'));
        if (candidate.empty())
            continue;
        if (candidate == "xcb") {
            if (x11)
                return true;
        } else if (candidate.starts_with("wayland")) {
            if (wayland)
                return true;
        } else {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!DisplayAvailable()) {
        std::fputs("tarnwick: no display found: set DISPLAY or WAYLAND_DISPLAY to run this desktop program\n", stderr);
        return 1;
    }

    QApplication application(argc, argv);
    // Names the desktop entry, and with it the icon, to desktops that go by
    // the entry rather than the window's own icon (Wayland's among them).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarnwick.Tarnwick"));
    tarnwick::fmTarnwick window;
    window.show();
    return application.exec();
}
