// SPDX-License-Identifier: MIT
#include "tests/desktop/DesktopTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Serves failure messages only: arguments are not quoted, so {"a", "b c"} comes out as "a b c".
std::string Joined(const std::vector<std::string>& argv)
{
    std::string text;
    for (const std::string& argument : argv)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

// The files of the printing module mapped into a process.
std::vector<std::string> MappedPrintModules(pid_t pid)
{
    // A maps file that cannot be opened, as for a process that has gone, gives the same empty list
    // as a process without the module.
    std::vector<std::string> paths;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        // The address, permission, offset, device and inode columns hold no slash, so the first
        // one starts the path. Anonymous mappings and names such as [heap] have none and are
        // skipped.
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        // One library is usually mapped in several segments, each with its own line, so a path
        // already found is not added again. The slash in the suffix makes the whole file name
        // match, not just its ending.
        if (path.ends_with("/libtarnwick-print.so") && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    return paths;
}

// The ids of the visible windows whose titles match.
std::vector<std::string> VisibleWindows(const std::string& titlePattern)
{
    // A search that fails reads the same as one that matches nothing: no windows.
    const ChildResult search = RunChild({"xdotool", "search", "--onlyvisible", "--name", titlePattern});
    if (!search.exited || search.exitStatus != 0)
        return {};
    std::vector<std::string> ids;
    std::istringstream lines(search.out);
    // The ids stay text, since they are only handed back to xdotool and xwininfo as arguments.
    for (std::string id; std::getline(lines, id);)
        if (!id.empty())
            ids.push_back(id);
    return ids;
}

} // namespace

std::string WaitForWindow(const std::string& titlePattern, RunningChild& program)
{
    // The steady clock keeps the limit right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + kWindowLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> ids = VisibleWindows(titlePattern);
        if (!ids.empty())
            return ids.front();
        // Doubles as the pause between searches: up to 100 ms, cut short when the program ends, so
        // a crash at start is not waited on for the full limit.
        if (program.WaitForEnd(100ms))
            break;
    }
    return {};
}

