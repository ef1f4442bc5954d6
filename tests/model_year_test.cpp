// The year builder: civil dates, week numbering and semester marking.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "MainData.h"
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
        ASSERT_TRUE(CalcYear(y));
        ASSERT_EQ(ArrYear.size(), 12u);
        const chr::sys_days newYear{chr::year{y} / 1 / 1};
        const bool leap = chr::year{y}.is_leap();
        ASSERT_EQ(ArrYear[1].size(), leap ? 29u : 28u) << y;
        int dayOfYear = 0;
        int sundaysBefore = 0;
        for (int m = 1; m <= 12; ++m) {
            const unsigned len = static_cast<unsigned>(
                (chr::year{y} / chr::month{static_cast<unsigned>(m)} / chr::last).day());
            ASSERT_EQ(ArrYear[m - 1].size(), len) << y << "-" << m;
            for (unsigned d = 1; d <= len; ++d) {
                const TDayDesc& day = ArrYear[m - 1][d - 1];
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
    ASSERT_TRUE(CalcYear(INT32_MAX));
    EXPECT_EQ(ArrYear[11][30].DayOfYear, IsLeapYear(INT32_MAX) ? 366 : 365);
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
        ASSERT_TRUE(CalcYear(c.year));
        EXPECT_EQ(ArrYear[1].size(), c.leap ? 29u : 28u) << c.year;
        EXPECT_EQ(At(1, 1).WeekDay, c.newYearWeekDay) << c.year;
    }
}

TEST_F(YearTest, YearsBelow1582AreRefusedAndTheModelStays)
{
    ASSERT_TRUE(CalcYear(2024));
    const TArrYear before = ArrYear;
    for (int32_t y : {1581, 0, -4, INT32_MIN}) {
        EXPECT_FALSE(CalcYear(y)) << y;
        ASSERT_EQ(ArrYear.size(), before.size());
        EXPECT_EQ(ArrYear[1].size(), before[1].size());
        EXPECT_EQ(At(1, 1).WeekDay, before[0][0].WeekDay);
    }
    EXPECT_STREQ(YearTooSmallMessage, "Запрошенный год должен быть\r\nбольше или равен 1582 году.");
}

