// SPDX-License-Identifier: MIT
#include "core/DisplayText.h"

namespace tarnwick {
namespace {

// Turns the raw bytes of a name into text fit for a report line, and shortens such text by
// characters instead of bytes. Decoding comes first: counting and cutting rely on valid UTF-8,
// where each character has exactly one byte that is not a continuation byte.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::size_t kLongestShownName = 32;

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when the
// first byte does not begin one. Sets `codePoint` for a valid sequence.
std::size_t ValidSequenceLength(std::string_view text, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length;
    char32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        // Reached by a stray continuation byte and by 0xF8 and above. ASCII would end here too, so
        // the caller handles it beforehand.
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuationByte(byte))
            return 0;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // A character written in more bytes than it needs is refused: C0 AF decodes to 0x2F, which is
    // below the 0x80 where two-byte sequences begin.
    const bool overlong = codePoint < smallest;
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::string DisplayTextFromBytes(std::string_view raw)
{
    std::string text;
    text.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        if (byte < 0x80) {
            text += (byte < 0x20 || byte == 0x7F) ? '?' : static_cast<char>(byte);
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = ValidSequenceLength(raw.substr(i), codePoint);
        if (length == 0) {
            text += kReplacementCharacter;
            // Only one byte is passed over, so decoding resumes at the very next one. A cut-off
            // sequence such as E2 82 gives two replacement characters.
            ++i;
        } else {
            if (codePoint <= 0x9F)
                text += '?'; // C1 control
            else
                text += raw.substr(i, length);
            i += length;
        }
    }
    return text;
}

std::size_t CharacterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        count += !IsContinuationByte(static_cast<unsigned char>(c));
    return count;
}

std::string_view FirstCharacters(std::string_view utf8, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t taken = 0; end < utf8.size(); ++end) {
        // Stops at the first byte of the character after the last one wanted, so trailing
        // continuation bytes stay with their character. For "aéb" and a count of 2 it stops at
        // byte 3, before "b". A count beyond the text's length returns it whole.
        if (!IsContinuationByte(static_cast<unsigned char>(utf8[end])) && taken++ == count)
            break;
    }
    return utf8.substr(0, end);
}

std::string FileDisplayName(std::string_view nameText)
{
    if (CharacterCount(nameText) <= kLongestShownName)
        return std::string(nameText);
    // 29 characters and three dots make 32, the longest length shown uncut.
    std::string shown(FirstCharacters(nameText, 29));
    shown += "...";
    return shown;
}

std::string DirectoryDisplayName(std::string_view nameText)
{
    std::string shown = "[";
    if (CharacterCount(nameText) <= kLongestShownName) {
        shown += nameText;
    } else {
        // 27 characters, three dots and two brackets make 32; an uncut name of 32 characters takes
        // 34 with its brackets.
        shown += FirstCharacters(nameText, 27);
        shown += "...";
    }
    shown += ']';
    return shown;
}

} // namespace tarnwick
