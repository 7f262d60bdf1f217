// SPDX-License-Identifier: MIT
// The main window's controls, menus, focus order and place on the screen.
#include "ui/MainWindow.h"

#include "ui/Twips.h"
#include "ui/WindowFonts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPushButton>

namespace tarnwick {
namespace {

// Client area of the window, below the menu bar, and where it opens on the screen.
constexpr QSize kClientSize = TwipsSize(8325, 5190);
constexpr QPoint kClientScreenPosition(TwipsToPixels(1215), TwipsToPixels(1875));

template <typename Control>
Control* Place(Control* control, const char* name, const QRect& geometry, const QFont& font)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    control->setFont(font);
    return control;
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(shortcut);
    // Window-wide, whatever control has the focus; a modal dialog, being
    // another window, blocks it.
    item->setShortcutContext(Qt::WindowShortcut);
    return item;
}

// Item views copy their current line on Ctrl+C, and a view that claims the
// key in its shortcut override would keep the window's Copy from running.
// Refusing the override for the window's own shortcut keys lets them win.
class WindowShortcutsFirst final : public QObject {
public:
    WindowShortcutsFirst(std::initializer_list<QAction*> actions, QObject* parent)
        : QObject(parent), m_actions(actions)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : m_actions) {
            if (action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QList<QAction*> m_actions;
};

} // namespace

void fmTarnwick::CreateControls(QWidget* clientArea)
{
    const QFont dialogFont = DialogFont();

    cmdBrowse = Place(new QPushButton(QStringLiteral("Browse"), clientArea), "cmdBrowse",
                      TwipsRect(120, 120, 855, 375), dialogFont);
    cmdList = Place(new QPushButton(QStringLiteral("List"), clientArea), "cmdList", TwipsRect(1080, 120, 855, 375),
                    dialogFont);
    cmdExit = Place(new QPushButton(QStringLiteral("Exit"), clientArea), "cmdExit", TwipsRect(2040, 120, 855, 375),
                    dialogFont);
    for (QPushButton* button : {cmdBrowse, cmdList, cmdExit})
        button->setAutoDefault(false);

    Label1 = Place(new QLabel(QStringLiteral("Directory:"), clientArea), "Label1", TwipsRect(120, 600, 855, 255),
                   dialogFont);
    Label1->setTextFormat(Qt::PlainText);

    txtPath = Place(new QLineEdit(clientArea), "txtPath", TwipsRect(960, 600, 4695, 285), dialogFont);
    txtPath->setReadOnly(true);
    txtPath->setFocusPolicy(Qt::NoFocus);
    txtPath->setEnabled(false);

    // The frame comes first so that the check boxes, placed in window
    // coordinates inside its rectangle, lie above it.
    Frame1 = Place(new QGroupBox(QStringLiteral("Include"), clientArea), "Frame1", TwipsRect(5760, 0, 2415, 975),
                   dialogFont);
    Frame1->setFocusPolicy(Qt::NoFocus);
    chkDate = Place(new QCheckBox(QStringLiteral("Date"), clientArea), "chkDate", TwipsRect(6000, 240, 735, 255),
                    dialogFont);
    chkTime = Place(new QCheckBox(QStringLiteral("Time"), clientArea), "chkTime", TwipsRect(6960, 240, 855, 255),
                    dialogFont);
    chkSize = Place(new QCheckBox(QStringLiteral("Size"), clientArea), "chkSize", TwipsRect(6000, 600, 855, 255),
                    dialogFont);
    chkAttrs = Place(new QCheckBox(QStringLiteral("Attributes"), clientArea), "chkAttrs",
                     TwipsRect(6960, 600, 1095, 255), dialogFont);

    lstDirCont = Place(new QListWidget(clientArea), "lstDirCont", TwipsRect(0, 1080, 8295, 4050), ListingFont());
    lstDirCont->setSortingEnabled(false);
    lstDirCont->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDirCont->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDirCont->setViewMode(QListView::ListMode);
    lstDirCont->setFlow(QListView::TopToBottom);
    lstDirCont->setWrapping(false);
    lstDirCont->setUniformItemSizes(true);
    lstDirCont->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstDirCont->setTabKeyNavigation(false);

    // What a screen reader announces. The captions say what the buttons and
    // check boxes do; the list and the disabled text box need a word more.
    cmdBrowse->setAccessibleName(QStringLiteral("Browse"));
    cmdList->setAccessibleName(QStringLiteral("List"));
    cmdExit->setAccessibleName(QStringLiteral("Exit"));
    Label1->setBuddy(txtPath); // the label a screen reader reads with the box
    txtPath->setAccessibleName(QStringLiteral("Directory"));
    txtPath->setAccessibleDescription(QStringLiteral("The directory to list, chosen with Browse"));
    Frame1->setAccessibleName(QStringLiteral("Include"));
    chkDate->setAccessibleName(QStringLiteral("Date"));
    chkTime->setAccessibleName(QStringLiteral("Time"));
    chkSize->setAccessibleName(QStringLiteral("Size"));
    chkAttrs->setAccessibleName(QStringLiteral("Attributes"));
    lstDirCont->setAccessibleName(QStringLiteral("Directory listing"));
    lstDirCont->setAccessibleDescription(
        QStringLiteral("The report of the directory, one line for each entry, then the totals"));
}

void fmTarnwick::CreateMenus()
{
    // The menu bar belongs to the window, whose client area lies below it; a
    // desktop's global menu would take it away, and looking for one costs the
    // start a D-Bus session lookup.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QMenuBar* bar = menuBar();
    bar->setAccessibleName(QStringLiteral("Menu bar"));

    miFile = bar->addMenu(QStringLiteral("&File"));
    miFile->setObjectName(QStringLiteral("miFile"));
    miPrint = AddItem(miFile, "miPrint", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    miSep1 = miFile->addSeparator();
    miSep1->setObjectName(QStringLiteral("miSep1"));
    miExit = AddItem(miFile, "miExit", QStringLiteral("E&xit"));

    miEdit = bar->addMenu(QStringLiteral("&Edit"));
    miEdit->setObjectName(QStringLiteral("miEdit"));
    miCopy = AddItem(miEdit, "miCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));

    miDirectory = bar->addMenu(QStringLiteral("&Directory"));
    miDirectory->setObjectName(QStringLiteral("miDirectory"));
    miList = AddItem(miDirectory, "miList", QStringLiteral("&List"));
    miBrowse = AddItem(miDirectory, "miBrowse", QStringLiteral("&Browse"));

    miHelp = bar->addMenu(QStringLiteral("&Help"));
    miHelp->setObjectName(QStringLiteral("miHelp"));
    miInstruct = AddItem(miHelp, "miInstruct", QStringLiteral("Instructions"));
    miAbout = AddItem(miHelp, "miAbout", QStringLiteral("&About"), QKeySequence(Qt::Key_F1));

    // Named for when they open; the bar's entries take the captions already.
    for (QMenu* menu : {miFile, miEdit, miDirectory, miHelp})
        menu->setAccessibleName(menu->title().remove(u'&'));

    lstDirCont->installEventFilter(new WindowShortcutsFirst({miPrint, miCopy, miAbout}, this));
}

void fmTarnwick::SetFocusOrder()
{
    // Qt's focus chain is a ring, so Tab after the last control and Shift+Tab
    // before the first wrap around; the label, frame and disabled text box
    // take no focus and are passed over.
    QWidget* const order[] = {cmdBrowse, cmdList, cmdExit, chkDate, chkTime, chkSize, chkAttrs, lstDirCont};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    cmdBrowse->setFocus(Qt::OtherFocusReason);
}

void fmTarnwick::PlaceOnScreen()
{
    // The menu bar belongs to the window's own area in Qt, so the window
    // reaches above the client area by the bar's height. Geometry excludes the
    // frame, so a window manager's title bar does not shift the client area.
    int menuBarHeight = menuBar()->heightForWidth(kClientSize.width());
    if (menuBarHeight < 0)
        menuBarHeight = menuBar()->sizeHint().height();
    const QSize windowSize(kClientSize.width(), kClientSize.height() + menuBarHeight);
    centralWidget()->setFixedSize(kClientSize);
    setFixedSize(windowSize);
    setGeometry(QRect(kClientScreenPosition - QPoint(0, menuBarHeight), windowSize));
}

} // namespace tarnwick
