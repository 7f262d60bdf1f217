// SPDX-License-Identifier: MIT
// The Print command through QtPrinter to a real CUPS server with a PDF
// printer, the printed text read back from the PDF file it writes.
#include "commands/InstructionsCommand.h"
#include "commands/PrintCommand.h"
#include "platform/QtLocaleText.h"
#include "platform/QtPrinter.h"
#include "tests/commands/CommandFakes.h"
#include "tests/support/PrintServer.h"
#include "tests/support/PrintedText.h"

#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace tarnwick::test {
namespace {

// What the printout must show: each line of the print behind its prefix,
// trailing spaces dropped, as the eye sees it.
std::vector<std::string> ExpectedRows(const ListingView& view, std::int16_t printLineCount)
{
    std::vector<std::string> rows;
    // The last pass reads one line past the end of the view after a listing. That gives empty
    // text, and dropping the spaces of the prefix leaves an empty row.
    for (std::int16_t i = 0; i < printLineCount; ++i)
        rows.push_back(WithoutTrailingSpaces("   " + view.Line(i)));
    return rows;
}

class PrintToServer : public ::testing::Test {
protected:
    // A listing of a real directory with every column, and names whose own
    // leading spaces and non-ASCII letters must come through.
    void ListDirectoryOf(int plainFiles)
    {
        m_directory.WriteFile("  two leading spaces.txt", "12345");
        // The accented letters are written as UTF-8 bytes. A space and an "m" follow the escapes;
        // as neither is a hexadecimal digit, the escapes end where they should.
        m_directory.WriteFile("caf\xc3\xa9 cr\xc3\xa8me.txt", std::string(2048, 'c'));
        m_directory.MakeDirectory("subdirectory");
        FillDirectory(m_directory, plainFiles);
        // Set here because the helper calls RunListCommand itself instead of BrowseAndList. That
        // lets it pass the Qt date and number texts in place of the fixed ones held by the window.
        m_window.state.NeedsScan = 1;
        ASSERT_EQ(RunListCommand(m_window.state, m_window.lastScan, m_directory.SelectedPath(), {1, 1, 1, 1},
                                 {m_window.view, m_window.messages, m_window.pointer, m_window.files, m_dateTime,
                                  m_numbers}),
                  ListOutcome::Listed);
        // Two named files and one directory come on top of the plain files, so 4 plain files give
        // 7 entries.
        ASSERT_EQ(m_window.state.EntryCount, plainFiles + 3);
    }

    // GoogleTest builds a new fixture for each test, so files, listing state and recorded messages
    // do not carry over from one to the next.
    TemporaryDirectory m_directory;
    ListingWindow m_window;
    QtDateTimeText m_dateTime;
    QtNumberFormat m_numbers;
    QtPrinter m_printer;
    RecordingMessageBox m_messages;
};

TEST_F(PrintToServer, PrintsEveryLineBehindThreeSpacesInOrder)
{
    ListDirectoryOf(4);
    // The server must be set up before the command runs, because the print goes to whatever
    // default destination exists at that moment.
    PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    // The streamed text is evaluated only when the check fails, that is, when a message exists, so
    // at(0) is not reached on an empty list.
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.at(0);
    const std::vector<PrintedDocument> documents = server.TakePrintedDocuments();
    ASSERT_EQ(documents.size(), 1u) << server.JobList() << server.ErrorLog();
    const PrintedDocument& document = documents[0];
    ASSERT_EQ(document.pages.size(), 1u);

    std::vector<std::string> expected = ExpectedRows(m_window.view, m_window.state.PrintLineCount);
    // Seven entries, four plain files and three from the helper, and seven further lines make 14.
    ASSERT_EQ(expected.size(), 7u + 7u);
    const std::vector<std::string> rows = RowsOf(document.pages[0], GridOf(document));
    // The last line, three spaces, leaves no mark on paper.
    ASSERT_EQ(expected.back(), "");
    // Just the last row is dropped. Blank lines between printed ones stay in the expected rows, so
    // RowsOf has to return them as empty rows.
    expected.pop_back();
    EXPECT_EQ(Joined(rows), Joined(expected));

    const std::vector<std::string> layoutPages = PagesOfLayoutText(document.layoutText);
    ASSERT_EQ(layoutPages.size(), 1u);
    // Checks the same print by a second route, the layout text. Both sides pass through
    // WordsOfLines, so they are compared in the same form.
    EXPECT_EQ(Joined(WordsOfLines(layoutPages[0])), Joined(WordsOfLines(expected)));
}

TEST_F(PrintToServer, LongReportGoesOnToASecondPage)
{
    ListDirectoryOf(117);
    // 117 plain files and 3 more entries make 120, and the seven further lines bring the count to
    // 127.
    ASSERT_EQ(m_window.state.PrintLineCount, 127);
    PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.at(0);
    const std::vector<PrintedDocument> documents = server.TakePrintedDocuments();
    ASSERT_EQ(documents.size(), 1u) << "one document for one command\n" << server.JobList();
    const PrintedDocument& document = documents[0];
    // 127 lines of 10 points fill more than one page of A4 or Letter and less than two.
    ASSERT_EQ(document.pages.size(), 2u);

    // One grid taken from the whole document serves both pages, so their rows are measured alike.
    const Grid grid = GridOf(document);
    const std::vector<std::string> firstPage = RowsOf(document.pages[0], grid);
    const std::vector<std::string> secondPage = RowsOf(document.pages[1], grid);
    const std::vector<std::string> expected = ExpectedRows(m_window.view, m_window.state.PrintLineCount);
    ASSERT_GT(firstPage.size(), 40u) << "the first page is filled before the next begins";
    ASSERT_GT(secondPage.size(), 1u);
    // Means at most 127 rows in total. There may be fewer, because blank lines at the foot of a
    // page leave no row.
    ASSERT_LT(firstPage.size() + secondPage.size(), expected.size() + 1);

    EXPECT_EQ(Joined(firstPage), Joined({expected.begin(), expected.begin() + static_cast<long>(firstPage.size())}));
    // The second page goes on where the first ended, past any blank lines
    // that closed the first page and left no mark on it.
    const auto continuesAt = [&](std::size_t start) {
        // The length is checked first because std::equal with three iterators takes the second
        // range to be as long as the first and would otherwise read past the end of expected.
        return start + secondPage.size() <= expected.size() &&
               std::equal(secondPage.begin(), secondPage.end(), expected.begin() + static_cast<long>(start));
    };
    std::size_t start = firstPage.size();
    while (!continuesAt(start) && start < expected.size() && expected[start].empty())
        ++start;
    // The search can end without a match, so this must hold before the iterators below are formed.
    ASSERT_LE(start + secondPage.size(), expected.size());
    // Compares the text again although the search may already have matched, because a mismatch
    // then shows both texts rather than a bare false.
    EXPECT_EQ(Joined(secondPage),
              Joined({expected.begin() + static_cast<long>(start),
                      expected.begin() + static_cast<long>(start + secondPage.size())}));
    // What remains after the second page must be blank. That is at least the last line of the
    // print, which holds nothing but its prefix.
    for (std::size_t i = start + secondPage.size(); i < expected.size(); ++i)
        EXPECT_EQ(expected[i], "") << "line " << i << " is missing from the printout";

    const std::vector<std::string> layoutPages = PagesOfLayoutText(document.layoutText);
    ASSERT_EQ(layoutPages.size(), 2u);
    EXPECT_EQ(Joined(WordsOfLines(layoutPages[0])), Joined(WordsOfLines(firstPage)));
    EXPECT_EQ(Joined(WordsOfLines(layoutPages[1])), Joined(WordsOfLines(secondPage)));
}

TEST_F(PrintToServer, PrintingTwiceGivesTwoEqualDocuments)
{
    ListDirectoryOf(2);
    PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);
    // Taking the documents between the two commands keeps them apart: the second take must hold
    // one document, not both.
    const std::vector<PrintedDocument> first = server.TakePrintedDocuments();
    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);
    const std::vector<PrintedDocument> second = server.TakePrintedDocuments();

    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.at(0);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].layoutText, first[0].layoutText);
    EXPECT_EQ(Joined(WordsOfLines(first[0].layoutText)),
              Joined(WordsOfLines(ExpectedRows(m_window.view, m_window.state.PrintLineCount))));
}

