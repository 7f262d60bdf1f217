// SPDX-License-Identifier: MIT
// The program under a Wayland compositor of its own (Weston) through Qt's
// wayland platform, with no X display: it starts, lists and copies.
//
// Weston's headless backend has no input devices and so no seat, and a
// Wayland clipboard belongs to a seat: there Qt cannot set the selection and
// wl-paste cannot read one. The clipboard is therefore tested on Weston's X11
// backend, whose output is a window on a private Xvfb and which takes its
// seat from there; the program still sees only Wayland. Run with
// --weston-backend=headless (the default) or --weston-backend=x11.
#include "ui/MainWindow.h"

#include "tests/desktop/DesktopTestSupport.h"
#include "tests/desktop/WestonCompositor.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XvfbServer.h"
#include "tests/ui/WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using test::WestonCompositor;

WestonCompositor::Backend g_backend = WestonCompositor::Backend::Headless;
WestonCompositor* g_compositor = nullptr;
std::string g_x11Display; // the X server under Weston's X11 backend

// Weston first (on its own Xvfb for the X11 backend), then one QApplication
// on Qt's wayland platform for the whole run. Nothing of X is left in this
// process's environment, so neither Qt nor a child can fall back to it.
class WaylandEnvironment final : public ::testing::Environment {
public:
    WaylandEnvironment(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

    void SetUp() override
    {
        try {
            if (g_backend == WestonCompositor::Backend::X11)
                m_xvfb = std::make_unique<test::XvfbServer>();
            m_compositor =
                std::make_unique<WestonCompositor>(g_backend, m_xvfb ? m_xvfb->Display() : std::string());
        } catch (const std::exception& error) {
            FAIL() << error.what();
        }
        g_compositor = m_compositor.get();
        if (m_xvfb)
            g_x11Display = m_xvfb->Display();
        setenv("XDG_RUNTIME_DIR", m_compositor->RuntimeDirectory().c_str(), 1);
        setenv("WAYLAND_DISPLAY", m_compositor->Socket().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        unsetenv("DISPLAY");
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
    }

    void TearDown() override
    {
        m_application.reset();
        g_compositor = nullptr;
        m_compositor.reset();
        m_xvfb.reset();
    }

private:
    int& m_argc;
    char** m_argv;
    std::unique_ptr<test::XvfbServer> m_xvfb;
    std::unique_ptr<WestonCompositor> m_compositor;
    std::unique_ptr<QApplication> m_application;
};

::testing::AssertionResult OnWayland()
{
    if (!g_compositor || !qApp)
        return ::testing::AssertionFailure() << "no Wayland compositor (see the failure above)";
    if (QGuiApplication::platformName() != QStringLiteral("wayland"))
        return ::testing::AssertionFailure() << "Qt runs on " << QGuiApplication::platformName().toStdString()
                                             << ", not wayland (Debian package qt6-wayland)";
    return ::testing::AssertionSuccess();
}

// What the program's List shows for a directory: tarnwick-report's lines.
std::vector<std::string> ReportOf(const std::string& directory)
{
    return test::OutputLines(test::RunOrFail({TARNWICK_REPORT, directory}));
}

// A Browse closed without choosing, after the path was set as OK sets it:
// what makes the next List read the directory.
void SelectDirectory(fmTarnwick& window, const std::string& selectedPath)
{
    window.SetSelectedPath(selectedPath);
    test::ModalWatcher closesTheDialog;
    window.cmdBrowse->click();
}

// The request lines one client of the compositor made.
std::vector<std::string> RequestsOf(const std::string& log, const std::string& client)
{
    std::vector<std::string> requests;
    for (const std::string& line : test::OutputLines(log))
        if (line.find("client " + client + " rq ") != std::string::npos)
            requests.push_back(line.substr(line.find(" rq ") + 4));
    return requests;
}

TEST(WaylandTest, ProgramStartsOnWaylandWithItsTitleAndDesktopEntry)
{
    ASSERT_TRUE(OnWayland());
    test::ChildOptions options;
    options.environment = {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + g_compositor->Socket(),
                           "XDG_RUNTIME_DIR=" + g_compositor->RuntimeDirectory()};
    test::RunningChild program({TARNWICK_EXECUTABLE}, options, {"DISPLAY"});
    ASSERT_TRUE(program.Started()) << program.Describe();

    // The toplevel that names the desktop entry is the program's; it must
    // carry the caption and show a picture (a buffer committed to it).
    const QRegularExpression appId(QStringLiteral("client (\\S+) rq xdg_toplevel@\\d+\\.set_app_id\\(\"([^\"]*)\"\\)"));
    std::string client;
    std::vector<std::string> requests;
    const bool mapped = QTest::qWaitFor(
        [&] {
            const std::string log = g_compositor->ProtocolLog();
            for (auto it = appId.globalMatch(QString::fromStdString(log)); it.hasNext();) {
                const auto match = it.next();
                if (match.captured(2) == QStringLiteral("org.tarnwick.Tarnwick"))
                    client = match.captured(1).toStdString();
            }
            if (client.empty())
                return program.Ended();
            requests = RequestsOf(log, client);
            return std::any_of(requests.begin(), requests.end(),
                               [](const std::string& r) { return r.find(".attach(wl_buffer@") != std::string::npos; });
        },
        std::chrono::milliseconds(test::kWindowLimit).count());
    ASSERT_FALSE(client.empty()) << "no window named its desktop entry org.tarnwick.Tarnwick: " << program.Describe()
                                 << "\n" << program.Err();
    EXPECT_TRUE(mapped) << "the window was never drawn";
    const bool titled = std::any_of(requests.begin(), requests.end(), [](const std::string& r) {
        return r.starts_with("xdg_toplevel@") && r.ends_with(".set_title(\"Tarnwick\")");
    });
    EXPECT_TRUE(titled) << "the window's caption is not \"Tarnwick\"";
    EXPECT_FALSE(program.WaitForEnd(500ms)) << "it ended: " << program.Describe() << "\n" << program.Err();
}

TEST(WaylandTest, WindowShowsAndListsUnderTheWaylandPlatform)
{
    ASSERT_TRUE(OnWayland());
    test::TemporaryDirectory dir;
    dir.WriteFile("alpha.txt", "12345");
    dir.WriteFile("beta.txt", "");
    dir.MakeDirectory("sub");

    fmTarnwick window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000)) << "the compositor never showed the window";
    EXPECT_EQ(window.windowHandle()->size(), QSize(555, 346 + window.centralWidget()->y()));

