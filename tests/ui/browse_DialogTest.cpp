// SPDX-License-Identifier: MIT
#include "tests/ui/browse_DialogFixture.h"

namespace tarnwick {
namespace {

TEST_F(BrowseDialog, WindowIsLaidOutInTwipsWithCloseButtonOnly)
{
    auto dialog = Dialog();
    Show(*dialog);
    EXPECT_EQ(dialog->objectName(), "fmBrowse");
    EXPECT_EQ(dialog->windowTitle(), "Browse");
    // 3180, 3585, 3990 x 2955 twips at 15 twips a pixel.
    EXPECT_EQ(dialog->geometry(), QRect(212, 239, 266, 197));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(dialog->minimumSize(), QSize(266, 197));
    EXPECT_EQ(dialog->maximumSize(), QSize(266, 197));

    const Qt::WindowFlags flags = dialog->windowFlags();
    // Window types share bits: Qt::Dialog includes the bit of Qt::Window, so testing for it with a
    // bare & would accept an ordinary window too. Masking and comparing does not.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(dialog->testAttribute(Qt::WA_SetWindowIcon));

    struct Control {
        QWidget* widget;
        const char* name;
        QRect geometry;
    };
    // Positions are relative to the dialog, which the parentWidget check below makes certain.
    const Control controls[] = {
        {dialog->lblSelect, "lblSelect", QRect(8, 8, 153, 17)},
        {dialog->Drive1, "Drive1", QRect(16, 32, 153, 21)},
        {dialog->cmdOK, "cmdOK", QRect(200, 32, 49, 25)},
        {dialog->Dir1, "Dir1", QRect(16, 64, 233, 122)},
    };
    for (const Control& control : controls) {
        ASSERT_NE(control.widget, nullptr) << control.name;
        EXPECT_EQ(control.widget->objectName(), control.name);
        EXPECT_EQ(control.widget->parentWidget(), dialog.get()) << control.name;
        EXPECT_EQ(control.widget->geometry(), control.geometry) << control.name;
        EXPECT_EQ(dialog->findChild<QWidget*>(control.name), control.widget) << control.name;
    }
    EXPECT_EQ(dialog->lblSelect->text(), "Select a drive and directory:");
    EXPECT_EQ(dialog->lblSelect->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog->lblSelect->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog->cmdOK->text(), "OK");
    EXPECT_NE(qobject_cast<QComboBox*>(dialog->Drive1), nullptr);
    EXPECT_FALSE(dialog->Drive1->isEditable());
}

TEST_F(BrowseDialog, EveryControlUsesTheDialogFaceWhateverItsOwnerUses)
{
    QWidget owner;
    // The owner's font differs clearly in both face and size, so anything handed down to the
    // dialog would show.
    owner.setFont(QFont(QStringLiteral("Liberation Mono"), 19));
    fmBrowse dialog(&owner, [](const std::string&) {}, m_systemVolumes, m_reader);
    const QFont expected = DialogFont();
    // The element type is spelled out because the pointers are of different widget classes and no
    // common type would be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{&dialog, dialog.lblSelect, dialog.Drive1, dialog.cmdOK,
                                                            dialog.Dir1}) {
        EXPECT_EQ(control->font().family(), expected.family()) << control->objectName().toStdString();
        EXPECT_EQ(control->font().pointSizeF(), expected.pointSizeF()) << control->objectName().toStdString();
    }
    // The label's caption fits its box: nothing of it is cut off.
    EXPECT_LE(dialog.lblSelect->fontMetrics().horizontalAdvance(dialog.lblSelect->text()),
              dialog.lblSelect->contentsRect().width());
}

