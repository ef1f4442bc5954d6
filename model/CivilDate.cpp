// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CivilDate.h"

#include "model/Calendar.h"

bool IsCivilDate(int32_t year, int32_t month, int32_t day)
{
    // The month is checked first; DaysInMonth sets the upper bound, so 29 February passes only in
    // a leap year and 31 April never does.
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// The days-from-civil algorithm: years counted from 1 March, so that the
// leap day ends a year, and eras of 400 years (146 097 days).
int64_t DaysFromCivil(const TCivilDate& date) { return DaysFromCivil(date.Year, date.Month, date.Day); }

int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day)
{
    // January and February count to the year before, so the March-based year ends with the leap
    // day: 15 February 2024 is taken as year 2023, month index 11.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    // Floor division for negative years, because C++ division truncates toward zero: y = -1 gives
    // era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;                                           // [0, 399]
    const int64_t mp = (month + 9) % 12;                                          // [0, 11], March 0
    // (153 * mp + 2) / 5 is the number of days before month mp of the March-based year: 0 for
    // March, 31 for April, 337 for February.
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;                             // [0, 365]
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                    // [0, 146096]
    // Traced for 1 January 1970: y 1969, era 4, yoe 369, mp 10, doy 306, doe 135 080; 4 * 146 097
    // + 135 080 - 719 468 = 0.
    return era * 146097 + doe - 719468;  // 719 468: days from 1 March 0000 to 1 January 1970
}

TCivilDate CivilFromDays(int64_t days)
{
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;                                   // [0, 146096]
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);              // [0, 365]
    const int64_t mp = (5 * doy + 2) / 153;                                   // [0, 11]
    const int32_t day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);   // [1, 31]
    const int32_t month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);    // [1, 12]
    // January and February belong to the next calendar year, which reverses the shift made in
    // DaysFromCivil.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int32_t>(year), month, day};
}

// Adds the lengths of the months before date.Month: 1 March of a leap year gives 31 + 29 + 1 = 61.
int32_t DayOfYear(const TCivilDate& date)
{
    int32_t n = date.Day;
    for (int32_t m = 1; m < date.Month; ++m)
        n += DaysInMonth(date.Year, m);
    return n;  // [1, 366]
}

int32_t WeekDayOfDayNumber(int64_t days)
{
    // Day 0, 1 January 1970, was a Thursday (5).
    const int64_t fromThursday = ((days % 7) + 7) % 7;  // [0, 6]
    // In C++ the remainder of a negative day number is negative, hence the + 7 above; day -1 gives
    // 6, then (6 + 4) % 7 + 1 = 4, a Wednesday.
    return static_cast<int32_t>((fromThursday + 4) % 7) + 1;  // [1, 7]
}

int32_t WeekDayOf(const TCivilDate& date) { return WeekDayOfDayNumber(DaysFromCivil(date)); }

bool Advance(TCivilDate& date)
{
    if (date.Day < DaysInMonth(date.Year, date.Month)) {
        ++date.Day;
    } else if (date.Month < 12) {
        ++date.Month;
        date.Day = 1;
    } else {
        // Returning here keeps ++date.Year from overflowing int32.
        if (date.Year == INT32_MAX)
            return false;
        ++date.Year;
        date.Month = 1;
        date.Day = 1;
    }
    return true;
}

TCivilDate DayBefore(TCivilDate date)
{
    if (date.Day > 1) {
        --date.Day;
    } else if (date.Month > 1) {
        --date.Month;
        date.Day = DaysInMonth(date.Year, date.Month);
    } else {
        --date.Year;
        date.Month = 12;
        date.Day = 31;
    }
    return date;
}
