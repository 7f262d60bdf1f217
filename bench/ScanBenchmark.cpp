// SPDX-License-Identifier: MIT
// The scan and the report against the floor that any scan of the same
// directory pays: readdir and one fstatat per entry. Prints the ratios.
#include "core/ListCommand.h"
#include "platform/MemoryListingView.h"
#include "platform/PosixFileQueries.h"
#include "platform/QtLocaleText.h"
#include "bench/RatioReporter.h"
#include "tests/support/TemporaryDirectory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Times three jobs over one shared directory of generated files: a List command that scans, a List
// command that only rebuilds its report, and a bare loop of readdir and fstatat. The directory is
// made once, before the benchmarks run, and all three read it unchanged. The reporter keeps each
// time under the benchmark's name, and main divides the first two by the third.
constexpr int kEntries = 1025;

struct Fixture {
    tarnwick::test::TemporaryDirectory directory;
    Fixture()
    {
        // Names of mixed lengths and times spread over years, as a real directory has.
        for (int i = 0; i < kEntries; ++i) {
            // Every third name, from report-0 on, has 38 characters or more, which is past the 32
            // that the report shows uncut.
            const std::string name = "report-" + std::to_string(i) + (i % 3 ? ".txt" : " with a longer name to cut.doc");
            directory.WriteFile(name, std::string(static_cast<std::size_t>(i % 97), 'x'));
            // The step is 13 seconds more than a day, so both the date and the time of day differ
            // from one entry to the next.
            directory.Touch(name, 900000000 + static_cast<std::time_t>(i) * 86413);
        }
    }
};

Fixture& SharedFixture()
{
    static Fixture fixture;
    return fixture;
}

class NoMessages final : public tarnwick::MessageBox {
public:
    void Show(const std::string&, const std::string&) override {}
};

class NoPointer final : public tarnwick::BusyPointer {
public:
    void SetMousePointer(tarnwick::MousePointer) override {}
};

struct ListingRig {
    std::unique_ptr<tarnwick::ListingState> state = std::make_unique<tarnwick::ListingState>();
    tarnwick::ScanOutcome lastScan;
    tarnwick::MemoryListingView view;
    NoMessages messages;
    NoPointer pointer;
    tarnwick::PosixFileQueries files;
    tarnwick::QtDateTimeText dateTime;
    tarnwick::QtNumberFormat numbers;
    tarnwick::IncludeOptions everything{1, 1, 1, 1};

    void List()
    {
        // All four details are switched on, so each entry line is built at its fullest.
        tarnwick::RunListCommand(*state, lastScan, SharedFixture().directory.SelectedPath(), everything,
                                 {view, messages, pointer, files, dateTime, numbers});
    }
};

void ScanAndReport(benchmark::State& benchState)
{
    ListingRig rig;
    for (auto _ : benchState) {
        // A successful List sets this back to 0; without the line, later iterations would rebuild
        // the report and scan nothing.
        rig.state->NeedsScan = 1;
        rig.List();
        benchmark::DoNotOptimize(rig.view.Count());
    }
}

void Floor(benchmark::State& benchState)
{
    const std::string path = SharedFixture().directory.SelectedPath();
    for (auto _ : benchState) {
        DIR* directory = opendir(path.c_str());
        struct stat info;
        long sizes = 0;
        while (const dirent* entry = readdir(directory)) {
            // Flags of 0 make fstatat follow symbolic links.
            if (fstatat(dirfd(directory), entry->d_name, &info, 0) == 0)
                sizes += info.st_size;
        }
        closedir(directory);
        benchmark::DoNotOptimize(sizes);
    }
}

void RebuildReport(benchmark::State& benchState)
{
    ListingRig rig;
    rig.state->NeedsScan = 1;
    // This untimed List does the scan and clears NeedsScan, so the timed calls below reuse the
    // stored entries.
    rig.List();
    for (auto _ : benchState) {
        rig.List();
        benchmark::DoNotOptimize(rig.view.Count());
    }
}

// main looks the times up by these exact names, and the ratios hold only while all three share one
// unit.
BENCHMARK(ScanAndReport)->Name("scan+report")->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor)->Name("floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(RebuildReport)->Name("rebuild")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Makes the files now, since otherwise the first benchmark to need the path would make them,
    // possibly inside its timed loop.
    SharedFixture();
    tarnwick::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.TimeOf("floor");
    // TimeOf gives 0 for a benchmark that did not run, for example one left out by a filter.
    if (floor > 0) {
        std::printf("scan+report / floor: %.2f\n", reporter.TimeOf("scan+report") / floor);
        std::printf("rebuild / floor: %.2f\n", reporter.TimeOf("rebuild") / floor);
    }
    benchmark::Shutdown();
    return 0;
}
