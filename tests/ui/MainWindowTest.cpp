// SPDX-License-Identifier: MIT
// The main window under Qt's offscreen platform: layout, menus, focus order,
// shortcuts and the command each control runs.
#include "ui/MainWindow.h"

#include "core/ListCommand.h"
#include "platform/MemoryListingView.h"
#include "platform/PosixFileQueries.h"
#include "platform/QtBusyPointer.h"
#include "platform/QtLocaleText.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick {
namespace {

using test::ListLines;
using test::ModalWatcher;
using test::ShowActive;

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
        ModalWatcher closesTheDialog;
        Window().cmdBrowse->click();
    }

    std::unique_ptr<fmTarnwick> m_window;
};

// ---------------------------------------------------------------- layout

enum class FontKind { Dialog, Listing };

struct ControlCase {
    const char* name;
    QWidget* (*control)(fmTarnwick&);
    const char* metaClass;
    const char* caption;
    int left, top, width, height; // twips
    FontKind font;
};

QString CaptionOf(QWidget* control)
{
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    return control->property("text").toString();
}

const ControlCase kControls[] = {
    {"cmdBrowse", [](fmTarnwick& w) -> QWidget* { return w.cmdBrowse; }, "QPushButton", "Browse", 120, 120, 855, 375,
     FontKind::Dialog},
    {"cmdList", [](fmTarnwick& w) -> QWidget* { return w.cmdList; }, "QPushButton", "List", 1080, 120, 855, 375,
     FontKind::Dialog},
    {"cmdExit", [](fmTarnwick& w) -> QWidget* { return w.cmdExit; }, "QPushButton", "Exit", 2040, 120, 855, 375,
     FontKind::Dialog},
    {"Label1", [](fmTarnwick& w) -> QWidget* { return w.Label1; }, "QLabel", "Directory:", 120, 600, 855, 255,
     FontKind::Dialog},
    {"txtPath", [](fmTarnwick& w) -> QWidget* { return w.txtPath; }, "QLineEdit", "", 960, 600, 4695, 285,
     FontKind::Dialog},
    {"Frame1", [](fmTarnwick& w) -> QWidget* { return w.Frame1; }, "QGroupBox", "Include", 5760, 0, 2415, 975,
     FontKind::Dialog},
    {"chkDate", [](fmTarnwick& w) -> QWidget* { return w.chkDate; }, "QCheckBox", "Date", 6000, 240, 735, 255,
     FontKind::Dialog},
    {"chkTime", [](fmTarnwick& w) -> QWidget* { return w.chkTime; }, "QCheckBox", "Time", 6960, 240, 855, 255,
     FontKind::Dialog},
    {"chkSize", [](fmTarnwick& w) -> QWidget* { return w.chkSize; }, "QCheckBox", "Size", 6000, 600, 855, 255,
     FontKind::Dialog},
    {"chkAttrs", [](fmTarnwick& w) -> QWidget* { return w.chkAttrs; }, "QCheckBox", "Attributes", 6960, 600, 1095,
     255, FontKind::Dialog},
    {"lstDirCont", [](fmTarnwick& w) -> QWidget* { return w.lstDirCont; }, "QListWidget", "", 0, 1080, 8295, 4050,
     FontKind::Listing},
};

TEST(TwipsTest, FifteenTwipsMakeOnePixel)
{
    EXPECT_EQ(TwipsToPixels(0), 0);
    EXPECT_EQ(TwipsToPixels(15), 1);
    EXPECT_EQ(TwipsToPixels(8325), 555);
    EXPECT_EQ(TwipsRect(120, 600, 855, 255), QRect(8, 40, 57, 17));
    EXPECT_EQ(TwipsSize(8325, 5190), QSize(555, 346));
}

