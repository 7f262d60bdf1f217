// SPDX-License-Identifier: MIT
#include "platform/QtMessageBox.h"

#include <QMessageBox>
#include <QString>

namespace tarnwick {

// Builds a new message box for each Show and waits in it until the user closes it.
QtMessageBox::QtMessageBox(QWidget* parent) : m_parent(parent) {}

void QtMessageBox::Show(const std::string& message, const std::string& title)
{
    QMessageBox box(m_parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(message));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    // exec runs an event loop of its own, so timers and repaints are still handled while the
    // caller waits.
    box.exec();
}

} // namespace tarnwick
