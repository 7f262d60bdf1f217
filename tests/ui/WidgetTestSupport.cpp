// SPDX-License-Identifier: MIT
#include "tests/ui/WidgetTestSupport.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTest>

namespace tarnwick::test {

::testing::AssertionResult ShowActive(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return ::testing::AssertionFailure() << "the window was never exposed";
    window.activateWindow();
    window.raise();
    if (!QTest::qWaitForWindowActive(&window))
        return ::testing::AssertionFailure() << "the window never became active";
    return ::testing::AssertionSuccess();
}

// A modal widget that is open already becomes m_current, which makes Look pass over it.
ModalWatcher::ModalWatcher(Handler handler)
    : m_handler(std::move(handler)), m_current(QApplication::activeModalWidget())
{
    // The timer also fires in the nested event loop of a modal window's exec(), which is how Look
    // gets to run while the command waits.
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start();
}

ModalWatcher::~ModalWatcher()
{
    m_timer.stop();
}

void ModalWatcher::Look()
{
    // A handler may run an event loop of its own, in which the timer fires again; this keeps Look
    // from entering twice.
    if (m_handling)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_current || !modal->isVisible())
        return;
    m_current = modal;
    m_seen << (modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                             : modal->objectName());
    m_handling = true;
    if (m_handler)
        m_handler(*modal);
    m_handling = false;
    // m_current is a QPointer, so it reads as null if the handler's work deleted the window.
    if (m_current && m_current->isVisible())
        m_current->close();
}

int RunEventLoop(const std::function<void()>& start, int timeoutMs, int fallbackStatus)
{
    // Queued rather than called, so that a `start` which quits the application does so with the
    // loop running; a quit before exec() would have no effect.
    QTimer::singleShot(0, qApp, start);
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [fallbackStatus] { QCoreApplication::exit(fallbackStatus); });
    fallback.start(timeoutMs);
    return QCoreApplication::exec();
}

std::vector<std::string> ListLines(const QListWidget& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

} // namespace tarnwick::test
