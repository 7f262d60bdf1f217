// SPDX-License-Identifier: MIT
// Print faults met from the main window: the print server gone, a job the
// server refuses, the printing module missing. Each gets its "Print error"
// box, the view and the Listing state stay as they were, and the next
// command works.
#include "tests/support/PrintServer.h"
#include "tests/support/PrintedText.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/fault_Messages.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnwick::test {
namespace {

class PrintFault : public ::testing::Test {
protected:
    // A report of a small real directory in the window, as after Browse and List.
    void SetUp() override
    {
        m_directory.WriteFile("first.txt", "12345");
        m_directory.WriteFile("second.txt", "678");
        m_directory.MakeDirectory("inner");
        m_window.SetSelectedPath(m_directory.SelectedPath());
        {
            ModalWatcher closesTheDialog;
            m_window.cmdBrowse->click();
        }
        ASSERT_TRUE(MessagesOf(m_window, [&] { m_window.cmdList->click(); }).empty());
        m_report = ListLines(*m_window.lstDirCont);
        ASSERT_EQ(m_report.size(), 9u);
        ASSERT_EQ(m_window.m_state->PrintLineCount, 10);
    }

    std::vector<MetMessage> Print()
    {
        return MessagesOf(m_window, [&] { m_window.miPrint->trigger(); });
    }

    // Nothing of what the user had is lost: the view, the state, the path.
    void ExpectWindowUnchanged()
    {
        EXPECT_EQ(ListLines(*m_window.lstDirCont), m_report);
        EXPECT_EQ(m_window.m_state->PrintLineCount, 10);
        EXPECT_EQ(m_window.m_state->NeedsScan, 0);
        EXPECT_EQ(m_window.m_selectedPath, m_directory.SelectedPath());
    }

    // One document came out, and it shows the report's words line by line
    // (the layout of the page is the print tests' own business).
    static void ExpectReportPrinted(PrintServer& server, const std::vector<std::string>& report)
    {
        const std::vector<PrintedDocument> documents = server.TakePrintedDocuments();
        ASSERT_EQ(documents.size(), 1u) << server.JobList() << server.ErrorLog();
        std::string reportText;
        for (const std::string& line : report)
            reportText += line + "\n";
        EXPECT_EQ(WordsOfLines(documents[0].layoutText), WordsOfLines(reportText)) << documents[0].layoutText;
    }

    TemporaryDirectory m_directory;
    fmTarnwick m_window;
    std::vector<std::string> m_report;
};

TEST_F(PrintFault, PrintServerStoppedBeforePrintIsToldAndPrintingWorksOnceItIsBack)
{
    std::string socket;
    {
        PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);
        socket = std::getenv("CUPS_SERVER");
        ASSERT_TRUE(Print().empty());
        ExpectReportPrinted(server, m_report);
    }
    // The server the program printed through has stopped; the machine's
    // settings still name it.
    ASSERT_EQ(setenv("CUPS_SERVER", socket.c_str(), 1), 0);
    ASSERT_NE(access(socket.c_str(), F_OK), 0) << "the server's socket is gone with it";

    const std::vector<MetMessage> met = Print();
    ASSERT_EQ(met.size(), 1u);
    EXPECT_EQ(met[0], Message("Print error", "The print system does not answer at " + socket + ".", 9));
    ExpectWindowUnchanged();

    // Printing again without a server says the same again.
    EXPECT_EQ(Print(), met);
    unsetenv("CUPS_SERVER");

    // With a print server running again the same window prints.
    PrintServer restarted(PrintServer::Setup::PdfPrinterAsDefault);
    EXPECT_TRUE(Print().empty());
    ExpectReportPrinted(restarted, m_report);
    ExpectWindowUnchanged();
}

TEST_F(PrintFault, JobTheServerRefusesIsToldWithItsReasonAndTheNextPrintWorks)
{
    PrintServer server(PrintServer::Setup::PdfPrinterAsDefault);
    server.RunClient({"cupsreject", "-r", "Closed for the test", "PDF"});

    const std::vector<MetMessage> met = Print();
    ASSERT_EQ(met.size(), 1u);
    EXPECT_EQ(met[0].title, "Print error");
    EXPECT_TRUE(met[0].plainText);
    EXPECT_EQ(met[0].text, "The print system refused the job: Destination \"PDF\" is not accepting jobs.");
    EXPECT_EQ(server.JobList(), "");
    ExpectWindowUnchanged();

    server.RunClient({"cupsaccept", "PDF"});
    EXPECT_TRUE(Print().empty());
    ExpectReportPrinted(server, m_report);
    ExpectWindowUnchanged();

    // The other commands go on as before.
    EXPECT_TRUE(MessagesOf(m_window, [&] { m_window.miList->trigger(); }).empty());
    ExpectWindowUnchanged();
}

// ---------------------------------------------------------------- the module

constexpr const char* kInCopyVariable = "TARNWICK_TEST_RUNS_WITHOUT_PRINT_MODULE";

std::string OwnExecutable()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

// Runs the current test again in a copy of this program placed where no
// printing module lies beside it, and checks that the copy's run passed.
void RunAgainWithoutPrintModule()
{
    TemporaryDirectory place;
    const std::string copy = place.PathOf("bin/tarnwick-fault-tests");
    place.MakeDirectory("bin");
    std::error_code error;
    std::filesystem::copy_file(OwnExecutable(), copy, error);
    ASSERT_FALSE(error) << "cannot copy the test program: " << error.message();
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string report = place.PathOf("report.json");
    const std::string output = "--gtest_output=json:" + report;
    std::vector<std::string> arguments = {copy, filter, output};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {std::string(kInCopyVariable) + "=1"};
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    const int spawnError = posix_spawn(&child, copy.c_str(), nullptr, nullptr, argv.data(), envp.data());
    ASSERT_EQ(spawnError, 0) << "cannot start the copy: " << std::strerror(spawnError);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::ifstream file(report);
    const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(json.find("\"tests\": 1,"), std::string::npos) << "the copy did not run this test";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed in the copy without the module";
}

TEST_F(PrintFault, PrintingModuleThatCannotBeLoadedIsToldAndTheWindowGoesOn)
{
    if (!std::getenv(kInCopyVariable)) {
        RunAgainWithoutPrintModule();
        return;
    }
    // Here the module is not where the program looks for it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first Print" : "second Print");
        const std::vector<MetMessage> met = Print();
        ASSERT_EQ(met.size(), 1u) << "a document that went nowhere is not printed";
        EXPECT_EQ(met[0].title, "Print error");
        EXPECT_TRUE(met[0].plainText);
        EXPECT_EQ(met[0].text.rfind("The printing support could not be loaded: ", 0), 0u) << met[0].text;
        EXPECT_NE(met[0].text.find("libtarnwick-print"), std::string::npos) << met[0].text;
        ExpectWindowUnchanged();
    }

    // The commands that need no printing go on working.
    EXPECT_TRUE(MessagesOf(m_window, [&] { m_window.miList->trigger(); }).empty());
    m_window.miCopy->trigger();
    std::string copied;
    for (const std::string& line : m_report)
        copied += line + "\r\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), copied);
    ExpectWindowUnchanged();
}

} // namespace
} // namespace tarnwick::test
