// SPDX-License-Identifier: MIT
// The main window under Qt's offscreen platform: the command each button,
// menu item and shortcut runs, and what the modal windows block.
#include "ui/MainWindow.h"

#include "core/ListCommand.h"
#include "platform/MemoryListingView.h"
#include "platform/PosixFileQueries.h"
#include "platform/QtBusyPointer.h"
#include "platform/QtLocaleText.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/WidgetTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tarnwick {
namespace {

using test::ListLines;
using test::ModalWatcher;
using test::ShowActive;

// Operates the main window through clicks, triggered actions and keys, then checks the list box,
// the listing state, the clipboard and the modal windows that appeared. A listing takes two steps
// that share NeedsScan: Browse raises it, and the next List reads the selected directory and
// clears it, while a List without a Browse reuses the entries it has. A command that opens a modal
// window returns only after that window has closed, so a ModalWatcher is created before the
// trigger; its callback works on the window meanwhile, and Seen() tells afterwards what opened.
// Tests that compare two routes to one command build a new window for each route.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { m_window = std::make_unique<fmTarnwick>(); }
    void TearDown() override { m_window.reset(); }

    fmTarnwick& Window() { return *m_window; }

    // What the user does to make the next List read a directory: Browse,
    // whose dialog (when it opens) is closed without choosing anything.
    void SelectDirectory(const std::string& selectedPathBytes)
    {
        Window().SetSelectedPath(selectedPathBytes);
        // Has to exist before the click, which does not return while the dialog is open. Closing
        // the dialog leaves the path set above unchanged, but NeedsScan is raised all the same.
        ModalWatcher closesTheDialog;
        Window().cmdBrowse->click();
    }

    std::unique_ptr<fmTarnwick> m_window;
};

// ---------------------------------------------------------------- bindings

struct CommandTrigger {
    const char* name;
    // Takes the window as an argument because the tables are static, while the tests create a
    // window per trigger.
    void (*run)(fmTarnwick&);
};

// Each trigger table lists the routes to one command. A test loops over it and demands the same
// result from each route.
const CommandTrigger kListTriggers[] = {
    {"cmdList", [](fmTarnwick& w) { w.cmdList->click(); }},
    {"miList", [](fmTarnwick& w) { w.miList->trigger(); }},
};

struct IncludeCase {
    bool date, time, size, attrs;
};

// setChecked puts a box into the given state whatever it was before, where a click would only flip
// it.
void Tick(fmTarnwick& w, const IncludeCase& include)
{
    w.chkDate->setChecked(include.date);
    w.chkTime->setChecked(include.time);
    w.chkSize->setChecked(include.size);
    w.chkAttrs->setChecked(include.attrs);
}

// The core's List command with the same inputs, into a view in memory.
std::vector<std::string> ReferenceReport(const std::string& selectedPath, const IncludeCase& c)
{
    ListingState state;
    ScanOutcome lastScan;
    // Takes the place of the Browse that the window gets in the test; with 0 the command would not
    // read the directory.
    state.NeedsScan = 1;
    MemoryListingView view;
    // Swallows messages, so the reference run opens no box and needs no watcher. File access, date
    // text and number format come from the real classes, which makes the result comparable with
    // the window's list line by line.
    struct : MessageBox {
        void Show(const std::string&, const std::string&) override {}
    } noMessages;
    QtBusyPointer pointer;
    PosixFileQueries files;
    QtDateTimeText dateTime;
    QtNumberFormat numbers;
    IncludeOptions include;
    include.Date = c.date;
    include.Time = c.time;
    include.Size = c.size;
    include.Attrs = c.attrs;
    RunListCommand(state, lastScan, selectedPath, include, {view, noMessages, pointer, files, dateTime, numbers});
    return view.Lines();
}

