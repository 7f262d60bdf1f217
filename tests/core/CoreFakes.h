// SPDX-License-Identifier: MIT
#pragma once

#include "platform/BusyPointer.h"
#include "platform/DateTimeText.h"
#include "platform/FileQueries.h"
#include "platform/ListingView.h"
#include "platform/MemoryListingView.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::test {

// One name of a fake directory, with what its detail query answers.
struct FakeEntry {
    std::string name;
    // Reported by Next, while the attribute bits come from QueryDetails. The two are separate, so
    // a test can let them disagree.
    bool enumeratedAsDirectory = false;
    // With a status other than Read, QueryDetails returns that status and does not hand out the
    // details below.
    DetailsStatus status = DetailsStatus::Read;
    EntryDetails details;
};

// The inner braces follow the field order of EntryDetails, bits first, and not the order of the
// parameters: length 5 and time 9 become {0, 5, 9}.
inline FakeEntry FakeFile(std::string name, std::int64_t length, std::int64_t time = 0, std::uint16_t bits = 0)
{
    return {std::move(name), false, DetailsStatus::Read, {bits, length, time}};
}

// Bits passed by the caller replace the default instead of adding to it, so they must include
// AttributeBits::Directory if the details are to say directory.
inline FakeEntry FakeDirectory(std::string name, std::int64_t time = 0, std::uint16_t bits = AttributeBits::Directory)
{
    return {std::move(name), true, DetailsStatus::Read, {bits, 0, time}};
}

// A directory held in memory that counts every query made of it.
class FakeFileQueries final : public FileQueries {
public:
    std::vector<FakeEntry> entries;
    bool failToStart = false;      // StartEnumeration gives nullptr with startFailure
    std::string startFailure;
    // With 2, two names are given and the third call fails; with 0 the first call fails; -1 turns
    // this off. A value equal to the number of entries fails where the end would have been, and a
    // larger one has no effect.
    int failAfter = -1;            // Next fails once this many names were given
    std::string nextFailure;

    int starts = 0;
    int detailQueries = 0;
    std::vector<std::string> startedPaths;
    std::vector<std::string> queriedNames;

    std::unique_ptr<DirectoryEnumeration> StartEnumeration(const std::string& directoryPath,
                                                           std::string& failureReason) override
    {
        // Counted before the outcome is decided, so starts that fail are included in the count and
        // in startedPaths.
        ++starts;
        startedPaths.push_back(directoryPath);
        // The check is needed because calling an empty std::function throws. The action runs
        // before failToStart is read and before a name is given, so it can look at the command
        // halfway through or still change what this fake answers.
        if (m_onStart)
            m_onStart();
        if (failToStart) {
            failureReason = startFailure;
            return nullptr;
        }
        return std::make_unique<Enumeration>(*this);
    }

    void OnStart(std::function<void()> action) { m_onStart = std::move(action); }

private:
    class Enumeration final : public DirectoryEnumeration {
    public:
        explicit Enumeration(FakeFileQueries& owner) : m_owner(owner) {}

        EnumerationStep Next(EnumeratedName& name) override
        {
            // Tested before the end of the entries, so a failure set at exactly the last position
            // wins over End. The position does not advance, so a further call fails again.
            if (m_owner.failAfter >= 0 && m_next == static_cast<std::size_t>(m_owner.failAfter))
                return EnumerationStep::Failed;
            if (m_next >= m_owner.entries.size())
                return EnumerationStep::End;
            // The position moves on here, so m_next is also the number of names given so far,
            // which failAfter is compared with.
            const FakeEntry& entry = m_owner.entries[m_next++];
            name.bytes = entry.name;
            name.enumeratedAsDirectory = entry.enumeratedAsDirectory;
            return EnumerationStep::Entry;
        }

        DetailsStatus QueryDetails(const std::string& nameBytes, EntryDetails& details) override
        {
            ++m_owner.detailQueries;
            // Queries are recorded before the lookup and repeated names are kept, so a test can
            // see both the order and a name asked for twice.
            m_owner.queriedNames.push_back(nameBytes);
            // The search goes by name and not by position, so a query need not follow the Next
            // that gave the name. If two entries share a name, the first one answers.
            for (const FakeEntry& entry : m_owner.entries) {
                if (entry.name == nameBytes) {
                    // For another status the caller's details stay as they were, as there is
                    // nothing valid to give.
                    if (entry.status == DetailsStatus::Read)
                        details = entry.details;
                    return entry.status;
                }
            }
            // ADD_FAILURE marks the test as failed but lets it run on, so the function still has
            // to return a status.
            ADD_FAILURE() << "details queried for a name the directory does not hold: " << nameBytes;
            return DetailsStatus::Vanished;
        }

