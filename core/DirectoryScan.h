// SPDX-License-Identifier: MIT
#pragma once

#include "core/ListingState.h"
#include "platform/DateTimeText.h"
#include "platform/FileQueries.h"

#include <string>

namespace tarnwick {

// What a scan found besides the entries it stored, for the List command to
// tell the user: nothing the scan met is passed over in silence.
struct ScanOutcome {
    bool directoryRead = true;   // false: the directory could not be (fully) read
    std::string failureReason;   // the system's words when directoryRead is false
    long entriesFound = 0;       // every entry but "." and "..", stored or not
    int unreadableDetails = 0;   // entries listed without their details
};

struct ScanServices {
    FileQueries& files;
    DateTimeText& dateTime;
};

// Reads the directory named by `selectedPath` (raw bytes ending in "/") into
// the Listing state, one stat-family query per entry, in enumeration order.
ScanOutcome ScanDirectory(ListingState& state, const std::string& selectedPath, const ScanServices& services);

} // namespace tarnwick
