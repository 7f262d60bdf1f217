// SPDX-License-Identifier: MIT
#include "core/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

// Pins how raw name bytes become text fit for display, and how such text is measured and cut.
// DisplayTextFromBytes is run over a table of raw and shown strings, in which control characters
// turn into "?" and invalid bytes into this replacement character. CharacterCount and
// FirstCharacters are then checked on valid UTF-8, where a character may take one to four bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

struct DisplayCase {
    const char* label;
    std::string raw;
    std::string shown;
};

std::ostream& operator<<(std::ostream& out, const DisplayCase& c) { return out << c.label; }

class DisplayTextFromBytesTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTextFromBytesTest, ShowsTheName)
{
    EXPECT_EQ(DisplayTextFromBytes(GetParam().raw), GetParam().shown);
}

const std::string R = kReplacement;

// An invalid sequence gives one replacement per byte, so the cut-off E2 82 gives two, while a
// valid two-byte control such as C2 80 gives a single "?". Literals are split before letters like
// "b" because a hex escape would otherwise swallow them as further digits.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayTextFromBytesTest,
    ::testing::Values(
        DisplayCase{"Ascii", "notes.txt", "notes.txt"},
        DisplayCase{"ControlCharacters", "a\tb\nc\rd\x01\x1F", "a?b?c?d??"},
        DisplayCase{"Delete", "x\x7Fy", "x?y"},
        DisplayCase{"C1Controls", "a\xC2\x80" "b\xC2\x9B" "c\xC2\x9F", "a?b?c?"},
        DisplayCase{"NoBreakSpaceIsNoControl", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        DisplayCase{"ValidMultiByteKept", "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
                    "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
        DisplayCase{"LoneInvalidBytes", "a\xFF" "b\x80" "c\xFE", "a" + R + "b" + R + "c" + R},
        DisplayCase{"TruncatedThreeByteAtEnd", "x\xE2\x82", "x" + R + R},
        DisplayCase{"TruncatedThreeByteBeforeAscii", "\xE2\x82z", R + R + "z"},
        DisplayCase{"TruncatedFourByte", "\xF0\x9F\x98.", R + R + R + "."},
        DisplayCase{"LeadFollowedByAscii", "\xE2(\xA1", R + "(" + R},
        DisplayCase{"OverlongTwoByte", "\xC0\xAF", R + R},
        DisplayCase{"OverlongThreeByte", "\xE0\x80\xAF", R + R + R},
        DisplayCase{"OverlongFourByte", "\xF0\x82\x82\xAC", R + R + R + R},
        DisplayCase{"OverlongNul", "a\xC0\x80" "b", "a" + R + R + "b"},
        DisplayCase{"Surrogate", "\xED\xA0\x80", R + R + R},
        DisplayCase{"BeyondUnicode", "\xF4\x90\x80\x80", R + R + R + R},
        DisplayCase{"MixedFaults", "caf\xC3\xA9\xFF\n", "caf\xC3\xA9" + R + "?"}));

// The last text has 2 + 3 + 4 = 9 bytes but three characters.
TEST(CharacterCountTest, CountsCodePointsNotBytes)
{
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(CharacterCount("abc"), 3u);
    EXPECT_EQ(CharacterCount("\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"), 3u);
}

// The text has seven bytes and four characters. Asking for 2 returns three bytes, and asking for
// 9, more than there are, returns it whole.
TEST(FirstCharactersTest, NeverSplitsACharacter)
{
    const std::string text = "a\xC3\xA9\xE6\x97\xA5" "b";
    EXPECT_EQ(FirstCharacters(text, 0), "");
    EXPECT_EQ(FirstCharacters(text, 2), "a\xC3\xA9");
    EXPECT_EQ(FirstCharacters(text, 3), "a\xC3\xA9\xE6\x97\xA5");
    EXPECT_EQ(FirstCharacters(text, 9), text);
}

} // namespace
} // namespace tarnwick
