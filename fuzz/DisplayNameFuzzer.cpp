// SPDX-License-Identifier: MIT
// Display names from arbitrary name bytes, for a file and for a directory.
#include "core/DisplayText.h"
#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tarnwick;
using tarnwick::fuzz::IsCleanText;
using tarnwick::fuzz::Require;

namespace {

// Turns arbitrary bytes into display text, then checks that text and the file and directory names
// cut from it. IsValidUtf8 decodes by itself, so the conversion is not judged only by running it
// again, as IsCleanText does. The length of the uncut text in characters then decides whether both
// names must be cut or whole.
bool IsValidUtf8(const std::string& text)
{
    // An independent decoder: every sequence well formed, shortest form, no surrogates.
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The leading bits tell the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte such
        // as 0x80 matches no form, gets 0 and is refused.
        std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The mask drops the length bits. For 0xC3 0xA9 it is 0x1F and leaves 3; the loop then
        // makes (3 << 6) | 0x29, which is 0xE9.
        std::uint32_t cp = length == 1 ? b : b & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Indexed by sequence length, so overlong forms fail: 0xC0 0x80 decodes to 0, below the
        // 0x80 that two bytes require.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        // Control characters are refused even when well formed, so false does not always mean
        // broken UTF-8.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string text = DisplayTextFromBytes(raw);
    Require(IsValidUtf8(text), "display text is valid UTF-8 without control characters");
    Require(IsCleanText(text), "display text of display text is itself");
    Require(CharacterCount(text) >= (size > 0 ? 1u : 0u), "a non-empty name shows as non-empty text");

    const std::size_t length = CharacterCount(text);
    const std::string file = FileDisplayName(text);
    const std::string directory = DirectoryDisplayName(text);
    Require(IsValidUtf8(file) && IsValidUtf8(directory), "cut names never split a character");
    if (length > 32) {
        Require(CharacterCount(file) == 32, "a cut file name has exactly 32 characters");
        Require(file.size() >= 3 && file.compare(file.size() - 3, 3, "...") == 0, "a cut file name ends in ...");
        // The dots are one byte each, so taking 3 off the byte size leaves just the kept
        // beginning, whatever its characters' sizes.
        Require(text.compare(0, file.size() - 3, file, 0, file.size() - 3) == 0, "a cut keeps the name's beginning");
        Require(CharacterCount(directory) == 32, "a cut directory name has exactly 32 characters");
        // One bracket, 27 characters and the four of "...]" add up to 32.
        Require(directory.size() >= 5 && directory.compare(directory.size() - 4, 4, "...]") == 0 &&
                    directory[0] == '[',
                "a cut directory name is [27 characters...]");
    } else {
        Require(file == text, "a name of at most 32 characters is shown whole");
        // The limit applies to the name without its brackets, so a whole directory name can reach
        // 34 characters.
        Require(directory == "[" + text + "]", "a short directory name is shown whole in brackets");
    }
    return 0;
}
