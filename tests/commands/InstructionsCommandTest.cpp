// SPDX-License-Identifier: MIT
#include "commands/InstructionsCommand.h"
#include "tests/commands/CommandFakes.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tarnwick::test {
namespace {

// Runs the Instructions command on a view and checks that the fixed page replaces whatever was
// shown, whether nothing, the page itself or a listing. Where a listing came first, the tests also
// check that the command leaves the listing state alone. That matters to the commands run
// afterwards: a List without a new Browse must still find the entries of the earlier scan. The
// order of List, Instructions and List again is therefore part of what is tested.
TEST(InstructionsCommand, ShowsTheNineLinesInOrder)
{
    MemoryListingView view;
    RunInstructionsCommand(view);

    EXPECT_EQ(view.Lines(), kInstructionsPage);
    // Lengths in characters, in page order. The two lines of length 1 are blank to the eye but not
    // empty, and they count towards the total of 362.
    const std::size_t lengths[] = {12, 1, 60, 51, 59, 61, 1, 50, 67};
    // Stops the test on a wrong count, so the loop below reads no line or length that does not
    // exist.
    ASSERT_EQ(view.Count(), 9);
    for (std::int16_t i = 0; i < 9; ++i)
        EXPECT_EQ(view.Line(i).size(), lengths[i]) << "line " << i;
    EXPECT_EQ(view.RefreshCount(), 0) << "no refresh asked for";
}

TEST(InstructionsCommand, RunningTwiceLeavesNineLines)
{
    MemoryListingView view;
    RunInstructionsCommand(view);
    // A command that appended without clearing would leave 18 lines here.
    RunInstructionsCommand(view);

    EXPECT_EQ(view.Lines(), kInstructionsPage);
}

TEST(InstructionsCommand, ReplacesAListingAndLeavesTheListingStateAsItWas)
{
    TemporaryDirectory directory;
    FillDirectory(directory, 3);
    // A directory beside the three files, so the listing holds both kinds of entry when its state
    // is compared.
    directory.MakeDirectory("sub");
    ListingWindow window;
    ASSERT_EQ(window.BrowseAndList(directory.SelectedPath(), {1, 1, 1, 1}), ListOutcome::Listed);
    // Taken by value: a reference would follow later changes and make the comparisons below pass
    // whatever the command did.
    const ListingState before = window.state;
    // The listing may have refreshed the view itself, so the test compares with this count and not
    // with zero.
    const int refreshes = window.view.RefreshCount();

    RunInstructionsCommand(window.view);

    EXPECT_EQ(window.view.Lines(), kInstructionsPage);
    EXPECT_EQ(window.view.RefreshCount(), refreshes);
    EXPECT_EQ(window.state.EntryCount, before.EntryCount);
    EXPECT_EQ(window.state.NeedsScan, before.NeedsScan);
    EXPECT_EQ(window.state.PrintLineCount, before.PrintLineCount);
    EXPECT_EQ(window.state.BytesUsed, before.BytesUsed);
    EXPECT_EQ(window.state.FileCount, before.FileCount);
    EXPECT_EQ(window.state.DirCount, before.DirCount);
    EXPECT_EQ(window.state.DisplayName, before.DisplayName);
    EXPECT_EQ(window.state.SizeText, before.SizeText);
    EXPECT_EQ(window.state.DateText, before.DateText);
    EXPECT_EQ(window.state.TimeText, before.TimeText);
    EXPECT_EQ(window.state.AttrText, before.AttrText);
}

TEST(InstructionsCommand, ListAfterThePageRebuildsTheReportFromTheStoredEntries)
{
    TemporaryDirectory directory;
    FillDirectory(directory, 2);
    ListingWindow window;
    ASSERT_EQ(window.BrowseAndList(directory.SelectedPath()), ListOutcome::Listed);
    RunInstructionsCommand(window.view);
    // Had the page touched the state, the next List would see this change.
    ASSERT_EQ(std::remove(directory.PathOf("file-1.txt").c_str()), 0);
    directory.WriteFile("added.txt");

    // Calls List and not BrowseAndList, which would set NeedsScan and read the directory again.
    ASSERT_EQ(window.List(directory.SelectedPath(), {1, 0, 0, 0}), ListOutcome::Listed);

    // The count alone cannot tell stored entries from a new scan: with one file removed and one
    // added, both give two. The names checked below decide it.
    ASSERT_EQ(window.view.Count(), 2 + 6);
    std::string entries = window.view.Line(2) + "|" + window.view.Line(3);
    EXPECT_NE(entries.find("file-1.txt"), std::string::npos) << entries;
    EXPECT_NE(entries.find("file-2.txt"), std::string::npos) << entries;
    EXPECT_EQ(entries.find("added.txt"), std::string::npos) << entries;
    // The Size option now ticked shows in the rebuilt lines.
    EXPECT_GT(window.view.Line(2).size(), 33u);
}

} // namespace
} // namespace tarnwick::test
