// SPDX-License-Identifier: MIT
// File system faults met from the main window: the chosen directory gone or
// replaced between Browse and List, a directory the user may not read, entries
// whose details cannot be read, and a volume pulled out while the Browse
// dialog is open. Each is told (or, in the dialog, recovered from silently),
// and the next command works.
#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/browse_Unprivileged.h"
#include "tests/ui/fault_Messages.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/BrowseDialog.h"
#include "ui/DirectoryTreeBox.h"
#include "ui/DriveListBox.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::test {
namespace {

// Each test may work in a directory of its own; the program's is restored.
class ListFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedWorkingDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(m_savedWorkingDirectory, 0);
        m_window = std::make_unique<fmTarnwick>();
    }
    void TearDown() override
    {
        m_window.reset();
        EXPECT_EQ(fchdir(m_savedWorkingDirectory), 0);
        close(m_savedWorkingDirectory);
    }

    fmTarnwick& Window() { return *m_window; }

    // Browse from the window with OK at once: the working directory becomes
    // the Selected path.
    void BrowseWithOkIn(const std::string& directory)
    {
        ASSERT_EQ(chdir(directory.c_str()), 0) << directory << ": " << std::strerror(errno);
        ModalWatcher pressesOk([](QWidget& dialog) {
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
            ASSERT_NE(ok, nullptr);
            ok->click();
        });
        Window().cmdBrowse->click();
        ASSERT_EQ(pressesOk.Seen(), QStringList{"fmBrowse"});
        ASSERT_EQ(Window().m_state->NeedsScan, 1);
    }

    // Browse closed without a choice: the Selected path stays, NeedsScan rises.
    void BrowseAndClose()
    {
        ModalWatcher closesTheDialog;
        Window().cmdBrowse->click();
        ASSERT_EQ(closesTheDialog.Seen(), QStringList{"fmBrowse"});
    }

    std::vector<MetMessage> List() { return MessagesOf(Window(), [&] { Window().cmdList->click(); }); }

    void TickAll(bool ticked)
    {
        for (QCheckBox* box : {Window().chkSize, Window().chkDate, Window().chkTime, Window().chkAttrs})
            box->setChecked(ticked);
    }

    int m_savedWorkingDirectory = -1;
    std::unique_ptr<fmTarnwick> m_window;
};

std::string Canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

// A name in the report's 33-character name field.
std::string Padded(const std::string& name) { return name + std::string(33 - name.size(), ' '); }

// ---------------------------------------------------------------- gone or replaced

struct GoneCase {
    const char* label;
    bool replacedByFile;
    int error;
};

class ChosenDirectoryFault : public ListFault, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ChosenDirectoryFault, IsToldAndListWorksOnceTheDirectoryIsBackWithoutABrowse)
{
    const GoneCase& c = GetParam();
    TemporaryDirectory fixture;
    // A name that would be markup if it were ever taken for it.
    const std::string name = "<b>chosen &amp; co";
    fixture.MakeDirectory(name);
    fixture.WriteFile(name + "/first.txt", "12345");
    const std::string chosen = Canonical(fixture.PathOf(name));
    const std::string selectedPath = chosen + "/";

    BrowseWithOkIn(chosen);
    ASSERT_EQ(Window().m_selectedPath, selectedPath);
    ASSERT_TRUE(List().empty());
    ASSERT_EQ(Window().lstDirCont->count(), 7);

    // Browse again, then the directory goes before the List.
    BrowseWithOkIn(chosen);
    ASSERT_EQ(chdir("/"), 0);
    std::filesystem::remove_all(chosen);
    if (c.replacedByFile)
        fixture.WriteFile(name, "now a file");

