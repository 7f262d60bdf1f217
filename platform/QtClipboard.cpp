// SPDX-License-Identifier: MIT
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace tarnwick {

// Puts UTF-8 text on the application's clipboard or empties it.
void QtClipboard::Clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void QtClipboard::SetText(const std::string& text)
{
    // Passing the length keeps text behind an embedded NUL, where a plain C string would end.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                          QClipboard::Clipboard);
}

} // namespace tarnwick
