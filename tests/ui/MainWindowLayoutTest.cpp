// SPDX-License-Identifier: MIT
// The main window's layout, menus and focus order under Qt's offscreen platform.
#include "ui/MainWindow.h"

#include "tests/ui/WidgetTestSupport.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace tarnwick {
namespace {

using test::ShowActive;

// Checks a newly built main window against tables of expected values: kControls holds the class,
// caption, font and rectangle of the controls, kMenus the content of the menu bar. The fixture
// builds a new window for each test, so nothing carries over from one to the next. Properties
// fixed at construction are read straight from the widgets, while focus, screen position, drawn
// menus and key input need ShowActive to succeed first. The rectangles are given in twips and go
// through the same conversion that TwipsTest checks on its own.
class MainWindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { m_window = std::make_unique<fmTarnwick>(); }
    void TearDown() override { m_window.reset(); }

    fmTarnwick& Window() { return *m_window; }

    std::unique_ptr<fmTarnwick> m_window;
};

// ---------------------------------------------------------------- layout

enum class FontKind { Dialog, Listing };

struct ControlCase {
    const char* name;
    // A lambda without captures converts to this plain function pointer, so the static table can
    // name a control although the window is created later, by the fixture.
    QWidget* (*control)(fmTarnwick&);
    const char* metaClass;
    const char* caption;
    int left, top, width, height; // twips
    FontKind font;
};

// A group box keeps its caption in title, the others in the property "text". A list widget has no
// such property; the invalid QVariant then turns into an empty string, which is what its row in
// kControls expects.
QString CaptionOf(QWidget* control)
{
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    return control->property("text").toString();
}

// Positions count from the corner of the client area, also for the check boxes drawn within the
// frame. chkDate at 6000, 240 lands on pixel 400, 16, inside Frame1, which spans 384 to 544 across
// and 0 to 64 down. The rectangles are whole multiples of 15, so no rounding enters.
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
    // Position and size are converted separately: 120 / 15 = 8, 600 / 15 = 40, 855 / 15 = 57 and
    // 255 / 15 = 17.
    EXPECT_EQ(TwipsRect(120, 600, 855, 255), QRect(8, 40, 57, 17));
    EXPECT_EQ(TwipsSize(8325, 5190), QSize(555, 346));
}

TEST_F(MainWindowLayoutTest, EveryControlHasItsNamePlaceCaptionAndFont)
{
    QWidget* clientArea = Window().centralWidget();
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget* control = c.control(Window());
        ASSERT_NE(control, nullptr);
        // Ties the object name to the member: a different widget carrying the same name could be
        // found in its place.
        EXPECT_EQ(Window().findChild<QWidget*>(QString::fromLatin1(c.name)), control) << "object name";
        // className() gives the most derived class that has its own meta-object, so replacing a
        // control by a Q_OBJECT subclass fails here.
        EXPECT_STREQ(control->metaObject()->className(), c.metaClass);
        // Holds for the check boxes too: they are siblings of Frame1, not its children, which is
        // why one coordinate system serves the whole table.
        EXPECT_EQ(control->parentWidget(), clientArea);
        EXPECT_EQ(control->geometry(), TwipsRect(c.left, c.top, c.width, c.height));
        EXPECT_EQ(CaptionOf(control), QString::fromLatin1(c.caption));
        EXPECT_FALSE(CaptionOf(control).contains(u'&')) << "no control has an access key";

        const QFont font = control->font();
        EXPECT_EQ(font.families().value(0), c.font == FontKind::Listing ? "Courier New" : "MS Sans Serif");
        // The fractional size needs pointSizeF(); the integer pointSize() could not tell 8.25 from
        // 8.
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
        EXPECT_FALSE(font.bold());
        EXPECT_FALSE(font.italic());
        // QFont reports what was asked for, QFontInfo the face that was actually matched. Both are
        // checked, since the requested families may not be installed.
        const QFontInfo face(font);
        EXPECT_EQ(face.fixedPitch(), c.font == FontKind::Listing) << face.family().toStdString();
        // fonts-liberation2 is a dependency: its faces stand in for the named ones.
        EXPECT_EQ(face.family(), c.font == FontKind::Listing ? "Liberation Mono" : "Liberation Sans");
    }
}

