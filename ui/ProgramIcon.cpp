// SPDX-License-Identifier: MIT
#include "ui/ProgramIcon.h"

#include <QString>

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

QIcon ProgramIcon()
{
    RegisterIconResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/tarnwick-16.xpm"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/tarnwick-32.xpm"), QSize(32, 32));
    return icon;
}

QPixmap ProgramIconPixmap32()
{
    RegisterIconResources();
    return QPixmap(QStringLiteral(":/icons/tarnwick-32.xpm"));
}

} // namespace tarnwick
