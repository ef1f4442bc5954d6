// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/YearBuilder.h"

#include "model/SemesterMarking.h"

const char* const YearTooSmallMessage = "Запрошенный год должен быть\r\nбольше или равен 1582 году.";

bool CalcYear(TProgramState& state, int32_t year)
{
    if (year < LowestYear)
        return false;
    FillYear(IsLeapYear(year), WeekDayOfNewYear(year), state.Sem1, state.Sem2, state.ArrYear);
    return true;
}

void FillYear(bool leap, int32_t firstWeekDay, TSemester& sem1, TSemester& sem2, TArrYear& year)
{
    if (firstWeekDay < 1 || firstWeekDay > 7)
        firstWeekDay = 1;
    year.resize(12);
    int32_t dayOfYear = 1;           // [1, 366]
    int32_t weekOfYear = 1;          // [1, 54]
    int32_t weekDay = firstWeekDay;  // [1, 7]
    // Both semesters mark every day; where both count one, the numbers of
    // the one marked second overwrite the other's, so that is the one that
    // stands over the other within a calendar year.
    const bool firstStands = StandsOver(TDaySemester::First, 0, TDaySemester::Second, 0);
    TSemester& under = firstStands ? sem2 : sem1;
    TSemester& over = firstStands ? sem1 : sem2;
    for (int32_t m = 1; m <= 12; ++m) {
        TArrMonth& month = year[static_cast<size_t>(m - 1)];
        month.resize(static_cast<size_t>(MonthLength(m, leap)));
        int32_t d = 1;  // [1, 31]
        for (TDayDesc& day : month) {
            day = TDayDesc{};
            day.DayOfYear = dayOfYear;
            day.Month = m;
            day.Day = d;
            day.WeekDay = weekDay;
            day.IsWeekend = (weekDay == 1 || weekDay == 7) ? 1 : 0;
            day.IsSunday = weekDay == 1 ? 1 : 0;
            day.WeekOfYear = weekOfYear;  // a Sunday belongs to the week it closes
            if (day.IsSunday)
                ++weekOfYear;
            MarkSemester(day, under);
            MarkSemester(day, over);
            ++d;
            ++dayOfYear;
            weekDay = weekDay == 7 ? 1 : weekDay + 1;
        }
    }
}
