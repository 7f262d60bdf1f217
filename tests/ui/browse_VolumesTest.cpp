// SPDX-License-Identifier: MIT
#include "platform/PosixVolumes.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tarnwick {
namespace {

// A desktop's mount table in a container-like set-up: the kernel's pseudo
// file systems, the system's own mounts and the volumes a user knows.
constexpr const char* kDesktopMountInfo =
    "22 28 0:21 / /proc rw,relatime shared:5 - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime shared:6 - sysfs sysfs rw\n"
    "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,size=12331760k\n"
    "27 24 0:25 / /dev/pts rw,relatime - devpts devpts rw,mode=600\n"
    "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "28 1 0:30 / / rw,relatime - overlay overlay rw,lowerdir=/var/lib/docker/overlay2/l/X\n"
    "32 23 0:29 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n"
    "33 32 0:31 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "40 28 0:40 / /run rw,nosuid,nodev shared:9 - tmpfs tmpfs rw,mode=755\n"
    "41 40 0:41 / /run/user/1000 rw,nosuid,nodev shared:10 - tmpfs tmpfs rw,mode=700,uid=1000\n"
    "42 41 0:42 / /run/user/1000/gvfs rw,nosuid,nodev shared:11 - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000\n"
    "43 28 8:3 / /home rw,relatime shared:12 - ext4 /dev/sda3 rw\n"
    "44 28 8:1 / /boot/efi rw,relatime shared:13 - vfat /dev/sda1 rw\n"
    "45 28 7:0 / /snap/core22/1033 ro,nodev,relatime shared:14 - squashfs /dev/loop0 ro\n"
    "46 28 254:0 /var/lib/docker/containers/abc/hosts /etc/hosts rw,relatime - ext4 /dev/vda rw\n"
    "47 28 8:17 / /media/ann/MY\\040STICK rw,nosuid,nodev,relatime shared:15 master:3 - vfat /dev/sdb1 rw\n"
    "48 28 8:33 / /run/media/ann/BACKUP rw,nosuid,nodev shared:16 - ext4 /dev/sdc1 rw\n"
    "49 28 0:50 / /mnt/archive rw,relatime shared:17 - nfs4 fileserver:/export/archive rw\n"
    "50 28 0:51 / /tmp rw,nosuid,nodev shared:18 - tmpfs tmpfs rw\n"
    "51 22 0:52 / /proc/sys/fs/binfmt_misc rw,relatime shared:19 - binfmt_misc binfmt_misc rw\n"
    "52 28 0:53 / /mnt/tools ro,nosuid,nodev - tmpfs tools ro\n"
    "53 28 0:54 / /mnt/stick\\040two rw,relatime - fuseblk /dev/sdd1 rw\n";

// Keeps the order of the mounts, because the tests also check that the root comes first.
std::vector<std::string> MountPoints(const std::vector<MountEntry>& mounts)
{
    std::vector<std::string> points;
    for (const MountEntry& mount : mounts)
        points.push_back(mount.mountPoint);
    return points;
}

// Shared by the octal and the hexadecimal tests. Where both texts are equal, the input must pass
// through unchanged.
struct EscapeCase {
    const char* written;
    const char* decoded;
};

TEST(BrowseVolumes, MountInfoEscapesDecodeThreeOctalDigits)
{
    // The doubled backslash is C++ spelling; the decoder sees one. Octal 040 is 32, a space, and
    // octal 134 is 92, the backslash itself. "\04" has too few digits and "\089" has digits that
    // are not octal, so both stay as written.
    const EscapeCase cases[] = {
        {"/media/MY\\040STICK", "/media/MY STICK"},
        {"/mnt/tab\\011x", "/mnt/tab\tx"},
        {"/mnt/line\\012break", "/mnt/line\nbreak"},
        {"/mnt/back\\134slash", "/mnt/back\\slash"},
        {"/mnt/\\040\\040", "/mnt/  "},
        {"/mnt/short\\04", "/mnt/short\\04"},
        {"/mnt/not\\089octal", "/mnt/not\\089octal"},
        {"/mnt/plain", "/mnt/plain"},
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(DecodeMountInfoEscapes(c.written), c.decoded) << c.written;
}

TEST(BrowseVolumes, UdevLabelEscapesDecodeTwoHexDigits)
{
    // Hex 20 is a space and 2f a slash, and the digits may be of either case. Each escape yields
    // one byte, so "\xc3\xA9" becomes the two bytes of a single UTF-8 character. Invalid or
    // cut-off escapes stay as they are.
    const EscapeCase cases[] = {
        {"MY\\x20STICK", "MY STICK"},
        {"a\\x2fb", "a/b"},
        {"caf\\xc3\\xA9", "caf\xc3\xa9"},
        {"odd\\xZZ", "odd\\xZZ"},
        {"cut\\x2", "cut\\x2"},
        {"plain", "plain"},
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(DecodeUdevEscapes(c.written), c.decoded) << c.written;
}

TEST(BrowseVolumes, ParsesFieldsAroundOptionalFields)
{
    const std::vector<MountEntry> mounts = ParseMountInfo(kDesktopMountInfo);
    // One entry for each line of the table: parsing filters nothing, and the pseudo file systems
    // are dropped later by RecognisableMounts.
    ASSERT_EQ(mounts.size(), 22u);
    // This line has one optional field, "shared:5", before the separator and the root's line has
    // none; type and source must be found after the "-" either way.
    EXPECT_EQ(mounts[0], (MountEntry{"/proc", "proc", "proc"}));
    EXPECT_EQ(mounts[5], (MountEntry{"/", "overlay", "overlay"}));
    // Two optional fields before the separator, and an escaped space.
    EXPECT_EQ(mounts[15], (MountEntry{"/media/ann/MY STICK", "vfat", "/dev/sdb1"}));
    EXPECT_EQ(mounts[17], (MountEntry{"/mnt/archive", "nfs4", "fileserver:/export/archive"}));
}

TEST(BrowseVolumes, PassesOverLinesThatAreNotWellFormed)
{
    // In turn: no fields, an empty line, no "-" separator, and no source after the type. Only the
    // last line is complete, and it counts although no newline ends it.
    const std::vector<MountEntry> mounts = ParseMountInfo("garbage\n"
                                                          "\n"
                                                          "43 28 8:3 / /home rw,relatime ext4 /dev/sda3 rw\n"
                                                          "43 28 8:3 / /data rw - ext4\n"
                                                          "44 28 8:4 / /srv rw - ext4 /dev/sda4 rw");
    EXPECT_EQ(mounts, (std::vector<MountEntry>{{"/srv", "ext4", "/dev/sda4"}}));
}

TEST(BrowseVolumes, KeepsRootHomeRemovableAndSharedFolders)
{
    // Six of the 22 mounts remain. The type alone does not decide: /boot/efi is vfat like the
    // stick and /etc/hosts is ext4 like /home, yet both are left out. Nor does the parent
    // directory: /run is dropped while /run/media/ann/BACKUP stays, and /mnt/tools is dropped as a
    // tmpfs beside /mnt/archive.
    EXPECT_EQ(MountPoints(RecognisableMounts(ParseMountInfo(kDesktopMountInfo))),
              (std::vector<std::string>{"/", "/home", "/media/ann/MY STICK", "/run/media/ann/BACKUP", "/mnt/archive",
                                        "/mnt/stick two"}));
}

TEST(BrowseVolumes, RootComesFirstAndIsThereWhenTheTableLacksIt)
{
    // The root stands second in this table and must move to the front; in the next one it is
    // absent and must be added.
    EXPECT_EQ(MountPoints(RecognisableMounts(ParseMountInfo("43 28 8:3 / /home rw - ext4 /dev/sda3 rw\n"
                                                            "28 1 254:0 / / rw - ext4 /dev/vda rw\n"))),
              (std::vector<std::string>{"/", "/home"}));
    EXPECT_EQ(MountPoints(RecognisableMounts(ParseMountInfo("43 28 8:3 / /home rw - ext4 /dev/sda3 rw\n"))),
              (std::vector<std::string>{"/", "/home"}));
    // Even an empty table yields the root, so the list of volumes is never empty.
    EXPECT_EQ(MountPoints(RecognisableMounts({})), (std::vector<std::string>{"/"}));
}

TEST(BrowseVolumes, OnlyTheTopmostMountOfAMountPointCounts)
{
    // Both entries have the same mount point. The later one in the table lies on top and hides the
    // earlier.
    const MountEntry disk{"/mnt/data", "ext4", "/dev/sdd1"};
    const MountEntry memory{"/mnt/data", "tmpfs", "tmpfs"};
    // The tmpfs on top is not a volume to show, and the disk beneath cannot be reached by that
    // path, so the mount point drops out altogether.
    EXPECT_EQ(MountPoints(RecognisableMounts({disk, memory})), (std::vector<std::string>{"/"}));
    // The other way round the disk is on top and stays. The added root has neither type nor
    // source, since no line of the table describes it.
    EXPECT_EQ(RecognisableMounts({memory, disk}), (std::vector<MountEntry>{{"/", {}, {}}, disk}));
}

TEST(BrowseVolumes, ReadsLabelsFromByLabelLinksAndNamesSharesBySource)
{
    test::TemporaryDirectory fixture;
    // Device nodes found on an ordinary Linux system stand in for disks, so that the label links
    // have something real to lead to.
    fixture.WriteFile("mountinfo",
                      "28 1 254:0 / / rw - ext4 /dev/vda rw\n"
                      "60 28 1:3 / /media/a rw - vfat /dev/null rw\n"
                      "61 28 1:5 / /media/b\\040c rw - ext4 /dev/zero rw\n"
                      "62 28 1:7 / /media/unlabelled rw - ext4 /dev/full rw\n"
                      "63 28 0:70 / /mnt/share rw - cifs //server/share rw\n"
                      "64 28 0:71 / /proc/bus rw - proc proc rw\n");
    fixture.MakeDirectory("by-label");
    // udev names the links by the label with its unsafe bytes escaped.
    ASSERT_EQ(symlink("/dev/null", fixture.PathOf("by-label/MY\\x20STICK").c_str()), 0);
    // A relative target, to be resolved from the by-label directory; surplus ".." steps at the
    // root stay at the root. A file name cannot contain a slash, so the label "<b>bold</b>" needs
    // the escape \x2f.
    ASSERT_EQ(symlink("../../../../dev/zero", fixture.PathOf("by-label/<b>bold<\\x2fb>").c_str()), 0);

    PosixVolumes volumes(fixture.PathOf("mountinfo"), fixture.PathOf("by-label"));
    // A device without a link gets an empty label, the share takes its source as its label, and
    // the proc mount is left out.
    EXPECT_EQ(volumes.MountedVolumes(), (std::vector<Volume>{{"/", ""},
                                                              {"/media/a", "MY STICK"},
                                                              {"/media/b c", "<b>bold</b>"},
                                                              {"/media/unlabelled", ""},
                                                              {"/mnt/share", "//server/share"}}));
}

TEST(BrowseVolumes, AnUnreadableMountTableLeavesTheRoot)
{
    test::TemporaryDirectory fixture;
    // Neither path exists, so both the mount table and the labels are missing; the result is still
    // the root without a label.
    PosixVolumes volumes(fixture.PathOf("missing"), fixture.PathOf("missing-labels"));
    EXPECT_EQ(volumes.MountedVolumes(), (std::vector<Volume>{{"/", ""}}));
}

TEST(BrowseVolumes, ThisSystemsVolumesStartAtRootAndLeaveOutPseudoFileSystems)
{
    // Without arguments the volumes come from the machine running the test, so the checks below do
    // not expect particular mounts beyond the root.
    PosixVolumes volumes;
    const std::vector<Volume> found = volumes.MountedVolumes();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().mountPoint, "/");
    for (const Volume& volume : found) {
        for (const char* system : {"/proc", "/sys", "/dev"})
            EXPECT_FALSE(PathLiesIn(volume.mountPoint, system)) << volume.mountPoint;
        // F_OK asks only whether the path exists. A mount point whose escapes were left undecoded
        // would fail here.
        EXPECT_EQ(access(volume.mountPoint.c_str(), F_OK), 0) << volume.mountPoint;
    }
}

// The volume is an index into the list under test, or NoVolume when none of its mount points holds
// the path.
struct HoldingCase {
    const char* path;
    std::size_t volume;
};

TEST(BrowseVolumes, APathLiesOnTheVolumeWithTheLongestMountPointHoldingIt)
{
    // "/home" comes after the longer "/media/usb/inner", so the list is not sorted by length and
    // the search cannot rely on its order.
    const std::vector<Volume> volumes = {{"/", ""}, {"/media/usb", ""}, {"/media/usb/inner", ""}, {"/home", ""}};
    // A mount point holds itself, with or without a trailing slash, and what lies below it.
    // "/media/usbkey" shares only leading characters with "/media/usb" and belongs to the root,
    // index 0. A relative or empty path lies on no volume, not even the root.
    const HoldingCase cases[] = {
        {"/", 0},
        {"/usr/lib", 0},
        {"/media", 0},
        {"/media/usb", 1},
        {"/media/usb/", 1},
        {"/media/usb/docs", 1},
        {"/media/usbkey", 0},
        {"/media/usb/inner/x/y", 2},
        {"/media/usb/innermost", 1},
        {"/home", 3},
        {"/homework", 0},
        {"relative/path", NoVolume},
        {"", NoVolume},
    };
    for (const HoldingCase& c : cases)
        EXPECT_EQ(VolumeHolding(volumes, c.path), c.volume) << c.path;
    // Without the root in the list, an absolute path can lie on no volume too.
    EXPECT_EQ(VolumeHolding({{"/media/usb", ""}}, "/usr"), NoVolume);
}

} // namespace
} // namespace tarnwick
