// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ProgramState: what more than one window reads and writes, in one object.
// The program's start makes it and hands it to every window that needs it
// (the main window passes it on to its tabs); a command-line run and every
// test make their own.  Everything is zero or empty until the main window's
// creation fills it in.

#include <cstdint>
#include <string>

#include "model/MonthPage.h"
#include "model/YearModel.h"

struct TProgramState {
    int32_t SelYear = 0;   // the year shown
    int32_t SelMonth = 0;  // the month shown (1 .. 12)
    int32_t NowYear = 0;   // today, as the main window's creation found it
    int32_t NowMonth = 0;
    int32_t NowDay = 0;
    // The data folder: the notes, the holiday files and the preferences.
    // That is the program's folder only when the user may write there;
    // otherwise the user's data folder.  No trailing separator.
    std::string ExeDir;
    std::string IniFileName;  // semester settings file
    TArrYear ArrYear;         // model of the last year built
    TMonthPage MonthPage;     // the one page buffer shared by all outputs
    TSemester Sem1{};         // first (autumn) semester
    TSemester Sem2{};         // second (spring) semester
    int32_t ShowMode = 0;     // grid header: a WeekNumbering, 0 before the first display
    int32_t WithSemInfo = 0;  // 1: outputs carry the semester rows, 0: they do not
    // The day whose note the note window shows: the grid cell's text, its
    // month and year as texts, and the note file's path.
    std::string NoteDay;
    std::string NoteMonth;
    std::string NoteYear;
    std::string NoteFileName;

    // Whether the year outputs carry the semester information: the semester
    // rows of every month page and the legend under the months.  The output
    // commands set WithSemInfo to 0 or 1; any value above 0 counts as 1.
    bool OutputsCarrySemesterRows() const { return WithSemInfo > 0; }
};
