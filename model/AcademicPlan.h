// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AcademicPlan: the small rules the academic-year outputs (the wall planner
// and the teaching-day window) share.
//
//   AcademicYearOfShown  which academic year a shown year and month belong to
//   HolidayClassifier    the TDayClassifier of a set of years' holiday marks
//   NotesLeftText        "и ещё 3 заметки": the notes a page had no room for
//
// Pure C++, no Qt.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/Holidays.h"
#include "model/TeachingDays.h"

// The start year of the academic year a shown month belongs to: with
// January to August shown, the academic year that ends in `year`
// (year-1/year); with September to December, the one that starts in it
// (year/year+1).  A month outside 1..12 counts as January.  Never below
// LowestAcademicYear.
int32_t AcademicYearOfShown(int32_t year, int32_t month);

// The class of a date from the marks of its year (HolidayDaysOfYear), for
// the years the map holds; every date of another year is Ordinary.  A
// holiday is Holiday with its name, a moved day off DayOff, a working day
// on a weekend (also a shortened one) WorkingWeekend; a shortened weekday
// is Ordinary.
TDayClassifier HolidayClassifier(std::map<int32_t, std::vector<THolidayDay>> years);

// "и ещё 1 заметка", "и ещё 3 заметки", "и ещё 11 заметок".
std::string NotesLeftText(int32_t count);
