// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FileQueries.h"

namespace tarnwick {

// Directory enumeration with readdir and one fstatat per entry, relative to the
// open directory, so that a query can never reach outside the listed directory.
//   Directory: as stat says, following links; a link that cannot be followed is
//              described by lstat.
//   R: the owner write bit is clear.  H: the name begins with ".".
//   S: neither a regular file nor a directory.  A: never (no archive bit).
class PosixFileQueries final : public FileQueries {
public:
    std::unique_ptr<DirectoryEnumeration> StartEnumeration(const std::string& directoryPath,
                                                           std::string& failureReason) override;
};

} // namespace tarnwick
