// SPDX-License-Identifier: MIT
#pragma once

#include "core/ListCommand.h"
#include "platform/MemoryListingView.h"
#include "tests/core/CoreFakes.h"

#include <memory>
#include <string>

namespace tarnwick::test {

// Everything one List command needs, with fakes for the outside world unless
// a test names real services. The Listing state starts as after a Browse:
// all empty, NeedsScan 1.
template <class Files = FakeFileQueries, class Dates = FakeDateTimeText>
struct BasicListHarness {
    std::unique_ptr<ListingState> state = std::make_unique<ListingState>();
    ScanOutcome lastScan;
    MemoryListingView view;
    RecordingMessageBox box{&view};
    RecordingPointer pointer{&view};
    Files files;
    Dates dates;
    FakeNumberFormat numbers;

    BasicListHarness() { state->NeedsScan = 1; }

    ListOutcome Run(const std::string& selectedPath, IncludeOptions include = {})
    {
        return RunListCommand(*state, lastScan, selectedPath, include,
                              {view, box, pointer, files, dates, numbers});
    }
    ScanOutcome Scan(const std::string& selectedPath) { return ScanDirectory(*state, selectedPath, {files, dates}); }
};

using ListHarness = BasicListHarness<>;

inline IncludeOptions Options(bool size, bool date, bool time, bool attrs)
{
    return {std::int16_t(size), std::int16_t(date), std::int16_t(time), std::int16_t(attrs)};
}

// `count` copies of a UTF-8 character or text.
inline std::string Repeat(const std::string& text, std::size_t count)
{
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

} // namespace tarnwick::test
