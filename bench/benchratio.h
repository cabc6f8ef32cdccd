#pragma once
// Shared by the benchmark programs: a console reporter that also keeps each benchmark's real
// time per iteration (in the benchmark's own unit) so main() can print our figure beside the
// reference measured in the same run and their ratio.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;   // the same in CPU time: steadier on a busy machine
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
    }
};
