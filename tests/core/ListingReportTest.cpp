// SPDX-License-Identifier: MIT
#include "core/DisplayText.h"
#include "tests/core/ListHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::test {
namespace {

using Lines = std::vector<std::string>;

// Checks the exact text of the report by running the whole List command on fake directories and
// reading the lines back from the view. A worked example covers the option sets, and the tables
// after it vary one thing at a time: the path in the header, the display name, the byte total and
// fields too wide for their columns. The times here are only keys into the fake date texts, so no
// result depends on a time zone. Widths are counted in characters, not bytes, throughout.
constexpr std::int64_t kNotesTime = 920469909;   // 3 March 1999 14:05:09
constexpr std::int64_t kReportsTime = 946684800; // 1 January 2000 00:00:00
constexpr std::int64_t kMinutesTime = 946684798; // 31 December 1999 23:59:58

// The example directory: a file, a directory of 41 characters and a file of
// 40, with "." and ".." where the file system gives them.
void FillExampleDirectory(ListHarness& h)
{
    // The dot entries stand first and in the middle, so skipping them must not leave a gap in the
    // slots or disturb the order of the other entries.
    h.files.entries = {
        FakeDirectory("."),
        FakeFile("notes.txt", 1234, kNotesTime, AttributeBits::Archive | AttributeBits::ReadOnly),
        FakeDirectory(".."),
        FakeDirectory("Quarterly reports for the northern region", kReportsTime),
        FakeFile("Minutes of the annual budget meeting.doc", 56789, kMinutesTime, AttributeBits::Archive),
    };
    h.dates.texts = {
        {kNotesTime, {"3/3/99", "2:05:09 PM"}},
        {kReportsTime, {"1/1/00", ""}},
        {kMinutesTime, {"12/31/99", "11:59:58 PM"}},
    };
}

struct ExampleCase {
    const char* label;
    IncludeOptions include;
    Lines entryLines;
};

std::ostream& operator<<(std::ostream& out, const ExampleCase& c) { return out << c.label; }

class WorkedExampleTest : public ::testing::TestWithParam<ExampleCase> {};

// Only the entry lines depend on the options; the header, blanks and totals are the same for each
// set. The total is 1234 + 56789 = 58023, and PrintLineCount is 3 + 7 = 10 for a view of nine
// lines.
TEST_P(WorkedExampleTest, ReportMatchesLineForLine)
{
    ListHarness h;
    FillExampleDirectory(h);
    ASSERT_EQ(h.Run("/WORK/", GetParam().include), ListOutcome::Listed);

    Lines expected = {"Directory of /WORK/", " "};
    expected.insert(expected.end(), GetParam().entryLines.begin(), GetParam().entryLines.end());
    expected.insert(expected.end(), {" ", "Bytes used: 58,023", "Total Files:  2", "Total Directories:  1"});
    EXPECT_EQ(h.view.Lines(), expected);

    EXPECT_EQ(h.state->EntryCount, 3);
    EXPECT_EQ(h.state->FileCount, 2);
    EXPECT_EQ(h.state->DirCount, 1);
    EXPECT_EQ(h.state->BytesUsed, 58023.0);
    EXPECT_EQ(h.state->NeedsScan, 0);
    EXPECT_EQ(h.state->PrintLineCount, 10);
    EXPECT_EQ(h.view.RefreshCount(), 1);
    EXPECT_TRUE(h.box.shown.empty());
    // One detail query per entry, none for "." and "..".
    EXPECT_EQ(h.files.queriedNames,
              Lines({"notes.txt", "Quarterly reports for the northern region", "Minutes of the annual budget meeting.doc"}));
    EXPECT_EQ(h.files.startedPaths, Lines({"/WORK/"}));
}

// A line is built from a name field of 33 characters filled on the right, then size 12, date 11
// and time 12 filled on the left, and a space with four attribute letters. An option that is off
// takes no space at all, so with time alone the time follows the name field directly. The name
// keeps its fill even when nothing follows.
INSTANTIATE_TEST_SUITE_P(
    OptionSets, WorkedExampleTest,
    ::testing::Values(
        ExampleCase{"SizeDateAttributes",
                    Options(true, true, false, true),
                    {"notes.txt                                1234     3/3/99 A--R",
                     "[Quarterly reports for the n...]        <DIR>     1/1/00 ----",
                     "Minutes of the annual budget ...        56789   12/31/99 A---"}},
        ExampleCase{"AllFour",
                    Options(true, true, true, true),
                    {"notes.txt                                1234     3/3/99  2:05:09 PM A--R",
                     "[Quarterly reports for the n...]        <DIR>     1/1/00 12:00:00 AM ----",
                     "Minutes of the annual budget ...        56789   12/31/99 11:59:58 PM A---"}},
        ExampleCase{"None",
                    Options(false, false, false, false),
                    {"notes.txt                        ",
                     "[Quarterly reports for the n...] ",
                     "Minutes of the annual budget ... "}},
        ExampleCase{"TimeAlone",
                    Options(false, false, true, false),
                    {"notes.txt                          2:05:09 PM",
                     "[Quarterly reports for the n...]  12:00:00 AM",
                     "Minutes of the annual budget ...  11:59:58 PM"}}));

// The header names the Selected path; an empty directory gives six lines.
struct HeaderCase {
    const char* label;
    std::string selectedPath;
    std::string header;
};

std::ostream& operator<<(std::ostream& out, const HeaderCase& c) { return out << c.label; }

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

// Directories with only dot entries count as empty, which leaves the header, two blanks and three
// totals. A total of zero bytes leaves nothing after the label, while the two counts do print 0.
// The limit of 73 is the 13 characters of "Directory of " plus 60 for the path.
TEST_P(HeaderTest, EmptyDirectoryGivesSixLines)
{
    ListHarness h;
    h.files.entries = {FakeDirectory("."), FakeDirectory("..")};
    ASSERT_EQ(h.Run(GetParam().selectedPath, Options(true, true, true, true)), ListOutcome::Listed);
    EXPECT_EQ(h.view.Lines(),
              Lines({GetParam().header, " ", " ", "Bytes used: ", "Total Files:  0", "Total Directories:  0"}));
    EXPECT_EQ(h.state->PrintLineCount, 7);
    EXPECT_EQ(h.state->EntryCount, 0);
    EXPECT_LE(CharacterCount(h.view.Line(0)), 73u);
}

// Each is one character, of two and of three bytes, so a count or cut made in bytes would give a
// different result.
const std::string kEAcute = "\xC3\xA9";
const std::string kSun = "\xE6\x97\xA5";

// A path of up to 60 characters is shown whole. A longer one keeps its first 57 and gets "...",
// which makes 60 again: at 61 characters, the slash and 56 letters remain. The path with 58
// three-byte characters takes 176 bytes and still fits, since only characters count.
INSTANTIATE_TEST_SUITE_P(
    Paths, HeaderTest,
    ::testing::Values(
        HeaderCase{"Root", "/", "Directory of /"},
        HeaderCase{"Short", "/WORK/", "Directory of /WORK/"},
        HeaderCase{"SixtyFourCharacters", "/c/PROJECTS/CUSTOMER ACCOUNTS/NORTHERN REGION/QUARTERLY REPORTS/",
                   "Directory of /c/PROJECTS/CUSTOMER ACCOUNTS/NORTHERN REGION/QUARTERLY R..."},
        HeaderCase{"SixtyCharactersWhole", "/" + std::string(58, 'a') + "/",
                   "Directory of /" + std::string(58, 'a') + "/"},
        HeaderCase{"SixtyOneCharactersCut", "/" + std::string(59, 'a') + "/",
                   "Directory of /" + std::string(56, 'a') + "..."},
        HeaderCase{"SixtyMultiByteWhole", "/" + Repeat(kSun, 58) + "/", "Directory of /" + Repeat(kSun, 58) + "/"},
        HeaderCase{"SixtyOneMultiByteCut", "/" + Repeat(kEAcute, 59) + "/",
                   "Directory of /" + Repeat(kEAcute, 56) + "..."},
        // Sixty raw bytes but only twenty characters: shown whole.
        HeaderCase{"CountsCharactersNotBytes", "/" + Repeat(kSun, 19), "Directory of /" + Repeat(kSun, 19)},
        HeaderCase{"ControlAndInvalidBytes", "/a\nb\xFF/", "Directory of /a?b\xEF\xBF\xBD/"}));

// Display names: cut at 32/33 characters for files, bracketed and cut for
// directories, counted in characters, and padded to the 33-character field.
struct CutCase {
    const char* label;
    std::string name;
    bool directory;
    std::string display;
    std::size_t fill; // spaces after the display name in a line without options
};

std::ostream& operator<<(std::ostream& out, const CutCase& c) { return out << c.label; }

class DisplayNameCutTest : public ::testing::TestWithParam<CutCase> {};

// The stored name has no fill; the spaces up to 33 characters are added when the line is printed.
// That is why the state and the line are compared separately.
TEST_P(DisplayNameCutTest, StoredAndPadded)
{
    const CutCase& c = GetParam();
    ListHarness h;
    h.files.entries = {c.directory ? FakeDirectory(c.name, 1) : FakeFile(c.name, 0, 1)};
    h.dates.texts = {{1, {"1/1/70", "12:00:01 AM"}}};
    ASSERT_EQ(h.Run("/d/"), ListOutcome::Listed);
    EXPECT_EQ(h.state->DisplayName[0], c.display);
    EXPECT_EQ(h.view.Line(2), c.display + std::string(c.fill, ' '));
}

// One invalid byte in a name turns into one shown character of three bytes.
const std::string kBad = "\xFF";
const std::string kShownBad = "\xEF\xBF\xBD";

// A file name of 33 characters or more keeps 29 and gets "...", 32 in all. A directory name stays
// whole up to 32, which with brackets makes 34, one more than the field, so its fill is 0. From 33
// on it keeps 27, and with dots and brackets is back at 32. Names are made displayable before they
// are cut: 33 invalid bytes give 29 replacement characters and the dots.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameCutTest,
    ::testing::Values(
        CutCase{"File32Whole", std::string(32, 'f'), false, std::string(32, 'f'), 1},
        CutCase{"File33Cut", std::string(33, 'f'), false, std::string(29, 'f') + "...", 1},
        CutCase{"SpaceAtTheCutStays", "Minutes of the annual budget meeting.doc", false,
                "Minutes of the annual budget ...", 1},
        CutCase{"File32Accents", Repeat(kEAcute, 32), false, Repeat(kEAcute, 32), 1},
        CutCase{"File33Accents", Repeat(kEAcute, 33), false, Repeat(kEAcute, 29) + "...", 1},
        CutCase{"File33Cjk", Repeat(kSun, 33), false, Repeat(kSun, 29) + "...", 1},
        CutCase{"File33InvalidBytes", Repeat(kBad, 33), false, Repeat(kShownBad, 29) + "...", 1},
        CutCase{"ShortFile", "a\tb", false, "a?b", 30},
        CutCase{"Dir30", std::string(30, 'd'), true, "[" + std::string(30, 'd') + "]", 1},
        CutCase{"Dir31", std::string(31, 'd'), true, "[" + std::string(31, 'd') + "]", 0},
        CutCase{"Dir32RunsOver", std::string(32, 'd'), true, "[" + std::string(32, 'd') + "]", 0},
        CutCase{"Dir33Cut", std::string(33, 'd'), true, "[" + std::string(27, 'd') + "...]", 1},
        CutCase{"Dir34Cut", std::string(34, 'd'), true, "[" + std::string(27, 'd') + "...]", 1},
        CutCase{"Dir32Accents", Repeat(kEAcute, 32), true, "[" + Repeat(kEAcute, 32) + "]", 0},
        CutCase{"Dir33Cjk", Repeat(kSun, 33), true, "[" + Repeat(kSun, 27) + "...]", 1},
        CutCase{"Dir31Cjk", Repeat(kSun, 31), true, "[" + Repeat(kSun, 31) + "]", 0}));

