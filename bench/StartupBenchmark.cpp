// SPDX-License-Identifier: MIT
// Time from starting a program to its first window being mapped on a private
// X server, and the program's peak memory, for Tarnwick and for a minimal Qt
// Widgets program side by side. Prints the two ratios.
#include "bench/RatioReporter.h"
#include "tests/support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

Display* g_display = nullptr;

struct StartResult {
    double secondsToMapped = 0;
    double peakKilobytes = 0;
};

// Waits for the next top-level window to be mapped, up to the timeout.
bool WaitForMap(std::chrono::steady_clock::time_point deadline)
{
    const int connection = ConnectionNumber(g_display);
    for (;;) {
        while (XPending(g_display)) {
            XEvent event;
            XNextEvent(g_display, &event);
            if (event.type == MapNotify)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wait{connection, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(left.count()));
    }
}

StartResult StartAndMeasure(const char* program)
{
    XSync(g_display, True); // forget events of earlier runs
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0)
        throw std::runtime_error("fork failed");
    const bool mapped = WaitForMap(started + std::chrono::seconds(20));
    const auto shown = std::chrono::steady_clock::now();
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!mapped)
        throw std::runtime_error(std::string(program) + " mapped no window within 20 s");
    return {std::chrono::duration<double>(shown - started).count(), static_cast<double>(usage.ru_maxrss)};
}

void StartProgram(benchmark::State& state, const char* program)
{
    double peak = 0;
    for (auto _ : state) {
        const StartResult result = StartAndMeasure(program);
        state.SetIterationTime(result.secondsToMapped);
        peak = std::max(peak, result.peakKilobytes);
    }
    state.counters["peak_KiB"] = peak;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tarnwick::test::XvfbServer server;
    // Qt wants a private runtime directory; without one it warns at every start.
    char runtimeDirectory[] = "/tmp/tarnwick-bench-runtime-XXXXXX";
    if (mkdtemp(runtimeDirectory))
        setenv("XDG_RUNTIME_DIR", runtimeDirectory, 1);
    g_display = XOpenDisplay(server.Display().c_str());
    if (!g_display) {
        std::fprintf(stderr, "cannot open the X display %s\n", server.Display().c_str());
        return 1;
    }
    XSelectInput(g_display, DefaultRootWindow(g_display), SubstructureNotifyMask);

    // Each program once before measuring, so that both meet warm file caches.
    StartAndMeasure(TARNWICK_PROGRAM);
    StartAndMeasure(MINIMAL_PROGRAM);

    benchmark::RegisterBenchmark("start tarnwick", StartProgram, TARNWICK_PROGRAM)
        ->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("start minimal", StartProgram, MINIMAL_PROGRAM)
        ->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

    tarnwick::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double minimalTime = reporter.TimeOf("start minimal/iterations:15/manual_time");
    const double minimalPeak = reporter.CounterOf("start minimal/iterations:15/manual_time", "peak_KiB");
    if (minimalTime > 0 && minimalPeak > 0) {
        std::printf("startup tarnwick / minimal: %.2f\n",
                    reporter.TimeOf("start tarnwick/iterations:15/manual_time") / minimalTime);
        std::printf("peak memory tarnwick / minimal: %.2f\n",
                    reporter.CounterOf("start tarnwick/iterations:15/manual_time", "peak_KiB") / minimalPeak);
    }
    XCloseDisplay(g_display);
    rmdir(runtimeDirectory);
    benchmark::Shutdown();
    return 0;
}
