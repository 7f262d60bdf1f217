// SPDX-License-Identifier: MIT
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarnwick::test {
namespace {

using Lines = std::vector<std::string>;

// Runs the report tool as a child process on temporary directories and compares its exit status,
// standard output and standard error with exact text. RunReport starts the tool, SplitLines cuts
// its output into lines, and InReaddirOrder puts expected entry lines in the order the file system
// gives them, because the report is unsorted. The parameterised suites cover locales, usage
// errors, unreadable directories, failed output and path cleaning. The last fixture runs a copy of
// the tool as an unprivileged user, so that permission bits take effect.
const std::string kUsage = "usage: tarnwick-report [--size] [--date] [--time] [--attributes] DIRECTORY\n";
const std::vector<std::string> kUsEnvironment = {"LC_ALL=en_US.UTF-8", "TZ=UTC"};

// The default environment pins both the locale and the time zone, since dates, times and digit
// grouping are compared as exact text. A test that passes a relative directory must also give the
// working directory it is relative to.
ChildResult RunReport(const Lines& arguments, const std::vector<std::string>& environment = kUsEnvironment,
                      const std::string& workingDirectory = {})
{
    Lines argv = {TARNWICK_REPORT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv, {environment, workingDirectory});
}

// Each line must end in a line feed.
Lines SplitLines(const std::string& text)
{
    Lines lines;
    std::size_t start = 0;
    // After each match start moves past the line feed, so "a\nb\n" gives "a" and "b" and leaves
    // start at 4, the size of the text. A tail without a line feed is not added to the result and
    // fails the check below. Empty text passes with no lines, so callers check the result before
    // they index it.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "output does not end in a line feed";
    return lines;
}


// The lines of two entries in the order readdir gives their names.
Lines InReaddirOrder(const std::string& path, const std::string& firstName, const std::string& firstLine,
                     const std::string& secondLine)
{
    // The order of two new entries depends on the file system, so a fixed expectation would hold
    // on some machines only. Any first name other than firstName yields the swapped order. The
    // size check does not stop the test, hence the separate test for an empty list before order[0]
    // is read.
    const Lines order = NamesInReaddirOrder(path);
    EXPECT_EQ(order.size(), 2u);
    if (!order.empty() && order[0] == firstName)
        return {firstLine, secondLine};
    return {secondLine, firstLine};
}

TEST(ReportToolTest, ReportOnStandardOutput)
{
    TemporaryDirectory d;
    d.WriteFile("notes.txt", std::string(1234, 'n'));
    // Taking away the write bits is what puts the R in the expected attribute column.
    ASSERT_EQ(chmod(d.PathOf("notes.txt").c_str(), 0444), 0);
    // 920469909 is 50709 seconds after midnight UTC on 3 March 1999, which is 14:05:09.
    d.Touch("notes.txt", 920469909);
    d.MakeDirectory("sub");
    // Midnight UTC on 1 January 2000. Creating an entry inside "sub" after this would change its
    // modification time and break the expected line.
    d.Touch("sub", 946684800);

    // The options are given in the reverse of the column order. The expected lines still run size,
    // date, time, attributes, so the order of the options must not matter.
    const ChildResult result = RunReport({"--attributes", "--time", "--date", "--size", d.Path()});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    Lines expected = {"Directory of " + d.SelectedPath(), " "};
    for (const auto& line :
         InReaddirOrder(d.Path(), "notes.txt", "notes.txt                                1234     3/3/99  2:05:09 PM ---R",
                        "[sub]                                   <DIR>     1/1/00 12:00:00 AM ----"))
        expected.push_back(line);
    // Only the file's 1234 bytes count towards the total; the directory adds to its own count and
    // not to the bytes.
    expected.insert(expected.end(), {" ", "Bytes used: 1,234", "Total Files:  1", "Total Directories:  1"});
    EXPECT_EQ(SplitLines(result.out), expected);
}

// One locale's expectations. The environment goes both to the check that the locale is installed
// and to the tool itself.
struct LocaleCase {
    const char* label;
    std::vector<std::string> environment;
    std::string afternoonLine;
    std::string midnightLine;
    std::string bytesLine;
};

// GoogleTest prints a parameter through this operator, so a failure shows the label instead of a
// dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const LocaleCase& c) { return out << c.label; }

class ReportToolLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(ReportToolLocaleTest, DateTimeAndTotalInTheLocale)
{
    const LocaleCase& c = GetParam();
    // A system without the locale fails here, before a fallback locale can show up as a puzzling
    // difference in the output.
    ASSERT_TRUE(LocalesInstalled(c.environment));
    TemporaryDirectory d;
    d.WriteFile("afternoon", std::string(1234, 'a'));
    d.Touch("afternoon", 920469909);
    d.WriteFile("midnight", std::string(5678, 'm'));
    // Exactly midnight UTC, the same day as the other file, so the two lines differ in their time
    // form and not in their date.
    d.Touch("midnight", 920419200);

    const ChildResult result = RunReport({"--size", "--date", "--time", d.Path()}, c.environment);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const Lines lines = SplitLines(result.out);
    // Eight lines are the header, a blank, two entries, a blank and three totals. That puts the
    // entries at indexes 2 and 3 and the byte total, 1234 + 5678 = 6912, at index 5.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(Lines(lines.begin() + 2, lines.begin() + 4),
              InReaddirOrder(d.Path(), "afternoon", c.afternoonLine, c.midnightLine));
    EXPECT_EQ(lines[5], c.bytesLine);
}

// Midnight is expected as "12:00:00 AM" in all four locales, even where the afternoon time uses
// the 24-hour clock. The French group separator is written as UTF-8 bytes, and its literal is
// split before "912" because a hex escape would otherwise take in the digits that follow.
INSTANTIATE_TEST_SUITE_P(
    Locales, ReportToolLocaleTest,
    ::testing::Values(
        LocaleCase{"English", {"LC_ALL=en_US.UTF-8", "TZ=UTC"},
                   "afternoon                                1234     3/3/99  2:05:09 PM",
                   "midnight                                 5678     3/3/99 12:00:00 AM", "Bytes used: 6,912"},
        LocaleCase{"C", {"LANG=C", "TZ=UTC"},
                   "afternoon                                1234 3 Mar 1999    14:05:09",
                   "midnight                                 5678 3 Mar 1999 12:00:00 AM", "Bytes used: 6,912"},
        LocaleCase{"French", {"LC_ALL=fr_FR.UTF-8", "TZ=UTC"},
                   "afternoon                                1234 03/03/1999    14:05:09",
                   "midnight                                 5678 03/03/1999 12:00:00 AM",
                   "Bytes used: 6\xE2\x80\xAF" "912"},
        LocaleCase{"German", {"LC_ALL=de_DE.UTF-8", "TZ=UTC"},
                   "afternoon                                1234   03.03.99    14:05:09",
                   "midnight                                 5678   03.03.99 12:00:00 AM", "Bytes used: 6.912"}));

// An argument that is exactly "DIR" is replaced by the temporary directory's path, which exists
// only once the test runs.
struct UsageCase {
    const char* label;
    Lines arguments;
};

std::ostream& operator<<(std::ostream& out, const UsageCase& c) { return out << c.label; }

class ReportToolUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ReportToolUsageTest, ExitsTwoWithUsage)
{
    TemporaryDirectory d;
    Lines arguments;
    // With a real directory in place of "DIR", the unknown-option cases can fail only because of
    // the option, and the two-directory case only because of the number of arguments.
    for (const auto& argument : GetParam().arguments)
        arguments.push_back(argument == "DIR" ? d.Path() : argument);
    const ChildResult result = RunReport(arguments);
    EXPECT_TRUE(result.exited);
    // Status 2 marks a wrong command line; a directory that cannot be read or a report that cannot
    // be written gives 1.
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, kUsage);
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, ReportToolUsageTest,
                         ::testing::Values(UsageCase{"Nothing", {}}, UsageCase{"OptionsOnly", {"--size", "--date"}},
                                           UsageCase{"UnknownOption", {"--bogus", "DIR"}},
                                           UsageCase{"ShortOption", {"-s", "DIR"}},
                                           UsageCase{"TwoDirectories", {"DIR", "DIR"}},
                                           UsageCase{"EmptyDirectory", {""}},
                                           UsageCase{"OnlyDoubleDash", {"--"}}));

