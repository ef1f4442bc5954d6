// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ProgramState: what more than one window reads and writes, as plain
// globals, zero or empty at start-up and alive until the program ends.

#include <cstdint>
#include <string>

#include "model/MonthPage.h"
#include "model/YearModel.h"

extern int32_t SelYear;
extern int32_t SelMonth;
extern int32_t NowYear;
extern int32_t NowMonth;
extern int32_t NowDay;
extern std::string ExeDir;       // program folder, no trailing separator
extern std::string IniFileName;  // semester settings file
extern TArrYear ArrYear;         // model of the last year built
extern TMonthPage MonthPage;     // the one page buffer shared by all outputs
extern TSemester Sem1;           // first (autumn) semester
extern TSemester Sem2;           // second (spring) semester
extern int32_t ShowMode;         // grid header: a WeekNumbering, 0 before the first display
extern int32_t WithSemInfo;      // 1: outputs carry the semester rows, 0: they do not
extern std::string NoteDay;
extern std::string NoteMonth;
extern std::string NoteYear;
extern std::string NoteFileName;

// Whether the year outputs carry the semester information: the semester
// rows of every month page and the legend under the months.  The output
// commands set WithSemInfo to 0 or 1; any value above 0 counts as 1.
inline bool OutputsCarrySemesterRows()
{
    return WithSemInfo > 0;
}

// Puts every state variable back to its start-up value (zero or empty).
void ResetProgramState();
