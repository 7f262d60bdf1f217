// SPDX-License-Identifier: MIT
// The Debian package as `make package` makes it: its files and control
// fields, then installed with apt-get on this machine, its programs run from
// /usr/bin, and removed again.
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::RunOrFail;

constexpr const char* kPackage = "tarnwick";

test::ChildOptions AptOptions()
{
    test::ChildOptions options;
    options.environment = {"DEBIAN_FRONTEND=noninteractive"};
    return options;
}

// Removes the package when the test ends, however it ends. Purged, so that
// not even dpkg's record of it stays behind (its ldconfig scripts would
// otherwise keep one).
class InstalledPackage {
public:
    ~InstalledPackage() { Remove(); }

    ::testing::AssertionResult Remove()
    {
        if (m_removed)
            return ::testing::AssertionSuccess();
        m_removed = true;
        const test::ChildResult removal = test::RunChild(
            {"timeout", "300", "apt-get", "purge", "-y", "-o", "DPkg::Lock::Timeout=120", kPackage}, AptOptions());
        if (removal.exited && removal.exitStatus == 0)
            return ::testing::AssertionSuccess();
        ADD_FAILURE() << "apt-get purge " << kPackage << " failed: " << removal.out << removal.err;
        return ::testing::AssertionFailure();
    }

private:
    bool m_removed = false;
};

std::string PackageStatus()
{
    return test::RunChild({"dpkg-query", "-W", "-f=${db:Status-Status} ${Version}", kPackage}).out;
}

// "Field: value" lines of the package's control file.
std::map<std::string, std::string> ControlFields(const std::string& deb)
{
    std::map<std::string, std::string> fields;
    std::string last;
    for (const std::string& line : test::OutputLines(RunOrFail({"dpkg-deb", "--field", deb}))) {
        if (line.starts_with(' ') && !last.empty()) {
            fields[last] += "\n" + line;
        } else if (const std::size_t colon = line.find(": "); colon != std::string::npos) {
            last = line.substr(0, colon);
            fields[last] = line.substr(colon + 2);
        }
    }
    return fields;
}

// The package names of a Depends field, without their version conditions.
std::vector<std::string> DependedOn(const std::string& depends)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < depends.size()) {
        std::size_t end = depends.find(',', at);
        if (end == std::string::npos)
            end = depends.size();
        std::string item = depends.substr(at, end - at);
        item.erase(0, item.find_first_not_of(' '));
        names.push_back(item.substr(0, item.find_first_of(" (")));
        at = end + 1;
    }
    return names;
}

TEST(PackageTest, BuildsInstallsRunsAndRemovesTheDebianPackage)
{
    ASSERT_EQ(geteuid(), 0u) << "the test installs the package with apt-get, which needs root; run it as root";
    for (const auto& [program, package] : {std::pair{"dpkg-deb", "dpkg"}, std::pair{"apt-get", "apt"},
                                           std::pair{"dpkg-shlibdeps", "dpkg-dev"}, std::pair{"file", "file"},
                                           std::pair{"xdotool", "xdotool"}})
        ASSERT_TRUE(test::ProgramInstalled(program, package));

    // What `make package` runs, into a directory of the test's own.
    test::TemporaryDirectory output;
    RunOrFail({TARNWICK_CPACK_COMMAND, "-G", "DEB", "--config", TARNWICK_BUILD_DIR "/CPackConfig.cmake", "-B",
               output.Path()},
              {}, 600s);
    const std::string architecture = test::OutputLines(RunOrFail({"dpkg", "--print-architecture"})).at(0);
    const std::string deb = output.PathOf(std::string(kPackage) + "_" TARNWICK_VERSION "_" + architecture + ".deb");
    ASSERT_TRUE(fs::is_regular_file(deb)) << deb << " was not made";

    // Its files: exactly those of an installation under /usr, owned by root.
    std::vector<std::string> files;
    for (const std::string& line : test::OutputLines(RunOrFail({"dpkg-deb", "--contents", deb}))) {
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
        if (line.starts_with('-'))
            files.push_back(line.substr(line.rfind(" ./") + 2));
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, test::ExpectedInstalledFiles("/usr"));

    const auto fields = ControlFields(deb);
    EXPECT_EQ(fields.at("Package"), kPackage);
    EXPECT_EQ(fields.at("Version"), TARNWICK_VERSION);
    EXPECT_EQ(fields.at("Architecture"), architecture);
    EXPECT_EQ(fields.at("Maintainer"), "The Tarnwick developers");
    EXPECT_EQ(fields.at("Section"), "utils");
    EXPECT_NE(fields.at("Description").find("\n"), std::string::npos) << "a summary and a long description";
    const std::vector<std::string> depends = DependedOn(fields.at("Depends"));
    // From dpkg-shlibdeps (programs and printing module), then the two the
    // program loads at run time.
    for (const char* needed : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                               "libqt6printsupport6", "libcups2", "fonts-liberation2", "qt6-qpa-plugins"})
        EXPECT_NE(std::find(depends.begin(), depends.end(), needed), depends.end())
            << needed << " missing in Depends: " << fields.at("Depends");

    // Installed with apt-get, which resolves the dependencies as for any package.
    InstalledPackage installed;
    RunOrFail({"apt-get", "install", "-y", "-o", "DPkg::Lock::Timeout=120", deb}, AptOptions(), 600s);
    ASSERT_EQ(PackageStatus(), "installed " TARNWICK_VERSION);
    std::vector<std::string> listed;
    for (const std::string& path : test::OutputLines(RunOrFail({"dpkg-query", "--listfiles", kPackage})))
        if (fs::is_regular_file(fs::symlink_status(path)))
            listed.push_back(path);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, test::ExpectedInstalledFiles("/usr"));

    test::TemporaryDirectory dir;
    dir.WriteFile("alpha.txt", "12345");
    dir.MakeDirectory("sub");
    const std::string report = RunOrFail({"/usr/bin/tarnwick-report", "--size", "--attributes", dir.Path()});
    EXPECT_EQ(report, RunOrFail({TARNWICK_REPORT, "--size", "--attributes", dir.Path()}));
    EXPECT_EQ(test::OutputLines(report).at(0), "Directory of " + dir.SelectedPath());

    {
        std::unique_ptr<test::XvfbServer> server;
        try {
            server = std::make_unique<test::XvfbServer>();
        } catch (const std::exception& error) {
            FAIL() << error.what();
        }
        EXPECT_TRUE(test::StartsAndLoadsItsPrintModule("/usr/bin/tarnwick", test::InstalledPrintModule("/usr")));
    }

    ASSERT_TRUE(installed.Remove());
    EXPECT_EQ(PackageStatus(), "") << "dpkg still knows the package";
    EXPECT_FALSE(fs::exists("/usr/bin/tarnwick"));
    EXPECT_FALSE(fs::exists(test::InstalledPrintModule("/usr")));
}

} // namespace
} // namespace tarnwick
