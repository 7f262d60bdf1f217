// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tarnwick {

// Attribute bits as the report's letters know them.
namespace AttributeBits {
inline constexpr std::uint16_t ReadOnly = 1;
inline constexpr std::uint16_t Hidden = 2;
inline constexpr std::uint16_t System = 4;
inline constexpr std::uint16_t VolumeLabel = 8;
inline constexpr std::uint16_t Directory = 16;
inline constexpr std::uint16_t Archive = 32;
} // namespace AttributeBits

struct EntryDetails {
    std::uint16_t attributeBits = 0;
    std::int64_t lengthInBytes = 0;
    std::int64_t modificationTime = 0; // seconds since the epoch
};

enum class EnumerationStep { Entry, End, Failed };
enum class DetailsStatus { Read, Vanished, Unreadable };

struct EnumeratedName {
    std::string bytes;             // the name exactly as the file system gave it
    bool enumeratedAsDirectory = false; // what the enumeration itself says, when it says
    // The enumeration cannot tell a directory from a file: a link, or a file
    // system that gives no kind. Only QueryDetails knows then.
    bool kindUnknown = false;
};

// One pass over one directory, in the order the file system gives its entries.
// Detail queries name an entry of this directory only, never another path.
class DirectoryEnumeration {
public:
    virtual ~DirectoryEnumeration() = default;
    virtual EnumerationStep Next(EnumeratedName& name) = 0;
    virtual DetailsStatus QueryDetails(const std::string& nameBytes, EntryDetails& details) = 0;
    // The system's own words for the failure that ended the enumeration.
    virtual std::string FailureReason() const = 0;
};

class FileQueries {
public:
    virtual ~FileQueries() = default;
    // Returns nullptr and sets failureReason when the directory cannot be read.
    virtual std::unique_ptr<DirectoryEnumeration> StartEnumeration(const std::string& directoryPath,
                                                                   std::string& failureReason) = 0;
};

} // namespace tarnwick
