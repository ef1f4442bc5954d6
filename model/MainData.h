// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MainData: the calendar model of Godnik.
//
// Everything that more than one window needs, one concern a header, all
// included here:
//
//   Calendar.h        the tables (WeekDayNames, MonthDescs, DowRows), the
//                     WeekDay and DayRow numbers, leap years, the weekday of
//                     1 January, month lengths
//   YearModel.h       the records of the year model (TDayDesc, TArrMonth,
//                     TArrYear) and of a semester (TSemester)
//   SemesterMarking.h MarkSemester, the one home of the semester rule
//   YearBuilder.h     CalcYear checks a year and rebuilds ArrYear for it;
//                     FillYear writes the days one by one
//   WeekColumns.h     the week columns of a month, which the grid and the
//                     page both show (MonthColumns: those of ArrYear)
//   MonthPage.h       FillMonthPage lays one month of ArrYear out as a
//                     9 x 7 page (TMonthPage)
//   ProgramState.h    the program state, one object the windows share
//   DayTexts.h        a day's grid cell text, note paths, number texts
//
// The builder is plain: FillYear writes each day of the year, zeroed and
// then filled, and runs MarkSemester on it for Sem2 and then Sem1; nothing
// is kept between builds.  The grid and the month page read ArrYear afresh
// each time, through WeekColumns, so whatever ArrYear holds is what they
// show.
//
// The library is pure C++ and knows nothing of Qt; the windows (ui/) show
// what it computes.  Texts are UTF-8 in memory; files on disk are
// Windows-1251 and converted at the edge (platform/).
//
// Weekday numbers run 1 = Sunday .. 7 = Saturday everywhere (WeekDay); a
// week runs Monday to Sunday and a Sunday closes its week.  Rows of a month
// layout run Monday = 1 .. Sunday = 7 (DayRow, table DowRows).  The year
// outputs share their arrangement in YearLayout.h.

#include "model/Calendar.h"
#include "model/DayTexts.h"
#include "model/MonthPage.h"
#include "model/ProgramState.h"
#include "model/SemesterMarking.h"
#include "model/WeekColumns.h"
#include "model/YearBuilder.h"
#include "model/YearModel.h"