TEST(MainWindowBindingTest, ListButtonAndMenuItemRunTheListCommandOnTheWindowsInputs)
{
    test::TemporaryDirectory dir;
    dir.WriteFile("alpha.txt", "12345");
    dir.MakeDirectory("sub");
    // Comes after WriteFile, because writing sets the modification time anew. The fixed time keeps
    // the date and time of this entry the same from run to run.
    dir.Touch("alpha.txt", 1700000000);

    const IncludeCase includeCases[] = {
        {false, false, false, false}, {true, true, true, true}, {true, false, false, true}, {false, true, true, false}};
    for (const IncludeCase& include : includeCases) {
        // Computed once per set of options, before any window exists, and then required of both
        // triggers.
        const std::vector<std::string> expected = ReferenceReport(dir.SelectedPath(), include);
        ASSERT_EQ(expected.size(), 2u + 6u) << "header, blank, 2 entries, blank, 3 totals";
        for (const CommandTrigger& trigger : kListTriggers) {
            SCOPED_TRACE(::testing::Message() << trigger.name << " with options " << include.date << include.time
                                              << include.size << include.attrs);
            // A new window for each trigger: with a shared one, the second route could pass on the
            // lines and entries left by the first.
            fmTarnwick window;
            window.SetSelectedPath(dir.SelectedPath());
            {
                // The inner block ends this watcher before noMessage is created, so the dialog
                // closed here cannot turn up among the windows that List opens.
                ModalWatcher closesTheDialog;
                window.cmdBrowse->click();
            }
            // Ticked after Browse and before List, so List has to take the boxes as they are when
            // it runs.
            Tick(window, include);
            ModalWatcher noMessage;
            trigger.run(window);
            EXPECT_TRUE(noMessage.Seen().isEmpty());
            EXPECT_EQ(ListLines(*window.lstDirCont), expected);
            // The count ends one above the eight lines in the list. It grows with the entries: 9
            // for two here, 7 for none in the test without a directory.
            EXPECT_EQ(window.m_state->PrintLineCount, 9);
            EXPECT_EQ(window.m_state->EntryCount, 2);
            EXPECT_EQ(window.m_state->NeedsScan, 0);
            // overrideCursor() is null only when each cursor that was set has also been restored;
            // one restore too few would leave a pointer here.
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer is gone again";
        }
    }
}

TEST_F(MainWindowTest, ListReadsTheSelectedPathAsRawBytes)
{
    test::TemporaryDirectory dir;
    // 0xE9 without continuation bytes is not valid UTF-8, and 0x01 is a control character. A path
    // that went through display text would lose both bytes and no longer name this directory.
    const std::string odd = "caf\xE9\x01";
    dir.MakeDirectory(odd);
    dir.WriteFile(odd + "/inside", "x");
    SelectDirectory(dir.SelectedPath() + odd + "/");
    // The display text replaces 0xE9 by U+FFFD, which is EF BF BD in UTF-8, and 0x01 by a question
    // mark.
    EXPECT_EQ(Window().txtPath->text().toStdString(), dir.SelectedPath() + "caf\xEF\xBF\xBD?/")
        << "the text box shows the display text";
    EXPECT_EQ(Window().m_selectedPath, dir.SelectedPath() + odd + "/");

    ModalWatcher noMessage;
    Window().cmdList->click();
    EXPECT_TRUE(noMessage.Seen().isEmpty());
    // The single entry proves that the directory was found by its raw bytes, since the displayed
    // path does not exist.
    EXPECT_EQ(Window().m_state->EntryCount, 1);
    EXPECT_EQ(Window().m_state->DisplayName[0], "inside");
}

