// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <ctime>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnwick::test {

// A word of a printed page as pdftotext places it, in points from the page's
// top-left corner.
struct PrintedWord {
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    std::string text;
};

struct PrintedPage {
    double width = 0;
    double height = 0;
    std::vector<PrintedWord> words;
};

// One PDF file that the PDF printer wrote: its text as `pdftotext -layout`
// gives it, and its words with their positions (`pdftotext -bbox`).
struct PrintedDocument {
    std::string fileName;
    std::string layoutText;
    std::vector<PrintedPage> pages;
};

// A CUPS scheduler of the test's own, run as root: configuration, spool, logs
// and socket live in a temporary directory, so that the machine's own print
// set-up is neither used nor changed. While it runs, CUPS_SERVER points this
// process and its children at it. Its queue "PDF" prints through cups-pdf
// into PDF files. Throws std::runtime_error, with the reason, when the server
// or the queue cannot be set up.
class PrintServer {
public:
    enum class Setup {
        PdfPrinterAsDefault,  // "PDF" is the default destination
        NoDefaultDestination, // "PDF" exists, no destination is the default
        FailingPrinterAsDefault, // "Failing" is the default; its filter fails every job
    };

    explicit PrintServer(Setup setup);
    ~PrintServer();
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    // Waits until the server holds no unfinished job, then returns the PDF
    // files written since the last call, oldest first, and removes them.
    // Throws when the jobs do not finish in time.
    std::vector<PrintedDocument> TakePrintedDocuments();

    // Runs a CUPS client tool (lpadmin, cupsreject, ...) against this server;
    // throws with its output when it fails.
    void RunClient(const std::vector<std::string>& arguments) const;

    // The jobs the server has seen, finished or not ("lpstat -W all -o").
    std::string JobList() const;

    // The scheduler's error log, for a failing test's message.
    std::string ErrorLog() const;

private:
    void Start();
    void Stop();
    void AddQueues(Setup setup);
    void SnapshotOutputDirectory();
    // True for a PDF file written since the snapshot: new, or rewritten under
    // an old name (cups-pdf names files after the job's number, and every
    // server numbers its jobs from 1).
    bool WrittenSinceSnapshot(const std::string& name) const;

    TemporaryDirectory m_root;
    std::string m_socket;
    pid_t m_pid = -1;
    std::string m_outputDirectory;
    bool m_outputDirectoryExisted = false;
    std::map<std::string, timespec> m_filesBefore; // name, modification time
};

// Runs a program with arguments (no shell) and returns its standard output
// and error; `exitStatus` receives its exit status, or -1 when it could not run.
std::string RunProgram(const std::vector<std::string>& arguments, int& exitStatus);

} // namespace tarnwick::test
