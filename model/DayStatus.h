// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DayStatus: one day of the year model in words.
//
//   DayStatusText   the status line under the main window's tabs, for the
//                   grid's current day: its date, the semester that numbers
//                   it with its week and study week, and its week of the year
//   ShownMonthColumns  the week columns of a month as the grid numbers them
//   DayOfCellText   the day number a grid cell stands for
//   DateText        dd.mm.yyyy
//
// The numbers are those of ArrYear, the same the grid and the outputs show.
// Pure C++ over the records of MainData; the window (ui/CalendarGrid.cpp)
// shows the text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/DaySemester.h"
#include "model/Holidays.h"
#include "model/MainData.h"

// What the year model was built from.  The window records it after every
// build it asks for: the semester records change without a build (the save
// button and a refused year take the controls over again), so the model's
// own year and semesters are kept here.
struct TBuiltYear {
    int32_t Year = 0;    // 0: no year built yet
    TSemester First{};   // the first semester as it entered the build
    TSemester Second{};  // the second semester as it entered the build
};

// The status line for day `day` of month `month`, shown while the window's
// year is `shownYear`:
//   "15.03.2027 — весенний семестр: неделя 6, учебная неделя 1, неделя года 12"
//   "04.08.2027 — вне семестра, неделя года 32"
// Empty for day 0 (an empty cell), for a day or month the model does not
// hold, and when the model is not the shown year's (nothing built yet, or a
// year below LowestYear typed, whose grid keeps the days of the last year
// built).
std::string DayStatusText(const TArrYear& model, const TBuiltYear& built, int32_t shownYear,
                          int32_t month, int32_t day);

// The words a day's holiday mark puts before the semester part of the status
// line: the holiday's name, "перенесённый выходной", "рабочая суббота" (or
// "рабочее воскресенье" when `sunday`); empty for a mark that changes
// nothing a teacher plans by (a shortened weekday).
std::string HolidayMarkText(const THolidayDay& mark, bool sunday = false);

// The status line as the window shows it: DayStatusText, where an autumn
// semester continued into January stands over the calendar year's numbers
// (ContinuedDayStatusText) unless the spring semester has taken over,
// with the day's holiday mark from `marks` (the
// shown year's HolidayDaysOfYear, empty with marking off) before the rest:
//   "23.02.2027 — День защитника Отечества; весенний семестр: неделя 3, учебная неделя 1, неделя года 9"
//   "04.01.2027 — осенний семестр 2026/27: неделя 18, учебная неделя 2, неделя года 2"
std::string DayStatusLine(const TArrYear& model, const TBuiltYear& built, int32_t shownYear, int32_t month,
                          int32_t day, const std::vector<THolidayDay>& marks);

// The week columns of month `month` of `model` as the grid shows them: the
// columns of the month (WeekColumns), each with the numbers of its first
// day that AcademicNumberOf numbers with the built year's semesters, the
// numbers the status line tells.  They are the calendar year model's, but
// for the days of an autumn semester's continuation into January, which
// that model leaves without numbers.  Without a built year (Year below
// LowestYear) the model's own.  None for a month the model does not hold.
TMonthColumns ShownMonthColumns(const TArrYear& model, const TBuiltYear& built, int32_t month);

// The day number of a grid cell's text: "5" and "5 #" (the note marker) give
// 5; an empty text, or one that is no day number, gives 0.
int32_t DayOfCellText(std::string_view text);

// "05.03.2027": day and month with two digits, the year with at least four.
std::string DateText(int32_t year, int32_t month, int32_t day);
