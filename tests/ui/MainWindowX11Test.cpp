// SPDX-License-Identifier: MIT
// The windows on a real X server (a private Xvfb, without a window manager,
// so a window lands exactly where the program asked): placement and title as
// the server reports them, and keys that arrive as real X key events.
#include "ui/AboutBox.h"
#include "ui/MainWindow.h"

#include "tests/ui/WidgetTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::ModalWatcher;
using test::ShowActive;

// Runs an X client tool to its end and returns its standard output.
QString RunTool(const QString& program, const QStringList& arguments)
{
    // Each call is one complete run of a tool. The arguments go as a list, without a shell, so a
    // value such as "_NET_WM_NAME" needs no quoting.
    QProcess tool;
    tool.start(program, arguments);
    // Keep the event loop turning: the tool's events come back to this process.
    const bool finished =
        QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning || tool.waitForFinished(10); }, 10000);
    // The checks here are EXPECT, since a fatal ASSERT cannot stand in a function that returns a
    // value. After a failure or the 10 second timeout the caller still gets whatever output has
    // arrived, possibly an empty string.
    EXPECT_TRUE(finished) << program.toStdString() << " did not finish";
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << program.toStdString() << ": " << tool.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The window's geometry as xwininfo reads it from the server.
QRect ServerGeometry(const QWidget& window)
{
    const QString info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    // The sign is optional in the pattern because a window may lie left of or above the screen's
    // origin. A missing field records a failure and reads as 0, since an empty capture converts to
    // 0.
    auto field = [&](const char* name) {
        const QRegularExpression pattern(QStringLiteral("%1:\\s+(-?\\d+)").arg(QString::fromLatin1(name)));
        const QRegularExpressionMatch match = pattern.match(info);
        EXPECT_TRUE(match.hasMatch()) << name << " missing in: " << info.toStdString();
        return match.captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}

// Returns xprop's raw output, property name and type included, with its trailing newline; callers
// that compare the whole text trim it first.
QString ServerProperty(const QWidget& window, const char* property)
{
    return RunTool(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), QString::number(window.winId()), QString::fromLatin1(property)});
}

// No window is named, so the keys go to whichever window holds the X input focus, and the test's
// window must be active beforehand. The tool's exit does not mean that Qt has handled the event,
// hence the polling with qWaitFor after each call.
void PressKeys(const char* keys)
{
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
}

TEST(MainWindowX11Test, ClientAreaLandsAtItsScreenPosition)
{
    fmTarnwick window;
    ASSERT_TRUE(ShowActive(window));
    // The central widget begins right below the menu bar, so its y is the bar's height. Were it 0,
    // the offsets below would no longer tell the window's corner from the client area's.
    const int menuBarHeight = window.centralWidget()->y();
    ASSERT_GT(menuBarHeight, 0);
    const QRect onServer = ServerGeometry(window);
    // At 15 twips to the pixel, 1215 / 15 = 81 and 1875 / 15 = 125. With a bar 22 pixels high, the
    // server would have to report the window at y = 103.
    EXPECT_EQ(onServer.topLeft() + QPoint(0, menuBarHeight), QPoint(81, 125))
        << "the client area at (1215, 1875) twips";
    EXPECT_EQ(onServer.size(), QSize(555, 346 + menuBarHeight));
}

TEST(MainWindowX11Test, ServerSeesTheExactTitleAFixedSizeAndNoMaximise)
{
    fmTarnwick window;
    ASSERT_TRUE(ShowActive(window));
    EXPECT_EQ(ServerProperty(window, "_NET_WM_NAME").trimmed(), "_NET_WM_NAME(UTF8_STRING) = \"Tarnwick\"")
        << "nothing appended to the caption";

    const QString hints = ServerProperty(window, "WM_NORMAL_HINTS");
    const QRegularExpression sizes(QStringLiteral("program specified (minimum|maximum) size: (\\d+) by (\\d+)"));
    QStringList found;
    for (auto it = sizes.globalMatch(hints); it.hasNext();) {
        const auto match = it.next();
        found << match.captured(2) + u'x' + match.captured(3);
    }
    const QString size = QStringLiteral("555x%1").arg(346 + window.centralWidget()->y());
    // Equal minimum and maximum sizes are what fix the window's size. Comparing the whole list
    // also fails when either hint is absent, as only one match would be found.
    EXPECT_EQ(found, QStringList({size, size})) << hints.toStdString();

    // Motif hints: functions and decorations, as window managers read them.
    const QString motif = ServerProperty(window, "_MOTIF_WM_HINTS");
    // The first value holds the flags that say which fields are valid; the second is the functions
    // and the third the decorations.
    const QRegularExpressionMatch values =
        QRegularExpression(QStringLiteral("= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)")).match(motif);
    ASSERT_TRUE(values.hasMatch()) << motif.toStdString();
    const unsigned functions = values.captured(2).toUInt(nullptr, 16);
    const unsigned decorations = values.captured(3).toUInt(nullptr, 16);
    // The two fields number their bits differently: 0x20 is close among the functions but the
    // minimise button among the decorations.
    EXPECT_FALSE(functions & 0x10) << "maximise offered";
    EXPECT_TRUE(functions & 0x08) << "minimise";
    EXPECT_TRUE(functions & 0x20) << "close";
    EXPECT_FALSE(decorations & 0x40) << "maximise button";
    EXPECT_TRUE(decorations & 0x20) << "minimise button";
    EXPECT_TRUE(decorations & 0x10) << "window menu";
}

