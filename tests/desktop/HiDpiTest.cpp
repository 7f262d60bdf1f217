// SPDX-License-Identifier: MIT
// The program at a scale factor of 2 (QT_SCALE_FACTOR=2) on a private X
// server, against the same program at scale 1: window sizes and places,
// controls, the list box font and the icon, measured in screenshots of the
// server's screen.
#include "ui/ProgramIcon.h"
#include "ui/Twips.h"

#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace tarnwick {
namespace {

using test::ServerRect;

QImage Argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage SourceArt(int size)
{
    return Argb(QImage(QStringLiteral(TARNWICK_SOURCE_DIR "/ui/resources/tarnwick-%1.xpm").arg(size)));
}

// `actual` is `art` enlarged `factor` times by repeating pixels; transparent
// pixels of the art show one uniform background.
::testing::AssertionResult SharplyEnlarged(const QImage& art, const QImage& actual, int factor)
{
    if (actual.size() != art.size() * factor)
        return ::testing::AssertionFailure() << "size " << actual.width() << " x " << actual.height();
    std::optional<QRgb> background;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb source = art.pixel(x / factor, y / factor);
            const QRgb shown = actual.pixel(x, y) | 0xFF000000;
            if (qAlpha(source) == 0 && !background)
                background = shown;
            const QRgb expected = qAlpha(source) == 0 ? *background : source;
            if (shown != expected)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << shown
                                                     << " where the art gives " << expected
                                                     << ": blurred or misplaced";
        }
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- the icon

struct IconCase {
    int logicalSize;
    qreal devicePixelRatio;
    int artDrawn; // the size of the pixel art that must be chosen
};

void PrintTo(const IconCase& c, std::ostream* os)
{
    *os << c.logicalSize << " at " << c.devicePixelRatio;
}

class IconAtScaleTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconAtScaleTest, IconPicksThePixelArtDrawnForTheDevicePixels)
{
    const IconCase& c = GetParam();
    const QPixmap pixmap = ProgramIcon().pixmap(QSize(c.logicalSize, c.logicalSize), c.devicePixelRatio);
    EXPECT_EQ(pixmap.size(), QSize(c.artDrawn, c.artDrawn));
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), qreal(c.artDrawn) / c.logicalSize) << "drawn at its logical size";
    EXPECT_TRUE(SharplyEnlarged(SourceArt(c.artDrawn), Argb(pixmap.toImage()), 1)) << "not a scaled copy";
}

INSTANTIATE_TEST_SUITE_P(Scales, IconAtScaleTest,
                         ::testing::Values(IconCase{16, 1.0, 16}, IconCase{16, 2.0, 32}, IconCase{16, 3.0, 48},
                                           IconCase{32, 1.0, 32}, IconCase{32, 1.5, 48}, IconCase{24, 2.0, 48}),
                         [](const auto& info) {
                             return "Size" + std::to_string(info.param.logicalSize) + "Ratio" +
                                    std::to_string(int(info.param.devicePixelRatio * 10));
                         });

struct PictureCase {
    qreal devicePixelRatio;
    int artDrawn;
    int enlargement;
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << "at " << c.devicePixelRatio;
}

class AboutPictureAtScaleTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(AboutPictureAtScaleTest, IsHandDrawnArtOrItsPixelsRepeated)
{
    const PictureCase& c = GetParam();
    const QPixmap picture = ProgramIconPixmap32(c.devicePixelRatio);
    EXPECT_DOUBLE_EQ(picture.deviceIndependentSize().width(), 32.0) << "32 x 32 logical pixels";
    EXPECT_TRUE(SharplyEnlarged(SourceArt(c.artDrawn), Argb(picture.toImage()), c.enlargement));
}

INSTANTIATE_TEST_SUITE_P(Scales, AboutPictureAtScaleTest,
                         ::testing::Values(PictureCase{1.0, 32, 1}, PictureCase{1.5, 48, 1}, PictureCase{2.0, 32, 2},
                                           PictureCase{3.0, 48, 2}, PictureCase{4.0, 32, 4}),
                         [](const auto& info) {
                             return "Ratio" + std::to_string(int(info.param.devicePixelRatio * 10));
                         });

// ---------------------------------------------------------------- screenshots

QImage Screenshot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

int ColourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The smallest rectangle holding every pixel of `area` that differs from
// `background`: where a control is drawn.
QRect DrawnExtent(const QImage& shot, const QRect& area, QRgb background)
{
    QRect extent;
    const QRect clipped = area & shot.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (ColourDistance(shot.pixel(x, y), background) > 24)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

// The smallest rectangle holding the dark pixels (text) of `area`.
QRect InkExtent(const QImage& shot, const QRect& area)
{
    QRect extent;
    const QRect clipped = area & shot.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 96)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

// What one run of the program at one scale showed.
struct Showing {
    int scale = 1;
    ServerRect mainWindow;
    ServerRect aboutBox;
    QPoint clientOrigin; // the main window's client area on the screen, in device pixels
    QImage withReport;   // the screen with the report listed
    QImage withAbout;    // the screen with the About box open
};

// Controls whose place is compared, in the client area's logical pixels.
struct PlacedControl {
    const char* name;
    QRect logical;
    bool captionOnTop; // a frame's caption, not its border, is its drawn top
};

const PlacedControl kControls[] = {
    {"cmdBrowse", TwipsRect(120, 120, 855, 375), false}, {"cmdList", TwipsRect(1080, 120, 855, 375), false},
    {"cmdExit", TwipsRect(2040, 120, 855, 375), false},  {"Frame1", TwipsRect(5760, 0, 2415, 975), true},
    {"txtPath", TwipsRect(960, 600, 4695, 285), false},  {"lstDirCont", TwipsRect(0, 1080, 8295, 4050), false},
};

// A control's drawn extent in a showing, in device pixels from the client area.
QRect ControlExtent(const Showing& showing, const PlacedControl& control)
{
    const int s = showing.scale;
    const QRect device(control.logical.topLeft() * s, control.logical.size() * s);
    // Looked for a little beyond its rectangle, never outside the client area.
    const QRect clientArea(showing.clientOrigin, TwipsSize(8325, 5190) * s);
    const QRect area = device.adjusted(-2 * s, -2 * s, 2 * s, 2 * s).translated(showing.clientOrigin) & clientArea;
    // The window's face where no control lies: between Exit and the frame.
    const QPoint empty = showing.clientOrigin + QPoint(300, 20) * s;
    const QRgb background = showing.withReport.pixel(empty);
    QRect extent = DrawnExtent(showing.withReport, area, background);
    return extent.translated(-showing.clientOrigin);
}

class HiDpiScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_fixture = new test::TemporaryDirectory;
        s_fixture->WriteFile("alpha.txt", "12345");
        s_fixture->WriteFile("a rather longer name.dat", "678");
        s_fixture->MakeDirectory("sub");
    }
    static void TearDownTestSuite()
    {
        delete s_fixture;
        s_fixture = nullptr;
    }

    // Starts the built program at the scale, lists its working directory with
    // the keyboard (Browse, OK, List), then opens the About box with F1.
    static ::testing::AssertionResult Show(int scale, Showing& showing)
    {
        showing.scale = scale;
        test::ChildOptions options;
        options.environment = {"QT_SCALE_FACTOR=" + std::to_string(scale)};
        options.workingDirectory = s_fixture->Path();
        test::RunningChild program({TARNWICK_EXECUTABLE}, options);
        const std::string window = test::WaitForWindow("^Tarnwick$", program);
        if (window.empty())
            return ::testing::AssertionFailure() << "no main window: " << program.Describe() << program.Err();
        showing.mainWindow = test::ServerGeometry(window);

        // Space on Browse (focused at start), Return on the dialog's OK.
        if (auto typed = test::TypeInto(window, {"space"}); !typed)
            return typed;
        const std::string browse = test::WaitForWindow("^Browse$", program);
        if (browse.empty())
            return ::testing::AssertionFailure() << "the Browse dialog did not open";
        if (auto typed = test::TypeInto(browse, {"Return"}); !typed)
            return typed;
        if (auto gone = test::WaitForNoWindow("^Browse$"); !gone)
            return gone;
        if (auto typed = test::TypeInto(window, {"Tab", "space"}); !typed)
            return typed;

        // The menu bar lies above the client area, in the window.
        const int menuBar = showing.mainWindow.height - TwipsToPixels(5190) * scale;
        showing.clientOrigin = QPoint(showing.mainWindow.x, showing.mainWindow.y + menuBar);
        const QRect listBox(showing.clientOrigin + TwipsRect(0, 1080, 8295, 4050).topLeft() * scale,
                            TwipsRect(0, 1080, 8295, 4050).size() * scale);
        const bool listed = QTest::qWaitFor(
            [&] {
                showing.withReport = Screenshot();
                return InkExtent(showing.withReport, listBox.adjusted(4, 4, -4, -4)).height() > 40 * scale;
            },
            10000);
        if (!listed)
            return ::testing::AssertionFailure() << "the report never showed in the list box";

        if (auto typed = test::TypeInto(window, {"F1"}); !typed)
            return typed;
        const std::string about = test::WaitForWindow("^About Tarnwick$", program);
        if (about.empty())
            return ::testing::AssertionFailure() << "F1 opened no About box";
        showing.aboutBox = test::ServerGeometry(about);
        QTest::qWait(300); // its first paint
        showing.withAbout = Screenshot();
        const QString saved = QStringLiteral(TARNWICK_TEST_OUTPUT_DIR "/hidpi-scale-%1-%2.png").arg(scale);
        showing.withReport.save(saved.arg(QStringLiteral("report")));
        showing.withAbout.save(saved.arg(QStringLiteral("about")));
        return ::testing::AssertionSuccess();
    }

    static test::TemporaryDirectory* s_fixture;
};