    SelectDirectory(window, dir.SelectedPath());
    test::ModalWatcher noMessage;
    window.cmdList->click();
    EXPECT_TRUE(noMessage.Seen().isEmpty());
    EXPECT_EQ(test::ListLines(*window.lstDirCont), ReportOf(dir.Path()));
    EXPECT_EQ(window.m_state->EntryCount, 3);
}

// Runs wl-paste while this process's event loop keeps turning: the program's
// side of the clipboard answers from it.
struct Pasted {
    bool finished = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

Pasted WlPaste()
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
    Pasted result;
    result.finished = QTest::qWaitFor([&] { return paste.state() == QProcess::NotRunning; }, 10000);
    if (!result.finished)
        paste.kill();
    paste.waitForFinished(1000);
    result.exitCode = paste.exitCode();
    result.out = paste.readAllStandardOutput().toStdString();
    result.err = paste.readAllStandardError().toStdString();
    return result;
}

TEST(WaylandClipboardTest, CopyLeavesTheReportOnTheWaylandClipboard)
{
    ASSERT_TRUE(OnWayland());
    ASSERT_TRUE(test::ProgramInstalled("wl-paste", "wl-clipboard"));
    ASSERT_TRUE(test::ProgramInstalled("wl-copy", "wl-clipboard"));

    // Another client's text first: the compositor's clipboard works at all,
    // and Copy must replace it.
    test::RunningChild other({"wl-copy", "--foreground", "left alone"});
    Pasted before;
    const bool seen = QTest::qWaitFor(
        [&] {
            before = WlPaste();
            return before.out == "left alone" || before.err.find("seat") != std::string::npos || other.Ended();
        },
        10000);
    if (before.err.find("seat") != std::string::npos)
        FAIL() << "the compositor offers no seat, and a Wayland clipboard belongs to a seat (wl_data_device): "
                  "wl-paste says \""
               << test::OutputLines(before.err).at(0) << "\". Weston's headless backend has none; run this test on its X11 backend.";
    ASSERT_TRUE(seen && before.out == "left alone")
        << "wl-copy's text never reached wl-paste: " << before.err << other.Describe() << other.Err();

    test::TemporaryDirectory dir;
    dir.WriteFile("alpha.txt", "12345");
    dir.MakeDirectory("sub");
    fmTarnwick window;
    window.show();
    // The keyboard goes to the window the compositor focuses. The Browse
    // dialog is left out here: Weston hands the focus to no window once a
    // dialog has closed, where a desktop gives it back to the main window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 10000))
        << "the compositor gave the window no keyboard focus";
    window.SetSelectedPath(dir.SelectedPath());
    window.m_state->NeedsScan = 1; // as the Browse command leaves it
    window.cmdList->click();
    const std::vector<std::string> report = ReportOf(dir.Path());
    ASSERT_EQ(test::ListLines(*window.lstDirCont), report);

    // Ctrl+C as typed: X key events into Weston's window, which Weston hands
    // to the focused window as Wayland key events. A Wayland client may take
    // the clipboard only with the serial of such an input event; a Copy run
    // by the program on its own would be refused while another client holds
    // the clipboard.
    QSignalSpy copy(window.miCopy, &QAction::triggered);
    test::ChildOptions onX;
    onX.environment = {"DISPLAY=" + g_x11Display};
    const std::string weston =
        test::OutputLines(test::RunOrFail({"xdotool", "search", "--class", "^Weston Compositor$"}, onX)).at(0);
    // Weston may drop a key that arrives while it is still taking the X
    // focus it was just given; a person would press again, and so does the
    // test. Copy clears the clipboard first, so a second run changes nothing.
    bool reached = false;
    for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
        test::RunOrFail({"xdotool", "windowfocus", "--sync", weston}, onX);
        test::RunOrFail({"xdotool", "key", "ctrl+c"}, onX);
        reached = QTest::qWaitFor([&] { return copy.count() >= 1; }, 4000);
    }
    ASSERT_TRUE(reached) << "Ctrl+C did not reach the window in three presses";
    std::string expected;
    for (const std::string& line : report)
        expected += line + "\r\n";
    Pasted after;
    const bool copied = QTest::qWaitFor(
        [&] {
            after = WlPaste();
            return after.out == expected;
        },
        10000);
    if (!copied) {
        // Who held the keyboard and who set the selection, with which serial.
        std::string trail;
        for (const std::string& line : test::OutputLines(g_compositor->ProtocolLog()))
            if (line.find("set_selection") != std::string::npos || line.find("wl_keyboard@") != std::string::npos)
                trail += line.substr(line.find("client ")) + "\n";
        ADD_FAILURE() << "wl-paste gave \"" << after.out << "\" (" << after.err << ")\n" << trail;
    }
    EXPECT_TRUE(other.WaitForEnd(5s)) << "the other client still holds the clipboard";
}

} // namespace
} // namespace tarnwick

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--weston-backend=x11")
            tarnwick::g_backend = tarnwick::test::WestonCompositor::Backend::X11;
        else if (argument != "--weston-backend=headless") {
            std::fprintf(stderr, "unknown argument %s (--weston-backend=headless or x11)\n", argv[i]);
            return 2;
        }
    }
    ::testing::AddGlobalTestEnvironment(new tarnwick::WaylandEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