TEST_F(MainWindowTest, EveryControlHasItsNamePlaceCaptionAndFont)
{
    QWidget* clientArea = Window().centralWidget();
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget* control = c.control(Window());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Window().findChild<QWidget*>(QString::fromLatin1(c.name)), control) << "object name";
        EXPECT_STREQ(control->metaObject()->className(), c.metaClass);
        EXPECT_EQ(control->parentWidget(), clientArea);
        EXPECT_EQ(control->geometry(), TwipsRect(c.left, c.top, c.width, c.height));
        EXPECT_EQ(CaptionOf(control), QString::fromLatin1(c.caption));
        EXPECT_FALSE(CaptionOf(control).contains(u'&')) << "no control has an access key";

        const QFont font = control->font();
        EXPECT_EQ(font.families().value(0), c.font == FontKind::Listing ? "Courier New" : "MS Sans Serif");
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
        EXPECT_FALSE(font.bold());
        EXPECT_FALSE(font.italic());
        const QFontInfo face(font);
        EXPECT_EQ(face.fixedPitch(), c.font == FontKind::Listing) << face.family().toStdString();
        // fonts-liberation2 is a dependency: its faces stand in for the named ones.
        EXPECT_EQ(face.family(), c.font == FontKind::Listing ? "Liberation Mono" : "Liberation Sans");
    }
}

TEST_F(MainWindowTest, CheckBoxesLieInsideTheFrameAndAboveIt)
{
    QWidget* clientArea = Window().centralWidget();
    for (QCheckBox* box : {Window().chkDate, Window().chkTime, Window().chkSize, Window().chkAttrs}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(Window().Frame1->geometry().contains(box->geometry()));
        EXPECT_EQ(clientArea->childAt(box->geometry().center()), box) << "a click at its centre reaches it";
    }
    // Two rows: Date and Time on top, Size and Attributes below.
    EXPECT_EQ(Window().chkDate->y(), Window().chkTime->y());
    EXPECT_EQ(Window().chkSize->y(), Window().chkAttrs->y());
    EXPECT_LT(Window().chkDate->y(), Window().chkSize->y());
}

TEST_F(MainWindowTest, WindowHasItsCaptionFixedClientAreaAndTitleBarButtons)
{
    EXPECT_EQ(Window().windowTitle(), "Tarnwick");
    EXPECT_EQ(Window().objectName(), "fmTarnwick");
    EXPECT_EQ(Window().centralWidget()->size(), QSize(555, 346));
    EXPECT_EQ(Window().minimumSize(), Window().maximumSize()) << "the user cannot resize it";
    EXPECT_EQ(Window().size(), Window().maximumSize());
    EXPECT_EQ(Window().size().width(), 555);
    ASSERT_TRUE(ShowActive(Window()));
    EXPECT_EQ(Window().size().height(), 346 + Window().menuBar()->height()) << "the client area below the bar";

    const Qt::WindowFlags flags = Window().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    const QList<QSize> iconSizes = Window().windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
    EXPECT_TRUE(iconSizes.contains(QSize(32, 32)));
}

TEST_F(MainWindowTest, ClientAreaOpensAtItsScreenPosition)
{
    ASSERT_TRUE(ShowActive(Window()));
    EXPECT_EQ(Window().centralWidget()->mapToGlobal(QPoint(0, 0)), QPoint(81, 125));
    EXPECT_EQ(Window().centralWidget()->size(), QSize(555, 346));
    // The menu bar fills the window's width right above the client area.
    EXPECT_EQ(Window().menuBar()->geometry().bottom() + 1, Window().centralWidget()->y());
}

TEST_F(MainWindowTest, StartsEmptyWithTheFocusOnBrowse)
{
    EXPECT_TRUE(Window().m_selectedPath.empty());
    EXPECT_TRUE(Window().txtPath->text().isEmpty());
    EXPECT_FALSE(Window().txtPath->isEnabled());
    EXPECT_EQ(Window().txtPath->focusPolicy(), Qt::NoFocus);
    for (QCheckBox* box : {Window().chkDate, Window().chkTime, Window().chkSize, Window().chkAttrs})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(Window().lstDirCont->count(), 0);

    const ListingState& state = *Window().m_state;
    EXPECT_EQ(state.PrintLineCount, 0);
    EXPECT_EQ(state.NeedsScan, 0);
    EXPECT_EQ(state.EntryCount, 0);
    EXPECT_EQ(state.BytesUsed, 0);
    EXPECT_EQ(state.FileCount, 0);
    EXPECT_EQ(state.DirCount, 0);
    EXPECT_TRUE(state.DisplayName[0].empty());

    ASSERT_TRUE(ShowActive(Window()));
    EXPECT_EQ(QApplication::focusWidget(), Window().cmdBrowse);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no other window at start";
}

