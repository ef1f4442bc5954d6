// SPDX-License-Identifier: GPL-3.0-or-later
// One day in words: the status line of the grid's current day, the day of a
// grid cell, and the texts of the list of a year's notes.
#include <gtest/gtest.h>

#include <chrono>

#include "model/DayStatus.h"
#include "model/MainData.h"
#include "model/YearNotes.h"
#include "support/ModelFixture.h"

namespace {

namespace chr = std::chrono;

using StatusTest = ModelTest;

// Semester settings of the table.
struct Settings {
    const char* name;
    TSemester first;
    TSemester second;
};

const Settings kDefaults{"defaults", MakeSemester(1, 9, 17, 1), MakeSemester(1, 2, 18, 1)};
// Both from 1 September: weeks 1 to 17 are the first semester's, 18 and 19
// the second's.
const Settings kOverlap{"overlap", MakeSemester(1, 9, 17, 1), MakeSemester(1, 9, 19, 2)};
// A second semester from a Monday in February that starts with study week 2,
// and a first one that never starts (no 31 September).
const Settings kSpringOnly{"springOnly", MakeSemester(31, 9, 17, 1), MakeSemester(8, 2, 18, 2)};

struct Row {
    int32_t year;
    const Settings* settings;
    int32_t month;
    int32_t day;
    const char* text;
};

// Where the numbers come from:
// - 2027 begins on a Friday, so Monday 4 January opens week 2 of the year;
//   1 February 2027 is a Monday and opens the second semester, whose week 7
//   begins on Monday 15 March (study weeks 1, 2, 1 ...: week 7 is 1).
// - 1 September 2027 is a Wednesday: week 1 is 1 to 5 September, and
//   Wednesday 15 September is in week 3 (study week 1), week 38 of the year;
//   week 17 ends on Sunday 26 December.
// - 2024: the first semester counts Monday 2 September to Sunday 29 December
//   (week 17); with the overlap settings the second semester numbers 30 and
//   31 December as its week 18 (study week 1, having begun with 2).
// - 8 February 2027 is a Monday: the spring-only semester's week 6 begins on
//   15 March, and starting with study week 2 makes week 6 study week 1.
const Row kRows[] = {
    {2027, &kDefaults, 3, 15, "15.03.2027 — весенний семестр: неделя 7, учебная неделя 1, неделя года 12"},
    {2027, &kDefaults, 8, 4, "04.08.2027 — вне семестра, неделя года 32"},
    {2027, &kDefaults, 9, 15, "15.09.2027 — осенний семестр: неделя 3, учебная неделя 1, неделя года 38"},
    {2027, &kDefaults, 1, 1, "01.01.2027 — вне семестра, неделя года 1"},
    {2027, &kDefaults, 12, 26, "26.12.2027 — осенний семестр: неделя 17, учебная неделя 1, неделя года 52"},
    {2027, &kDefaults, 12, 27, "27.12.2027 — вне семестра, неделя года 53"},
    {2024, &kOverlap, 12, 29, "29.12.2024 — осенний семестр: неделя 17, учебная неделя 1, неделя года 52"},
    {2024, &kOverlap, 12, 30, "30.12.2024 — весенний семестр: неделя 18, учебная неделя 1, неделя года 53"},
    {2024, &kOverlap, 9, 2, "02.09.2024 — осенний семестр: неделя 1, учебная неделя 1, неделя года 36"},
    {2024, &kOverlap, 9, 1, "01.09.2024 — вне семестра, неделя года 35"},
    {2027, &kSpringOnly, 3, 15, "15.03.2027 — весенний семестр: неделя 6, учебная неделя 1, неделя года 12"},
    {2027, &kSpringOnly, 9, 15, "15.09.2027 — вне семестра, неделя года 38"},
    // an empty cell, and days the month does not have
    {2027, &kDefaults, 3, 0, ""},
    {2027, &kDefaults, 2, 29, ""},
    {2027, &kDefaults, 13, 1, ""},
};

TEST_F(StatusTest, TableOfDays)
{
    for (const Row& row : kRows) {
        Build(row.year, row.settings->first, row.settings->second);
        const TBuiltYear built{row.year, row.settings->first};
        EXPECT_EQ(DayStatusText(state.ArrYear, built, row.year, row.month, row.day), row.text)
            << row.settings->name << " " << row.year << "-" << row.month << "-" << row.day;
    }
}

// Every day of a few years and settings: the numbers are the model's, and the
// semester named is the one an independent build of the first semester alone
// numbers (or else the second).
TEST_F(StatusTest, EveryDayNamesTheSemesterThatNumberedIt)
{
    const Settings weekendStart{"weekendStart", MakeSemester(4, 9, 19, 2), MakeSemester(2, 9, 17, 0)};
    for (const Settings* s : {&kDefaults, &kOverlap, &kSpringOnly, &weekendStart}) {
        for (int32_t year : {1582, 2012, 2024, 2027, 2100}) {
            Build(year, s->first, TSemester{});
            const TArrYear firstAlone = state.ArrYear;
            Build(year, s->first, s->second);
            const TBuiltYear built{year, s->first};
            for (int32_t m = 1; m <= 12; ++m) {
                for (const TDayDesc& d : state.ArrYear[static_cast<size_t>(m - 1)]) {
                    const bool first = firstAlone[static_cast<size_t>(m - 1)][static_cast<size_t>(d.Day - 1)].SemWeek > 0;
                    const std::string date = DateText(year, m, d.Day);
                    std::string expected;
                    if (d.SemWeek == 0)
                        expected = date + " — вне семестра, неделя года " + std::to_string(d.WeekOfYear);
                    else
                        expected = date + (first ? " — осенний" : " — весенний") + " семестр: неделя " +
                                   std::to_string(d.SemWeek) + ", учебная неделя " +
                                   std::to_string(d.StudyWeek) + ", неделя года " +
                                   std::to_string(d.WeekOfYear);
                    ASSERT_EQ(DayStatusText(state.ArrYear, built, year, m, d.Day), expected)
                        << s->name << " " << date;
                    ASSERT_EQ(SemesterOfDay(state.ArrYear, s->first, m, d.Day),
                              d.SemWeek == 0 ? TDaySemester::None
                                             : (first ? TDaySemester::First : TDaySemester::Second));
                }
            }
        }
    }
}

// The line tells of the model only while it is the shown year's: a refused
// year keeps the last model, and the line stays empty until a year is built.
TEST_F(StatusTest, EmptyUnlessTheModelIsTheShownYears)
{
    Build(2027, kDefaults.first, kDefaults.second);
    TBuiltYear built{2027, kDefaults.first};
    EXPECT_EQ(DayStatusText(state.ArrYear, TBuiltYear{}, 2027, 3, 15), "");  // nothing built
    for (int32_t refused : {1581, 202, 0, -2027})
        EXPECT_EQ(DayStatusText(state.ArrYear, built, refused, 3, 15), "") << refused;
    // a year change rebuilds, and the line follows the new model
    Build(2028, kDefaults.first, kDefaults.second);
    EXPECT_EQ(DayStatusText(state.ArrYear, built, 2028, 3, 15), "");  // the record is the old year's
    built.Year = 2028;
    EXPECT_EQ(DayStatusText(state.ArrYear, built, 2028, 2, 29),
              "29.02.2028 — весенний семестр: неделя 5, учебная неделя 1, неделя года 10");
    // the largest year: its date keeps every digit
    Build(INT32_MAX);
    built = {INT32_MAX, {}};
    EXPECT_EQ(DayStatusText(state.ArrYear, built, INT32_MAX, 12, 31).substr(0, 16), "31.12.2147483647");
}

// The line as the window shows it: a day's holiday mark comes before the
// semester part, and January days of an autumn semester that runs past New
// Year are told in its academic year.
TEST_F(StatusTest, HolidayMarksAndTheContinuedAutumnSemester)
{
    // Spring from Monday 8 February 2027: 23 February is in its week 3 (22 to
    // 28 February), study week 1; 2027 begins on a Friday, so 22 February
    // opens week 9 of the year.  Autumn 2026 from Tuesday 1 September, 18
    // weeks: week 18 is 28 December 2026 to 3 January 2027, study week 2.
    const TSemester first = MakeSemester(1, 9, 18, 1);
    const TSemester second = MakeSemester(8, 2, 18, 1);
    Build(2027, first, second);
    const TBuiltYear built{2027, first};
    // The rules alone: 9 May 2027 is a Sunday, its day off moves to Monday 10
    // May.  The spring semester's week 18 is 7 to 13 June.
    std::vector<THolidayDay> marks = HolidayDaysOfYear(2027);
    // A decree's working Saturday and a shortened weekday, as a calendar file gives them.
    const auto mark = [](int32_t month, int32_t day, THolidayKind kind, bool weekend) {
        THolidayDay d;
        d.Month = month;
        d.Day = day;
        d.Kind = kind;
        d.Weekend = weekend;
        return d;
    };
    marks.push_back(mark(11, 6, THolidayKind::WorkingDay, true));
    marks.push_back(mark(11, 7, THolidayKind::WorkingDay, true));
    marks.push_back(mark(4, 30, THolidayKind::Shortened, false));
    const std::pair<std::pair<int32_t, int32_t>, const char*> rows[] = {
        {{2, 23}, "23.02.2027 — День защитника Отечества; весенний семестр: неделя 3, учебная неделя 1, неделя года 9"},
        {{2, 24}, "24.02.2027 — весенний семестр: неделя 3, учебная неделя 1, неделя года 9"},
        {{1, 2}, "02.01.2027 — Новогодние каникулы; осенний семестр 2026/27: неделя 18, учебная неделя 2, неделя года 1"},
        {{1, 4}, "04.01.2027 — Новогодние каникулы; вне семестра, неделя года 2"},
        {{5, 10}, "10.05.2027 — перенесённый выходной; весенний семестр: неделя 14, учебная неделя 2, неделя года 20"},
        {{6, 12}, "12.06.2027 — День России; весенний семестр: неделя 18, учебная неделя 2, неделя года 24"},
        {{11, 6}, "06.11.2027 — рабочая суббота; осенний семестр: неделя 10, учебная неделя 2, неделя года 45"},
        {{11, 7}, "07.11.2027 — рабочее воскресенье; осенний семестр: неделя 10, учебная неделя 2, неделя года 45"},
        {{4, 30}, "30.04.2027 — весенний семестр: неделя 12, учебная неделя 2, неделя года 18"},
        {{2, 30}, ""},
    };
    for (const auto& [date, text] : rows)
        EXPECT_EQ(DayStatusLine(state.ArrYear, built, 2027, date.first, date.second, marks), text)
            << date.first << "-" << date.second;
    // Without marks the continuation still stands; ordinary days read as before.
    EXPECT_EQ(DayStatusLine(state.ArrYear, built, 2027, 1, 3, {}),
              "03.01.2027 — осенний семестр 2026/27: неделя 18, учебная неделя 2, неделя года 1");
    for (int32_t m = 2; m <= 12; ++m)
        for (const TDayDesc& d : state.ArrYear[static_cast<size_t>(m - 1)])
            ASSERT_EQ(DayStatusLine(state.ArrYear, built, 2027, m, d.Day, {}),
                      DayStatusText(state.ArrYear, built, 2027, m, d.Day))
                << m << "-" << d.Day;
    // A refused year: nothing, marks or not.
    EXPECT_EQ(DayStatusLine(state.ArrYear, built, 2028, 2, 23, marks), "");
}

TEST(CellText, DayNumberWithOrWithoutMarker)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"5", 5}, {"5 #", 5}, {"31 #", 31}, {"17", 17}, {"", 0}, {" #", 0},
        {"#", 0}, {"05", 0}, {"x", 0}, {"123", 0}, {"5#", 0}, {"-5", 0},
    };
    for (const auto& [text, day] : cases)
        EXPECT_EQ(DayOfCellText(text), day) << '"' << text << '"';
}

