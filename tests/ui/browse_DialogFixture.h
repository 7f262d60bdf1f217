// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PosixDirectoryReader.h"
#include "platform/PosixVolumes.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/browse_Unprivileged.h"
#include "ui/BrowseDialog.h"
#include "ui/DirectoryTreeBox.h"
#include "ui/DriveListBox.h"
#include "ui/WindowFonts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tarnwick {

// Hands out the same list on each call, so a test decides which volumes exist instead of depending
// on what the machine has mounted.
class FixedVolumes final : public Volumes {
public:
    explicit FixedVolumes(std::vector<Volume> volumes) : m_volumes(std::move(volumes)) {}
    std::vector<Volume> MountedVolumes() override { return m_volumes; }

private:
    std::vector<Volume> m_volumes;
};

// One line of the tree box as the user sees it.
struct ShownEntry {
    QString text;
    int depth;
    bool open;
    std::string path;

    // Memberwise equality lets whole listings be compared, so a change in text, depth, open state
    // or path shows up.
    bool operator==(const ShownEntry&) const = default;
};

inline void PrintTo(const ShownEntry& entry, std::ostream* out)
{
    *out << std::string(static_cast<std::size_t>(entry.depth) * 2, ' ') << (entry.open ? "[open] " : "[closed] ")
         << entry.text.toStdString() << " = " << entry.path;
}

// Copies the tree into plain values from top to bottom, taking the depth from the number of
// parents. As nothing points into the widget, a listing taken before an action can be compared
// with one taken after it.
inline std::vector<ShownEntry> Shown(DirectoryTreeBox* box)
{
    std::vector<ShownEntry> shown;
    for (QTreeWidgetItemIterator it(box); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem* parent = (*it)->parent(); parent; parent = parent->parent())
            ++depth;
        shown.push_back({(*it)->text(0), depth, (*it)->data(0, DirectoryTreeBox::OpenFolderRole).toBool(),
                         (*it)->data(0, DirectoryTreeBox::PathRole).toByteArray().toStdString()});
    }
    return shown;
}

// In these tests the folders on the way down are open, so what is left are the subdirectories of
// the open directory.
inline std::vector<QString> ClosedTexts(DirectoryTreeBox* box)
{
    std::vector<QString> texts;
    for (const ShownEntry& entry : Shown(box)) {
        if (!entry.open)
            texts.push_back(entry.text);
    }
    return texts;
}

// The first match from the top wins, so the text should be unique in the tree; null means that no
// entry shows it.
inline QTreeWidgetItem* ItemShowing(DirectoryTreeBox* box, const QString& text)
{
    for (QTreeWidgetItemIterator it(box); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

inline QPoint CentreOf(DirectoryTreeBox* box, QTreeWidgetItem* item)
{
    // Scrolling comes first because the rectangle is in viewport coordinates and would otherwise
    // lie outside the viewport for an entry out of sight.
    box->scrollToItem(item);
    return box->visualItemRect(item).center();
}

inline void Click(DirectoryTreeBox* box, const QString& text)
{
    QTreeWidgetItem* item = ItemShowing(box, text);
    // A failed ASSERT returns from this helper alone; the calling test runs on.
    ASSERT_NE(item, nullptr) << text.toStdString();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, CentreOf(box, item));
}

inline void DoubleClick(DirectoryTreeBox* box, const QString& text)
{
    QTreeWidgetItem* item = ItemShowing(box, text);
    // The position is worked out once, before any event is sent, so the item pointer is not used
    // again after a click that may change the tree.
    ASSERT_NE(item, nullptr) << text.toStdString();
    // What a window system delivers: the first click, then the second press
    // followed by the double click, then the release.
    const QPoint centre = CentreOf(box, item);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, centre);
    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, centre);
}

inline std::string Canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

// Each test runs in a working directory of its own choosing and gets the
// test program's back afterwards.
class BrowseDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An open descriptor leads back even if the directory is renamed meanwhile; O_CLOEXEC
        // keeps it out of programs started with exec.
        m_savedWorkingDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(m_savedWorkingDirectory, 0);
        // Without resolving links, comparisons with the dialog's path would fail wherever the
        // temporary directory is reached through a link.
        m_dir = Canonical(m_fixture.Path());
    }

    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the process has left the temporary
        // directory by the time m_fixture goes.
        EXPECT_EQ(fchdir(m_savedWorkingDirectory), 0);
        close(m_savedWorkingDirectory);
    }

    // Call this before Dialog(): the dialog opens at the directory that is current when it is
    // constructed.
    void WorkIn(const std::string& path) { ASSERT_EQ(chdir(path.c_str()), 0) << path; }

    std::string In(const std::string& name) const { return m_dir + "/" + name; }

    // A dialog over the fixture's volumes; writes land in m_written.
    std::unique_ptr<fmBrowse> Dialog(Volumes& volumes)
    {
        // The callback captures the fixture, so the dialog must not outlive the test.
        return std::make_unique<fmBrowse>(
            nullptr, [this](const std::string& path) { m_written.push_back(path); }, volumes, m_reader);
    }
    std::unique_ptr<fmBrowse> Dialog() { return Dialog(m_systemVolumes); }

    static void Show(fmBrowse& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    test::TemporaryDirectory m_fixture;
    std::string m_dir; // the fixture's path with links resolved, as getcwd gives it
    PosixDirectoryReader m_reader;
    PosixVolumes m_systemVolumes;
    // Gets one entry per write, so comparing it with a one-element vector also proves that the
    // path was written just once.
    std::vector<std::string> m_written;
    int m_savedWorkingDirectory = -1;
};

} // namespace tarnwick
