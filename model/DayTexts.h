// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DayTexts: the texts of a day outside the year model: its cell in the
// grid, the path of its note file, and the number conversions every typed
// or stored number goes through.

#include <cstdint>
#include <string>
#include <string_view>

// Separator between the folders of a path on this system.
constexpr char PathDelim = '/';
// Notes folder inside the program folder.
extern const char* const NotesFolderName;  // "NOTEs"
// Marker behind a day number in the grid for a day that has a note.
extern const char* const NoteMarker;  // " #"

// The text of a day's cell in the grid: the day's number, followed by
// NoteMarker when the day has a note.
std::string DayCellText(std::string_view day, bool hasNote);
// The day part of a cell's text: the text without the marker.  Only the
// marker's last character is compared; a cell that ends in it loses as many
// characters as the marker has.
std::string_view DayOfNoteCell(std::string_view cell);

// Note file name of a day: year "-" month "-" day ".txt", each number as
// given ("2025-3-5.txt" from "2025", "3", "5").
std::string NoteFileNameOfDay(std::string_view year, std::string_view month, std::string_view day);
// The notes folder of a data folder: dataDir + "/NOTEs".
std::string NotesFolderPath(std::string_view dataDir);
// Note file path for a day: ExeDir + "/NOTEs/" + year "-" month "-" day ".txt".
std::string NotePath(std::string_view exeDir, std::string_view year, std::string_view month,
                     std::string_view day);

// Text to a 32-bit signed integer, as the program reads every number typed
// or stored: leading blanks and one sign are accepted; empty text, anything
// but digits after them, and values outside the 32-bit range fail.
bool StrToInt32(std::string_view text, int32_t& value);

// Decimal text of an integer, no leading zeros.
std::string IntToStr(int64_t value);

// The Russian word form that goes with a count: `one` for 1, 21, 101 ...
// ("неделя"), `few` for 2-4, 22-24 ... ("недели"), `many` for the rest,
// 11-14 included ("недель").
const char* PluralWord(int64_t count, const char* one, const char* few, const char* many);
// The count and that word: "18 недель".
std::string CountText(int64_t count, const char* one, const char* few, const char* many);