TEST_F(BrowseDialog, FocusStartsOnOkAndRunsOkTreeDrivesAndAround)
{
    auto dialog = Dialog();
    Show(*dialog);
    dialog->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks have to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdOK);

    // Starts from cmdOK. The third Tab comes back to it, and the fourth repeats the first step to
    // show that the order goes round.
    const std::vector<QWidget*> forward = {dialog->Dir1, dialog->Drive1, dialog->cmdOK, dialog->Dir1};
    for (QWidget* expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    // Starts from Dir1, where the forward run ended, and retraces the same circle.
    const std::vector<QWidget*> backward = {dialog->cmdOK, dialog->Drive1, dialog->Dir1};
    for (QWidget* expected : backward) {
        // Shift+Tab arrives in Qt as Key_Backtab with the Shift modifier, so both are sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
}

TEST_F(BrowseDialog, OkAtOnceWritesTheWorkingDirectoryWithASlash)
{
    m_fixture.MakeDirectory("work");
    m_fixture.MakeDirectory("work/deeper");
    const std::string root = "/";
    struct Case {
        std::string workingDirectory;
        std::string selectedPath;
    };
    // A directory gets one slash at its end, while "/" already has it and must not become "//".
    const Case cases[] = {
        {m_dir, m_dir + "/"},
        {In("work"), In("work") + "/"},
        {In("work/deeper"), In("work/deeper") + "/"},
        {root, root},
    };
    for (const Case& c : cases) {
        WorkIn(c.workingDirectory);
        m_written.clear();
        auto dialog = Dialog();
        // exec() blocks, so the click is queued beforehand and delivered by the dialog's own loop.
        // Passing the dialog as context drops the click if the dialog is gone by then.
        QTimer::singleShot(0, dialog.get(), [&] { QTest::mouseClick(dialog->cmdOK, Qt::LeftButton); });
        EXPECT_EQ(dialog->exec(), QDialog::Accepted);
        EXPECT_EQ(m_written, std::vector<std::string>{c.selectedPath}) << c.workingDirectory;
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(BrowseDialog, TheRootOfAVolumeOtherThanSlashGetsItsSlash)
{
    m_fixture.MakeDirectory("stick");
    FixedVolumes volumes({{"/", ""}, {In("stick"), "STICK"}});
    WorkIn(In("stick"));
    auto dialog = Dialog(volumes);
    // The open path carries no slash at its end, even for the root of a volume; the slash appears
    // in what OK writes.
    EXPECT_EQ(dialog->Dir1->Path(), In("stick"));
    dialog->cmdOK->click();
    EXPECT_EQ(m_written, std::vector<std::string>{In("stick") + "/"});
}

TEST_F(BrowseDialog, StartsWithTheWayDownToTheWorkingDirectoryOpen)
{
    m_fixture.MakeDirectory("a");
    m_fixture.MakeDirectory("a/b");
    m_fixture.MakeDirectory("a/b/c1");
    m_fixture.MakeDirectory("a/b/c2");
    // This folder must stay out of the listing below: next to the way down, just the
    // subdirectories of the open directory are shown.
    m_fixture.MakeDirectory("a/sibling");
    // Both volumes contain the working directory. The expected tree starts at the deeper one,
    // m_dir, and not at "/".
    FixedVolumes volumes({{"/", ""}, {m_dir, "FIXTURE"}});
    WorkIn(In("a/b"));
    auto dialog = Dialog(volumes);

    const QString volumeText = QString::fromStdString(m_dir);
    EXPECT_EQ(Shown(dialog->Dir1), (std::vector<ShownEntry>{
                                       {volumeText, 0, true, m_dir},
                                       {"a", 1, true, In("a")},
                                       {"b", 2, true, In("a/b")},
                                       {"c1", 3, false, In("a/b/c1")},
                                       {"c2", 3, false, In("a/b/c2")},
                                   }));
    EXPECT_EQ(dialog->Dir1->Path(), In("a/b"));
    EXPECT_EQ(dialog->Drive1->Value(), m_dir);
    // The drive box shows the path, two spaces and the volume's label in brackets.
    EXPECT_EQ(dialog->Drive1->currentText(), volumeText + "  [FIXTURE]");

    // Open folders and closed ones carry the style's two folder icons.
    const QImage open = dialog->style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16).toImage();
    const QImage closed = dialog->style()->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16).toImage();
    // If the style drew both folders alike, the icon comparison in the loop would prove nothing.
    ASSERT_NE(open, closed);
    for (QTreeWidgetItemIterator it(dialog->Dir1); *it; ++it) {
        const bool isOpen = (*it)->data(0, DirectoryTreeBox::OpenFolderRole).toBool();
        EXPECT_EQ((*it)->icon(0).pixmap(16).toImage(), isOpen ? open : closed) << (*it)->text(0).toStdString();
    }
}

TEST_F(BrowseDialog, OnTheRootVolumeTheTreeStartsAtSlash)
{
    m_fixture.MakeDirectory("x");
    FixedVolumes volumes(std::vector<Volume>{{"/", ""}});
    WorkIn(m_dir);
    auto dialog = Dialog(volumes);
    const std::vector<ShownEntry> shown = Shown(dialog->Dir1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), (ShownEntry{"/", 0, true, "/"}));
    // One open folder for "/" and one for each component of the path.
    const auto components = std::count(m_dir.begin(), m_dir.end(), '/');
    // For a fixture at /tmp/t1 there are two slashes: "/", "tmp" and "t1" are open and "x" is
    // closed, four entries or 2 + 2. "x" then sits at depth 3. The check must stop the test, since
    // the lines below index from the end.
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(components) + 2);
    EXPECT_EQ(shown[shown.size() - 2].path, m_dir);
    EXPECT_TRUE(shown[shown.size() - 2].open);
    EXPECT_EQ(shown.back(), (ShownEntry{"x", static_cast<int>(components) + 1, false, In("x")}));
}

