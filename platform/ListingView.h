// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace tarnwick {

// The ordered lines of the report list box. Lines are UTF-8 display text and
// keep the order in which they were appended; the view never sorts them.
class ListingView {
public:
    virtual ~ListingView() = default;

    virtual void Clear() = 0;
    virtual void Append(const std::string& line) = 0;
    virtual std::int16_t Count() const = 0;
    // An index at or beyond the count reads as empty text.
    virtual std::string Line(std::int16_t index) const = 0;
    // Redraws the list box before the running handler returns.
    virtual void Refresh() = 0;
};

} // namespace tarnwick
