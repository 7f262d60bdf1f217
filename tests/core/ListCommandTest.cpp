// SPDX-License-Identifier: MIT
#include "tests/core/ListHarness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace tarnwick::test {
namespace {

using Lines = std::vector<std::string>;

// Drives RunListCommand through ListHarness and checks the effects of a List command as a whole:
// its outcome, the view, message boxes, pointer changes and ListingState. NeedsScan decides
// whether the directory is read or the stored columns are reported again. A successful read clears
// the flag, and a failed one leaves it set so that the next List tries again. The tests often run
// the command twice on one harness, because state and the last scan outcome carry over between
// runs.
const Lines kInstructionsPage = {"Tarnwick", " ", "Browse for a directory, then press List."};

// The numbers 10 and 20 are modification times that tie each entry to its date and time texts. The
// pair gives a report of eight lines: two on top, two entries, a blank and three totals.
void FillTwoEntries(ListHarness& h)
{
    h.files.entries = {FakeFile("a.txt", 1234, 10, AttributeBits::ReadOnly), FakeDirectory("sub", 20)};
    h.dates.texts = {{10, {"3/3/99", "2:05:09 PM"}}, {20, {"1/1/00", ""}}};
}

struct EmptyPathCase {
    const char* label;
    // Replaces the 1 set by the harness and is expected back unchanged, so a refused List neither
    // requests nor cancels a scan.
    std::int16_t needsScan;
    Lines viewBefore;
};

std::ostream& operator<<(std::ostream& out, const EmptyPathCase& c) { return out << c.label; }

class EmptyPathTest : public ::testing::TestWithParam<EmptyPathCase> {};

// The fakes hold two entries and all options are on, so a scan or report started by mistake would
// leave traces in starts, the view or the pointer. PrintLineCount still becomes 7, which is
// EntryCount 0 plus 7, although nothing is printed.
TEST_P(EmptyPathTest, MessageAndNothingElse)
{
    ListHarness h;
    FillTwoEntries(h);
    h.state->NeedsScan = GetParam().needsScan;
    for (const auto& line : GetParam().viewBefore)
        h.view.Append(line);

    EXPECT_EQ(h.Run("", Options(true, true, true, true)), ListOutcome::NoDirectorySelected);

    ASSERT_EQ(h.box.shown.size(), 1u);
    EXPECT_EQ(h.box.shown[0].message, "No directory selected. Please browse for a directory first.");
    EXPECT_EQ(h.box.shown[0].title, "List error");
    EXPECT_EQ(h.view.Lines(), GetParam().viewBefore);
    EXPECT_EQ(h.view.RefreshCount(), 0);
    EXPECT_EQ(h.state->NeedsScan, GetParam().needsScan);
    EXPECT_EQ(h.state->PrintLineCount, 7);
    EXPECT_EQ(h.state->EntryCount, 0);
    EXPECT_EQ(h.files.starts, 0);
    EXPECT_TRUE(h.pointer.changes.empty());
}

INSTANTIATE_TEST_SUITE_P(States, EmptyPathTest,
                         ::testing::Values(EmptyPathCase{"AtStart", 0, {}},
                                           EmptyPathCase{"AfterCancelledBrowse", 1, {}},
                                           EmptyPathCase{"OverInstructions", 1, kInstructionsPage}));

// The columns keep the details for all four options whatever the first List showed, which lets the
// second one add date and time without a query. Its 1,234 bytes also come from the stored state,
// not from the changed fake directory.
TEST(ListCommandTest, ListingAgainWithOtherOptionsReadsNothing)
{
    ListHarness h;
    FillTwoEntries(h);
    ASSERT_EQ(h.Run("/d/", Options(true, false, false, true)), ListOutcome::Listed);
    EXPECT_EQ(h.view.Line(2), "a.txt                                    1234 ---R");
    EXPECT_EQ(h.view.Line(3), "[sub]                                   <DIR> ----");
    const int queries = h.files.detailQueries;
    const ListingColumn names = h.state->DisplayName;
    const ListingColumn times = h.state->TimeText;

    // Even a changed directory is not read again without a Browse.
    h.files.entries = {FakeFile("new.txt", 1, 30)};
    h.dates.texts[30] = {"4/4/04", "4:04:04 AM"};
    ASSERT_EQ(h.Run("/d/", Options(false, true, true, false)), ListOutcome::Listed);
    EXPECT_EQ(h.files.starts, 1);
    EXPECT_EQ(h.files.detailQueries, queries);
    EXPECT_EQ(h.state->DisplayName, names);
    EXPECT_EQ(h.state->TimeText, times);
    EXPECT_EQ(h.view.Lines(), Lines({"Directory of /d/", " ",
                                     "a.txt                                 3/3/99  2:05:09 PM",
                                     "[sub]                                 1/1/00 12:00:00 AM",
                                     " ", "Bytes used: 1,234", "Total Files:  1", "Total Directories:  1"}));
    // Two entries plus 7 gives 9, one more than the eight lines in the view.
    EXPECT_EQ(h.state->PrintLineCount, 9);

    // A Browse raises NeedsScan and the next List reads the directory again.
    h.state->NeedsScan = 1;
    ASSERT_EQ(h.Run("/d/"), ListOutcome::Listed);
    EXPECT_EQ(h.files.starts, 2);
    EXPECT_EQ(h.view.Line(2), "new.txt                          ");
    EXPECT_EQ(h.state->PrintLineCount, 8);
}

// A List that scans sets the pointer to 11 and back to 0 twice, once around the scan and once
// around the report. A List from stored columns does so once. Each recorded change also notes the
// view's line and refresh counts at that moment, which is how the order of steps can be checked
// afterwards.
TEST(ListCommandTest, BusyPointerAroundScanAndReport)
{
    ListHarness h;
    FillTwoEntries(h);
    for (const auto& line : kInstructionsPage)
        h.view.Append(line);
    // Starts at -1, so a callback that never ran cannot be mistaken for a pointer value of 0.
    int pointerDuringScan = -1;
    h.files.OnStart([&] { pointerDuringScan = h.pointer.current; });

    ASSERT_EQ(h.Run("/d/", Options(true, true, true, true)), ListOutcome::Listed);
    EXPECT_EQ(h.pointer.Values(), std::vector<int>({11, 0, 11, 0}));
    EXPECT_EQ(pointerDuringScan, 11);
    // The old lines are gone before the scan; the report is built under the
    // second hourglass; the view is refreshed after the pointer is back.
    EXPECT_EQ(h.pointer.changes[0].viewLinesThen, 0);
    EXPECT_EQ(h.pointer.changes[2].viewLinesThen, 0);
    EXPECT_EQ(h.pointer.changes[3].viewLinesThen, 8);
    EXPECT_EQ(h.pointer.changes[3].refreshesThen, 0);
    EXPECT_EQ(h.view.RefreshCount(), 1);
    EXPECT_EQ(h.view.Count(), 8);

    // Only the pointer record is cleared; the refresh count goes on from the first run and reaches
    // 2.
    h.pointer.changes.clear();
    ASSERT_EQ(h.Run("/d/"), ListOutcome::Listed);
    EXPECT_EQ(h.pointer.Values(), std::vector<int>({11, 0}));
    EXPECT_EQ(h.view.Count(), 8);
    EXPECT_EQ(h.view.RefreshCount(), 2);
}

struct UnreadableCase {
    const char* label;
    bool failToStart;
    int error;
};

std::ostream& operator<<(std::ostream& out, const UnreadableCase& c) { return out << c.label; }

class UnreadableDirectoryTest : public ::testing::TestWithParam<UnreadableCase> {};

// Covers a directory that fails to open and one that fails during reading. Both clear the view,
// show one box and skip the report, so the pointer changes only once to 11 and back. The path in
// the message is made displayable, with FF shown as the replacement character.
TEST_P(UnreadableDirectoryTest, MessageNoReportAndTryAgain)
{
    const UnreadableCase& c = GetParam();
    ListHarness h;
    FillTwoEntries(h);
    for (const auto& line : kInstructionsPage)
        h.view.Append(line);
    // The wording of system errors differs between platforms, so the expected reason is taken from
    // strerror. It is copied at once because a later strerror call may overwrite the buffer.
    const std::string reason = std::strerror(c.error);
    if (c.failToStart) {
        h.files.failToStart = true;
        h.files.startFailure = reason;
    } else {
        h.files.failAfter = 1;
        h.files.nextFailure = reason;
    }

    EXPECT_EQ(h.Run("/srv/bad\xFF/", Options(true, true, true, true)), ListOutcome::DirectoryUnreadable);
    ASSERT_EQ(h.box.shown.size(), 1u);
    EXPECT_EQ(h.box.shown[0].message, "Cannot read the directory /srv/bad\xEF\xBF\xBD/: " + reason + ".");
    EXPECT_EQ(h.box.shown[0].title, "List error");
    EXPECT_TRUE(h.view.Lines().empty());
    EXPECT_EQ(h.state->NeedsScan, 1);
    // Written as a relation because the number of entries left by a failed read is not fixed by
    // this test.
    EXPECT_EQ(h.state->PrintLineCount, h.state->EntryCount + 7);
    EXPECT_EQ(h.pointer.Values(), std::vector<int>({11, 0}));

    // Once the directory can be read, the next List reads it.
    h.files.failToStart = false;
    h.files.failAfter = -1;
    EXPECT_EQ(h.Run("/srv/bad\xFF/", Options(true, true, true, true)), ListOutcome::Listed);
    EXPECT_EQ(h.files.starts, 2);
    EXPECT_EQ(h.state->NeedsScan, 0);
    // Two entries plus six fixed lines: nothing from the failed attempt is counted twice.
    EXPECT_EQ(h.view.Count(), 8);
    EXPECT_EQ(h.box.shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, UnreadableDirectoryTest,
                         ::testing::Values(UnreadableCase{"PermissionDenied", true, EACCES},
                                           UnreadableCase{"Gone", true, ENOENT},
                                           UnreadableCase{"NotADirectory", true, ENOTDIR},
                                           UnreadableCase{"FailsWhileReading", false, EIO}));

// Entries without details are listed and counted as files or directories, with each "?" aligned to
// the right of its column. The byte total covers only ok.txt. The box comes after the report, when
// all 3 + 6 = 9 lines are already in the view.
TEST(ListCommandTest, EntriesWithoutDetails)
{
    ListHarness h;
    h.files.entries = {
        FakeFile("ok.txt", 5, 10),
        {"secret.txt", false, DetailsStatus::Unreadable, {}},
        {"inner", true, DetailsStatus::Unreadable, {}},
    };
    h.dates.texts = {{10, {"3/3/99", "2:05:09 PM"}}};
    ASSERT_EQ(h.Run("/d/", Options(true, true, true, true)), ListOutcome::Listed);
    EXPECT_EQ(h.view.Lines(), Lines({"Directory of /d/", " ",
                                     "ok.txt                                      5     3/3/99  2:05:09 PM ----",
                                     "secret.txt                                  ?          ?           ? ????",
                                     "[inner]                                     ?          ?           ? ????",
                                     " ", "Bytes used: 5", "Total Files:  2", "Total Directories:  1"}));
    ASSERT_EQ(h.box.shown.size(), 1u);
    EXPECT_EQ(h.box.shown[0].message, "The details of 2 entries could not be read.");
    EXPECT_EQ(h.box.shown[0].title, "List error");
    EXPECT_EQ(h.box.shown[0].viewLinesWhenShown, 9);
}

struct OverflowCase {
    const char* label;
    int files;
    int unreadable; // among the first entries
    std::string message;
};

std::ostream& operator<<(std::ostream& out, const OverflowCase& c) { return out << c.label; }

class OverflowTest : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(OverflowTest, OneBoxAfterTheReport)
{
    const OverflowCase& c = GetParam();
    ListHarness h;
    for (int i = 0; i < c.files; ++i) {
        if (i < c.unreadable)
            h.files.entries.push_back({"u" + std::to_string(i), false, DetailsStatus::Unreadable, {}});
        else
            h.files.entries.push_back(FakeFile("f" + std::to_string(i), 1));
    }
    h.dates.texts = {{0, {"1/1/70", ""}}};
    ASSERT_EQ(h.Run("/d/", Options(true, false, false, false)), ListOutcome::Listed);
    ASSERT_EQ(h.state->EntryCount, 1025);
    EXPECT_EQ(h.view.Count(), 1031);
    EXPECT_EQ(h.view.Line(1026), "f1024                                       1");
    ASSERT_EQ(h.box.shown.size(), 1u);
    // When entries are both left out and unreadable, the two sentences share one box, joined by a
    // space.
    EXPECT_EQ(h.box.shown[0].message, c.message);
    EXPECT_EQ(h.box.shown[0].title, "List error");
    EXPECT_EQ(h.box.shown[0].viewLinesWhenShown, 1031);
    EXPECT_EQ(h.state->PrintLineCount, 1032);

    // Every report of the incomplete listing says what it lacks.
    ASSERT_EQ(h.Run("/d/"), ListOutcome::Listed);
    EXPECT_EQ(h.files.starts, 1);
    ASSERT_EQ(h.box.shown.size(), 2u);
    EXPECT_EQ(h.box.shown[1].message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, OverflowTest,
    ::testing::Values(
        OverflowCase{"MoreThan1025", 1030, 0, "This directory holds 1030 entries. Only the first 1025 are listed."},
        OverflowCase{"MoreThan1025AndUnreadable", 1030, 2,
                     "This directory holds 1030 entries. Only the first 1025 are listed. "
                     "The details of 2 entries could not be read."}));

// The limit itself is not an overflow: entry 1025 goes into slot 1024, the last one, and nothing
// is left out.
TEST(ListCommandTest, Exactly1025EntriesNeedNoMessage)
{
    ListHarness h;
    for (int i = 0; i < 1025; ++i)
        h.files.entries.push_back(FakeFile("f" + std::to_string(i), 0));
    h.dates.texts = {{0, {"1/1/70", ""}}};
    ASSERT_EQ(h.Run("/d/"), ListOutcome::Listed);
    EXPECT_EQ(h.state->EntryCount, 1025);
    EXPECT_TRUE(h.box.shown.empty());
}

} // namespace
} // namespace tarnwick::test