TEST_F(MainWindowTest, ListWithoutADirectoryShowsItsMessageInAPlainBox)
{
    std::string title, text;
    bool plainText = false, noIcon = false, modal = false;
    int buttons = 0;
    // The box lives only until the click returns, so its properties are copied out here and
    // checked below. A failing ASSERT inside leaves the callback alone, not the test.
    ModalWatcher watcher([&](QWidget& modalWidget) {
        auto* box = qobject_cast<QMessageBox*>(&modalWidget);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        text = box->text().toStdString();
        plainText = box->textFormat() == Qt::PlainText;
        noIcon = box->icon() == QMessageBox::NoIcon;
        modal = box->isModal();
        buttons = static_cast<int>(box->buttons().size());
        // first() needs a list that is not empty; a wrong number of buttons is reported by the
        // check on the copied count.
        if (buttons == 1) {
            EXPECT_EQ(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        }
    });
    Window().cmdList->click();
    // Stops the test if no box or more than one appeared; without a box the copies below would
    // still hold their starting values.
    ASSERT_EQ(watcher.Seen().size(), 1);
    EXPECT_EQ(title, "List error");
    EXPECT_EQ(text, "No directory selected. Please browse for a directory first.");
    EXPECT_TRUE(plainText);
    EXPECT_TRUE(noIcon);
    EXPECT_TRUE(modal);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(Window().lstDirCont->count(), 0);
    EXPECT_EQ(Window().m_state->PrintLineCount, 7);
    // The failed List leaves no scan pending, so a List after it does not read a directory until
    // Browse has raised the flag again.
    EXPECT_EQ(Window().m_state->NeedsScan, 0);
}

const CommandTrigger kBrowseTriggers[] = {
    {"cmdBrowse", [](fmTarnwick& w) { w.cmdBrowse->click(); }},
    {"miBrowse", [](fmTarnwick& w) { w.miBrowse->trigger(); }},
};

TEST(MainWindowBindingTest, BrowseButtonAndMenuItemRaiseNeedsScanHoweverTheDialogCloses)
{
    test::TemporaryDirectory dir;
    for (const CommandTrigger& trigger : kBrowseTriggers) {
        SCOPED_TRACE(trigger.name);
        fmTarnwick window;
        window.SetSelectedPath(dir.SelectedPath());
        // A line put in by hand, so that a Browse which cleared or refilled the list would be
        // noticed.
        window.lstDirCont->addItem(QStringLiteral("a line that stays"));
        ModalWatcher closesTheDialog;
        trigger.run(window);
        EXPECT_EQ(window.m_state->NeedsScan, 1);
        EXPECT_EQ(window.m_selectedPath, dir.SelectedPath()) << "closing the dialog writes nothing";
        EXPECT_EQ(window.txtPath->text().toStdString(), dir.SelectedPath());
        EXPECT_EQ(ListLines(*window.lstDirCont), std::vector<std::string>{"a line that stays"});
#if __has_include("ui/BrowseDialog.h")
        // Checked only in a build that has the dialog's header; the checks above hold with and
        // without it.
        EXPECT_EQ(closesTheDialog.Seen(), QStringList{"fmBrowse"});
#endif
    }
}


TEST_F(MainWindowTest, BrowseOkThenListReadsTheChosenDirectoryAndEveryBrowseMakesItReadAgain)
{
    test::TemporaryDirectory dir;
    dir.WriteFile("first", "1");
    // The dialog starts at the working directory, so pressing OK at once selects dir. Declared
    // after dir, this object is also destroyed before it.
    test::WorkingDirectory inside(dir.Path());

    {
        ModalWatcher pressesOk([](QWidget& dialog) {
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
            ASSERT_NE(ok, nullptr);
            ok->click();
        });
        Window().miBrowse->trigger();
        EXPECT_EQ(pressesOk.Seen(), QStringList{"fmBrowse"});
    }
    EXPECT_EQ(Window().m_selectedPath, dir.SelectedPath()) << "OK at once: the working directory";
    EXPECT_EQ(Window().txtPath->text().toStdString(), dir.SelectedPath());
    Window().cmdList->click();
    EXPECT_EQ(Window().m_state->EntryCount, 1);

    // Written after the first scan. The next List still counts 1 because NeedsScan is 0, and the
    // file shows up only after another Browse.
    dir.WriteFile("second", "2");
    Window().cmdList->click();
    EXPECT_EQ(Window().m_state->EntryCount, 1) << "a List without Browse reuses what was read";

    {
        ModalWatcher closesTheDialog;
        Window().cmdBrowse->click();
        EXPECT_EQ(closesTheDialog.Seen(), QStringList{"fmBrowse"});
    }
    EXPECT_EQ(Window().m_selectedPath, dir.SelectedPath()) << "closing writes nothing";
    Window().cmdList->click();
    // Only the flag can have caused this: the dialog was closed without a choice and the path is
    // the same as before.
    EXPECT_EQ(Window().m_state->EntryCount, 2) << "the same directory read again";
    EXPECT_EQ(Window().m_state->PrintLineCount, 9);
}

const CommandTrigger kExitTriggers[] = {
    {"cmdExit", [](fmTarnwick& w) { w.cmdExit->click(); }},
    {"miExit", [](fmTarnwick& w) { w.miExit->trigger(); }},
};

TEST(MainWindowBindingTest, ExitButtonAndMenuItemEndTheProgramAtOnce)
{
    for (const CommandTrigger& trigger : kExitTriggers) {
        SCOPED_TRACE(trigger.name);
        fmTarnwick window;
        window.lstDirCont->addItem(QStringLiteral("a report"));
        ASSERT_TRUE(ShowActive(window));
        bool laterHandlerRan = false;
        // Ending the program means ending an event loop, so the trigger has to run inside one.
        // RunEventLoop returns the exit status, which is 0 if the trigger ended the loop.
        const int status = test::RunEventLoop([&] {
            trigger.run(window);
            // A click queued behind Exit must never be handled.
            QTimer::singleShot(0, window.cmdList, [&] {
                // A timer of zero delay fires when the loop next handles events, so the flag stays
                // false only if the loop ended before that.
                laterHandlerRan = true;
                window.cmdList->click();
            });
        });
        EXPECT_EQ(status, 0) << "99: the event loop was still running";
        EXPECT_FALSE(laterHandlerRan);
        // A List without a directory leaves 7 here, so 0 confirms that the queued click did not
        // run the command.
        EXPECT_EQ(window.m_state->PrintLineCount, 0);
    }
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgramWithoutAsking)
{
    ASSERT_TRUE(ShowActive(Window()));
    // Gives the window content that a question about closing could refer to; noQuestion then shows
    // that none was asked.
    Window().lstDirCont->addItem(QStringLiteral("a report"));
    ModalWatcher noQuestion;
    const int status = test::RunEventLoop([&] { Window().close(); });
    EXPECT_EQ(status, 0) << "99: the event loop was still running";
    EXPECT_TRUE(noQuestion.Seen().isEmpty());
    EXPECT_FALSE(Window().isVisible());
}

TEST_F(MainWindowTest, AboutMenuItemShowsTheAboutBoxModally)
{
    QString title;
    bool modal = false;
    // Title and modality are read while the box is open, because it no longer exists once
    // trigger() returns.
    ModalWatcher watcher([&](QWidget& box) {
        title = box.windowTitle();
        modal = box.isModal();
    });
    Window().miAbout->trigger();
    EXPECT_EQ(watcher.Seen(), QStringList{"fmAbout"});
    EXPECT_EQ(title, "About Tarnwick");
    EXPECT_TRUE(modal);
    EXPECT_EQ(Window().findChildren<QDialog*>().size(), 0) << "the box is destroyed when it closes";
}

TEST_F(MainWindowTest, ClicksOnControlsWithoutACommandChangeNothing)
{
    test::TemporaryDirectory dir;
    dir.WriteFile("one", "1");
    SelectDirectory(dir.SelectedPath());
    Window().cmdList->click();
    // The lines and the counter are kept from before the clicks, so the comparison at the end
    // notices even a repeated List with the newly ticked options.
    const std::vector<std::string> report = ListLines(*Window().lstDirCont);
    const auto printLines = Window().m_state->PrintLineCount;
    ASSERT_TRUE(ShowActive(Window()));

    ModalWatcher nothingOpens;
    for (QCheckBox* box : {Window().chkDate, Window().chkTime, Window().chkSize, Window().chkAttrs})
        QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(Window().chkAttrs->isChecked()) << "a click ticks the box";
    QListWidget* list = Window().lstDirCont;
    // The items are drawn on the viewport, and visualItemRect gives coordinates within it. Row 2
    // is the first entry, below the header and a blank line.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QTest::mouseClick(Window().Label1, Qt::LeftButton);
    // By default the click would go to the middle of the frame, which is 384 + 80 = 464, 32 in the
    // client area and so lies on chkTime. The point 4, 4 belongs to the frame alone.
    QTest::mouseClick(Window().Frame1, Qt::LeftButton, {}, QPoint(4, 4));

    EXPECT_EQ(ListLines(*list), report) << "the report waits for the next List";
    EXPECT_EQ(Window().m_state->PrintLineCount, printLines);
    EXPECT_EQ(Window().m_state->NeedsScan, 0);
    EXPECT_TRUE(nothingOpens.Seen().isEmpty());
}

// ---------------------------------------------------------------- shortcuts

TEST_F(MainWindowTest, CtrlCInTheListBoxRunsCopyNotTheListsOwnCopy)
{
    Window().lstDirCont->addItem(QStringLiteral("first line"));
    Window().lstDirCont->addItem(QStringLiteral("second line"));
    ASSERT_TRUE(ShowActive(Window()));
    Window().lstDirCont->setFocus();
    // Selects the second line, so the two kinds of copy give different text: the list's own would
    // yield that line, the command yields both.
    Window().lstDirCont->setCurrentRow(1);
    ASSERT_EQ(QApplication::focusWidget(), Window().lstDirCont);
    // Known text that neither copy would produce, so a key press without effect shows up as well.
    QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));

    QSignalSpy copy(Window().miCopy, &QAction::triggered);
    QTest::keyClick(Window().windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copy.count(), 1);
    // The Copy command takes every line; the list's own copy would take the current one alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "first line\r\nsecond line\r\n");
}

