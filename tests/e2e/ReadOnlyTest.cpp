// SPDX-License-Identifier: MIT
// The program only reads: inotify watches the listed directory and each of
// its entries while the real program browses, lists, lists again, prints
// and copies it, and sees nothing changed, created, removed, moved or
// written.
#include "tests/e2e/ProgramDriver.h"
#include "tests/support/PrintServer.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Every change inotify can report. It cannot tell an open for writing from
// one for reading, but a file written through is closed with IN_CLOSE_WRITE,
// and every open must be matched by a close without writing.
constexpr std::uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_MOVE_SELF | IN_CLOSE_WRITE;
constexpr std::uint32_t kWatched = kChanges | IN_OPEN | IN_CLOSE_NOWRITE | IN_ACCESS;

struct Event {
    std::string path; // the watched path, and the entry's name for an event in a watched directory
    std::uint32_t mask = 0;
};

std::string Describe(std::uint32_t mask)
{
    static const std::pair<std::uint32_t, const char*> kNames[] = {
        {IN_ACCESS, "IN_ACCESS"},           {IN_MODIFY, "IN_MODIFY"},       {IN_ATTRIB, "IN_ATTRIB"},
        {IN_CLOSE_WRITE, "IN_CLOSE_WRITE"}, {IN_CLOSE_NOWRITE, "IN_CLOSE_NOWRITE"},
        {IN_OPEN, "IN_OPEN"},               {IN_MOVED_FROM, "IN_MOVED_FROM"}, {IN_MOVED_TO, "IN_MOVED_TO"},
        {IN_CREATE, "IN_CREATE"},           {IN_DELETE, "IN_DELETE"},       {IN_DELETE_SELF, "IN_DELETE_SELF"},
        {IN_MOVE_SELF, "IN_MOVE_SELF"},     {IN_Q_OVERFLOW, "IN_Q_OVERFLOW"}, {IN_IGNORED, "IN_IGNORED"},
        {IN_ISDIR, "IN_ISDIR"}};
    std::string text;
    for (const auto& [bit, name] : kNames)
        if (mask & bit)
            text += (text.empty() ? "" : "|") + std::string(name);
    return text;
}

class InotifyWatch {
public:
    InotifyWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd < 0)
            throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
    }
    ~InotifyWatch() { close(m_fd); }
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    // Watches the entry itself, not what a link points to.
    void Add(const std::string& path)
    {
        const int wd = inotify_add_watch(m_fd, path.c_str(), kWatched | IN_DONT_FOLLOW);
        if (wd < 0)
            throw std::runtime_error("inotify_add_watch " + path + ": " + std::strerror(errno));
        m_paths[wd] = path;
    }

    // The events queued so far.
    std::vector<Event> Take()
    {
        std::vector<Event> events;
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                std::string path = event->wd >= 0 && m_paths.count(event->wd) ? m_paths[event->wd] : "(queue)";
                if (event->len > 0)
                    path += "/" + std::string(event->name);
                events.push_back({path, event->mask});
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    int m_fd;
    std::map<int, std::string> m_paths;
};

// The mount options of the file system that holds `path`, from the mount
// whose mount point is its longest leading part.
std::string MountOptionsOf(const std::string& path)
{
    std::ifstream mounts("/proc/self/mountinfo");
    std::string best, options;
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, mountOptions;
        fields >> id >> parent >> device >> root >> mountPoint >> mountOptions;
        const bool holds = path == mountPoint || mountPoint == "/" || path.rfind(mountPoint + "/", 0) == 0;
        if (holds && mountPoint.size() >= best.size()) {
            best = mountPoint;
            options = mountOptions;
        }
    }
    return options;
}

timespec AccessTimeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path << ": " << std::strerror(errno);
    return info.st_atim;
}

void FillWithEntriesOfEveryKind(const TemporaryDirectory& directory)
{
    directory.WriteFile("report.txt", std::string(4321, 'r'));
    directory.Touch("report.txt", 920469909);
    directory.WriteFile(".hidden", "h");
    directory.WriteFile("read-only.txt", "ro");
    chmod(directory.PathOf("read-only.txt").c_str(), 0444);
    directory.WriteFile("caf\xc3\xa9.txt", std::string(100, 'c'));
    directory.MakeDirectory("sub");
    directory.WriteFile("sub/inner.txt", "inside");
    directory.MakeDirectory("sub/deeper");
    ASSERT_EQ(symlink("report.txt", directory.PathOf("link to report").c_str()), 0) << std::strerror(errno);
    ASSERT_EQ(symlink("sub", directory.PathOf("link to sub").c_str()), 0) << std::strerror(errno);
    // A program that opened it would wait here for a writer.
    ASSERT_EQ(mkfifo(directory.PathOf("fifo").c_str(), 0644), 0) << std::strerror(errno);
}

