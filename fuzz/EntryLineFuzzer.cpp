// SPDX-License-Identifier: MIT
// Entry lines from arbitrary column texts under every set of Include options.
#include "core/ListingReport.h"
#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using namespace tarnwick;
using tarnwick::fuzz::IsCleanText;
using tarnwick::fuzz::Require;

namespace {

// Splits the input at NUL bytes into up to five column texts.
void SplitColumns(std::string_view input, std::string (&columns)[5])
{
    for (auto& column : columns) {
        const auto end = input.find('\0');
        column = DisplayTextFromBytes(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
}

// Takes one field of `width` off the front of `line`: the field's text is
// padded to its width when it fits and stands alone when it does not.
bool TakeField(std::string_view& line, const std::string& text, std::size_t width, bool leftAligned)
{
    const std::size_t length = CharacterCount(text);
    const std::size_t fill = length < width ? width - length : 0;
    const std::string expected = leftAligned ? text + std::string(fill, ' ') : std::string(fill, ' ') + text;
    if (line.substr(0, expected.size()) != expected)
        return false;
    line.remove_prefix(expected.size());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto state = std::make_unique<ListingState>();
    std::string columns[5];
    SplitColumns(std::string_view(reinterpret_cast<const char*>(data), size), columns);
    state->DisplayName[7] = columns[0];
    state->SizeText[7] = columns[1];
    state->DateText[7] = columns[2];
    state->TimeText[7] = columns[3];
    state->AttrText[7] = columns[4];

    for (int options = 0; options < 16; ++options) {
        const IncludeOptions include{std::int16_t(options & 1), std::int16_t(options >> 1 & 1),
                                     std::int16_t(options >> 2 & 1), std::int16_t(options >> 3 & 1)};
        const std::string line = BuildEntryLine(*state, 7, include);
        Require(IsCleanText(line), "an entry line is valid UTF-8 without control characters");
        std::string_view rest = line;
        Require(TakeField(rest, columns[0], 33, true), "the name field is left-aligned in 33 characters");
        if (include.Size)
            Require(TakeField(rest, columns[1], 12, false), "the size field is right-aligned in 12 characters");
        if (include.Date)
            Require(TakeField(rest, columns[2], 11, false), "the date field is right-aligned in 11 characters");
        if (include.Time)
            Require(TakeField(rest, columns[3], 12, false), "the time field is right-aligned in 12 characters");
        if (include.Attrs)
            Require(TakeField(rest, columns[4], 5, false), "the attributes field is right-aligned in 5 characters");
        Require(rest.empty(), "nothing follows the last field");
    }
    return 0;
}
