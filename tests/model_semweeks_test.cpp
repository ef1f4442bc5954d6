// SPDX-License-Identifier: GPL-3.0-or-later
// Semester weeks as runs of days, and the semester records a settings file
// gives without the window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MainData.h"
#include "SemesterSettings.h"
#include "SemesterWeeks.h"

namespace {

TSemester Semester(int32_t day, int32_t month, int32_t weeks, int32_t firstWeek)
{
    TSemester s{};
    s.StartDay = day;
    s.StartMonth = month;
    s.Weeks = weeks;
    s.FirstWeek = firstWeek;
    s.WeeksIndex = weeks == 0 ? -1 : weeks - 17;
    s.FirstWeekIndex = firstWeek - 1;
    return s;
}

// A run in a line: semester, weeks, part, first and last day.
struct Brief {
    int32_t semester, week, study, part;
    int32_t fromMonth, fromDay, toMonth, toDay;
};

class SemesterWeeksTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    // Builds `year` as the window does and returns its runs.
    std::vector<TWeekRun> Build(int32_t year, const TSemester& first, const TSemester& second)
    {
        Sem1 = first;
        Sem2 = second;
        EXPECT_TRUE(CalcYear(year));
        return SemesterWeekRuns(ArrYear, Sem1);
    }

    static std::vector<Brief> Briefs(const std::vector<TWeekRun>& runs)
    {
        std::vector<Brief> out;
        for (const TWeekRun& r : runs)
            out.push_back({r.Semester, r.SemWeek, r.StudyWeek, r.Part, r.FirstMonth, r.FirstDay,
                           r.LastMonth, r.LastDay});
        return out;
    }
};

bool operator==(const Brief& a, const Brief& b)
{
    return a.semester == b.semester && a.week == b.week && a.study == b.study && a.part == b.part &&
           a.fromMonth == b.fromMonth && a.fromDay == b.fromDay && a.toMonth == b.toMonth &&
           a.toDay == b.toDay;
}

void PrintTo(const Brief& b, std::ostream* os)
{
    *os << "sem " << b.semester << " week " << b.week << " study " << b.study << " part " << b.part
        << " " << b.fromDay << "." << b.fromMonth << "-" << b.toDay << "." << b.toMonth;
}

// The default semesters of 2024: the second from Thursday 1 February for 18
// weeks, the first from Sunday 1 September (counted from Monday 2 September)
// for 17 weeks, ending on Sunday 29 December.
TEST_F(SemesterWeeksTest, DefaultSemestersOf2024)
{
    const auto runs = Build(2024, Semester(1, 9, 17, 1), Semester(1, 2, 18, 1));
    ASSERT_EQ(runs.size(), 35u);
    using B = Brief;
    EXPECT_EQ(Briefs(runs)[0], (B{2, 1, 1, 1, 2, 1, 2, 4}));      // Thu 1 .. Sun 4 February
    EXPECT_EQ(Briefs(runs)[1], (B{2, 2, 2, 1, 2, 5, 2, 11}));
    EXPECT_EQ(Briefs(runs)[17], (B{2, 18, 2, 1, 5, 27, 6, 2}));   // Mon 27 May .. Sun 2 June
    EXPECT_EQ(Briefs(runs)[18], (B{1, 1, 1, 1, 9, 2, 9, 8}));     // not the Sunday it starts on
    EXPECT_EQ(Briefs(runs)[34], (B{1, 17, 1, 1, 12, 23, 12, 29}));
    EXPECT_EQ(SemesterWeekSummary(runs[1]), "Неделя семестра 2, учебная неделя 2");
    EXPECT_EQ(SemesterWeekUid(2024, runs[18]), "semester-week-2024-1-1@godnik");
    EXPECT_EQ(SemesterWeekUid(2024, runs[17]), "semester-week-2024-2-18@godnik");
}

TEST_F(SemesterWeeksTest, WeekCutBy31December)
{
    // 19 weeks from Monday 1 September 2025: week 18 runs Monday 29 to
    // Wednesday 31 December, week 19 falls into the next year's model.
    const auto runs = Build(2025, Semester(1, 9, 19, 2), Semester(0, 0, 0, 0));
    ASSERT_EQ(runs.size(), 18u);
    EXPECT_EQ(Briefs(runs).back(), (Brief{1, 18, 1, 1, 12, 29, 12, 31}));
    EXPECT_EQ(Briefs(runs).front(), (Brief{1, 1, 2, 1, 9, 1, 9, 7}));
}

