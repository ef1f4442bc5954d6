// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SemesterWeeks: the semester weeks of a built year as runs of days, the
// events of the calendar file a teacher imports into a calendar application.
//
// A run is a stretch of consecutive days of the year model that carry the
// same nonzero semester week and study week.  A run never crosses a Monday
// (a semester week ends on a Sunday, so two weeks that happen to carry equal
// numbers stay two events) and never mixes the two semesters: every day
// belongs to the semester whose numbers it shows, the first one where both
// count.  Pure C++, no Qt.

#include <cstdint>
#include <string>
#include <vector>

#include "MainData.h"

struct TWeekRun {
    int32_t Semester;    // 1 first (autumn), 2 second (spring)
    int32_t SemWeek;     // week within the semester, >= 1
    int32_t StudyWeek;   // alternating study week, 0 .. 2
    int32_t Part;        // 1; 2, 3 .. for a further stretch of the same semester week
    int32_t FirstMonth;  // first day of the run
    int32_t FirstDay;
    int32_t LastMonth;   // last day of the run, the same week
    int32_t LastDay;
};

// The runs of `year` in date order.  `sem1` is the first semester the year
// was built with; only its parameters are read (its running fields may hold
// what the build left behind).  A day it numbers belongs to it, every other
// numbered day to the second semester, which the builder marks first.  The
// numbers themselves always come from `year`.
std::vector<TWeekRun> SemesterWeekRuns(const TArrYear& year, const TSemester& sem1);

// The title of a run's event: "Неделя семестра N, учебная неделя K" (UTF-8).
std::string SemesterWeekSummary(const TWeekRun& run);

// An identifier that the same semester week of the same year keeps on every
// export, so that importing again updates the events instead of adding them.
std::string SemesterWeekUid(int32_t year, const TWeekRun& run);

// Years a calendar file can hold: the iCalendar library takes dates up to
// the year 3000, and the event of a week cut by 31 December ends on
// 1 January of the next year.
constexpr int32_t HighestCalendarFileYear = 2999;
