// SPDX-License-Identifier: MIT
// `cmake --install` into a staging directory (DESTDIR) under a prefix other
// than the configured one: what lands where, the desktop files' validators,
// and the installed programs run from there.
#include "tests/desktop/DesktopTestSupport.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XvfbServer.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using test::ExpectedInstalledFiles;
using test::RunOrFail;

// Starts with a slash because Installed() appends it directly to the staging path; DESTDIR
// likewise goes in front of it, so the files land below the staging directory and not in the real
// /opt.
constexpr const char* kPrefix = "/opt/tarnwick-install-test";

// One installation serves the whole suite: SetUpTestSuite runs it once before the first test, and
// the tests find the tree through s_staging and Installed(). A test that changed or deleted an
// installed file would therefore affect those that run after it.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_staging = new test::TemporaryDirectory;
        test::ChildOptions options;
        // DESTDIR is read from the environment, while the prefix is an argument. Together they put
        // the program at <staging>/opt/tarnwick-install-test/bin/tarnwick.
        options.environment = {"DESTDIR=" + s_staging->Path()};
        RunOrFail({TARNWICK_CMAKE_COMMAND, "--install", TARNWICK_BUILD_DIR, "--prefix", kPrefix}, options);
    }
    static void TearDownTestSuite()
    {
        delete s_staging;
        s_staging = nullptr;
    }

    // The installed tree: the staging directory followed by the prefix.
    static std::string Installed(const std::string& path = {}) { return s_staging->Path() + kPrefix + path; }

    // A pointer, so that the directory is made when the suite starts and not during static
    // initialisation. It is null before and after the suite, so Installed() may be called only
    // while the suite runs.
    static test::TemporaryDirectory* s_staging;
};

