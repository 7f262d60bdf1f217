// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Clipboard.h"
#include "platform/ListingView.h"

namespace tarnwick {

// The Copy command: the clipboard cleared, then every line of the view, each
// followed by CR LF, as its only content. An empty view leaves it empty.
void RunCopyCommand(const ListingView& view, Clipboard& clipboard);

} // namespace tarnwick
