// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarnwick {

inline constexpr int kListingSlots = 1025;

using ListingColumn = std::array<std::string, kListingSlots>;

// What the program holds about the directory it read last: five parallel text
// columns, slot i of each describing the i-th entry in enumeration order, and
// six scalars. Only slots 0 to EntryCount - 1 are valid; a later scan of a
// smaller directory leaves the slots above its EntryCount as they were.
struct ListingState {
    ListingColumn DisplayName;
    ListingColumn DateText;
    ListingColumn TimeText;
    ListingColumn SizeText;
    ListingColumn AttrText;

    std::int16_t PrintLineCount = 0;
    std::int16_t NeedsScan = 0;
    std::int16_t EntryCount = 0;
    double BytesUsed = 0;
    std::int16_t FileCount = 0;
    std::int16_t DirCount = 0;
};

} // namespace tarnwick
