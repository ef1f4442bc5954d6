// SPDX-License-Identifier: GPL-3.0-or-later
// Public holidays by the Labour Code's rules, and a production calendar over
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/Holidays.h"

namespace {

// ---------------------------------------------------------------- reference
// Written apart from the code: its own weekday formula, and a walk through
// the year that keeps a count of days off owed.

// 0 = Sunday .. 6 = Saturday (Sakamoto's method).
int RefWeekday(long long y, int m, int d)
{
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3)
        y -= 1;
    return static_cast<int>((y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7);
}

int RefDaysInMonth(long long y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

using MonthDay = std::pair<int, int>;

// The holidays of art. 112 in each version of the list, typed from the law:
// 2005-2012 as amended by Federal law 201-FZ of 29.12.2004
// (base.garant.ru/12138245, businesspravo.ru: 1-5 January, 7 January,
// 23 February, 8 March, 1 May, 9 May, 12 June, 4 November); from 2013 as
// amended by Federal law 35-FZ of 23.04.2012 (consultant.ru: 1-6 and 8
// January, the January exception).  Earlier years are not marked.
std::set<MonthDay> RefHolidays(int year)
{
    if (year < 2005)
        return {};
    std::set<MonthDay> days = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 7}, {2, 23}, {3, 8},
                               {5, 1}, {5, 9}, {6, 12}, {11, 4}};
    if (year >= 2013) {
        days.insert({1, 6});
        days.insert({1, 8});
    }
    return days;
}

struct RefYear {
    std::set<MonthDay> movedOff;
    std::set<MonthDay> shortened;
};

RefYear RefRules(int year)
{
    const std::set<MonthDay> holidays = RefHolidays(year);
    RefYear ref;
    int owed = 0;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= RefDaysInMonth(year, m); ++d) {
            const int wd = RefWeekday(year, m, d);
            const bool weekend = wd == 0 || wd == 6;
            const bool holiday = holidays.count({m, d}) > 0;
            if (holiday && weekend && !(year >= 2013 && m == 1))
                ++owed;
            else if (!holiday && !weekend && owed > 0) {
                ref.movedOff.insert({m, d});
                --owed;
            }
        }
    }
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= RefDaysInMonth(year, m); ++d) {
            const int wd = RefWeekday(year, m, d);
            if (wd == 0 || wd == 6 || holidays.count({m, d}) || ref.movedOff.count({m, d}))
                continue;
            // Art. 95 of the Labour Code: "Продолжительность рабочего дня или
            // смены, непосредственно предшествующих нерабочему праздничному
            // дню, уменьшается на один час" - the day right before a holiday,
            // also when the holiday is the next year's 1 January.
            if (m == 12 && d == 31) {
                if (year >= 2005)  // 1 January is in every list from 2005 on
                    ref.shortened.insert({m, d});
                continue;
            }
            const MonthDay next = d < RefDaysInMonth(year, m) ? MonthDay{m, d + 1} : MonthDay{m + 1, 1};
            if (holidays.count(next))
                ref.shortened.insert({m, d});
        }
    }
    return ref;
}

std::set<MonthDay> DaysOfKind(const std::vector<THolidayDay>& days, THolidayKind kind)
{
    std::set<MonthDay> result;
    for (const THolidayDay& d : days)
        if (d.Kind == kind)
            result.insert({d.Month, d.Day});
    return result;
}

// ---------------------------------------------------------------- the rules

class RulesYears : public ::testing::TestWithParam<int> {};