// The bytes total, grouped by threes with the locale's separator.
struct TotalCase {
    const char* label;
    std::vector<std::int64_t> fileLengths;
    std::string separator;
    std::string bytesLine;
};

std::ostream& operator<<(std::ostream& out, const TotalCase& c) { return out << c.label; }

class BytesTotalTest : public ::testing::TestWithParam<TotalCase> {};

TEST_P(BytesTotalTest, BytesLine)
{
    const TotalCase& c = GetParam();
    ListHarness h;
    h.numbers.SetSeparator(c.separator);
    h.files.entries.push_back(FakeDirectory("sub"));
    for (std::size_t i = 0; i < c.fileLengths.size(); ++i)
        h.files.entries.push_back(FakeFile("file" + std::to_string(i), c.fileLengths[i]));
    h.dates.texts = {{0, {"1/1/70", ""}}};
    ASSERT_EQ(h.Run("/d/"), ListOutcome::Listed);
    const int n = h.state->EntryCount;
    ASSERT_EQ(n, static_cast<int>(c.fileLengths.size()) + 1);
    EXPECT_EQ(h.view.Line(static_cast<std::int16_t>(n + 3)), c.bytesLine);
    EXPECT_EQ(h.view.Line(static_cast<std::int16_t>(n + 4)), "Total Files:  " + std::to_string(c.fileLengths.size()));
    EXPECT_EQ(h.view.Line(static_cast<std::int16_t>(n + 5)), "Total Directories:  1");
}

