// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace tarnwick {

// What the directory tree of the Browse dialog reads from the file system.
// Paths and names are raw bytes.
class DirectoryReader {
public:
    virtual ~DirectoryReader() = default;

    // The names of a directory's subdirectories, hidden ones and links to
    // directories included, "." and ".." left out, in no particular order.
    // False, with `names` untouched, when the directory cannot be read.
    virtual bool ReadSubdirectories(const std::string& directoryPath, std::vector<std::string>& names) = 0;

    // The process's working directory, absolute; empty when it cannot be
    // told (it was removed, or a parent cannot be searched).
    virtual std::string WorkingDirectory() = 0;
};

} // namespace tarnwick
