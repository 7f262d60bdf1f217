// SPDX-License-Identifier: MIT
#include "ui/DirectoryTreeBox.h"

#include "core/DisplayText.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>

#include <algorithm>

namespace tarnwick {
namespace {

// Absolute, without a trailing "/" except for the root itself; empty when
// the path is not absolute.
std::string NormalisedPath(std::string path)
{
    // A relative or empty path comes back empty, which SetPath takes as a refusal before it
    // touches the tree.
    if (path.empty() || path.front() != '/')
        return {};
    // Stopping at one character keeps the root: "/home/ann//" becomes "/home/ann", while "///"
    // becomes "/" and not an empty string.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string JoinedPath(const std::string& directory, const std::string& name)
{
    // The root already ends in its slash, so "/" and "usr" give "/usr", not "//usr".
    return directory == "/" ? "/" + name : directory + "/" + name;
}

QString DisplayText(const std::string& bytes) { return QString::fromStdString(DisplayTextFromBytes(bytes)); }

// File managers order names by the user's collation; the C locale has none
// that knows numbers or case, so English rules stand in for it.
QLocale CollationLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system;
}

} // namespace

// The reader is held by reference and must outlive the box. The tree stays empty until SetPath or
// SetPathToVolume succeeds.
DirectoryTreeBox::DirectoryTreeBox(std::vector<Volume> volumes, DirectoryReader& reader, QWidget* parent)
    : QTreeWidget(parent), m_volumes(std::move(volumes)), m_reader(reader), m_collator(CollationLocale())
{
    // Runs of digits compare as numbers, so "disc2" comes before "disc10".
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);

    setColumnCount(1);
    setHeaderHidden(true);
    // Without stretching, the column may grow wider than the box, so long or deeply indented names
    // are reached by scrolling sideways instead of being cut short.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // A double click means "open this directory" here, so it must not fold the item as well.
    setExpandsOnDoubleClick(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setIndentation(fontMetrics().averageCharWidth() * 2);

    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OpenEntry(item); });
}

bool DirectoryTreeBox::SetPath(const std::string& directoryPath)
{
    const std::string directory = NormalisedPath(directoryPath);
    if (directory.empty())
        return false;
    const std::size_t volume = VolumeHolding(m_volumes, directory);
    // A directory on no listed volume still opens, with its tree starting at "/".
    return Open(volume == NoVolume ? std::string("/") : m_volumes[volume].mountPoint, directory);
}

bool DirectoryTreeBox::SetPathToVolume(const std::string& mountPoint)
{
    const std::size_t volume = VolumeHolding(m_volumes, mountPoint);
    // VolumeHolding also finds a volume for a path somewhere below its mount point; the
    // byte-for-byte comparison admits only the mount point itself.
    if (volume == NoVolume || m_volumes[volume].mountPoint != mountPoint)
        return false;
    const std::string workingDirectory = m_reader.WorkingDirectory();
    // A failed Open changes nothing, so falling through to the volume's root starts from the same
    // state.
    if (!workingDirectory.empty() && VolumeHolding(m_volumes, workingDirectory) == volume
        && Open(mountPoint, workingDirectory))
        return true;
    return Open(mountPoint, mountPoint);
}

void DirectoryTreeBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken here, so that Enter opens the entry and never reaches the
        // dialog's default button.
        if (QTreeWidgetItem* item = currentItem())
            OpenEntry(item);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Both setters and OpenEntry come through here. The directory is read before anything is changed,
// so a failed read leaves the tree, m_root and m_path as they were.
bool DirectoryTreeBox::Open(const std::string& root, const std::string& directory)
{
    std::vector<std::string> names;
    if (!m_reader.ReadSubdirectories(directory, names))
        return false;
    Show(root, directory, std::move(names));
    // Show changes the current item, and slots that run on that signal still get the previous
    // directory from Path().
    m_root = root;
    m_path = directory;
    return true;
}

// Keeps the current root, so opening an entry above the open directory goes up: with
// "/home/ann/docs" open, the entry "/home" opens "/home" and the chain ends there.
void DirectoryTreeBox::OpenEntry(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Copied out of the item, because a successful Open clears the tree and deletes the item.
    const QByteArray path = item->data(0, PathRole).toByteArray();
    Open(m_root, path.toStdString());
}

void DirectoryTreeBox::Show(const std::string& root, const std::string& directory, std::vector<std::string> names)
{
    struct Entry {
        QString text;
        std::string name;
    };
    std::vector<Entry> entries;
    entries.reserve(names.size());
    // Braced initialisers run from left to right, so the text is made before the name is moved
    // away.
    for (std::string& name : names)
        entries.push_back({DisplayText(name), std::move(name)});
    std::stable_sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        const int order = m_collator.compare(a.text, b.text);
        // Names the collator finds equal, such as "Docs" and "docs", fall back to byte order,
        // which keeps their order the same however the reader delivers them.
        return order != 0 ? order < 0 : a.name < b.name;
    });

    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this);
    const auto makeItem = [](QTreeWidgetItem* parent, const QString& text, const std::string& path, bool open,
                             const QIcon& icon) {
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, text);
        item->setIcon(0, icon);
        // Holds the raw bytes, so that OpenEntry reads the exact directory and does not depend on
        // the display text.
        item->setData(0, PathRole, QByteArray::fromStdString(path));
        item->setData(0, OpenFolderRole, open);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return item;
    };

    setUpdatesEnabled(false);
    clear();
    auto* rootItem = makeItem(nullptr, DisplayText(root), root, true, openIcon);
    addTopLevelItem(rootItem);
    QTreeWidgetItem* openItem = rootItem;
    std::string openPath = root;
    // The components below the root; `directory` lies on the root's volume.
    std::string_view rest = std::string_view(directory).substr(std::min(root.size(), directory.size()));
    // With root "/home" and directory "/home/ann/docs", rest is "/ann/docs" and the passes add
    // "/home/ann" and "/home/ann/docs", each inside the one before. When the directory is the root
    // itself, rest is empty and rootItem stays the open item.
    while (!rest.empty()) {
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
        // On the last component find returns npos, which min cuts down to the remaining length.
        const std::size_t end = std::min(rest.find('/'), rest.size());
        if (end == 0)
            break;
        const std::string name(rest.substr(0, end));
        rest.remove_prefix(end);
        openPath = JoinedPath(openPath, name);
        openItem = makeItem(openItem, DisplayText(name), openPath, true, openIcon);
    }
    for (const Entry& entry : entries)
        makeItem(openItem, entry.text, JoinedPath(directory, entry.name), false, closedIcon);
    expandAll();
    setCurrentItem(openItem);
    setUpdatesEnabled(true);
    scrollToItem(openItem);
}

} // namespace tarnwick
