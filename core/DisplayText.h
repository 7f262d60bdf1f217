// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// The text shown for a file name or path, derived once from its raw bytes:
// valid UTF-8 stays as it is, a control character (U+0000 to U+001F, U+007F
// to U+009F) becomes "?" so that no name can break a line, and every byte that
// is not part of a valid UTF-8 sequence becomes one U+FFFD.
std::string DisplayTextFromBytes(std::string_view raw);

// Counts the characters (code points) of valid UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

// The first `count` characters of valid UTF-8 text, never splitting one.
std::string_view FirstCharacters(std::string_view utf8, std::size_t count);

// The report's name column: a name of more than 32 characters is cut to 29
// (a file) or 27 (a directory) followed by "..."; a directory is then bracketed.
std::string FileDisplayName(std::string_view nameText);
std::string DirectoryDisplayName(std::string_view nameText);

} // namespace tarnwick