// Every year from 2000 to 2040 against the reference: the holidays, the
// moved days off, the shortened days, and nothing else; in date order.
TEST_P(RulesYears, MatchTheReference)
{
    const int year = GetParam();
    const std::vector<THolidayDay> days = HolidayDaysOfYear(year);
    const RefYear ref = RefRules(year);

    EXPECT_EQ(DaysOfKind(days, THolidayKind::Holiday), RefHolidays(year));
    EXPECT_EQ(DaysOfKind(days, THolidayKind::MovedDayOff), ref.movedOff);
    EXPECT_EQ(DaysOfKind(days, THolidayKind::Shortened), ref.shortened);
    EXPECT_TRUE(DaysOfKind(days, THolidayKind::WorkingDay).empty());
    EXPECT_EQ(days.size(), RefHolidays(year).size() + ref.movedOff.size() + ref.shortened.size());

    for (size_t i = 1; i < days.size(); ++i)
        EXPECT_LT(std::make_pair(days[i - 1].Month, days[i - 1].Day), std::make_pair(days[i].Month, days[i].Day));
    for (const THolidayDay& d : days) {
        const int wd = RefWeekday(year, d.Month, d.Day);
        EXPECT_EQ(d.Weekend, wd == 0 || wd == 6) << d.Month << "-" << d.Day;
        EXPECT_EQ(d.Name.empty(), d.Kind != THolidayKind::Holiday) << d.Month << "-" << d.Day;
        if (d.Kind == THolidayKind::MovedDayOff) {
            // A day off comes from a holiday on a weekend before it.
            EXPECT_TRUE(RefHolidays(year).count({d.FromMonth, d.FromDay}));
            const int fromWd = RefWeekday(year, d.FromMonth, d.FromDay);
            EXPECT_TRUE(fromWd == 0 || fromWd == 6);
            EXPECT_LT(std::make_pair(d.FromMonth, d.FromDay), std::make_pair(d.Month, d.Day));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(From2000To2040, RulesYears, ::testing::Range(2000, 2041));
// Years past <chrono>'s range and up to the largest the program takes.
INSTANTIATE_TEST_SUITE_P(FarYears, RulesYears, ::testing::Values(2399, 2400, 2401, 9999, 32767, 32768, 100000, INT32_MAX));

// Names as the law gives them, per version of the list.
TEST(Rules, NameEachHolidayAsTheLawOfItsYear)
{
    const struct {
        int year, month, day;
        const char* name;
    } cases[] = {
        {2026, 1, 1, "Новогодние каникулы"},   {2026, 1, 6, "Новогодние каникулы"},
        {2026, 1, 7, "Рождество Христово"},    {2026, 1, 8, "Новогодние каникулы"},
        {2026, 2, 23, "День защитника Отечества"}, {2026, 3, 8, "Международный женский день"},
        {2026, 5, 1, "Праздник Весны и Труда"}, {2026, 5, 9, "День Победы"},
        {2026, 6, 12, "День России"},           {2026, 11, 4, "День народного единства"},
        {2010, 1, 5, "Новогодние каникулы"},   {2005, 11, 4, "День народного единства"},
    };
    for (const auto& c : cases) {
        const auto day = HolidayDayOf(c.year, c.month, c.day);
        ASSERT_TRUE(day) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(day->Kind, THolidayKind::Holiday);
        EXPECT_EQ(day->Name, c.name);
    }
    // Days that were holidays only in another version of the list.
    const auto isHoliday = [](int year, int month, int day) {
        const auto d = HolidayDayOf(year, month, day);
        return d && d->Kind == THolidayKind::Holiday;
    };
    EXPECT_FALSE(isHoliday(2012, 1, 6));
    EXPECT_FALSE(isHoliday(2012, 1, 8));
    EXPECT_TRUE(isHoliday(2013, 1, 6));
    EXPECT_FALSE(isHoliday(2005, 11, 7));
    EXPECT_FALSE(isHoliday(2005, 12, 12));
    EXPECT_FALSE(isHoliday(2005, 5, 2));

}

// Hand-picked years whose moved days are on record.  Before 2013 the law
// moved January's days off like any other: 5 January 2008, a Saturday, to
// Tuesday 8 January, after Sunday 6 and the holiday of 7 January (rg.ru,
// 01.11.2007: "5 января ... приходится на субботу", rest until 8 January).
TEST(Rules, MoveTheDaysOffOnRecord)
{
    const struct {
        int year, month, day, fromMonth, fromDay;
        const char* source;
    } cases[] = {
        {2008, 1, 8, 1, 5, "rg.ru"},
        // 4 November on a Sunday: Monday 5 November off (aif.ru, kuban.aif.ru, 2012).
        {2012, 11, 5, 11, 4, "aif.ru"},
        // 4 November on a Saturday: Monday 6 November off (the 2017 decree).
        {2017, 11, 6, 11, 4, "decree 756 of 04.08.2016"},
        // 8 March on a Sunday, 9 May on a Saturday: 9 March and 11 May off
        // (TASS, 24.09.2025: rest 7-9 March and 9-11 May).
        {2026, 3, 9, 3, 8, "TASS"},
        {2026, 5, 11, 5, 9, "TASS"},
    };
    for (const auto& c : cases) {
        const auto day = HolidayDayOf(c.year, c.month, c.day);
        ASSERT_TRUE(day) << c.source;
        EXPECT_EQ(day->Kind, THolidayKind::MovedDayOff) << c.source;
        EXPECT_EQ(std::make_pair(day->FromMonth, day->FromDay), std::make_pair(c.fromMonth, c.fromDay)) << c.source;
    }
}

// From 2013 only the decree moves the January days off: 3 and 4 January 2026
// fall on a weekend, and the rules move neither.  Before 2013 the rules move
// them like any other: 1 and 2 January 2005 (Saturday, Sunday) to 6 and
// 10 January, after the holidays up to 5 January and 7 January.
TEST(Rules, MoveJanuaryAsTheLawOfItsYear)
{
    const std::vector<THolidayDay> y2026 = HolidayDaysOfYear(2026);
    for (const THolidayDay& d : y2026)
        EXPECT_FALSE(d.Kind == THolidayKind::MovedDayOff && d.FromMonth == 1) << d.Month << "-" << d.Day;
    EXPECT_FALSE(HolidayDayOf(2026, 1, 9));

    const auto jan6 = HolidayDayOf(2005, 1, 6);
    const auto jan10 = HolidayDayOf(2005, 1, 10);
    ASSERT_TRUE(jan6 && jan10);
    EXPECT_EQ(jan6->Kind, THolidayKind::MovedDayOff);
    EXPECT_EQ(std::make_pair(jan6->FromMonth, jan6->FromDay), std::make_pair(1, 1));
    EXPECT_EQ(jan10->Kind, THolidayKind::MovedDayOff);
    EXPECT_EQ(std::make_pair(jan10->FromMonth, jan10->FromDay), std::make_pair(1, 2));
}

// Years before the list of 2005 get no marks.
TEST(Rules, MarkNothingBeforeTheLabourCode)
{
    EXPECT_TRUE(HolidayDaysOfYear(1582).empty());
    EXPECT_TRUE(HolidayDaysOfYear(2004).empty());
    EXPECT_FALSE(HolidayDaysOfYear(2005).empty());
}

// ---------------------------------------------------------------- a calendar

TProductionCalendar Calendar2026()
{
    using T = TProductionCalendar::DayType;
    TProductionCalendar c;
    c.Year = 2026;
    c.Decree = "Постановление";
    c.Holidays = {{1, "Новогодние каникулы (в ред. закона)"}, {3, "День защитника Отечества"}, {9, "Особый день"}};
    c.Days = {
        {1, 9, T::DayOff, 0, 1, 3},    // moved by the decree
        {2, 23, T::DayOff, 3, 0, 0},   // a holiday the law knows
        {4, 30, T::Shortened, 0, 0, 0},
        {6, 6, T::Working, 0, 0, 0},   // a working Saturday
        {6, 13, T::Shortened, 0, 0, 0},  // a shortened Saturday
        {7, 1, T::DayOff, 9, 0, 0},    // a holiday only the file knows
        {7, 2, T::DayOff, 77, 0, 0},   // with no title
    };
    return c;
}

TEST(Calendar, ReplacesTheComputedDaysAndKeepsTheLawsHolidays)
{
    const TProductionCalendar calendar = Calendar2026();
    const std::vector<THolidayDay> days = HolidayDaysOfYear(2026, &calendar);

    // The law's holidays stay, named as the law names them.
    EXPECT_EQ(DaysOfKind(days, THolidayKind::Holiday),
              (std::set<MonthDay>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {2, 23},
                                  {3, 8}, {5, 1}, {5, 9}, {6, 12}, {11, 4}, {7, 1}, {7, 2}}));
    EXPECT_EQ(HolidayDayOf(days, 1, 1)->Name, "Новогодние каникулы");
    EXPECT_EQ(HolidayDayOf(days, 7, 1)->Name, "Особый день");
    EXPECT_EQ(HolidayDayOf(days, 7, 2)->Name, "Нерабочий праздничный день");
    // The moves are the file's alone: the rules' 9 March and 11 May are gone.
    EXPECT_EQ(DaysOfKind(days, THolidayKind::MovedDayOff), (std::set<MonthDay>{{1, 9}}));
    EXPECT_EQ(std::make_pair(HolidayDayOf(days, 1, 9)->FromMonth, HolidayDayOf(days, 1, 9)->FromDay),
              std::make_pair(1, 3));
    EXPECT_EQ(DaysOfKind(days, THolidayKind::Shortened), (std::set<MonthDay>{{4, 30}, {6, 13}}));
    EXPECT_EQ(DaysOfKind(days, THolidayKind::WorkingDay), (std::set<MonthDay>{{6, 6}}));
    EXPECT_TRUE(HolidayDayOf(days, 6, 6)->Weekend);
    EXPECT_TRUE(HolidayDayOf(days, 6, 13)->Weekend);
    EXPECT_FALSE(HolidayDayOf(days, 4, 30)->Weekend);
    for (size_t i = 1; i < days.size(); ++i)
        EXPECT_LT(std::make_pair(days[i - 1].Month, days[i - 1].Day), std::make_pair(days[i].Month, days[i].Day));

    // A calendar of another year is not this year's.
    EXPECT_EQ(HolidayDaysOfYear(2027, &calendar), HolidayDaysOfYear(2027));
}

// A file's word on a date replaces the law's: a holiday the file makes a
// working day is one day, a working day.
TEST(Calendar, SaysTheLastWordOnADate)
{
    TProductionCalendar calendar;
    calendar.Year = 2026;
    calendar.Days = {{1, 3, TProductionCalendar::DayType::Working, 0, 0, 0}};
    const std::vector<THolidayDay> days = HolidayDaysOfYear(2026, &calendar);
    EXPECT_EQ(HolidayDayOf(days, 1, 3)->Kind, THolidayKind::WorkingDay);
    EXPECT_EQ(std::count_if(days.begin(), days.end(), [](const THolidayDay& d) { return d.Month == 1 && d.Day == 3; }),
              1);
}

}  // namespace
