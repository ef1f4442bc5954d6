// SPDX-License-Identifier: GPL-3.0-or-later
// The academic year: semesters numbered across New Year, checked day by day
// against a reference written with <chrono> date arithmetic, and the
// teaching-day tables of two hand-counted semesters.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "model/AcademicYear.h"
#include "model/DayStatus.h"
#include "model/IcsWeeks.h"
#include "model/MainData.h"
#include "model/SemesterSettings.h"
#include "model/TeachingDays.h"
#include "support/ModelFixture.h"

namespace {

namespace chr = std::chrono;
using chr::sys_days;

// ---------------------------------------------------------------- reference
//
// The semester rule restated in calendar terms, without a day-by-day
// marking: counting starts on the first Monday-to-Friday on or after the
// start date; week k ends on the k-th Sunday from there; the study week is
// FirstWeek in week 1 and alternates 1, 2 from week 2 on.  An autumn
// semester runs for its full length (at most up to the day before its start
// date comes round again); a spring semester stops at 31 December.
// Where two semesters number a day, the one that started last stands: in
// the order spring of Y, autumn of Y, spring of Y+1.

struct RefRun {
    TDaySemester semester;
    int32_t startYear;  // of the academic year
    sys_days first;
    sys_days last;
    int32_t firstWeek;
};

sys_days MondayOf(sys_days d)
{
    return d - chr::days{chr::weekday{d}.iso_encoding() - 1};
}

std::optional<sys_days> DateOf(int32_t y, int32_t m, int32_t d)
{
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    const chr::year_month_day ymd{chr::year{y}, chr::month{static_cast<unsigned>(m)},
                                  chr::day{static_cast<unsigned>(d)}};
    if (!ymd.ok())
        return std::nullopt;
    return sys_days{ymd};
}

std::optional<RefRun> RefSemester(int32_t year, const TSemester& s, bool autumn)
{
    if (year < LowestYear)
        return std::nullopt;
    const auto start = DateOf(year, s.StartMonth, s.StartDay);
    if (!start)
        return std::nullopt;
    sys_days first = *start;
    while (chr::weekday{first} == chr::Saturday || chr::weekday{first} == chr::Sunday)
        first += chr::days{1};
    const sys_days firstSunday = MondayOf(first) + chr::days{6};
    sys_days last = s.Weeks <= 0 ? first : firstSunday + chr::weeks{s.Weeks - 1};
    if (autumn) {
        for (int32_t k = 1; k <= 8; ++k)
            if (const auto again = DateOf(year + k, s.StartMonth, s.StartDay)) {
                last = std::min(last, *again - chr::days{1});
                break;
            }
    } else {
        const sys_days newYearsEve{chr::year{year} / 12 / 31};
        if (first > newYearsEve)
            return std::nullopt;
        last = std::min(last, newYearsEve);
    }
    return RefRun{autumn ? TDaySemester::First : TDaySemester::Second, autumn ? year : year - 1, first,
                  last, s.FirstWeek};
}

TAcademicNumber RefNumberIn(const std::optional<RefRun>& run, sys_days d)
{
    if (!run || d < run->first || d > run->last)
        return {};
    const int32_t week = static_cast<int32_t>((MondayOf(d) - MondayOf(run->first)).count() / 7) + 1;
    const int32_t study = week == 1 ? run->firstWeek : (run->firstWeek + week - 2) % 2 + 1;
    return {run->semester, run->startYear, week, study};
}

// Which semester numbers `d`: the autumn semester of the date's year, else
// the spring semester of the date's year, else the autumn semester of the
// year before: the latest to start first.
TAcademicNumber RefNumber(const TSemester& first, const TSemester& second, sys_days d)
{
    const int32_t y = static_cast<int>(chr::year_month_day{d}.year());
    for (const auto& run : {RefSemester(y, first, true), RefSemester(y, second, false),
                            RefSemester(y - 1, first, true)})
        if (const TAcademicNumber n = RefNumberIn(run, d); n.Semester != TDaySemester::None)
            return n;
    return {};
}

sys_days ToSys(const TCivilDate& d)
{
    return *DateOf(d.Year, d.Month, d.Day);
}

TCivilDate ToCivil(sys_days d)
{
    const chr::year_month_day ymd{d};
    return {static_cast<int>(ymd.year()), static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
            static_cast<int32_t>(static_cast<unsigned>(ymd.day()))};
}

std::string Show(const TAcademicNumber& n)
{
    return "sem " + std::to_string(static_cast<int>(n.Semester)) + " of " + std::to_string(n.StartYear) +
           " week " + std::to_string(n.SemWeek) + " study " + std::to_string(n.StudyWeek);
}

std::string Show(const TCivilDate& d)
{
    return std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" + std::to_string(d.Day);
}

}  // namespace

// Readable failures.
void PrintTo(const TCivilDate& d, std::ostream* os)
{
    *os << Show(d);
}
void PrintTo(const TAcademicNumber& n, std::ostream* os)
{
    *os << Show(n);
}

