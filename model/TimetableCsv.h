// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TimetableCsv: the timetable's files as text, in a form a spreadsheet opens
// and a department's export can be brought in from.
//
// Three files per academic year, all CSV: UTF-8 (a byte-order mark is
// accepted), one header line naming the columns in any order, the delimiter
// `;` or `,` taken from that line, fields quoted as RFC 4180 says (a quoted
// field may hold the delimiter, a doubled quote and a line break).
//
//   lessons     семестр;день;пара;неделя;недели;предмет;вид;группа;аудитория;время
//               (`недели` and `время` may be left out)
//   exceptions  дата;занятия          25.12.2026;нет   27.12.2026;Пн
//   bells       пара;время            1;08:30-10:00
//
// Values: `осенний`/`весенний`; `Пн`..`Сб` or full names, any case; pair
// `1`..`8`; week `1`, `2` or `обе` (empty: both); weeks `1-9` (empty: the
// whole semester; one number: that week); time `08:30-10:00` (an en dash
// too).  Blank lines are skipped.  A file that cannot be used gives the line
// (1 = the header) and the reason; the text written here reads back equal.
//
// Pure C++, no Qt.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Timetable.h"

// Why a text is no timetable file.
struct TCsvError {
    int32_t Line = 0;     // 1-based line of the file where the record starts
    std::string Reason;   // "неизвестный день недели «Вск»"

    bool operator==(const TCsvError&) const = default;
};

// "строка 3: неизвестный день недели «Вск»".
std::string CsvErrorText(const TCsvError& error);

template <typename T>
struct TCsvResult {
    std::optional<T> Value;  // empty when Error says why
    TCsvError Error;
};

// The lessons file.  A missing required column, an unknown column, a
// repeated column, a record of more or fewer fields than the header, or a
// bad value is an error.
TCsvResult<std::vector<TLesson>> ParseLessonsCsv(std::string_view text);
// The file's text: `;`, the full header, CR LF line ends as a spreadsheet
// writes them, fields quoted where they need it.
std::string LessonsCsvText(const std::vector<TLesson>& lessons);

// The exceptions file; a date twice is an error.  In date order.
TCsvResult<std::vector<TDayException>> ParseExceptionsCsv(std::string_view text);
std::string ExceptionsCsvText(const std::vector<TDayException>& exceptions);

// The bells file; pairs it does not name keep the default time.
TCsvResult<TBellSchedule> ParseBellsCsv(std::string_view text);
std::string BellsCsvText(const TBellSchedule& bells);

// The values one by one, for the editor's cells too.  Each gives nothing for
// a text it does not take (blanks around the text are ignored).
std::optional<TDaySemester> ParseSemesterName(std::string_view text);   // осенний / весенний
std::optional<WeekDay> ParseWeekDayName(std::string_view text);         // Пн .. Сб, понедельник .. суббота
std::optional<int32_t> ParsePair(std::string_view text);                // 1 .. 8
std::optional<TStudyWeeks> ParseStudyWeeks(std::string_view text);      // 1, 2, обе, empty
// "1-9" -> {1, 9}; "5" -> {5, 5}; empty -> {0, 0}.
std::optional<std::pair<int32_t, int32_t>> ParseWeekRange(std::string_view text);
std::optional<TPairTime> ParsePairTime(std::string_view text);          // 08:30-10:00
// "25.12.2026" (also 2026-12-25).
std::optional<TCivilDate> ParseDate(std::string_view text);

// The texts these take back: "Пн", "1"/"2"/"обе", "1-9" (empty for the
// whole semester), "08:30-10:00" (ASCII hyphen).
std::string StudyWeeksText(TStudyWeeks weeks);
std::string WeekRangeText(int32_t first, int32_t last);
std::string PairTimeCsvText(const TPairTime& time);
