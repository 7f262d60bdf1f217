// SPDX-License-Identifier: MIT
#include "tests/ui/browse_DialogFixture.h"

namespace tarnwick {
namespace {

// Plays the user in the Browse dialog and checks how the drive list Drive1 and the directory list
// Dir1 follow each other. WorkIn sets the working directory before a dialog is made, because the
// dialog opens there. Choosing a drive opens a directory on that volume, and when that fails the
// drive list is put back by a second, nested change. What OK hands over is collected in m_written
// as the path with a slash added, so an empty m_written means that nothing was chosen.
// FixedVolumes supplies the drives as pairs of mount point and label, independent of the machine's
// real mounts.
TEST_F(BrowseDialog, TheCloseButtonWritesNothing)
{
    m_fixture.MakeDirectory("sub");
    WorkIn(m_dir);
    for (const bool byReject : {false, true}) {
        auto dialog = Dialog();
        // exec() blocks until the dialog closes, so the user's steps are queued first and run once
        // its event loop has started.
        QTimer::singleShot(0, dialog.get(), [&] {
            DoubleClick(dialog->Dir1, "sub");
            if (byReject)
                dialog->reject();
            else
                dialog->close();
        });
        EXPECT_EQ(dialog->exec(), QDialog::Rejected);
        // Closing does not undo the browsing: the list has moved to "sub", but that path is not
        // written.
        EXPECT_EQ(dialog->Dir1->Path(), In("sub"));
        EXPECT_TRUE(m_written.empty());
    }
}

TEST_F(BrowseDialog, EveryShowingStartsAtTheWorkingDirectory)
{
    m_fixture.MakeDirectory("elsewhere");
    WorkIn(m_dir);
    {
        auto first = Dialog();
        Show(*first);
        DoubleClick(first->Dir1, "elsewhere");
        first->cmdOK->click();
    }
    // Made after the first dialog accepted "elsewhere": the accepted path does not become the next
    // starting point.
    auto second = Dialog();
    EXPECT_EQ(second->Dir1->Path(), m_dir);
    EXPECT_EQ(m_written, std::vector<std::string>{In("elsewhere") + "/"});
}

TEST_F(BrowseDialog, DriveChangeOpensTheWorkingDirectoryOnItsVolumeElseTheRoot)
{
    m_fixture.MakeDirectory("home");
    m_fixture.MakeDirectory("home/work");
    m_fixture.MakeDirectory("home/work/deep");
    m_fixture.MakeDirectory("stick");
    m_fixture.MakeDirectory("stick/photos");
    // The drive indexes used below follow this order: 0 is "/", 1 is "home" and 2 is "stick".
    FixedVolumes volumes({{"/", ""}, {In("home"), ""}, {In("stick"), "STICK"}});
    WorkIn(In("home/work"));
    auto dialog = Dialog(volumes);
    Show(*dialog);
    DoubleClick(dialog->Dir1, "deep");
    // Moves away from the working directory, so that the return to volume 1 can tell "home/work"
    // from "home/work/deep".
    ASSERT_EQ(dialog->Dir1->Path(), In("home/work/deep"));

    dialog->Drive1->setCurrentIndex(2);
    EXPECT_EQ(dialog->Dir1->Path(), In("stick"));
    EXPECT_EQ(ClosedTexts(dialog->Dir1), (std::vector<QString>{"photos"}));

    // Back on the working directory's volume: the working directory, not
    // the one that was open there before.
    dialog->Drive1->setCurrentIndex(1);
    EXPECT_EQ(dialog->Dir1->Path(), In("home/work"));

    // The working directory lies on the inner volume, not on "/".
    dialog->Drive1->setCurrentIndex(0);
    EXPECT_EQ(dialog->Dir1->Path(), "/");
    EXPECT_EQ(Shown(dialog->Dir1).front(), (ShownEntry{"/", 0, true, "/"}));
}

TEST_F(BrowseDialog, AVolumeThatCannotBeReadPutsTheListBackSilently)
{
    m_fixture.MakeDirectory("home");
    m_fixture.MakeDirectory("home/work");
    m_fixture.MakeDirectory("home/work/deep");
    // "no-medium" is never created, so opening that volume fails.
    FixedVolumes volumes({{"/", ""}, {In("home"), ""}, {In("no-medium"), "EMPTY DRIVE"}});
    WorkIn(In("home/work"));
    auto dialog = Dialog(volumes);
    Show(*dialog);
    dialog->activateWindow();
    // A widget gets the keyboard focus only in an active window, and the key press below needs it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    DoubleClick(dialog->Dir1, "deep");
    ASSERT_EQ(dialog->Dir1->Path(), In("home/work/deep"));

    // Qt calls slots in the order they were connected, so this spy runs after the dialog's own
    // handler.
    QSignalSpy changes(dialog->Drive1, &QComboBox::currentIndexChanged);
    // The user steps down the list onto the volume without a medium.
    dialog->Drive1->setFocus();
    QTest::keyClick(dialog->Drive1, Qt::Key_Down);

    // The spy hears the nested change first: it runs inside the signal of
    // the change the user made.
    ASSERT_EQ(changes.size(), 2);
    // 1 is the drive put back, 2 the one the user stepped onto.
    EXPECT_EQ(changes[0][0].toInt(), 1);
    EXPECT_EQ(changes[1][0].toInt(), 2);
    EXPECT_EQ(dialog->Drive1->Value(), In("home"));
    // The nested change opened that volume afresh: the working directory.
    EXPECT_EQ(dialog->Dir1->Path(), In("home/work"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(dialog->findChildren<QMessageBox*>().empty());
    EXPECT_TRUE(m_written.empty());
}

TEST_F(BrowseDialog, WhenTheRestoredVolumeCannotBeReadEitherTheChainStops)
{
    m_fixture.MakeDirectory("first");
    m_fixture.MakeDirectory("first/work");
    m_fixture.MakeDirectory("first/work/deep");
    // "second" does not exist until the end of this test, so the first switch to it fails.
    FixedVolumes volumes({{In("first"), ""}, {In("second"), ""}});
    WorkIn(In("first/work"));
    auto dialog = Dialog(volumes);
    Show(*dialog);
    ASSERT_EQ(dialog->Dir1->Path(), In("first/work"));
    const std::vector<ShownEntry> before = Shown(dialog->Dir1);
    // The first volume goes away with the working directory on it.
    std::filesystem::remove_all(In("first"));

    QSignalSpy changes(dialog->Drive1, &QComboBox::currentIndexChanged);
    dialog->Drive1->setCurrentIndex(1);

    // One change from 0 to 1 by the test and one back to 0. Opening volume 0 fails as well, but
    // must not cause a third change, or the two would alternate without end.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][0].toInt(), 0);
    EXPECT_EQ(changes[1][0].toInt(), 1);
    EXPECT_EQ(dialog->Drive1->Value(), In("first"));
    EXPECT_EQ(dialog->Dir1->Path(), In("first/work"));
    // With nothing readable to show, the entries from before the removal stay.
    EXPECT_EQ(Shown(dialog->Dir1), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The dialog still works: a volume that can be read opens.
    m_fixture.MakeDirectory("second");
    // The list stands at 0 again, so this is a real change; setting the current index anew would
    // send no signal.
    dialog->Drive1->setCurrentIndex(1);
    EXPECT_EQ(dialog->Dir1->Path(), In("second"));
}

TEST_F(BrowseDialog, SettingTheDriveListToAPathSelectsTheVolumeHoldingIt)
{
    FixedVolumes volumes({{"/", ""}, {In("sub"), ""}, {In("sub/inner"), "INNER"}});
    const std::vector<Volume> list = volumes.MountedVolumes();
    DriveListBox drives(list);
    ASSERT_EQ(drives.count(), 3);
    struct Case {
        std::string path;
        int volume;
    };
    // The longest mount point that holds the path wins, compared by whole path components:
    // "subway" only begins like "sub" and falls to "/", and "sub/innermost" belongs to "sub", not
    // to "sub/inner".
    const Case cases[] = {
        {In("sub/inner/x/y"), 2}, {In("sub"), 1},       {In("subway"), 0},     {In("sub/x"), 1},
        {In("sub/inner"), 2},     {"/usr/share", 0},    {In("sub/innermost"), 1},
    };
    for (const Case& c : cases) {
        drives.SetValue(c.path);
        EXPECT_EQ(drives.currentIndex(), c.volume) << c.path;
        // Value gives the mount point and not the path that was set: "sub/inner/x/y" reads back as
        // "sub/inner".
        EXPECT_EQ(drives.Value(), list[static_cast<std::size_t>(c.volume)].mountPoint) << c.path;
    }
}

TEST_F(BrowseDialog, NamesAndLabelsShowAsPlainTextAndOpenByTheirBytes)
{
    // 0xe9 followed by a space is not valid UTF-8, and 0x01 is a control character.
    const std::string odd = "caf\xe9 \x01tab";
    m_fixture.MakeDirectory("<b>bold");
    m_fixture.MakeDirectory("&amp; <i>");
    m_fixture.MakeDirectory(odd);
    FixedVolumes volumes({{"/", ""}, {m_dir, "<b>bold</b>"}});
    WorkIn(m_dir);
    auto dialog = Dialog(volumes);
    Show(*dialog);

    // The invalid byte shows as U+FFFD and the control character as a question mark.
    const QString oddText = QStringLiteral("caf\uFFFD ?tab");
    EXPECT_EQ(ClosedTexts(dialog->Dir1), (std::vector<QString>{"&amp; <i>", "<b>bold", oddText}));
    EXPECT_EQ(dialog->Drive1->itemText(1), QString::fromStdString(m_dir) + "  [<b>bold</b>]");

    DoubleClick(dialog->Dir1, oddText);
    // The shown text has lost the two odd bytes, so the path can match only if the entry keeps the
    // real name beside it.
    EXPECT_EQ(dialog->Dir1->Path(), In(odd));
    dialog->cmdOK->click();
    EXPECT_EQ(m_written, std::vector<std::string>{In(odd) + "/"});
}

} // namespace
} // namespace tarnwick
