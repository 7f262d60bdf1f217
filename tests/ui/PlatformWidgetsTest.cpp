// SPDX-License-Identifier: MIT
// The window services over Qt Widgets: Listing view, message box, busy pointer.
#include "platform/QtBusyPointer.h"
#include "platform/QtListingView.h"
#include "platform/QtMessageBox.h"

#include "tests/ui/WidgetTestSupport.h"

#include <QAbstractButton>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// A sorted or trimmed list, or one that folds duplicates, would fail here: the lines are chosen so
// that each of these changes shows.
TEST(QtListingViewTest, KeepsLinesInTheOrderAppendedAsUtf8)
{
    QListWidget list;
    list.setSortingEnabled(false);
    QtListingView view(list);
    // "zebra" stands first, so any alphabetical sort would move it, and the lone space would be
    // lost to trimming. The literal is split after \x9F because a hex escape takes in every hex
    // digit that follows, and the "e" is one.
    const std::vector<std::string> lines = {"zebra", "Apple", " ", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\x83", "apple"};
    for (const std::string& line : lines)
        view.Append(line);
    // This has to stop the test on a mismatch, because the loop below uses the view's count to
    // index `lines`.
    ASSERT_EQ(view.Count(), 5);
    for (std::int16_t i = 0; i < view.Count(); ++i)
        EXPECT_EQ(view.Line(i), lines[static_cast<std::size_t>(i)]);
    // Reading the item itself catches an encoding error that Append and Line would cancel out
    // between them.
    EXPECT_EQ(list.item(3)->text(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\x83"));
    EXPECT_EQ(test::ListLines(list), lines);
}

TEST(QtListingViewTest, IndexesOutsideTheLinesReadAsEmptyText)
{
    QListWidget list;
    QtListingView view(list);
    view.Append("only");
    // With one line the valid index is 0, so 1 is the first past the end; the last two are the
    // limits of a 16-bit index.
    for (std::int16_t index : {std::int16_t{-1}, std::int16_t{1}, std::int16_t{2}, std::int16_t{32767},
                               std::int16_t{-32768}})
        EXPECT_EQ(view.Line(index), "") << index;
}

TEST(QtListingViewTest, ClearEmptiesTheListBox)
{
    QListWidget list;
    QtListingView view(list);
    view.Append("a");
    view.Append("b");
    view.Clear();
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(list.count(), 0);
    // A line added after Clear must be numbered from 0 again.
    view.Append("c");
    EXPECT_EQ(view.Line(0), "c");
}

TEST(QtListingViewTest, CountStaysWithinItsSixteenBits)
{
    QListWidget list;
    QtListingView view(list);
    QStringList many;
    // 32770 rows are three more than a signed 16-bit count can hold; plain narrowing would give
    // -32766. Each row's text is its own index, so the last row within the count, 32766, must read
    // "32766".
    for (int i = 0; i < 32770; ++i)
        many << QString::number(i);
    list.addItems(many);
    EXPECT_EQ(view.Count(), 32767);
    EXPECT_EQ(view.Line(32766), "32766");
}

class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on to its receiver; true would swallow the paint.
        return false;
    }
};

TEST(QtListingViewTest, RefreshPaintsTheListBoxBeforeReturning)
{
    QListWidget list;
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Lets the paints caused by showing the window arrive before the counter is installed.
    QTest::qWait(20);
    QtListingView view(list);
    PaintCounter counter;
    // A list widget draws its rows on its viewport, so the paint events to count arrive there and
    // not at the list itself.
    list.viewport()->installEventFilter(&counter);
    view.Append("a new line");
    EXPECT_EQ(counter.paints, 0) << "nothing painted yet: no event loop ran";
    view.Refresh();
    EXPECT_GE(counter.paints, 1);
    EXPECT_TRUE(list.visualItemRect(list.item(0)).isValid()) << "the new line is laid out";
}

// Show blocks until the box is closed, so the checks run from the watcher's timer inside the box's
// own event loop. A failed ASSERT leaves just the lambda, which is why `checked` is set last and
// tested after Show.
TEST(QtMessageBoxTest, ShowsAModalPlainTextBoxWithOneOkAndNoIcon)
{
    QWidget owner;
    QtMessageBox messageBox(&owner);
    const std::string markup = "Cannot read <b>x</b> &amp; \"y\"";
    bool checked = false;
    test::ModalWatcher watcher([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "A title");
        EXPECT_EQ(box->text().toStdString(), markup);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // This is the object name Qt gives the label inside a QMessageBox.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << "the shown text is never markup";
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_TRUE(box->iconPixmap().isNull());
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        box->buttons().first()->click();
        checked = true;
    });
    messageBox.Show(markup, "A title");
    EXPECT_TRUE(checked);
    EXPECT_EQ(watcher.Seen().size(), 1) << "Show returns once the box is closed";
}

// Returns CustomCursor when no override is set, a shape these tests do not use, so a missing
// cursor fails the comparison instead of dereferencing null.
Qt::CursorShape OverrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::CustomCursor;
}

TEST(QtBusyPointerTest, HourglassIsTheApplicationWideWaitCursorAndDefaultTakesItBack)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        QtBusyPointer pointer;
        pointer.SetMousePointer(MousePointer::Hourglass);
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        // Qt keeps override cursors on a stack. If this repeated call pushed a second one, the
        // single Default below would leave it behind.
        pointer.SetMousePointer(MousePointer::Hourglass);
        pointer.SetMousePointer(MousePointer::Default);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "set twice, taken back once";
        pointer.SetMousePointer(MousePointer::Default);
        pointer.SetMousePointer(MousePointer::Hourglass);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the destructor takes back what is left set";
}

TEST(QtBusyPointerTest, DefaultLeavesSomeoneElsesOverrideCursorAlone)
{
    // This cursor lies at the bottom of the stack. A Default that popped without an earlier
    // Hourglass would remove it.
    QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
    {
        QtBusyPointer pointer;
        pointer.SetMousePointer(MousePointer::Default);
        EXPECT_EQ(OverrideShape(), Qt::IBeamCursor);
        pointer.SetMousePointer(MousePointer::Hourglass);
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        pointer.SetMousePointer(MousePointer::Default);
        EXPECT_EQ(OverrideShape(), Qt::IBeamCursor);
    }
    EXPECT_EQ(OverrideShape(), Qt::IBeamCursor);
    // Pops the test's own cursor, so that the application-wide stack is empty again for other
    // tests.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace tarnwick
