// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DirectoryReader.h"

namespace tarnwick {

// Subdirectories by readdir; an entry whose type the listing does not tell,
// or a link, is asked with stat, following links.
class PosixDirectoryReader final : public DirectoryReader {
public:
    bool ReadSubdirectories(const std::string& directoryPath, std::vector<std::string>& names) override;
    std::string WorkingDirectory() override;
};

} // namespace tarnwick
