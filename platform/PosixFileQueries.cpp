// SPDX-License-Identifier: MIT
#include "platform/PosixFileQueries.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {
namespace {

// Enumerates a directory and describes its entries through one open directory stream.
// StartEnumeration opens the path and hands the stream to a PosixDirectoryEnumeration; Next yields
// the names, and QueryDetails looks a name up against the same descriptor and has AttributeBitsOf
// turn the result into bits. A failed open reports through the caller's string, while a failed
// read keeps its text for FailureReason.
std::string SystemReason(int error) { return std::strerror(error); }

// The bits are independent and add up: a directory ".cache" without owner write gets Directory,
// ReadOnly and Hidden.
std::uint16_t AttributeBitsOf(const std::string& name, const struct stat& info)
{
    std::uint16_t bits = 0;
    if (S_ISDIR(info.st_mode))
        bits |= AttributeBits::Directory;
    if ((info.st_mode & S_IWUSR) == 0)
        bits |= AttributeBits::ReadOnly;
    if (!name.empty() && name[0] == '.')
        bits |= AttributeBits::Hidden;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
        bits |= AttributeBits::System;
    return bits;
}

class PosixDirectoryEnumeration final : public DirectoryEnumeration {
public:
    // Takes ownership of the stream, which must not be null because the destructor closes it.
    explicit PosixDirectoryEnumeration(DIR* directory) : m_directory(directory) {}
    ~PosixDirectoryEnumeration() override { closedir(m_directory); }
    // A copy would close the same stream a second time.
    PosixDirectoryEnumeration(const PosixDirectoryEnumeration&) = delete;
    PosixDirectoryEnumeration& operator=(const PosixDirectoryEnumeration&) = delete;

    EnumerationStep Next(EnumeratedName& name) override
    {
        // readdir returns null both at the end and on an error, and sets errno only for the error,
        // so a stale value has to be cleared first.
        errno = 0;
        const dirent* entry = readdir(m_directory);
        if (!entry) {
            if (errno == 0)
                return EnumerationStep::End;
            m_failureReason = SystemReason(errno);
            return EnumerationStep::Failed;
        }
        name.bytes.assign(entry->d_name);
        name.enumeratedAsDirectory = entry->d_type == DT_DIR;
        // The listing tells that an entry is a link but not what it points to, and some file
        // systems give no type at all; QueryDetails settles both.
        name.kindUnknown = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
        return EnumerationStep::Entry;
    }

    DetailsStatus QueryDetails(const std::string& nameBytes, EntryDetails& details) override
    {
        struct stat info;
        if (fstatat(dirfd(m_directory), nameBytes.c_str(), &info, 0) != 0) {
            const int error = errno;
            if (error != ENOENT && error != ELOOP)
                return DetailsStatus::Unreadable;
            // A dangling or looping link is an entry of its own; nothing at
            // all under the name means it vanished since the enumeration.
            if (fstatat(dirfd(m_directory), nameBytes.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return errno == ENOENT ? DetailsStatus::Vanished : DetailsStatus::Unreadable;
        }
        // After a followed link, info describes the target while the name is the link's own: a
        // link ".cfg" to a directory gets Directory and Hidden.
        details.attributeBits = AttributeBitsOf(nameBytes, info);
        details.lengthInBytes = static_cast<std::int64_t>(info.st_size);
        details.modificationTime = static_cast<std::int64_t>(info.st_mtim.tv_sec);
        return DetailsStatus::Read;
    }

    std::string FailureReason() const override { return m_failureReason; }

private:
    DIR* m_directory;
    std::string m_failureReason;
};

} // namespace

std::unique_ptr<DirectoryEnumeration> PosixFileQueries::StartEnumeration(const std::string& directoryPath,
                                                                         std::string& failureReason)
{
    // O_DIRECTORY makes the open fail on anything but a directory, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int descriptor = open(directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        failureReason = SystemReason(errno);
        return nullptr;
    }
    // On success the stream owns the descriptor and closedir releases it, so only the failure path
    // closes it by hand.
    DIR* directory = fdopendir(descriptor);
    if (!directory) {
        // errno is read before close, which may overwrite it.
        failureReason = SystemReason(errno);
        close(descriptor);
        return nullptr;
    }
    return std::make_unique<PosixDirectoryEnumeration>(directory);
}

} // namespace tarnwick
