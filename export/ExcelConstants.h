// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spreadsheet application's automation vocabulary: its program
// identifier and the numeric codes its members take.  The export command
// speaks it and the program's own server answers it, so both read the codes
// from here.

#include <cstdint>

namespace excel {

// Program identifier of the spreadsheet application's top object.
inline constexpr char kProgId[] = "Excel.Application";

// Workbooks.Add template: a new workbook holding a single worksheet.
inline constexpr int32_t kOneWorksheetTemplate = -4167;

// HorizontalAlignment short codes.
inline constexpr int32_t kHAlignGeneral = 1;
inline constexpr int32_t kHAlignLeft = 2;
inline constexpr int32_t kHAlignCenter = 3;
inline constexpr int32_t kHAlignRight = 4;
inline constexpr int32_t kHAlignFill = 5;
inline constexpr int32_t kHAlignJustify = 6;
inline constexpr int32_t kHAlignCenterAcrossSelection = 7;

// VerticalAlignment short codes.  The same small numbers mean other things
// than the horizontal ones: 2 is centred here but left there.
inline constexpr int32_t kVAlignTop = 1;
inline constexpr int32_t kVAlignCenter = 2;
inline constexpr int32_t kVAlignBottom = 3;
inline constexpr int32_t kVAlignJustify = 4;
inline constexpr int32_t kVAlignDistributed = 5;

// The named alignment constants, accepted beside the short codes; centre,
// justify and distributed serve both directions.
inline constexpr int32_t kXlLeft = -4131;
inline constexpr int32_t kXlRight = -4152;
inline constexpr int32_t kXlTop = -4160;
inline constexpr int32_t kXlBottom = -4107;
inline constexpr int32_t kXlCenter = -4108;
inline constexpr int32_t kXlJustify = -4130;
inline constexpr int32_t kXlDistributed = -4117;

// Sheet size and the limits of what a cell and a column take.
inline constexpr int32_t kMaxRow = 1048576;
inline constexpr int32_t kMaxCol = 16384;
inline constexpr int32_t kMaxColumnWidth = 255;   // characters
inline constexpr int32_t kMaxCellText = 32767;    // UTF-16 code units
inline constexpr int32_t kMaxSheetName = 31;

}  // namespace excel