TEST_F(MainWindowLayoutTest, CheckBoxesLieInsideTheFrameAndAboveIt)
{
    QWidget* clientArea = Window().centralWidget();
    for (QCheckBox* box : {Window().chkDate, Window().chkTime, Window().chkSize, Window().chkAttrs}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(Window().Frame1->geometry().contains(box->geometry()));
        // Frame and boxes overlap as siblings, so stacking order decides who gets the click. A
        // frame raised above the boxes would be returned here instead.
        EXPECT_EQ(clientArea->childAt(box->geometry().center()), box) << "a click at its centre reaches it";
    }
    // Two rows: Date and Time on top, Size and Attributes below.
    EXPECT_EQ(Window().chkDate->y(), Window().chkTime->y());
    EXPECT_EQ(Window().chkSize->y(), Window().chkAttrs->y());
    EXPECT_LT(Window().chkDate->y(), Window().chkSize->y());
}

TEST_F(MainWindowLayoutTest, WindowHasItsCaptionFixedClientAreaAndTitleBarButtons)
{
    EXPECT_EQ(Window().windowTitle(), "Tarnwick");
    EXPECT_EQ(Window().objectName(), "fmTarnwick");
    EXPECT_EQ(Window().centralWidget()->size(), QSize(555, 346));
    EXPECT_EQ(Window().minimumSize(), Window().maximumSize()) << "the user cannot resize it";
    EXPECT_EQ(Window().size(), Window().maximumSize());
    EXPECT_EQ(Window().size().width(), 555);
    ASSERT_TRUE(ShowActive(Window()));
    // Checked once the window is shown and the menu bar has its real height. The bar's height
    // comes on top of the 346 pixels and must not be taken out of them.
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

TEST_F(MainWindowLayoutTest, ClientAreaOpensAtItsScreenPosition)
{
    ASSERT_TRUE(ShowActive(Window()));
    // The expected point is the corner of the client area, not of the window. The window therefore
    // has to start higher by the height of the menu bar, and a change of that height must move it.
    EXPECT_EQ(Window().centralWidget()->mapToGlobal(QPoint(0, 0)), QPoint(81, 125));
    EXPECT_EQ(Window().centralWidget()->size(), QSize(555, 346));
    // The menu bar fills the window's width right above the client area.
    EXPECT_EQ(Window().menuBar()->geometry().bottom() + 1, Window().centralWidget()->y());
}

TEST_F(MainWindowLayoutTest, StartsEmptyWithTheFocusOnBrowse)
{
    EXPECT_TRUE(Window().m_selectedPath.empty());
    EXPECT_TRUE(Window().txtPath->text().isEmpty());
    EXPECT_FALSE(Window().txtPath->isEnabled());
    // Disabled and without a focus policy, the path box is no stop in the Tab order tested further
    // below.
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

    // QApplication::focusWidget() is null until a window of the program is active, so the focus
    // can be checked only from here on.
    ASSERT_TRUE(ShowActive(Window()));
    EXPECT_EQ(QApplication::focusWidget(), Window().cmdBrowse);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no other window at start";
}

TEST_F(MainWindowLayoutTest, ListBoxKeepsOneUnsortedColumnWithSingleSelection)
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
    // An empty string, not a null pointer, marks an item without a key, because the tests look at
    // the first character directly.
    const char* shortcut;
};

struct MenuCase {
    const char* name;
    const char* caption;
    std::vector<MenuItemCase> items;
};

// The order counts: each menu and item is compared with the one at the same position in the
// window. A separator takes up a position too, so miExit is the third item of miFile.
const std::vector<MenuCase> kMenus = {
    {"miFile", "&File", {{"miPrint", "&Print", "Ctrl+P"}, {"miSep1", "-", ""}, {"miExit", "E&xit", ""}}},
    {"miEdit", "&Edit", {{"miCopy", "&Copy", "Ctrl+C"}}},
    {"miDirectory", "&Directory", {{"miList", "&List", ""}, {"miBrowse", "&Browse", ""}}},
    {"miHelp", "&Help", {{"miInstruct", "Instructions", ""}, {"miAbout", "&About", "F1"}}},
};

