// One year build and its twelve month pages, as every output and year change
// does, against the floor of writing the same day records: a memset of the
// year model's month arrays, in the same run.
//
//   BM_YearAndPages/2024      one year, again and again
//   BM_YearAndPages/INT32_MAX-7
//   BM_YearsAndPages          a different year each time (2000 .. 2027: all
//                             fourteen kinds of year, semesters on every
//                             weekday), as typing through years does
//   BM_NewSemesters           a year whose first semester's start moved by
//                             a day since it was last built, as editing the
//                             start date does: the builder marks it afresh
//                             and rewrites what changed
//   BM_EveryNumberChanges     the same with both semesters' first study
//                             week switched each time: every numbered day
//                             and every semester page is rewritten
//   BM_CalcYear, BM_MonthPages  the two halves
//   BM_MemsetFloor            memset of the day records of one year
//
// At the end the program prints the ratios of the year-and-pages runs to the
// memset floor (median times of the same run, ten repetitions of each in
// random order).
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "MainData.h"
#include "RatioReporter.h"

namespace {

void SetDefaultSemesters()
{
    Sem1 = TSemester{};
    Sem1.StartDay = 1;
    Sem1.StartMonth = 9;
    Sem1.Weeks = 17;
    Sem1.FirstWeek = 1;
    Sem2 = TSemester{};
    Sem2.StartDay = 1;
    Sem2.StartMonth = 2;
    Sem2.Weeks = 18;
    Sem2.FirstWeek = 1;
}

void YearAndPages(int32_t year)
{
    SetDefaultSemesters();
    CalcYear(year);
    for (int m = 1; m <= 12; ++m) {
        FillMonthPage(m, MonthPage);
        benchmark::DoNotOptimize(MonthPage);
    }
}

void BM_YearAndPages(benchmark::State& state)
{
    const auto year = static_cast<int32_t>(state.range(0));
    WithSemInfo = 1;
    for (auto _ : state)
        YearAndPages(year);
}
BENCHMARK(BM_YearAndPages)->Arg(2024)->Arg(INT32_MAX - 7);

void BM_YearsAndPages(benchmark::State& state)
{
    WithSemInfo = 1;
    int32_t year = 2000;
    for (auto _ : state) {
        YearAndPages(year);
        year = year == 2027 ? 2000 : year + 1;
    }
}
BENCHMARK(BM_YearsAndPages);

void BM_NewSemesters(benchmark::State& state)
{
    WithSemInfo = 1;
    int32_t shift = 0;
    for (auto _ : state) {
        SetDefaultSemesters();
        Sem1.StartDay += shift;  // 1 .. 3 September
        shift = (shift + 1) % 3;
        CalcYear(2024);
        for (int m = 1; m <= 12; ++m) {
            FillMonthPage(m, MonthPage);
            benchmark::DoNotOptimize(MonthPage);
        }
    }
}
BENCHMARK(BM_NewSemesters);

void BM_EveryNumberChanges(benchmark::State& state)
{
    WithSemInfo = 1;
    int32_t firstWeek = 1;
    for (auto _ : state) {
        SetDefaultSemesters();
        Sem1.FirstWeek = Sem2.FirstWeek = firstWeek;  // every study week changes
        firstWeek = 3 - firstWeek;
        CalcYear(2024);
        for (int m = 1; m <= 12; ++m) {
            FillMonthPage(m, MonthPage);
            benchmark::DoNotOptimize(MonthPage);
        }
    }
}
BENCHMARK(BM_EveryNumberChanges);

void BM_CalcYear(benchmark::State& state)
{
    for (auto _ : state) {
        SetDefaultSemesters();
        CalcYear(2024);
        benchmark::DoNotOptimize(ArrYear);
    }
}
BENCHMARK(BM_CalcYear);

void BM_MonthPages(benchmark::State& state)
{
    SetDefaultSemesters();
    CalcYear(2024);
    WithSemInfo = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        for (int m = 1; m <= 12; ++m) {
            FillMonthPage(m, MonthPage);
            benchmark::DoNotOptimize(MonthPage);
        }
    }
}
BENCHMARK(BM_MonthPages)->Arg(0)->Arg(1);

// The floor: every day record of a leap year written once, with nothing
// computed.  It writes a copy of the model: the builder trusts that only it
// writes ArrYear.
void BM_MemsetFloor(benchmark::State& state)
{
    SetDefaultSemesters();
    CalcYear(2024);
    TArrYear year = ArrYear;
    for (auto _ : state) {
        for (TArrMonth& month : year) {
            benchmark::DoNotOptimize(month.data());
            std::memset(static_cast<void*>(month.data()), 0, month.size() * sizeof(TDayDesc));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetFloor);

}  // namespace

int main(int argc, char** argv)
{
    // Ten repetitions of each run, in random order: on a shared machine the
    // speed drifts, and runs taken one after the other would carry the
    // drift into the ratios.  Options given on the command line come later
    // and win.
    std::vector<char*> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=10";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleaving, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter("BM_MemsetFloor",
                           {{"year 2024 + 12 pages / memset", "BM_YearAndPages/2024"},
                            {"years 2000..2027 + 12 pages / memset", "BM_YearsAndPages"},
                            {"new semesters + 12 pages / memset", "BM_NewSemesters"},
                            {"every number changed + 12 pages / memset", "BM_EveryNumberChanges"}},
                           /*withCpu=*/true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
