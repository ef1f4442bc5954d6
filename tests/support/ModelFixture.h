#pragma once
// A fixture for the calendar model: the program state reset around every
// test, semesters made from their four numbers, a year built as the windows
// build it (fresh semester records, running fields zero).
#include <gtest/gtest.h>

#include "MainData.h"

inline TSemester MakeSemester(int day, int month, int weeks, int firstWeek)
{
    TSemester s{};
    s.StartDay = day;
    s.StartMonth = month;
    s.Weeks = weeks;
    s.FirstWeek = firstWeek;
    return s;
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    static void Build(int32_t year, TSemester first = {}, TSemester second = {})
    {
        Sem1 = first;
        Sem2 = second;
        ASSERT_TRUE(CalcYear(year));
    }

    static const TDayDesc& At(int month, int day) { return ArrYear[month - 1][day - 1]; }
};
