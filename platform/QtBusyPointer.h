// SPDX-License-Identifier: MIT
#pragma once

#include "platform/BusyPointer.h"

namespace tarnwick {

// The hourglass as Qt's application-wide wait cursor. Setting it twice pushes
// it once, and the destructor takes back what is still set, so the override
// cursor stack stays balanced whatever the command does.
class QtBusyPointer final : public BusyPointer {
public:
    QtBusyPointer() = default;
    ~QtBusyPointer() override;
    QtBusyPointer(const QtBusyPointer&) = delete;
    QtBusyPointer& operator=(const QtBusyPointer&) = delete;

    void SetMousePointer(MousePointer pointer) override;

private:
    bool m_waitCursorSet = false;
};

} // namespace tarnwick
