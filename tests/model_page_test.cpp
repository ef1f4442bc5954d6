// SPDX-License-Identifier: GPL-3.0-or-later
// The month page: weekday rows, week columns, semester rows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "model/MainData.h"
#include "support/ModelFixture.h"

namespace {

class PageTest : public ModelTest {
protected:
    static constexpr auto Sem = MakeSemester;
    // The page as rows of cells joined by '|', row 1 first.
    static std::vector<std::string> Rows(const TMonthPage& page)
    {
        std::vector<std::string> out;
        for (int r = 1; r <= 9; ++r) {
            std::string line;
            for (int c = 1; c <= 7; ++c)
                line += (c > 1 ? "|" : "") + page(r, c).Str();
            out.push_back(line);
        }
        return out;
    }
    static const std::string kBlankRow;
};
const std::string PageTest::kBlankRow = " | | | | | | ";

TEST_F(PageTest, MonthsOutsideTheYearLeaveABlankPage)
{
    Build(2024);
    state.WithSemInfo = 1;
    for (int m : {0, 13, -1}) {
        state.MonthPage(1, 1).Assign("xx");
        FillMonthPage(state, m, state.MonthPage);
        for (const std::string& row : Rows(state.MonthPage))
            EXPECT_EQ(row, kBlankRow) << m;
    }
}

// September 2024 begins on a Sunday; the default autumn semester starts
// Monday the 2nd with study week 1.
TEST_F(PageTest, MonthStartingOnSundayWithSemesterRows)
{
    Build(2024, Sem(1, 9, 17, 1));
    state.WithSemInfo = 1;
    FillMonthPage(state, 9, state.MonthPage);
    const std::vector<std::string> expected = {
        "Пн| |2|9|16|23|30",
        "Вт| |3|10|17|24| ",
        "Ср| |4|11|18|25| ",
        "Чт| |5|12|19|26| ",
        "Пт| |6|13|20|27| ",
        "Сб| |7|14|21|28| ",
        "Вс|1|8|15|22|29| ",
        "*| |1|2|1|2|1",
        "**| |1|2|3|4|5",
    };
    EXPECT_EQ(Rows(state.MonthPage), expected);

    state.WithSemInfo = 0;
    FillMonthPage(state, 9, state.MonthPage);
    EXPECT_EQ(Rows(state.MonthPage)[7], kBlankRow);
    EXPECT_EQ(Rows(state.MonthPage)[8], kBlankRow);
}

// February 2021 is a common year's February that begins on a Monday.
TEST_F(PageTest, FebruaryStartingOnMondayFillsFourColumns)
{
    Build(2021);
    state.WithSemInfo = 1;  // no semester day in it: no "*" rows
    FillMonthPage(state, 2, state.MonthPage);
    const std::vector<std::string> expected = {
        "Пн|1|8|15|22| | ", "Вт|2|9|16|23| | ", "Ср|3|10|17|24| | ", "Чт|4|11|18|25| | ",
        "Пт|5|12|19|26| | ", "Сб|6|13|20|27| | ", "Вс|7|14|21|28| | ", kBlankRow, kBlankRow,
    };
    EXPECT_EQ(Rows(state.MonthPage), expected);
}

// March 2020 has 31 days and begins on a Sunday: it reaches column 7.
TEST_F(PageTest, ThirtyOneDaysFromSundayReachColumnSeven)
{
    Build(2020);
    FillMonthPage(state, 3, state.MonthPage);
    EXPECT_EQ(state.MonthPage(7, 2).Str(), "1");
    EXPECT_EQ(state.MonthPage(1, 3).Str(), "2");
    EXPECT_EQ(state.MonthPage(1, 7).Str(), "30");
    EXPECT_EQ(state.MonthPage(2, 7).Str(), "31");
}

// A semester from Wednesday 4 September 2024 (first study week 2) that runs
// over the end of September: the week of 30 September stands on both pages.
TEST_F(PageTest, SemesterWeeksFollowTheFirstSemesterDayOfEachColumn)
{
    Build(2024, Sem(4, 9, 17, 2));
    state.WithSemInfo = 1;
    FillMonthPage(state, 9, state.MonthPage);
    EXPECT_EQ(Rows(state.MonthPage)[7], "*| |2|1|2|1|2");
    EXPECT_EQ(Rows(state.MonthPage)[8], "**| |1|2|3|4|5");
    FillMonthPage(state, 10, state.MonthPage);
    // 1 October is a Tuesday of semester week 5.
    EXPECT_EQ(Rows(state.MonthPage)[7], "*|2|1|2|1|2| ");
    EXPECT_EQ(Rows(state.MonthPage)[8], "**|5|6|7|8|9| ");
}

// Every month of 28 years (all layouts of month length and first weekday):
// each day stands in its weekday's row, in the column of its week.
TEST_F(PageTest, EveryDayStandsInItsWeekdayRowAndWeekColumn)
{
    for (int32_t y = 2000; y < 2028; ++y) {
        Build(y);
        for (int m = 1; m <= 12; ++m) {
            FillMonthPage(state, m, state.MonthPage);
            int col = 2;
            int placed = 0;
            for (const TDayDesc& day : state.ArrYear[m - 1]) {
                const int row = DowRows[day.WeekDay].Row;
                ASSERT_EQ(state.MonthPage(row, col).Str(), std::to_string(day.Day)) << y << "-" << m;
                ++placed;
                if (day.IsSunday)
                    ++col;
            }
            int filled = 0;
            for (int r = 1; r <= 7; ++r)
                for (int c = 2; c <= 7; ++c)
                    filled += state.MonthPage(r, c).Str() != " ";
            ASSERT_EQ(filled, placed) << y << "-" << m;
        }
    }
}

// The week columns of a month, which both the grid and the page show.
struct ColumnsCase {
    const char* name;
    int32_t year;
    int32_t month;
    TSemester first;
    // FirstDay, LastDay, WeekOfYear, SemWeek, StudyWeek of each column
    std::vector<std::array<int32_t, 5>> columns;
};

void PrintTo(const ColumnsCase& c, std::ostream* os)
{
    *os << c.name;
}

class MonthColumnsTest : public PageTest, public ::testing::WithParamInterface<ColumnsCase> {};

TEST_P(MonthColumnsTest, SplitTheMonthAtItsSundays)
{
    const ColumnsCase& c = GetParam();
    Build(c.year, c.first);
    const TMonthColumns& columns = MonthColumns(state.ArrYear, c.month);
    std::vector<std::array<int32_t, 5>> got;
    for (const TWeekColumn& k : columns)
        got.push_back({k.FirstDay, k.LastDay, k.WeekOfYear, k.SemWeek, k.StudyWeek});
    EXPECT_EQ(got, c.columns);
    // Every day of the month stands in the column that holds it.
    for (int32_t d = 1; d <= static_cast<int32_t>(state.ArrYear[c.month - 1].size()); ++d) {
        const int k = ColumnOfDay(columns, d);
        ASSERT_GE(k, 0) << d;
        EXPECT_LE(columns.Columns[k].FirstDay, d);
        EXPECT_GE(columns.Columns[k].LastDay, d);
    }
    EXPECT_EQ(ColumnOfDay(columns, 0), -1);
    EXPECT_EQ(ColumnOfDay(columns, 32), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Months, MonthColumnsTest,
    ::testing::Values(
        // 1 September 2024 is a Sunday: alone in the first column; the
        // semester starts on Monday the 2nd.
        ColumnsCase{"SundayFirst", 2024, 9, MakeSemester(1, 9, 17, 1),
                    {{1, 1, 35, 0, 0}, {2, 8, 36, 1, 1}, {9, 15, 37, 2, 2}, {16, 22, 38, 3, 1},
                     {23, 29, 39, 4, 2}, {30, 30, 40, 5, 1}}},
        // A semester from Wednesday 4 September 2024, first study week 2: the
        // first column shows the Wednesday's numbers.
        ColumnsCase{"SemesterFromWednesday", 2024, 9, MakeSemester(4, 9, 17, 2),
                    {{1, 1, 35, 0, 0}, {2, 8, 36, 1, 2}, {9, 15, 37, 2, 1}, {16, 22, 38, 3, 2},
                     {23, 29, 39, 4, 1}, {30, 30, 40, 5, 2}}},
        // February 2021 begins on a Monday: four whole weeks, no semester.
        ColumnsCase{"FourWholeWeeks", 2021, 2, TSemester{},
                    {{1, 7, 6, 0, 0}, {8, 14, 7, 0, 0}, {15, 21, 8, 0, 0}, {22, 28, 9, 0, 0}}},
        // March 2020: 31 days from a Sunday take six columns.
        ColumnsCase{"SixColumns", 2020, 3, TSemester{},
                    {{1, 1, 9, 0, 0}, {2, 8, 10, 0, 0}, {9, 15, 11, 0, 0}, {16, 22, 12, 0, 0},
                     {23, 29, 13, 0, 0}, {30, 31, 14, 0, 0}}}),
    [](const ::testing::TestParamInfo<ColumnsCase>& info) { return std::string(info.param.name); });

TEST_F(PageTest, ColumnNumbersFollowTheNumbering)
{
    const TWeekColumn inSemester{2, 8, 36, 5, 2};
    const TWeekColumn outside{1, 1, 35, 0, 0};
    struct Case {
        const TWeekColumn& column;
        int32_t numbering;
        bool shown;
        int32_t number;
    };
    const Case cases[] = {
        {inSemester, 1, true, 36}, {inSemester, 2, true, 5}, {inSemester, 3, true, 2},
        {outside, 1, true, 35},    {outside, 2, false, 0},   {outside, 3, false, 0},
        {inSemester, 0, false, 0}, {inSemester, 4, false, 0},
    };
    for (const Case& c : cases) {
        int32_t number = 0;
        EXPECT_EQ(ColumnNumber(c.column, static_cast<WeekNumbering>(c.numbering), number), c.shown)
            << c.numbering;
        if (c.shown) {
            EXPECT_EQ(number, c.number) << c.numbering;
        }
    }
}

TEST_F(PageTest, DayCellTextCarriesTheMarkerForANote)
{
    EXPECT_EQ(DayCellText("5", false), "5");
    EXPECT_EQ(DayCellText("5", true), "5 #");
    EXPECT_EQ(DayCellText("31", true), std::string("31") + NoteMarker);
}

// The page shows what ArrYear holds, also after a write to it outside the
// builder: here a semester week given to a day of a year without semesters.
TEST_F(PageTest, PagesShowWhatArrYearHolds)
{
    Build(2024);
    state.WithSemInfo = 1;
    FillMonthPage(state, 10, state.MonthPage);
    EXPECT_EQ(Rows(state.MonthPage)[8], kBlankRow);
    state.ArrYear[9][15].SemWeek = 42;  // 16 October 2024, a Wednesday
    state.ArrYear[9][15].StudyWeek = 2;
    FillMonthPage(state, 10, state.MonthPage);
    EXPECT_EQ(Rows(state.MonthPage)[7], "*| | |2| | | ");
    EXPECT_EQ(Rows(state.MonthPage)[8], "**| | |42| | | ");
    EXPECT_EQ(MonthColumns(state.ArrYear, 10).Columns[2].SemWeek, 42);
}

// A month page laid out from its days by rule, as rows of cells joined by
// '|': the weekday names in column 1, each day in its weekday's row and in
// column 2 + the Sundays before it in the month.  With the semester rows,
// each column shows the study week (row 8) and the week (row 9) of its first
// day with a semester week, and "*" and "**" stand when any column does.  A
// number shows its first two characters; an empty cell is a blank.
std::vector<std::string> PageByRule(const TArrMonth& days, bool semesterRows)
{
    std::string cells[10][8];
    for (auto& row : cells)
        for (auto& cell : row)
            cell = " ";
    for (int w = 1; w <= 7; ++w)
        cells[DowRows[w].Row][1] = WeekDayNames[w];
    bool shown[8] = {};
    int col = 2;
    for (const TDayDesc& day : days) {
        cells[DowRows[day.WeekDay].Row][col] = std::to_string(day.Day);
        if (semesterRows && day.SemWeek > 0 && !shown[col]) {
            cells[8][col] = std::to_string(day.StudyWeek).substr(0, 2);
            cells[9][col] = std::to_string(day.SemWeek).substr(0, 2);
            cells[8][1] = "*";
            cells[9][1] = "**";
            shown[col] = true;
        }
        col += day.IsSunday;
    }
    std::vector<std::string> rows;
    for (int r = 1; r <= 9; ++r) {
        std::string line;
        for (int c = 1; c <= 7; ++c)
            line += (c > 1 ? "|" : "") + cells[r][c];
        rows.push_back(line);
    }
    return rows;
}

// The week columns of a month by the same rule: FirstDay, LastDay,
// WeekOfYear, SemWeek, StudyWeek of each.
std::vector<std::array<int32_t, 5>> ColumnsByRule(const TArrMonth& days)
{
    std::vector<std::array<int32_t, 5>> columns;
    bool newColumn = true;
    for (const TDayDesc& day : days) {
        if (newColumn)
            columns.push_back({day.Day, day.Day, day.WeekOfYear, 0, 0});
        auto& column = columns.back();
        column[1] = day.Day;
        if (day.SemWeek > 0 && column[3] == 0) {
            column[3] = day.SemWeek;
            column[4] = day.StudyWeek;
        }
        newColumn = day.IsSunday;
    }
    return columns;
}

// Every page and every week column of every year from 1582 to 2100 and the
// highest ones, against the rule applied to the year's days, with and
// without the semester rows; each year built with settings A, again with A,
// with one field changed or new records, and with A again: nothing laid
// out for one build may show after another.
TEST_F(PageTest, EveryPageMatchesItsDays)
{
    SemesterDraw draw(777);
    for (const int32_t year : DifferentialYears()) {
        const TSemester a1 = draw.Semester();
        const TSemester a2 = draw.Semester();
        const bool changeFirst = draw.Next(0, 1) == 0;
        const TSemester b1 = changeFirst ? draw.Changed(a1) : draw.Semester();
        const TSemester b2 = changeFirst ? a2 : draw.Changed(a2);
        const std::pair<const TSemester*, const TSemester*> builds[] = {
            {&a1, &a2}, {&a1, &a2}, {&b1, &b2}, {&a1, &a2}};
        for (size_t b = 0; b < std::size(builds); ++b) {
            Build(year, *builds[b].first, *builds[b].second);
            for (const int32_t withInfo : {1, 0, 2}) {
                state.WithSemInfo = withInfo;
                for (int m = 0; m <= 13; ++m) {
                    FillMonthPage(state, m, state.MonthPage);
                    const std::vector<std::string> expected =
                        m >= 1 && m <= 12 ? PageByRule(state.ArrYear[m - 1], withInfo > 0)
                                          : std::vector<std::string>(9, kBlankRow);
                    ASSERT_EQ(Rows(state.MonthPage), expected)
                        << year << "-" << m << " build " << b << " info " << withInfo;
                }
            }
            for (int m = 1; m <= 12; ++m) {
                std::vector<std::array<int32_t, 5>> got;
                for (const TWeekColumn& k : MonthColumns(state.ArrYear, m))
                    got.push_back({k.FirstDay, k.LastDay, k.WeekOfYear, k.SemWeek, k.StudyWeek});
                ASSERT_EQ(got, ColumnsByRule(state.ArrYear[m - 1])) << year << "-" << m << " build " << b;
            }
        }
    }
}

// A kind of year made again for other semesters (here into another array)
// leaves ArrYear with its own days: its pages show its own semesters.
TEST_F(PageTest, PagesFollowArrYearWhenItsKindIsMadeAgain)
{
    Build(2024, Sem(2, 9, 17, 1));
    state.WithSemInfo = 1;
    FillMonthPage(state, 9, state.MonthPage);
    const std::vector<std::string> before = Rows(state.MonthPage);
    EXPECT_EQ(before[8], "**| |1|2|3|4|5");

    TArrYear other;
    state.Sem1 = Sem(16, 9, 17, 1);
    state.Sem2 = TSemester{};
    FillYear(IsLeapYear(2024), WeekDayOfNewYear(2024), state.Sem1, state.Sem2, other);
    EXPECT_EQ(other[8][15].SemWeek, 1);  // 16 September in the other year
    FillMonthPage(state, 9, state.MonthPage);
    EXPECT_EQ(Rows(state.MonthPage), before);
    EXPECT_EQ(MonthColumns(state.ArrYear, 9).Columns[2].SemWeek, 2);
}

TEST_F(PageTest, CellsKeepTwoCharacters)
{
    TPageCell cell;
    cell.Assign("Понедельник");
    EXPECT_EQ(cell.Str(), "По");
    cell.Assign("123");
    EXPECT_EQ(cell.Str(), "12");
    cell.Assign("");
    EXPECT_EQ(cell.Str(), "");
    cell.Assign("\xff\xff\xff\xff\xff\xff\xff\xff\xff");  // not UTF-8: never overruns
    EXPECT_LE(cell.Len, sizeof cell.Text);
}

}  // namespace
