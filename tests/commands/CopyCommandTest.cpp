// SPDX-License-Identifier: MIT
#include "commands/CopyCommand.h"
#include "commands/InstructionsCommand.h"
#include "tests/commands/CommandFakes.h"

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

// Runs the Copy command on a view held in memory and checks both the text left on a recording
// clipboard and the order of the calls that put it there. The view is filled by the List command
// from a real directory, by the Instructions command, or not at all. Expected text is built from
// lines by one helper, which ends them with CR LF. Old data goes onto the clipboard before the
// command runs, so the tests can tell replacing from adding.
const std::vector<std::string> kClearThenSet = {"Clear", "SetText"};

// The last line gets its break like the others: "a" and " " give "a", CR LF, a space, CR LF. An
// empty list gives empty text.
std::string LinesWithBreaks(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class CopyListing : public ::testing::TestWithParam<int> {};

TEST_P(CopyListing, LeavesEveryLineWithCrLfAndNothingElse)
{
    const int entries = GetParam();
    TemporaryDirectory directory;
    FillDirectory(directory, entries);
    ListingWindow window;
    ASSERT_EQ(window.BrowseAndList(directory.SelectedPath(), {1, 1, 1, 1}), ListOutcome::Listed);
    const std::vector<std::string> viewBefore = window.view.Lines();
    // The report has six lines besides its entries, so even an empty directory gives six lines to
    // copy.
    ASSERT_EQ(viewBefore.size(), static_cast<std::size_t>(entries + 6));

    RecordingClipboard clipboard;
    // An image format that SetText does not touch: without Clear it would survive, and Formats()
    // would hold two items instead of one.
    clipboard.Put("image/png", "\x89PNG...");
    clipboard.Put(RecordingClipboard::kText, "old text");
    RunCopyCommand(window.view, clipboard);

    EXPECT_EQ(clipboard.Calls(), kClearThenSet) << "cleared first, the text set once";
    ASSERT_EQ(clipboard.Formats().size(), 1u) << "nothing but the text remains";
    const std::string& text = clipboard.Formats().at(RecordingClipboard::kText);
    EXPECT_EQ(text, LinesWithBreaks(viewBefore));
    // No indent and no extra line, unlike a printout; blank lines are " " CR LF.
    EXPECT_EQ(text.rfind("Directory of ", 0), 0u);
    // The first CR LF ends the heading. Finding CR LF, space, CR LF at that same position proves
    // the second line is exactly one space.
    EXPECT_EQ(text.find("\r\n \r\n"), text.find("\r\n"));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(window.view.Lines(), viewBefore);
}

INSTANTIATE_TEST_SUITE_P(Entries, CopyListing, ::testing::Values(0, 2, 5));

// With no lines the command clears and stops there: old data goes, and SetText is not called even
// with empty text.
TEST(CopyCommand, EmptyViewLeavesTheClipboardEmpty)
{
    MemoryListingView view;
    RecordingClipboard clipboard;
    clipboard.Put("image/png", "\x89PNG...");
    clipboard.Put(RecordingClipboard::kText, "old text");

    RunCopyCommand(view, clipboard);

    EXPECT_TRUE(clipboard.Formats().empty());
    EXPECT_EQ(clipboard.Calls(), std::vector<std::string>{"Clear"});
}

TEST(CopyCommand, InstructionsPageIsNineLinesOf380Characters)
{
    MemoryListingView view;
    RunInstructionsCommand(view);
    RecordingClipboard clipboard;

    RunCopyCommand(view, clipboard);

    const std::string& text = clipboard.Formats().at(RecordingClipboard::kText);
    // The nine lines hold 362 characters and their nine breaks add 18, which makes 380.
    EXPECT_EQ(text.size(), 380u);
    EXPECT_EQ(text, LinesWithBreaks(kInstructionsPage));
}

TEST(CopyCommand, CopyingTwiceGivesTheSameTextNotADoubledOne)
{
    MemoryListingView view;
    RunInstructionsCommand(view);
    RecordingClipboard clipboard;

    RunCopyCommand(view, clipboard);
    // A copy, not a reference, because the second run changes the map entry that at() refers to.
    const std::string first = clipboard.Formats().at(RecordingClipboard::kText);
    RunCopyCommand(view, clipboard);

    EXPECT_EQ(clipboard.Formats().at(RecordingClipboard::kText), first);
    EXPECT_EQ(first.size(), 380u);
    EXPECT_EQ(clipboard.Calls(), (std::vector<std::string>{"Clear", "SetText", "Clear", "SetText"}));
}

} // namespace
} // namespace tarnwick::test