namespace {

// ---------------------------------------------------------------- random settings

class Draw {
public:
    explicit Draw(uint32_t seed) : rng(seed) {}
    int Next(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    int32_t Weeks()
    {
        const int r = Next(0, 19);
        return r < 16 ? Next(17, 19) : r < 18 ? 0 : Next(-1, 60);
    }
    int32_t FirstWeek() { return Next(0, 9) < 9 ? Next(1, 2) : 0; }
    TSemester Semester(int32_t month)
    {
        return MakeSemester(Next(0, 24) ? Next(1, 31) : Next(-1, 32), month, Weeks(), FirstWeek());
    }

private:
    std::mt19937 rng;
};

struct Coverage {
    int crossing = 0, endsOnNewYearsEve = 0, weekendStart = 0, springCut = 0, overlapTaken = 0;
    std::map<int32_t, int> weeks, firstWeeks;
};

class AcademicYearTest : public ModelTest {};

// Every day from September Y to August Y+1 (the week rows), every day of
// Y+1 (where the continuation lies, through AcademicNumberOf), both spans
// and the semesters' days, against the reference; and every day of the
// calendar model of Y+1, which must show the same numbers except on the
// continuation days.
TEST_F(AcademicYearTest, DayByDayAgainstReference)
{
    Draw draw(20261214);
    Coverage seen;
    for (int i = 0; i < 300; ++i) {
        int32_t year = draw.Next(0, 3) ? draw.Next(1582, 2400) : draw.Next(1582, 9990);
        TSemester first{};
        const int kind = i % 5;
        if (kind == 0) {
            // An autumn semester that ends on Sunday 31 December: a start in
            // the week W weeks back, or on the weekend before it.
            while (chr::weekday{sys_days{chr::year{year} / 12 / 31}} != chr::Sunday)
                ++year;
            const int32_t weeks = draw.Next(17, 19);
            const sys_days start = sys_days{chr::year{year} / 12 / 31} - chr::weeks{weeks} +
                                   chr::days{1 + draw.Next(-2, 4)};
            const TCivilDate s = ToCivil(start);
            first = MakeSemester(s.Day, s.Month, weeks, draw.FirstWeek());
        } else if (kind == 1) {
            first = draw.Semester(draw.Next(10, 12));  // likely to cross New Year
        } else {
            first = draw.Semester(draw.Next(0, 3) ? draw.Next(8, 10) : draw.Next(0, 13));
        }
        // Spring semesters mostly in January to March (some overlapping a
        // continuation), some late enough to be cut by 31 December.
        const TSemester second = draw.Semester(draw.Next(0, 3) ? draw.Next(1, 3) : draw.Next(0, 13));
        SCOPED_TRACE("year " + std::to_string(year) + " first " + std::to_string(first.StartDay) + "." +
                     std::to_string(first.StartMonth) + " x" + std::to_string(first.Weeks) + "/" +
                     std::to_string(first.FirstWeek) + " second " + std::to_string(second.StartDay) + "." +
                     std::to_string(second.StartMonth) + " x" + std::to_string(second.Weeks) + "/" +
                     std::to_string(second.FirstWeek));

        const TAcademicYear academic(year, first, second);
        const auto autumn = RefSemester(year, first, true);
        const auto spring = RefSemester(year + 1, second, false);

        // The semesters' days: every day of the run whose numbers stand;
        // the span from the first of them to the last.
        for (const TDaySemester sem : {TDaySemester::First, TDaySemester::Second}) {
            const auto& run = sem == TDaySemester::First ? autumn : spring;
            std::vector<TAcademicNumber> expected, got;
            std::vector<sys_days> dates;
            for (sys_days d = run ? run->first : sys_days{}; run && d <= run->last; d += chr::days{1})
                if (const TAcademicNumber n = RefNumber(first, second, d); n.Semester == sem) {
                    expected.push_back(n);
                    dates.push_back(d);
                } else {
                    ++seen.overlapTaken;
                }
            for (const TNumberedDay& d : academic.Days(sem)) {
                got.push_back({sem, year, d.SemWeek, d.StudyWeek});
                EXPECT_EQ(chr::weekday{ToSys(d.Date)}.c_encoding() + 1, static_cast<unsigned>(d.WeekDay));
            }
            ASSERT_EQ(got, expected) << "semester " << static_cast<int>(sem);

            const TSemesterSpan span = academic.Span(sem);
            ASSERT_EQ(span.Numbered, !dates.empty());
            if (dates.empty())
                continue;
            EXPECT_EQ(ToSys(span.First), dates.front());
            EXPECT_EQ(ToSys(span.Last), dates.back());
            EXPECT_EQ(span.Weeks, expected.back().SemWeek);
        }

        // The week rows.
        const std::vector<TWeekRow> rows = academic.WeekRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(ToSys(rows.front().Dates[0]), MondayOf(sys_days{chr::year{year} / 9 / 1}));
        EXPECT_EQ(ToSys(rows.back().Dates[6]), MondayOf(sys_days{chr::year{year + 1} / 8 / 31}) + chr::days{6});
        sys_days next = ToSys(rows.front().Dates[0]);
        for (const TWeekRow& row : rows) {
            TAcademicNumber rowNumber;
            for (int k = 0; k < 7; ++k, next += chr::days{1}) {
                ASSERT_EQ(ToSys(row.Dates[k]), next);
                const TAcademicNumber want = RefNumber(first, second, next);
                ASSERT_EQ(row.Numbers[k], want) << Show(row.Dates[k]) << ": " << Show(row.Numbers[k]) << " vs "
                                                << Show(want);
                if (rowNumber.Semester == TDaySemester::None)
                    rowNumber = want;
            }
            EXPECT_EQ(row.Number, rowNumber);
        }

        // Every day of Y+1 through the date lookup, and the calendar model.
        Build(year + 1, first, second);
        for (int32_t m = 1; m <= 12; ++m)
            for (const TDayDesc& day : state.ArrYear[m - 1]) {
                const TCivilDate date{year + 1, m, day.Day};
                const TAcademicNumber want = RefNumber(first, second, ToSys(date));
                const TAcademicNumber got = AcademicNumberOf(date.Year, m, day.Day, first, second);
                ASSERT_EQ(got, want) << Show(date) << ": " << Show(got) << " vs " << Show(want);
                const bool continued = IsContinuation(date, got);
                if (!continued) {
                    ASSERT_EQ(day.SemWeek, got.SemWeek) << Show(date);
                    ASSERT_EQ(day.StudyWeek, got.StudyWeek) << Show(date);
                }
                const std::string status =
                    ContinuedDayStatusText(date.Year, m, day.Day, day.WeekOfYear, first, second);
                ASSERT_EQ(status.empty(), !continued) << Show(date);
            }

        if (autumn) {
            const TCivilDate last = ToCivil(autumn->last);
            seen.crossing += last.Year > year;
            seen.endsOnNewYearsEve += last.Month == 12 && last.Day == 31;
            const auto start = DateOf(year, first.StartMonth, first.StartDay);
            seen.weekendStart += *start != autumn->first;
            ++seen.weeks[first.Weeks];
            ++seen.firstWeeks[first.FirstWeek];
        }
        if (spring && ToCivil(spring->last) == TCivilDate{year + 1, 12, 31})
            ++seen.springCut;
    }
    // The draw reaches every case the rule distinguishes.
    EXPECT_GE(seen.crossing, 40);
    EXPECT_GE(seen.endsOnNewYearsEve, 40);
    EXPECT_GE(seen.weekendStart, 30);
    EXPECT_GE(seen.springCut, 5);
    EXPECT_GE(seen.overlapTaken, 5);
    for (const int32_t w : {0, 17, 18, 19})
        EXPECT_GE(seen.weeks[w], 5) << w;
    for (const int32_t f : {0, 1, 2})
        EXPECT_GE(seen.firstWeeks[f], 5) << f;
}

// ---------------------------------------------------------------- 2026/27

const TSemester kAutumn18 = MakeSemester(1, 9, 18, 1);
const TSemester kSpring18 = MakeSemester(1, 2, 18, 1);

// 1 September 2026 is a Tuesday: week 1 is 1-6 September, and week 18 ends
// 17 Sundays later, on 3 January 2027 (study week 2, as every even week).
// 1 February 2027 is a Monday; its week 18 ends on Sunday 6 June.
TEST_F(AcademicYearTest, Autumn2026RunsIntoJanuary)
{
    const TAcademicYear academic(2026, kAutumn18, kSpring18);
    EXPECT_EQ(SemesterHeaderText(TDaySemester::First, academic.Span(TDaySemester::First)),
              "Осенний семестр: 01.09.2026 – 03.01.2027, 18 недель");
    EXPECT_EQ(SemesterHeaderText(TDaySemester::Second, academic.Span(TDaySemester::Second)),
              "Весенний семестр: 01.02.2027 – 06.06.2027, 18 недель");

    const TAcademicNumber jan2 = AcademicNumberOf(2027, 1, 2, kAutumn18, kSpring18);
    EXPECT_EQ(jan2, (TAcademicNumber{TDaySemester::First, 2026, 18, 2}));
    EXPECT_EQ(AcademicSemesterText(jan2), "осенний семестр 2026/27: неделя 18, учебная неделя 2");
    EXPECT_EQ(AcademicSemesterText(AcademicNumberOf(2027, 2, 1, kAutumn18, kSpring18)),
              "весенний семестр 2026/27: неделя 1, учебная неделя 1");
    EXPECT_EQ(AcademicNumberOf(2027, 1, 4, kAutumn18, kSpring18), TAcademicNumber{});
    EXPECT_EQ(AcademicSemesterText({}), "");

    // 2027 begins on a Friday: 1-3 January are week 1 of the year.
    EXPECT_EQ(ContinuedDayStatusText(2027, 1, 2, 1, kAutumn18, kSpring18),
              "02.01.2027 — осенний семестр 2026/27: неделя 18, учебная неделя 2, неделя года 1");
    EXPECT_EQ(ContinuedDayStatusText(2026, 12, 31, 53, kAutumn18, kSpring18), "");  // the calendar year numbers it
    EXPECT_EQ(ContinuedDayStatusText(2027, 1, 4, 2, kAutumn18, kSpring18), "");

    // Rows from Monday 31 August 2026 to Sunday 5 September 2027 (31 August
    // 2027 is a Tuesday): 371 days.
    const std::vector<TWeekRow> rows = academic.WeekRows();
    ASSERT_EQ(rows.size(), 53u);
    EXPECT_EQ(rows[0].Dates[0], (TCivilDate{2026, 8, 31}));
    EXPECT_EQ(rows[0].Numbers[0], TAcademicNumber{});
    EXPECT_EQ(rows[0].Number, (TAcademicNumber{TDaySemester::First, 2026, 1, 1}));
    EXPECT_EQ(rows[17].Dates[0], (TCivilDate{2026, 12, 28}));
    EXPECT_EQ(rows[17].Number, (TAcademicNumber{TDaySemester::First, 2026, 18, 2}));
    EXPECT_EQ(rows[17].Numbers[6], (TAcademicNumber{TDaySemester::First, 2026, 18, 2}));
    EXPECT_EQ(rows[18].Number, TAcademicNumber{});
    EXPECT_EQ(rows[22].Dates[0], (TCivilDate{2027, 2, 1}));
    EXPECT_EQ(rows[22].Number, (TAcademicNumber{TDaySemester::Second, 2026, 1, 1}));
    EXPECT_EQ(rows[52].Dates[6], (TCivilDate{2027, 9, 5}));
}

// Where the continuation and the spring semester both count, the spring
// semester, which started last, takes over from its first day: 19 weeks
// from Tuesday 1 September 2026 would end on Sunday 10 January 2027, and a
// spring semester from Monday 4 January ends the autumn semester with its
// week 18 on Sunday 3 January (study week 2, as every even week).
TEST_F(AcademicYearTest, SpringSemesterTakesOverFromItsFirstDay)
{
    const TSemester autumn = MakeSemester(1, 9, 19, 1);
    const TSemester spring = MakeSemester(4, 1, 18, 2);
    const TAcademicYear academic(2026, autumn, spring);
    EXPECT_EQ(AcademicNumberOf(2027, 1, 3, autumn, spring), (TAcademicNumber{TDaySemester::First, 2026, 18, 2}));
    EXPECT_EQ(AcademicNumberOf(2027, 1, 4, autumn, spring), (TAcademicNumber{TDaySemester::Second, 2026, 1, 2}));
    EXPECT_EQ(AcademicNumberOf(2027, 1, 10, autumn, spring), (TAcademicNumber{TDaySemester::Second, 2026, 1, 2}));
    EXPECT_EQ(SemesterHeaderText(TDaySemester::First, academic.Span(TDaySemester::First)),
              "Осенний семестр: 01.09.2026 – 03.01.2027, 18 недель");
    EXPECT_EQ(academic.Span(TDaySemester::Second).First, (TCivilDate{2027, 1, 4}));
    ASSERT_FALSE(academic.Days(TDaySemester::Second).empty());
    const TNumberedDay& firstSpringDay = academic.Days(TDaySemester::Second).front();
    EXPECT_EQ(firstSpringDay.Date, (TCivilDate{2027, 1, 4}));
    EXPECT_EQ(firstSpringDay.SemWeek, 1);
    EXPECT_EQ(firstSpringDay.StudyWeek, 2);
    // The calendar year shows the spring semester there, and so does the
    // status line; before it the continuation stands.
    EXPECT_EQ(ContinuedDayStatusText(2027, 1, 5, 2, autumn, spring), "");
    EXPECT_EQ(ContinuedDayStatusText(2027, 1, 3, 1, autumn, spring),
              "03.01.2027 — осенний семестр 2026/27: неделя 18, учебная неделя 2, неделя года 1");
}

// 31 December 2023 is a Sunday, and 18 weeks from Friday 1 September 2023
// end on it: nothing goes on into January.
TEST_F(AcademicYearTest, SemesterEndingOnNewYearsEveStopsThere)
{
    const TAcademicYear academic(2023, kAutumn18, kSpring18);
    EXPECT_EQ(academic.Span(TDaySemester::First).Last, (TCivilDate{2023, 12, 31}));
    EXPECT_EQ(AcademicNumberOf(2023, 12, 31, kAutumn18, kSpring18),
              (TAcademicNumber{TDaySemester::First, 2023, 18, 2}));
    EXPECT_EQ(AcademicNumberOf(2024, 1, 1, kAutumn18, kSpring18), TAcademicNumber{});
}

TEST_F(AcademicYearTest, EdgesOfTheYearRange)
{
    const TSemester late = MakeSemester(1, 12, 19, 1);
    // No academic year 1581/82: January 1582 carries nothing from it.
    EXPECT_EQ(AcademicNumberOf(1582, 1, 3, late, {}), TAcademicNumber{});
    EXPECT_EQ(AcademicNumberOf(1581, 12, 3, late, {}), TAcademicNumber{});
    EXPECT_EQ(TAcademicYear(1000, late, {}).StartYear(), LowestAcademicYear);
    // The last academic year reaches into the last year there is; an autumn
    // semester of that year ends at its 31 December.
    const TAcademicYear highest(INT32_MAX, late, {});
    EXPECT_EQ(highest.StartYear(), HighestAcademicYear);
    EXPECT_EQ(highest.Span(TDaySemester::First).Last.Year, INT32_MAX);
    EXPECT_EQ(highest.Span(TDaySemester::First).Weeks, 19);
    EXPECT_GE(highest.WeekRows().size(), 52u);
    const TAcademicNumber last = AcademicNumberOf(INT32_MAX, 12, 31, late, {});
    EXPECT_EQ(last.Semester, TDaySemester::First);
    EXPECT_EQ(last.StartYear, INT32_MAX);
    EXPECT_EQ(AcademicNumberOf(2027, 2, 29, late, {}), TAcademicNumber{});
}

TEST(AcademicTextsTest, YearsAndWeekCounts)
{
    EXPECT_EQ(AcademicYearText(2026), "2026/27");
    EXPECT_EQ(AcademicYearText(2009), "2009/10");
    EXPECT_EQ(AcademicYearText(2099), "2099/00");
    const struct {
        int32_t weeks;
        const char* text;
    } cases[] = {{1, "1 неделя"},   {2, "2 недели"},   {4, "4 недели"},   {5, "5 недель"},
                 {11, "11 недель"}, {12, "12 недель"}, {14, "14 недель"}, {17, "17 недель"},
                 {19, "19 недель"}, {21, "21 неделя"}, {22, "22 недели"}, {111, "111 недель"}};
    for (const auto& c : cases) {
        const TSemesterSpan span{true, {2026, 9, 1}, {2026, 12, 27}, c.weeks};
        EXPECT_EQ(SemesterHeaderText(TDaySemester::First, span),
                  std::string("Осенний семестр: 01.09.2026 – 27.12.2026, ") + c.text);
    }
    EXPECT_EQ(SemesterHeaderText(TDaySemester::Second, {}), "Весенний семестр: не задан");
}

// ---------------------------------------------------------------- one answer for every output

// What one output says of a day.  An output that does not tell a part
// leaves it unknown (-1).
struct Told {
    int semester = -1;   // TDaySemester as a number
    int startYear = -1;  // of the academic year
    int week = -1;
    int study = -1;
};

std::string Show(const Told& t)
{
    return "sem " + std::to_string(t.semester) + " of " + std::to_string(t.startYear) + " week " +
           std::to_string(t.week) + " study " + std::to_string(t.study);
}

Told FromNumber(const TAcademicNumber& n)
{
    if (n.Semester == TDaySemester::None)
        return {0, 0, 0, 0};
    return {static_cast<int>(n.Semester), n.StartYear, n.SemWeek, n.StudyWeek};
}

// Whether two outputs agree on every part both tell.
bool Agree(const Told& a, const Told& b)
{
    const auto same = [](int x, int y) { return x == -1 || y == -1 || x == y; };
    return same(a.semester, b.semester) && same(a.startYear, b.startYear) && same(a.week, b.week) &&
           same(a.study, b.study);
}

// The status line read back: "... — осенний семестр[ 2025/26]: неделя N,
// учебная неделя S, ..." or "... — вне семестра, ...".
Told FromStatusLine(const std::string& line)
{
    static const std::regex numbered(
        "^\\d\\d\\.\\d\\d\\.\\d{4} — (осенний|весенний) семестр( (\\d{4})/\\d\\d)?: неделя (\\d+), "
        "учебная неделя (\\d+), неделя года \\d+$");
    static const std::regex outside("^\\d\\d\\.\\d\\d\\.\\d{4} — вне семестра, неделя года \\d+$");
    std::smatch m;
    if (std::regex_match(line, outside))
        return {0, 0, 0, 0};
    if (!std::regex_match(line, m, numbered))
        return {-2, -2, -2, -2};  // agrees with nothing
    return {m[1] == "осенний" ? static_cast<int>(TDaySemester::First) : static_cast<int>(TDaySemester::Second),
            m[3].matched ? std::stoi(m[3]) : -1, std::stoi(m[4]), std::stoi(m[5])};
}

// The settings "28 9 2 1 2 2 1 0": autumn from Sunday 28 September 2025,
// 19 weeks, study week 2 first; spring from Monday 2 February 2026, 18
// weeks, study week 1 first.  The autumn semester counts from Monday 29
// September, so its week 19 would be 2 to 8 February: the spring semester,
// which started last, takes that week over.  Every day of 2025/26 is told
// the same by the grid's header (and the year model under it), the status
// line, the calendar files of 2025 and 2026, the wall planner's rows and the
// teaching-day tables; a few days are checked against numbers counted by
// hand from a wall calendar.
TEST_F(AcademicYearTest, EveryOutputTellsEveryDayAlike)
{
    TSemester first{};
    TSemester second{};
    ASSERT_EQ(SemestersFromSettingsLines({"28", "9", "2", "1", "2", "2", "1", "0"}, first, second),
              SettingsUse::Used);
    const TAcademicYear academic(2025, first, second);

    std::map<TCivilDate, std::vector<std::pair<std::string, Told>>> told;
    const auto tell = [&](const TCivilDate& d, const std::string& output, const Told& t) {
        told[d].push_back({output, t});
    };

    // The wall planner's rows.
    for (const TWeekRow& row : academic.WeekRows())
        for (int k = 0; k < 7; ++k)
            tell(row.Dates[k], "planner", FromNumber(row.Numbers[k]));

    // The teaching days: the semester's days with their weeks, and the
    // tables' cells (Monday to Saturday) with their study weeks.
    std::map<TCivilDate, Told> teaching;
    for (const TDaySemester sem : {TDaySemester::First, TDaySemester::Second}) {
        for (const TNumberedDay& d : academic.Days(sem))
            teaching[d.Date] = {static_cast<int>(sem), 2025, d.SemWeek, -1};
        for (const TTeachingRow& row : TeachingDays(academic, sem, nullptr).Rows)
            for (int study = 1; study <= 2; ++study)
                for (const TCivilDate& d : row.Cells[study - 1].Dates) {
                    ASSERT_TRUE(teaching.count(d)) << Show(d);
                    teaching[d].study = study;
                }
    }

    // The live weeks of the two calendar files; where both hold a day they
    // must say the same.
    std::map<TCivilDate, Told> files;
    for (const int32_t year : {2025, 2026})
        for (const TIcsWeek& w : IcsWeeksOfYear(year, first, second)) {
            if (w.Cancelled)
                continue;
            const int32_t academicYear = w.Semester == TDaySemester::First ? w.StartYear : w.StartYear - 1;
            const Told t{static_cast<int>(w.Semester), academicYear, w.SemWeek, w.StudyWeek};
            for (TCivilDate d = w.First; d <= w.Last; Advance(d)) {
                if (files.count(d))
                    ASSERT_EQ(Show(files[d]), Show(t)) << Show(d) << " in the file of " << year;
                files[d] = t;
            }
        }

    int32_t builtYear = 0;
    for (TCivilDate d{2025, 9, 1}; d <= TCivilDate{2026, 8, 31}; Advance(d)) {
        // The grid of the day's month, built as the window builds it.
        if (d.Year != builtYear)
            Build(d.Year, first, second);
        builtYear = d.Year;
        const TBuiltYear built{d.Year, first, second};
        const TMonthColumns columns = ShownMonthColumns(state.ArrYear, built, d.Month);
        const int k = ColumnOfDay(columns, d.Day);
        ASSERT_GE(k, 0) << Show(d);
        Told grid{-1, -1, 0, 0};
        int32_t number = 0;
        if (ColumnNumber(columns.Columns[k], WeekNumbering::InSemester, number))
            grid.week = number;
        if (ColumnNumber(columns.Columns[k], WeekNumbering::Study, number))
            grid.study = number;
        tell(d, "grid", grid);
        // The year model under it: the same, but for an autumn semester's
        // days in January, which it leaves to the header and the status line.
        const TDayDesc& day = At(d.Month, d.Day);
        const std::string line = DayStatusLine(state.ArrYear, built, d.Year, d.Month, d.Day, {});
        const Told status = FromStatusLine(line);
        tell(d, "status line", status);
        if (status.startYear < 0)
            tell(d, "year model", {-1, -1, day.SemWeek, day.StudyWeek});
        else
            tell(d, "year model", day.SemWeek == 0 ? Told{} : Told{-2, -2, -2, -2});

        tell(d, "teaching days", teaching.count(d) ? teaching[d] : Told{0, 0, 0, -1});
        tell(d, "calendar files", files.count(d) ? files[d] : Told{0, 0, 0, 0});
    }

    // Every output against the planner, day by day.
    int numbered = 0;
    for (const auto& [date, outputs] : told) {
        if (date < TCivilDate{2025, 9, 1} || date > TCivilDate{2026, 8, 31})
            continue;  // the planner's rows reach into the weeks around
        ASSERT_EQ(outputs.front().first, "planner");
        ASSERT_EQ(outputs.size(), 6u) << Show(date);
        const Told& planner = outputs.front().second;
        numbered += planner.semester > 0;
        for (const auto& [output, t] : outputs)
            ASSERT_TRUE(Agree(t, planner)) << Show(date) << ": " << output << " " << Show(t) << ", planner "
                                           << Show(planner);
    }
    EXPECT_EQ(numbered, 18 * 7 + 18 * 7);

    // Days counted by hand: the autumn semester's study weeks run 2, 1, 2 ..
    // from week 1; week 14 is 29 December to 4 January, week 18 26 January
    // to 1 February.  The spring semester's week 18 is 1 to 7 June.
    const std::pair<TCivilDate, Told> byHand[] = {
        {{2025, 9, 28}, {0, 0, 0, 0}},
        {{2025, 9, 29}, {1, 2025, 1, 2}},
        {{2025, 12, 31}, {1, 2025, 14, 1}},
        {{2026, 1, 5}, {1, 2025, 15, 2}},
        {{2026, 2, 1}, {1, 2025, 18, 1}},
        {{2026, 2, 2}, {2, 2025, 1, 1}},
        {{2026, 2, 3}, {2, 2025, 1, 1}},
        {{2026, 6, 7}, {2, 2025, 18, 2}},
        {{2026, 6, 8}, {0, 0, 0, 0}},
    };
    for (const auto& [date, want] : byHand)
        EXPECT_EQ(Show(told[date].front().second), Show(want)) << Show(date);

    // The same days in words, as the planner, the window and the files say them.
    EXPECT_EQ(SemesterHeaderText(TDaySemester::First, academic.Span(TDaySemester::First)),
              "Осенний семестр: 29.09.2025 – 01.02.2026, 18 недель");
    EXPECT_EQ(SemesterHeaderText(TDaySemester::Second, academic.Span(TDaySemester::Second)),
              "Весенний семестр: 02.02.2026 – 07.06.2026, 18 недель");
    Build(2026, first, second);
    const TBuiltYear built2026{2026, first, second};
    // 2026 begins on a Thursday: 5 January opens week 2 of the year, 2 February week 6.
    EXPECT_EQ(DayStatusLine(state.ArrYear, built2026, 2026, 2, 3, {}),
              "03.02.2026 — весенний семестр: неделя 1, учебная неделя 1, неделя года 6");
    EXPECT_EQ(DayStatusLine(state.ArrYear, built2026, 2026, 1, 5, {}),
              "05.01.2026 — осенний семестр 2025/26: неделя 15, учебная неделя 2, неделя года 2");
    // The autumn semester's week 19 is cancelled at the dates it would have
    // had, the spring semester's week 1 is live.
    int cancelled = 0;
    for (const TIcsWeek& w : IcsWeeksOfYear(2026, first, second)) {
        if (w.Semester == TDaySemester::First && w.StartYear == 2025 && w.SemWeek == 19) {
            EXPECT_TRUE(w.Cancelled);
            EXPECT_EQ(w.First, (TCivilDate{2026, 2, 2}));
            EXPECT_EQ(w.Last, (TCivilDate{2026, 2, 8}));
            ++cancelled;
        }
        if (w.Semester == TDaySemester::Second && w.SemWeek == 1) {
            EXPECT_FALSE(w.Cancelled);
            EXPECT_EQ(w.First, (TCivilDate{2026, 2, 2}));
        }
    }
    EXPECT_EQ(cancelled, 1);
}

// The semester tab's warning: for the first academic year whose autumn
// semester would run into the spring semester; none for the defaults, in
// any year of a 400-year cycle.
TEST(SemesterOverlapTest, WarnsOfTheWeeksTheSpringSemesterTakes)
{
    TSemester first{};
    TSemester second{};
    ASSERT_EQ(SemestersFromSettingsLines({"28", "9", "2", "1", "2", "2", "1", "0"}, first, second),
              SettingsUse::Used);
    const std::string warning =
        "Осенний семестр 2025/26 продлился бы до 08.02.2026, но весенний семестр начинает счёт недель "
        "02.02.2026. С этого дня недели считаются по весеннему семестру, и осенний семестр "
        "заканчивается 01.02.2026 (18 недель).";
    EXPECT_EQ(SemesterOverlapText(2025, first, second), warning);
    // From 2024/25 on: 2024/25 is the first such year.  28 September 2024
    // is a Saturday, so counting starts on Monday 30 September and week 19
    // would run to Sunday 9 February 2025.
    EXPECT_TRUE(SemesterOverlapText(2024, first, second)
                    .starts_with("Осенний семестр 2024/25 продлился бы до 09.02.2025, но весенний семестр "
                                 "начинает счёт недель 03.02.2025."));
    // Past the last academic year there is: that one alone is looked at.
    const std::string last = SemesterOverlapText(INT32_MAX, first, second);
    EXPECT_TRUE(last.empty() || last.starts_with("Осенний семестр 2147483646/47 ")) << last;

    ASSERT_EQ(SemestersFromSettingsLines(DefaultSettingsLines(), first, second), SettingsUse::Used);
    for (int32_t year = 2000; year < 2400; year += 28)
        EXPECT_EQ(SemesterOverlapText(year, first, second), "") << year;
}

// ---------------------------------------------------------------- teaching days

// A classifier that knows only the dates it is given.
struct Marks {
    std::map<TCivilDate, std::pair<TDayClass, std::string>> days;

