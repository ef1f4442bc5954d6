// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// YearNotes: the texts of the list of a year's notes (ui/NotesYear).
//
//   DaysInMonth      (Calendar.h) the days a month has
//   WeekDayDateText  "Пн. 15.03.2027", a note's date with its weekday
//   NoteSummaryLine  the line that stands for a note in the list
//
// Pure C++; the window reads the files (platform/NoteFile) and shows the rows.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/Calendar.h"

// The weekday name, ". " and DateText: "Пн. 15.03.2027".  The day must exist.
std::string WeekDayDateText(int32_t year, int32_t month, int32_t day);

// The first line of a new note (ui/UnitNote): twelve blanks, "ЗАМЕТКИ К ",
// then the date as day-month-year without leading zeros.
std::string NewNoteHeading(std::string_view day, std::string_view month, std::string_view year);

// The first line of a note's own text: past the heading a new note starts
// with ("ЗАМЕТКИ К 15-3-2027" after blanks, as the first line), past its
// line of '~' and past blank lines; blanks around it removed.  Lines are
// separated by '\n' (UTF-8 text).  Empty when the note has no such line.
std::string_view NoteSummaryLine(std::string_view text);
