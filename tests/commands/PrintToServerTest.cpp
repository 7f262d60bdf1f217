// SPDX-License-Identifier: MIT
// The Print command through QtPrinter to a real CUPS server with a PDF
// printer, the printed text read back from the PDF file it writes.
#include "commands/InstructionsCommand.h"
#include "commands/PrintCommand.h"
#include "platform/QtLocaleText.h"
#include "platform/QtPrinter.h"
#include "tests/commands/CommandFakes.h"
#include "tests/support/PrintServer.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace tarnwick::test {
namespace {

std::size_t CharacterCountOf(const std::string& utf8)
{
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string WithoutTrailingSpaces(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// What the printout must show: each line of the print behind its prefix,
// trailing spaces dropped, as the eye sees it.
std::vector<std::string> ExpectedRows(const ListingView& view, std::int16_t printLineCount)
{
    std::vector<std::string> rows;
    for (std::int16_t i = 0; i < printLineCount; ++i)
        rows.push_back(WithoutTrailingSpaces("   " + view.Line(i)));
    return rows;
}

std::string Joined(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += "|" + row + "|\n";
    return text;
}

// The page's text rebuilt on a grid of the printed characters: the row from
// the line pitch below the first page's top line, the column from the
// character pitch right of the printable area's left edge. Rows without text
// are empty. Also checks that every word keeps the one character pitch.
struct Grid {
    double left = 0;   // printable area's left edge, in points
    double top = 0;    // yMin of the first page's first row
    double linePitch = 0;
    double characterPitch = 0;
};

std::vector<std::string> RowsOf(const PrintedPage& page, const Grid& grid)
{
    std::map<long, std::string> rows;
    for (const PrintedWord& word : page.words) {
        const std::size_t characters = CharacterCountOf(word.text);
        EXPECT_NEAR((word.xMax - word.xMin) / static_cast<double>(characters), grid.characterPitch, 0.05)
            << "\"" << word.text << "\" is not in the fixed pitch";
        const long row = std::lround((word.yMin - grid.top) / grid.linePitch);
        const long column = std::lround((word.xMin - grid.left) / grid.characterPitch);
        EXPECT_GE(column, 0) << word.text;
        std::string& text = rows[row];
        // Columns count characters; the text is UTF-8.
        const std::size_t have = CharacterCountOf(text);
        if (static_cast<std::size_t>(column) > have)
            text.append(static_cast<std::size_t>(column) - have, ' ');
        else if (!text.empty())
            ADD_FAILURE() << "\"" << word.text << "\" overlaps \"" << text << "\"";
        text += word.text;
    }
    std::vector<std::string> result;
    if (rows.empty())
        return result;
    EXPECT_GE(rows.begin()->first, 0);
    result.resize(static_cast<std::size_t>(rows.rbegin()->first + 1));
    for (const auto& [row, text] : rows)
        if (row >= 0)
            result[static_cast<std::size_t>(row)] = text;
    return result;
}

Grid GridOf(const PrintedDocument& document)
{
    // The printer's default page and margins, as Qt reports them for it.
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    EXPECT_FALSE(printerInfo.isNull());
    const QPageLayout layout = QPrinter(printerInfo).pageLayout();
    Grid grid;
    grid.left = layout.paintRect(QPageLayout::Point).left();

    const PrintedPage& first = document.pages.at(0);
    std::vector<double> tops;
    double widest = 0;
    for (const PrintedWord& word : first.words) {
        tops.push_back(word.yMin);
        const std::size_t characters = CharacterCountOf(word.text);
        if (characters >= 8 && word.xMax - word.xMin > widest) {
            widest = word.xMax - word.xMin;
            grid.characterPitch = widest / static_cast<double>(characters);
        }
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end(), [](double a, double b) { return std::abs(a - b) < 0.5; }),
               tops.end());
    grid.top = tops.at(0);
    grid.linePitch = 1e9;
    for (std::size_t i = 1; i < tops.size(); ++i)
        grid.linePitch = std::min(grid.linePitch, tops[i] - tops[i - 1]);
    return grid;
}

// The words of each line of text that shows: `pdftotext -layout` keeps the
// lines and their order, but spaces only roughly.
std::vector<std::string> WordsOfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string joined;
        for (std::string word; words >> word;)
            joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty())
            lines.push_back(joined);
    }
    return lines;
}

std::vector<std::string> WordsOfLines(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return WordsOfLines(text);
}

std::vector<std::string> PagesOfLayoutText(const std::string& text)
{
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t formFeed; (formFeed = text.find('\f', start)) != std::string::npos; start = formFeed + 1)
        pages.push_back(text.substr(start, formFeed - start));
    return pages;
}

