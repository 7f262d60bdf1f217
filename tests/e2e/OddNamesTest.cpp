// SPDX-License-Identifier: MIT
// Names and entries that a careless program trips over, through the real
// program's Copy and through tarnwick-report: both give the same lines, and
// the lines show each name as text.
#include "tests/e2e/ProgramDriver.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnwick::test {
namespace {

constexpr off_t kSparseSize = off_t{3} << 30; // 3 GiB, past every 32-bit size
const std::string kLongName = [] {
    std::string name;
    for (int i = 0; i < 127; ++i)
        name += "\xc3\xa9"; // é, two bytes
    return name + "x";       // 255 bytes, 128 characters
}();

std::size_t Characters(const std::string& utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// A field of the report: its text, then spaces to the width (left), or the
// spaces first (right).
std::string Left(const std::string& text, std::size_t width)
{
    return text + std::string(width - Characters(text), ' ');
}
std::string Right(const std::string& text, std::size_t width)
{
    return std::string(width - Characters(text), ' ') + text;
}
std::string Line(const std::string& name, const std::string& size, const std::string& date, const std::string& time,
                 const std::string& attributes)
{
    return Left(name, 33) + Right(size, 12) + Right(date, 11) + Right(time, 12) + Right(attributes, 5);
}

void MakeSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(fd); // the socket file stays
}

void MakeSparseFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(ftruncate(fd, kSparseSize), 0) << "a sparse file of 3 GiB: " << std::strerror(errno);
    close(fd);
}

// The listed directory's own path looks like markup too ("/" cannot stand in
// a name, so "<b>bold</b>" is the directory "b>" inside "<b>bold<"), and ends
// in a byte that is not UTF-8 and a line feed: the Browse dialog must hand
// List the raw bytes, and the header must show them as text.
const std::string kListed = "<b>bold</b>\xff\n";
const std::string kListedText = "<b>bold</b>\xef\xbf\xbd?";

void FillWithOddNames(const TemporaryDirectory& d)
{
    d.MakeDirectory("<b>bold<");
    d.MakeDirectory(kListed);
    const auto in = [](const std::string& name) { return kListed + "/" + name; };
    const std::time_t kTime = 1000000000; // 2001-09-09 01:46:40 UTC
    for (const std::string& name :
         {std::string("line\nfeed.txt"), std::string("tab\there.txt"), std::string("\x1b[31mred\x1b[0m.txt"),
          std::string("\xff\xfe not UTF-8.txt"), kLongName, std::string("  spaces around  "), std::string("%s%n"),
          std::string("<b>bold"), std::string("<img src=x>"), std::string("&amp;")}) {
        d.WriteFile(in(name), "0123456789");
        d.Touch(in(name), kTime);
    }
    d.MakeDirectory(in("<u>dir\n"));
    d.Touch(in("<u>dir\n"), kTime);
    ASSERT_EQ(mkfifo(d.PathOf(in("fifo")).c_str(), 0644), 0) << std::strerror(errno);
    d.Touch(in("fifo"), kTime);
    MakeSocket(d.PathOf(in("socket")));
    d.Touch(in("socket"), kTime);
    ASSERT_EQ(symlink("nowhere", d.PathOf(in("dangling")).c_str()), 0) << std::strerror(errno);
    ASSERT_EQ(symlink("loop", d.PathOf(in("loop")).c_str()), 0) << std::strerror(errno);
    d.Touch(in("dangling"), kTime);
    d.Touch(in("loop"), kTime);
    MakeSparseFile(d.PathOf(in("sparse 3 GiB")));
    d.Touch(in("sparse 3 GiB"), 1709208001); // 2024-02-29 12:00:01 UTC
}

bool Holds(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

TEST(OddNamesTest, ProgramAndReportToolShowEveryNameAsTextInTheSameLines)
{
    ASSERT_TRUE(XToolsInstalled());
    ASSERT_TRUE(LocalesInstalled(kProgramEnvironment));
    std::unique_ptr<XvfbServer> display;
    try {
        display = std::make_unique<XvfbServer>();
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    TemporaryDirectory fixture;
    FillWithOddNames(fixture);
    ASSERT_FALSE(HasFatalFailure());
    const std::string directory = RealPathOf(fixture.PathOf(kListed));

    const std::vector<std::string> report =
        ReportLines(directory, {.size = true, .date = true, .time = true, .attributes = true});
    ASSERT_EQ(report.size(), 16u + 6u);
    const std::string kDate = "9/9/01";
    const std::string kTime = "1:46:40 AM";
    const std::string kReplacement = "\xef\xbf\xbd"; // U+FFFD
    const std::string expectedLines[] = {
        // Control characters become "?", so that no name breaks a line or
        // sends the terminal a command.
        Line("line?feed.txt", " 10", kDate, kTime, "----"),
        Line("tab?here.txt", " 10", kDate, kTime, "----"),
        Line("?[31mred?[0m.txt", " 10", kDate, kTime, "----"),
        Line("[<u>dir?]", "<DIR>", kDate, kTime, "----"),
        // One U+FFFD for each byte that is not UTF-8.
        Line(kReplacement + kReplacement + " not UTF-8.txt", " 10", kDate, kTime, "----"),
        // Cut by characters, not bytes: 29 of them and "...".
        Line(kLongName.substr(0, 58) + "...", " 10", kDate, kTime, "----"),
        Line("  spaces around  ", " 10", kDate, kTime, "----"),
        Line("%s%n", " 10", kDate, kTime, "----"),
        Line("<b>bold", " 10", kDate, kTime, "----"),
        Line("<img src=x>", " 10", kDate, kTime, "----"),
        Line("&amp;", " 10", kDate, kTime, "----"),
        Line("fifo", " 0", kDate, kTime, "-S--"),
        Line("socket", " 0", kDate, kTime, "-S--"),
        Line("sparse 3 GiB", " 3221225472", "2/29/24", "12:00:01 PM", "----"),
    };
    for (const std::string& line : expectedLines)
        EXPECT_TRUE(Holds(report, line)) << "no line |" << line << "|";
    // Links that cannot be followed are entries of their own, neither file nor directory.
    for (const std::string link : {"dangling", "loop"}) {
        bool found = false;
        for (const std::string& line : report) {
            if (line.rfind(Left(link, 33), 0) == 0) {
                found = true;
                EXPECT_EQ(line.substr(line.size() - 5), " -S--") << line;
            }
        }
        EXPECT_TRUE(found) << link;
    }
    EXPECT_EQ(report[0], "Directory of " + RealPathOf(fixture.Path()) + "/" + kListedText + "/");
    EXPECT_EQ(report.back(), "Total Directories:  1");
    EXPECT_EQ(report[report.size() - 2], "Total Files:  15");

    RunningProgram program(directory);
    ASSERT_TRUE(program.WaitForMainWindow()) << program.Describe();
    program.BrowseAndOk();
    program.Keys({"Tab", "Tab", "Tab", "space", "Tab", "space", "Tab", "space", "Tab", "space"});
    program.ClickAt(CentreOfCmdList());
    program.Keys({"ctrl+c"});
    EXPECT_TRUE(program.WaitForClipboard(ClipboardTextOf(report)));
    program.ClickAt(CentreOfCmdExit());
    ASSERT_TRUE(program.Process().WaitForEnd(kWindowLimit)) << "still running after Exit";
    EXPECT_TRUE(program.Process().ExitedWith(0)) << program.Describe();
}

} // namespace
} // namespace tarnwick::test
