// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// YearBuilder: turns a year and the two semesters Sem1 and Sem2 of the
// program state into its year model ArrYear, one day after another.

#include <cstdint>

#include "model/ProgramState.h"
#include "model/YearModel.h"

extern const char* const YearTooSmallMessage;  // shown when CalcYear refuses a year
constexpr int32_t LowestYear = 1582;

// Rebuilds state.ArrYear for `year` from state.Sem1 and state.Sem2.
// Returns false, and leaves the model as it was, for a year below LowestYear; the caller shows YearTooSmallMessage.
// Leap years and weekdays follow the proleptic Gregorian calendar for every
// year up to INT32_MAX.
bool CalcYear(TProgramState& state, int32_t year);

// Fills `year` with 12 months; `firstWeekDay` is the weekday of 1 January
// (1 = Sunday; another number counts as 1).  Every day is zeroed and
// written, then numbered by MarkSemester with sem2 and then with sem1, so
// that where both count the first semester's numbers stand (StandsOver: it
// starts after the spring semester of its year); both records keep the
// running state the year's last day left them.
void FillYear(bool leap, int32_t firstWeekDay, TSemester& sem1, TSemester& sem2, TArrYear& year);