TEST_F(MainWindowTest, ListBoxKeepsOneUnsortedColumnWithSingleSelection)
{
    QListWidget* list = Window().lstDirCont;
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_EQ(list->viewMode(), QListView::ListMode);
    EXPECT_EQ(list->flow(), QListView::TopToBottom);
    EXPECT_FALSE(list->isWrapping());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// ---------------------------------------------------------------- menus

struct MenuItemCase {
    const char* name;
    const char* caption; // "-" for a separator
    const char* shortcut;
};

struct MenuCase {
    const char* name;
    const char* caption;
    std::vector<MenuItemCase> items;
};

const std::vector<MenuCase> kMenus = {
    {"miFile", "&File", {{"miPrint", "&Print", "Ctrl+P"}, {"miSep1", "-", ""}, {"miExit", "E&xit", ""}}},
    {"miEdit", "&Edit", {{"miCopy", "&Copy", "Ctrl+C"}}},
    {"miDirectory", "&Directory", {{"miList", "&List", ""}, {"miBrowse", "&Browse", ""}}},
    {"miHelp", "&Help", {{"miInstruct", "Instructions", ""}, {"miAbout", "&About", "F1"}}},
};

TEST_F(MainWindowTest, MenuBarHoldsTheFourMenusAndTheirItemsInOrder)
{
    const QList<QAction*> bar = Window().menuBar()->actions();
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(kMenus.size()));
    for (std::size_t m = 0; m < kMenus.size(); ++m) {
        const MenuCase& expected = kMenus[m];
        SCOPED_TRACE(expected.name);
        QMenu* menu = bar[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), expected.name);
        EXPECT_EQ(menu->title(), expected.caption);
        EXPECT_EQ(Window().findChild<QMenu*>(QString::fromLatin1(expected.name)), menu);

        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected.items.size()));
        for (std::size_t i = 0; i < expected.items.size(); ++i) {
            const MenuItemCase& item = expected.items[i];
            SCOPED_TRACE(item.name);
            QAction* action = items[static_cast<qsizetype>(i)];
            EXPECT_EQ(action->objectName(), item.name);
            EXPECT_EQ(Window().findChild<QAction*>(QString::fromLatin1(item.name)), action);
            if (std::string_view(item.caption) == "-") {
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            EXPECT_FALSE(action->isSeparator());
            EXPECT_EQ(action->text(), item.caption);
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), item.shortcut);
            EXPECT_EQ(action->shortcuts().size(), *item.shortcut ? 1 : 0);
            EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
        }
    }
    // The members are the very objects in the bar.
    EXPECT_EQ(Window().miFile, bar[0]->menu());
    EXPECT_EQ(Window().miHelp, bar[3]->menu());
    EXPECT_EQ(Window().miAbout, Window().miHelp->actions().value(1));
}

TEST_F(MainWindowTest, EachShortcutBelongsToOneActionOnly)
{
    // A second action on the same key would make the shortcut ambiguous and
    // hand Ctrl+C to the list box.
    QStringList withShortcut;
    for (QAction* action : Window().findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            withShortcut << action->objectName();
    }
    withShortcut.sort();
    EXPECT_EQ(withShortcut, QStringList({"miAbout", "miCopy", "miPrint"}));
}

// Notes the text of every menu item the style is asked to draw.
class MenuItemTextRecorder final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                if (item->menuItemType != QStyleOptionMenuItem::Separator)
                    texts << item->text;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QStringList texts;
};

