// SPDX-License-Identifier: MIT
#pragma once

#include "core/DirectoryScan.h"
#include "core/ListingState.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace tarnwick {

// The start-up window. It holds the Listing state, the Selected path, the
// Include options and the Listing view, and binds its buttons and menu items
// to the commands.
class fmTarnwick final : public QMainWindow {
    Q_OBJECT

public:
    explicit fmTarnwick(QWidget* parent = nullptr);
    ~fmTarnwick() override;

    // The Browse dialog's OK: the raw bytes of the chosen directory, ending in "/".
    void SetSelectedPath(const std::string& pathBytes);

    // Controls, under the names they have in the window's design (also their
    // object names). The window owns them through Qt's parent chain.
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdList = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtPath = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkDate = nullptr;
    QCheckBox* chkTime = nullptr;
    QCheckBox* chkSize = nullptr;
    QCheckBox* chkAttrs = nullptr;
    QListWidget* lstDirCont = nullptr;

    QMenu* miFile = nullptr;
    QAction* miPrint = nullptr;
    QAction* miSep1 = nullptr;
    QAction* miExit = nullptr;
    QMenu* miEdit = nullptr;
    QAction* miCopy = nullptr;
    QMenu* miDirectory = nullptr;
    QAction* miList = nullptr;
    QAction* miBrowse = nullptr;
    QMenu* miHelp = nullptr;
    QAction* miInstruct = nullptr;
    QAction* miAbout = nullptr;

    // The window's data, read and written in place by its commands. The
    // Listing state is large, so it lives on the heap for the window's lifetime.
    std::unique_ptr<ListingState> m_state;
    ScanOutcome m_lastScan;
    std::string m_selectedPath; // raw bytes; txtPath shows its display text

private slots:
    void BrowseCommand();
    void ListCommand();
    void ExitCommand();
    void AboutCommand();
    void PrintCommand();
    void CopyCommand();
    void InstructionsCommand();

private:
    void CreateControls(QWidget* clientArea);
    void CreateMenus();
    void SetFocusOrder();
    void PlaceOnScreen();
    void BindCommands();
};

} // namespace tarnwick
