// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console report of a benchmark program that also prints, at the end,
// how many times a reference benchmark some benchmarks take: the median run
// of each when runs repeat, else the only run.  A benchmark is named by the
// start of its full name ("BM_YearAndPages/2024").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string label;      // what the line says, e.g. "export / cjpeg"
        std::string benchmark;  // the start of the compared benchmark's name
    };

    // withCpu: print the ratio of CPU times beside the wall-clock one.  On a
    // shared machine the wall clock also counts the time a process waited for
    // a core; a reference that runs another process has no CPU time of ours.
    RatioReporter(std::string reference, std::vector<Ratio> ratios, bool withCpu)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
          reference_(std::move(reference)), ratios_(std::move(ratios)), withCpu_(withCpu)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            times_[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const Times* floor = Find(reference_);
        if (!floor || floor->real <= 0 || floor->cpu <= 0)
            return;
        for (const Ratio& ratio : ratios_) {
            const Times* t = Find(ratio.benchmark);
            if (!t || t->real <= 0)
                continue;
            if (withCpu_)
                std::printf("%s = %.2f (wall), %.2f (cpu)\n", ratio.label.c_str(), t->real / floor->real,
                            t->cpu / floor->cpu);
            else
                std::printf("%s = %.2f\n", ratio.label.c_str(), t->real / floor->real);
        }
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    // The first benchmark, in name order, whose name starts with `start`.
    const Times* Find(const std::string& start) const
    {
        const auto it = times_.lower_bound(start);
        return it != times_.end() && it->first.compare(0, start.size(), start) == 0 ? &it->second
                                                                                  : nullptr;
    }

    std::string reference_;
    std::vector<Ratio> ratios_;
    bool withCpu_;
    std::map<std::string, Times> times_;
};
