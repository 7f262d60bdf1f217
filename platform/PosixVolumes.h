// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Volumes.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// One line of /proc/self/mountinfo, its escapes decoded.
struct MountEntry {
    std::string mountPoint;
    std::string fileSystemType;
    std::string source;

    bool operator==(const MountEntry&) const = default;
};

// The kernel writes space, tab, newline and backslash in mountinfo fields as
// three octal digits behind a backslash ("\040").
std::string DecodeMountInfoEscapes(std::string_view field);

// udev writes the unsafe bytes of a name under /dev/disk/by-label as "\xHH".
std::string DecodeUdevEscapes(std::string_view name);

// The mounts in table order; a line that is not well formed is passed over.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Whether a user would take the mount for a volume of their own: the root
// file system, file systems on block devices and network or shared folders,
// but not the kernel's pseudo file systems, the system's own mounts below
// /boot, /etc, /run, /snap, /var/lib and the like, nor container plumbing.
bool IsRecognisableMount(const MountEntry& mount);

// The recognisable mounts, the root first (made up when the table lacks it),
// then the others in table order. Where a mount point is mounted over, only
// the topmost mount counts, as only that one can be seen.
std::vector<MountEntry> RecognisableMounts(const std::vector<MountEntry>& mounts);

// The mount table of this process, with labels from udev's by-label links
// for block devices and the source itself ("server:/export") as the name of
// a network share.
class PosixVolumes final : public Volumes {
public:
    PosixVolumes();
    PosixVolumes(std::string mountInfoPath, std::string labelDirectory);

    std::vector<Volume> MountedVolumes() override;

private:
    std::string m_mountInfoPath;
    std::string m_labelDirectory;
};

} // namespace tarnwick