// A printer that records calls shows an empty document here, as EndDocument is called without a
// line before it. QtPrinter must turn that same call into no job and no error.
TEST_F(PrintToServer, NoLineToPrintSendsNoJob)
{
    // The Instructions page before any List: PrintLineCount is 0.
    RunInstructionsCommand(m_window.view);
    PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.at(0);
    EXPECT_EQ(server.JobList(), "") << "no blank sheet";
    EXPECT_TRUE(server.TakePrintedDocuments().empty());
}

TEST_F(PrintToServer, WithoutDefaultDestinationSaysSoAndPrintsNothing)
{
    ListDirectoryOf(1);
    PrintServer server(PrintServer::Setup::NoDefaultDestination);
    // Makes sure that Qt sees no default printer either; otherwise the message checked below could
    // not be put down to the missing destination.
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    // The title comes from the Print command and the text from the printer's result, so this
    // checks the path from QtPrinter to the box as well as the wording.
    EXPECT_EQ(m_messages.shown, (std::vector<ShownMessage>{{"No default printer is set up.", "Print error"}}));
    EXPECT_EQ(server.JobList(), "");
    EXPECT_TRUE(server.TakePrintedDocuments().empty());
}

TEST_F(PrintToServer, RefusedJobIsReportedWithTheServersReason)
{
    ListDirectoryOf(1);
    PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);
    // cupsreject makes the queue turn away new jobs while it remains the default destination. The
    // print therefore fails when it is submitted, and no job appears in the list.
    server.RunClient({"cupsreject", "-r", "Closed for the test", "PDF"});

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].title, "Print error");
    const std::string& message = m_messages.shown[0].message;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(message.rfind("The print system refused the job: ", 0), 0u) << message;
    // Checks a fragment, because the rest of the sentence is the server's own wording.
    EXPECT_NE(message.find("not accepting jobs"), std::string::npos) << message;
    EXPECT_EQ(server.JobList(), "");
    EXPECT_TRUE(server.TakePrintedDocuments().empty());
}

// Here the job is accepted and fails afterwards, so unlike a refused one it has a place in the job
// list. The message is checked right after the command returns, so the command must wait until the
// outcome of the job is known.
TEST_F(PrintToServer, FailedJobIsReportedWithTheServersReason)
{
    ListDirectoryOf(1);
    PrintServer server(PrintServer::Setup::FailingPrinterAsDefault);

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    ASSERT_EQ(m_messages.shown.size(), 1u) << server.JobList() << server.ErrorLog();
    EXPECT_EQ(m_messages.shown[0].title, "Print error");
    const std::string& message = m_messages.shown[0].message;
    // CUPS stops a job whose filter fails; it stays in the queue, unprinted.
    EXPECT_EQ(message, "The print job stopped: Filter failed.") << server.ErrorLog();
    // CUPS names a job after its destination and number, so this is job 1 on the printer called
    // Failing.
    EXPECT_NE(server.JobList().find("Failing-1"), std::string::npos) << server.JobList();
}

} // namespace
} // namespace tarnwick::test
