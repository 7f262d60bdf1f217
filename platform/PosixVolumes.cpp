// SPDX-License-Identifier: MIT
#include "platform/PosixVolumes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace tarnwick {
namespace {

// Works out which mounted file systems count as volumes and what label each one carries.
// MountedVolumes reads the label links into a map, then sends the mount table through
// ParseMountInfo and RecognisableMounts, which drops covered mounts before it applies
// IsRecognisableMount. Label links and mount sources both go through CanonicalPath, so they meet
// on the same device path. A table or label directory that cannot be opened counts as empty, and
// the root is still returned.
constexpr std::array<std::string_view, 9> SharedFolderTypes = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "virtiofs", "vboxsf",
};

// Where the system mounts what it needs for itself.
constexpr std::array<std::string_view, 10> SystemDirectories = {
    "/proc", "/sys", "/dev", "/run", "/snap", "/etc", "/boot", "/efi", "/var/lib", "/var/snap",
};

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Gives -1 for anything but a hex digit; the caller checks for that before it combines two digits.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The fields are views into the line, so its text must outlive them. Runs of spaces make no empty
// fields.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start)
            fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Files under /proc report a size of zero, so the text is read to its end instead of by size.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// With a null buffer realpath allocates the result by malloc, hence free as the deleter. A path
// that does not resolve gives an empty string.
std::string CanonicalPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// Device path, links resolved, to the label udev found on it.
std::map<std::string, std::string> ReadLabels(const std::string& labelDirectory)
{
    std::map<std::string, std::string> labels;
    DIR* directory = opendir(labelDirectory.c_str());
    if (!directory)
        return labels;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string device = CanonicalPath(labelDirectory + "/" + name);
        // emplace keeps the first label when several links resolve to one device.
        if (!device.empty())
            labels.emplace(device, DecodeUdevEscapes(name));
    }
    closedir(directory);
    return labels;
}

bool IsSharedFolder(const MountEntry& mount)
{
    return std::find(SharedFolderTypes.begin(), SharedFolderTypes.end(), mount.fileSystemType)
        != SharedFolderTypes.end();
}

} // namespace

std::string DecodeMountInfoEscapes(std::string_view field)
{
    std::string decoded;
    decoded.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // "\040" becomes 0 << 6 | 4 << 3 | 0 = 32, a space. A backslash without three octal digits
        // behind it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) && IsOctalDigit(field[i + 2])
            && IsOctalDigit(field[i + 3])) {
            decoded.push_back(static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3)
                                                | (field[i + 3] - '0')));
            // The digits are skipped, so a decoded backslash never starts another escape:
            // "\134040" gives the text "\040".
            i += 3;
        } else {
            decoded.push_back(field[i]);
        }
    }
    return decoded;
}

std::string DecodeUdevEscapes(std::string_view name)
{
    std::string decoded;
    decoded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // "\x20" becomes 2 << 4 | 0 = 32, a space. The length test comes first, so no digit is
        // read past the end.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexValue(name[i + 2]) >= 0
            && HexValue(name[i + 3]) >= 0) {
            decoded.push_back(static_cast<char>((HexValue(name[i + 2]) << 4) | HexValue(name[i + 3])));
            i += 3;
        } else {
            decoded.push_back(name[i]);
        }
    }
    return decoded;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text)
{
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        // The line is split before its escapes are decoded; otherwise a space in a mount point
        // would break the field in two.
        const std::vector<std::string_view> fields = SplitFields(text.substr(0, end));
        // The last line may lack its newline; the clamp keeps remove_prefix within the text.
        text.remove_prefix(std::min(end + 1, text.size()));

        // The number of optional fields varies, so the "-" is searched for, starting behind the
        // six fixed fields. The minimum keeps the start within a shorter line.
        const auto separator = std::find(fields.begin() + std::min<std::size_t>(fields.size(), 6), fields.end(), "-");
        // The distance counts the "-" itself, so 3 guarantees a type and a source behind it; a
        // missing "-" gives 0.
        if (fields.size() < 6 || std::distance(separator, fields.end()) < 3)
            continue;
        mounts.push_back({DecodeMountInfoEscapes(fields[4]), DecodeMountInfoEscapes(separator[1]),
                          DecodeMountInfoEscapes(separator[2])});
    }
    return mounts;
}

bool IsRecognisableMount(const MountEntry& mount)
{
    if (mount.mountPoint == "/")
        return true;
    if (!mount.mountPoint.starts_with('/'))
        return false;
    // Removable media under /run/media would fall to the "/run" entry. The exception only lifts
    // that exclusion; the source must still pass the last test.
    const bool removableMedia = PathLiesIn(mount.mountPoint, "/run/media");
    for (std::string_view system : SystemDirectories) {
        if (PathLiesIn(mount.mountPoint, system) && !removableMedia)
            return false;
    }
    return mount.source.starts_with("/dev/") || IsSharedFolder(mount);
}

std::vector<MountEntry> RecognisableMounts(const std::vector<MountEntry>& mounts)
{
    std::vector<MountEntry> topmost;
    std::set<std::string> seen;
    // Later lines mount over earlier ones, so walking backwards meets the topmost mount of each
    // point first. This runs before the filter: a disk covered by a tmpfs must not show up in its
    // place.
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
        if (seen.insert(it->mountPoint).second)
            topmost.push_back(*it);
    }
    std::reverse(topmost.begin(), topmost.end());

    std::vector<MountEntry> recognisable;
    const auto root = std::find_if(topmost.begin(), topmost.end(), [](const MountEntry& m) { return m.mountPoint == "/"; });
    // A made-up root has neither type nor source, so MountedVolumes gives it no label.
    recognisable.push_back(root != topmost.end() ? *root : MountEntry{"/", {}, {}});
    for (const MountEntry& mount : topmost) {
        if (mount.mountPoint != "/" && IsRecognisableMount(mount))
            recognisable.push_back(mount);
    }
    return recognisable;
}

PosixVolumes::PosixVolumes() : PosixVolumes("/proc/self/mountinfo", "/dev/disk/by-label") {}

// The paths are only stored here; both are read afresh at each MountedVolumes call.
PosixVolumes::PosixVolumes(std::string mountInfoPath, std::string labelDirectory)
    : m_mountInfoPath(std::move(mountInfoPath)), m_labelDirectory(std::move(labelDirectory))
{
}

std::vector<Volume> PosixVolumes::MountedVolumes()
{
    const std::map<std::string, std::string> labels = ReadLabels(m_labelDirectory);
    std::vector<Volume> volumes;
    for (const MountEntry& mount : RecognisableMounts(ParseMountInfo(ReadWholeFile(m_mountInfoPath)))) {
        Volume volume{mount.mountPoint, {}};
        // Shared folders are tested first because a source such as "//server/share" also begins
        // with "/" and would be looked up as a device.
        if (IsSharedFolder(mount)) {
            volume.label = mount.source;
        } else if (mount.source.starts_with('/')) {
            // A source that does not resolve gives an empty key, which ReadLabels never stores, so
            // the volume stays unlabelled.
            const auto found = labels.find(CanonicalPath(mount.source));
            if (found != labels.end())
                volume.label = found->second;
        }
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

} // namespace tarnwick
