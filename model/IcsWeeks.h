// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// IcsWeeks: the semester weeks a calendar file of one year carries, numbered
// as the academic year numbers them.
//
// A week is named by its semester and the year that semester starts in, so
// the same week gets the same identifier, and the same dates, in every
// year's file that holds it.  The week cut by 31 December is one event that
// ends in January.
//
// The file of year Y holds, whole, the three semesters that can number a day
// of Y: the autumn semester of Y-1 (going on into January of Y), the spring
// semester that starts in Y and the autumn semester of Y.  Each of them has
// every week number up to kIcsMaxWeeks in the file: the weeks it reaches as
// they are, the others as cancelled, at the dates they would have had.  So
// importing any year's file over an older one leaves each of these weeks as
// the newer file says, whichever year's file first brought it.

// Pure C++, no Qt.

#include <cstdint>
#include <string>
#include <vector>

#include "model/AcademicYear.h"
#include "model/MainData.h"

// Years a calendar file can hold: the iCalendar library takes dates up to
// the year 3000, and the event of a week cut by 31 December ends on
// 1 January of the next year.  Every iCalendar output stops here: the
// weeks, the holidays, the note journals.
constexpr int32_t HighestCalendarFileYear = 2999;

// The longest semester the settings offer.
constexpr int32_t kIcsMaxWeeks = 19;

// One event of the file.
struct TIcsWeek {
    TDaySemester Semester = TDaySemester::None;  // First: autumn, Second: spring
    int32_t StartYear = 0;  // the year the semester starts in
    int32_t SemWeek = 0;    // 1 .. kIcsMaxWeeks (more for a longer record)
    int32_t StudyWeek = 0;  // 0 .. 2; 0 for a cancelled week
    int32_t Part = 1;       // 2, 3 .. for a further stretch of the same week,
                            // where another semester's day cuts into it
    bool Cancelled = false; // the semester does not reach this week
    TCivilDate First;       // its first day
    TCivilDate Last;        // its last day, the same Monday-to-Sunday week

    bool operator==(const TIcsWeek&) const = default;
};

// The events of the file of `year`, in date order, the cancelled ones after
// the others.  `first` and `second` are the semester records; only their
// parameters are read.  Nothing for a year below LowestYear or above
// HighestCalendarFileYear.
std::vector<TIcsWeek> IcsWeeksOfYear(int32_t year, const TSemester& first, const TSemester& second);

// The weeks a file holds that are not cancelled.
int32_t IcsLiveWeekCount(const std::vector<TIcsWeek>& weeks);

// "godnik-sem-2026-autumn-week-18@godnik" ("-part-2" before the "@" for a
// further stretch).  The right-hand side is fixed, not the application id:
// a new id would give every imported week a twin.
std::string IcsWeekUid(const TIcsWeek& week);

// "Неделя семестра 18, учебная неделя 2"; "Неделя семестра 18 (нет в
// семестре)" for a cancelled week.
std::string IcsWeekSummary(const TIcsWeek& week);

// "Осенний семестр 2026/27" or "Весенний семестр 2026/27": the academic year.
std::string IcsWeekCategory(const TIcsWeek& week);