        std::string FailureReason() const override { return m_owner.nextFailure; }

    private:
        // A reference to the fake, which must therefore outlive the enumerations it hands out.
        // Changes made to its entries during a scan are seen by the next call.
        FakeFileQueries& m_owner;
        std::size_t m_next = 0;
    };

    std::function<void()> m_onStart;
};

// Date-time texts looked up by the modification time they are asked for.
class FakeDateTimeText final : public DateTimeText {
public:
    std::map<std::int64_t, DateTimeParts> texts;

    DateTimeParts GeneralText(std::int64_t secondsSinceEpoch) override
    {
        // Uses find because operator[] would insert an empty text for an unknown time and hide
        // that the test did not expect it.
        const auto found = texts.find(secondsSinceEpoch);
        if (found == texts.end()) {
            ADD_FAILURE() << "no date-time text for " << secondsSinceEpoch;
            return {};
        }
        return found->second;
    }
};

// Texts that name the time they were made from, "D<seconds>" and "T<seconds>",
// so that a test sees which time the scan passed on.
class EchoDateTimeText final : public DateTimeText {
public:
    DateTimeParts GeneralText(std::int64_t secondsSinceEpoch) override
    {
        return {"D" + std::to_string(secondsSinceEpoch), "T" + std::to_string(secondsSinceEpoch)};
    }
};

class FakeNumberFormat final : public NumberFormat {
public:
    explicit FakeNumberFormat(std::string separator = ",") : m_separator(std::move(separator)) {}
    std::string ThousandsSeparator() const override { return m_separator; }
    // Takes effect from the next ThousandsSeparator call, so a test can change the separator
    // between two runs of a command.
    void SetSeparator(std::string separator) { m_separator = std::move(separator); }

private:
    std::string m_separator;
};

struct ShownMessage {
    std::string message;
    std::string title;
    // Stays at -1 when no view is watched, which keeps that case apart from 0, a watched view that
    // was empty.
    int viewLinesWhenShown = -1;
};

// Records every box, with how many lines the watched view held at that moment.
class RecordingMessageBox final : public MessageBox {
public:
    explicit RecordingMessageBox(const ListingView* watched = nullptr) : m_watched(watched) {}
    void Show(const std::string& message, const std::string& title) override
    {
        // The count is read while the box is being shown; read after the command, it would not
        // tell whether the lines came before or after the message.
        shown.push_back({message, title, m_watched ? m_watched->Count() : -1});
    }
    std::vector<ShownMessage> shown;

private:
    // Not owned and may be null. A view given here must outlive the box.
    const ListingView* m_watched;
};

// One snapshot for each pointer change. Both counts are -1 when no view is watched.
struct PointerChange {
    int value;
    int viewLinesThen;
    int refreshesThen;
};

// Records every pointer change with the watched view's lines and refreshes at
// that moment, so that a test sees what ran under the hourglass.
class RecordingPointer final : public BusyPointer {
public:
    explicit RecordingPointer(const MemoryListingView* watched = nullptr) : m_watched(watched) {}
    void SetMousePointer(MousePointer pointer) override
    {
        // Reads both counts at the moment of the call, since the view goes on changing after it.
        changes.push_back({static_cast<int>(pointer), m_watched ? m_watched->Count() : -1,
                           m_watched ? m_watched->RefreshCount() : -1});
        current = static_cast<int>(pointer);
    }
    // Drops the counts, so a test can compare the plain sequence of pointers with a list of
    // numbers.
    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (const auto& change : changes)
            values.push_back(change.value);
        return values;
    }
    std::vector<PointerChange> changes;
    int current = 0;

private:
    // Not owned and may be null. It is a MemoryListingView because RefreshCount is asked of it as
    // well as Count.
    const MemoryListingView* m_watched;
};

} // namespace tarnwick::test
