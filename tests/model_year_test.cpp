// SPDX-License-Identifier: GPL-3.0-or-later
// The year builder: civil dates, week numbering and semester marking.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "model/MainData.h"
#include "support/ModelFixture.h"

namespace {

namespace chr = std::chrono;

using YearTest = ModelTest;
constexpr auto Semester = MakeSemester;
constexpr auto Sem = MakeSemester;

// Every day of 1582..2600 against the C++ calendar types: date, weekday,
// day of the year, leap day, and the week of the year (1 + Sundays before it).
TEST_F(YearTest, EveryDayMatchesTheCivilCalendar)
{
    for (int y = 1582; y <= 2600; ++y) {
        ASSERT_TRUE(CalcYear(state, y));
        ASSERT_EQ(state.ArrYear.size(), 12u);
        const chr::sys_days newYear{chr::year{y} / 1 / 1};
        const bool leap = chr::year{y}.is_leap();
        ASSERT_EQ(state.ArrYear[1].size(), leap ? 29u : 28u) << y;
        int dayOfYear = 0;
        int sundaysBefore = 0;
        for (int m = 1; m <= 12; ++m) {
            const unsigned len = static_cast<unsigned>(
                (chr::year{y} / chr::month{static_cast<unsigned>(m)} / chr::last).day());
            ASSERT_EQ(state.ArrYear[m - 1].size(), len) << y << "-" << m;
            for (unsigned d = 1; d <= len; ++d) {
                const TDayDesc& day = state.ArrYear[m - 1][d - 1];
                const chr::sys_days date{chr::year{y} / chr::month{static_cast<unsigned>(m)} / chr::day{d}};
                const int weekDay = static_cast<int>(chr::weekday{date}.c_encoding()) + 1;
                ++dayOfYear;
                ASSERT_EQ(day.DayOfYear, (date - newYear).count() + 1) << y << "-" << m << "-" << d;
                ASSERT_EQ(day.DayOfYear, dayOfYear);
                ASSERT_EQ(day.Month, m);
                ASSERT_EQ(day.Day, static_cast<int>(d));
                ASSERT_EQ(day.WeekDay, weekDay) << y << "-" << m << "-" << d;
                ASSERT_EQ(day.IsWeekend, weekDay == 1 || weekDay == 7);
                ASSERT_EQ(day.IsSunday, weekDay == 1);
                ASSERT_EQ(day.WeekOfYear, 1 + sundaysBefore);
                ASSERT_EQ(day.SemWeek, 0);
                ASSERT_EQ(day.StudyWeek, 0);
                if (weekDay == 1)
                    ++sundaysBefore;
            }
        }
    }
}

// Years far beyond the table of the C++ types: the weekday of 1 January
// follows from the length of the year before, up to the 32-bit maximum.
TEST_F(YearTest, NewYearWeekdaysChainUpToTheLargestYear)
{
    const int64_t starts[] = {1582, 32760, 1000000, int64_t{INT32_MAX} - 2000};
    for (int64_t start : starts) {
        int32_t expected = WeekDayOfNewYear(start);
        for (int64_t y = start; y <= start + 2000 && y <= INT32_MAX; ++y) {
            ASSERT_EQ(WeekDayOfNewYear(y), expected) << y;
            expected = (expected - 1 + (IsLeapYear(y) ? 366 : 365)) % 7 + 1;
        }
    }
    // The 400-year cycle repeats the weekdays exactly.
    EXPECT_EQ(WeekDayOfNewYear(INT32_MAX - 400), WeekDayOfNewYear(INT32_MAX - 800));
    ASSERT_TRUE(CalcYear(state, INT32_MAX));
    EXPECT_EQ(state.ArrYear[11][30].DayOfYear, IsLeapYear(INT32_MAX) ? 366 : 365);
}

TEST_F(YearTest, CenturyYearsFollowTheGregorianRule)
{
    struct Case {
        int32_t year;
        bool leap;
        int newYearWeekDay;  // 1 = Sunday
    };
    // 1 January 1582 was a Friday in the proleptic Gregorian calendar.
    const Case cases[] = {{1582, false, 6}, {1600, true, 7}, {1700, false, 6}, {1900, false, 2},
                          {2000, true, 7},  {2024, true, 2}, {2100, false, 6}, {2101, false, 7}};
    for (const Case& c : cases) {
        ASSERT_TRUE(CalcYear(state, c.year));
        EXPECT_EQ(state.ArrYear[1].size(), c.leap ? 29u : 28u) << c.year;
        EXPECT_EQ(At(1, 1).WeekDay, c.newYearWeekDay) << c.year;
    }
}

TEST_F(YearTest, YearsBelow1582AreRefusedAndTheModelStays)
{
    ASSERT_TRUE(CalcYear(state, 2024));
    const TArrYear before = state.ArrYear;
    for (int32_t y : {1581, 0, -4, INT32_MIN}) {
        EXPECT_FALSE(CalcYear(state, y)) << y;
        ASSERT_EQ(state.ArrYear.size(), before.size());
        EXPECT_EQ(state.ArrYear[1].size(), before[1].size());
        EXPECT_EQ(At(1, 1).WeekDay, before[0][0].WeekDay);
    }
    EXPECT_STREQ(YearTooSmallMessage, "Запрошенный год должен быть\r\nбольше или равен 1582 году.");
}

TEST_F(YearTest, WeekOfYearRunsToWeek54WhenALeapYearStartsOnSunday)
{
    ASSERT_TRUE(CalcYear(state, 2012));
    EXPECT_EQ(At(1, 1).WeekDay, 1);
    EXPECT_EQ(At(1, 1).WeekOfYear, 1);
    EXPECT_EQ(At(1, 2).WeekOfYear, 2);
    EXPECT_EQ(At(12, 30).WeekOfYear, 53);
    EXPECT_EQ(At(12, 31).WeekOfYear, 54);
    EXPECT_EQ(At(12, 31).WeekDay, 2);
}

// The default semesters in 2024: where each starts, alternates and ends.
TEST_F(YearTest, DefaultSemestersIn2024)
{
    Build(2024, Semester(1, 9, 17, 1), Semester(1, 2, 18, 1));
    EXPECT_EQ(At(1, 1).WeekDay, 2);
    EXPECT_EQ(At(1, 31).SemWeek, 0);
    // second semester: Thursday 1 February .. Sunday 2 June
    EXPECT_EQ(At(2, 1).WeekDay, 5);
    EXPECT_EQ(At(2, 1).SemWeek, 1);
    EXPECT_EQ(At(2, 1).StudyWeek, 1);
    EXPECT_EQ(At(2, 5).SemWeek, 2);
    EXPECT_EQ(At(2, 5).StudyWeek, 2);
    EXPECT_EQ(At(6, 2).SemWeek, 18);
    EXPECT_EQ(At(6, 2).StudyWeek, 2);
    EXPECT_EQ(At(6, 3).SemWeek, 0);
    // first semester: 1 September is a Sunday, counting starts Monday 2 September
    EXPECT_EQ(At(9, 1).SemWeek, 0);
    EXPECT_EQ(At(9, 2).SemWeek, 1);
    EXPECT_EQ(At(9, 2).StudyWeek, 1);
    EXPECT_EQ(At(12, 29).SemWeek, 17);
    EXPECT_EQ(At(12, 29).StudyWeek, 1);
    EXPECT_EQ(At(12, 30).SemWeek, 0);
    EXPECT_EQ(At(12, 31).StudyWeek, 0);
    EXPECT_EQ(At(12, 31).WeekDay, 3);
    EXPECT_EQ(At(12, 31).WeekOfYear, 53);
}

struct MarkCase {
    const char* name;
    int32_t year;
    TSemester sem;
    // (month, day, SemWeek, StudyWeek) samples
    std::vector<std::array<int, 4>> expect;
    int markedDays;  // -1: not checked
};

void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class SemesterMarking : public YearTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(SemesterMarking, NumbersTheDays)
{
    const MarkCase& c = GetParam();
    Build(c.year, c.sem);
    for (const auto& e : c.expect) {
        const TDayDesc& d = At(e[0], e[1]);
        EXPECT_EQ(d.SemWeek, e[2]) << e[0] << "-" << e[1];
        EXPECT_EQ(d.StudyWeek, e[3]) << e[0] << "-" << e[1];
    }
    if (c.markedDays >= 0) {
        int marked = 0;
        for (const auto& m : state.ArrYear)
            for (const auto& d : m)
                marked += d.SemWeek > 0 || d.StudyWeek > 0;
        EXPECT_EQ(marked, c.markedDays);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SemesterMarking,
    ::testing::Values(
        // 7 September 2024 is a Saturday: the weekend stays unmarked, Monday opens week 1.
        MarkCase{"StartOnSaturday", 2024, Sem(7, 9, 17, 2),
                 {{9, 7, 0, 0}, {9, 8, 0, 0}, {9, 9, 1, 2}, {9, 15, 1, 2}, {9, 16, 2, 1}},
                 114},  // 9 September .. 31 December,
        // 4 September 2024 is a Wednesday: Wednesday..Sunday are week 1.
        MarkCase{"StartOnWednesday", 2024, Sem(4, 9, 17, 1),
                 {{9, 3, 0, 0}, {9, 4, 1, 1}, {9, 8, 1, 1}, {9, 9, 2, 2}, {12, 29, 17, 1}, {12, 30, 0, 0}},
                 5 + 16 * 7},
        MarkCase{"NoWeeksMarksOneDay", 2024, Sem(7, 9, 0, 1), {{9, 9, 1, 1}, {9, 10, 0, 0}}, 1},
        MarkCase{"NoFirstWeekStartsAtZero", 2024, Sem(2, 9, 17, 0),
                 {{9, 2, 1, 0}, {9, 8, 1, 0}, {9, 9, 2, 1}, {9, 16, 3, 2}, {9, 23, 4, 1}}, -1},
        MarkCase{"DayThirtyOneOfAThirtyDayMonth", 2024, Sem(31, 9, 17, 1), {}, 0},
        MarkCase{"LeapDayInACommonYear", 2023, Sem(29, 2, 17, 1), {}, 0},
        MarkCase{"LeapDayInALeapYear", 2024, Sem(29, 2, 17, 1), {{2, 29, 1, 1}, {3, 3, 1, 1}, {3, 4, 2, 2}}, -1},
        MarkCase{"DayZero", 2024, Sem(0, 9, 17, 1), {}, 0},
        MarkCase{"MonthThirteen", 2024, Sem(1, 13, 17, 1), {}, 0},
        // 30 December 2023 is a Saturday: armed, but no working day follows.
        MarkCase{"SaturdayThirtyDecember", 2023, Sem(30, 12, 17, 1), {}, 0},
        // 19 weeks from 1 September 2025 (a Monday) run to the end of the year.
        MarkCase{"NineteenWeeksRunToTheYearEnd", 2025, Sem(1, 9, 19, 1),
                 {{9, 1, 1, 1}, {12, 28, 17, 1}, {12, 29, 18, 2}, {12, 31, 18, 2}}, -1}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST_F(YearTest, NextYearStartsUnmarkedAfterASemesterStillCounting)
{
    Build(2025, Semester(1, 9, 19, 1));
    EXPECT_EQ(At(12, 31).SemWeek, 18);
    Build(2026, Semester(1, 9, 19, 1));  // fresh records, as every build gets them
    EXPECT_EQ(At(1, 1).SemWeek, 0);
    EXPECT_EQ(At(1, 5).SemWeek, 0);
}

TEST_F(YearTest, FirstSemesterStandsWhereBothCount)
{
    // Same start, 17 and 19 weeks: weeks 1..17 from the first, 18..19 from the second.
    Build(2024, Semester(2, 9, 17, 2), Semester(2, 9, 19, 1));
    EXPECT_EQ(At(9, 2).StudyWeek, 2);   // first semester's study week
    EXPECT_EQ(At(12, 29).SemWeek, 17);
    EXPECT_EQ(At(12, 29).StudyWeek, 2);
    EXPECT_EQ(At(12, 30).SemWeek, 18);  // only the second counts now
    EXPECT_EQ(At(12, 30).StudyWeek, 2);

    // Overlapping at different starts: the first semester's numbers win.
    Build(2024, Semester(16, 9, 17, 1), Semester(2, 9, 17, 1));
    EXPECT_EQ(At(9, 9).SemWeek, 2);   // second semester only
    EXPECT_EQ(At(9, 16).SemWeek, 1);  // first semester begins and stands
    EXPECT_EQ(At(9, 23).SemWeek, 2);
}

// ---------------------------------------------------------------- a reference year by rule

// The calendar of `year` in a year std::chrono holds: the Gregorian calendar
// repeats every 400 years (146097 days, a whole number of weeks), so every
// 32-bit year has the leap days and weekdays of one in 2000 .. 2399.
chr::year SameCalendar(int32_t year)
{
    return chr::year{static_cast<int>(2000 + ((int64_t{year} - 2000) % 400 + 400) % 400)};
}

bool IsWeekend(chr::sys_days day)
{
    return chr::weekday{day} == chr::Saturday || chr::weekday{day} == chr::Sunday;
}

// The study week of semester week `week` (from 1): the first week's number,
// then one more every week, where 2 is followed by 1.
int32_t StudyWeekOf(int32_t firstWeek, int64_t week)
{
    int32_t study = firstWeek;
    for (int64_t w = 1; w < week; ++w)
        study = study >= 2 ? 1 : study + 1;
    return study;
}

struct Numbers {
    int32_t semWeek = 0;
    int32_t studyWeek = 0;
};

// What one semester (its running fields zero) gives the days of a year with
// the calendar `cal`, by day of the year from 0, and the running state it
// leaves.  Counting begins on the first Monday-to-Friday day on or after
// the start date; week k runs up to the k-th Sunday from there; the Sunday
// closing week `Weeks` is the last day, or the first day alone when the
// semester has no weeks; the year's end cuts it.
void SemesterByRule(chr::year cal, TSemester& sem, std::vector<Numbers>& days)
{
    if (sem.StartMonth < 1 || sem.StartMonth > 12 || sem.StartDay < 1 || sem.StartDay > 31)
        return;
    const chr::year_month_day startDate{cal, chr::month{static_cast<unsigned>(sem.StartMonth)},
                                        chr::day{static_cast<unsigned>(sem.StartDay)}};
    if (!startDate.ok())
        return;  // a date the year does not have
    const chr::sys_days newYear{cal / 1 / 1};
    const chr::sys_days yearEnd{cal / 12 / 31};
    chr::sys_days first{startDate};
    while (IsWeekend(first))
        first += chr::days{1};
    sem.WeeksLeft = sem.Weeks;
    if (first > yearEnd) {  // armed, and no working day left to count from
        sem.Armed = 1;
        return;
    }
    const chr::sys_days monday = first - (chr::weekday{first} - chr::Monday);
    chr::sys_days last = sem.Weeks > 0 ? monday + chr::days{7 * int64_t{sem.Weeks} - 1} : first;
    last = std::min(last, yearEnd);
    for (chr::sys_days d = first; d <= last; d += chr::days{1}) {
        const int64_t week = (d - monday).count() / 7 + 1;
        days[static_cast<size_t>((d - newYear).count())] = {static_cast<int32_t>(week),
                                                            StudyWeekOf(sem.FirstWeek, week)};
    }
    const auto sundays = static_cast<int32_t>((last - monday).count() + 1) / 7;  // weeks closed
    sem.WeeksLeft = sem.Weeks - sundays;
    sem.Counting = sem.WeeksLeft > 0 ? 1 : 0;
    sem.CurStudyWeek = StudyWeekOf(sem.FirstWeek, sundays + 1);
}

// A year made from the civil calendar, day by day from 1 January: its
// dates, weekdays and weeks of the year (one more after each Sunday), and
// the numbers of both semesters, the first semester's standing where both
// count.  The records are left with the running state each semester ends
// the year with.
TArrYear YearByRule(int32_t year, TSemester& first, TSemester& second)
{
    const chr::year cal = SameCalendar(year);
    const chr::sys_days newYear{cal / 1 / 1};
    const auto length = static_cast<size_t>((chr::sys_days{cal / 12 / 31} - newYear).count() + 1);
    std::vector<Numbers> numbers(length);
    SemesterByRule(cal, second, numbers);
    std::vector<Numbers> firstNumbers(length);
    SemesterByRule(cal, first, firstNumbers);
    for (size_t i = 0; i < length; ++i)
        if (firstNumbers[i].semWeek > 0)
            numbers[i] = firstNumbers[i];

    // Monday-based weekday of 1 January, [0, 6]: the days before the first Monday.
    const int64_t offset = (chr::weekday{newYear} - chr::Monday).count();
    TArrYear out(12);
    for (size_t i = 0; i < length; ++i) {
        const chr::sys_days date = newYear + chr::days{i};
        const chr::year_month_day ymd{date};
        const auto weekDay = static_cast<int32_t>(chr::weekday{date}.c_encoding()) + 1;  // 1 = Sunday
        TDayDesc day{};
        day.DayOfYear = static_cast<int32_t>(i) + 1;
        day.Month = static_cast<int32_t>(static_cast<unsigned>(ymd.month()));
        day.Day = static_cast<int32_t>(static_cast<unsigned>(ymd.day()));
        day.WeekDay = weekDay;
        day.IsWeekend = IsWeekend(date);
        day.IsSunday = weekDay == 1;
        day.WeekOfYear = static_cast<int32_t>((static_cast<int64_t>(i) + offset) / 7) + 1;
        day.SemWeek = numbers[i].semWeek;
        day.StudyWeek = numbers[i].studyWeek;
        out[static_cast<size_t>(day.Month - 1)].push_back(day);
    }
    return out;
}

bool SameDay(const TDayDesc& a, const TDayDesc& b)
{
    return std::tie(a.DayOfYear, a.Month, a.Day, a.WeekDay, a.IsWeekend, a.IsSunday, a.WeekOfYear,
                    a.SemWeek, a.StudyWeek) ==
           std::tie(b.DayOfYear, b.Month, b.Day, b.WeekDay, b.IsWeekend, b.IsSunday, b.WeekOfYear,
                    b.SemWeek, b.StudyWeek);
}

bool SameRecord(const TSemester& a, const TSemester& b)
{
    return std::tie(a.StartDay, a.StartMonth, a.Weeks, a.FirstWeek, a.WeeksIndex, a.FirstWeekIndex,
                    a.Armed, a.Counting, a.WeeksLeft, a.CurStudyWeek) ==
           std::tie(b.StartDay, b.StartMonth, b.Weeks, b.FirstWeek, b.WeeksIndex, b.FirstWeekIndex,
                    b.Armed, b.Counting, b.WeeksLeft, b.CurStudyWeek);
}

// A semester record as every build gets it: the running fields zero.
TSemester Fresh(TSemester s)
{
    s.Armed = 0;
    s.Counting = 0;
    s.WeeksLeft = 0;
    s.CurStudyWeek = 0;
    return s;
}

// Every build must give, field for field, the year made by rule from the
// civil calendar, and leave the semester records as the rule leaves them.
// Every year from 1582 to 2100 and the highest ones, each built with
// settings A three times, then B (one field of A changed, or new records)
// twice, then A again: nothing of one build may reach the next.
TEST_F(YearTest, EveryBuildMatchesTheYearByRule)
{
    SemesterDraw draw(12345);
    for (const int32_t year : DifferentialYears()) {
        const TSemester a1 = Fresh(draw.Semester());
        const TSemester a2 = Fresh(draw.Semester());
        TSemester b1 = a1;
        TSemester b2 = a2;
        switch (draw.Next(0, 2)) {
        case 0: b1 = Fresh(draw.Changed(a1)); break;
        case 1: b2 = Fresh(draw.Changed(a2)); break;
        default: b1 = Fresh(draw.Semester()); b2 = Fresh(draw.Semester()); break;
        }
        const std::pair<const TSemester*, const TSemester*> builds[] = {
            {&a1, &a2}, {&a1, &a2}, {&a1, &a2}, {&b1, &b2}, {&b1, &b2}, {&a1, &a2}};
        for (size_t b = 0; b < std::size(builds); ++b) {
            TSemester ref1 = *builds[b].first;
            TSemester ref2 = *builds[b].second;
            const TArrYear expected = YearByRule(year, ref1, ref2);
            state.Sem1 = *builds[b].first;
            state.Sem2 = *builds[b].second;
            ASSERT_TRUE(CalcYear(state, year));
            ASSERT_EQ(state.ArrYear.size(), 12u);
            for (size_t m = 0; m < 12; ++m) {
                ASSERT_EQ(state.ArrYear[m].size(), expected[m].size()) << year << " build " << b;
                for (size_t d = 0; d < expected[m].size(); ++d)
                    ASSERT_TRUE(SameDay(state.ArrYear[m][d], expected[m][d]))
                        << year << "-" << m + 1 << "-" << d + 1 << " build " << b;
            }
            ASSERT_TRUE(SameRecord(state.Sem1, ref1)) << year << " build " << b;
            ASSERT_TRUE(SameRecord(state.Sem2, ref2)) << year << " build " << b;
        }
    }
}

// The builder never resets the running fields: a record still counting
// when the year is built goes on from 1 January until its weeks run out.
TEST_F(YearTest, ARecordLeftCountingGoesOnFromNewYear)
{
    TSemester left = Semester(1, 9, 17, 1);
    left.Counting = 1;
    left.WeeksLeft = 2;
    left.CurStudyWeek = 2;
    Build(2024, left);  // 1 January 2024 is a Monday
    EXPECT_EQ(At(1, 1).SemWeek, 16);
    EXPECT_EQ(At(1, 1).StudyWeek, 2);
    EXPECT_EQ(At(1, 7).SemWeek, 16);
    EXPECT_EQ(At(1, 8).SemWeek, 17);
    EXPECT_EQ(At(1, 8).StudyWeek, 1);
    EXPECT_EQ(At(1, 14).SemWeek, 17);
    EXPECT_EQ(At(1, 15).SemWeek, 0);
    EXPECT_EQ(At(9, 2).SemWeek, 1);  // and starts afresh on its start date
}

// A build overwrites every day of the arrays it is given, whatever they
// held: here every day spoilt before the build.
TEST_F(YearTest, ABuildOverwritesEveryDay)
{
    for (const int32_t shift : {0, 1, 2}) {
        state.Sem1 = Semester(1, 9, 17, 1);
        state.Sem2 = Semester(1, 2, 18, 1);
        ASSERT_TRUE(CalcYear(state, 2024));
        for (TArrMonth& month : state.ArrYear)
            for (TDayDesc& day : month)
                day = TDayDesc{-1, -1, -1, -1, 1, 1, -1, -1, -1};
        const TSemester first = Semester(1 + shift, 9, 17, 2);
        const TSemester second = Semester(1, 2, 18, 1);
        state.Sem1 = first;
        state.Sem2 = second;
        ASSERT_TRUE(CalcYear(state, 2024));
        TSemester ref1 = first;
        TSemester ref2 = second;
        const TArrYear expected = YearByRule(2024, ref1, ref2);
        for (size_t m = 0; m < 12; ++m)
            for (size_t d = 0; d < expected[m].size(); ++d)
                ASSERT_TRUE(SameDay(state.ArrYear[m][d], expected[m][d]))
                    << m + 1 << "-" << d + 1 << " shift " << shift;
    }
}

TEST(NumberText, StrToInt32AcceptsWhatTheEditsAccept)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {{"2024", true, 2024},        {"  42", true, 42},
                          {"-8", true, -8},            {"+7", true, 7},
                          {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
                          {"2147483648", false, 0},    {"", false, 0},
                          {" ", false, 0},             {"-", false, 0},
                          {"12a", false, 0},           {"12 ", false, 0},
                          {"1.5", false, 0},           {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        int32_t v = 12345;
        EXPECT_EQ(StrToInt32(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 12345) << c.text;
    }
}

}  // namespace
