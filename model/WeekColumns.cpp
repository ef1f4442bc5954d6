// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/WeekColumns.h"

#include <cstddef>

TMonthColumns WeekColumns(const TArrMonth& days)
{
    TMonthColumns out;
    const auto n = static_cast<int32_t>(days.size());
    if (n == 0)
        return out;
    // A Sunday closes its column: the first column runs from the 1st to the
    // first Sunday, every later one from a Monday for seven days; the last
    // stops at the month's end.  Days are counted from 0 here.
    const int32_t weekDay = days[0].WeekDay;                        // 1 = Sunday
    int32_t last = weekDay >= 2 && weekDay <= 7 ? 8 - weekDay : 0;  // [0, 6]
    for (int32_t first = 0; first < n && out.Count < 6; first = last + 1, last += 7) {
        if (last >= n)
            last = n - 1;
        TWeekColumn& column = out.Columns[out.Count++];
        column.FirstDay = first + 1;
        column.LastDay = last + 1;
        column.WeekOfYear = days[static_cast<size_t>(first)].WeekOfYear;
        column.SemWeek = 0;
        column.StudyWeek = 0;
        for (int32_t d = first; d <= last; ++d) {
            const TDayDesc& day = days[static_cast<size_t>(d)];
            if (day.SemWeek > 0) {
                column.SemWeek = day.SemWeek;
                column.StudyWeek = day.StudyWeek;
                break;
            }
        }
    }
    return out;
}

int ColumnOfDay(const TMonthColumns& columns, int32_t day)
{
    for (int k = 0; k < columns.Count; ++k)
        if (day >= columns.Columns[k].FirstDay && day <= columns.Columns[k].LastDay)
            return k;
    return -1;
}

TMonthColumns MonthColumns(const TArrYear& year, int32_t month)
{
    if (month < 1 || month > 12 || year.size() < 12)
        return {};
    return WeekColumns(year[static_cast<size_t>(month - 1)]);
}

bool ColumnNumber(const TWeekColumn& column, WeekNumbering numbering, int32_t& number)
{
    switch (numbering) {
    case WeekNumbering::OfYear:
        number = column.WeekOfYear;
        return true;
    case WeekNumbering::InSemester:
        number = column.SemWeek;
        return column.SemWeek > 0;
    case WeekNumbering::Study:
        number = column.StudyWeek;
        return column.SemWeek > 0;
    }
    return false;
}