    const std::vector<MetMessage> met = List();
    ASSERT_EQ(met.size(), 1u);
    EXPECT_EQ(met[0], Message("List error",
                              "Cannot read the directory " + selectedPath + ": " + std::strerror(c.error) + ".", 0))
        << "the old report goes with the message, and no report of nothing takes its place";
    EXPECT_EQ(Window().lstDirCont->count(), 0);
    EXPECT_EQ(Window().m_state->NeedsScan, 1) << "the next List tries again";
    EXPECT_EQ(Window().m_state->PrintLineCount, 7);
    EXPECT_EQ(Window().m_selectedPath, selectedPath);
    EXPECT_EQ(Window().txtPath->text().toStdString(), selectedPath);

    // The next commands work on what the window now shows.
    EXPECT_EQ(MessagesOf(Window(), [&] { Window().miPrint->trigger(); }),
              std::vector<MetMessage>{Message("Print error", "Nothing to print: Try Listing first.", 0)});
    EXPECT_EQ(List(), met) << "still gone: told again";

    // The directory is back, with other contents: List reads it, no Browse needed.
    if (c.replacedByFile) {
        ASSERT_EQ(unlink(chosen.c_str()), 0);
    }
    fixture.MakeDirectory(name);
    fixture.WriteFile(name + "/second.txt", "678");
    fixture.MakeDirectory(name + "/inner");
    TickAll(true);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(Window().m_state->NeedsScan, 0);
    EXPECT_EQ(Window().m_state->EntryCount, 2);
    EXPECT_EQ(Window().m_state->PrintLineCount, 9);
    const std::vector<std::string> lines = ListLines(*Window().lstDirCont);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Directory of " + selectedPath);
    EXPECT_EQ(lines[5], "Bytes used: 3");
    EXPECT_EQ(lines[6], "Total Files:  1");
    EXPECT_EQ(lines[7], "Total Directories:  1");
}

INSTANTIATE_TEST_SUITE_P(Faults, ChosenDirectoryFault,
                         ::testing::Values(GoneCase{"Removed", false, ENOENT},
                                           GoneCase{"ReplacedByAFile", true, ENOTDIR}),
                         [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- permissions

// Root reads every directory whatever its permission bits: these run again
// as the unprivileged user nobody, in directories of that user's own.
TEST_F(ListFault, DirectoryWithoutReadPermissionIsToldAndListWorksOnceItMayBeRead)
{
    if (RanAgainAsUnprivilegedUser())
        return;
    ASSERT_NE(geteuid(), 0u);
    TemporaryDirectory fixture;
    fixture.MakeDirectory("closed");
    fixture.WriteFile("closed/secret.txt", "x");
    const std::string selectedPath = Canonical(fixture.PathOf("closed")) + "/";
    Window().SetSelectedPath(selectedPath);
    BrowseAndClose();
    ASSERT_EQ(chmod(fixture.PathOf("closed").c_str(), 0300), 0);

    const std::vector<MetMessage> met = List();
    EXPECT_EQ(met, std::vector<MetMessage>{Message(
                       "List error", "Cannot read the directory " + selectedPath + ": " + std::strerror(EACCES) + ".", 0)});
    EXPECT_EQ(Window().lstDirCont->count(), 0);
    EXPECT_EQ(Window().m_state->NeedsScan, 1);
    EXPECT_EQ(Window().m_state->PrintLineCount, 7);

    ASSERT_EQ(chmod(fixture.PathOf("closed").c_str(), 0700), 0);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(Window().m_state->NeedsScan, 0);
    EXPECT_EQ(ListLines(*Window().lstDirCont),
              (std::vector<std::string>{"Directory of " + selectedPath, " ", Padded("secret.txt"), " ",
                                        "Bytes used: 1", "Total Files:  1", "Total Directories:  0"}));
}

TEST_F(ListFault, EntriesWhoseDetailsCannotBeReadAreToldAfterEveryReportOfThem)
{
    if (RanAgainAsUnprivilegedUser())
        return;
    ASSERT_NE(geteuid(), 0u);
    TemporaryDirectory fixture;
    fixture.MakeDirectory("locked");
    fixture.WriteFile("locked/one.txt", "12345");
    fixture.MakeDirectory("locked/inner");
    const std::string locked = fixture.PathOf("locked");
    const std::string selectedPath = Canonical(locked) + "/";
    const std::vector<std::string> order = NamesInReaddirOrder(locked);
    ASSERT_EQ(order.size(), 2u);
    Window().SetSelectedPath(selectedPath);
    BrowseAndClose();
    // Names can be read, but nothing can be looked up below the directory.
    ASSERT_EQ(chmod(locked.c_str(), 0600), 0);

    TickAll(true);
    const std::string fileLine = "one.txt                                     ?          ?           ? ????";
    const std::string directoryLine = "[inner]                                     ?          ?           ? ????";
    const std::vector<std::string> entries =
        order[0] == "one.txt" ? std::vector<std::string>{fileLine, directoryLine}
                              : std::vector<std::string>{directoryLine, fileLine};
    const std::vector<MetMessage> told = {
        Message("List error", "The details of 2 entries could not be read.", 8)};
    EXPECT_EQ(List(), told) << "the box comes after the report";
    EXPECT_EQ(ListLines(*Window().lstDirCont),
              (std::vector<std::string>{"Directory of " + selectedPath, " ", entries[0], entries[1], " ",
                                        "Bytes used: ", "Total Files:  1", "Total Directories:  1"}));
    EXPECT_EQ(Window().m_state->NeedsScan, 0);

    // Listed again with other options, from what was read: told again.
    TickAll(false);
    EXPECT_EQ(List(), told);
    EXPECT_EQ(ListLines(*Window().lstDirCont)[2].substr(0, 7), entries[0].substr(0, 7));
    EXPECT_EQ(ListLines(*Window().lstDirCont)[2].size(), 33u);

    // The other commands take the report as it is.
    Window().miCopy->trigger();
    std::string copied;
    for (const std::string& line : ListLines(*Window().lstDirCont))
        copied += line + "\r\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), copied);

    // Once the details can be read, a Browse and List shows them all.
    ASSERT_EQ(chmod(locked.c_str(), 0700), 0);
    BrowseAndClose();
    TickAll(true);
    EXPECT_TRUE(List().empty());
    const std::vector<std::string> lines = ListLines(*Window().lstDirCont);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], "Bytes used: 5");
    for (const std::string& line : {lines[2], lines[3]})
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
}

