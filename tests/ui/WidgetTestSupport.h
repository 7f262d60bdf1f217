// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class QListWidget;

// Readable gtest messages for the Qt values the tests compare.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QSize& s, std::ostream* os) { *os << "QSize(" << s.width() << " x " << s.height() << ")"; }
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "QPoint(" << p.x() << ", " << p.y() << ")"; }

namespace tarnwick::test {

// Runs a test from another working directory, where the Browse dialog starts,
// and goes back to the test program's own afterwards.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() { std::filesystem::current_path(m_previous); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path m_previous;
};

// Shows a top-level window and waits until it is the active window, which a
// window shortcut needs before it fires.
::testing::AssertionResult ShowActive(QWidget& window);

// Handles modal windows that a command opens and waits in: each one opened
// after the watcher (not one open already) is
// noted by its object name (its class name when it has none), handed to the
// handler, and then closed unless the handler has closed it already.
class ModalWatcher {
public:
    using Handler = std::function<void(QWidget& modal)>;
    explicit ModalWatcher(Handler handler = {});
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    const QStringList& Seen() const { return m_seen; }

private:
    void Look();

    Handler m_handler;
    QTimer m_timer;
    QPointer<QWidget> m_current;
    QStringList m_seen;
    bool m_handling = false;
};

// Runs the application's event loop with `start` queued as its first event;
// returns exec()'s status, or `fallbackStatus` when the loop was still running
// after `timeoutMs` and had to be stopped from outside.
int RunEventLoop(const std::function<void()>& start, int timeoutMs = 3000, int fallbackStatus = 99);

// The lines of a list widget, as UTF-8.
std::vector<std::string> ListLines(const QListWidget& list);

} // namespace tarnwick::test
