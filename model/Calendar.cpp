// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Calendar.h"

#include "model/CivilDate.h"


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

// The year edit takes years up to INT32_MAX, so the year arithmetic here is
// done on 64-bit integers; the weekday comes from the day number of the one
// date module (CivilDate.h).

bool IsLeapYear(int64_t y)
{
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

int32_t WeekDayOfNewYear(int64_t y)
{
    // |days| < 2^40 for 32-bit years, far inside 64 bits.
    return WeekDayOfDayNumber(DaysFromCivil(y, 1, 1));  // [1, 7]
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