// ---------------------------------------------------------------- a volume pulled out

QTreeWidgetItem* ItemShowing(DirectoryTreeBox* box, const QString& text)
{
    for (QTreeWidgetItemIterator it(box); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

// What the user does to open an entry from the keyboard.
void Open(DirectoryTreeBox* box, const QString& text)
{
    QTreeWidgetItem* item = ItemShowing(box, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    box->setFocus();
    box->setCurrentItem(item);
    QTest::keyClick(box, Qt::Key_Return);
}

// A volume of the test's own: a directory bind-mounted in a mount namespace
// of this process only, so that the machine's mounts are left alone.
class OwnVolume {
public:
    explicit OwnVolume(const std::string& source, const std::string& mountPoint) : m_mountPoint(mountPoint)
    {
        if (unshare(CLONE_NEWNS) != 0) {
            ADD_FAILURE() << "cannot make a mount namespace of the test's own (needs root): " << std::strerror(errno);
            return;
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            ADD_FAILURE() << "cannot make the test's mounts private: " << std::strerror(errno);
            return;
        }
        if (mount(source.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            ADD_FAILURE() << "cannot mount " << source << " on " << mountPoint << ": " << std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~OwnVolume() { PullOut(); }

    bool Mounted() const { return m_mounted; }

    // As a desktop does when a stick is pulled out: the mount goes, and its
    // mount point with it.
    void PullOut()
    {
        if (!m_mounted)
            return;
        EXPECT_EQ(umount2(m_mountPoint.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        EXPECT_EQ(rmdir(m_mountPoint.c_str()), 0) << std::strerror(errno);
        m_mounted = false;
    }

private:
    std::string m_mountPoint;
    bool m_mounted = false;
};

TEST_F(ListFault, VolumePulledOutWhileBrowsingIsPassedOverSilentlyAndTheDialogStillWorks)
{
    TemporaryDirectory fixture;
    const std::string root = Canonical(fixture.Path());
    fixture.MakeDirectory("stick-contents");
    fixture.MakeDirectory("stick-contents/photos");
    fixture.MakeDirectory("stick");
    fixture.MakeDirectory("work");
    fixture.MakeDirectory("work/deep");
    fixture.WriteFile("work/deep/kept.txt", "1234");
    const std::string stick = root + "/stick";
    OwnVolume volume(root + "/stick-contents", stick);
    ASSERT_TRUE(volume.Mounted());
    ASSERT_EQ(chdir((root + "/work").c_str()), 0);

    QStringList seenInside;
    bool stickWasListed = false;
    ModalWatcher browses([&](QWidget& modal) {
        auto* dialog = qobject_cast<fmBrowse*>(&modal);
        ASSERT_NE(dialog, nullptr);
        const std::vector<Volume>& volumes = dialog->Drive1->VolumeList();
        const auto onStick = std::find_if(volumes.begin(), volumes.end(),
                                          [&](const Volume& v) { return v.mountPoint == stick; });
        ASSERT_NE(onStick, volumes.end()) << "the volume of the test is not in the drive list";
        const std::size_t onWorkingVolume = VolumeHolding(volumes, root + "/work");
        ASSERT_NE(onWorkingVolume, NoVolume);
        stickWasListed = true;
        const int stickIndex = static_cast<int>(onStick - volumes.begin());
        const int homeIndex = static_cast<int>(onWorkingVolume);
        ASSERT_NE(homeIndex, stickIndex);

        // Any box the dialog opened would be noted here and closed.
        ModalWatcher nested;
        dialog->Drive1->setCurrentIndex(stickIndex);
        ASSERT_EQ(dialog->Dir1->Path(), stick);
        volume.PullOut();

        // Its folder cannot be opened any more: the tree stays as it was.
        Open(dialog->Dir1, QStringLiteral("photos"));
        EXPECT_EQ(dialog->Dir1->Path(), stick);

        // The working directory's volume opens; the pulled one is put back
        // silently, onto the volume of the directory shown.
        dialog->Drive1->setCurrentIndex(homeIndex);
        EXPECT_EQ(dialog->Dir1->Path(), root + "/work");
        dialog->Drive1->setCurrentIndex(stickIndex);
        EXPECT_EQ(dialog->Drive1->currentIndex(), homeIndex);
        EXPECT_EQ(dialog->Dir1->Path(), root + "/work");

        // The dialog goes on working.
        Open(dialog->Dir1, QStringLiteral("deep"));
        EXPECT_EQ(dialog->Dir1->Path(), root + "/work/deep");
        seenInside = nested.Seen();
        dialog->cmdOK->click();
    });
    Window().miBrowse->trigger();
    ASSERT_TRUE(stickWasListed);
    EXPECT_EQ(browses.Seen(), QStringList{"fmBrowse"});
    EXPECT_TRUE(seenInside.isEmpty()) << seenInside.join(u',').toStdString();

    const std::string selectedPath = root + "/work/deep/";
    EXPECT_EQ(Window().m_selectedPath, selectedPath);
    EXPECT_EQ(Window().txtPath->text().toStdString(), selectedPath);
    EXPECT_EQ(Window().m_state->NeedsScan, 1);
    TickAll(false);
    Window().chkSize->setChecked(true);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(ListLines(*Window().lstDirCont),
              (std::vector<std::string>{"Directory of " + selectedPath, " ",
                                        Padded("kept.txt") + std::string(10, ' ') + " 4", " ", "Bytes used: 4",
                                        "Total Files:  1", "Total Directories:  0"}));
}

} // namespace
} // namespace tarnwick::test
