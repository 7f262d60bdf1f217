// SPDX-License-Identifier: MIT
#include "platform/PosixDirectoryReader.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {
namespace {

bool IsDirectoryEntry(DIR* directory, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return fstatat(dirfd(directory), entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool PosixDirectoryReader::ReadSubdirectories(const std::string& directoryPath, std::vector<std::string>& names)
{
    if (directoryPath.empty() || directoryPath.find('\0') != std::string::npos)
        return false;
    const int fd = open(directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* directory = fdopendir(fd);
    if (!directory) {
        close(fd);
        return false;
    }
    std::vector<std::string> found;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory);
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (IsDirectoryEntry(directory, *entry))
            found.emplace_back(entry->d_name);
    }
    const bool complete = errno == 0;
    closedir(directory);
    if (!complete)
        return false;
    names = std::move(found);
    return true;
}

std::string PosixDirectoryReader::WorkingDirectory()
{
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::strlen(buffer.c_str()));
            // Older C libraries mark a directory outside the process's root
            // with "(unreachable)" instead of failing.
            return buffer.starts_with('/') ? buffer : std::string();
        }
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace tarnwick