TEST(ReportToolTest, DoubleDashEndsTheOptions)
{
    TemporaryDirectory d;
    // The name is a valid option on purpose: only the "--" before it makes the tool take it as a
    // directory.
    d.MakeDirectory("--size");
    const ChildResult result = RunReport({"--", "--size"}, kUsEnvironment, d.Path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const Lines lines = SplitLines(result.out);
    ASSERT_FALSE(lines.empty());
    // The name was relative, so the header holds the working directory in front of it. The
    // temporary path is resolved first, in case it runs through a symbolic link.
    EXPECT_EQ(lines[0], "Directory of " + std::filesystem::canonical(d.Path()).string() + "/--size/");
}

// The name is taken inside the temporary directory, and error is the errno value whose text must
// end the message.
struct UnreadableCase {
    const char* label;
    std::string name;
    int error;
};

std::ostream& operator<<(std::ostream& out, const UnreadableCase& c) { return out << c.label; }

class ReportToolUnreadableTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(ReportToolUnreadableTest, ExitsOneWithTheReason)
{
    TemporaryDirectory d;
    // This file serves the regular-file case; the name "missing" is never created.
    d.WriteFile("file", "x");
    const ChildResult result = RunReport({"--size", d.PathOf(GetParam().name)});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 1);
    // Nothing may reach standard output, not even the header, when the directory cannot be read.
    EXPECT_EQ(result.out, "");
    // The path in the message ends in a slash even when it names a regular file.
    EXPECT_EQ(result.err, "tarnwick-report: Cannot read the directory " + d.PathOf(GetParam().name) + "/: " +
                              std::strerror(GetParam().error) + ".\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, ReportToolUnreadableTest,
                         ::testing::Values(UnreadableCase{"Missing", "missing", ENOENT},
                                           UnreadableCase{"RegularFile", "file", ENOTDIR}));

TEST(ReportToolTest, MoreThan1025EntriesWarnAfterTheReport)
{
    TemporaryDirectory d;
    for (int i = 0; i < 1030; ++i)
        d.WriteFile("e" + std::to_string(i));
    const ChildResult result = RunReport({d.Path()});
    EXPECT_EQ(result.exitStatus, 0);
    // The warning gives the true number of entries, not the number listed, and the exit status
    // stays 0 because a report was still produced.
    EXPECT_EQ(result.err, "tarnwick-report: This directory holds 1030 entries. Only the first 1025 are listed.\n");
    const Lines lines = SplitLines(result.out);
    // 1025 entries plus the header, two blank lines and three totals make 1031. The byte total has
    // no figure because --size was not asked for.
    ASSERT_EQ(lines.size(), 1031u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), Lines({"Bytes used: ", "Total Files:  1025", "Total Directories:  0"}));
}

