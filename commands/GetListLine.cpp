// SPDX-License-Identifier: MIT
#include "commands/GetListLine.h"

namespace tarnwick {

// Fetches one view line, wrapping the index to signed 16 bits: 65536 becomes 0.
std::string GetListLine(const ListingView& view, std::int32_t index)
{
    return view.Line(static_cast<std::int16_t>(index));
}

} // namespace tarnwick
