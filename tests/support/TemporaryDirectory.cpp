// SPDX-License-Identifier: MIT
#include "tests/support/TemporaryDirectory.h"

#include <cerrno>
#include <dirent.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarnwick::test {
namespace {

// Gives a test a real directory of its own and the means to fill it. The constructor creates the
// directory and stores the path from which the other methods build theirs, and the destructor
// deletes the whole tree. Failures while creating or changing entries end in Fail, which throws
// with the text of errno, whereas the destructor ignores errors and NamesInReaddirOrder reports
// them to gtest.
[[noreturn]] void Fail(const std::string& what, const std::string& path)
{
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

} // namespace

TemporaryDirectory::TemporaryDirectory()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarnwick-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable copy that ends in a zero byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        Fail("cannot create", pattern);
    m_path = buffer.data();
}

TemporaryDirectory::~TemporaryDirectory()
{
    // The error_code overloads keep file system errors from being thrown out of the destructor.
    std::error_code ignored;
    // Tests may leave entries without write or search permission behind.
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_path, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The mode is changed before increment() descends, so the loop can enter a directory that
        // was locked until now. Links are left out because chmod follows them and would change a
        // target outside the tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            chmod(it->path().c_str(), 0700);
    }
    // The loop visits only what lies below m_path, so the top directory needs its own chmod.
    chmod(m_path.c_str(), 0700);
    std::filesystem::remove_all(m_path, ignored);
}

void TemporaryDirectory::WriteFile(const std::string& name, const std::string& contents) const
{
    const std::string path = PathOf(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot create", path);
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. Empty
    // contents skip it and leave an empty file.
    while (written < contents.size()) {
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            close(fd);
            Fail("cannot write", path);
        }
        written += static_cast<std::size_t>(n);
    }
    close(fd);
}

void TemporaryDirectory::MakeDirectory(const std::string& name) const
{
    const std::string path = PathOf(name);
    if (mkdir(path.c_str(), 0755) != 0)
        Fail("cannot create directory", path);
}

void TemporaryDirectory::Touch(const std::string& name, std::time_t modificationTime) const
{
    const std::string path = PathOf(name);
    // The first element is the access time, the second the modification time. AT_SYMLINK_NOFOLLOW
    // below makes a link get the time itself, not its target.
    const timespec times[2] = {{modificationTime, 0}, {modificationTime, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        Fail("cannot set the time of", path);
}

std::vector<std::string> NamesInReaddirOrder(const std::string& path)
{
    std::vector<std::string> names;
    DIR* directory = opendir(path.c_str());
    if (!directory) {
        ADD_FAILURE() << "opendir " << path << ": " << std::strerror(errno);
        return names;
    }
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(directory);
    return names;
}

} // namespace tarnwick::test
