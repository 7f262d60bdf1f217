// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Volumes.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace tarnwick {

// The drop-down list of mounted volumes, each shown by its mount point and,
// where it has one, its label. Its value is the selected volume's mount point.
class DriveListBox final : public QComboBox {
    Q_OBJECT

public:
    DriveListBox(std::vector<Volume> volumes, QWidget* parent = nullptr);

    // The selected volume's mount point (raw bytes); empty when there is none.
    std::string Value() const;
    // Selects the volume on which `path` lies; a change of selection is
    // reported through currentIndexChanged like one made by the user.
    void SetValue(const std::string& path);

    const std::vector<Volume>& VolumeList() const { return m_volumes; }

    // What the list shows for a volume.
    static QString VolumeText(const Volume& volume);

private:
    std::vector<Volume> m_volumes;
};

} // namespace tarnwick
