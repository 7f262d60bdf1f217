// SPDX-License-Identifier: MIT
#include "ui/ProgramIcon.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QImage>
#include <QString>

#include <vector>

// The resources live in a static library, whose unreferenced initialiser the
// linker would drop; registering them by hand keeps them in.
static void RegisterIconResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(tarnwick);
        return true;
    }();
    (void)registered;
}

namespace tarnwick {
namespace {

// Reads an XPM picture of the resources through Qt's built-in XPM reader.
// Going through QImageReader instead would look through every image-format
// plugin first, which costs the program's start several milliseconds.
QPixmap XpmPixmap(const QString& resourcePath)
{
    RegisterIconResources();
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An XPM file is C source: its picture is the quoted strings, one a line.
    QByteArrayList strings;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype first = line.indexOf('"');
        const qsizetype last = line.lastIndexOf('"');
        if (first >= 0 && last > first)
            strings.append(line.mid(first + 1, last - first - 1));
    }
    std::vector<const char*> rows;
    rows.reserve(static_cast<std::size_t>(strings.size()));
    for (const QByteArray& row : strings)
        rows.push_back(row.constData());
    if (rows.empty())
        return {};
    return QPixmap::fromImage(QImage(rows.data()));
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    icon.addPixmap(XpmPixmap(QStringLiteral(":/icons/tarnwick-16.xpm")));
    icon.addPixmap(XpmPixmap(QStringLiteral(":/icons/tarnwick-32.xpm")));
    return icon;
}

QPixmap ProgramIconPixmap32() { return XpmPixmap(QStringLiteral(":/icons/tarnwick-32.xpm")); }

} // namespace tarnwick
