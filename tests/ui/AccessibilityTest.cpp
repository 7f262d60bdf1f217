// SPDX-License-Identifier: MIT
// What a screen reader is told about the three windows, read through Qt's
// accessibility interface, and the program used from the keyboard alone.
#include "ui/AboutBox.h"
#include "ui/BrowseDialog.h"
#include "ui/DirectoryTreeBox.h"
#include "ui/DriveListBox.h"
#include "ui/MainWindow.h"

#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/WidgetTestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

using test::ListLines;
using test::ModalWatcher;
using test::ShowActive;

// Checks what the program's windows tell assistive tools, then walks through the main window and
// its dialogs by keyboard alone. CheckControls compares a window with a table of ControlCase
// entries in both directions, so a wrong entry and a forgotten control both fail. The keyboard
// test sends its keys through Press and follows the focus with FocusName; it puts its checks on an
// open dialog into a ModalWatcher callback, set up before the key that opens the dialog. Text
// gives an empty string for a null interface, so a missing one fails a comparison instead of
// crashing.
std::string Text(QAccessibleInterface* control, QAccessible::Text which)
{
    return control ? control->text(which).toStdString() : std::string();
}

// One expected control. The strings are plain pointers that the table does not own, so they must
// stay valid until CheckControls returns.
struct ControlCase {
    const char* objectName;
    QAccessible::Role role;
    const char* name;
    bool needsDescription; // the caption alone does not say what it is
    bool focusable;
};

// Checks every control of `window` in the table, and that the table misses
// none of the window's named controls.
void CheckControls(QWidget& window, const std::vector<ControlCase>& cases)
{
    QStringList named;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // Leaves out Qt's internal helpers, whose names start with "qt_", the "clientArea"
        // container and hidden controls. isVisibleTo asks whether the child would show if the
        // window did, so the window need not be shown for the check.
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(u"qt_") && child->isVisibleTo(&window)
            && child->objectName() != u"clientArea")
            named << child->objectName();
    }
    QStringList covered;
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.objectName);
        covered << QString::fromLatin1(c.objectName);
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(c.objectName));
        // A failed ASSERT leaves only this helper: the remaining table rows and the final
        // comparison are skipped, but the calling test goes on.
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isValid());
        EXPECT_EQ(control->role(), c.role);
        EXPECT_EQ(Text(control, QAccessible::Name), c.name);
        const std::string description = Text(control, QAccessible::Description);
        if (c.needsDescription) {
            // The least length of 20 bytes keeps a bare repeat of a short caption from passing as
            // a description.
            EXPECT_GE(description.size(), 20u) << "a description that says what the control is";
            EXPECT_NE(description, c.name);
        }
        EXPECT_EQ(bool(control->state().focusable), c.focusable);
        // The accessible tree must follow the widget tree, or a reader going down from the window
        // would miss the control.
        EXPECT_EQ(control->parent() ? control->parent()->object() : nullptr, widget->parentWidget())
            << "reachable from its window";
    }
    // Child order and table order may differ, so both lists are sorted. They are not reduced to
    // sets, so a name that occurs twice on one side only also fails.
    named.sort();
    covered.sort();
    EXPECT_EQ(named, covered) << "every control of the window is in the table";
}

// The control that a label names for a screen reader.
QObject* LabelledBy(QWidget& control)
{
    // Asks the control for its labels and takes the first; a control without a label gives null,
    // which the callers' comparisons then report.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    const auto labels = accessible->relations(QAccessible::Label);
    return labels.isEmpty() ? nullptr : labels.first().first->object();
}

TEST(AccessibilityTest, MainWindowControlsHaveRolesNamesAndDescriptions)
{
    fmTarnwick window;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(Text(accessible, QAccessible::Name), "Tarnwick");

    // The path box carries the name "Directory" without the label's colon. It is disabled, hence
    // not focusable, and so it needs a description to say what it shows.
    CheckControls(window, {
                              {"cmdBrowse", QAccessible::Button, "Browse", false, true},
                              {"cmdList", QAccessible::Button, "List", false, true},
                              {"cmdExit", QAccessible::Button, "Exit", false, true},
                              {"Label1", QAccessible::StaticText, "Directory:", false, false},
                              {"txtPath", QAccessible::EditableText, "Directory", true, false},
                              {"Frame1", QAccessible::Grouping, "Include", false, false},
                              {"chkDate", QAccessible::CheckBox, "Date", false, true},
                              {"chkTime", QAccessible::CheckBox, "Time", false, true},
                              {"chkSize", QAccessible::CheckBox, "Size", false, true},
                              {"chkAttrs", QAccessible::CheckBox, "Attributes", false, true},
                              {"lstDirCont", QAccessible::List, "Directory listing", true, true},
                          });

    // The path box is announced as unavailable, with its label.
    QAccessibleInterface* path = QAccessible::queryAccessibleInterface(window.txtPath);
    EXPECT_TRUE(path->state().disabled);
    EXPECT_TRUE(path->state().readOnly);
    EXPECT_EQ(LabelledBy(*window.txtPath), window.Label1);

    // The check boxes say whether they are ticked.
    window.chkTime->setChecked(true);
    // One ticked and one unticked box are compared, so a state that always read the same would
    // fail.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(window.chkTime)->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(window.chkDate)->state().checked);
}

