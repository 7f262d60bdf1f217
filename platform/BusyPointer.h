// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tarnwick {

// The program-wide mouse pointer values the commands set.
enum class MousePointer : std::int16_t {
    Default = 0,
    Hourglass = 11,
};

class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    virtual void SetMousePointer(MousePointer pointer) = 0;
};

} // namespace tarnwick