// A first semester of no weeks numbers one day; inside a week of the second
// semester it cuts that week in two stretches, which keep their own
// identifiers, and the day goes to the first semester.
TEST_F(SemesterWeeksTest, OneDayOfTheFirstSemesterInsideAWeekOfTheSecond)
{
    // 2024: the second semester from Thursday 1 February; Wednesday 7 February
    // lies in its week 2 (study week 2).
    const auto runs = Build(2024, Semester(7, 2, 0, 2), Semester(1, 2, 18, 1));
    using B = Brief;
    ASSERT_GE(runs.size(), 5u);
    EXPECT_EQ(Briefs(runs)[1], (B{2, 2, 2, 1, 2, 5, 2, 6}));
    EXPECT_EQ(Briefs(runs)[2], (B{1, 1, 2, 1, 2, 7, 2, 7}));
    EXPECT_EQ(Briefs(runs)[3], (B{2, 2, 2, 2, 2, 8, 2, 11}));
    EXPECT_EQ(SemesterWeekUid(2024, runs[3]), "semester-week-2024-2-2-2@godnik");
    EXPECT_EQ(Briefs(runs)[4], (B{2, 3, 1, 1, 2, 12, 2, 18}));
}

// Two weeks in a row with equal numbers, from the two semesters, stay two
// events: the first semester's week 17 ends on Sunday 29 December 2024, and
// the second semester, started a week later, is in its week 17 too.
TEST_F(SemesterWeeksTest, EqualNumbersInTwoWeeksStayTwoEvents)
{
    const auto runs = Build(2024, Semester(2, 9, 17, 1), Semester(9, 9, 18, 1));
    ASSERT_GE(runs.size(), 2u);
    const auto b = Briefs(runs);
    EXPECT_EQ(b[b.size() - 2], (Brief{1, 17, 1, 1, 12, 23, 12, 29}));
    EXPECT_EQ(b[b.size() - 1], (Brief{2, 17, 1, 1, 12, 30, 12, 31}));
}

// The semester records of a settings file, as the tab takes them over.
TEST(SemesterSettingsTest, LinesToRecords)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        SettingsUse use;
        int32_t day1, month1, weeks1, first1, weeksIndex1, day2, month2, weeks2, first2;
    };
    const Case cases[] = {
        {"no file", {}, SettingsUse::Ignored, 1, 9, 17, 1, 0, 1, 2, 18, 1},
        {"seven lines", {"2", "9", "1", "1", "3", "2", "2"}, SettingsUse::Ignored, 1, 9, 17, 1, 0, 1, 2, 18, 1},
        {"defaults", {"1", "9", "0", "0", "1", "2", "1", "0"}, SettingsUse::Used, 1, 9, 17, 1, 0, 1, 2, 18, 1},
        {"19 weeks, week 2", {"15", "9", "2", "1", "3", "2", "0", "1"}, SettingsUse::Used, 15, 9, 19, 2, 2, 3, 2, 17, 2},
        {"index outside the list", {"1", "9", "5", "-1", "1", "2", "3", "2"}, SettingsUse::Used, 1, 9, 0, 0, -1, 1, 2, 0, 0},
        {"out of the calendar", {"45", "0", "0", "0", "-3", "13", "1", "0"}, SettingsUse::Used, 45, 0, 17, 1, 0, -3, 13, 18, 1},
        {"signs and blanks as typed", {"+1", " 9", "0", "0", "1", "2", "1", "0"}, SettingsUse::Used, 1, 9, 17, 1, 0, 1, 2, 18, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSemester s1{}, s2{};
        EXPECT_EQ(SemestersFromSettingsLines(c.lines, s1, s2), c.use);
        EXPECT_EQ(s1.StartDay, c.day1);
        EXPECT_EQ(s1.StartMonth, c.month1);
        EXPECT_EQ(s1.Weeks, c.weeks1);
        EXPECT_EQ(s1.FirstWeek, c.first1);
        EXPECT_EQ(s1.WeeksIndex, c.weeksIndex1);
        EXPECT_EQ(s2.StartDay, c.day2);
        EXPECT_EQ(s2.StartMonth, c.month2);
        EXPECT_EQ(s2.Weeks, c.weeks2);
        EXPECT_EQ(s2.FirstWeek, c.first2);
    }
    const std::vector<std::vector<std::string>> damaged = {
        {"1", "9", "x", "0", "1", "2", "1", "0"},   // a list line that is no number
        {"1", "9", "0", "0", "1", "2", "1", ""},
        {"abc", "9", "0", "0", "1", "2", "1", "0"}, // a start day that is no number
        {"1", "9", "0", "0", "1", "", "1", "0"},
    };
    for (const auto& lines : damaged) {
        TSemester s1{}, s2{};
        EXPECT_EQ(SemestersFromSettingsLines(lines, s1, s2), SettingsUse::Damaged) << lines[0] << lines[5];
    }
}

}  // namespace