TEST(AccessibilityTest, ListBoxLinesAreReadAsItsItems)
{
    fmTarnwick window;
    window.lstDirCont->addItem(QStringLiteral("Directory of /tmp/"));
    // A line holding a single space must still count as an item, or the reader's row numbers would
    // drift from the lines on screen.
    window.lstDirCont->addItem(QStringLiteral(" "));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.lstDirCont);
    ASSERT_NE(list, nullptr);
    // Qt exposes a list through the table interface with a single column, so line r is cellAt(r,
    // 0).
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->tableInterface()->rowCount(), 2);
    QAccessibleInterface* first = list->tableInterface()->cellAt(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(Text(first, QAccessible::Name), "Directory of /tmp/");
}

TEST(AccessibilityTest, MenusAndTheirItemsAreNamedWithoutTheAccessKeyMark)
{
    fmTarnwick window;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.menuBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::MenuBar);
    EXPECT_FALSE(Text(bar, QAccessible::Name).empty());
    // This has to be an ASSERT, because the loop below reads four children without checking them
    // for null.
    ASSERT_EQ(bar->childCount(), 4);
    const char* const menuNames[] = {"File", "Edit", "Directory", "Help"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar->child(i)->role(), QAccessible::MenuItem);
        // The names are compared without "&", the mark that Qt puts before an access key in a menu
        // title.
        EXPECT_EQ(Text(bar->child(i), QAccessible::Name), menuNames[i]);
    }

    struct Item {
        const char* name;
        QAccessible::Role role;
        const char* keys; // the shortcut, else the access key as Qt names it
    };
    // The order must match menuNames, since the loop below uses one index for both.
    const std::vector<std::pair<QMenu*, std::vector<Item>>> menus = {
        {window.miFile,
         {{"Print", QAccessible::MenuItem, "Ctrl+P"},
          {"", QAccessible::Separator, ""},
          {"Exit", QAccessible::MenuItem, "Alt+x"}}},
        {window.miEdit, {{"Copy", QAccessible::MenuItem, "Ctrl+C"}}},
        {window.miDirectory, {{"List", QAccessible::MenuItem, "Alt+L"}, {"Browse", QAccessible::MenuItem, "Alt+B"}}},
        {window.miHelp, {{"Instructions", QAccessible::MenuItem, ""}, {"About", QAccessible::MenuItem, "F1"}}},
    };
    for (std::size_t m = 0; m < menus.size(); ++m) {
        const auto& [menu, items] = menus[m];
        SCOPED_TRACE(menu->objectName().toStdString());
        // The menu as it is announced when it opens.
        QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
        EXPECT_EQ(Text(popup, QAccessible::Name), menuNames[m]);
        // A separator is a child too, so File has three: Print, the separator and Exit. The ASSERT
        // keeps the loop below within the popup's children.
        ASSERT_EQ(popup->childCount(), static_cast<int>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            QAccessibleInterface* entry = popup->child(static_cast<int>(i));
            EXPECT_EQ(entry->role(), items[i].role);
            EXPECT_EQ(Text(entry, QAccessible::Name), items[i].name);
            EXPECT_EQ(Text(entry, QAccessible::Accelerator), items[i].keys);
        }
    }
}

TEST(AccessibilityTest, BrowseDialogListsAreNamedAndDescribed)
{
    test::TemporaryDirectory dir;
    fmBrowse dialog(nullptr, [](const std::string&) {});
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&dialog);
    EXPECT_EQ(accessible->role(), QAccessible::Dialog);
    EXPECT_EQ(Text(accessible, QAccessible::Name), "Browse");

    // A drop-down list is named by the entry it shows (that is how Linux
    // screen readers take it) and labelled by the label beside it.
    const std::string shownVolume = dialog.Drive1->currentText().toStdString();
    ASSERT_FALSE(shownVolume.empty());
    CheckControls(dialog, {
                              {"lblSelect", QAccessible::StaticText, "Select a drive and directory:", false, false},
                              {"Drive1", QAccessible::ComboBox, shownVolume.c_str(), true, true},
                              {"cmdOK", QAccessible::Button, "OK", false, true},
                              {"Dir1", QAccessible::Tree, "Directory", true, true},
                          });
    EXPECT_EQ(LabelledBy(*dialog.Drive1), dialog.lblSelect);

    // The tree's entries are read by their names.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(dialog.Dir1);
    ASSERT_NE(tree->tableInterface(), nullptr);
    // Which directories appear depends on the machine, so the test asks only for one row and
    // compares that row with the tree's own first entry.
    ASSERT_GT(tree->tableInterface()->rowCount(), 0);
    QAccessibleInterface* root = tree->tableInterface()->cellAt(0, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Text(root, QAccessible::Name), dialog.Dir1->topLevelItem(0)->text(0).toStdString());
}

