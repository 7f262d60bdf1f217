// SPDX-License-Identifier: MIT
#include "tests/support/PrintServer.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::test {
namespace {

// Runs a cupsd of its own as root, prints through cups-pdf and turns the resulting PDF files into
// pages and words with their positions. The constructor checks what is needed, starts the server,
// adds the queues and then notes the state of the output directory; PDF files that differ from
// that note count as printed here. Clients find the server through CUPS_SERVER and cupsSetServer,
// which hold for the whole process, so two servers must not live at once. TakePrintedDocuments
// waits for the jobs, then reads and removes their files.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
// The name under which lpadmin -m asks the server for the description; kPdfPpdFile below is the
// path that this process opens itself.
constexpr const char* kPdfModel = "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* kPdfPpdFile = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* kCupsPdfConfig = "/etc/cups/cups-pdf.conf";
// The failure messages spell out 10 and 60 seconds, so change them together with these limits.
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kJobLimit = std::chrono::seconds(60);

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error("print server: " + what);
}

// A file that cannot be opened gives an empty text. The error messages rely on this, as a log may
// not exist yet when they are put together.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out a failed open or a full disk; left to the destructor, the error
    // would be lost.
    if (!out.flush())
        Fail("cannot write " + path);
}

void MakeDirectory(const std::string& path)
{
    // The umask cuts the mode given to mkdir, for instance to 0700 under 077, which is why it is
    // set again afterwards. A directory that exists already is accepted.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        Fail("cannot create " + path + ": " + std::strerror(errno));
    // Filters run as the lp user and must reach the spool.
    chmod(path.c_str(), 0755);
}

// cups-pdf's output directory for this user: the last "Out" setting of its
// configuration, with ${HOME} and ${USER} as cups-pdf fills them in.
std::string CupsPdfOutputDirectory()
{
    const passwd* user = getpwuid(geteuid());
    if (!user)
        Fail("cannot look up the user running the test");
    // Holds when the configuration cannot be read or has no "Out" line. For the user root it
    // becomes /var/spool/cups-pdf/root.
    std::string directory = "/var/spool/cups-pdf/${USER}";
    std::ifstream config(kCupsPdfConfig);
    // The lazy group leaves trailing blanks to the \s* after it: "Out  /srv/pdf  " gives
    // "/srv/pdf". A line commented out with # does not match.
    const std::regex outLine(R"(^\s*Out\s+(\S.*?)\s*$)");
    for (std::string line; std::getline(config, line);) {
        std::smatch match;
        // No break on a match, so that a later setting replaces an earlier one.
        if (std::regex_match(line, match, outLine))
            directory = match[1];
    }
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"${HOME}", user->pw_dir},
                                      std::pair<std::string, std::string>{"${USER}", user->pw_name}}) {
        for (std::size_t at; (at = directory.find(name)) != std::string::npos;)
            directory.replace(at, name.size(), value);
    }
    // Callers append "/" and a file name. The size check keeps a plain "/" from becoming empty.
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    return directory;
}

std::vector<std::string> PdfFilesIn(const std::string& directory)
{
    std::vector<std::string> names;
    // A missing directory gives an empty list and no error, since it need not exist before the
    // first job.
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The size test leaves out a file called just ".pdf".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir gives names in no particular order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Unescape(std::string text)
{
    // &amp; has to come last. The text "&amp;lt;" stands for "&lt;"; were &amp; replaced first,
    // the &lt; pass would turn the result into "<".
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : kEntities) {
        const std::string from = entity;
        // Goes on behind the inserted character, so that it is not decoded again: "&amp;amp;"
        // becomes "&amp;" and stays so.
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += std::strlen(character))
            text.replace(at, from.size(), character);
    }
    return text;
}

// Works line by line and adds a word to the page opened last, so the order of the lines carries
// the structure. It relies on a page or word tag standing complete on one line; other lines are
// skipped.
std::vector<PrintedPage> ParseBoundingBoxes(const std::string& html)
{
    std::vector<PrintedPage> pages;
    const std::regex pageTag(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    // yMax must be there for a match but is not captured, so group 4 is the text.
    const std::regex wordTag(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">(.*)</word>)re");
    std::istringstream in(html);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, pageTag)) {
            pages.push_back({std::stod(match[1]), std::stod(match[2]), {}});
        } else if (std::regex_search(line, match, wordTag)) {
            if (pages.empty())
                Fail("pdftotext -bbox gave a word outside a page");
            pages.back().words.push_back(
                {std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), Unescape(match[4])});
        }
    }
    return pages;
}

} // namespace