TEST(ReadOnlyTest, BrowsingListingPrintingAndCopyingChangeNothingInTheDirectory)
{
    ASSERT_TRUE(XToolsInstalled());
    ASSERT_TRUE(LocalesInstalled(kProgramEnvironment));
    std::unique_ptr<XvfbServer> display;
    std::unique_ptr<PrintServer> printServer;
    try {
        display = std::make_unique<XvfbServer>();
        printServer = std::make_unique<PrintServer>(PrintServer::Setup::PdfPrinterAsDefault);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }

    TemporaryDirectory fixture;
    FillWithEntriesOfEveryKind(fixture);
    ASSERT_FALSE(HasFatalFailure());
    const std::string directory = RealPathOf(fixture.Path());
    const std::vector<std::string> finalReport = ReportLines(directory, {.size = true, .attributes = true});
    ASSERT_EQ(finalReport.size(), 8u + 6u);

    // Reading a directory updates its access time (under relatime when that
    // is older than its modification), and the kernel reports that as
    // IN_ACCESS, not IN_ATTRIB, which only chmod, chown, utimes and the like
    // raise. The access time is put in the past so that the program's reads
    // do update it: IN_ATTRIB is then not excused but shown not to come.
    const timespec past[2] = {{1000, 0}, {UTIME_OMIT, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, directory.c_str(), past, 0), 0) << std::strerror(errno);
    const timespec accessBefore = AccessTimeOf(directory);

    InotifyWatch watch;
    std::vector<std::string> watchedPaths = {directory};
    for (const char* name : {"report.txt", ".hidden", "read-only.txt", "caf\xc3\xa9.txt", "sub", "sub/inner.txt",
                             "sub/deeper", "link to report", "link to sub", "fifo"})
        watchedPaths.push_back(directory + "/" + name);
    for (const std::string& path : watchedPaths)
        watch.Add(path);

    {
        RunningProgram program(directory);
        ASSERT_TRUE(program.WaitForMainWindow()) << program.Describe();
        program.BrowseAndOk();
        // Every option, then List; a click gives cmdList the focus.
        program.Keys({"Tab", "Tab", "Tab", "space", "Tab", "space", "Tab", "space", "Tab", "space"});
        program.ClickAt(CentreOfCmdList());
        // Date and Time off again (past cmdExit), and List from the entries held.
        program.Keys({"Tab", "Tab", "space", "Tab", "space"});
        program.ClickAt(CentreOfCmdList());
        // Browse again, so that List reads the directory again.
        program.Keys({"shift+Tab"});
        program.BrowseAndOk();
        program.ClickAt(CentreOfCmdList());
        program.Keys({"ctrl+p"});
        program.Keys({"ctrl+c"});
        EXPECT_TRUE(program.WaitForClipboard(ClipboardTextOf(finalReport)));
        program.ClickAt(CentreOfCmdExit());
        ASSERT_TRUE(program.Process().WaitForEnd(kWindowLimit)) << "still running after Exit";
        EXPECT_TRUE(program.Process().ExitedWith(0)) << program.Describe();
    }
    // The print job went out, and nothing it did touched the directory either.
    EXPECT_EQ(printServer->TakePrintedDocuments().size(), 1u) << printServer->JobList();

    const std::vector<Event> events = watch.Take();
    std::map<std::string, int> openedNotClosed;
    bool directoryOpened = false;
    for (const Event& event : events) {
        EXPECT_EQ(event.mask & (kChanges | IN_Q_OVERFLOW | IN_IGNORED), 0u)
            << Describe(event.mask) << " on " << event.path;
        if (event.mask & IN_OPEN) {
            ++openedNotClosed[event.path];
            directoryOpened = directoryOpened || event.path == directory;
        }
        if (event.mask & IN_CLOSE_NOWRITE)
            --openedNotClosed[event.path];
    }
    // The program ended, so each of its opens has had its close: a close
    // without writing for every one means none was for writing.
    for (const auto& [path, count] : openedNotClosed)
        EXPECT_EQ(count, 0) << path << " was opened " << count << " more times than closed without writing";
    EXPECT_TRUE(directoryOpened) << "the watch saw the program read nothing; it proves nothing";

    const timespec accessAfter = AccessTimeOf(directory);
    if (MountOptionsOf(directory).find("noatime") == std::string::npos) {
        EXPECT_NE(accessAfter.tv_sec, accessBefore.tv_sec) << "the reads updated no access time";
    }

    // The watch does see a write, so its silence above means something.
    {
        std::ofstream(fixture.PathOf("report.txt"), std::ios::app) << "appended";
    }
    std::uint32_t seen = 0;
    for (const Event& event : watch.Take())
        seen |= event.mask;
    EXPECT_TRUE((seen & IN_MODIFY) && (seen & IN_CLOSE_WRITE)) << Describe(seen);
}

} // namespace
} // namespace tarnwick::test
