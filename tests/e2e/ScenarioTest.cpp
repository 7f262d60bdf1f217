// SPDX-License-Identifier: MIT
// The built program on a private X server and a private print server, driven
// by keyboard and mouse as a person would: what it copies and prints is what
// tarnwick-report lists for the same directory and options.
#include "tests/e2e/ProgramDriver.h"
#include "tests/support/PrintServer.h"
#include "tests/support/PrintedText.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// A directory as a user keeps one: files of several sizes and times, a
// subdirectory with a long name, a hidden file, a read-only file and a name
// with letters beyond ASCII.
void FillWithEverydayEntries(const TemporaryDirectory& directory)
{
    directory.WriteFile("notes.txt", std::string(1234, 'n'));
    directory.Touch("notes.txt", 920469909); // 1999-03-03 14:05:09 UTC
    directory.WriteFile("empty at midnight.dat");
    directory.Touch("empty at midnight.dat", 946684800); // 2000-01-01 00:00:00 UTC
    directory.WriteFile("Z\xc3\xbcrich \xce\xa9 budget.txt", std::string(56789, 'z'));
    directory.Touch("Z\xc3\xbcrich \xce\xa9 budget.txt", 946684798); // 1999-12-31 23:59:58 UTC
    directory.WriteFile(".profile", "export A=1\n");
    directory.WriteFile("read-only.cfg", "fixed");
    chmod(directory.PathOf("read-only.cfg").c_str(), 0444);
    directory.MakeDirectory("Quarterly reports for the northern region");
    directory.Touch("Quarterly reports for the northern region", 1000000000); // 2001-09-09 01:46:40 UTC
}

std::string LineOf(const std::vector<std::string>& report, const std::string& start)
{
    for (const std::string& line : report)
        if (line.rfind(start, 0) == 0)
            return line;
    return "(no line starts with \"" + start + "\")";
}

// Waits until the print server has seen a job: the program submits it while
// the test goes on.
::testing::AssertionResult WaitForPrintJob(const PrintServer& server)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (server.JobList().find("PDF-") != std::string::npos)
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(50ms);
    }
    return ::testing::AssertionFailure() << "no print job reached the server: " << server.ErrorLog();
}

class ProgramScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(XToolsInstalled());
        ASSERT_TRUE(LocalesInstalled(kProgramEnvironment));
        try {
            m_display = std::make_unique<XvfbServer>();
        } catch (const std::exception& error) {
            FAIL() << error.what();
        }
    }

    std::unique_ptr<XvfbServer> m_display;
};

