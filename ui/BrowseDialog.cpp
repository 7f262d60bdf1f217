// SPDX-License-Identifier: MIT
#include "ui/BrowseDialog.h"

#include "platform/PosixDirectoryReader.h"
#include "platform/PosixVolumes.h"
#include "ui/DirectoryTreeBox.h"
#include "ui/DriveListBox.h"
#include "ui/Twips.h"
#include "ui/WindowFonts.h"

#include <QLabel>
#include <QPushButton>

namespace tarnwick {

fmBrowse::fmBrowse(QWidget* parent, SelectedPathWriter writeSelectedPath)
    : fmBrowse(parent, std::move(writeSelectedPath), std::make_unique<PosixVolumes>(),
               std::make_unique<PosixDirectoryReader>())
{
}

fmBrowse::fmBrowse(QWidget* parent, SelectedPathWriter writeSelectedPath, std::unique_ptr<Volumes> volumes,
                   std::unique_ptr<DirectoryReader> reader)
    : QDialog(parent), m_ownVolumes(std::move(volumes)), m_ownReader(std::move(reader)),
      m_writeSelectedPath(std::move(writeSelectedPath))
{
    CreateControls(*m_ownVolumes, *m_ownReader);
}

fmBrowse::fmBrowse(QWidget* parent, SelectedPathWriter writeSelectedPath, Volumes& volumes, DirectoryReader& reader)
    : QDialog(parent), m_writeSelectedPath(std::move(writeSelectedPath))
{
    CreateControls(volumes, reader);
}

// The tree box reads through the services, so it goes before they do.
fmBrowse::~fmBrowse()
{
    delete Dir1;
}

void fmBrowse::CreateControls(Volumes& volumes, DirectoryReader& reader)
{
    setObjectName(QStringLiteral("fmBrowse"));
    setWindowTitle(QStringLiteral("Browse"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setGeometry(TwipsRect(3180, 3585, 3990, 2955));
    setFixedSize(TwipsSize(3990, 2955));
    // The layout in twips was made for the classic 8-point dialog face; a
    // desktop's own default (10 or 11 points) would clip the label's caption.
    setFont(DialogFont());

    const std::vector<Volume> volumeList = volumes.MountedVolumes();

    lblSelect = new QLabel(QStringLiteral("Select a drive and directory:"), this);
    lblSelect->setObjectName(QStringLiteral("lblSelect"));
    lblSelect->setTextFormat(Qt::PlainText);
    lblSelect->setGeometry(TwipsRect(120, 120, 2295, 255));

    Drive1 = new DriveListBox(volumeList, this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(TwipsRect(240, 480, 2295, 315));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipsRect(3000, 480, 735, 375));

    Dir1 = new DirectoryTreeBox(volumeList, reader, this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(TwipsRect(240, 960, 3495, 1830));

    // The two lists have no caption of their own to announce. On Linux a
    // screen reader names a drop-down list by its shown entry and reads the
    // label beside it, so the label is made the list's.
    lblSelect->setBuddy(Drive1);
    Drive1->setAccessibleName(QStringLiteral("Drive"));
    Drive1->setAccessibleDescription(QStringLiteral("The volume whose directories are shown below"));
    cmdOK->setAccessibleName(QStringLiteral("OK"));
    Dir1->setAccessibleName(QStringLiteral("Directory"));
    Dir1->setAccessibleDescription(
        QStringLiteral("The open directory, the directories above it, and its subdirectories; Enter opens one"));

    setTabOrder(cmdOK, Dir1);
    setTabOrder(Dir1, Drive1);
    cmdOK->setFocus();

    // Every showing starts at the working directory. Should it be unreadable
    // (or gone), its volume's root, then the root of everything, stand in.
    const std::string workingDirectory = reader.WorkingDirectory();
    const std::size_t volume = VolumeHolding(volumeList, workingDirectory);
    if (!Dir1->SetPath(workingDirectory) && (volume == NoVolume || !Dir1->SetPath(volumeList[volume].mountPoint)))
        Dir1->SetPath("/");
    Drive1->SetValue(Dir1->Path().empty() ? workingDirectory : Dir1->Path());

    // Connected only now: the initial state is no change of drive.
    connect(Drive1, &QComboBox::currentIndexChanged, this, &fmBrowse::DriveChange);
    connect(cmdOK, &QPushButton::clicked, this, &fmBrowse::OkClick);
}

void fmBrowse::DriveChange()
{
    ++m_driveChangeDepth;
    if (!Dir1->SetPathToVolume(Drive1->Value()) && m_driveChangeDepth == 1) {
        // Putting the list back on the shown directory's volume is a change of
        // its own and runs this again, nested. That nested run restores
        // nothing more, so an unreadable restored volume ends the chain.
        Drive1->SetValue(Dir1->Path());
    }
    --m_driveChangeDepth;
}

void fmBrowse::OkClick()
{
    const std::string& path = Dir1->Path();
    if (!path.empty())
        m_writeSelectedPath(path == "/" ? path : path + "/");
    accept();
}

} // namespace tarnwick
