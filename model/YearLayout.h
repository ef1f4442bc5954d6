// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// YearLayout: the arrangement the three year outputs share (the printed
// page, the picture and the workbook).
//
// A year output has a title (the year followed by YearTitleSuffix), twelve
// month blocks in four rows of three, each laid out from the month page
// (FillMonthPage), and, when the outputs carry semester information, a
// two-line legend for the page rows "*" and "**" below the blocks.  The
// outputs differ only in where and how they put these parts.

#include <cstdint>

#include "model/MainData.h"

// Follows the year in the title of every year output.
inline constexpr const char* YearTitleSuffix = " ГОД";

// The legend explaining the labels of the two semester rows of a page.
inline constexpr const char* YearLegendLine1 = "*  - Номер учебной недели";
inline constexpr const char* YearLegendLine2 = "** - Номер недели в семестре";

// The month blocks stand in four rows of three, January at the top left,
// the months running left to right and then down.
inline constexpr int YearBlockRows = 4;
inline constexpr int YearBlockColumns = 3;

// Month shown by the block in `row` (1 .. 4) and `column` (1 .. 3).
constexpr int32_t MonthOfBlock(int row, int column)
{
    return YearBlockColumns * (row - 1) + column;  // [1, 12]
}

// Whether the outputs carry the legend: exactly when the month pages carry
// the semester rows (OutputsCarrySemesterRows).
inline bool YearHasLegend(const TProgramState& state)
{
    return state.OutputsCarrySemesterRows();
}