// A report that cannot be written is a failure with the system's reason,
// after any warning about the listing itself.
struct OutputFailureCase {
    const char* label;
    const char* redirection; // applied by the shell that starts the tool
    // The number of files decides how long the report is, and above 1025 it also brings on the
    // listing warning.
    int entries;
    int error;
    std::string warning;
};

std::ostream& operator<<(std::ostream& out, const OutputFailureCase& c) { return out << c.label; }

class ReportToolOutputFailureTest : public ::testing::TestWithParam<OutputFailureCase> {};

TEST_P(ReportToolOutputFailureTest, ExitsOneWithTheReason)
{
    const OutputFailureCase& c = GetParam();
    TemporaryDirectory d;
    for (int i = 0; i < c.entries; ++i)
        d.WriteFile("e" + std::to_string(i), "x");
    // The tool and the directory are the shell's arguments, never its script.
    ChildOptions options;
    options.environment = kUsEnvironment;
    // The shell takes the tool as $0 and the remaining arguments as $@, so a path with spaces or
    // quotes needs no escaping. The exec applies the redirection and then replaces the shell,
    // which makes the exit status the tool's own.
    const ChildResult result = RunChild(
        {"sh", "-c", std::string("exec \"$0\" \"$@\" ") + c.redirection, TARNWICK_REPORT, "--size", d.Path()},
        options);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, c.warning + "tarnwick-report: Cannot write the report: " + std::strerror(c.error) + ".\n");
}

// The labels become part of the test names here, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ReportToolOutputFailureTest,
    ::testing::Values(
        // Fits the output buffer: the failure shows only when it is flushed.
        OutputFailureCase{"FullDevice", ">/dev/full", 3, ENOSPC, ""},
        // Longer than the buffer: a write in the middle fails.
        OutputFailureCase{"FullDeviceWithWarning", ">/dev/full", 1030, ENOSPC,
                          "tarnwick-report: This directory holds 1030 entries. Only the first 1025 are listed.\n"},
        OutputFailureCase{"ClosedOutput", ">&-", 3, EBADF, ""}),
    [](const ::testing::TestParamInfo<OutputFailureCase>& info) { return std::string(info.param.label); });

// The Selected path is made as the Browse dialog would make it.
struct PathCase {
    const char* label;
    std::string argument;     // "T" stands for the temporary directory
    std::string selectedPath; // likewise
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << c.label; }

class ReportToolPathTest : public ::testing::TestWithParam<PathCase> {};

// Only a T at the very start is replaced: "T//sub///inner" keeps its doubled separators after the
// temporary path, and "sub/.." comes back unchanged.
std::string WithTemporary(const std::string& text, const std::string& temporary)
{
    return text.rfind("T", 0) == 0 ? temporary + text.substr(1) : text;
}

TEST_P(ReportToolPathTest, HeaderNamesTheCleanedPath)
{
    TemporaryDirectory d;
    d.MakeDirectory("sub");
    d.MakeDirectory("sub/inner");
    // The resolved path serves as working directory, argument and expectation alike, so a symbolic
    // link above the temporary directory cannot make them differ.
    const std::string temporary = std::filesystem::canonical(d.Path()).string();
    const ChildResult result =
        RunReport({WithTemporary(GetParam().argument, temporary)}, kUsEnvironment, temporary);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const Lines lines = SplitLines(result.out);
    ASSERT_FALSE(lines.empty());
    // Only the header is compared, because the entries of the root directory differ from machine
    // to machine.
    EXPECT_EQ(lines[0], "Directory of " + WithTemporary(GetParam().selectedPath, temporary));
}

