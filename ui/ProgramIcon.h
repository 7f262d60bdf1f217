// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tarnwick {

// The program's icon, compiled in from ui/resources as 16 x 16, 32 x 32 and
// 48 x 48 pixel art in the 16-colour palette.
QIcon ProgramIcon();
// The picture at 32 x 32 logical pixels, for a screen of the given device
// pixel ratio: the art drawn for that many device pixels where there is one,
// otherwise the 32 x 32 art enlarged by repeating its pixels, never smoothed.
QPixmap ProgramIconPixmap32(qreal devicePixelRatio = 1.0);

} // namespace tarnwick