TEST_F(MainWindowTest, ListBoxNeverClaimsTheWindowsShortcutKeys)
{
    Window().lstDirCont->addItem(QStringLiteral("a line"));
    Window().lstDirCont->setCurrentRow(0);
    const QKeyCombination keys[] = {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_P, QKeyCombination(Qt::Key_F1)};
    for (const QKeyCombination key : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        // Before it matches a shortcut, Qt sends this event to the control with the focus; a
        // control that accepts it receives the key itself and the shortcut does not fire.
        QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
        // Starting out ignored, the event can be accepted after sendEvent only if a receiver
        // accepted it.
        override.ignore();
        QCoreApplication::sendEvent(Window().lstDirCont, &override);
        EXPECT_FALSE(override.isAccepted()) << "the list box would keep the key from its window shortcut";
    }
}

TEST_F(MainWindowTest, ShortcutsRunTheirCommandsWhateverControlHasTheFocus)
{
    ASSERT_TRUE(ShowActive(Window()));
    fmTarnwick& w = Window();
    w.lstDirCont->addItem(QStringLiteral("a line"));
    w.lstDirCont->setCurrentRow(0);
    QSignalSpy print(w.miPrint, &QAction::triggered);
    QSignalSpy copy(w.miCopy, &QAction::triggered);
    int aboutBoxes = 0;
    for (QWidget* control : {static_cast<QWidget*>(w.cmdBrowse), static_cast<QWidget*>(w.cmdList),
                             static_cast<QWidget*>(w.cmdExit), static_cast<QWidget*>(w.chkDate),
                             static_cast<QWidget*>(w.chkTime), static_cast<QWidget*>(w.chkSize),
                             static_cast<QWidget*>(w.chkAttrs), static_cast<QWidget*>(w.lstDirCont)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
        // The spies count over the whole loop, so the counts are taken anew for each control and
        // must rise by exactly one.
        const auto printsBefore = print.count();
        const auto copiesBefore = copy.count();
        QTest::keyClick(w.windowHandle(), Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(w.windowHandle(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(print.count(), printsBefore + 1);
        EXPECT_EQ(copy.count(), copiesBefore + 1);

        ModalWatcher watcher;
        // Sent to the window and not to the control, so the key passes through shortcut matching
        // as a real one does. The call returns once the watcher has dealt with the About box.
        QTest::keyClick(w.windowHandle(), Qt::Key_F1);
        EXPECT_EQ(watcher.Seen(), QStringList{"fmAbout"}) << "F1 opens the About box";
        aboutBoxes += static_cast<int>(watcher.Seen().size());
        // The offscreen platform hands the activation back to no window.
        ASSERT_TRUE(ShowActive(w));
    }
    // Eight controls with one box each, which also shows that the loop went through the whole
    // list.
    EXPECT_EQ(aboutBoxes, 8);
}

TEST_F(MainWindowTest, ModalAboutBoxBlocksTheMainWindowsShortcutsAndClicks)
{
    ASSERT_TRUE(ShowActive(Window()));
    fmTarnwick& w = Window();
    QSignalSpy print(w.miPrint, &QAction::triggered);
    QSignalSpy copy(w.miCopy, &QAction::triggered);
    QSignalSpy about(w.miAbout, &QAction::triggered);
    QStringList nested;
    ModalWatcher watcher([&](QWidget& box) {
        // Waits until the box is active, so that the keys below meet a modal window that is really
        // in charge and not one still opening.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        // Catches a second modal window that a key or click opens on top of the About box.
        ModalWatcher inner;
        // The keys go to both windows: the box must not pass them on, and the blocked main window
        // must not act on them.
        for (QWindow* target : {box.windowHandle(), w.windowHandle()}) {
            QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_F1);
        }
        // A click on List would show its message box for the empty path.
        const QPoint onList = w.cmdList->mapTo(&w, w.cmdList->rect().center());
        // Sent through the window handle, the way real input arrives, so that Qt's modal blocking
        // applies before the button could see the click.
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, onList);
        // Gives events that are still queued time to be handled before the result is read.
        QTest::qWait(50);
        // Copied to the outer variable because inner ends with the callback.
        nested = inner.Seen();
    });
    w.miAbout->trigger();
    ASSERT_EQ(watcher.Seen(), QStringList{"fmAbout"});
    EXPECT_EQ(print.count(), 0);
    EXPECT_EQ(copy.count(), 0);
    EXPECT_EQ(about.count(), 1) << "only the trigger that opened it";
    EXPECT_TRUE(nested.isEmpty()) << nested.join(u',').toStdString();
    EXPECT_EQ(w.m_state->PrintLineCount, 0) << "List did not run";

    // Once the box has closed the window takes input again.
    ASSERT_TRUE(ShowActive(w));
    QTest::keyClick(w.windowHandle(), Qt::Key_P, Qt::ControlModifier);
    // The same key works now, so the zero counts above came from the open box and not from a key
    // press that never arrives.
    EXPECT_EQ(print.count(), 1);
}

} // namespace
} // namespace tarnwick
