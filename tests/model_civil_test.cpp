// SPDX-License-Identifier: GPL-3.0-or-later
// The civil-date arithmetic swept day by day against <chrono>, an
// independent implementation of the same calendar, and at the ends of the
// 32-bit years, where <chrono> stops.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "model/CivilDate.h"

namespace chr = std::chrono;

TEST(CivilDate, EveryDayFromYearMinus1000To3000AgreesWithChrono)
{
    TCivilDate date{-1000, 1, 1};
    chr::sys_days reference = chr::sys_days{chr::year{-1000} / 1 / 1};
    while (date.Year <= 3000) {
        const chr::year_month_day ymd{reference};
        ASSERT_EQ(date.Year, int{ymd.year()});
        ASSERT_EQ(date.Month, static_cast<int>(unsigned{ymd.month()}));
        ASSERT_EQ(date.Day, static_cast<int>(unsigned{ymd.day()}));
        ASSERT_EQ(DaysFromCivil(date), reference.time_since_epoch().count());
        ASSERT_EQ(CivilFromDays(reference.time_since_epoch().count()), date);
        // Weekday numbers: 1 = Sunday; chrono's c_encoding: 0 = Sunday.
        ASSERT_EQ(WeekDayOf(date), static_cast<int>(chr::weekday{reference}.c_encoding()) + 1);
        ASSERT_EQ(DaysFromCivil(DayBefore(date)), DaysFromCivil(date) - 1);
        ASSERT_TRUE(Advance(date));
        reference += chr::days{1};
    }
}

TEST(CivilDate, TheEndsOfTheYearsThereAre)
{
    // 1 January 1970 is day 0 and a Thursday.
    EXPECT_EQ(DaysFromCivil({1970, 1, 1}), 0);
    EXPECT_EQ(WeekDayOf({1970, 1, 1}), 5);
    for (const TCivilDate d : {TCivilDate{INT32_MAX, 12, 31}, TCivilDate{INT32_MIN, 1, 1},
                               TCivilDate{INT32_MAX, 2, 29}, TCivilDate{INT32_MIN, 3, 1}}) {
        if (!IsCivilDate(d.Year, d.Month, d.Day))
            continue;
        EXPECT_EQ(CivilFromDays(DaysFromCivil(d)), d);
    }
    // Consecutive day numbers at the top end, and no day after the last.
    TCivilDate last{INT32_MAX, 12, 31};
    EXPECT_EQ(DaysFromCivil(last) - DaysFromCivil(DayBefore(last)), 1);
    EXPECT_FALSE(Advance(last));
    EXPECT_EQ(last, (TCivilDate{INT32_MAX, 12, 31}));
    EXPECT_FALSE(IsCivilDate(2026, 2, 29));
    EXPECT_TRUE(IsCivilDate(2028, 2, 29));
    EXPECT_FALSE(IsCivilDate(2026, 13, 1));
}
