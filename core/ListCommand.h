// SPDX-License-Identifier: MIT
#pragma once

#include "core/DirectoryScan.h"
#include "core/ListingReport.h"
#include "core/ListingState.h"
#include "platform/BusyPointer.h"
#include "platform/ListingView.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <string>

namespace tarnwick {

struct ListServices {
    ListingView& view;
    MessageBox& messageBox;
    BusyPointer& pointer;
    FileQueries& files;
    DateTimeText& dateTime;
    NumberFormat& numbers;
};

// How a List command ended; the window ignores it, the report tool turns it
// into its exit status.
enum class ListOutcome {
    Listed,             // the report is in the view (warnings may have been shown)
    NoDirectorySelected,
    DirectoryUnreadable,
};

// The List command of the button and the menu item alike. `selectedPath` is
// the raw bytes of the Selected path, ending in "/", or empty. `lastScan`
// keeps what the last scan found beside the entries, so that every report of
// an incomplete scan comes with its warning, not only the first.
ListOutcome RunListCommand(ListingState& state, ScanOutcome& lastScan, const std::string& selectedPath,
                           const IncludeOptions& include, const ListServices& services);

} // namespace tarnwick
