// SPDX-License-Identifier: MIT
// The program's icon: 16-colour pixel art at 16, 32 and 48 pixels, and the desktop
// files written from it, which must match the XPM source they came from.
#include "ui/ProgramIcon.h"

#include <QImage>
#include <QImageReader>
#include <QSet>

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

// Compares the program's icon, in each form it is delivered, with the XPM images compiled in as
// resources: PNG and ICO files in the source tree, the QIcon and the 32-pixel pixmap. A comparison
// loads its reference through Source, brings both sides to one pixel format with Argb and has
// SamePixels walk them. ProgramIcon() registers those resources, so the parameterized tests call
// it before Source.
const QString kResources = QStringLiteral(TARNWICK_SOURCE_DIR "/ui/resources/");

const QRgb kPalette[] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                         0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                         0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// Format_ARGB32 holds colour and alpha unpremultiplied, so images stored in different ways can be
// compared as plain QRgb values. A null image stays null.
QImage Argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Source(int size)
{
    return Argb(QImage(QStringLiteral(":/icons/tarnwick-%1.xpm").arg(size)));
}

// Equal pixel for pixel, where every transparent pixel counts as the same.
::testing::AssertionResult SamePixels(const QImage& expected, const QImage& actual)
{
    // The loops take their bounds from expected and read actual at the same coordinates, so a
    // smaller actual has to be turned away first. Two null images have the same empty size and
    // count as equal, so loading must be asserted separately.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = actual.pixel(x, y);
            // 0x00FFFFFF and 0x00000000 differ as numbers but are equally invisible. If just one
            // of the two is transparent, the comparison below fails.
            if (qAlpha(a) == 0 && qAlpha(b) == 0)
                continue;
            if (a != b)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << "): " << std::hex << a << " against " << b;
        }
    }
    return ::testing::AssertionSuccess();
}

class IconSizeTest : public ::testing::TestWithParam<int> {};

TEST_P(IconSizeTest, SourceIsPixelArtInTheSixteenColourPalette)
{
    ProgramIcon(); // registers the resources
    const QImage image = Source(GetParam());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(GetParam(), GetParam()));
    QSet<QRgb> used;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            // The palette entries are all opaque, so a half-transparent pixel such as 0x80FF0000
            // fails here as well as a foreign colour.
            EXPECT_NE(std::find(std::begin(kPalette), std::end(kPalette), pixel), std::end(kPalette))
                << "pixel (" << x << ", " << y << ") " << std::hex << pixel;
            used.insert(pixel);
        }
    }
    // A yellow folder, white sheets, black rules and outlines.
    EXPECT_TRUE(used.contains(0xFFFFFF00));
    EXPECT_TRUE(used.contains(0xFFFFFFFF));
    EXPECT_TRUE(used.contains(0xFF000000));
}

TEST_P(IconSizeTest, ThemePngMatchesTheSource)
{
    ProgramIcon();
    const QImage png(kResources + QStringLiteral("tarnwick-%1.png").arg(GetParam()));
    ASSERT_FALSE(png.isNull()) << "run ui/resources/make-icon-files.py";
    EXPECT_TRUE(SamePixels(Source(GetParam()), Argb(png))) << "stale: run ui/resources/make-icon-files.py";
}

TEST_P(IconSizeTest, WindowIconHasTheSize)
{
    const QIcon icon = ProgramIcon();
    const QSize size(GetParam(), GetParam());
    // QIcon::pixmap may scale another image to the requested size, so the size has to be listed
    // before its pixels mean anything.
    ASSERT_TRUE(icon.availableSizes().contains(size));
    EXPECT_TRUE(SamePixels(Source(GetParam()), Argb(icon.pixmap(size).toImage())));
}

INSTANTIATE_TEST_SUITE_P(EverySize, IconSizeTest, ::testing::Values(16, 32, 48));

TEST(IconFileTest, IcoHoldsBothSizesAsInTheSource)
{
    ProgramIcon();
    QImageReader reader(kResources + QStringLiteral("tarnwick.ico"));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    ASSERT_EQ(reader.imageCount(), 2);
    QSet<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        sizes.insert(image.width());
        // The image's own width selects its reference, so the order inside the file does not
        // matter. The set checked last catches a repeated size: two 16-pixel images would leave
        // just {16}.
        EXPECT_TRUE(SamePixels(Source(image.width()), Argb(image))) << "image " << i;
    }
    EXPECT_EQ(sizes, QSet<int>({16, 32}));
}

TEST(IconFileTest, AboutBoxPictureIsTheThirtyTwoPixelIcon)
{
    const QImage picture = Argb(ProgramIconPixmap32().toImage());
    EXPECT_EQ(picture.size(), QSize(32, 32));
    EXPECT_TRUE(SamePixels(Source(32), picture));
}

} // namespace
} // namespace tarnwick
