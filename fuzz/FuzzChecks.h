// SPDX-License-Identifier: MIT
#pragma once

#include "core/DisplayText.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tarnwick::fuzz {

// Stops the run with a message: a broken property is a finding.
inline void Require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// Valid UTF-8 holding no control character (U+0000-U+001F, U+007F-U+009F).
inline bool IsCleanText(std::string_view text)
{
    return DisplayTextFromBytes(text) == text;
}

} // namespace tarnwick::fuzz