TEST(MainWindowX11Test, AboutBoxOpensWithItsTitleAtItsPlace)
{
    fmTarnwick window;
    ASSERT_TRUE(ShowActive(window));
    QRect onServer;
    QString title;
    // The server is asked from inside the callback, while the box is still up, and only once it is
    // exposed. The results go to the outer variables, to be compared after the box has closed.
    ModalWatcher watcher([&](QWidget& box) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        onServer = ServerGeometry(box);
        title = ServerProperty(box, "_NET_WM_NAME").trimmed();
    });
    window.miAbout->trigger();
    ASSERT_EQ(watcher.Seen(), QStringList{"fmAbout"});
    // Again 15 twips to the pixel: 2640 / 15 = 176, 3570 / 15 = 238, 5535 / 15 = 369 and 3045 / 15
    // = 203.
    EXPECT_EQ(onServer, QRect(176, 238, 369, 203)) << "(2640, 3570) twips, 5535 x 3045";
    EXPECT_EQ(title, "_NET_WM_NAME(UTF8_STRING) = \"About Tarnwick\"");
}

TEST(MainWindowX11Test, RealCtrlCInTheListBoxRunsCopy)
{
    fmTarnwick window;
    window.lstDirCont->addItem(QStringLiteral("first line"));
    window.lstDirCont->addItem(QStringLiteral("second line"));
    ASSERT_TRUE(ShowActive(window));
    window.lstDirCont->setFocus();
    // With the second row current, the list's own copy would differ from the expected two lines.
    window.lstDirCont->setCurrentRow(1);
    ASSERT_EQ(QApplication::focusWidget(), window.lstDirCont);
    // A known text beforehand, so that nothing left on the clipboard earlier can satisfy the last
    // check.
    QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));

    QSignalSpy copy(window.miCopy, &QAction::triggered);
    PressKeys("ctrl+c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy.count() > 0; }, 3000)) << "the Copy command did not run";
    // Leaves time for a second trigger from the same key press to show up before the count is
    // compared with 1.
    QTest::qWait(50);
    EXPECT_EQ(copy.count(), 1);
    // The Copy command takes every line; the list's own copy would take the current one alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "first line\r\nsecond line\r\n");
}

TEST(MainWindowX11Test, RealF1OpensTheAboutBox)
{
    fmTarnwick window;
    ASSERT_TRUE(ShowActive(window));
    window.chkSize->setFocus();
    // The watcher must exist before the key is sent, since RunTool keeps the event loop turning
    // and the box can open before PressKeys returns.
    ModalWatcher watcher;
    PressKeys("F1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen().isEmpty(); }, 3000)) << "no box opened";
    EXPECT_EQ(watcher.Seen(), QStringList{"fmAbout"});
}

TEST(MainWindowX11Test, RealTabWalksTheFocusOrder)
{
    fmTarnwick window;
    ASSERT_TRUE(ShowActive(window));
    ASSERT_EQ(QApplication::focusWidget(), window.cmdBrowse);
    PressKeys("Tab");
    // Each move is awaited before the next key, so every key starts from a known control.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.cmdList; }, 3000));
    PressKeys("shift+Tab");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.cmdBrowse; }, 3000));
    PressKeys("shift+Tab");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.lstDirCont; }, 3000))
        << "Shift+Tab from the first control wraps to the last";
}

TEST(MainWindowX11Test, AltAndAnAccessKeyOpenTheMenu)
{
    fmTarnwick window;
    ASSERT_TRUE(ShowActive(window));
    PressKeys("alt+d");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.miDirectory->isVisible(); }, 3000)) << "Directory did not open";
    // Sent once the menu is seen open, so that Escape reaches the menu.
    PressKeys("Escape");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.miDirectory->isVisible(); }, 3000));
}

} // namespace
} // namespace tarnwick
