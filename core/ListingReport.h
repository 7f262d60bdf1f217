// SPDX-License-Identifier: MIT
#pragma once

#include "core/ListingState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

// The Include options as the check boxes give them: 1 checked, 0 unchecked.
struct IncludeOptions {
    std::int16_t Size = 0;
    std::int16_t Date = 0;
    std::int16_t Time = 0;
    std::int16_t Attrs = 0;
};

// "Directory of " and the path's display text, cut to 57 characters and "..."
// when it has more than 60.
std::string BuildHeaderLine(std::string_view selectedPathText);

// The fixed-column line of one stored entry. A text wider than its column
// gets no fill and runs into the next field.
std::string BuildEntryLine(const ListingState& state, int index, const IncludeOptions& include);

// The bytes total in groups of three digits; empty text for 0.
std::string FormatBytesTotal(double bytesUsed, std::string_view thousandsSeparator);

} // namespace tarnwick
