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

#include "model/YearModel.h"

// Advances `sem` by the day just filled and numbers the day when the
// semester counts it.
void MarkSemester(TDayDesc& day, TSemester& sem);
