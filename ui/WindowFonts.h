// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace tarnwick {

// The faces the windows are drawn in. Each asks for the named face first, then
// for its metric-compatible Liberation stand-in, then for whatever face of the
// same kind the desktop has, so the layout holds on any desktop.
QFont DialogFont();      // "MS Sans Serif" 8.25
QFont ListingFont();     // "Courier New" 8.25, always a fixed-pitch face
QFont AboutTitleFont();  // "Arial" 18 bold italic
QFont AboutHeadingFont(); // "Arial" 9.75 bold

} // namespace tarnwick
