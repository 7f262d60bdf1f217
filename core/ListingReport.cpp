// SPDX-License-Identifier: MIT
#include "core/ListingReport.h"

#include "core/DisplayText.h"
#include "platform/TextConversions.h"

namespace tarnwick {
namespace {

// Builds the text of a directory report: the heading, one fixed-column line per stored entry and
// the grouped bytes total. Widths are counted in characters through CharacterCount, not in bytes,
// so names with multi-byte UTF-8 characters still line up. The three builders keep no state
// between calls and can be called in any order.
constexpr std::size_t kNameWidth = 33;
constexpr std::size_t kSizeWidth = 12;
constexpr std::size_t kDateWidth = 11;
constexpr std::size_t kTimeWidth = 12;
constexpr std::size_t kAttrWidth = 5;
constexpr std::size_t kLongestWholePath = 60;
// 57 characters and three dots make 60, the same width as the longest path shown whole.
constexpr std::size_t kShortenedPathKept = 57;

std::size_t FillFor(std::string_view text, std::size_t width)
{
    const std::size_t length = CharacterCount(text);
    // Compared before subtracting because both are unsigned: 40 characters in a width of 33 would
    // wrap round to a huge fill.
    return length < width ? width - length : 0;
}

void AppendRightAligned(std::string& line, std::string_view text, std::size_t width)
{
    line.append(FillFor(text, width), ' ');
    line += text;
}

} // namespace

std::string BuildHeaderLine(std::string_view selectedPathText)
{
    std::string header = "Directory of ";
    if (CharacterCount(selectedPathText) <= kLongestWholePath) {
        header += selectedPathText;
    } else {
        header += FirstCharacters(selectedPathText, kShortenedPathKept);
        header += "...";
    }
    return header;
}

std::string BuildEntryLine(const ListingState& state, int index, const IncludeOptions& include)
{
    std::string line;
    line.reserve(80);
    const std::string& name = state.DisplayName[index];
    line += name;
    line.append(FillFor(name, kNameWidth), ' ');
    // Exactly 1 turns a column on; another nonzero value leaves it out.
    if (include.Size == 1)
        AppendRightAligned(line, state.SizeText[index], kSizeWidth);
    if (include.Date == 1)
        AppendRightAligned(line, state.DateText[index], kDateWidth);
    if (include.Time == 1)
        AppendRightAligned(line, state.TimeText[index], kTimeWidth);
    if (include.Attrs == 1)
        AppendRightAligned(line, state.AttrText[index], kAttrWidth);
    return line;
}

std::string FormatBytesTotal(double bytesUsed, std::string_view thousandsSeparator)
{
    // The number text without its sign space; a total of 0 shows nothing.
    std::string digits = NumberText(bytesUsed).substr(1);
    if (digits == "0")
        return {};
    const std::string_view separator = thousandsSeparator.empty() ? std::string_view(",") : thousandsSeparator;
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 * separator.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in when the digits left divide by three: "1234567" gets one at i = 1
        // and i = 4, giving 1,234,567 with a comma. Without i > 0, "123456" would begin with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

} // namespace tarnwick