TEST(AccessibilityTest, AboutBoxPictureAndTextsAreNamed)
{
    fmAbout box;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    EXPECT_EQ(accessible->role(), QAccessible::Dialog);
    EXPECT_EQ(Text(accessible, QAccessible::Name), "About Tarnwick");
    // The byte arrays made by toUtf8() are temporaries that live until the end of this whole
    // statement, long enough for the call. Building the table in a separate variable first would
    // leave its pointers dangling.
    CheckControls(box, {
                           {"Image1", QAccessible::Graphic, "Tarnwick icon", false, false},
                           {"Label1", QAccessible::StaticText, "Tarnwick v. 1.2", false, false},
                           {"Line1", QAccessible::Border, "Separator", false, false},
                           {"Label5", QAccessible::StaticText, box.Label5->text().toUtf8().constData(), false, false},
                           {"Label2", QAccessible::StaticText, box.Label2->text().toUtf8().constData(), false, false},
                           {"Label3", QAccessible::StaticText, box.Label3->text().toUtf8().constData(), false, false},
                           {"cmdOK", QAccessible::Button, "OK", false, true},
                       });
    // For these three the table compares the name with the label's own text, which would also
    // match if both were empty; the length check closes that gap.
    for (QLabel* label : {box.Label5, box.Label2, box.Label3})
        EXPECT_GE(label->text().size(), 5) << label->objectName().toStdString();
}

// ---------------------------------------------------------------- keyboard alone


// A key on whatever has the focus in the active window, as the keyboard sends it.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The active window is looked up for each key, so the same call types into the main window or
    // into a dialog on top of it. A failed ASSERT leaves only Press, not the test that called it.
    QWidget* window = QApplication::activeWindow();
    ASSERT_NE(window, nullptr) << "no active window to type into";
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

QString FocusName()
{
    // The fixed text tells "no focus at all" apart from a focused widget that has no object name,
    // and reads well in a failure message.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)");
}

