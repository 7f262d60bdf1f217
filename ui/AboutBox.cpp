// SPDX-License-Identifier: MIT
#include "ui/AboutBox.h"

#include "ui/ProgramIcon.h"
#include "ui/Twips.h"
#include "ui/WindowFonts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace tarnwick {
namespace {

// Builds the About box entirely in the constructor: each control becomes a child of the dialog and
// is placed once, at coordinates written in twips. Captions go through TextLabel, and the OK
// button ends the dialog through accept(). These two constants fix the client area's size and its
// place on the screen, whatever the parent's position.
constexpr QSize kClientSize = TwipsSize(5535, 3045);
constexpr QPoint kClientScreenPosition(TwipsToPixels(2640), TwipsToPixels(3570));

// The parent owns the label and deletes it, so callers keep the pointer only for access. The font
// is left to the caller.
QLabel* TextLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The geometry is fixed, so long text has to wrap within its width instead of being cut at the
    // right edge.
    label->setWordWrap(true);
    label->setGeometry(geometry);
    return label;
}

} // namespace

fmAbout::fmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("About Tarnwick"));
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(TwipsRect(240, 120, 480, 480));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Drawn for the screen's device pixels: a label would smooth a picture
    // it has to enlarge, and pixel art blurs.
    Image1->setPixmap(ProgramIconPixmap32(devicePixelRatioF()));
    Image1->setAccessibleName(QStringLiteral("Tarnwick icon"));

    Label1 = TextLabel(this, "Label1", QStringLiteral("Tarnwick v. 1.2"), TwipsRect(1800, 120, 3495, 495));
    Label1->setFont(AboutTitleFont());

    // A line from (240, 720) to (5280, 720) twips, both ends included.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(1);
    Line1->setAccessibleName(QStringLiteral("Separator"));
    // The width is 5280 - 240 = 5040 twips in pixels, plus one because the end pixel counts too.
    Line1->setGeometry(TwipsToPixels(240), TwipsToPixels(720), TwipsToPixels(5280 - 240) + 1, 1);

    Label5 = TextLabel(this, "Label5", QStringLiteral("Licence"), TwipsRect(240, 840, 1335, 255));
    Label5->setFont(AboutHeadingFont());

    Label2 = TextLabel(this, "Label2",
                       QStringLiteral("Copyright (c) 2026 The Tarnwick developers. MIT licence: free to use, "
                                      "without warranty."),
                       TwipsRect(240, 1200, 5055, 615));
    Label3 = TextLabel(this, "Label3",
                       QStringLiteral("With thanks for help on technical details."),
                       TwipsRect(240, 1920, 5175, 375));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipsRect(2280, 2520, 855, 375));
    cmdOK->setDefault(true);
    cmdOK->setAccessibleName(QStringLiteral("OK"));
    // accept() hides the box and ends a modal exec(); it does not delete it.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdOK->setFocus(Qt::OtherFocusReason);

    // Equal minimum and maximum sizes prevent resizing, so the setGeometry below effectively only
    // moves the window.
    setFixedSize(kClientSize);
    setGeometry(QRect(kClientScreenPosition, kClientSize));
}

// The controls need no delete here, since QObject destroys its children.
fmAbout::~fmAbout() = default;

} // namespace tarnwick
