// SPDX-License-Identifier: MIT
// The scan's date and time columns from arbitrary date-time texts.
#include "core/DirectoryScan.h"
#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using namespace tarnwick;
using tarnwick::fuzz::IsCleanText;
using tarnwick::fuzz::Require;

namespace {

// Runs ScanDirectory over a fake directory of one entry and checks the date and time columns it
// stores. The input up to its first NUL becomes the date and the rest the time. OneFileQueries
// hands out the directory, and GivenDateTime answers with the same parts whatever time it is asked
// for, so the stored texts depend on the input alone.
class OneFileDirectory final : public DirectoryEnumeration {
public:
    EnumerationStep Next(EnumeratedName& name) override
    {
        // The flag ends the pass after one entry; without it Next would never report End.
        if (m_given)
            return EnumerationStep::End;
        m_given = true;
        name.bytes = "entry";
        return EnumerationStep::Entry;
    }
    DetailsStatus QueryDetails(const std::string&, EntryDetails& details) override
    {
        // Default details carry no attribute bits, so the entry is not marked as a directory.
        details = {};
        return DetailsStatus::Read;
    }
    std::string FailureReason() const override { return {}; }

private:
    bool m_given = false;
};

class OneFileQueries final : public FileQueries {
public:
    std::unique_ptr<DirectoryEnumeration> StartEnumeration(const std::string&, std::string&) override
    {
        return std::make_unique<OneFileDirectory>();
    }
};

class GivenDateTime final : public DateTimeText {
public:
    DateTimeParts parts;
    DateTimeParts GeneralText(std::int64_t) override { return parts; }
};

// Strips spaces only, and only at the ends: " 1:02 PM " becomes "1:02 PM".
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    // Empty or all-space text leaves here, since substr throws when it is given npos as its start.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Kept between inputs, so the five columns of 1025 strings are built once. The checks rely on
    // each scan writing slot 0 anew.
    static const auto state = std::make_unique<ListingState>();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    GivenDateTime dateTime;
    // With no NUL, split is npos and substr takes the whole input as the date.
    dateTime.parts.date = DisplayTextFromBytes(input.substr(0, split));
    dateTime.parts.time = split == std::string_view::npos ? std::string() : DisplayTextFromBytes(input.substr(split + 1));
    OneFileQueries files;

    ScanDirectory(*state, "/fuzz/", {files, dateTime});
    Require(state->EntryCount == 1, "the one entry is stored");
    Require(state->DateText[0] == dateTime.parts.date, "the date is stored whole, never cut apart");
    Require(IsCleanText(state->TimeText[0]), "the time text is valid UTF-8 without control characters");
    // A time made of spaces is not empty, so it takes the other branch and must be stored as empty
    // text, not as midnight.
    if (dateTime.parts.time.empty())
        Require(state->TimeText[0] == "12:00:00 AM", "a date alone gets the midnight time");
    else
        Require(state->TimeText[0] == Trimmed(dateTime.parts.time), "the time is stored whole without outer spaces");
    return 0;
}
