// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// A mounted volume a user would recognise. Both fields are raw bytes as the
// system gives them; the label is empty when the volume has none.
struct Volume {
    std::string mountPoint;
    std::string label;

    bool operator==(const Volume&) const = default;
};

class Volumes {
public:
    virtual ~Volumes() = default;
    // The root file system comes first and is always there.
    virtual std::vector<Volume> MountedVolumes() = 0;
};

inline constexpr std::size_t NoVolume = static_cast<std::size_t>(-1);

// True when `path` is `directory` itself or lies below it, compared by whole
// components, so that "/media/usb" holds "/media/usb/x" but not "/media/usbkey".
inline bool PathLiesIn(std::string_view path, std::string_view directory)
{
    if (directory == "/")
        return !path.empty() && path.front() == '/';
    while (directory.size() > 1 && directory.back() == '/')
        directory.remove_suffix(1);
    if (!path.starts_with(directory))
        return false;
    return path.size() == directory.size() || path[directory.size()] == '/';
}

// The index of the volume on which an absolute path lies: the one with the
// longest mount point that holds it; NoVolume when none does.
inline std::size_t VolumeHolding(const std::vector<Volume>& volumes, std::string_view path)
{
    std::size_t best = NoVolume;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        if (!PathLiesIn(path, volumes[i].mountPoint))
            continue;
        if (best == NoVolume || volumes[i].mountPoint.size() > volumes[best].mountPoint.size())
            best = i;
    }
    return best;
}

} // namespace tarnwick