TEST_F(MainWindowTest, OpenMenusShowTheShortcutsBesideTheirItems)
{
    ASSERT_TRUE(ShowActive(Window()));
    QMenuBar* bar = Window().menuBar();
    for (const MenuCase& expected : kMenus) {
        SCOPED_TRACE(expected.name);
        QMenu* menu = Window().findChild<QMenu*>(QString::fromLatin1(expected.name));
        ASSERT_NE(menu, nullptr);
        auto* recorder = new MenuItemTextRecorder;
        recorder->setParent(&Window());
        menu->setStyle(recorder);

        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << "the menu did not open";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        recorder->texts.clear();
        menu->repaint();

        QStringList wanted;
        for (const MenuItemCase& item : expected.items) {
            if (std::string_view(item.caption) == "-")
                continue;
            QString text = QString::fromLatin1(item.caption);
            if (*item.shortcut)
                text += u'\t' + QKeySequence(QString::fromLatin1(item.shortcut)).toString(QKeySequence::NativeText);
            wanted << text;
        }
        EXPECT_EQ(recorder->texts, wanted);
        menu->hide();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
}

// ---------------------------------------------------------------- focus

TEST_F(MainWindowTest, TabAndShiftTabWalkTheFocusOrderAndWrapAround)
{
    ASSERT_TRUE(ShowActive(Window()));
    fmTarnwick& w = Window();
    const std::vector<QWidget*> order = {w.cmdBrowse, w.cmdList, w.cmdExit,  w.chkDate,
                                         w.chkTime,   w.chkSize, w.chkAttrs, w.lstDirCont};
    ASSERT_EQ(QApplication::focusWidget(), w.cmdBrowse);
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[step % order.size()]) << "after " << step << " Tab";
    }
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(w.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[(order.size() - step) % order.size()])
            << "after " << step << " Shift+Tab";
    }
}

// ---------------------------------------------------------------- bindings

struct CommandTrigger {
    const char* name;
    void (*run)(fmTarnwick&);
};

const CommandTrigger kListTriggers[] = {
    {"cmdList", [](fmTarnwick& w) { w.cmdList->click(); }},
    {"miList", [](fmTarnwick& w) { w.miList->trigger(); }},
};

struct IncludeCase {
    bool date, time, size, attrs;
};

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
    state.NeedsScan = 1;
    MemoryListingView view;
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
    dir.Touch("alpha.txt", 1700000000);

    const IncludeCase includeCases[] = {
        {false, false, false, false}, {true, true, true, true}, {true, false, false, true}, {false, true, true, false}};
    for (const IncludeCase& include : includeCases) {
        const std::vector<std::string> expected = ReferenceReport(dir.SelectedPath(), include);
        ASSERT_EQ(expected.size(), 2u + 6u) << "header, blank, 2 entries, blank, 3 totals";
        for (const CommandTrigger& trigger : kListTriggers) {
            SCOPED_TRACE(::testing::Message() << trigger.name << " with options " << include.date << include.time
                                              << include.size << include.attrs);
            fmTarnwick window;
            window.SetSelectedPath(dir.SelectedPath());
            {
                ModalWatcher closesTheDialog;
                window.cmdBrowse->click();
            }
            Tick(window, include);
            ModalWatcher noMessage;
            trigger.run(window);
            EXPECT_TRUE(noMessage.Seen().isEmpty());
            EXPECT_EQ(ListLines(*window.lstDirCont), expected);
            EXPECT_EQ(window.m_state->PrintLineCount, 9);
            EXPECT_EQ(window.m_state->EntryCount, 2);
            EXPECT_EQ(window.m_state->NeedsScan, 0);
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy pointer is gone again";
        }
    }
}

TEST_F(MainWindowTest, ListReadsTheSelectedPathAsRawBytes)
{
    test::TemporaryDirectory dir;
    const std::string odd = "caf\xE9\x01";
    dir.MakeDirectory(odd);
    dir.WriteFile(odd + "/inside", "x");
    SelectDirectory(dir.SelectedPath() + odd + "/");
    EXPECT_EQ(Window().txtPath->text().toStdString(), dir.SelectedPath() + "caf\xEF\xBF\xBD?/")
        << "the text box shows the display text";
    EXPECT_EQ(Window().m_selectedPath, dir.SelectedPath() + odd + "/");

    ModalWatcher noMessage;
    Window().cmdList->click();
    EXPECT_TRUE(noMessage.Seen().isEmpty());
    EXPECT_EQ(Window().m_state->EntryCount, 1);
    EXPECT_EQ(Window().m_state->DisplayName[0], "inside");
}