// Groups are formed from the right, so 999 has no separator and 1000 has one. The two large files
// add up to 4294967296, which is 2^32 and would wrap to 0 in 32 bits. A separator of several bytes
// is inserted whole between groups.
INSTANTIATE_TEST_SUITE_P(
    Totals, BytesTotalTest,
    ::testing::Values(
        TotalCase{"OnlyADirectory", {}, ",", "Bytes used: "},
        TotalCase{"EmptyFiles", {0, 0}, ",", "Bytes used: "},
        TotalCase{"ThreeDigits", {999}, ",", "Bytes used: 999"},
        TotalCase{"Thousand", {1000}, ",", "Bytes used: 1,000"},
        TotalCase{"Example", {1234, 56789}, ",", "Bytes used: 58,023"},
        TotalCase{"ElevenDigits", {12345678901}, ",", "Bytes used: 12,345,678,901"},
        TotalCase{"OverFourGiB", {3221225472, 1073741824}, ",", "Bytes used: 4,294,967,296"},
        TotalCase{"GermanSeparator", {12345678901}, ".", "Bytes used: 12.345.678.901"},
        TotalCase{"NoSeparatorGivesComma", {58023}, "", "Bytes used: 58,023"},
        TotalCase{"MultiByteSeparator", {1234567}, "\xE2\x80\xAF", "Bytes used: 1\xE2\x80\xAF" "234\xE2\x80\xAF" "567"}));