// ---------------------------------------------------------------- notes list

TEST(NoteDates, WeekdayAndDateAgreeWithTheCivilCalendar)
{
    EXPECT_EQ(WeekDayDateText(2027, 3, 15), "Пн. 15.03.2027");
    EXPECT_EQ(WeekDayDateText(2024, 12, 31), "Вт. 31.12.2024");
    const char* const names[] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
    for (int y : {1582, 1900, 2000, 2024, 2027, 2100}) {
        int days = 0;
        for (int m = 1; m <= 12; ++m) {
            const auto ym = chr::year{y} / chr::month{static_cast<unsigned>(m)};
            ASSERT_EQ(DaysInMonth(y, m), static_cast<int>(unsigned{(ym / chr::last).day()}));
            days += DaysInMonth(y, m);
            for (int d = 1; d <= DaysInMonth(y, m); ++d) {
                const chr::weekday wd{chr::sys_days{ym / chr::day{static_cast<unsigned>(d)}}};
                ASSERT_EQ(WeekDayDateText(y, m, d),
                          std::string(names[wd.c_encoding()]) + ". " + DateText(y, m, d));
            }
        }
        EXPECT_EQ(days, chr::year{y}.is_leap() ? 366 : 365);
    }
    EXPECT_EQ(DaysInMonth(2027, 0), 0);
    EXPECT_EQ(DaysInMonth(2027, 13), 0);
}

