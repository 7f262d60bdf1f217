// SPDX-License-Identifier: MIT
#include "core/DirectoryScan.h"

#include "core/DisplayText.h"
#include "platform/TextConversions.h"

namespace tarnwick {
namespace {

// Fills the Listing state's parallel arrays in one pass over a directory, with the same slot
// number in each array belonging to one entry. Names become display text, and details become the
// texts of the report's columns, or question marks when they cannot be read. Entries that find no
// slot or lack their details are counted in the outcome, which the caller must check before it
// trusts the state to be a full listing.
constexpr const char* kMidnightTime = "12:00:00 AM";
constexpr const char* kUnknownDetail = "?";
constexpr const char* kUnknownAttributes = "????";

// Each letter has its fixed place, so an entry with the archive and read-only bits gives "A--R".
// The directory bit shows nowhere here.
std::string AttributeText(std::uint16_t bits)
{
    std::string text = "----";
    if (bits & AttributeBits::Archive)
        text[0] = 'A';
    if (bits & AttributeBits::System)
        text[1] = 'S';
    if (bits & AttributeBits::Hidden)
        text[2] = 'H';
    if (bits & AttributeBits::ReadOnly)
        text[3] = 'R';
    return text;
}

std::string TrimmedSpaces(std::string text)
{
    const auto first = text.find_first_not_of(' ');
    // Text of spaces alone has no first or last character to cut at, so it becomes empty.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void StoreDateAndTime(ListingState& state, int slot, std::int64_t modificationTime, DateTimeText& dateTime)
{
    DateTimeParts parts = dateTime.GeneralText(modificationTime);
    state.DateText[slot] = std::move(parts.date);
    // An empty time part means exactly midnight: the general form is the date alone.
    state.TimeText[slot] = parts.time.empty() ? std::string(kMidnightTime) : TrimmedSpaces(std::move(parts.time));
}

} // namespace

ScanOutcome ScanDirectory(ListingState& state, const std::string& selectedPath, const ScanServices& services)
{
    // Only the counters are reset. Texts of an earlier scan stay in the arrays, so readers must
    // stop at EntryCount.
    state.FileCount = 0;
    state.BytesUsed = 0;
    state.DirCount = 0;

    ScanOutcome outcome;
    auto enumeration = services.files.StartEnumeration(selectedPath, outcome.failureReason);
    state.EntryCount = 0;
    if (!enumeration) {
        outcome.directoryRead = false;
        return outcome;
    }

    EnumeratedName name;
    for (;;) {
        const EnumerationStep step = enumeration->Next(name);
        if (step == EnumerationStep::End)
            break;
        if (step == EnumerationStep::Failed) {
            // Entries stored before the failure remain in the state; directoryRead tells the
            // caller that they are not the whole directory.
            outcome.directoryRead = false;
            outcome.failureReason = enumeration->FailureReason();
            break;
        }
        if (name.bytes == "." || name.bytes == "..")
            continue;

        // Past the last slot the entries are only counted, so that the user
        // learns how many were left out.
        if (state.EntryCount >= kListingSlots) {
            // No details are queried here, so an entry that has vanished by now is still counted.
            ++outcome.entriesFound;
            continue;
        }

        EntryDetails details;
        // A vanished entry is dropped before it is counted or given a slot, and the next entry
        // takes the slot it would have had.
        const DetailsStatus status = enumeration->QueryDetails(name.bytes, details);
        if (status == DetailsStatus::Vanished)
            continue;
        ++outcome.entriesFound;

        const int slot = state.EntryCount;
        const std::string nameText = DisplayTextFromBytes(name.bytes);
        // Without details, the kind that the enumeration gave decides, so the entry still counts
        // as a file or a directory.
        const bool isDirectory = status == DetailsStatus::Read
                                     ? (details.attributeBits & AttributeBits::Directory) != 0
                                     : name.enumeratedAsDirectory;

        if (isDirectory) {
            state.DisplayName[slot] = DirectoryDisplayName(nameText);
            ++state.DirCount;
        } else {
            state.DisplayName[slot] = FileDisplayName(nameText);
            ++state.FileCount;
        }

        if (status == DetailsStatus::Read) {
            if (isDirectory) {
                state.SizeText[slot] = "<DIR>";
            } else {
                state.SizeText[slot] = NumberText(details.lengthInBytes);
                state.BytesUsed += static_cast<double>(details.lengthInBytes);
            }
            StoreDateAndTime(state, slot, details.modificationTime, services.dateTime);
            state.AttrText[slot] = AttributeText(details.attributeBits);
        } else {
            state.SizeText[slot] = kUnknownDetail;
            state.DateText[slot] = kUnknownDetail;
            state.TimeText[slot] = kUnknownDetail;
            state.AttrText[slot] = kUnknownAttributes;
            ++outcome.unreadableDetails;
        }
        // Raised once the slot is filled, which keeps EntryCount equal to FileCount plus DirCount.
        ++state.EntryCount;
    }
    return outcome;
}

} // namespace tarnwick
