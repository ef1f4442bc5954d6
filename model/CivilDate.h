// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CivilDate: a date of the proleptic Gregorian calendar and the arithmetic
// every part of the model does on dates: the day number and back, the
// weekday, the next and the previous day.  The one home of date arithmetic;
// the tables and the year's shape (leap years, month lengths, the weekday
// of 1 January) are in Calendar.h.
//
// Day numbers count from 1 January 1970 (day 0) in 64 bits, so that every
// date of every year a 32-bit signed integer holds has one.

#include <compare>
#include <cstdint>

// A date of the civil calendar.  Ordered by time.
struct TCivilDate {
    int32_t Year = 0;
    int32_t Month = 0;  // 1 .. 12
    int32_t Day = 0;    // 1 .. 31

    auto operator<=>(const TCivilDate&) const = default;
};

// Whether year, month and day name a day of the calendar.
bool IsCivilDate(int32_t year, int32_t month, int32_t day);

// The day's number, 0 = 1 January 1970; `date` a real date.
int64_t DaysFromCivil(const TCivilDate& date);
// The same for a year beyond 32 bits: any year whose day number fits 64 bits.
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day);
// The weekday of day number `days`, 1 = Sunday .. 7 = Saturday.
int32_t WeekDayOfDayNumber(int64_t days);
// The date of day number `days`, for every day of the years INT32_MIN ..
// INT32_MAX.
TCivilDate CivilFromDays(int64_t days);

// The day of the year, 1 .. 366.
int32_t DayOfYear(const TCivilDate& date);
// The weekday, 1 = Sunday .. 7 = Saturday (as WeekDay numbers it).
int32_t WeekDayOf(const TCivilDate& date);

// The day after `date`; false, with `date` unchanged, on 31 December of
// INT32_MAX, the last day there is.
bool Advance(TCivilDate& date);
// The day before `date`; the caller keeps it above 1 January of INT32_MIN.
TCivilDate DayBefore(TCivilDate date);
