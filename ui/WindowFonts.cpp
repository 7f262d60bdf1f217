// SPDX-License-Identifier: MIT
#include "ui/WindowFonts.h"

#include <QStringList>

namespace tarnwick {
namespace {

QFont FontOf(const QStringList& families, QFont::StyleHint kind, qreal pointSize)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(kind);
    font.setPointSizeF(pointSize);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

} // namespace

QFont DialogFont()
{
    return FontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")}, QFont::SansSerif, 8.25);
}

QFont ListingFont()
{
    // The report's columns line up only in a fixed-pitch face; TypeWriter with
    // fixed pitch makes the font matcher pick one when neither face is there.
    QFont font = FontOf({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}, QFont::TypeWriter, 8.25);
    font.setFixedPitch(true);
    return font;
}

QFont AboutTitleFont()
{
    QFont font = FontOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}, QFont::SansSerif, 18);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

QFont AboutHeadingFont()
{
    QFont font = FontOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}, QFont::SansSerif, 9.75);
    font.setBold(true);
    return font;
}

} // namespace tarnwick
