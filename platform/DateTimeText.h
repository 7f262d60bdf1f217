// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace tarnwick {

// The general text form of a date-time, kept as its two parts so that a date
// holding spaces is never cut apart: the short date, and the long time, which
// is empty when the local time is exactly midnight.
struct DateTimeParts {
    std::string date;
    std::string time;
};

class DateTimeText {
public:
    virtual ~DateTimeText() = default;
    virtual DateTimeParts GeneralText(std::int64_t secondsSinceEpoch) = 0;
};

} // namespace tarnwick