TEST_F(YearTest, WeekOfYearRunsToWeek54WhenALeapYearStartsOnSunday)
{
    ASSERT_TRUE(CalcYear(2012));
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
        for (const auto& m : ArrYear)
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

// The per-day semester rule, kept here as the reference the builder must
// match: a semester arms on its start date, starts counting on the first
// working day from there, and numbers every day until the Sunday that ends
// its last week.
void MarkDayByRule(TDayDesc& day, TSemester& sem)
{
    if (day.Day == sem.StartDay && day.Month == sem.StartMonth) {
        sem.WeeksLeft = sem.Weeks;
        sem.Armed = 1;
        sem.Counting = 0;
    }
    if (sem.Armed && !day.IsWeekend) {
        sem.Armed = 0;
        sem.Counting = 1;
        sem.CurStudyWeek = sem.FirstWeek;
    }
    if (sem.Counting) {
        day.SemWeek = sem.Weeks + 1 - sem.WeeksLeft;
        if (day.IsSunday)
            sem.WeeksLeft -= 1;
        day.StudyWeek = sem.CurStudyWeek;
        if (day.IsSunday) {
            sem.CurStudyWeek += 1;
            if (sem.CurStudyWeek > 2)
                sem.CurStudyWeek = 1;
        }
        if (sem.WeeksLeft <= 0)
            sem.Counting = 0;
    }
}

// A year made day by day from its leap flag and the weekday of 1 January,
// both semesters marked on every day, the second before the first; the
// records are left as the marking leaves them.
TArrYear YearByRule(int32_t year, TSemester& first, TSemester& second)
{
    const int lengths[12] = {31, IsLeapYear(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    TArrYear out(12);
    int weekDay = WeekDayOfNewYear(year);  // [1, 7]
    int dayOfYear = 0;
    int week = 1;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= lengths[m - 1]; ++d) {
            TDayDesc day{};
            day.DayOfYear = ++dayOfYear;
            day.Month = m;
            day.Day = d;
            day.WeekDay = weekDay;
            day.IsWeekend = weekDay == 1 || weekDay == 7;
            day.IsSunday = weekDay == 1;
            day.WeekOfYear = week;
            MarkDayByRule(day, second);
            MarkDayByRule(day, first);
            out[static_cast<size_t>(m - 1)].push_back(day);
            week += weekDay == 1;
            weekDay = weekDay % 7 + 1;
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

// The builder keeps the years it made and numbers a semester a week at a
// time; every build must still give, field for field, the year made day by
// day, and leave the semester records as that leaves them.  Every year from
// 1582 to 2100 and the highest ones, each built with settings A (made, then
// met again twice), then B (one field of A changed, or new records) twice,
// then A again: a kept year must never outlive a change of its settings.
TEST_F(YearTest, EveryBuildMatchesTheDayByDayYear)
{
    SemesterDraw draw(12345);
    for (const int32_t year : DifferentialYears()) {
        const TSemester a1 = draw.Semester();
        const TSemester a2 = draw.Semester();
        TSemester b1 = a1;
        TSemester b2 = a2;
        switch (draw.Next(0, 2)) {
        case 0: b1 = draw.Changed(a1); break;
        case 1: b2 = draw.Changed(a2); break;
        default: b1 = draw.Semester(); b2 = draw.Semester(); break;
        }
        const std::pair<const TSemester*, const TSemester*> builds[] = {
            {&a1, &a2}, {&a1, &a2}, {&a1, &a2}, {&b1, &b2}, {&b1, &b2}, {&a1, &a2}};
        for (size_t b = 0; b < std::size(builds); ++b) {
            TSemester ref1 = *builds[b].first;
            TSemester ref2 = *builds[b].second;
            const TArrYear expected = YearByRule(year, ref1, ref2);
            Sem1 = *builds[b].first;
            Sem2 = *builds[b].second;
            ASSERT_TRUE(CalcYear(year));
            ASSERT_EQ(ArrYear.size(), 12u);
            for (size_t m = 0; m < 12; ++m) {
                ASSERT_EQ(ArrYear[m].size(), expected[m].size()) << year << " build " << b;
                for (size_t d = 0; d < expected[m].size(); ++d)
                    ASSERT_TRUE(SameDay(ArrYear[m][d], expected[m][d]))
                        << year << "-" << m + 1 << "-" << d + 1 << " build " << b;
            }
            ASSERT_TRUE(SameRecord(Sem1, ref1)) << year << " build " << b;
            ASSERT_TRUE(SameRecord(Sem2, ref2)) << year << " build " << b;
        }
    }
}

// A year made again for new semesters on the arrays the builder filled
// writes only the days whose numbers changed.  Arrays of the same sizes
// that it did not fill (here a copy with every day spoilt) are written
// whole.
TEST_F(YearTest, ARebuildWritesWholeArraysItDidNotFill)
{
    for (const int32_t shift : {0, 1, 2}) {
        Sem1 = Semester(1, 9, 17, 1);
        Sem2 = Semester(1, 2, 18, 1);
        ASSERT_TRUE(CalcYear(2024));
        TArrYear spoilt = ArrYear;
        for (TArrMonth& month : spoilt)
            for (TDayDesc& day : month)
                day = TDayDesc{-1, -1, -1, -1, 1, 1, -1, -1, -1};
        std::swap(spoilt, ArrYear);
        const TSemester first = Semester(1 + shift, 9, 17, 2);
        const TSemester second = Semester(1, 2, 18, 1);
        Sem1 = first;
        Sem2 = second;
        ASSERT_TRUE(CalcYear(2024));
        TSemester ref1 = first;
        TSemester ref2 = second;
        const TArrYear expected = YearByRule(2024, ref1, ref2);
        for (size_t m = 0; m < 12; ++m)
            for (size_t d = 0; d < expected[m].size(); ++d)
                ASSERT_TRUE(SameDay(ArrYear[m][d], expected[m][d])) << m + 1 << "-" << d + 1 << " shift " << shift;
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