TEST_F(MainWindowTest, ListWithoutADirectoryShowsItsMessageInAPlainBox)
{
    std::string title, text;
    bool plainText = false, noIcon = false, modal = false;
    int buttons = 0;
    ModalWatcher watcher([&](QWidget& modalWidget) {
        auto* box = qobject_cast<QMessageBox*>(&modalWidget);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        text = box->text().toStdString();
        plainText = box->textFormat() == Qt::PlainText;
        noIcon = box->icon() == QMessageBox::NoIcon;
        modal = box->isModal();
        buttons = static_cast<int>(box->buttons().size());
        if (buttons == 1) {
            EXPECT_EQ(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        }
    });
    Window().cmdList->click();
    ASSERT_EQ(watcher.Seen().size(), 1);
    EXPECT_EQ(title, "List error");
    EXPECT_EQ(text, "No directory selected. Please browse for a directory first.");
    EXPECT_TRUE(plainText);
    EXPECT_TRUE(noIcon);
    EXPECT_TRUE(modal);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(Window().lstDirCont->count(), 0);
    EXPECT_EQ(Window().m_state->PrintLineCount, 7);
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
        window.lstDirCont->addItem(QStringLiteral("a line that stays"));
        ModalWatcher closesTheDialog;
        trigger.run(window);
        EXPECT_EQ(window.m_state->NeedsScan, 1);
        EXPECT_EQ(window.m_selectedPath, dir.SelectedPath()) << "closing the dialog writes nothing";
        EXPECT_EQ(window.txtPath->text().toStdString(), dir.SelectedPath());
        EXPECT_EQ(ListLines(*window.lstDirCont), std::vector<std::string>{"a line that stays"});
#if __has_include("ui/BrowseDialog.h")
        EXPECT_EQ(closesTheDialog.Seen(), QStringList{"fmBrowse"});
#endif
    }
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
        const int status = test::RunEventLoop([&] {
            trigger.run(window);
            // A click queued behind Exit must never be handled.
            QTimer::singleShot(0, window.cmdList, [&] {
                laterHandlerRan = true;
                window.cmdList->click();
            });
        });
        EXPECT_EQ(status, 0) << "99: the event loop was still running";
        EXPECT_FALSE(laterHandlerRan);
        EXPECT_EQ(window.m_state->PrintLineCount, 0);
    }
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgramWithoutAsking)
{
    ASSERT_TRUE(ShowActive(Window()));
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
    const std::vector<std::string> report = ListLines(*Window().lstDirCont);
    const auto printLines = Window().m_state->PrintLineCount;
    ASSERT_TRUE(ShowActive(Window()));

    ModalWatcher nothingOpens;
    for (QCheckBox* box : {Window().chkDate, Window().chkTime, Window().chkSize, Window().chkAttrs})
        QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(Window().chkAttrs->isChecked()) << "a click ticks the box";
    QListWidget* list = Window().lstDirCont;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QTest::mouseClick(Window().Label1, Qt::LeftButton);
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
    Window().lstDirCont->setCurrentRow(1);
    ASSERT_EQ(QApplication::focusWidget(), Window().lstDirCont);
    QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));

    QSignalSpy copy(Window().miCopy, &QAction::triggered);
    QTest::keyClick(Window().windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "left alone") << "the list box copied its current line itself";
}

TEST_F(MainWindowTest, ListBoxNeverClaimsTheWindowsShortcutKeys)
{
    Window().lstDirCont->addItem(QStringLiteral("a line"));
    Window().lstDirCont->setCurrentRow(0);
    const QKeyCombination keys[] = {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_P, QKeyCombination(Qt::Key_F1)};
    for (const QKeyCombination key : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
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
        const auto printsBefore = print.count();
        const auto copiesBefore = copy.count();
        QTest::keyClick(w.windowHandle(), Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(w.windowHandle(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(print.count(), printsBefore + 1);
        EXPECT_EQ(copy.count(), copiesBefore + 1);

        ModalWatcher watcher;
        QTest::keyClick(w.windowHandle(), Qt::Key_F1);
        EXPECT_EQ(watcher.Seen(), QStringList{"fmAbout"}) << "F1 opens the About box";
        aboutBoxes += static_cast<int>(watcher.Seen().size());
        // The offscreen platform hands the activation back to no window.
        ASSERT_TRUE(ShowActive(w));
    }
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
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        ModalWatcher inner;
        for (QWindow* target : {box.windowHandle(), w.windowHandle()}) {
            QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_F1);
        }
        // A click on List would show its message box for the empty path.
        const QPoint onList = w.cmdList->mapTo(&w, w.cmdList->rect().center());
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, onList);
        QTest::qWait(50);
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
    EXPECT_EQ(print.count(), 1);
}

} // namespace
} // namespace tarnwick
