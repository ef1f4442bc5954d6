// One year build and its twelve month pages, as every output and year change does.
#include <benchmark/benchmark.h>

#include <climits>

#include "MainData.h"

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

void BM_YearAndPages(benchmark::State& state)
{
    const auto year = static_cast<int32_t>(state.range(0));
    WithSemInfo = 1;
    for (auto _ : state) {
        SetDefaultSemesters();
        CalcYear(year);
        for (int m = 1; m <= 12; ++m) {
            FillMonthPage(m, MonthPage);
            benchmark::DoNotOptimize(MonthPage);
        }
    }
}
BENCHMARK(BM_YearAndPages)->Arg(2024)->Arg(INT32_MAX - 7);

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

}  // namespace

BENCHMARK_MAIN();