    TDayClassifier Classifier() const
    {
        return [this](int32_t y, int32_t m, int32_t d, std::string* name) {
            const auto it = days.find({y, m, d});
            if (it == days.end())
                return TDayClass::Ordinary;
            *name = it->second.second;
            return it->second.first;
        };
    }
};

struct CellWant {
    int32_t count1, count2;
};

void ExpectCounts(const TTeachingTable& table, const std::vector<CellWant>& want)
{
    ASSERT_EQ(table.Rows.size(), want.size());
    int32_t columns[2] = {0, 0};
    for (size_t r = 0; r < want.size(); ++r) {
        SCOPED_TRACE(NameOf(table.Rows[r].Day));
        EXPECT_EQ(table.Rows[r].Cells[0].Count, want[r].count1);
        EXPECT_EQ(table.Rows[r].Cells[1].Count, want[r].count2);
        EXPECT_EQ(table.Rows[r].Total, want[r].count1 + want[r].count2);
        for (const TTeachingCell& cell : table.Rows[r].Cells)
            EXPECT_EQ(cell.Dates.size(), static_cast<size_t>(cell.Count));
        columns[0] += want[r].count1;
        columns[1] += want[r].count2;
    }
    EXPECT_EQ(table.ColumnTotals[0], columns[0]);
    EXPECT_EQ(table.ColumnTotals[1], columns[1]);
    EXPECT_EQ(table.Total, columns[0] + columns[1]);
}

// Spring 2027, 1 February (a Monday) to 6 June, 18 weeks: weeks 1, 3 .. 17
// are study week 1, weeks 2, 4 .. 18 study week 2, nine full weeks each, so
// every cell starts at 9.  Tuesday 23 February lies in week 4 and Monday
// 8 March in week 6, both study week 2: Tuesday and Monday of study week 2
// lose one each (8), the rest stay 9.  Counted by hand from a wall calendar
// and checked with Python's datetime.
TEST(TeachingDaysTest, Spring2027With23FebruaryAnd8March)
{
    Marks marks;
    marks.days[{2027, 2, 23}] = {TDayClass::Holiday, "День защитника Отечества"};
    marks.days[{2027, 3, 8}] = {TDayClass::Holiday, "Международный женский день"};
    const TAcademicYear academic(2026, kAutumn18, kSpring18);
    const TTeachingTable table = TeachingDays(academic, TDaySemester::Second, marks.Classifier());
    EXPECT_EQ(table.Semester, TDaySemester::Second);
    EXPECT_EQ(table.StartYear, 2026);
    ExpectCounts(table, {{9, 8}, {9, 8}, {9, 9}, {9, 9}, {9, 9}, {9, 9}});
    EXPECT_EQ(table.Rows[0].Day, WeekDay::Monday);
    EXPECT_EQ(table.Rows[5].Day, WeekDay::Saturday);

    const TTeachingCell& monday2 = table.Rows[0].Cells[1];
    ASSERT_EQ(monday2.Taken.size(), 1u);
    EXPECT_EQ(monday2.Taken[0].Date, (TCivilDate{2027, 3, 8}));
    EXPECT_EQ(monday2.Taken[0].Name, "Международный женский день");
    EXPECT_EQ(monday2.Dates.front(), (TCivilDate{2027, 2, 8}));
    EXPECT_EQ(monday2.Dates.back(), (TCivilDate{2027, 5, 31}));
    ASSERT_EQ(table.Rows[1].Cells[1].Taken.size(), 1u);
    EXPECT_EQ(table.Rows[1].Cells[1].Taken[0].Date, (TCivilDate{2027, 2, 23}));
    EXPECT_TRUE(table.Rows[1].Cells[0].Taken.empty());

    EXPECT_EQ(TeachingDaysText(table),
              "День недели\tУчебная неделя 1\tУчебная неделя 2\tВсего\n"
              "Пн\t9\t8\t17\n"
              "Вт\t9\t8\t17\n"
              "Ср\t9\t9\t18\n"
              "Чт\t9\t9\t18\n"
              "Пт\t9\t9\t18\n"
              "Сб\t9\t9\t18\n"
              "Всего\t54\t52\t106\n");

    // With no holidays known, every cell is 9.
    ExpectCounts(TeachingDays(academic, TDaySemester::Second, nullptr),
                 {{9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}});
}

// Autumn 2026/27, Tuesday 1 September 2026 to Sunday 3 January 2027, 18
// weeks.  Study week 1 is weeks 1, 3 .. 17: week 1 has no Monday, so Monday
// starts at 8, the other days at 9.  Study week 2 is weeks 2, 4 .. 18: 9
// each.  Taken away, all in study week 2: Wednesday 4 November (week 10),
// Thursday 31 December (week 18, marked here as a moved day off without a
// name), Friday 1 and Saturday 2 January (week 18).  Sunday 3 January is a
// holiday too but no teaching day anyway; 4-8 January lie past the end.
// Counted by hand and checked with Python's datetime.
TEST(TeachingDaysTest, Autumn2026AcrossNewYear)
{
    Marks marks;
    marks.days[{2026, 11, 4}] = {TDayClass::Holiday, "День народного единства"};
    marks.days[{2026, 12, 31}] = {TDayClass::DayOff, ""};
    for (int32_t d = 1; d <= 8; ++d)
        marks.days[{2027, 1, d}] = {TDayClass::Holiday, d == 7 ? "Рождество Христово" : "Новогодние каникулы"};
    const TAcademicYear academic(2026, kAutumn18, kSpring18);
    const TTeachingTable table = TeachingDays(academic, TDaySemester::First, marks.Classifier());
    ExpectCounts(table, {{8, 9}, {9, 9}, {9, 8}, {9, 8}, {9, 8}, {9, 8}});
    EXPECT_EQ(table.Total, 103);

    const auto taken = [&](int row) { return table.Rows[static_cast<size_t>(row)].Cells[1].Taken; };
    ASSERT_EQ(taken(2).size(), 1u);
    EXPECT_EQ(taken(2)[0].Name, "День народного единства");
    ASSERT_EQ(taken(3).size(), 1u);
    EXPECT_EQ(taken(3)[0].Date, (TCivilDate{2026, 12, 31}));
    EXPECT_EQ(taken(3)[0].Name, "перенесённый выходной");
    ASSERT_EQ(taken(4).size(), 1u);
    EXPECT_EQ(taken(4)[0].Date, (TCivilDate{2027, 1, 1}));
    EXPECT_EQ(taken(4)[0].Name, "Новогодние каникулы");
    ASSERT_EQ(taken(5).size(), 1u);
    EXPECT_EQ(taken(5)[0].Date, (TCivilDate{2027, 1, 2}));
    // The last Saturdays: 26 December in week 17, 19 December in week 16.
    EXPECT_EQ(table.Rows[5].Cells[0].Dates.back(), (TCivilDate{2026, 12, 26}));
    EXPECT_EQ(table.Rows[5].Cells[1].Dates.back(), (TCivilDate{2026, 12, 19}));

    // Sunday 27 December (week 17, study week 1) made a working day brings
    // the Sunday row; a working Saturday changes nothing, Saturdays teach.
    marks.days[{2026, 12, 27}] = {TDayClass::WorkingWeekend, ""};
    marks.days[{2026, 12, 26}] = {TDayClass::WorkingWeekend, ""};
    const TTeachingTable withSunday = TeachingDays(academic, TDaySemester::First, marks.Classifier());
    ExpectCounts(withSunday, {{8, 9}, {9, 9}, {9, 8}, {9, 8}, {9, 8}, {9, 8}, {1, 0}});
    EXPECT_EQ(withSunday.Rows[6].Day, WeekDay::Sunday);
    EXPECT_EQ(withSunday.Rows[6].Cells[0].Dates, std::vector<TCivilDate>{(TCivilDate{2026, 12, 27})});
    // Sunday 3 January is a holiday, but took no lesson away.
    EXPECT_TRUE(withSunday.Rows[6].Cells[1].Taken.empty());
    const std::string text = TeachingDaysText(withSunday);
    EXPECT_EQ(text.substr(text.find("\nВс\t") + 1), "Вс\t1\t0\t1\nВсего\t54\t50\t104\n");
}

// Each table counts only the days whose numbers are its semester's: the
// week the spring semester takes over is counted there, not twice.
TEST(TeachingDaysTest, DaysTheSpringSemesterTakesCountThere)
{
    const TSemester autumn = MakeSemester(1, 9, 19, 1);
    const TSemester spring = MakeSemester(4, 1, 18, 2);
    const TAcademicYear academic(2026, autumn, spring);
    const TTeachingTable a = TeachingDays(academic, TDaySemester::First, nullptr);
    const TTeachingTable s = TeachingDays(academic, TDaySemester::Second, nullptr);
    // Autumn: 19 weeks less the last, week 1 without Monday: 18 * 6 - 1.
    // Spring: 18 weeks from Monday 4 January, 18 * 6.
    EXPECT_EQ(a.Total, 107);
    EXPECT_EQ(s.Total, 108);
    EXPECT_EQ(s.Rows[0].Cells[1].Dates.front(), (TCivilDate{2027, 1, 4}));
    EXPECT_EQ(s.Rows[0].Cells[0].Dates.front(), (TCivilDate{2027, 1, 11}));

    // A first week without a study-week number (no item selected): its five
    // days, Tuesday 1 to Saturday 5 September, fall into no column.
    const TAcademicYear unnumbered(2026, MakeSemester(1, 9, 19, 0), spring);
    const TTeachingTable u = TeachingDays(unnumbered, TDaySemester::First, nullptr);
    EXPECT_EQ(u.WithoutStudyWeek, 5);
    EXPECT_EQ(u.Total, 102);
}

}  // namespace
