#pragma once
// Collects the figures of every run by name while passing the runs to the console, so a
// benchmark can print the ratio of each measured case against its limit after the runs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            if (run.iterations > 0)
                seconds_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end())
                bytesPerSecond_[run.run_name.function_name] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Mean seconds per iteration of the run named `name` in full, 0 when the case did not run.
    double Seconds(const std::string& name) const
    {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }
    // The bytes per second the case registered as `function` counted, 0 when it did not run.
    double BytesPerSecond(const std::string& function) const
    {
        const auto it = bytesPerSecond_.find(function);
        return it == bytesPerSecond_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, double> bytesPerSecond_;
};
