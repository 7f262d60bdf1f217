// SPDX-License-Identifier: MIT
#include "ui/ProgramIcon.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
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
    // Every size drawn by hand, so that Qt picks a picture of the size it
    // needs in device pixels (32 for a 16 pixel title-bar icon at scale 2)
    // instead of enlarging a smaller one.
    QIcon icon;
    for (const char* name : {":/icons/tarnwick-16.xpm", ":/icons/tarnwick-32.xpm", ":/icons/tarnwick-48.xpm"})
        icon.addPixmap(XpmPixmap(QString::fromLatin1(name)));
    return icon;
}

QPixmap ProgramIconPixmap32(qreal devicePixelRatio)
{
    const int devicePixels = std::max(1, qRound(32 * devicePixelRatio));
    // The largest hand-drawn size that fits a whole number of times, else
    // the 32 x 32 art, enlarged by repeating pixels.
    int source = 32;
    for (const int size : {48, 32, 16}) {
        if (devicePixels % size == 0) {
            source = size;
            break;
        }
    }
    QPixmap art = XpmPixmap(QStringLiteral(":/icons/tarnwick-%1.xpm").arg(source));
    if (devicePixels != source)
        art = art.scaled(devicePixels, devicePixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    art.setDevicePixelRatio(devicePixels / 32.0);
    return art;
}

} // namespace tarnwick
