// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SemesterMarking: the one home of the semester rule.
//
// A semester arms on its start date, starts counting on the first working
// day (Monday .. Friday) from there, and numbers every day until the Sunday
// that closes its last week: the week within the semester (SemWeek) and the
// alternating study week (StudyWeek), which changes every Monday.  The year
// builder runs the rule day by day for both semesters; the academic year
// (AcademicYear.h, which the calendar files use) and the status line replay
// it to tell the two apart.
//
// Where two semesters number the same day, StandsOver says whose numbers
// stand; the builder, the academic year and through them every output ask it.

#include <cstdint>

#include "model/YearModel.h"

// One of the two semesters: First is the autumn semester, Second the spring
// semester; None for a day no semester numbers.
enum class TDaySemester { None, First, Second };

// Whether semester `a`, which starts in calendar year `aYear`, stands over
// semester `b`, which starts in `bYear`, on a day both number: a day belongs
// to the semester that started last, so a semester takes over from its
// first day and the one before it gives up the days it would still have
// numbered.  Semesters start one after another as the academic years run:
// the spring semester of a year, then the autumn semester of that year,
// then the spring semester of the next year; that order decides, whatever
// dates the settings give, so that the calendar year and the academic year
// never disagree on a day.  A semester (None aside) stands over None.
constexpr bool StandsOver(TDaySemester a, int32_t aYear, TDaySemester b, int32_t bYear)
{
    if (a == TDaySemester::None)
        return false;
    if (b == TDaySemester::None)
        return true;
    // The place in the order: two a year, the autumn semester second.
    const auto place = [](TDaySemester s, int32_t year) {
        return 2 * int64_t{year} + (s == TDaySemester::First ? 1 : 0);  // no overflow in 64 bits
    };
    return place(a, aYear) > place(b, bYear);
}

// Advances `sem` by the day just filled and numbers the day when the
// semester counts it.
void MarkSemester(TDayDesc& day, TSemester& sem);
