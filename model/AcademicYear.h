// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AcademicYear: the semesters of an academic year Y/Y+1, numbered without a
// break at New Year.
//
// The academic year Y/Y+1 is the first (autumn) semester that starts in Y
// and the second (spring) semester that starts in Y+1, by the same two
// semester records the calendar year is built from.  The calendar year
// stops every semester at 31 December; here the autumn semester goes on
// into January of Y+1 for its full length, with the same week count and
// study-week alternation, as if the year had not ended.  The spring
// semester ends where the calendar year ends it: at its own end, or at
// 31 December of Y+1 at the latest.
//
// Each semester is numbered by MarkSemester run day by day from its start
// date, so the rule has one home.  Where two semesters count the same day,
// the one that started last stands (StandsOver), as in the calendar year:
// the spring semester takes over from its first day from an autumn
// semester still running.
//
//   AcademicNumberOf        which semester of which academic year numbers a
//                           date, with its week and study week
//   TAcademicYear           one academic year: its two semesters' dates and
//                           days, and its week rows September to August
//   SemesterHeaderText      "Осенний семестр: 01.09.2026 – 03.01.2027, 18 недель"
//   AcademicSemesterText    "осенний семестр 2026/27: неделя 18, учебная неделя 2"
//   ContinuedDayStatusText  the status line of a January day of a running
//                           autumn semester
//   SemesterOverlapText     the warning for settings under which the spring
//                           semester takes an autumn semester's last days
//
// Pure C++, no Qt.  Dates follow the civil calendar of the year builder.

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "model/DaySemester.h"
#include "model/CivilDate.h"
#include "model/MainData.h"


// Academic years Y/Y+1 this model takes: Y+1 must be a year too.
constexpr int32_t LowestAcademicYear = LowestYear;
constexpr int32_t HighestAcademicYear = INT32_MAX - 1;

// What numbers one day: a semester of an academic year, its week and study
// week.  All zero (Semester None) for a day no semester numbers.
struct TAcademicNumber {
    TDaySemester Semester = TDaySemester::None;  // First: autumn, Second: spring
    int32_t StartYear = 0;  // the academic year StartYear/StartYear+1
    int32_t SemWeek = 0;    // >= 1 when numbered
    int32_t StudyWeek = 0;  // 1 or 2 (0 in week 1 when FirstWeek is 0)

    bool operator==(const TAcademicNumber&) const = default;
};

// One day a semester numbers and whose numbers stand there.
struct TNumberedDay {
    TCivilDate Date;
    int32_t WeekDay = 0;  // 1 = Sunday .. 7 = Saturday
    int32_t SemWeek = 0;
    int32_t StudyWeek = 0;
};

// The first and the last day whose numbers are the semester's
// (TAcademicYear::Days).
struct TSemesterSpan {
    bool Numbered = false;  // false: the semester numbers no day
    TCivilDate First;
    TCivilDate Last;
    int32_t Weeks = 0;  // the week of the last day: Weeks of the record, fewer
                        // for a spring semester cut by 31 December or a
                        // semester whose last days a later one takes, 1 for
                        // a record of 0 weeks (one day)
};

// One Monday-to-Sunday row of the wall planner.
struct TWeekRow {
    TCivilDate Dates[7];          // Monday .. Sunday
    TAcademicNumber Numbers[7];   // of each day, as AcademicNumberOf gives it
    // The row's numbers: those of its first numbered day; None when the row
    // has none.  A week row holds one semester week, except where a
    // semester's start cuts into another's week.
    TAcademicNumber Number;
};

// The one answer to which semester numbers day (year, month, day), of which
// academic year, with what week and study week: of the autumn semester of
// year-1 in its continuation, the spring semester that starts in `year`
// (academic year year-1/year) and the autumn semester of `year`, the one
// that started last of those that number the day (StandsOver).  None for a
// date that does not exist, a year below LowestYear, or a day no semester
// numbers.  `first` and `second` are the semester records; only their
// parameters are read.
TAcademicNumber AcademicNumberOf(int32_t year, int32_t month, int32_t day, const TSemester& first,
                                 const TSemester& second);

class TAcademicYear {
public:
    // The academic year startYear/startYear+1; startYear is clamped into
    // LowestAcademicYear .. HighestAcademicYear.  Only the parameters of the
    // two records are read.
    TAcademicYear(int32_t startYear, const TSemester& first, const TSemester& second);

    int32_t StartYear() const { return Year; }
    // 1 September of StartYear and 31 August of StartYear + 1: the months
    // the wall planner shows.
    TCivilDate FirstDate() const { return {Year, 9, 1}; }
    TCivilDate LastDate() const { return {Year + 1, 8, 31}; }

    // The span of the autumn (First) or spring (Second) semester; not
    // numbered for None.
    TSemesterSpan Span(TDaySemester semester) const;

    // The days of a semester whose numbers stand, in date order: the days
    // its run numbers where AcademicNumberOf gives them to it.  These are
    // the days the teaching-day table counts.
    const std::vector<TNumberedDay>& Days(TDaySemester semester) const;

    // The week rows from the Monday on or before FirstDate to the Sunday on
    // or after LastDate.  A row's days are numbered by whatever semester
    // numbers them, also one of a neighbouring academic year.
    std::vector<TWeekRow> WeekRows() const;

private:
    int32_t Year;
    TSemester First;
    TSemester Second;
    TSemesterSpan AutumnSpan;
    TSemesterSpan SpringSpan;
    std::vector<TNumberedDay> AutumnDays;
    std::vector<TNumberedDay> SpringDays;
};

// "2026/27": the start year and the last two digits of the next one.
std::string AcademicYearText(int32_t startYear);

// "Осенний семестр: 01.09.2026 – 03.01.2027, 18 недель" (or "Весенний
// семестр: ..."); the week count with its Russian plural ("1 неделя",
// "2 недели", "17 недель").  "Осенний семестр: не задан" for a span that
// numbers no day.
std::string SemesterHeaderText(TDaySemester semester, const TSemesterSpan& span);

// "осенний семестр 2026/27: неделя 18, учебная неделя 2" (or "весенний
// семестр ..."); empty for a day no semester numbers.
std::string AcademicSemesterText(const TAcademicNumber& number);

// True when an autumn semester numbers the day in the year after it started:
// a day the calendar year's model cannot number for it.
bool IsContinuation(const TCivilDate& date, const TAcademicNumber& number);

// The status line of a day of an autumn semester's continuation into the
// next year, in the form of DayStatusText:
//   "02.01.2027 — осенний семестр 2026/27: неделя 18, учебная неделя 2, неделя года 1"
// `weekOfYear` is the day's week in the calendar year model.  Empty for any
// other day, also for one the spring semester has taken over.  Such a day
// stands over what the calendar year's model shows for it ("вне семестра").
std::string ContinuedDayStatusText(int32_t year, int32_t month, int32_t day, int32_t weekOfYear,
                                   const TSemester& first, const TSemester& second);

// For the first academic year from fromYear/fromYear+1 to 27 years later
// (28 years bring every weekday and leap year of the start dates round)
// whose autumn semester would still run on the day the spring semester
// begins to count:
//   "Осенний семестр 2025/26 продлился бы до 08.02.2026, но весенний семестр
//    начинает счёт недель 02.02.2026. С этого дня недели считаются по
//    весеннему семестру, и осенний семестр заканчивается 01.02.2026 (18 недель)."
// Empty when no such year is among them.
std::string SemesterOverlapText(int32_t fromYear, const TSemester& first, const TSemester& second);
