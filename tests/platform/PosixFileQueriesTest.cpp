// SPDX-License-Identifier: MIT
#include "core/ListCommand.h"
#include "platform/MemoryListingView.h"
#include "platform/PosixFileQueries.h"
#include "tests/core/ListHarness.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarnwick::test {
namespace {

using Lines = std::vector<std::string>;

// The target is stored as given and need not exist, which lets the tests make dangling and looping
// links. A failed ASSERT leaves only this helper, not the test that called it.
void MakeSymlink(const TemporaryDirectory& d, const std::string& target, const std::string& name)
{
    ASSERT_EQ(symlink(target.c_str(), d.PathOf(name).c_str()), 0) << std::strerror(errno);
}

using RealListHarness = BasicListHarness<PosixFileQueries, EchoDateTimeText>;

// What one slot of the listing should hold. The time is in seconds since the epoch, which the
// echoing date service turns into "D" and "T" followed by that number.
struct Expected {
    std::string display;
    std::string size;
    std::string attrs;
    std::time_t time;
};

// Slot i must describe the i-th name readdir gives, so the names, sizes, attributes and times are
// looked up by name and compared in that order.
TEST(PosixScanTest, EveryKindOfEntryInReaddirOrder)
{
    TemporaryDirectory d;
    d.MakeDirectory("sub1");
    d.MakeDirectory("sub2");
    d.MakeDirectory(".config");
    d.WriteFile("sub1/inside", "x");
    d.WriteFile("a100", std::string(100, 'a'));
    d.WriteFile("b200", std::string(200, 'b'));
    d.WriteFile("zero");
    d.WriteFile(".hidden", "abc");
    d.WriteFile("ro.txt", "12345");
    ASSERT_EQ(chmod(d.PathOf("ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkfifo(d.PathOf("pipe").c_str(), 0644), 0) << std::strerror(errno);
    MakeSymlink(d, "sub1", "linkdir");
    MakeSymlink(d, "missing-target", "dangling");
    // A link to itself exists as an entry, but following it fails with ELOOP.
    MakeSymlink(d, "loop", "loop");
    // The bytes FF and FE never occur in UTF-8. Each is expected to show as one replacement
    // character, EF BF BD, while the size and time still come from the file under its raw name.
    const std::string badName = "bad\xFF\xFE.bin";
    d.WriteFile(badName, "1234567");
    d.WriteFile("tab\there", "x");

    // File sizes carry a leading space and <DIR> does not. A link that cannot be followed has the
    // length of its target text as its size: 14 for "missing-target", 4 for "loop".
    const std::map<std::string, Expected> expected = {
        {"a100", {"a100", " 100", "----", 1000000001}},
        {"b200", {"b200", " 200", "----", 1000000002}},
        {"zero", {"zero", " 0", "----", 1000000003}},
        {"sub1", {"[sub1]", "<DIR>", "----", 1000000004}},
        {"sub2", {"[sub2]", "<DIR>", "----", 1000000005}},
        {".config", {"[.config]", "<DIR>", "--H-", 1000000006}},
        {".hidden", {".hidden", " 3", "--H-", 1000000007}},
        {"ro.txt", {"ro.txt", " 5", "---R", 1000000008}},
        {"pipe", {"pipe", " 0", "-S--", 1000000009}},
        // A link that can be followed is what it points at, with its time.
        {"linkdir", {"[linkdir]", "<DIR>", "----", 1000000004}},
        // Links that cannot be followed are entries of their own.
        {"dangling", {"dangling", " 14", "-S--", 1000000011}},
        {"loop", {"loop", " 4", "-S--", 1000000012}},
        {badName, {"bad\xEF\xBF\xBD\xEF\xBF\xBD.bin", " 7", "----", 1000000013}},
        {"tab\there", {"tab?here", " 1", "----", 1000000014}},
    };
    // Times are set only after all entries exist, since creating sub1/inside changes the time of
    // sub1.
    for (const auto& [name, entry] : expected) {
        if (name != "linkdir")
            d.Touch(name, entry.time);
    }
    // The link's own time differs from that of sub1, 1000000004, so a listing that took the time
    // from the link instead of its target would fail.
    d.Touch("linkdir", 1000000010);

    const Lines order = NamesInReaddirOrder(d.Path());
    ASSERT_EQ(order.size(), expected.size());
    Lines sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Without this check a scan that sorted its names could pass unnoticed.
    EXPECT_NE(order, sorted) << "the file system gives sorted names, so order cannot be told from sorting";

    RealListHarness h;
    const ScanOutcome outcome = h.Scan(d.SelectedPath());
    ASSERT_TRUE(outcome.directoryRead) << outcome.failureReason;
    EXPECT_EQ(outcome.unreadableDetails, 0);
    ASSERT_EQ(h.state->EntryCount, 14);
    EXPECT_EQ(h.state->FileCount, 10);
    EXPECT_EQ(h.state->DirCount, 4);
    // Directories add nothing to the sum; the two links that cannot be followed add their 14 and 4
    // bytes.
    EXPECT_EQ(h.state->BytesUsed, 100.0 + 200 + 0 + 3 + 5 + 0 + 14 + 4 + 7 + 1);
    for (int i = 0; i < h.state->EntryCount; ++i) {
        const Expected& e = expected.at(order[i]);
        SCOPED_TRACE("slot " + std::to_string(i) + ": " + e.display);
        EXPECT_EQ(h.state->DisplayName[i], e.display);
        EXPECT_EQ(h.state->SizeText[i], e.size);
        EXPECT_EQ(h.state->AttrText[i], e.attrs);
        EXPECT_EQ(h.state->DateText[i], "D" + std::to_string(e.time));
        EXPECT_EQ(h.state->TimeText[i], "T" + std::to_string(e.time));
    }
}

TEST(PosixScanTest, SparseFileOverTwoGiBHasItsTrueSize)
{
    TemporaryDirectory d;
    // The 3 is made an off_t before the shift because 3 << 30 does not fit a 32-bit int. The
    // result, 3221225472, is also above 2147483647, the largest signed 32-bit size.
    constexpr off_t kThreeGiB = off_t{3} << 30;
    const int fd = open(d.PathOf("big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // ftruncate sets the length without writing data, so the file takes almost no disk space where
    // sparse files are supported.
    ASSERT_EQ(ftruncate(fd, kThreeGiB), 0) << std::strerror(errno);
    close(fd);
    d.WriteFile("small", std::string(10, 's'));

    RealListHarness h;
    ASSERT_EQ(h.Run(d.SelectedPath(), Options(true, false, false, false)), ListOutcome::Listed);
    const Lines order = NamesInReaddirOrder(d.Path());
    ASSERT_EQ(h.state->EntryCount, 2);
    for (int i = 0; i < 2; ++i) {
        // The name column is 33 wide and the size is set right in 12: "big" and 30 spaces, then
        // two spaces and ten digits.
        const std::string expectedLine = order[i] == "big" ? "big" + std::string(30, ' ') + "  3221225472"
                                                           : "small" + std::string(28, ' ') + "          10";
        EXPECT_EQ(h.view.Line(static_cast<std::int16_t>(2 + i)), expectedLine);
    }
    EXPECT_EQ(h.state->BytesUsed, 3221225482.0);
    EXPECT_EQ(h.view.Line(5), "Bytes used: 3,221,225,482");
}

// The listing has 1025 slots. Entries past them are still counted, so that the message can give
// the true number, but they are not stored or added to FileCount.
TEST(PosixScanTest, MoreThan1025EntriesAreCountedAndTold)
{
    TemporaryDirectory d;
    for (int i = 0; i < 1030; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "entry-%04d", i);
        d.WriteFile(name);
    }
    const Lines order = NamesInReaddirOrder(d.Path());
    ASSERT_EQ(order.size(), 1030u);

    RealListHarness h;
    ASSERT_EQ(h.Run(d.SelectedPath()), ListOutcome::Listed);
    EXPECT_EQ(h.lastScan.entriesFound, 1030);
    ASSERT_EQ(h.state->EntryCount, 1025);
    EXPECT_EQ(h.state->FileCount, 1025);
    for (int i = 0; i < 1025; ++i)
        ASSERT_EQ(h.state->DisplayName[i], order[i]) << i;
    // Heading, blank, 1025 entries, blank and three totals make 1031. The print lines are one
    // more.
    EXPECT_EQ(h.view.Count(), 1031);
    EXPECT_EQ(h.state->PrintLineCount, 1032);
    ASSERT_EQ(h.box.shown.size(), 1u);
    EXPECT_EQ(h.box.shown[0].message, "This directory holds 1030 entries. Only the first 1025 are listed.");
    EXPECT_EQ(h.box.shown[0].title, "List error");
    // The box comes up only after the view is filled: it already held its 1031 lines.
    EXPECT_EQ(h.box.shown[0].viewLinesWhenShown, 1031);
}

// A scan resets the counts and the byte total but writes only the slots it fills. Slots past
// EntryCount keep what an earlier scan left, so readers must stop at EntryCount.
TEST(PosixScanTest, SmallerDirectoryLeavesOlderSlots)
{
    TemporaryDirectory larger;
    for (int i = 0; i < 10; ++i)
        larger.WriteFile("old-" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'o'));
    TemporaryDirectory smaller;
    smaller.WriteFile("new-a", "aa");
    smaller.MakeDirectory("new-b");

    RealListHarness h;
    h.Scan(larger.SelectedPath());
    ASSERT_EQ(h.state->EntryCount, 10);
    // This has to be a copy, because the next scan changes the same state object in place.
    const ListingState before = *h.state;

    h.Scan(smaller.SelectedPath());
    EXPECT_EQ(h.state->EntryCount, 2);
    EXPECT_EQ(h.state->FileCount, 1);
    EXPECT_EQ(h.state->DirCount, 1);
    EXPECT_EQ(h.state->BytesUsed, 2.0);
    // The order readdir gives is not fixed, so the two names are sorted first; "[" comes before
    // "n".
    Lines newNames = {h.state->DisplayName[0], h.state->DisplayName[1]};
    std::sort(newNames.begin(), newNames.end());
    EXPECT_EQ(newNames, Lines({"[new-b]", "new-a"}));
    for (int i = 2; i < 10; ++i) {
        EXPECT_EQ(h.state->DisplayName[i], before.DisplayName[i]);
        EXPECT_EQ(h.state->SizeText[i], before.SizeText[i]);
        EXPECT_EQ(h.state->DateText[i], before.DateText[i]);
        EXPECT_EQ(h.state->TimeText[i], before.TimeText[i]);
        EXPECT_EQ(h.state->AttrText[i], before.AttrText[i]);
    }
}

// Entries are read from disk once and then reused: a second List shows the held ones until
// NeedsScan is set.
TEST(PosixScanTest, ChangedDirectoryIsNotReadAgainWithoutBrowse)
{
    TemporaryDirectory d;
    d.WriteFile("one", "1");
    d.WriteFile("two", "22");

    RealListHarness h;
    ASSERT_EQ(h.Run(d.SelectedPath(), Options(true, false, false, false)), ListOutcome::Listed);
    const Lines first = h.view.Lines();
    ASSERT_EQ(first.size(), 8u);

    d.WriteFile("three", "333");
    ASSERT_EQ(unlink(d.PathOf("one").c_str()), 0);
    ASSERT_EQ(h.Run(d.SelectedPath(), Options(true, false, false, false)), ListOutcome::Listed);
    EXPECT_EQ(h.view.Lines(), first);

    // Setting the flag by hand stands in for Browse. The new scan finds "two" and "three", 2 + 3
    // bytes, where the first had 1 + 2.
    h.state->NeedsScan = 1;
    ASSERT_EQ(h.Run(d.SelectedPath(), Options(true, false, false, false)), ListOutcome::Listed);
    EXPECT_EQ(h.view.Line(5), "Bytes used: 5");
}

// The path is appended directly to SelectedPath, and error is the errno value whose text is
// expected as the reason.
struct OpenFailureCase {
    const char* label;
    std::string relativePath;
    int error;
};

// GoogleTest prints a parameter through this operator, so a failure shows the label rather than
// raw bytes.
std::ostream& operator<<(std::ostream& out, const OpenFailureCase& c) { return out << c.label; }

class OpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

// A directory that cannot be opened gives a null enumeration and the system's own text in reason,
// with no exception needed to report it.
TEST_P(OpenFailureTest, SystemReason)
{
    TemporaryDirectory d;
    d.WriteFile("file", "x");
    PosixFileQueries files;
    std::string reason;
    EXPECT_EQ(files.StartEnumeration(d.SelectedPath() + GetParam().relativePath, reason), nullptr);
    EXPECT_EQ(reason, std::strerror(GetParam().error));
}

// "file/" names something that exists but is no directory, so its reason must differ from that of
// a missing path.
INSTANTIATE_TEST_SUITE_P(Paths, OpenFailureTest,
                         ::testing::Values(OpenFailureCase{"Missing", "missing/", ENOENT},
                                           OpenFailureCase{"RegularFile", "file/", ENOTDIR}));

} // namespace
} // namespace tarnwick::test
