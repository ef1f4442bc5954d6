// The month page: weekday rows, week columns, semester rows.
#include <gtest/gtest.h>

#include "MainData.h"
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
    WithSemInfo = 1;
    for (int m : {0, 13, -1}) {
        MonthPage(1, 1).Assign("xx");
        FillMonthPage(m, MonthPage);
        for (const std::string& row : Rows(MonthPage))
            EXPECT_EQ(row, kBlankRow) << m;
    }
}

// September 2024 begins on a Sunday; the default autumn semester starts
// Monday the 2nd with study week 1.
TEST_F(PageTest, MonthStartingOnSundayWithSemesterRows)
{
    Build(2024, Sem(1, 9, 17, 1));
    WithSemInfo = 1;
    FillMonthPage(9, MonthPage);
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
    EXPECT_EQ(Rows(MonthPage), expected);

    WithSemInfo = 0;
    FillMonthPage(9, MonthPage);
    EXPECT_EQ(Rows(MonthPage)[7], kBlankRow);
    EXPECT_EQ(Rows(MonthPage)[8], kBlankRow);
}

// February 2021 is a common year's February that begins on a Monday.
TEST_F(PageTest, FebruaryStartingOnMondayFillsFourColumns)
{
    Build(2021);
    WithSemInfo = 1;  // no semester day in it: no "*" rows
    FillMonthPage(2, MonthPage);
    const std::vector<std::string> expected = {
        "Пн|1|8|15|22| | ", "Вт|2|9|16|23| | ", "Ср|3|10|17|24| | ", "Чт|4|11|18|25| | ",
        "Пт|5|12|19|26| | ", "Сб|6|13|20|27| | ", "Вс|7|14|21|28| | ", kBlankRow, kBlankRow,
    };
    EXPECT_EQ(Rows(MonthPage), expected);
}

// March 2020 has 31 days and begins on a Sunday: it reaches column 7.
TEST_F(PageTest, ThirtyOneDaysFromSundayReachColumnSeven)
{
    Build(2020);
    FillMonthPage(3, MonthPage);
    EXPECT_EQ(MonthPage(7, 2).Str(), "1");
    EXPECT_EQ(MonthPage(1, 3).Str(), "2");
    EXPECT_EQ(MonthPage(1, 7).Str(), "30");
    EXPECT_EQ(MonthPage(2, 7).Str(), "31");
}

// A semester from Wednesday 4 September 2024 (first study week 2) that runs
// over the end of September: the week of 30 September stands on both pages.
TEST_F(PageTest, SemesterWeeksFollowTheFirstSemesterDayOfEachColumn)
{
    Build(2024, Sem(4, 9, 17, 2));
    WithSemInfo = 1;
    FillMonthPage(9, MonthPage);
    EXPECT_EQ(Rows(MonthPage)[7], "*| |2|1|2|1|2");
    EXPECT_EQ(Rows(MonthPage)[8], "**| |1|2|3|4|5");
    FillMonthPage(10, MonthPage);
    // 1 October is a Tuesday of semester week 5.
    EXPECT_EQ(Rows(MonthPage)[7], "*|2|1|2|1|2| ");
    EXPECT_EQ(Rows(MonthPage)[8], "**|5|6|7|8|9| ");
}

// Every month of 28 years (all layouts of month length and first weekday):
// each day stands in its weekday's row, in the column of its week.
TEST_F(PageTest, EveryDayStandsInItsWeekdayRowAndWeekColumn)
{
    for (int32_t y = 2000; y < 2028; ++y) {
        Build(y);
        for (int m = 1; m <= 12; ++m) {
            FillMonthPage(m, MonthPage);
            int col = 2;
            int placed = 0;
            for (const TDayDesc& day : ArrYear[m - 1]) {
                const int row = DowRows[day.WeekDay].Row;
                ASSERT_EQ(MonthPage(row, col).Str(), std::to_string(day.Day)) << y << "-" << m;
                ++placed;
                if (day.IsSunday)
                    ++col;
            }
            int filled = 0;
            for (int r = 1; r <= 7; ++r)
                for (int c = 2; c <= 7; ++c)
                    filled += MonthPage(r, c).Str() != " ";
            ASSERT_EQ(filled, placed) << y << "-" << m;
        }
    }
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
