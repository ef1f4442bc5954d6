// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// YearModel: the records of the year model (one TDayDesc per day, in months)
// and of a semester definition with the running state of its marking.  The
// year builder (YearBuilder.h) fills them; the grid, the month page and the
// status line read them.

#include <cstdint>
#include <vector>

#include "model/Calendar.h"

struct TDayDesc {
    int32_t DayOfYear;   // 1 .. 365 (366)
    int32_t Month;       // 1 .. 12
    int32_t Day;         // 1 .. 31
    int32_t WeekDay;     // 1 = Sunday .. 7 = Saturday
    uint8_t IsWeekend;   // WeekDay is 1 or 7
    uint8_t IsSunday;    // WeekDay is 1
    int32_t WeekOfYear;  // 1 .. 54; 1 January opens week 1, a Sunday closes its week
    int32_t SemWeek;     // week within the semester, 0 outside any semester
    int32_t StudyWeek;   // alternating study week 1/2, 0 outside any semester
};

using TArrMonth = std::vector<TDayDesc>;  // element d-1 is day d
using TArrYear = std::vector<TArrMonth>;  // element m-1 is month m

struct TSemester {
    int32_t StartDay;        // as typed, not range-checked
    int32_t StartMonth;      // as typed, not range-checked
    int32_t Weeks;           // 17/18/19, 0 when no item is selected
    int32_t FirstWeek;       // 1/2, 0 when no item is selected
    int32_t WeeksIndex;      // item index of the weeks list (-1: none)
    int32_t FirstWeekIndex;  // item index of the first-week list (-1: none)
    // running state of the semester marking, zero before every build
    uint8_t Armed;           // start date reached, first working day awaited
    uint8_t Counting;        // days are being numbered
    int32_t WeeksLeft;       // weeks still to number, the current one included
    int32_t CurStudyWeek;    // study-week number of the current week
};

constexpr WeekDay WeekDayOf(const TDayDesc& day) { return WeekDay{day.WeekDay}; }
