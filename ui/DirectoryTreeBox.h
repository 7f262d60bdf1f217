// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DirectoryReader.h"
#include "platform/Volumes.h"

#include <QCollator>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace tarnwick {

// The directory tree box: the volume's root and every directory down to the
// open directory as open folders, then the open directory's subdirectories as
// closed folders. A click only highlights; a double click or Enter opens.
class DirectoryTreeBox final : public QTreeWidget {
    Q_OBJECT

public:
    // Each entry's full path (raw bytes, QByteArray) and whether it is one of
    // the open folders (bool).
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int OpenFolderRole = Qt::UserRole + 1;

    DirectoryTreeBox(std::vector<Volume> volumes, DirectoryReader& reader, QWidget* parent = nullptr);

    // The open directory, raw bytes: "/" for the root, otherwise without a
    // trailing "/". Empty until a directory has been opened.
    const std::string& Path() const { return m_path; }

    // Opens a directory, the tree starting at the root of its volume. Fails,
    // leaving the box as it was, when the directory cannot be read.
    bool SetPath(const std::string& directoryPath);
    // Opens a volume: the working directory when it lies on that volume,
    // otherwise the volume's root. Fails, leaving the box as it was, when
    // neither can be read.
    bool SetPathToVolume(const std::string& mountPoint);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // An indented list, not a tree the user folds: no expand markers.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    bool Open(const std::string& root, const std::string& directory);
    void OpenEntry(QTreeWidgetItem* item);
    void Show(const std::string& root, const std::string& directory, std::vector<std::string> names);

    std::vector<Volume> m_volumes;
    DirectoryReader& m_reader;
    QCollator m_collator;
    std::string m_root;
    std::string m_path;
};

} // namespace tarnwick
