// SPDX-License-Identifier: MIT
#include "commands/GetListLine.h"
#include "commands/InstructionsCommand.h"
#include "commands/PrintCommand.h"
#include "tests/commands/CommandFakes.h"

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

// Runs the Print command on a view and a listing state, with a printer and a message box that
// record what they are asked to do. The command takes its text from the view but the number of
// lines from PrintLineCount in the state, and many tests here turn on the two disagreeing. After a
// listing the count is one more than the view holds; after the Instructions page it still belongs
// to the earlier listing. An empty view or a failed document ends in a message box, titled "Print
// error" in both cases.
const ShownMessage kNothingToPrint{"Nothing to print: Try Listing first.", "Print error"};

// Puts three spaces before the text, so a page line holding one space becomes four spaces, not an
// empty line.
std::vector<std::string> WithPrefix(const std::vector<std::string>& lines)
{
    std::vector<std::string> printed;
    for (const std::string& line : lines)
        printed.push_back("   " + line);
    return printed;
}

// The index arrives with 32 bits and is cut to 16 before the view is read: 65538 becomes 65538 -
// 65536 = 2 and finds "third". Indexes at or past the count give empty text, which the Print
// command relies on for its last line.
TEST(GetListLine, ReadsTheViewThroughItsSixteenBitIndex)
{
    MemoryListingView view;
    for (const char* line : {"first", " ", "third"})
        view.Append(line);

    // The index is 32 bits wide here so that 65538 reaches GetListLine whole and the narrowing
    // takes place there.
    struct Case {
        std::int32_t index;
        std::string expected;
    };
    const Case cases[] = {
        {0, "first"}, {1, " "}, {2, "third"},
        {3, ""},        // at the count
        {200, ""},      // beyond it
        {65536 + 2, "third"}, // the list box's index keeps the low 16 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetListLine(view, c.index), c.expected) << "index " << c.index;
    EXPECT_EQ(view.Count(), 3);
}

TEST(PrintCommand, EmptyViewShowsMessageAndSendsNothingAtAll)
{
    // Whatever PrintLineCount says, an empty view decides.
    for (const std::int16_t printLineCount : {0, 7, 12}) {
        // Fresh objects in each pass, so the messages and calls of one count do not add to the
        // next.
        MemoryListingView view;
        ListingState state;
        state.PrintLineCount = printLineCount;
        RecordingPrinter printer;
        RecordingMessageBox messages;

        RunPrintCommand(view, state, printer, messages);

        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kNothingToPrint}) << "PrintLineCount " << printLineCount;
        EXPECT_EQ(printer.Calls(), 0) << "not even an end of document";
    }
}

class PrintListing : public ::testing::TestWithParam<int> {};

// The command prints PrintLineCount lines, one more than the view has. With 3 entries the view
// holds 9 lines and the document 10, the last being the prefix before empty text.
TEST_P(PrintListing, PrintsEntryCountPlusSevenLinesBehindThreeSpaces)
{
    const int entries = GetParam();
    TemporaryDirectory directory;
    FillDirectory(directory, entries);
    ListingWindow window;
    ASSERT_EQ(window.BrowseAndList(directory.SelectedPath(), {1, 1, 1, 1}), ListOutcome::Listed);
    ASSERT_EQ(window.view.Count(), entries + 6);
    const std::vector<std::string> viewBefore = window.view.Lines();

    RecordingPrinter printer;
    RecordingMessageBox messages;
    RunPrintCommand(window.view, window.state, printer, messages);

    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(printer.Documents().size(), 1u);
    // No line left open means that EndDocument came after the last PrintLine.
    EXPECT_TRUE(printer.OpenLines().empty());
    const std::vector<std::string>& lines = printer.Documents()[0];
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(entries + 7));
    // Leaves out the last printed line, which has no counterpart in viewBefore; including it would
    // read past the end of that vector.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i], "   " + viewBefore[i]) << "line " << i;
    // One past the view's end reads as empty text.
    EXPECT_EQ(lines.back(), "   ");
    // The report's blank lines hold one space.
    EXPECT_EQ(lines[1], "    ");
    EXPECT_EQ(lines[static_cast<std::size_t>(entries) + 2], "    ");
    EXPECT_EQ(window.view.Lines(), viewBefore);
    // Printing reads the count without using it up, so the same listing can be printed again.
    EXPECT_EQ(window.state.PrintLineCount, entries + 7);
}

INSTANTIATE_TEST_SUITE_P(Entries, PrintListing, ::testing::Values(0, 1, 3, 40));

class PrintInstructionsAfterListing : public ::testing::TestWithParam<int> {};