TEST_F(BrowseDialog, SubdirectoriesAreOrderedAsFileManagersOrderNames)
{
    // The names mix case and numbers: a9 must come before a10, as numbers compare by value, and B2
    // falls between b and b10, as case does not separate them. The hidden directory is listed too.
    for (const char* name : {"b", "A", "a10", "a9", ".hidden", "B2", "b10"})
        m_fixture.MakeDirectory(name);
    m_fixture.WriteFile("a-file");
    // A relative link target is resolved from the directory holding the link. "linked" leads to a
    // directory and is listed; the other two lead to a file and to nothing, and are left out along
    // with the plain file.
    ASSERT_EQ(symlink("b", In("linked").c_str()), 0);
    ASSERT_EQ(symlink("a-file", In("file-link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", In("dangling").c_str()), 0);
    WorkIn(m_dir);
    auto dialog = Dialog();
    EXPECT_EQ(ClosedTexts(dialog->Dir1),
              (std::vector<QString>{".hidden", "A", "a9", "a10", "b", "B2", "b10", "linked"}));
}

TEST_F(BrowseDialog, ASingleClickOnlyHighlightsAndOkWritesTheOpenDirectory)
{
    m_fixture.MakeDirectory("sub");
    m_fixture.MakeDirectory("sub/inner");
    WorkIn(m_dir);
    auto dialog = Dialog();
    Show(*dialog);
    // Taken before the click, so that the comparison below shows that no folder opened or closed.
    const std::vector<ShownEntry> before = Shown(dialog->Dir1);

    Click(dialog->Dir1, "sub");
    ASSERT_NE(dialog->Dir1->currentItem(), nullptr);
    EXPECT_EQ(dialog->Dir1->currentItem()->text(0), "sub");
    EXPECT_TRUE(dialog->Dir1->currentItem()->isSelected());
    // The highlight has moved to "sub", but the open directory, which is what OK writes, has not.
    EXPECT_EQ(dialog->Dir1->Path(), m_dir);
    EXPECT_EQ(Shown(dialog->Dir1), before);

    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    EXPECT_EQ(m_written, std::vector<std::string>{m_dir + "/"});
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(BrowseDialog, ADoubleClickOpensDownwardsAndUpwards)
{
    m_fixture.MakeDirectory("sub");
    m_fixture.MakeDirectory("sub/inner");
    m_fixture.MakeDirectory("other");
    // Making the fixture a volume of its own puts it at depth 0, so the expected listings need no
    // folders from above it.
    FixedVolumes volumes({{"/", ""}, {m_dir, ""}});
    WorkIn(m_dir);
    auto dialog = Dialog(volumes);
    Show(*dialog);

    // Opening "sub" also takes its sibling "other" out of the tree, as the listing below shows.
    DoubleClick(dialog->Dir1, "sub");
    EXPECT_EQ(dialog->Dir1->Path(), In("sub"));
    const QString volumeText = QString::fromStdString(m_dir);
    EXPECT_EQ(Shown(dialog->Dir1), (std::vector<ShownEntry>{
                                       {volumeText, 0, true, m_dir},
                                       {"sub", 1, true, In("sub")},
                                       {"inner", 2, false, In("sub/inner")},
                                   }));

    DoubleClick(dialog->Dir1, "inner");
    EXPECT_EQ(dialog->Dir1->Path(), In("sub/inner"));
    // "inner" has no subdirectories, so nothing but the open way down is left.
    EXPECT_TRUE(ClosedTexts(dialog->Dir1).empty());

    // An open folder above the open directory opens it again.
    DoubleClick(dialog->Dir1, volumeText);
    EXPECT_EQ(dialog->Dir1->Path(), m_dir);
    // Back at the top, both subdirectories are listed again, and the levels below "sub" are gone.
    EXPECT_EQ(ClosedTexts(dialog->Dir1), (std::vector<QString>{"other", "sub"}));

    DoubleClick(dialog->Dir1, "other");
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    EXPECT_EQ(m_written, std::vector<std::string>{In("other") + "/"});
}

TEST_F(BrowseDialog, EnterOpensTheHighlightedEntryAndDoesNotPressOk)
{
    m_fixture.MakeDirectory("first");
    m_fixture.MakeDirectory("second");
    m_fixture.MakeDirectory("second/leaf");
    WorkIn(m_dir);
    auto dialog = Dialog();
    Show(*dialog);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

    Click(dialog->Dir1, "first");
    // The arrow key moves the highlight from "first" to "second" without opening it; the path
    // check below confirms that.
    QTest::keyClick(dialog->Dir1, Qt::Key_Down);
    ASSERT_EQ(dialog->Dir1->currentItem()->text(0), "second");
    EXPECT_EQ(dialog->Dir1->Path(), m_dir);

    // Key_Enter is the one on the keypad and is sent with its modifier. A dialog normally answers
    // either key by pressing its default button, so a key the tree let through could write a path
    // and close the window.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(dialog->Dir1, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(m_written.empty());
    }
    // Return opened "second", then Enter opened "second" again, the open
    // directory being highlighted once it opens.
    EXPECT_EQ(dialog->Dir1->Path(), In("second"));
    EXPECT_EQ(ClosedTexts(dialog->Dir1), (std::vector<QString>{"leaf"}));
}

TEST_F(BrowseDialog, OpeningADirectoryThatIsGoneLeavesTheBoxAsItWas)
{
    m_fixture.MakeDirectory("kept");
    m_fixture.MakeDirectory("gone");
    m_fixture.WriteFile("file");
    WorkIn(m_dir);
    auto dialog = Dialog();
    Show(*dialog);
    // Removed after the dialog has read the directory, so the entry is still in the tree to be
    // double-clicked.
    ASSERT_EQ(rmdir(In("gone").c_str()), 0);
    const std::vector<ShownEntry> before = Shown(dialog->Dir1);

    DoubleClick(dialog->Dir1, "gone");
    EXPECT_EQ(dialog->Dir1->Path(), m_dir);
    EXPECT_EQ(Shown(dialog->Dir1), before);

    // Four ways to be refused: a directory since removed, a plain file, a path whose parent is
    // missing, and a path that does not start at "/". Each must return false and leave both path
    // and listing untouched.
    for (const std::string& path : {In("gone"), In("file"), In("missing/deeper"), std::string("relative")}) {
        EXPECT_FALSE(dialog->Dir1->SetPath(path)) << path;
        EXPECT_EQ(dialog->Dir1->Path(), m_dir);
        EXPECT_EQ(Shown(dialog->Dir1), before);
    }
    // The box still works after the refusals, and a slash at the end of the given path is dropped
    // from Path().
    EXPECT_TRUE(dialog->Dir1->SetPath(In("kept") + "/"));
    EXPECT_EQ(dialog->Dir1->Path(), In("kept"));
}

TEST_F(BrowseDialog, OpeningADirectoryWithoutPermissionLeavesTheBoxAsItWas)
{
    // Permission bits do not normally stop root from reading a directory, so the checks below need
    // an ordinary user. When the helper returns true, the body ends here.
    if (test::RanAgainAsUnprivilegedUser())
        return;
    m_fixture.MakeDirectory("locked");
    m_fixture.MakeDirectory("locked/inside");
    m_fixture.MakeDirectory("open");
    // Mode 0 bars reading the directory itself; its name is still listed, because that takes
    // permission on the parent alone.
    ASSERT_EQ(chmod(In("locked").c_str(), 0), 0);
    // The locked directory is also the third volume, the one that index 2 selects in the drive box
    // further down.
    FixedVolumes volumes({{"/", ""}, {m_dir, ""}, {In("locked"), "LOCKED"}});
    WorkIn(m_dir);
    auto dialog = Dialog(volumes);
    Show(*dialog);
    const std::vector<ShownEntry> before = Shown(dialog->Dir1);
    ASSERT_EQ(ClosedTexts(dialog->Dir1), (std::vector<QString>{"locked", "open"}));

    DoubleClick(dialog->Dir1, "locked");
    EXPECT_EQ(dialog->Dir1->Path(), m_dir);
    EXPECT_EQ(Shown(dialog->Dir1), before);

    // The locked volume cannot be opened either: the list goes back.
    dialog->Drive1->setCurrentIndex(2);
    EXPECT_EQ(dialog->Drive1->Value(), m_dir);
    EXPECT_EQ(dialog->Dir1->Path(), m_dir);
    // The refusal is silent: no message box has been opened.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Its readable neighbour opens the same way.
    DoubleClick(dialog->Dir1, "open");
    EXPECT_EQ(dialog->Dir1->Path(), In("open"));
}

} // namespace
} // namespace tarnwick
