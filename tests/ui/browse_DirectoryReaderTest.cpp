// SPDX-License-Identifier: MIT
#include "platform/PosixDirectoryReader.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/browse_Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {
namespace {

// Builds small directory trees on disk and checks what PosixDirectoryReader reports about them.
// ReadSubdirectories answers twice, by its result and through the vector passed in, and the tests
// look at both: success replaces the old contents, failure keeps them. The test that expects
// several names sorts both sides, so it does not depend on the order in which they are read. The
// last test moves the whole process to another working directory and has to bring it back.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(BrowseDirectoryReader, ListsSubdirectoriesHiddenOnesAndLinksToDirectories)
{
    test::TemporaryDirectory fixture;
    fixture.MakeDirectory("plain");
    fixture.MakeDirectory(".hidden");
    // The byte 0xff never occurs in valid UTF-8 and 0x01 is a control character; the name must
    // still come back byte for byte.
    fixture.MakeDirectory("odd\xff\x01name");
    fixture.WriteFile("file.txt", "x");
    ASSERT_EQ(symlink("plain", fixture.PathOf("link-to-dir").c_str()), 0);
    ASSERT_EQ(symlink("file.txt", fixture.PathOf("link-to-file").c_str()), 0);
    // symlink does not check its target, so this link is made although it leads nowhere.
    ASSERT_EQ(symlink("nowhere", fixture.PathOf("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(fixture.PathOf("pipe").c_str(), 0644), 0);

    PosixDirectoryReader reader;
    std::vector<std::string> names;
    ASSERT_TRUE(reader.ReadSubdirectories(fixture.Path(), names));
    EXPECT_EQ(Sorted(names), Sorted({"plain", ".hidden", "odd\xff\x01name", "link-to-dir"}));
}

TEST(BrowseDirectoryReader, AnEmptyDirectoryHasNoSubdirectories)
{
    test::TemporaryDirectory fixture;
    PosixDirectoryReader reader;
    // The old name shows that a successful read empties the vector even when it finds nothing to
    // add.
    std::vector<std::string> names = {"left over"};
    ASSERT_TRUE(reader.ReadSubdirectories(fixture.Path(), names));
    EXPECT_TRUE(names.empty());
}

TEST(BrowseDirectoryReader, WhatIsNoReadableDirectoryFailsAndLeavesTheNamesAlone)
{
    test::TemporaryDirectory fixture;
    fixture.WriteFile("file.txt");
    fixture.MakeDirectory("removed");
    ASSERT_EQ(rmdir(fixture.PathOf("removed").c_str()), 0);

    PosixDirectoryReader reader;
    // The explicit length of 12 keeps the NUL inside the last string (8 + 1 + 3 bytes); without it
    // the string would end at "relative".
    for (const std::string& path : {fixture.PathOf("missing"), fixture.PathOf("file.txt"), fixture.PathOf("removed"),
                                    std::string(), std::string("relative\0nul", 12)}) {
        std::vector<std::string> names = {"kept"};
        EXPECT_FALSE(reader.ReadSubdirectories(path, names)) << path;
        EXPECT_EQ(names, std::vector<std::string>{"kept"}) << path;
    }
}

TEST(BrowseDirectoryReader, ADirectoryWithoutReadPermissionFails)
{
    if (test::RanAgainAsUnprivilegedUser())
        return;
    test::TemporaryDirectory fixture;
    fixture.MakeDirectory("locked");
    fixture.MakeDirectory("locked/inner");
    ASSERT_EQ(chmod(fixture.PathOf("locked").c_str(), 0), 0);

    PosixDirectoryReader reader;
    std::vector<std::string> names = {"kept"};
    EXPECT_FALSE(reader.ReadSubdirectories(fixture.PathOf("locked"), names));
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    // Listing a directory by name needs read permission on its parent only, so "locked" itself
    // appears.
    ASSERT_TRUE(reader.ReadSubdirectories(fixture.Path(), names));
    EXPECT_EQ(names, std::vector<std::string>{"locked"});
}

TEST(BrowseDirectoryReader, WorkingDirectoryIsTheAbsolutePathOrEmptyWhenGone)
{
    test::TemporaryDirectory fixture;
    fixture.MakeDirectory("here");
    const int saved = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(saved, 0);
    PosixDirectoryReader reader;

    ASSERT_EQ(chdir(fixture.PathOf("here").c_str()), 0);
    // Resolved while the directory still exists, and with symbolic links removed, as the system
    // reports a working directory.
    const std::string expected = std::filesystem::canonical(fixture.PathOf("here")).string();
    EXPECT_EQ(reader.WorkingDirectory(), expected);
    ASSERT_EQ(rmdir(fixture.PathOf("here").c_str()), 0);
    EXPECT_EQ(reader.WorkingDirectory(), "");

    // The descriptor leads back even though the current directory has been removed; later tests in
    // this process share the working directory.
    ASSERT_EQ(fchdir(saved), 0);
    close(saved);
}

} // namespace
} // namespace tarnwick