TEST_F(MainWindowLayoutTest, MenuBarHoldsTheFourMenusAndTheirItemsInOrder)
{
    const QList<QAction*> bar = Window().menuBar()->actions();
    // The sizes must agree before the loop indexes bar with positions from kMenus. The casts
    // bridge the signed index of QList and the unsigned one of std::vector.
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
            // Going through string_view compares characters; == on two const char pointers would
            // compare addresses.
            if (std::string_view(item.caption) == "-") {
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            EXPECT_FALSE(action->isSeparator());
            EXPECT_EQ(action->text(), item.caption);
            // PortableText spells the keys the same way on each platform, so the table can hold
            // one fixed spelling.
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), item.shortcut);
            // shortcut() reports just the first key, so an additional one would show only in the
            // length of this list.
            EXPECT_EQ(action->shortcuts().size(), *item.shortcut ? 1 : 0);
            // With this context the key works whichever control of the window has the focus.
            EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
        }
    }
    // The members are the very objects in the bar.
    EXPECT_EQ(Window().miFile, bar[0]->menu());
    EXPECT_EQ(Window().miHelp, bar[3]->menu());
    // value(1) is the second item, and yields null instead of reading past the end if the menu is
    // too short.
    EXPECT_EQ(Window().miAbout, Window().miHelp->actions().value(1));
}

TEST_F(MainWindowLayoutTest, EachShortcutBelongsToOneActionOnly)
{
    // A second action on the same key would make the shortcut ambiguous and
    // hand Ctrl+C to the list box.
    QStringList withShortcut;
    // The search goes through all descendants, so it also finds an action that a control such as
    // the list box owns and no menu shows.
    for (QAction* action : Window().findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            withShortcut << action->objectName();
    }
    // Sorting makes the comparison independent of the order in which the actions were created.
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
            // The cast returns null when the option is of another kind, so nothing is read from a
            // structure that lacks these fields.
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                if (item->menuItemType != QStyleOptionMenuItem::Separator)
                    texts << item->text;
            }
        }
        // Passing the call on keeps the menu drawn as usual; recording changes nothing on screen.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const in the base class but has to append here.
    mutable QStringList texts;
};

TEST_F(MainWindowLayoutTest, OpenMenusShowTheShortcutsBesideTheirItems)
{
    ASSERT_TRUE(ShowActive(Window()));
    QMenuBar* bar = Window().menuBar();
    for (const MenuCase& expected : kMenus) {
        SCOPED_TRACE(expected.name);
        QMenu* menu = Window().findChild<QMenu*>(QString::fromLatin1(expected.name));
        ASSERT_NE(menu, nullptr);
        auto* recorder = new MenuItemTextRecorder;
        // setStyle does not take ownership of a style. The window as parent deletes it, and keeps
        // it alive as long as the menu that uses it.
        recorder->setParent(&Window());
        menu->setStyle(recorder);

        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << "the menu did not open";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // Showing the menu has already painted it, perhaps more than once. Emptying the list and
        // then calling repaint(), which paints before it returns, leaves exactly one pass to
        // compare.
        recorder->texts.clear();
        menu->repaint();

        QStringList wanted;
        for (const MenuItemCase& item : expected.items) {
            if (std::string_view(item.caption) == "-")
                continue;
            QString text = QString::fromLatin1(item.caption);
            // Qt hands the style the caption and the key in one string parted by a tab, so Print
            // becomes "&Print", a tab and the native form of Ctrl+P.
            if (*item.shortcut)
                text += u'\t' + QKeySequence(QString::fromLatin1(item.shortcut)).toString(QKeySequence::NativeText);
            wanted << text;
        }
        EXPECT_EQ(recorder->texts, wanted);
        menu->hide();
        // The next round clicks the bar again and has to start with no menu open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
}

// ---------------------------------------------------------------- focus

TEST_F(MainWindowLayoutTest, TabAndShiftTabWalkTheFocusOrderAndWrapAround)
{
    ASSERT_TRUE(ShowActive(Window()));
    fmTarnwick& w = Window();
    const std::vector<QWidget*> order = {w.cmdBrowse, w.cmdList, w.cmdExit,  w.chkDate,
                                         w.chkTime,   w.chkSize, w.chkAttrs, w.lstDirCont};
    ASSERT_EQ(QApplication::focusWidget(), w.cmdBrowse);
    // There are eight stops. After step 1 the focus is on order[1], the List button, and step 8
    // gives 8 % 8 = 0, so the last Tab must lead from the list box back to Browse.
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[step % order.size()]) << "after " << step << " Tab";
    }
    // Starts on Browse, where the first loop ended. Step 1 expects (8 - 1) % 8 = 7, the list box,
    // so this walk wraps at its first step and comes back to Browse at step 8.
    for (std::size_t step = 1; step <= order.size(); ++step) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        QTest::keyClick(w.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[(order.size() - step) % order.size()])
            << "after " << step << " Shift+Tab";
    }
}

} // namespace
} // namespace tarnwick
