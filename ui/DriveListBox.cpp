// SPDX-License-Identifier: MIT
#include "ui/DriveListBox.h"

#include "core/DisplayText.h"

namespace tarnwick {

// Fills the drop-down with one row for each volume, in the order of m_volumes, so a row's index is
// also its volume's index. Value and SetValue convert between the two through that match, so rows
// must not be sorted, added or removed on their own.
DriveListBox::DriveListBox(std::vector<Volume> volumes, QWidget* parent)
    : QComboBox(parent), m_volumes(std::move(volumes))
{
    setEditable(false);
    for (const Volume& volume : m_volumes)
        addItem(VolumeText(volume));
}

QString DriveListBox::VolumeText(const Volume& volume)
{
    QString text = QString::fromStdString(DisplayTextFromBytes(volume.mountPoint));
    if (!volume.label.empty())
        text += QStringLiteral("  [") + QString::fromStdString(DisplayTextFromBytes(volume.label)) + QLatin1Char(']');
    return text;
}

std::string DriveListBox::Value() const
{
    const int index = currentIndex();
    // currentIndex is -1 when nothing is selected, as with an empty volume list.
    if (index < 0 || static_cast<std::size_t>(index) >= m_volumes.size())
        return {};
    return m_volumes[static_cast<std::size_t>(index)].mountPoint;
}

void DriveListBox::SetValue(const std::string& path)
{
    const std::size_t index = VolumeHolding(m_volumes, path);
    if (index != NoVolume)
        setCurrentIndex(static_cast<int>(index));
}

} // namespace tarnwick
