// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarnwick {

class NumberFormat {
public:
    virtual ~NumberFormat() = default;
    // The thousands separator of the user's number settings, as UTF-8;
    // empty when the settings have none.
    virtual std::string ThousandsSeparator() const = 0;
};

} // namespace tarnwick