class PrintToServer : public ::testing::Test {
protected:
    // A listing of a real directory with every column, and names whose own
    // leading spaces and non-ASCII letters must come through.
    void ListDirectoryOf(int plainFiles)
    {
        m_directory.WriteFile("  two leading spaces.txt", "12345");
        m_directory.WriteFile("caf\xc3\xa9 cr\xc3\xa8me.txt", std::string(2048, 'c'));
        m_directory.MakeDirectory("subdirectory");
        FillDirectory(m_directory, plainFiles);
        m_window.state.NeedsScan = 1;
        ASSERT_EQ(RunListCommand(m_window.state, m_window.lastScan, m_directory.SelectedPath(), {1, 1, 1, 1},
                                 {m_window.view, m_window.messages, m_window.pointer, m_window.files, m_dateTime,
                                  m_numbers}),
                  ListOutcome::Listed);
        ASSERT_EQ(m_window.state.EntryCount, plainFiles + 3);
    }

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
    PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.at(0);
    const std::vector<PrintedDocument> documents = server.TakePrintedDocuments();
    ASSERT_EQ(documents.size(), 1u) << server.JobList() << server.ErrorLog();
    const PrintedDocument& document = documents[0];
    ASSERT_EQ(document.pages.size(), 1u);

    std::vector<std::string> expected = ExpectedRows(m_window.view, m_window.state.PrintLineCount);
    ASSERT_EQ(expected.size(), 7u + 7u);
    const std::vector<std::string> rows = RowsOf(document.pages[0], GridOf(document));
    // The last line, three spaces, leaves no mark on paper.
    ASSERT_EQ(expected.back(), "");
    expected.pop_back();
    EXPECT_EQ(Joined(rows), Joined(expected));

    const std::vector<std::string> layoutPages = PagesOfLayoutText(document.layoutText);
    ASSERT_EQ(layoutPages.size(), 1u);
    EXPECT_EQ(Joined(WordsOfLines(layoutPages[0])), Joined(WordsOfLines(expected)));
}

TEST_F(PrintToServer, LongReportGoesOnToASecondPage)
{
    ListDirectoryOf(117);
    ASSERT_EQ(m_window.state.PrintLineCount, 127);
    PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.at(0);
    const std::vector<PrintedDocument> documents = server.TakePrintedDocuments();
    ASSERT_EQ(documents.size(), 1u) << "one document for one command\n" << server.JobList();
    const PrintedDocument& document = documents[0];
    // 127 lines of 10 points fill more than one page of A4 or Letter and less than two.
    ASSERT_EQ(document.pages.size(), 2u);

    const Grid grid = GridOf(document);
    const std::vector<std::string> firstPage = RowsOf(document.pages[0], grid);
    const std::vector<std::string> secondPage = RowsOf(document.pages[1], grid);
    const std::vector<std::string> expected = ExpectedRows(m_window.view, m_window.state.PrintLineCount);
    ASSERT_GT(firstPage.size(), 40u) << "the first page is filled before the next begins";
    ASSERT_GT(secondPage.size(), 1u);
    ASSERT_LT(firstPage.size() + secondPage.size(), expected.size() + 1);

    EXPECT_EQ(Joined(firstPage), Joined({expected.begin(), expected.begin() + static_cast<long>(firstPage.size())}));
    // The second page goes on where the first ended, past any blank lines
    // that closed the first page and left no mark on it.
    const auto continuesAt = [&](std::size_t start) {
        return start + secondPage.size() <= expected.size() &&
               std::equal(secondPage.begin(), secondPage.end(), expected.begin() + static_cast<long>(start));
    };
    std::size_t start = firstPage.size();
    while (!continuesAt(start) && start < expected.size() && expected[start].empty())
        ++start;
    ASSERT_LE(start + secondPage.size(), expected.size());
    EXPECT_EQ(Joined(secondPage),
              Joined({expected.begin() + static_cast<long>(start),
                      expected.begin() + static_cast<long>(start + secondPage.size())}));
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
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    EXPECT_EQ(m_messages.shown, (std::vector<ShownMessage>{{"No default printer is set up.", "Print error"}}));
    EXPECT_EQ(server.JobList(), "");
    EXPECT_TRUE(server.TakePrintedDocuments().empty());
}

TEST_F(PrintToServer, RefusedJobIsReportedWithTheServersReason)
{
    ListDirectoryOf(1);
    PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);
    server.RunClient({"cupsreject", "-r", "Closed for the test", "PDF"});

    RunPrintCommand(m_window.view, m_window.state, m_printer, m_messages);

    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].title, "Print error");
    const std::string& message = m_messages.shown[0].message;
    EXPECT_EQ(message.rfind("The print system refused the job: ", 0), 0u) << message;
    EXPECT_NE(message.find("not accepting jobs"), std::string::npos) << message;
    EXPECT_EQ(server.JobList(), "");
    EXPECT_TRUE(server.TakePrintedDocuments().empty());
}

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
    EXPECT_NE(server.JobList().find("Failing-1"), std::string::npos) << server.JobList();
}

} // namespace
} // namespace tarnwick::test