test::TemporaryDirectory* InstallTest::s_staging = nullptr;

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntryKeys(const std::string& path)
{
    std::map<std::string, std::string> keys;
    // A file that cannot be opened gives no lines and so an empty map; callers notice by the
    // missing keys.
    std::ifstream file(path);
    bool inGroup = false;
    for (std::string line; std::getline(file, line);) {
        // Each line starting with a bracket decides anew, so a key of a later group cannot
        // overwrite one of the same name here. Other lines are split at their first equals sign:
        // "Exec=a --b=c" gives the key "Exec" and the value "a --b=c".
        if (line.starts_with('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.find('=') != std::string::npos)
            keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    return keys;
}

TEST_F(InstallTest, EveryFileLandsUnderDestdirAndThePrefixAndNothingElse)
{
    // An absolute destination would put its file beside the prefix, not in it.
    EXPECT_EQ(test::FilesUnder(s_staging->Path()), ExpectedInstalledFiles(kPrefix));

    for (const std::string& file : ExpectedInstalledFiles(kPrefix)) {
        struct stat status {};
        // An assertion and not an expectation, because the mode checks below mean nothing when
        // stat failed and left the structure zeroed.
        ASSERT_EQ(stat((s_staging->Path() + file).c_str(), &status), 0) << file;
        EXPECT_TRUE(status.st_mode & S_IROTH) << file << ": readable by everyone";
        if (file.starts_with(std::string(kPrefix) + "/bin/")) {
            // Comparing with the whole mask demands all three execute bits: 0755 gives 0111 and
            // passes, 0744 gives 0100 and fails. The printing module is held to neither this rule
            // nor the one for data.
            EXPECT_EQ(status.st_mode & 0111, 0111u) << file << ": a program anyone may run";
        } else if (file != test::InstalledPrintModule(kPrefix)) {
            EXPECT_EQ(status.st_mode & 0111, 0u) << file << ": data, not a program";
        }
    }
}

TEST_F(InstallTest, DesktopEntryAndMetainfoPassTheirValidators)
{
    ASSERT_TRUE(test::ProgramInstalled("desktop-file-validate", "desktop-file-utils"));
    ASSERT_TRUE(test::ProgramInstalled("appstreamcli", "appstream"));
    const std::string entry = Installed("/share/applications/org.tarnwick.Tarnwick.desktop");
    // The output is compared as well as the run checked, since the validator can print warnings
    // and still exit with 0.
    EXPECT_EQ(RunOrFail({"desktop-file-validate", entry}), "") << "no warning or hint either";
    RunOrFail({"appstreamcli", "validate", "--no-net", "--strict",
               Installed("/share/metainfo/org.tarnwick.Tarnwick.metainfo.xml")});
    // The tree as a whole: the metainfo finds the desktop entry it launches.
    RunOrFail({"appstreamcli", "validate-tree", "--no-net", "--strict", Installed()});
}

TEST_F(InstallTest, DesktopEntryStartsTheInstalledProgramWithTheInstalledIcon)
{
    const auto keys = DesktopEntryKeys(Installed("/share/applications/org.tarnwick.Tarnwick.desktop"));
    // Asserted before use, because at() on a missing key throws and would end the test without
    // these plainer messages.
    ASSERT_EQ(keys.count("Exec"), 1u);
    ASSERT_EQ(keys.count("Icon"), 1u);
    EXPECT_EQ(keys.at("Name"), "Tarnwick");
    EXPECT_EQ(keys.at("Terminal"), "false");
    // The whole Exec value is taken as a file name, so adding an argument or a field code such as
    // %F to the entry makes this check fail.
    EXPECT_TRUE(fs::exists(Installed("/bin/" + keys.at("Exec")))) << "Exec names a program that is installed";
    for (const int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        const std::string themed = Installed("/share/icons/hicolor/" + std::to_string(size) + "x" +
                                             std::to_string(size) + "/apps/" + keys.at("Icon") + ".png");
        const QImage image(QString::fromStdString(themed));
        // QImage is null both for a missing file and for one it cannot decode.
        ASSERT_FALSE(image.isNull()) << themed << " is no PNG picture";
        EXPECT_EQ(image.size(), QSize(size, size));
        QFile installed(QString::fromStdString(themed));
        QFile source(QStringLiteral(TARNWICK_SOURCE_DIR "/ui/resources/tarnwick-%1.png").arg(size));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
        // EXPECT_TRUE around the comparison keeps a mismatch from printing the bytes of both
        // pictures.
        EXPECT_TRUE(installed.readAll() == source.readAll()) << "the program's own pixel art of that size";
    }
}

TEST_F(InstallTest, ManPagesAreThoseOfTheirPrograms)
{
    for (const std::string program : {"tarnwick", "tarnwick-report"}) {
        std::ifstream page(Installed("/share/man/man1/" + program + ".1"));
        std::string title;
        // If the page is missing, the title stays empty and the check below fails.
        std::getline(page, title);
        std::string upper = program;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // For tarnwick-report the line must begin ".TH TARNWICK-REPORT 1 ". The space after the
        // name keeps that page from passing as tarnwick's.
        EXPECT_TRUE(title.starts_with(".TH " + upper + " 1 ")) << program << ": " << title;
    }
}

TEST_F(InstallTest, InstalledReportToolWritesTheBuiltOnesReport)
{
    test::TemporaryDirectory dir;
    dir.WriteFile("alpha.txt", "12345");
    dir.MakeDirectory("sub");
    const std::string installed = RunOrFail({Installed("/bin/tarnwick-report"), "--size", dir.Path()});
    const std::string built = RunOrFail({TARNWICK_REPORT, "--size", dir.Path()});
    EXPECT_EQ(installed, built);
    const std::vector<std::string> lines = test::OutputLines(installed);
    // Must stop the test on a mismatch, as lines[0] would be out of bounds for empty output.
    ASSERT_EQ(lines.size(), 8u) << installed;
    EXPECT_EQ(lines[0], "Directory of " + dir.SelectedPath());
}

TEST_F(InstallTest, InstalledProgramLoadsItsPrintModuleFromTheInstalledTree)
{
    ASSERT_TRUE(test::ProgramInstalled("xdotool", "xdotool"));
    // Declared outside the try block so that the display lives until the program has been checked.
    std::unique_ptr<test::XvfbServer> server;
    try {
        server = std::make_unique<test::XvfbServer>();
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    // InstalledPrintModule() already includes the prefix, so only the staging path goes in front;
    // Installed() would add the prefix twice.
    EXPECT_TRUE(test::StartsAndLoadsItsPrintModule(Installed("/bin/tarnwick"),
                                                   s_staging->Path() + test::InstalledPrintModule(kPrefix)));
}

} // namespace
} // namespace tarnwick
