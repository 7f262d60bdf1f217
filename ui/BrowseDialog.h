// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DirectoryReader.h"
#include "platform/Volumes.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace tarnwick {

class DirectoryTreeBox;
class DriveListBox;

// The Browse dialog: a volume and a directory on it. OK hands the Selected
// path (the open directory's raw bytes ending in "/") to the writer and
// closes; any other way of closing writes nothing. Created anew for every
// showing, it always starts at the working directory.
class fmBrowse final : public QDialog {
    Q_OBJECT

public:
    using SelectedPathWriter = std::function<void(const std::string& selectedPathBytes)>;

    fmBrowse(QWidget* parent, SelectedPathWriter writeSelectedPath);
    // Reads the volume list and the directories through the given services,
    // which must outlive the dialog.
    fmBrowse(QWidget* parent, SelectedPathWriter writeSelectedPath, Volumes& volumes, DirectoryReader& reader);
    ~fmBrowse() override;

    // Controls under their design names (also their object names).
    QLabel* lblSelect = nullptr;
    DriveListBox* Drive1 = nullptr;
    QPushButton* cmdOK = nullptr;
    DirectoryTreeBox* Dir1 = nullptr;

private:
    fmBrowse(QWidget* parent, SelectedPathWriter writeSelectedPath, std::unique_ptr<Volumes> volumes,
             std::unique_ptr<DirectoryReader> reader);
    void CreateControls(Volumes& volumes, DirectoryReader& reader);

    void DriveChange();
    void OkClick();

    std::unique_ptr<Volumes> m_ownVolumes;
    std::unique_ptr<DirectoryReader> m_ownReader;
    SelectedPathWriter m_writeSelectedPath;
    int m_driveChangeDepth = 0;
};

} // namespace tarnwick
