// SPDX-License-Identifier: MIT
#include "platform/PosixDirectoryReader.h"

#include "platform/PosixFileQueries.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tarnwick {
namespace {

// Lists the subdirectories of a directory and finds the process's working directory.
// ReadSubdirectories walks an enumeration from PosixFileQueries and puts each name except "." and
// ".." to IsSubdirectory, which takes the kind the enumeration gave and queries details only when
// that kind is unknown. The query goes to the same enumeration, which therefore has to stay open
// until the walk ends.
bool IsSubdirectory(DirectoryEnumeration& enumeration, const EnumeratedName& name)
{
    if (name.enumeratedAsDirectory)
        return true;
    if (!name.kindUnknown)
        return false;
    // A link counts when what it points to is a directory.
    EntryDetails details;
    // A failed query counts as "not a directory", so one unreadable or vanished entry is left out
    // without failing the whole listing.
    return enumeration.QueryDetails(name.bytes, details) == DetailsStatus::Read &&
           (details.attributeBits & AttributeBits::Directory) != 0;
}

} // namespace

bool PosixDirectoryReader::ReadSubdirectories(const std::string& directoryPath, std::vector<std::string>& names)
{
    // A path with a NUL inside would be cut there by c_str() and open a different directory.
    if (directoryPath.empty() || directoryPath.find('\0') != std::string::npos)
        return false;
    std::string failureReason;
    const auto enumeration = PosixFileQueries().StartEnumeration(directoryPath, failureReason);
    if (!enumeration)
        return false;
    std::vector<std::string> found;
    EnumeratedName name;
    EnumerationStep step;
    while ((step = enumeration->Next(name)) == EnumerationStep::Entry) {
        if (name.bytes != "." && name.bytes != ".." && IsSubdirectory(*enumeration, name))
            found.push_back(name.bytes);
    }
    if (step == EnumerationStep::Failed)
        return false;
    // The caller's vector is replaced only after a complete walk; every false return leaves it as
    // it was.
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
        // ERANGE means the path did not fit, so the buffer doubles from 256 to 512 and on; any
        // other error gives an empty string.
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace tarnwick
