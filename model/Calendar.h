// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Calendar: the civil calendar the year model is built on.
//
// The constant tables (weekday names, month names with their lengths, the
// layout row of each weekday), the two small number types that keep a
// weekday and a layout row apart, and the calendar arithmetic: leap years,
// the weekday of 1 January and the length of a month.  Leap years and
// weekdays follow the proleptic Gregorian calendar for every year a 32-bit
// signed integer holds.
//
// Weekday numbers run 1 = Sunday .. 7 = Saturday everywhere (WeekDay); a
// week runs Monday to Sunday and a Sunday closes its week.  Rows of a month
// layout run Monday = 1 .. Sunday = 7 (DayRow, table DowRows).

#include <cstdint>

struct TMonthDesc {
    const char* Name;  // "01 ( ЯНВАРЬ / СІЧЕНЬ )" ...
    int32_t Days;      // length in a common year
};

struct TDowRow {
    int32_t Dow;  // weekday number, 1 = Sunday
    int32_t Row;  // layout row, 1 = Monday .. 7 = Sunday
};

// ---------------------------------------------------------------- tables

extern const char* const WeekDayNames[8];   // [1..7], index 0 unused
extern const TMonthDesc MonthDescs[13];     // [1..12], index 0 unused
// [1..7], index 0 unused: the layout row of each weekday, Monday first.
inline constexpr TDowRow DowRows[8] = {{0, 0}, {1, 7}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}};

// ---------------------------------------------------------------- weekdays and rows

// A weekday number, as TDayDesc::WeekDay holds it.  Both a weekday and a
// layout row are small integers with Sunday at opposite ends; the two types
// keep them apart.
enum class WeekDay : int32_t { Sunday = 1, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
// A weekday row of a month layout, in the grid and on the page.
enum class DayRow : int32_t { Monday = 1, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

constexpr int32_t Number(WeekDay d) { return static_cast<int32_t>(d); }
constexpr int32_t Number(DayRow r) { return static_cast<int32_t>(r); }
// The row a weekday takes (DowRows); weekday 1..7.
constexpr DayRow RowOf(WeekDay d) { return DayRow{DowRows[Number(d)].Row}; }
// The two-letter name of a weekday ("Вс", "Пн" ...); weekday 1..7.
inline const char* NameOf(WeekDay d) { return WeekDayNames[Number(d)]; }
// Whether layout row `row` holds a weekend day (the Saturday or the Sunday
// row); false for the semester rows below them.
constexpr bool IsWeekendRow(int row)
{
    return row == Number(DayRow::Saturday) || row == Number(DayRow::Sunday);
}
// Whether layout row `row` holds a working day (Monday .. Friday).
constexpr bool IsWorkdayRow(int row)
{
    return row >= Number(DayRow::Monday) && row <= Number(DayRow::Friday);
}

// ---------------------------------------------------------------- arithmetic

// Whether `year` has a 29 February: every fourth year, but of the century
// years only every fourth.  Any 64-bit year.
bool IsLeapYear(int64_t year);

// The weekday of 1 January of `year`, 1 = Sunday .. 7 = Saturday, for every
// year from INT32_MIN to INT32_MAX (and far beyond).
int32_t WeekDayOfNewYear(int64_t year);

// Days of `month` (1 .. 12) in a year with or without 29 February; 0 for a
// month outside 1 .. 12.
int32_t MonthLength(int32_t month, bool leap);

// Days of `month` (1 .. 12) in `year`; 0 for a month outside 1 .. 12.
int32_t DaysInMonth(int32_t year, int32_t month);

// The weekday of a date that exists, 1 = Sunday .. 7 = Saturday.
int32_t WeekDayOfDate(int32_t year, int32_t month, int32_t day);
