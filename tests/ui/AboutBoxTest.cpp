// SPDX-License-Identifier: MIT
#include "ui/AboutBox.h"

#include "tests/ui/WidgetTestSupport.h"
#include "ui/ProgramIcon.h"
#include "ui/Twips.h"

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarnwick {
namespace {

// Checks the About box against its expected layout, texts, fonts, window flags and ways of
// closing. Most tests only build an fmAbout and read its widgets, with positions given in twips
// and converted by TwipsRect. Tests that need the running dialog go through ExecWhile, which runs
// a callback inside the modal loop and gives up after a time limit. The table of LabelCase entries
// feeds the first test.
struct LabelCase {
    const char* name;
    QLabel* (*label)(fmAbout&);
    int left, top, width, height; // twips
};

// The lambdas capture nothing, so they convert to the plain function pointers that LabelCase
// holds.
const LabelCase kLabels[] = {
    {"Label1", [](fmAbout& b) { return b.Label1; }, 1800, 120, 3495, 495},
    {"Label5", [](fmAbout& b) { return b.Label5; }, 240, 840, 1335, 255},
    {"Label2", [](fmAbout& b) { return b.Label2; }, 240, 1200, 5055, 615},
    {"Label3", [](fmAbout& b) { return b.Label3; }, 240, 1920, 5175, 375},
};

TEST(AboutBoxTest, LabelsArePlainLeftAlignedWrappedTextThatFitsItsBox)
{
    fmAbout box;
    for (const LabelCase& c : kLabels) {
        SCOPED_TRACE(c.name);
        QLabel* label = c.label(box);
        ASSERT_NE(label, nullptr);
        // The widget's object name must match the member's name; finding the same pointer both
        // ways proves it.
        EXPECT_EQ(box.findChild<QLabel*>(QString::fromLatin1(c.name)), label);
        EXPECT_EQ(label->geometry(), TwipsRect(c.left, c.top, c.width, c.height));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->wordWrap());
        EXPECT_TRUE(label->alignment().testFlag(Qt::AlignLeft));
        EXPECT_FALSE(label->text().isEmpty());
        // With the fonts really used, the wrapped text must not run out of its box.
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
    }
    EXPECT_EQ(box.Label1->text(), "Tarnwick v. 1.2");
    EXPECT_FALSE(box.Label5->text().contains(u' ')) << "a one-word heading";
    EXPECT_TRUE(box.Label2->text().contains(QStringLiteral("Copyright (c) 2026 The Tarnwick developers")));
    EXPECT_TRUE(box.Label2->text().contains(QStringLiteral("MIT")));
}

TEST(AboutBoxTest, TitleAndHeadingUseTheirFonts)
{
    fmAbout box;
    const QFont title = box.Label1->font();
    EXPECT_EQ(title.families().value(0), "Arial");
    EXPECT_DOUBLE_EQ(title.pointSizeF(), 18);
    EXPECT_TRUE(title.bold());
    EXPECT_TRUE(title.italic());
    const QFont heading = box.Label5->font();
    EXPECT_EQ(heading.families().value(0), "Arial");
    EXPECT_DOUBLE_EQ(heading.pointSizeF(), 9.75);
    EXPECT_TRUE(heading.bold());
    EXPECT_FALSE(heading.italic());
    for (QLabel* label : {box.Label1, box.Label5}) {
        // QFont holds the family that was asked for, QFontInfo the one the system really picked.
        // The check therefore needs a machine where Arial resolves to Liberation Sans.
        const QFontInfo face(label->font());
        EXPECT_EQ(face.family(), "Liberation Sans") << "the metric-compatible stand-in";
        EXPECT_FALSE(face.fixedPitch());
    }
}

TEST(AboutBoxTest, ImageLineAndButtonSitWhereTheyBelong)
{
    fmAbout box;
    EXPECT_EQ(box.Image1->geometry(), TwipsRect(240, 120, 480, 480));
    ASSERT_FALSE(box.Image1->pixmap().isNull());
    EXPECT_EQ(box.Image1->pixmap().size(), QSize(32, 32));
    // The pixels are compared as QImage, because QPixmap has no comparison by content.
    EXPECT_EQ(box.Image1->pixmap().toImage(), ProgramIconPixmap32().toImage());

    EXPECT_EQ(box.Line1->frameShape(), QFrame::HLine);
    EXPECT_EQ(box.Line1->lineWidth(), 1);
    // At 15 twips to a pixel, 240 and 720 give (16, 48). The length is 5040 / 15 = 336, plus 1
    // because the end pixel belongs to the line.
    EXPECT_EQ(box.Line1->geometry(), QRect(16, 48, 337, 1)) << "(240, 720) to (5280, 720) twips";

    EXPECT_EQ(box.cmdOK->geometry(), TwipsRect(2280, 2520, 855, 375));
    EXPECT_EQ(box.cmdOK->text(), "OK");
}

TEST(AboutBoxTest, WindowHasItsCaptionSizePlaceAndOnlyACloseButton)
{
    QWidget owner;
    fmAbout box(&owner);
    EXPECT_EQ(box.objectName(), "fmAbout");
    EXPECT_EQ(box.windowTitle(), "About Tarnwick");
    EXPECT_TRUE(box.isModal());
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(box.minimumSize(), QSize(369, 203));
    EXPECT_EQ(box.maximumSize(), QSize(369, 203));
    // Qt sets this attribute only on a widget that was given an icon itself, not on one that
    // inherits it.
    EXPECT_FALSE(box.testAttribute(Qt::WA_SetWindowIcon)) << "no icon of its own";

    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // geometry() leaves out the window frame, so this is the client area: 2640 / 15 = 176 and 3570
    // / 15 = 238. It is read only after the window is exposed, when the placing has taken effect.
    EXPECT_EQ(box.geometry(), QRect(176, 238, 369, 203)) << "client area at (2640, 3570) twips";
}

// Shows the box modally, runs `whileOpen` once it is active and returns the
// box's result; -1 when it was still open 3 s later.
int ExecWhile(fmAbout& box, const std::function<void()>& whileOpen)
{
    // exec() blocks, so the callback is queued beforehand and runs from the dialog's own event
    // loop. If the window never becomes active the callback is skipped and the guard below ends
    // the dialog.
    QTimer::singleShot(0, &box, [&] {
        if (QTest::qWaitForWindowActive(&box))
            whileOpen();
    });
    QTimer guard;
    guard.setSingleShot(true);
    // The value -1 differs from both QDialog::Accepted (1) and QDialog::Rejected (0), so a caller
    // can tell a timeout from a normal close.
    QObject::connect(&guard, &QTimer::timeout, &box, [&] { box.done(-1); });
    guard.start(3000);
    return box.exec();
}

TEST(AboutBoxTest, OnlyOkTakesTheFocusAndHasItAtOpening)
{
    fmAbout box;
    QStringList focusable;
    for (QWidget* child : box.findChildren<QWidget*>()) {
        if (child->focusPolicy() != Qt::NoFocus)
            focusable << child->objectName();
    }
    EXPECT_EQ(focusable, QStringList{"cmdOK"});

    // Stays null if the callback never runs, so the check after ExecWhile fails instead of passing
    // unnoticed.
    QWidget* focusAtOpening = nullptr;
    ExecWhile(box, [&] {
        focusAtOpening = QApplication::focusWidget();
        // The key goes to the window, not to a widget, so that Qt's own focus handling decides
        // where it lands.
        QTest::keyClick(box.windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), box.cmdOK) << "Tab finds no other control";
        // Ends the modal loop at once; without it the box would stay open until the guard closes
        // it.
        box.cmdOK->click();
    });
    EXPECT_EQ(focusAtOpening, box.cmdOK);
}

TEST(AboutBoxTest, OkAndTheCloseButtonBothCloseTheBox)
{
    struct Closer {
        const char* name;
        void (*close)(fmAbout&);
    };
    // Return is sent to the window and no widget is named, so that case works only if the box
    // itself leads the key to OK.
    const Closer closers[] = {
        {"OK clicked", [](fmAbout& b) { QTest::mouseClick(b.cmdOK, Qt::LeftButton); }},
        {"Enter on OK", [](fmAbout& b) { QTest::keyClick(b.windowHandle(), Qt::Key_Return); }},
        {"close button", [](fmAbout& b) { b.close(); }},
    };
    for (const Closer& closer : closers) {
        SCOPED_TRACE(closer.name);
        // Each way of closing gets a fresh box, so an earlier close cannot hide a later one that
        // fails.
        fmAbout box;
        const int result = ExecWhile(box, [&] { closer.close(box); });
        // Only the timeout value is ruled out; whether the box was accepted or rejected is left
        // open.
        EXPECT_NE(result, -1) << "the box was still open after 3 s";
        EXPECT_FALSE(box.isVisible());
    }
}

} // namespace
} // namespace tarnwick