TEST_F(ProgramScenario, BrowseListCopyPrintInstructionsAndExitGiveTheReportsLines)
{
    TemporaryDirectory fixture;
    FillWithEverydayEntries(fixture);
    std::unique_ptr<PrintServer> printServer;
    try {
        printServer = std::make_unique<PrintServer>(PrintServer::Setup::PdfPrinterAsDefault);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }

    const std::string directory = RealPathOf(fixture.Path());
    const ReportOptions options{.size = true, .date = true, .time = false, .attributes = true};
    const std::vector<std::string> report = ReportLines(directory, options);
    ASSERT_EQ(report.size(), 6u + 6u) << "header, blank, six entries, blank, three totals";
    // The reference itself, where it can be told by hand.
    EXPECT_EQ(report[0], "Directory of " + directory + "/");
    EXPECT_EQ(LineOf(report, "notes.txt"), "notes.txt                                1234     3/3/99 ----");
    EXPECT_EQ(LineOf(report, "[Quarterly"), "[Quarterly reports for the n...]        <DIR>     9/9/01 ----");
    EXPECT_EQ(LineOf(report, "Z\xc3\xbcrich"),
              "Z\xc3\xbcrich \xce\xa9 budget.txt                     56789   12/31/99 ----");
    // Name 33, size 12, date 11, attributes 5: the attributes are the last five.
    EXPECT_EQ(LineOf(report, "read-only.cfg").substr(0, 45), "read-only.cfg                               5");
    EXPECT_EQ(LineOf(report, "read-only.cfg").substr(56), " ---R");
    EXPECT_EQ(LineOf(report, ".profile").substr(56), " --H-");
    EXPECT_EQ(LineOf(report, "Bytes used"), "Bytes used: 58,039");

    // Something of another program's on the clipboard, for Copy to replace.
    ASSERT_TRUE(PutOnClipboard("text from before the copy"));

    RunningProgram program(directory);
    ASSERT_TRUE(program.WaitForMainWindow()) << program.Describe();
    program.BrowseAndOk();
    // Date and Attributes by keyboard along the focus order from cmdBrowse
    // (cmdList, cmdExit, chkDate, chkTime, chkSize, chkAttrs), Size by a click.
    program.Keys({"Tab", "Tab", "Tab", "space", "Tab", "Tab", "Tab", "space"});
    program.ClickAt(CentreOfChkSize());
    program.ClickAt(CentreOfCmdList());
    program.Keys({"ctrl+c"});
    EXPECT_TRUE(program.WaitForClipboard(ClipboardTextOf(report)));

    program.Keys({"ctrl+p"});
    ASSERT_TRUE(WaitForPrintJob(*printServer));
    const std::vector<PrintedDocument> documents = printServer->TakePrintedDocuments();
    ASSERT_EQ(documents.size(), 1u) << printServer->JobList() << printServer->ErrorLog();
    ASSERT_EQ(documents[0].pages.size(), 1u);
    std::vector<std::string> printedLines;
    for (const std::string& line : report)
        printedLines.push_back("   " + line);
    printedLines.emplace_back("   ");
    std::vector<std::string> expectedRows = RowsAsPrinted(printedLines);
    // The last line, three spaces, leaves no mark on paper.
    ASSERT_EQ(expectedRows.back(), "");
    expectedRows.pop_back();
    EXPECT_EQ(Joined(RowsOf(documents[0].pages[0], GridOf(documents[0]))), Joined(expectedRows));
    EXPECT_EQ(Joined(WordsOfLines(documents[0].layoutText)), Joined(WordsOfLines(expectedRows)));

    // Help, then its first item, Instructions.
    program.Keys({"alt+h"});
    const std::string menu = program.WaitForPopup();
    ASSERT_FALSE(menu.empty());
    program.Keys({"Return"});
    ASSERT_TRUE(program.WaitForWindowGone(menu));
    program.Keys({"ctrl+c"});
    EXPECT_TRUE(program.WaitForClipboard(ClipboardTextOf(kInstructionsPage)));

    program.ClickAt(CentreOfCmdExit());
    ASSERT_TRUE(program.Process().WaitForEnd(kWindowLimit)) << "still running after Exit";
    EXPECT_TRUE(program.Process().ExitedWith(0)) << program.Describe();
}

TEST_F(ProgramScenario, ListWithoutADirectoryShowsTheListErrorBoxAndTheProgramGoesOn)
{
    TemporaryDirectory fixture;
    fixture.WriteFile("only.txt", "1");
    const std::string directory = RealPathOf(fixture.Path());
    const std::vector<std::string> report = ReportLines(directory, {});

    RunningProgram program(directory);
    ASSERT_TRUE(program.WaitForMainWindow()) << program.Describe();
    // cmdList, one Tab from cmdBrowse, before any Browse.
    program.Keys({"Tab", "space"});
    const std::string box = program.WaitForWindow("List error");
    ASSERT_FALSE(box.empty());
    program.Focus(box);
    program.Keys({"Return"});
    ASSERT_TRUE(program.WaitForWindowGone(box));
    program.Focus(program.MainWindow());

    // Back to cmdBrowse, then Browse, OK and List as usual.
    program.Keys({"shift+Tab"});
    program.BrowseAndOk();
    program.Keys({"Tab", "space", "ctrl+c"});
    EXPECT_TRUE(program.WaitForClipboard(ClipboardTextOf(report)));

    // File, Exit by its access keys.
    program.Keys({"alt+f"});
    ASSERT_FALSE(program.WaitForPopup().empty());
    program.Keys({"x"});
    ASSERT_TRUE(program.Process().WaitForEnd(kWindowLimit)) << "still running after Exit";
    EXPECT_TRUE(program.Process().ExitedWith(0)) << program.Describe();
}

} // namespace
} // namespace tarnwick::test
