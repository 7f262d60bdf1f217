// SPDX-License-Identifier: MIT
#include "core/DirectoryScan.h"
#include "tests/core/CoreFakes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace tarnwick::test {
namespace {

// Runs ScanDirectory against fake file queries and date texts, then checks what it leaves in
// ListingState and returns as ScanOutcome. Compile-time checks first pin the slot count and the
// field types. Each scan test fills the fakes of a ScanHarness before calling Scan, then compares
// the text columns, in which one slot index stands for the same entry. The cases cover normal
// entries, a rescan over old data, more entries than slots, and reads that fail.
static_assert(std::tuple_size_v<ListingColumn> == 1025, "slots 0 to 1024");
static_assert(std::is_same_v<decltype(ListingState::EntryCount), std::int16_t>);
static_assert(std::is_same_v<decltype(ListingState::FileCount), std::int16_t>);
static_assert(std::is_same_v<decltype(ListingState::DirCount), std::int16_t>);
static_assert(std::is_same_v<decltype(ListingState::NeedsScan), std::int16_t>);
static_assert(std::is_same_v<decltype(ListingState::PrintLineCount), std::int16_t>);
// A double holds whole numbers exactly up to 2^53, so a byte total can pass the 32-bit range
// without losing a byte.
static_assert(std::is_same_v<decltype(ListingState::BytesUsed), double>);

TEST(ListingStateTest, StartsEmptyAndZero)
{
    const auto state = std::make_unique<ListingState>();
    EXPECT_EQ(state->PrintLineCount, 0);
    EXPECT_EQ(state->NeedsScan, 0);
    EXPECT_EQ(state->EntryCount, 0);
    EXPECT_EQ(state->BytesUsed, 0.0);
    EXPECT_EQ(state->FileCount, 0);
    EXPECT_EQ(state->DirCount, 0);
    for (const ListingColumn* column :
         {&state->DisplayName, &state->DateText, &state->TimeText, &state->SizeText, &state->AttrText}) {
        // ASSERT stops at the first slot that is not empty; EXPECT could report up to 1025
        // failures per column.
        for (const std::string& slot : *column)
            ASSERT_TRUE(slot.empty());
    }
}

// Keeps the state and both fakes together, so a test can prepare them, scan, and inspect them
// afterwards. Checks such as detailQueries rely on the scan working on these very fakes and not on
// copies.
struct ScanHarness {
    std::unique_ptr<ListingState> state = std::make_unique<ListingState>();
    FakeFileQueries files;
    FakeDateTimeText dates;
    ScanOutcome Scan(const std::string& path = "/d/") { return ScanDirectory(*state, path, {files, dates}); }
};

// Step T: the date and time parts stored as they come, "12:00:00 AM" for a
// text without time, and never a date cut at a space.
struct DateTimeCase {
    const char* label;
    DateTimeParts parts;
    std::string dateText;
    std::string timeText;
};

std::ostream& operator<<(std::ostream& out, const DateTimeCase& c) { return out << c.label; }

class StepTTest : public ::testing::TestWithParam<DateTimeCase> {};

// The file and the directory share modification time 77, so both look up the same parts and slots
// 0 and 1 must hold equal texts. A separate rule for directories would show up here.
TEST_P(StepTTest, DateAndTimeTexts)
{
    const DateTimeCase& c = GetParam();
    ScanHarness h;
    h.files.entries = {FakeFile("f", 1, 77), FakeDirectory("d", 77)};
    h.dates.texts = {{77, c.parts}};
    h.Scan();
    ASSERT_EQ(h.state->EntryCount, 2);
    for (int slot : {0, 1}) {
        EXPECT_EQ(h.state->DateText[slot], c.dateText);
        EXPECT_EQ(h.state->TimeText[slot], c.timeText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StepTTest,
    ::testing::Values(
        DateTimeCase{"Midnight", {"1/1/00", ""}, "1/1/00", "12:00:00 AM"},
        DateTimeCase{"OneSecondLater", {"1/1/00", "12:00:01 AM"}, "1/1/00", "12:00:01 AM"},
        DateTimeCase{"Afternoon", {"3/3/99", "2:05:09 PM"}, "3/3/99", "2:05:09 PM"},
        DateTimeCase{"TenCharacterDateAtMidnight", {"03/03/1999", ""}, "03/03/1999", "12:00:00 AM"},
        DateTimeCase{"DateWithSpaces", {"3 Mar 1999", "14:05:09"}, "3 Mar 1999", "14:05:09"},
        DateTimeCase{"DateWithSpacesAtMidnight", {"3 Mar 1999", ""}, "3 Mar 1999", "12:00:00 AM"},
        DateTimeCase{"TimeWithSpacesKeptWhole", {"2000-01-01", "2:05:09 PM MEZ"}, "2000-01-01", "2:05:09 PM MEZ"},
        DateTimeCase{"LongDateAlone", {"Wednesday, 3 March 1999", ""}, "Wednesday, 3 March 1999", "12:00:00 AM"}));

// The letters have fixed places, A, S, H, R, with "-" for each one absent, so Hidden | System
// gives "-SH-". VolumeLabel and Directory add no letter. File sizes are stored with a leading
// space, as " 5", while directories get "<DIR>". A leading dot, as in ".profile", does not keep an
// entry out of the listing.
TEST(DirectoryScanTest, AttributeLettersAndSizes)
{
    ScanHarness h;
    using namespace AttributeBits;
    h.files.entries = {
        FakeFile("all", 5, 1, Archive | System | Hidden | ReadOnly | VolumeLabel),
        FakeFile(".profile", 0, 1, Hidden | System),
        FakeDirectory("plain", 1),
        FakeDirectory("odd", 1, Directory | Archive | ReadOnly),
        FakeFile("readonly", 2147483647, 1, ReadOnly),
        FakeFile("big", 3221225472, 1),
    };
    h.dates.texts = {{1, {"1/1/70", "12:00:01 AM"}}};
    const ScanOutcome outcome = h.Scan();
    EXPECT_TRUE(outcome.directoryRead);
    EXPECT_EQ(outcome.entriesFound, 6);
    EXPECT_EQ(outcome.unreadableDetails, 0);
    const std::vector<std::array<std::string, 3>> expected = {
        {"all", " 5", "ASHR"},          {".profile", " 0", "-SH-"},         {"[plain]", "<DIR>", "----"},
        {"[odd]", "<DIR>", "A--R"},     {"readonly", " 2147483647", "---R"}, {"big", " 3221225472", "----"},
    };
    ASSERT_EQ(h.state->EntryCount, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(h.state->DisplayName[i], expected[i][0]) << i;
        EXPECT_EQ(h.state->SizeText[i], expected[i][1]) << i;
        EXPECT_EQ(h.state->AttrText[i], expected[i][2]) << i;
    }
    EXPECT_EQ(h.state->FileCount, 4);
    EXPECT_EQ(h.state->DirCount, 2);
    // The sum is 5368709124, beyond 32 bits, and directories add nothing to it.
    EXPECT_EQ(h.state->BytesUsed, 5.0 + 2147483647.0 + 3221225472.0);
}

// A scan resets the counts but does not clear the columns. After two entries replace ten, slots 2
// to 9 still hold the old texts, so readers must stop at EntryCount. Had the counts been carried
// on, EntryCount would be 12 and BytesUsed 1001.
TEST(DirectoryScanTest, RestartsFromSlotZeroAndLeavesOlderSlots)
{
    ScanHarness h;
    ListingState& s = *h.state;
    for (int i = 0; i < 10; ++i) {
        for (ListingColumn* column : {&s.DisplayName, &s.DateText, &s.TimeText, &s.SizeText, &s.AttrText})
            (*column)[i] = "old" + std::to_string(i);
    }
    s.EntryCount = 10;
    s.FileCount = 6;
    s.DirCount = 4;
    s.BytesUsed = 999;
    s.NeedsScan = 1;
    s.PrintLineCount = 17;

    h.files.entries = {FakeDirectory("new"), FakeFile("two", 2)};
    h.dates.texts = {{0, {"1/1/70", ""}}};
    h.Scan();

    EXPECT_EQ(s.EntryCount, 2);
    EXPECT_EQ(s.FileCount, 1);
    EXPECT_EQ(s.DirCount, 1);
    EXPECT_EQ(s.BytesUsed, 2.0);
    EXPECT_EQ(s.DisplayName[0], "[new]");
    EXPECT_EQ(s.SizeText[1], " 2");
    // The scan leaves the flags to the List command.
    EXPECT_EQ(s.NeedsScan, 1);
    EXPECT_EQ(s.PrintLineCount, 17);
    for (int i = 2; i < 10; ++i) {
        for (const ListingColumn* column : {&s.DisplayName, &s.DateText, &s.TimeText, &s.SizeText, &s.AttrText})
            EXPECT_EQ((*column)[i], "old" + std::to_string(i));
    }
}

// All 1030 files count as found, but only slots 0 to 1024 are filled. The five left over add
// nothing to FileCount or BytesUsed and cost no detail query. The ".." placed at index 500 takes
// no slot and is not counted; if it took one, slot 1024 would hold f1023.
TEST(DirectoryScanTest, EntriesBeyondTheLastSlotAreCountedNotStored)
{
    ScanHarness h;
    for (int i = 0; i < 1030; ++i)
        h.files.entries.push_back(FakeFile("f" + std::to_string(i), 1));
    h.files.entries.insert(h.files.entries.begin() + 500, FakeDirectory(".."));
    h.dates.texts = {{0, {"1/1/70", ""}}};
    const ScanOutcome outcome = h.Scan();
    EXPECT_TRUE(outcome.directoryRead);
    EXPECT_EQ(outcome.entriesFound, 1030);
    EXPECT_EQ(h.state->EntryCount, 1025);
    EXPECT_EQ(h.state->FileCount, 1025);
    EXPECT_EQ(h.state->BytesUsed, 1025.0);
    EXPECT_EQ(h.state->DisplayName[0], "f0");
    EXPECT_EQ(h.state->DisplayName[1024], "f1024");
    EXPECT_EQ(h.files.detailQueries, 1025);
}

// A vanished entry is dropped without a slot, so "secret.txt" moves up to slot 0 and entriesFound
// is 3, not 4. An unreadable one stays, with question marks for its details. Its directory flag
// comes with the entry itself, so brackets and DirCount still work without details.
TEST(DirectoryScanTest, UnreadableDetailsAndVanishedEntries)
{
    ScanHarness h;
    h.files.entries = {
        {"gone", false, DetailsStatus::Vanished, {}},
        {"secret.txt", false, DetailsStatus::Unreadable, {}},
        {"hidden dir", true, DetailsStatus::Unreadable, {}},
        FakeFile("ok", 10, 3),
    };
    h.dates.texts = {{3, {"1/1/70", "12:00:03 AM"}}};
    const ScanOutcome outcome = h.Scan();
    EXPECT_TRUE(outcome.directoryRead);
    EXPECT_EQ(outcome.entriesFound, 3);
    EXPECT_EQ(outcome.unreadableDetails, 2);
    ASSERT_EQ(h.state->EntryCount, 3);
    EXPECT_EQ(h.state->FileCount, 2);
    EXPECT_EQ(h.state->DirCount, 1);
    EXPECT_EQ(h.state->BytesUsed, 10.0);
    const std::vector<std::array<std::string, 5>> expected = {
        {"secret.txt", "?", "?", "?", "????"},
        {"[hidden dir]", "?", "?", "?", "????"},
        {"ok", " 10", "1/1/70", "12:00:03 AM", "----"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.state->DisplayName[i], expected[i][0]);
        EXPECT_EQ(h.state->SizeText[i], expected[i][1]);
        EXPECT_EQ(h.state->DateText[i], expected[i][2]);
        EXPECT_EQ(h.state->TimeText[i], expected[i][3]);
        EXPECT_EQ(h.state->AttrText[i], expected[i][4]);
    }
}

// The counts are set to non-zero values first, to prove that a failed open still resets them and
// does not leave the previous listing looking current.
TEST(DirectoryScanTest, DirectoryThatCannotBeOpened)
{
    ScanHarness h;
    h.state->EntryCount = 4;
    h.state->FileCount = 4;
    h.state->BytesUsed = 8;
    h.files.failToStart = true;
    h.files.startFailure = "Permission denied";
    const ScanOutcome outcome = h.Scan("/locked/");
    EXPECT_FALSE(outcome.directoryRead);
    EXPECT_EQ(outcome.failureReason, "Permission denied");
    EXPECT_EQ(h.state->EntryCount, 0);
    EXPECT_EQ(h.state->FileCount, 0);
    EXPECT_EQ(h.state->BytesUsed, 0.0);
}

// Entries delivered before the failure do not make the read a success. The test makes no claim
// about the counts here, so callers have to go by directoryRead.
TEST(DirectoryScanTest, EnumerationThatFailsHalfway)
{
    ScanHarness h;
    h.files.entries = {FakeFile("a", 1), FakeFile("b", 1), FakeFile("c", 1)};
    h.files.failAfter = 2;
    h.files.nextFailure = "Input/output error";
    h.dates.texts = {{0, {"1/1/70", ""}}};
    const ScanOutcome outcome = h.Scan();
    EXPECT_FALSE(outcome.directoryRead);
    EXPECT_EQ(outcome.failureReason, "Input/output error");
}

} // namespace
} // namespace tarnwick::test
