// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tarnwick {

// The program's icon, compiled in from ui/resources as 32 x 32 and 16 x 16
// pixel art in the 16-colour palette.
QIcon ProgramIcon();
QPixmap ProgramIconPixmap32();

} // namespace tarnwick
