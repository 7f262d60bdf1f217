// SPDX-License-Identifier: MIT
#include "platform/QtBusyPointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace tarnwick {

// Maps the pointer onto Qt's override cursor stack, with SetMousePointer as the one place that
// pushes or pops.
QtBusyPointer::~QtBusyPointer()
{
    SetMousePointer(MousePointer::Default);
}

void QtBusyPointer::SetMousePointer(MousePointer pointer)
{
    const bool wantWait = pointer == MousePointer::Hourglass;
    // Without this test a repeated Default would pop an override cursor pushed elsewhere.
    if (wantWait == m_waitCursorSet)
        return;
    if (wantWait)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    m_waitCursorSet = wantWait;
}

} // namespace tarnwick