TEST(NoteSummary, FirstLineOfTheNotesOwnText)
{
    const std::string rule(80, '~');
    const std::string heading = "            ЗАМЕТКИ К 15-3-2027";
    const std::pair<std::string, std::string> cases[] = {
        {heading + "\n" + rule + "\n\nКупить мел\nвторая строка\n", "Купить мел"},
        {heading + "\n" + rule + "\n\n", ""},                       // a new note saved unchanged
        {"", ""},
        {"   \n\t\n", ""},
        {"Без заголовка\nдальше", "Без заголовка"},
        {heading + "\n" + rule + "\n  \n   отступ и хвост  \t\n", "отступ и хвост"},
        {heading + "\nсразу текст", "сразу текст"},                 // the rule was deleted
        {"первая\nЗАМЕТКИ К себе", "первая"},
        {"\nЗАМЕТКИ К экзамену", "ЗАМЕТКИ К экзамену"},            // a heading only as the first line
        {rule + "\n~ не линия", "~ не линия"},
    };
    for (const auto& [text, line] : cases)
        EXPECT_EQ(NoteSummaryLine(text), line) << text;
}

}  // namespace

// Russian counts take one of three word forms; the teens are the exception
// to the last digit.  Forms as a Russian grammar states them.
TEST(CountTexts, WordFormFollowsTheCount)
{
    const struct {
        int64_t count;
        const char* expected;
    } cases[] = {{0, "0 недель"},     {1, "1 неделя"},     {2, "2 недели"},     {4, "4 недели"},
                 {5, "5 недель"},     {11, "11 недель"},   {12, "12 недель"},   {14, "14 недель"},
                 {19, "19 недель"},   {21, "21 неделя"},   {22, "22 недели"},   {35, "35 недель"},
                 {101, "101 неделя"}, {111, "111 недель"}, {112, "112 недель"}, {1004, "1004 недели"}};
    for (const auto& c : cases)
        EXPECT_EQ(CountText(c.count, "неделя", "недели", "недель"), c.expected) << c.count;
}