::testing::AssertionResult WaitForNoWindow(const std::string& titlePattern)
{
    // Here the search comes before the deadline check, so a window already gone succeeds at once,
    // without a sleep.
    const auto deadline = std::chrono::steady_clock::now() + kWindowLimit;
    while (!VisibleWindows(titlePattern).empty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return ::testing::AssertionFailure() << "a window titled " << titlePattern << " stayed open";
        std::this_thread::sleep_for(50ms);
    }
    return ::testing::AssertionSuccess();
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ServerRect. A failed comparison then shows, for example, "(176, 238, 369 x 203)".
void PrintTo(const ServerRect& rect, std::ostream* os)
{
    *os << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
}

ServerRect ServerGeometry(const std::string& window)
{
    const ChildResult info = RunChild({"xwininfo", "-id", window});
    // Non-fatal, because GoogleTest's ASSERT macros need a function returning void. After a
    // failure the fields not found stay 0 and the caller goes on.
    EXPECT_TRUE(info.exited && info.exitStatus == 0) << "xwininfo: " << info.err;
    ServerRect rect;
    // The search is case-sensitive, so "Width:" does not match xwininfo's "Border width:".
    const std::pair<const char*, int*> fields[] = {{"Absolute upper-left X:", &rect.x},
                                                   {"Absolute upper-left Y:", &rect.y},
                                                   {"Width:", &rect.width},
                                                   {"Height:", &rect.height}};
    for (const auto& [label, value] : fields) {
        const std::size_t at = info.out.find(label);
        EXPECT_NE(at, std::string::npos) << label << " missing in: " << info.out;
        // std::stoi skips the blanks after the label and stops at the first character that is no
        // digit: "Width: 555" followed by a new line gives 555.
        if (at != std::string::npos)
            *value = std::stoi(info.out.substr(at + std::string(label).size()));
    }
    return rect;
}

::testing::AssertionResult TypeInto(const std::string& window, const std::vector<std::string>& keys)
{
    // The keys sent below name no window and go to whichever has the focus, so --sync must first
    // wait until the focus has moved.
    const ChildResult focus = RunChild({"xdotool", "windowfocus", "--sync", window});
    if (!focus.exited || focus.exitStatus != 0)
        return ::testing::AssertionFailure() << "xdotool could not focus window " << window << ": " << focus.err;
    std::vector<std::string> command = {"xdotool", "key", "--delay", "50"};
    command.insert(command.end(), keys.begin(), keys.end());
    const ChildResult typed = RunChild(command);
    // Success means the keys were sent, not that the program has acted on them; callers wait for
    // the effect themselves.
    if (!typed.exited || typed.exitStatus != 0)
        return ::testing::AssertionFailure() << "xdotool could not type: " << typed.err;
    return ::testing::AssertionSuccess();
}

std::string InstalledPrintModule(const std::string& prefix)
{
    // The module directory is taken relative to bin, and lexically_normal folds any ".." in the
    // text alone, so the file need not exist. A directory of "../lib/x" under "/usr" would give
    // "/usr/lib/x/libtarnwick-print.so".
    return (fs::path(prefix + "/bin") / TARNWICK_PRINT_MODULE_DIR / "libtarnwick-print.so").lexically_normal().string();
}

std::vector<std::string> ExpectedInstalledFiles(const std::string& prefix)
{
    const std::string share = prefix + "/share";
    std::vector<std::string> files = {
        prefix + "/bin/tarnwick",
        prefix + "/bin/tarnwick-report",
        InstalledPrintModule(prefix),
        share + "/applications/org.tarnwick.Tarnwick.desktop",
        share + "/icons/hicolor/16x16/apps/org.tarnwick.Tarnwick.png",
        share + "/icons/hicolor/32x32/apps/org.tarnwick.Tarnwick.png",
        share + "/icons/hicolor/48x48/apps/org.tarnwick.Tarnwick.png",
        share + "/metainfo/org.tarnwick.Tarnwick.metainfo.xml",
        share + "/man/man1/tarnwick.1",
        share + "/man/man1/tarnwick-report.1",
        share + "/doc/tarnwick/LICENSE",
    };
    // The module's place depends on the build setting, so the order cannot be written out by hand.
    // FilesUnder sorts the same way, which lets the two lists be compared directly.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> FilesUnder(const std::string& root)
{
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // With root "/tmp/stage", the file "/tmp/stage/usr/bin/tarnwick" is listed as
        // "/usr/bin/tarnwick", the form ExpectedInstalledFiles("/usr") uses.
        if (!it->is_directory(error))
            files.push_back("/" + fs::relative(it->path(), root).string());
    }
    // An error ends the walk and is reported here; the files found until then are still returned.
    EXPECT_FALSE(error) << root << ": " << error.message();
    std::sort(files.begin(), files.end());
    return files;
}

std::string RunOrFail(const std::vector<std::string>& argv, const ChildOptions& options, std::chrono::seconds limit)
{
    // `timeout` bounds a program that hangs; the test's own limit is longer.
    std::vector<std::string> command = {"timeout", "--kill-after=5", std::to_string(limit.count())};
    command.insert(command.end(), argv.begin(), argv.end());
    const ChildResult result = RunChild(command, options);
    // 124 is the status `timeout` itself exits with when the limit passes. The check is non-fatal,
    // so the output is returned even after a failure.
    EXPECT_TRUE(result.exited && result.exitStatus == 0)
        << Joined(argv) << ": "
        << (result.exitStatus == 124 ? "did not finish in time" : "exit status " + std::to_string(result.exitStatus))
        << "\n--- standard output:\n" << result.out << "\n--- standard error:\n" << result.err;
    return result.out;
}

::testing::AssertionResult ProgramInstalled(const std::string& program, const std::string& package)
{
    // The argument after the script becomes $0, so the name reaches the shell as data and needs no
    // quoting.
    const ChildResult found = RunChild({"sh", "-c", "command -v \"$0\"", program});
    if (found.exited && found.exitStatus == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << program << " is not installed (Debian package " << package
                                         << ", listed in deps/debian-packages.txt; `make test` installs it)";
}

::testing::AssertionResult StartsAndLoadsItsPrintModule(const std::string& executable,
                                                        const std::string& expectedModule)
{
    RunningChild program({executable});
    if (!program.Started())
        return ::testing::AssertionFailure() << executable << ": " << program.Describe();
    // The anchors keep longer titles that contain the name, such as "About Tarnwick", from
    // matching.
    const std::string window = WaitForWindow("^Tarnwick$", program);
    if (window.empty())
        return ::testing::AssertionFailure() << "the main window of " << executable << " never appeared: "
                                             << program.Describe() << ": " << program.Err();
    // Must run before Ctrl+P: afterwards a module loaded at start could not be told from one
    // loaded on demand.
    if (!MappedPrintModules(program.Pid()).empty())
        return ::testing::AssertionFailure() << "the printing module was loaded at start, not on first use";

    if (auto typed = TypeInto(window, {"ctrl+p"}); !typed)
        return typed;
    // With nothing listed, Print says so; the module is loaded by then.
    if (WaitForWindow("^Print error$", program).empty())
        return ::testing::AssertionFailure() << "Ctrl+P showed no \"Print error\" box: " << program.Describe()
                                             << ": " << program.Err();

    // The kernel lists mapped files by their resolved paths, so symbolic links in the expected
    // path are resolved before comparing.
    std::error_code error;
    const std::string expected = fs::weakly_canonical(expectedModule, error).string();
    const std::vector<std::string> mapped = MappedPrintModules(program.Pid());
    // Comparing with a one-element list also rejects a second copy of the module mapped from
    // another directory.
    if (mapped != std::vector<std::string>{expected}) {
        auto failure = ::testing::AssertionFailure() << "expected the printing module " << expected
                                                     << " in the process, found:";
        for (const std::string& path : mapped)
            failure << " " << path;
        return failure << (mapped.empty() ? " none" : "") << "\n" << program.Err();
    }
    return ::testing::AssertionSuccess() << "loaded " << expected;
}

} // namespace tarnwick::test