test::TemporaryDirectory* HiDpiScreenshotTest::s_fixture = nullptr;

TEST_F(HiDpiScreenshotTest, AtScaleTwoEverythingIsTwiceAsLargeInThePlaceItHadAndSharp)
{
    ASSERT_TRUE(test::ProgramInstalled("xdotool", "xdotool"));
    ASSERT_TRUE(test::ProgramInstalled("xwininfo", "x11-utils"));
    Showing one, two;
    ASSERT_TRUE(Show(1, one));
    ASSERT_TRUE(Show(2, two));

    // The main window: twice the size, at twice the place, on the server.
    const int menuBar = one.mainWindow.height - TwipsToPixels(5190);
    ASSERT_GT(menuBar, 0);
    EXPECT_EQ(one.mainWindow, (ServerRect{81, 125 - menuBar, 555, 346 + menuBar}));
    EXPECT_EQ(two.mainWindow, (ServerRect{162, 250 - 2 * menuBar, 1110, 692 + 2 * menuBar}));
    EXPECT_EQ(two.clientOrigin, QPoint(162, 250)) << "the client area at (1215, 1875) twips";
    EXPECT_EQ(one.aboutBox, (ServerRect{176, 238, 369, 203}));
    EXPECT_EQ(two.aboutBox, (ServerRect{352, 476, 738, 406}));

    // Each control where it was, twice as large: its drawn edges at scale 2
    // lie at twice those at scale 1, and near its place in twips.
    for (const PlacedControl& control : kControls) {
        SCOPED_TRACE(control.name);
        const QRect a = ControlExtent(one, control);
        const QRect b = ControlExtent(two, control);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        EXPECT_NEAR(b.left(), 2 * a.left(), 2);
        EXPECT_NEAR(b.top(), 2 * a.top(), 2);
        EXPECT_NEAR(b.right() + 1, 2 * (a.right() + 1), 2);
        EXPECT_NEAR(b.bottom() + 1, 2 * (a.bottom() + 1), 2);
        EXPECT_NEAR(b.left(), 2 * control.logical.left(), 3);
        if (!control.captionOnTop) {
            EXPECT_NEAR(b.top(), 2 * control.logical.top(), 3);
        }
        EXPECT_NEAR(b.right() + 1, 2 * (control.logical.right() + 1), 3);
        EXPECT_NEAR(b.bottom() + 1, 2 * (control.logical.bottom() + 1), 3);
    }
    // The report in the list box: the same lines, in a font twice the size.
    const QRect listLogical = TwipsRect(0, 1080, 8295, 4050);
    const QRect inkOne = InkExtent(one.withReport, QRect(one.clientOrigin + listLogical.topLeft(), listLogical.size())
                                                       .adjusted(4, 4, -4, -4));
    const QRect inkTwo =
        InkExtent(two.withReport, QRect(two.clientOrigin + listLogical.topLeft() * 2, listLogical.size() * 2)
                                      .adjusted(4, 4, -4, -4));
    ASSERT_FALSE(inkOne.isEmpty());
    const double widthRatio = double(inkTwo.width()) / inkOne.width();
    const double heightRatio = double(inkTwo.height()) / inkOne.height();
    EXPECT_NEAR(widthRatio, 2.0, 0.1) << inkOne.width() << " and " << inkTwo.width() << " pixels wide";
    EXPECT_NEAR(heightRatio, 2.0, 0.1) << inkOne.height() << " and " << inkTwo.height() << " pixels high";
    EXPECT_NEAR(inkTwo.left() - two.clientOrigin.x(), 2 * (inkOne.left() - one.clientOrigin.x()), 3);

    // The About box's icon: the 32 x 32 art, each pixel a sharp 2 x 2 block.
    const QRect image = TwipsRect(240, 120, 480, 480);
    const QImage iconOne = one.withAbout.copy(QRect(QPoint(one.aboutBox.x, one.aboutBox.y) + image.topLeft(),
                                                    QSize(32, 32)));
    const QImage iconTwo = two.withAbout.copy(QRect(QPoint(two.aboutBox.x, two.aboutBox.y) + image.topLeft() * 2,
                                                    QSize(64, 64)));
    EXPECT_TRUE(SharplyEnlarged(SourceArt(32), Argb(iconOne), 1));
    EXPECT_TRUE(SharplyEnlarged(SourceArt(32), Argb(iconTwo), 2));
}

} // namespace
} // namespace tarnwick
