// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MonthPage: the fixed layout of one month that the printout, the picture
// and the workbook all read (YearLayout.h arranges twelve of them).
//
// Rows 1 .. 7 are the weekday rows (DayRow), Monday at the top, with the
// weekday names in column 1 and the day numbers in the week columns 2 .. 7
// (WeekColumns).  Rows 8 and 9 carry, when the outputs carry semester
// information, the study week ("*") and the week in the semester ("**") of
// each week column.  A cell that receives nothing holds a single space.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/Calendar.h"

// One cell of a month page: a text of at most two characters.  The two
// character slots hold UTF-8, so a slot takes up to four bytes.
struct TPageCell {
    uint8_t Len = 0;    // bytes in use, 0 .. 8
    char Text[8] = {};

    void Assign(std::string_view s);  // keeps the first two characters
    std::string_view View() const { return {Text, Len}; }
    std::string Str() const { return std::string(View()); }
};

// The size of a page, and where its parts stand.
inline constexpr int PageRows = 9;
inline constexpr int PageColumns = 7;
inline constexpr int PageLabelColumn = 1;  // weekday names, "*" and "**"
inline constexpr int PageFirstWeekColumn = 2;
inline constexpr int PageStudyWeekRow = 8;  // "*": StudyWeek of each week column
inline constexpr int PageSemWeekRow = 9;    // "**": SemWeek of each week column
static_assert(PageFirstWeekColumn + 6 - 1 == PageColumns, "a month has at most six week columns");
static_assert(Number(DayRow::Sunday) + 2 == PageRows, "two semester rows below the weekday rows");

// PageRows x PageColumns cells, numbered from 1: row 1 at the top, column 1
// (the row labels) at the left, as every output reads the page.
struct TMonthPage {
    TPageCell Cells[PageRows][PageColumns];

    TPageCell& operator()(int row, int col) { return Cells[row - 1][col - 1]; }
    const TPageCell& operator()(int row, int col) const { return Cells[row - 1][col - 1]; }
};

struct TProgramState;

// Lays month `month` of state.ArrYear out into `page`; month outside 1..12
// leaves the page blank.  The semester rows are filled only when the outputs
// carry them (state.OutputsCarrySemesterRows).
void FillMonthPage(const TProgramState& state, int32_t month, TMonthPage& page);