// A field wider than its column gets no fill and runs into the next one.
struct WideCase {
    const char* label;
    FakeEntry entry;
    DateTimeParts parts;
    IncludeOptions include;
    std::string line;
};

std::ostream& operator<<(std::ostream& out, const WideCase& c) { return out << c.label; }

class WideFieldTest : public ::testing::TestWithParam<WideCase> {};

// The fill is the column width less the length of the text and must stop at zero: the 22-character
// date in a column of 11 would otherwise ask for -11 spaces. Nothing is cut, so the fields after a
// wide one move to the right.
TEST_P(WideFieldTest, RunsIntoTheNextField)
{
    const WideCase& c = GetParam();
    ListHarness h;
    h.files.entries = {c.entry};
    // The key is taken from the entry itself, so the date lookup matches whatever time a case
    // uses.
    h.dates.texts = {{c.entry.details.modificationTime, c.parts}};
    ASSERT_EQ(h.Run("/d/", c.include), ListOutcome::Listed);
    EXPECT_EQ(h.view.Line(2), c.line);
}

// The attribute field brings its own leading space, so it stays apart even after a time that
// overruns its column. The size 12345678901 has eleven digits and with its space fills the column
// of 12 exactly. The date with the accented letter has eight characters in nine bytes and gets
// three spaces; counting bytes would give two.
INSTANTIATE_TEST_SUITE_P(
    Fields, WideFieldTest,
    ::testing::Values(
        WideCase{"Name34", FakeDirectory(std::string(32, 'd'), 5), {"3/3/99", "2:05:09 PM"}, Options(true, false, false, true),
                 "[" + std::string(32, 'd') + "]" + "       <DIR>" + " ----"},
        WideCase{"Name33", FakeDirectory(std::string(31, 'd'), 5), {"3/3/99", "2:05:09 PM"}, Options(true, false, false, false),
                 "[" + std::string(31, 'd') + "]" + "       <DIR>"},
        WideCase{"LongDate", FakeFile("n", 7, 5), {"Wednesday 3 March 1999", "2:05:09 PM"}, Options(true, true, true, false),
                 "n" + std::string(32, ' ') + "           7" + "Wednesday 3 March 1999" + "  2:05:09 PM"},
        WideCase{"LongTime", FakeFile("n", 7, 5, AttributeBits::ReadOnly), {"3.3.99", "14:05:09 Uhr MEZ"},
                 Options(false, true, true, true),
                 "n" + std::string(32, ' ') + "     3.3.99" + "14:05:09 Uhr MEZ" + " ---R"},
        WideCase{"TwelveDigitSize", FakeFile("n", 12345678901, 5), {"3/3/99", "2:05:09 PM"}, Options(true, false, false, false),
                 "n" + std::string(32, ' ') + " 12345678901"},
        WideCase{"MultiByteDateIsPaddedByCharacters", FakeFile("n", 7, 5), {"3 m\xC3\xA4r 99", ""}, Options(false, true, false, false),
                 "n" + std::string(32, ' ') + "   3 m\xC3\xA4r 99"}));

} // namespace
} // namespace tarnwick::test