// Expected paths end in exactly one separator, and going up from the root stays at the root.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReportToolPathTest,
    ::testing::Values(PathCase{"Relative", "sub", "T/sub/"}, PathCase{"Dot", ".", "T/"},
                      PathCase{"DotAndDotDot", "sub/./inner/../", "T/sub/"},
                      PathCase{"UpToTheStart", "sub/..", "T/"},
                      PathCase{"DoubledSeparators", "./sub//inner/", "T/sub/inner/"},
                      PathCase{"AbsoluteWithDoubledSeparators", "T//sub///inner", "T/sub/inner/"},
                      PathCase{"Root", "/", "/"}, PathCase{"DoubleSlashRoot", "//", "/"},
                      PathCase{"TripleSlashRoot", "///", "/"}, PathCase{"AboveTheRoot", "/..", "/"}));

// Root reads every directory whatever its permission bits, so these run the
// tool as an unprivileged user, in a directory that user can reach.
class UnprivilegedReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CanRunUnprivileged());
        // Other users need search permission here to reach the copied tool and the directories
        // under test.
        ASSERT_EQ(chmod(m_directory.Path().c_str(), 0755), 0) << std::strerror(errno);
        // A copy of the tool, in case the build directory is out of the user's reach.
        m_directory.MakeDirectory("tool");
        m_tool = m_directory.PathOf("tool/tarnwick-report");
        std::error_code error;
        // This overload reports failure through error instead of throwing, so the assertion below
        // can show the reason.
        std::filesystem::copy_file(TARNWICK_REPORT, m_tool, error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_EQ(chmod(m_tool.c_str(), 0755), 0);
    }

    // A directory owned by the unprivileged user with the given permissions.
    void MakeOwnedDirectory(const std::string& name, mode_t mode)
    {
        ASSERT_EQ(chown(m_directory.PathOf(name).c_str(), UnprivilegedUid(), UnprivilegedGid()), 0)
            << std::strerror(errno);
        ASSERT_EQ(chmod(m_directory.PathOf(name).c_str(), mode), 0);
    }

    // Starts the copy in m_tool, not the built tool, and works in the fixture's directory, which
    // SetUp has opened to the user.
    ChildResult RunAsUnprivileged(const Lines& arguments)
    {
        Lines argv = {m_tool};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunChild(AsUnprivilegedUser(argv), {kUsEnvironment, m_directory.Path()});
    }

    TemporaryDirectory m_directory;
    std::string m_tool;
};

TEST_F(UnprivilegedReportTest, DirectoryWithoutSearchPermissionListsNamesOnly)
{
    m_directory.MakeDirectory("locked");
    m_directory.WriteFile("locked/one.txt", "12345");
    m_directory.MakeDirectory("locked/inner");
    const std::string locked = m_directory.PathOf("locked");
    // The order is read before the permissions change, while the directory is still fully
    // accessible.
    const Lines entries = InReaddirOrder(locked, "one.txt",
                                         "one.txt                                     ?          ?           ? ????",
                                         "[inner]                                     ?          ?           ? ????");
    // Read permission without search permission lets the user list the names but not look up the
    // entries behind them.
    MakeOwnedDirectory("locked", 0444);

    const ChildResult result = RunAsUnprivileged({"--size", "--date", "--time", "--attributes", locked});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "tarnwick-report: The details of 2 entries could not be read.\n");
    // The kinds of the entries are still known, as the brackets and the two counts show. The byte
    // total stays without a figure although --size was given, and the unread details cause a
    // warning, not a failure.
    Lines expected = {"Directory of " + locked + "/", " ", entries[0], entries[1],
                      " ", "Bytes used: ", "Total Files:  1", "Total Directories:  1"};
    EXPECT_EQ(SplitLines(result.out), expected);
}

TEST_F(UnprivilegedReportTest, DirectoryWithoutReadPermissionIsAnError)
{
    m_directory.MakeDirectory("closed");
    m_directory.WriteFile("closed/secret.txt", "x");
    // The opposite of the locked directory: write and search are allowed but reading is not, so
    // the names cannot be listed and there is no report at all.
    MakeOwnedDirectory("closed", 0333);

    const std::string closed = m_directory.PathOf("closed");
    const ChildResult result = RunAsUnprivileged({"--size", closed});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tarnwick-report: Cannot read the directory " + closed + "/: " + std::strerror(EACCES) + ".\n");
}

} // namespace
} // namespace tarnwick::test
