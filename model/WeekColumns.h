// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WeekColumns: the one derivation of a month's week columns, which the grid
// (its columns and header numbers) and the month page (its columns and
// semester rows) both show.  A column runs from the 1st or a Monday to the
// Sunday that closes it, or to the month's last day.

#include <cstdint>

#include "model/YearModel.h"

// One week column of a month layout: the days from the 1st or a Monday up to
// the Sunday that closes the column, or up to the month's last day.
struct TWeekColumn {
    int32_t FirstDay;    // day of the month, 1 .. 31
    int32_t LastDay;     // FirstDay .. FirstDay + 6
    int32_t WeekOfYear;  // of its first day (all its days share it)
    // Of the column's first day with SemWeek > 0; both 0 when it has none.
    int32_t SemWeek;
    int32_t StudyWeek;
};

// The week columns of a month, left to right: at most six, since 31 days
// from a Sunday end in the sixth.
struct TMonthColumns {
    int32_t Count = 0;  // 0 .. 6
    TWeekColumn Columns[6];  // the first Count are set
    const TWeekColumn* begin() const { return Columns; }
    const TWeekColumn* end() const { return Columns + Count; }
};

// Splits the days of a month (in order, as the builder makes them) into
// week columns; this is where a Sunday closes a column.
TMonthColumns WeekColumns(const TArrMonth& days);
// Index (0 .. 5) of the column that holds day `day` of the month; -1 for a
// day the columns do not hold.
int ColumnOfDay(const TMonthColumns& columns, int32_t day);
// The week columns of month `month` (1 .. 12) of the year model `year`;
// none for another month or before the first build.
TMonthColumns MonthColumns(const TArrYear& year, int32_t month);

// The numbering a week column shows in the grid's header row (ShowMode).
enum class WeekNumbering : int32_t { OfYear = 1, InSemester = 2, Study = 3 };

// The number a week column shows in `numbering`; false, and nothing shown,
// for a semester numbering of a column without semester days or for an
// unknown numbering.
bool ColumnNumber(const TWeekColumn& column, WeekNumbering numbering, int32_t& number);
