// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ListingView.h"

namespace tarnwick {

// The Instructions command: the view's lines replaced by the nine-line
// Instructions page. The Listing state is neither read nor written.
void RunInstructionsCommand(ListingView& view);

} // namespace tarnwick
