// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace tarnwick {

// Decimal text with one leading space for a number that is not negative and a
// "-" for one that is; no grouping, no decimal part for a whole number.
inline std::string NumberText(std::int64_t number)
{
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    std::string text = number < 0 ? std::string() : std::string(" ");
    text.append(digits, end);
    return text;
}

inline std::string NumberText(double number)
{
    char digits[400];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, 0);
    std::string text = number < 0 ? std::string() : std::string(" ");
    text.append(digits, end);
    return text;
}

inline std::string Spaces(std::size_t count) { return std::string(count, ' '); }

} // namespace tarnwick