// Returns standard output and error mixed in one text. exitStatus is -1 when no child could be
// made or a signal killed it, and 127 when the program could not be executed, with the reason in
// the text.
std::string RunProgram(const std::vector<std::string>& arguments, int& exitStatus)
{
    exitStatus = -1;
    int pipeEnds[2];
    // O_CLOEXEC closes the pipe's own descriptors when the program starts; the copies on 1 and 2
    // stay open.
    if (arguments.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        const std::string failure = "cannot run " + arguments[0] + ": " + std::strerror(errno) + "\n";
        (void)!write(STDERR_FILENO, failure.data(), failure.size());
        // _exit, not exit: the forked copy must not run the test program's exit handlers or write
        // out its buffered output a second time.
        _exit(127);
    }
    // While this process held a write end itself, read would never report the end of the output.
    close(pipeEnds[1]);
    std::string output;
    if (pid > 0) {
        char buffer[4096];
        // Reads to the end before waiting. The other way round, a child with more output than the
        // pipe holds would block, and the wait would not return.
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            output.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(pipeEnds[0]);
    return output;
}

// Throws when a requirement is missing or a step fails. The destructor does not run for an object
// whose constructor threw, so the steps after the start must stop the server themselves.
PrintServer::PrintServer(Setup setup)
{
    if (geteuid() != 0)
        Fail("the print tests run their own cupsd, which needs root; run the tests as root");
    if (access(kCupsd, X_OK) != 0)
        Fail(std::string(kCupsd) + " is missing (Debian package cups)");
    if (access(kPdfPpdFile, R_OK) != 0)
        Fail(std::string(kPdfPpdFile) + " is missing (Debian package printer-driver-cups-pdf)");

    m_outputDirectory = CupsPdfOutputDirectory();
    struct stat info;
    // Noted before the server runs, since a print job may create the directory; the destructor
    // removes it only if it was not there at this point.
    m_outputDirectoryExisted = stat(m_outputDirectory.c_str(), &info) == 0;
    Start();
    try {
        AddQueues(setup);
    } catch (...) {
        Stop();
        throw;
    }
    SnapshotOutputDirectory();
}

PrintServer::~PrintServer()
{
    // Comes first, so that the server is no longer there to start jobs while the files are being
    // removed.
    Stop();
    // Whatever the jobs of this server left behind goes with it.
    for (const std::string& name : PdfFilesIn(m_outputDirectory)) {
        if (WrittenSinceSnapshot(name))
            unlink((m_outputDirectory + "/" + name).c_str());
    }
    // rmdir takes away empty directories only, so one that still holds other files stays.
    if (!m_outputDirectoryExisted)
        rmdir(m_outputDirectory.c_str());
}

void PrintServer::Start()
{
    const std::string root = m_root.Path();
    // The subdirectories cannot be reached by another user, such as lp, unless this directory
    // above them can be passed through.
    chmod(root.c_str(), 0755);
    for (const char* sub : {"/etc", "/spool", "/spool/tmp", "/cache", "/state", "/log"})
        MakeDirectory(root + sub);
    m_socket = root + "/cups.sock";

    // Keeps spool, cache, state, logs and keys below m_root, apart from those of a cupsd the
    // system may be running.
    WriteWholeFile(root + "/etc/cups-files.conf",
                   "ServerRoot " + root + "/etc\n"
                   "RequestRoot " + root + "/spool\n"
                   "TempDir " + root + "/spool/tmp\n"
                   "CacheDir " + root + "/cache\n"
                   "StateDir " + root + "/state\n"
                   "ErrorLog " + root + "/log/error_log\n"
                   "AccessLog " + root + "/log/access_log\n"
                   "PageLog " + root + "/log/page_log\n"
                   "Printcap " + root + "/printcap\n"
                   "ServerKeychain " + root + "/etc/ssl\n"
                   "SystemGroup root\n"
                   "PeerCred on\n");
    // Only its own socket: no network port, no browsing, no web pages.
    WriteWholeFile(root + "/etc/cupsd.conf",
                   "LogLevel info\n"
                   "Listen " + m_socket + "\n"
                   "Browsing No\n"
                   "WebInterface No\n"
                   "DefaultAuthType None\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n"
                   "  JobPrivateAccess default\n  JobPrivateValues default\n"
                   "  SubscriptionPrivateAccess default\n  SubscriptionPrivateValues default\n"
                   "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                   "</Policy>\n");

    // Takes what cupsd prints itself, such as complaints about its configuration, which may come
    // before error_log is in use.
    const std::string outputLog = root + "/log/cupsd.out";
    const std::string conf = root + "/etc/cupsd.conf";
    const std::string filesConf = root + "/etc/cups-files.conf";
    m_pid = fork();
    if (m_pid == 0) {
        const int log = open(outputLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        // -f keeps cupsd in the foreground, so m_pid is the server itself and can be waited for
        // and signalled. Without it the process started here would end at once and look like a
        // failed start.
        execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", filesConf.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_pid < 0)
        Fail(std::string("cannot start cupsd: ") + std::strerror(errno));

    // Programs such as lpadmin and lpstat inherit this setting; the CUPS library inside this
    // process is told separately below.
    setenv("CUPS_SERVER", m_socket.c_str(), 1);
    // A destination named in the environment would stand in for the server's default.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // This process's own CUPS calls (Qt's among them) may have met another server already.
    cupsSetServer(m_socket.c_str());

    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    for (;;) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The wait has already collected the process, so its pid must not be signalled later.
            m_pid = -1;
            Fail("cupsd ended at start: " + ReadWholeFile(outputLog) + ErrorLog());
        }
        int exitStatus = -1;
        // The server is ready when a client gets an answer, not when its process exists, hence the
        // repeated question.
        const std::string answer = RunProgram({"lpstat", "-r"}, exitStatus);
        if (exitStatus == 0 && answer.find("scheduler is running") != std::string::npos &&
            answer.find("not running") == std::string::npos)
            return;
        if (std::chrono::steady_clock::now() >= deadline) {
            // Start is called from the constructor, so no destructor would end the server after
            // the exception. The log can still be read, because the directory outlives the
            // process.
            Stop();
            Fail("cupsd did not answer within 10 seconds: " + answer + ErrorLog());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Can be called again: m_pid is then -1, and just the client settings are cleared once more.
void PrintServer::Stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        // waitpid returns 0 as long as the server runs. After 10 seconds SIGKILL takes over, and
        // the blocking wait collects the process.
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = -1;
    }
    unsetenv("CUPS_SERVER");
    // Null returns the library to its own choice of server, so later calls do not go to the socket
    // of a stopped one.
    cupsSetServer(nullptr);
}

void PrintServer::AddQueues(Setup setup)
{
    switch (setup) {
    case Setup::PdfPrinterAsDefault:
    case Setup::NoDefaultDestination:
        // pdftocairo, unlike the default renderer, keeps the text readable in the PDF.
        RunClient({"lpadmin", "-p", "PDF", "-E", "-v", "cups-pdf:/", "-m", kPdfModel, "-o",
                   "pdftops-renderer-default=pdftocairo"});
        // Both setups get the same queue; without this command the server has no default
        // destination.
        if (setup == Setup::PdfPrinterAsDefault)
            RunClient({"lpadmin", "-d", "PDF"});
        break;
    case Setup::FailingPrinterAsDefault: {
        // The PDF printer's description with a filter that fails every job,
        // and a queue that aborts a failed job rather than retrying it.
        std::string ppd = ReadWholeFile(kPdfPpdFile);
        // One check covers two cases: if "*PCFileName:" is missing, the inner find gives npos, and
        // a search from npos finds nothing either.
        const std::size_t lineEnd = ppd.find('\n', ppd.find("*PCFileName:"));
        if (lineEnd == std::string::npos)
            Fail(std::string("unexpected contents of ") + kPdfPpdFile);
        // Inserted at the start of the next line, so it forms a line of its own. /bin/false ends
        // with status 1, which CUPS takes as a failed filter.
        ppd.insert(lineEnd + 1, "*cupsFilter: \"application/vnd.cups-pdf 0 /bin/false\"\n");
        const std::string ppdPath = m_root.Path() + "/failing.ppd";
        WriteWholeFile(ppdPath, ppd);
        // -P hands over the changed file itself, where the other setups name a model the server
        // knows.
        RunClient({"lpadmin", "-p", "Failing", "-E", "-v", "cups-pdf:/", "-P", ppdPath, "-o",
                   "printer-error-policy=abort-job"});
        RunClient({"lpadmin", "-d", "Failing"});
        break;
    }
    }
}

void PrintServer::RunClient(const std::vector<std::string>& arguments) const
{
    int exitStatus = -1;
    const std::string output = RunProgram(arguments, exitStatus);
    // Covers -1 and 127 as well, so a client that could not be run is reported in the same way as
    // one that refused.
    if (exitStatus != 0) {
        std::string command;
        for (const std::string& argument : arguments)
            command += (command.empty() ? "" : " ") + argument;
        Fail("\"" + command + "\" failed (status " + std::to_string(exitStatus) + "): " + output + ErrorLog());
    }
}

std::string PrintServer::JobList() const
{
    int exitStatus = -1;
    // "-W all" includes finished jobs, unlike the plain "-o" that TakePrintedDocuments waits on.
    // The exit status is dropped, so after a failure the text is lpstat's message.
    return RunProgram({"lpstat", "-W", "all", "-o"}, exitStatus);
}

std::string PrintServer::ErrorLog() const
{
    return ReadWholeFile(m_root.Path() + "/log/error_log");
}

void PrintServer::SnapshotOutputDirectory()
{
    // Starts afresh, so that files removed since an earlier snapshot are not remembered.
    m_filesBefore.clear();
    for (const std::string& name : PdfFilesIn(m_outputDirectory)) {
        struct stat info;
        if (stat((m_outputDirectory + "/" + name).c_str(), &info) == 0)
            m_filesBefore[name] = info.st_mtim;
    }
}

// A known name counts as written when its time differs, which catches a file printed over an old
// one. A name not in the snapshot counts without a look at the file, and a known file that has
// vanished does not.
bool PrintServer::WrittenSinceSnapshot(const std::string& name) const
{
    const auto before = m_filesBefore.find(name);
    if (before == m_filesBefore.end())
        return true;
    struct stat info;
    if (stat((m_outputDirectory + "/" + name).c_str(), &info) != 0)
        return false;
    // Compares nanoseconds too, as a file can be rewritten within the same second.
    return info.st_mtim.tv_sec != before->second.tv_sec || info.st_mtim.tv_nsec != before->second.tv_nsec;
}

// Returns the documents printed since the snapshot or the last call, oldest first, and deletes
// their files. With no jobs waiting and no new files the list is empty.
std::vector<PrintedDocument> PrintServer::TakePrintedDocuments()
{
    // A PDF file is there, still empty, before its job has finished.
    const auto deadline = std::chrono::steady_clock::now() + kJobLimit;
    for (;;) {
        int exitStatus = -1;
        const std::string pending = RunProgram({"lpstat", "-o"}, exitStatus);
        // Without -W, lpstat lists unfinished jobs, so no output means that all are done. The
        // status has to be 0 as well, or a failed question could pass for an empty queue.
        if (exitStatus == 0 && pending.empty())
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            Fail("print jobs did not finish within 60 seconds: " + pending + ErrorLog());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    struct NewFile {
        std::string name;
        timespec modified;
    };
    std::vector<NewFile> newFiles;
    for (const std::string& name : PdfFilesIn(m_outputDirectory)) {
        if (!WrittenSinceSnapshot(name))
            continue;
        struct stat info;
        if (stat((m_outputDirectory + "/" + name).c_str(), &info) == 0)
            newFiles.push_back({name, info.st_mtim});
    }
    // Puts the documents in the order in which their files were last written; the names need not
    // follow that order.
    std::sort(newFiles.begin(), newFiles.end(), [](const NewFile& a, const NewFile& b) {
        return a.modified.tv_sec != b.modified.tv_sec ? a.modified.tv_sec < b.modified.tv_sec
                                                      : a.modified.tv_nsec < b.modified.tv_nsec;
    });

    std::vector<PrintedDocument> documents;
    for (const NewFile& file : newFiles) {
        const std::string path = m_outputDirectory + "/" + file.name;
        PrintedDocument document;
        document.fileName = file.name;
        int exitStatus = -1;
        // The "-" sends the text to standard output, where RunProgram collects it.
        document.layoutText = RunProgram({"pdftotext", "-layout", path, "-"}, exitStatus);
        if (exitStatus != 0)
            Fail("pdftotext -layout " + path + " failed: " + document.layoutText);
        const std::string boxes = RunProgram({"pdftotext", "-bbox", path, "-"}, exitStatus);
        if (exitStatus != 0)
            Fail("pdftotext -bbox " + path + " failed: " + boxes);
        document.pages = ParseBoundingBoxes(boxes);
        // Removed after both readings, so that the next call does not return it again. If a
        // reading fails, the file stays until the destructor clears it away.
        unlink(path.c_str());
        documents.push_back(std::move(document));
    }
    return documents;
}

} // namespace tarnwick::test
