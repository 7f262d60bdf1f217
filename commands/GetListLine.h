// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ListingView.h"

#include <cstdint>
#include <string>

namespace tarnwick {

// Line `index` of the Listing view, read through the list box's signed 16-bit
// index; empty text at or beyond the view's count.
std::string GetListLine(const ListingView& view, std::int32_t index);

} // namespace tarnwick
