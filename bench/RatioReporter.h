// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace tarnwick::bench {

// The usual console output, keeping each benchmark's time per iteration and
// its counters so that main() can print the ratios the figures are read by.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters)
                m_counters[run.benchmark_name() + "/" + name] = counter.value;
        }
    }
    double TimeOf(const std::string& benchmark) const { return Find(m_times, benchmark); }
    double CounterOf(const std::string& benchmark, const std::string& counter) const
    {
        return Find(m_counters, benchmark + "/" + counter);
    }

private:
    static double Find(const std::map<std::string, double>& values, const std::string& key)
    {
        const auto found = values.find(key);
        return found == values.end() ? 0 : found->second;
    }

    std::map<std::string, double> m_times;
    std::map<std::string, double> m_counters;
};

} // namespace tarnwick::bench
