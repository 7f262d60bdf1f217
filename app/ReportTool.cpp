// SPDX-License-Identifier: MIT
// tarnwick-report: one List command for a directory named on the command
// line, its report printed on standard output.
#include "core/ListCommand.h"
#include "platform/MemoryListingView.h"
#include "platform/PosixFileQueries.h"
#include "platform/QtLocaleText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: tarnwick-report [--size] [--date] [--time] [--attributes] DIRECTORY";

// Messages are held back until the report has been written, so that standard
// error tells what the report on standard output lacks.
class HeldMessages final : public tarnwick::MessageBox {
public:
    void Show(const std::string& message, const std::string&) override { m_messages.push_back(message); }
    void WriteToStandardError() const
    {
        for (const auto& message : m_messages)
            std::cerr << "tarnwick-report: " << message << '\n';
    }

private:
    std::vector<std::string> m_messages;
};

class NoPointer final : public tarnwick::BusyPointer {
public:
    void SetMousePointer(tarnwick::MousePointer) override {}
};

// The directory as the Browse dialog gives it: absolute, without "." and ".."
// components or doubled separators, ending in "/" ("/" alone for the root).
// Done by hand because lexically_normal keeps a path of exactly "//" as it is.
std::string SelectedPathFor(const std::string& argument)
{
    const std::string absolute =
        !argument.empty() && argument[0] == '/' ? argument : std::filesystem::current_path().string() + "/" + argument;
    std::vector<std::string_view> components;
    std::string_view rest = absolute;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::string cleaned = "/";
    for (const std::string_view component : components) {
        cleaned += component;
        cleaned += '/';
    }
    return cleaned;
}

// Writes the lines, each followed by a line feed, to standard output and
// closes it, so that a failure of the last buffered write is seen too.
// Returns 0, or the error number of the first write that failed.
int WriteReport(const std::vector<std::string>& lines)
{
    int error = 0;
    for (const auto& line : lines) {
        errno = 0;
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fputc('\n', stdout) == EOF) {
            error = errno != 0 ? errno : EIO;
            break;
        }
    }
    errno = 0;
    if (std::fclose(stdout) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    return error;
}

} // namespace

int main(int argc, char** argv)
{
    tarnwick::IncludeOptions include;
    std::string directory;
    bool haveDirectory = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--size") {
            include.Size = 1;
        } else if (!optionsEnded && argument == "--date") {
            include.Date = 1;
        } else if (!optionsEnded && argument == "--time") {
            include.Time = 1;
        } else if (!optionsEnded && argument == "--attributes") {
            include.Attrs = 1;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            std::cerr << kUsage << '\n';
            return 2;
        } else if (haveDirectory || argument.empty()) {
            std::cerr << kUsage << '\n';
            return 2;
        } else {
            directory = argument;
            haveDirectory = true;
        }
    }
    if (!haveDirectory) {
        std::cerr << kUsage << '\n';
        return 2;
    }

    std::string selectedPath;
    try {
        selectedPath = SelectedPathFor(directory);
    } catch (const std::filesystem::filesystem_error& error) {
        std::cerr << "tarnwick-report: " << error.code().message() << '\n';
        return 1;
    }

    auto state = std::make_unique<tarnwick::ListingState>();
    tarnwick::ScanOutcome lastScan;
    tarnwick::MemoryListingView view;
    HeldMessages messages;
    NoPointer pointer;
    tarnwick::PosixFileQueries files;
    tarnwick::QtDateTimeText dateTime;
    tarnwick::QtNumberFormat numbers;

    state->NeedsScan = 1; // as after a Browse
    const auto outcome = tarnwick::RunListCommand(*state, lastScan, selectedPath, include,
                                                  {view, messages, pointer, files, dateTime, numbers});
    const int writeError = WriteReport(view.Lines());
    messages.WriteToStandardError();
    // A report that did not reach its reader (a full disk, a closed output)
    // is a failure, never a listing.
    if (writeError != 0) {
        std::cerr << "tarnwick-report: Cannot write the report: " << std::strerror(writeError) << ".\n";
        return 1;
    }
    return outcome == tarnwick::ListOutcome::Listed ? 0 : 1;
}