TEST(KeyboardTest, BrowseListAndAboutWithTheKeyboardAlone)
{
    test::TemporaryDirectory dir;
    // The tree must hold exactly one subdirectory and the subdirectory exactly two files: the End
    // key and the count of report lines below rely on it.
    dir.MakeDirectory("reports");
    dir.WriteFile("reports/first.txt", "1");
    dir.WriteFile("reports/second.txt", "22");
    // Declared after dir, so it is destroyed before the directory is removed.
    test::WorkingDirectory inside(dir.Path());

    fmTarnwick window;
    ASSERT_TRUE(ShowActive(window));
    ASSERT_EQ(FocusName(), "cmdBrowse");

    // Space on Browse; in the dialog, Tab to the tree, End to the one
    // subdirectory, Return to open it, Shift+Tab back to OK and Return.
    QString focusAtOpening, openedPath;
    {
        // The watcher must exist before the key that opens the dialog. An ASSERT inside the
        // callback ends only the callback, so what it recorded is checked again after the dialog
        // has gone.
        ModalWatcher browse([&](QWidget& dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            focusAtOpening = FocusName();
            auto* tree = dialog.findChild<DirectoryTreeBox*>(QStringLiteral("Dir1"));
            ASSERT_NE(tree, nullptr);
            Press(Qt::Key_Tab);
            ASSERT_EQ(FocusName(), "Dir1");
            // End moves to the last entry, which is "reports" because the test directory has no
            // other subdirectory.
            Press(Qt::Key_End);
            ASSERT_NE(tree->currentItem(), nullptr);
            EXPECT_EQ(tree->currentItem()->text(0), "reports");
            Press(Qt::Key_Return);
            // Copied while the dialog is open, because the tree is a child of the dialog and may
            // not outlive it.
            openedPath = QString::fromStdString(tree->Path());
            EXPECT_TRUE(dialog.isVisible()) << "Return in the tree opens the entry, not the dialog's OK";
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(FocusName(), "cmdOK");
            Press(Qt::Key_Return);
            // qWaitFor keeps the event loop running for up to 2 seconds, so a close that is
            // handled a little later still counts.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000)) << "Return did not press OK";
        });
        Press(Qt::Key_Space);
        ASSERT_EQ(browse.Seen(), QStringList{"fmBrowse"}) << "space on Browse opens the dialog";
    }
    EXPECT_EQ(focusAtOpening, "cmdOK");
    EXPECT_EQ(openedPath.toStdString(), dir.PathOf("reports"));
    // The tree gives the path without a trailing slash, while the main window shows it with one;
    // the two expected values differ only in that.
    EXPECT_EQ(window.txtPath->text().toStdString(), dir.PathOf("reports") + "/");

    // No window manager hands the activation back here when the dialog goes.
    ASSERT_TRUE(ShowActive(window));
    EXPECT_EQ(FocusName(), "cmdBrowse") << "the focus comes back to the control that opened the dialog";

    // Tab to List and space: the report.
    Press(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "cmdList");
    {
        // Without a callback the watcher serves only to record windows; listing a readable
        // directory must open none.
        ModalWatcher noMessage;
        Press(Qt::Key_Space);
        EXPECT_TRUE(noMessage.Seen().isEmpty());
    }
    const std::vector<std::string> plain = ListLines(*window.lstDirCont);
    // Must be an ASSERT, as plain[0] and plain[2] are read later. The eight lines are 1 + 1 + 2 +
    // 1 + 3.
    ASSERT_EQ(plain.size(), 8u) << "header, blank, two entries, blank, three totals";
    EXPECT_EQ(plain[0], "Directory of " + dir.PathOf("reports") + "/");

    // Space ticks Size; back to List and space again: the sizes appear.
    Press(Qt::Key_Tab);
    // Four Tabs in all lead from List to Size, and the four Shift+Tabs below undo them. A new
    // focusable control between the two changes both counts.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "chkSize");
    Press(Qt::Key_Space);
    // Ticking the box does not by itself give the new report; List is pressed again before the
    // lines are read.
    EXPECT_TRUE(window.chkSize->isChecked());
    for (int i = 0; i < 4; ++i)
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(FocusName(), "cmdList");
    Press(Qt::Key_Space);
    const std::vector<std::string> sized = ListLines(*window.lstDirCont);
    ASSERT_EQ(sized.size(), 8u);
    EXPECT_GT(sized[2].size(), plain[2].size()) << "the entry lines gained the size column";

    // F1 opens About with OK focused; Escape closes it, and so does Return.
    for (const Qt::Key closer : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(closer == Qt::Key_Escape ? "Escape" : "Return");
        QString aboutFocus;
        bool closedByKey = false;
        // Made anew in each round, so Seen() holds just the window that this round's F1 opened.
        ModalWatcher about([&](QWidget& box) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
            aboutFocus = FocusName();
            Press(closer);
            // The callback only records the result; it is checked once the box has gone, so a
            // callback that never ran leaves false and fails.
            closedByKey = QTest::qWaitFor([&] { return !box.isVisible(); }, 2000);
        });
        Press(Qt::Key_F1);
        EXPECT_EQ(about.Seen(), QStringList{"fmAbout"});
        EXPECT_EQ(aboutFocus, "cmdOK");
        EXPECT_TRUE(closedByKey);
        // Press needs an active window, so the main window is activated again before the next
        // round, and after the last round for the steps that follow.
        ASSERT_TRUE(ShowActive(window));
    }

    // Escape closes the Browse dialog without choosing: the path stays.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    // About gave the focus back to List, so one step back reaches Browse.
    ASSERT_EQ(FocusName(), "cmdBrowse");
    bool closedByEscape = false;
    {
        ModalWatcher browse([&](QWidget& dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            Press(Qt::Key_Escape);
            closedByEscape = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000);
        });
        Press(Qt::Key_Space);
        EXPECT_EQ(browse.Seen(), QStringList{"fmBrowse"});
    }
    EXPECT_TRUE(closedByEscape);
    // The path still ends in "reports/", the value chosen the first time, so the cancelled dialog
    // has not written to it.
    EXPECT_EQ(window.txtPath->text().toStdString(), dir.PathOf("reports") + "/");
    // NeedsScan is 1 at this point although the list box still shows the earlier report, so the
    // flag and the lines on screen must be checked separately.
    EXPECT_EQ(window.m_state->NeedsScan, 1);
    // All lines are compared, not just their number, so a list that was cleared and filled again
    // with other columns would fail.
    EXPECT_EQ(ListLines(*window.lstDirCont), sized) << "the report stays until the next List";
}

} // namespace
} // namespace tarnwick