// The Instructions command changes the view and not PrintLineCount, so the page is cut or padded
// to the length of the listing before it.
TEST_P(PrintInstructionsAfterListing, PrintsPrintLineCountLinesOfThePage)
{
    const int entries = GetParam();
    TemporaryDirectory directory;
    FillDirectory(directory, entries);
    ListingWindow window;
    ASSERT_EQ(window.BrowseAndList(directory.SelectedPath()), ListOutcome::Listed);
    RunInstructionsCommand(window.view);

    RecordingPrinter printer;
    RecordingMessageBox messages;
    RunPrintCommand(window.view, window.state, printer, messages);

    // 0 entries: the first seven lines; 1: eight; 2: all nine; 5: nine and
    // then three lines of the prefix alone.
    std::vector<std::string> expected = WithPrefix(kInstructionsPage);
    // One resize covers both cases, dropping surplus page lines or adding the prefix alone, which
    // is what a line past the end of the view prints as.
    expected.resize(static_cast<std::size_t>(entries + 7), "   ");
    ASSERT_EQ(printer.Documents().size(), 1u);
    EXPECT_EQ(printer.Documents()[0], expected);
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, PrintInstructionsAfterListing, ::testing::Values(0, 1, 2, 5));

// The view has lines, so there is no message, but a new state has a PrintLineCount of 0, so no
// line is sent either. EndDocument is still called.
TEST(PrintCommand, InstructionsBeforeAnyListingSendsOnlyAnEndOfDocument)
{
    MemoryListingView view;
    ListingState state;
    RunInstructionsCommand(view);

    RecordingPrinter printer;
    RecordingMessageBox messages;
    RunPrintCommand(view, state, printer, messages);

    // One call together with one empty document shows that the call was EndDocument and not
    // PrintLine.
    EXPECT_EQ(printer.Calls(), 1);
    ASSERT_EQ(printer.Documents().size(), 1u);
    EXPECT_TRUE(printer.Documents()[0].empty());
    EXPECT_TRUE(messages.shown.empty());
}

// A List without a path leaves the page in the view, yet it raises PrintLineCount from 0 to 7, the
// count for no entries. Print therefore sends seven of the nine page lines instead of none.
TEST(PrintCommand, ListWithoutSelectedPathThenPrintGivesFirstSevenLinesOfThePage)
{
    ListingWindow window;
    RunInstructionsCommand(window.view);
    ASSERT_EQ(window.List(""), ListOutcome::NoDirectorySelected);
    ASSERT_EQ(window.view.Lines(), kInstructionsPage);

    RecordingPrinter printer;
    RecordingMessageBox messages;
    RunPrintCommand(window.view, window.state, printer, messages);

    const std::vector<std::string> expected = WithPrefix(
        std::vector<std::string>(kInstructionsPage.begin(), kInstructionsPage.begin() + 7));
    ASSERT_EQ(printer.Documents().size(), 1u);
    EXPECT_EQ(printer.Documents()[0], expected);
    EXPECT_EQ(printer.Documents()[0].back(), "    ") << "ends at the page's second blank line";
    EXPECT_TRUE(messages.shown.empty());
}

TEST(PrintCommand, PrintingTwiceSendsTheSameDocumentTwice)
{
    TemporaryDirectory directory;
    FillDirectory(directory, 4);
    ListingWindow window;
    ASSERT_EQ(window.BrowseAndList(directory.SelectedPath(), {1, 0, 1, 0}), ListOutcome::Listed);
    const std::vector<std::string> viewBefore = window.view.Lines();

    RecordingPrinter printer;
    RecordingMessageBox messages;
    RunPrintCommand(window.view, window.state, printer, messages);
    RunPrintCommand(window.view, window.state, printer, messages);

    ASSERT_EQ(printer.Documents().size(), 2u);
    // Four entries and seven further lines make 11.
    EXPECT_EQ(printer.Documents()[0].size(), 11u);
    EXPECT_EQ(printer.Documents()[0], printer.Documents()[1]);
    EXPECT_EQ(window.view.Lines(), viewBefore);
    EXPECT_EQ(window.state.PrintLineCount, 11);
}

TEST(PrintCommand, PrinterFailureIsShownInPrintErrorBox)
{
    MemoryListingView view;
    view.Append("line");
    ListingState state;
    // Set by hand to match the one line in the view, since no List has run to set it.
    state.PrintLineCount = 1;

    RecordingPrinter printer;
    // The failure comes back from EndDocument, after the lines were sent, so the document is
    // recorded as usual. The reason given here must reach the box word for word.
    printer.AnswerEndDocumentWith({false, "The print job failed: Filter failed."});
    RecordingMessageBox messages;
    RunPrintCommand(view, state, printer, messages);

    ASSERT_EQ(printer.Documents().size(), 1u);
    EXPECT_EQ(printer.Documents()[0], std::vector<std::string>{"   line"});
    EXPECT_EQ(messages.shown, (std::vector<ShownMessage>{{"The print job failed: Filter failed.", "Print error"}}));
}

} // namespace
} // namespace tarnwick::test
