// SPDX-License-Identifier: MIT
#include "ui/MainWindow.h"

#include "commands/CopyCommand.h"
#include "commands/InstructionsCommand.h"
#include "commands/PrintCommand.h"
#include "core/DisplayText.h"
#include "core/ListCommand.h"
#include "platform/PosixFileQueries.h"
#include "platform/QtBusyPointer.h"
#include "platform/QtClipboard.h"
#include "platform/QtListingView.h"
#include "platform/QtLocaleText.h"
#include "platform/QtMessageBox.h"
#include "platform/LoadedPrinter.h"
#include "ui/AboutBox.h"
#include "ui/BrowseDialog.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>

namespace tarnwick {

// Builds the start-up window and turns its buttons and menu items into command runs. Controls and
// menus are created first, because the focus order, the placement and the bindings use them.
// Browse stores a path and marks the listing state for a new scan; List then hands that state, the
// last scan and the path to RunListCommand. List, Print, Copy and Instructions each wrap the same
// list widget, lstDirCont, in a short-lived view.
fmTarnwick::fmTarnwick(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(std::make_unique<ListingState>())
{
    setObjectName(QStringLiteral("fmTarnwick"));
    setWindowTitle(QStringLiteral("Tarnwick"));
    setWindowIcon(ProgramIcon());

    auto* clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(clientArea);

    CreateControls(clientArea);
    CreateMenus();
    SetFocusOrder();
    PlaceOnScreen();
    BindCommands();
}

fmTarnwick::~fmTarnwick() = default;

// The signals carry a checked flag that the slots do not take, and Qt drops it. Print, Copy,
// Instructions and About have a menu item but no button.
void fmTarnwick::BindCommands()
{
    // A button and its menu item run one and the same command.
    connect(cmdBrowse, &QPushButton::clicked, this, &fmTarnwick::BrowseCommand);
    connect(miBrowse, &QAction::triggered, this, &fmTarnwick::BrowseCommand);
    connect(cmdList, &QPushButton::clicked, this, &fmTarnwick::ListCommand);
    connect(miList, &QAction::triggered, this, &fmTarnwick::ListCommand);
    connect(cmdExit, &QPushButton::clicked, this, &fmTarnwick::ExitCommand);
    connect(miExit, &QAction::triggered, this, &fmTarnwick::ExitCommand);
    connect(miPrint, &QAction::triggered, this, &fmTarnwick::PrintCommand);
    connect(miCopy, &QAction::triggered, this, &fmTarnwick::CopyCommand);
    connect(miInstruct, &QAction::triggered, this, &fmTarnwick::InstructionsCommand);
    connect(miAbout, &QAction::triggered, this, &fmTarnwick::AboutCommand);
}

void fmTarnwick::SetSelectedPath(const std::string& pathBytes)
{
    // Later commands use these bytes; the text box is only for display and is not read back.
    m_selectedPath = pathBytes;
    txtPath->setText(QString::fromStdString(DisplayTextFromBytes(m_selectedPath)));
}

void fmTarnwick::BrowseCommand()
{
    // exec() blocks until the dialog closes, so the window captured by the callback outlives the
    // dialog.
    fmBrowse dialog(this, [this](const std::string& selectedPathBytes) { SetSelectedPath(selectedPathBytes); });
    dialog.exec();
    // However the dialog was closed, the next List reads the directory again.
    m_state->NeedsScan = 1;
}

void fmTarnwick::ListCommand()
{
    IncludeOptions include;
    // The boxes are read at each List, so ticking one does not alter the lines already shown.
    include.Size = chkSize->isChecked() ? 1 : 0;
    include.Date = chkDate->isChecked() ? 1 : 0;
    include.Time = chkTime->isChecked() ? 1 : 0;
    include.Attrs = chkAttrs->isChecked() ? 1 : 0;

    QtListingView view(*lstDirCont);
    QtMessageBox messageBox(this);
    QtBusyPointer pointer;
    PosixFileQueries files;
    QtDateTimeText dateTime;
    QtNumberFormat numbers;
    // The services last for this call only; what has to survive until the next List is kept in
    // m_state and m_lastScan.
    RunListCommand(*m_state, m_lastScan, m_selectedPath, include,
                   ListServices{view, messageBox, pointer, files, dateTime, numbers});
}

void fmTarnwick::ExitCommand()
{
    // Leaves the event loop without closing windows one by one, so no close
    // or other handler of the program runs after this.
    QCoreApplication::exit(0);
}

void fmTarnwick::AboutCommand()
{
    fmAbout box(this);
    box.exec();
}

void fmTarnwick::PrintCommand()
{
    QtListingView view(*lstDirCont);
    LoadedPrinter printer;
    QtMessageBox messageBox(this);
    RunPrintCommand(view, *m_state, printer, messageBox);
}

// Ctrl+C arrives here even when the list has the focus, because the event filter set in
// CreateMenus keeps the list from claiming the key.
void fmTarnwick::CopyCommand()
{
    QtListingView view(*lstDirCont);
    QtClipboard clipboard;
    RunCopyCommand(view, clipboard);
}

// Gets the view but not the listing state, so a pending NeedsScan still holds for the next List.
void fmTarnwick::InstructionsCommand()
{
    QtListingView view(*lstDirCont);
    RunInstructionsCommand(view);
}

} // namespace tarnwick
