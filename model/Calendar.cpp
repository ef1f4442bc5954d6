// SPDX-License-Identifier: GPL-3.0-or-later
#include "Calendar.h"

#include <chrono>

const char* const WeekDayNames[8] = {"", "Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};

const TMonthDesc MonthDescs[13] = {
    {"", 0},
    {"01 ( ЯНВАРЬ / СІЧЕНЬ )", 31},
    {"02 ( ФЕВРАЛЬ / ЛЮТИЙ )", 28},
    {"03 ( МАРТ / БЕРЕЗЕНЬ )", 31},
    {"04 ( АПРЕЛЬ / КВІТЕНЬ )", 30},
    {"05 ( МАЙ / ТРАВЕНЬ )", 31},
    {"06 ( ИЮНЬ / ЧЕРВЕНЬ )", 30},
    {"07 ( ИЮЛЬ / ЛИПЕНЬ )", 31},
    {"08 ( АВГУСТ / СЕРПЕНЬ )", 31},
    {"09 ( СЕНТЯБРЬ / ВЕРЕСЕНЬ )", 30},
    {"10 ( ОКТЯБРЬ / ЖОВТЕНЬ )", 31},
    {"11 ( НОЯБРЬ / ЛИСТОПАД )", 30},
    {"12 ( ДЕКАБРЬ / ГРУДЕНЬ )", 31},
};

// std::chrono::year stops at 32767, and the year edit takes years up to
// INT32_MAX, so the year arithmetic here is done on 64-bit integers; the
// weekday is then std::chrono's, from a count of days, which has no such
// limit.

bool IsLeapYear(int64_t y)
{
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

namespace {

// Days from 1970-01-01 to 1 January of `y` in the proleptic Gregorian
// calendar (after H. Hinnant's days_from_civil, for month 1, day 1).
int64_t DaysToNewYear(int64_t y)
{
    // January counts as month 11 of the previous March-based year.
    y -= 1;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;                          // [0, 399]
    const int64_t doy = (153 * (1 + 9) + 2) / 5;                // 306: 1 Jan after 1 Mar
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // [0, 146096]
    // |era| < 2^23 for 32-bit years, so era * 146097 stays far inside 64 bits.
    return era * 146097 + doe - 719468;
}

}  // namespace

int32_t WeekDayOfNewYear(int64_t y)
{
    // |days| < 2^40 for 32-bit years; chrono's day count is 64-bit.
    const std::chrono::sys_days newYear{std::chrono::days{DaysToNewYear(y)}};
    return static_cast<int32_t>(std::chrono::weekday{newYear}.c_encoding()) + 1;  // [1, 7]
}

int32_t MonthLength(int32_t month, bool leap)
{
    if (month < 1 || month > 12)
        return 0;
    return MonthDescs[month].Days + ((month == 2 && leap) ? 1 : 0);  // [28, 31]
}

int32_t DaysInMonth(int32_t year, int32_t month)
{
    return MonthLength(month, IsLeapYear(year));
}

int32_t WeekDayOfDate(int32_t year, int32_t month, int32_t day)
{
    int64_t dayOfYear = day;  // [1, 366]
    for (int32_t m = 1; m < month; ++m)
        dayOfYear += DaysInMonth(year, m);
    return static_cast<int32_t>((WeekDayOfNewYear(year) - 1 + dayOfYear - 1) % 7) + 1;  // [1, 7]
}
