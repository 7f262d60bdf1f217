// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace tarnwick::test {

// A real directory under the system's temporary directory, removed with
// everything in it when the object goes. Names are raw bytes.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // The directory's path, without a trailing "/".
    const std::string& Path() const { return m_path; }
    // The path as the Browse dialog would give it: with a trailing "/".
    std::string SelectedPath() const { return m_path + "/"; }
    std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

    void WriteFile(const std::string& name, const std::string& contents = {}) const;
    void MakeDirectory(const std::string& name) const;
    // Sets the modification (and access) time of an entry.
    void Touch(const std::string& name, std::time_t modificationTime) const;

private:
    std::string m_path;
};

// The names of a directory's entries in the order readdir gives them, "."
// and ".." left out: the order a listing must keep. Fails the test when the
// directory cannot be read.
std::vector<std::string> NamesInReaddirOrder(const std::string& path);

} // namespace tarnwick::test
