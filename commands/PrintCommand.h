// SPDX-License-Identifier: MIT
#pragma once

#include "core/ListingState.h"
#include "platform/ListingView.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"

namespace tarnwick {

// The Print command: PrintLineCount lines of the view, each behind three
// spaces, as one document on the default printer. An empty view gets a
// message instead and nothing reaches the printer.
void RunPrintCommand(const ListingView& view, const ListingState& state, Printer& printer, MessageBox& messageBox);

} // namespace tarnwick
