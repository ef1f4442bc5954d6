// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixture for the calendar model: a program state of its own for every
// test, semesters made from their four numbers, a year built as the windows
// build it (fresh semester records, running fields zero).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "model/MainData.h"

inline TSemester MakeSemester(int day, int month, int weeks, int firstWeek)
{
    TSemester s{};
    s.StartDay = day;
    s.StartMonth = month;
    s.Weeks = weeks;
    s.FirstWeek = firstWeek;
    return s;
}

// The years the builder is checked on against a rule: every year from 1582
// to 2100 and the eight highest.
inline std::vector<int32_t> DifferentialYears()
{
    std::vector<int32_t> years;
    for (int32_t y = 1582; y <= 2100; ++y)
        years.push_back(y);
    for (int64_t y = int64_t{INT32_MAX} - 7; y <= INT32_MAX; ++y)
        years.push_back(static_cast<int32_t>(y));
    return years;
}

// Semester records for sweeps, from a fixed seed: mostly as the settings
// window makes them (a date, 17..19 weeks, first week 1 or 2), some with
// numbers outside their ranges or no item selected, and now and then a record
// whose running fields were left set.
class SemesterDraw {
public:
    explicit SemesterDraw(uint32_t seed) : rng_(seed) {}

    int Next(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    TSemester Semester()
    {
        TSemester s{};
        const bool typed = Next(0, 4) > 0;
        s.StartDay = typed ? Next(1, 31) : Next(-1, 32);
        s.StartMonth = typed ? Next(1, 12) : Next(0, 13);
        s.Weeks = Next(0, 4) > 0 ? Next(17, 19) : Next(-1, 60);
        s.FirstWeek = Next(0, 4) > 0 ? Next(1, 2) : Next(0, 3);
        s.WeeksIndex = s.Weeks >= 17 && s.Weeks <= 19 ? s.Weeks - 17 : -1;
        s.FirstWeekIndex = s.FirstWeek == 1 || s.FirstWeek == 2 ? s.FirstWeek - 1 : -1;
        if (Next(0, 9) == 0) {  // a record the caller did not reset
            s.Armed = static_cast<uint8_t>(Next(0, 1));
            s.Counting = static_cast<uint8_t>(Next(0, 1));
            s.WeeksLeft = Next(-2, 20);
            s.CurStudyWeek = Next(0, 3);
        }
        return s;
    }

    // The same record with one field changed, as one edit in the settings
    // window (or a running field left behind) changes it.
    TSemester Changed(TSemester s)
    {
        const int32_t by = Next(0, 1) ? Next(1, 3) : -Next(1, 3);
        switch (Next(0, 9)) {
        case 0: s.StartDay += by; break;
        case 1: s.StartMonth += by; break;
        case 2: s.Weeks += by; break;
        case 3: s.FirstWeek += by; break;
        case 4: s.WeeksIndex += by; break;
        case 5: s.FirstWeekIndex += by; break;
        case 6: s.Armed = !s.Armed; break;
        case 7: s.Counting = !s.Counting; break;
        case 8: s.WeeksLeft += by; break;
        default: s.CurStudyWeek += by; break;
        }
        return s;
    }

private:
    std::mt19937 rng_;
};

class ModelTest : public ::testing::Test {
protected:
    void Build(int32_t year, TSemester first = {}, TSemester second = {})
    {
        state.Sem1 = first;
        state.Sem2 = second;
        ASSERT_TRUE(CalcYear(state, year));
    }

    const TDayDesc& At(int month, int day) const { return state.ArrYear[month - 1][day - 1]; }

    TProgramState state;
};
