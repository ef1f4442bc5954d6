// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TeachingDays: how many teaching days a semester of an academic year has,
// by weekday and study week, and which holidays took days away.
//
// A teaching day is a day the semester numbers (TAcademicYear::Days),
// Monday to Saturday, that is neither a holiday nor a day off moved onto a
// working day; a Sunday counts only where it is made a working day.  What a
// date is comes from a classifier, so the table works with any source of
// holidays (and with none: every day ordinary).
//
//   TeachingDays      the table of a semester
//   TeachingDaysText  the table as tab-separated text for a spreadsheet
//
// Pure C++, no Qt.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/AcademicYear.h"
#include "model/MainData.h"

// What a date is, beyond its weekday.
enum class TDayClass {
    Ordinary,        // as its weekday says (a shortened day is ordinary)
    Holiday,         // a public holiday
    DayOff,          // a working day made a day off (a holiday's day off moved onto it)
    WorkingWeekend,  // a Saturday or Sunday made a working day
};

// The class of a date; for a Holiday or DayOff it may put the holiday's name
// into *name (never null when called from here).
using TDayClassifier = std::function<TDayClass(int32_t year, int32_t month, int32_t day, std::string* name)>;

// A date of the semester a holiday or a moved day off took away.
struct TTakenDay {
    TCivilDate Date;
    std::string Name;  // the classifier's name, or "перенесённый выходной" /
                       // "праздник" when it gave none
};

// One cell: the teaching days of one weekday in one study week.
struct TTeachingCell {
    int32_t Count = 0;               // == Dates.size()
    std::vector<TCivilDate> Dates;   // in date order
    std::vector<TTakenDay> Taken;    // in date order
};

struct TTeachingRow {
    WeekDay Day = WeekDay::Monday;
    TTeachingCell Cells[2];  // study week 1, study week 2
    int32_t Total = 0;       // both cells
};

struct TTeachingTable {
    TDaySemester Semester = TDaySemester::None;
    int32_t StartYear = 0;   // of the academic year
    // Monday .. Saturday, then Sunday when a Sunday of the semester is made
    // a working day.
    std::vector<TTeachingRow> Rows;
    int32_t ColumnTotals[2] = {0, 0};
    int32_t Total = 0;
    // Numbered days of study week 0 (a first week of no study-week number):
    // counted in no column.
    int32_t WithoutStudyWeek = 0;
};

// The table of the autumn (First) or spring (Second) semester of `year`;
// empty rows for None.
TTeachingTable TeachingDays(const TAcademicYear& year, TDaySemester semester, const TDayClassifier& classify);

// The table for the clipboard, lines ending in '\n':
//   "День недели\tУчебная неделя 1\tУчебная неделя 2\tВсего"
//   "Пн\t8\t9\t17" ... (weekday names as WeekDayNames)
//   "Всего\t53\t50\t103"
std::string TeachingDaysText(const TTeachingTable& table);
