// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ToExcel: the year as a new spreadsheet workbook.
//
// YearWorkbook describes the workbook cell by cell: one worksheet
// "Календарь" holding the year title, the twelve month blocks (four rows of
// three, placed by ExcelBlockPos, each taken from the month page of
// MainData) and, with semester information, the two-line legend.
// ExportToExcel has the writer program make the .xlsx file of it
// (WorkbookFile), saves it as a new file "<ExcelFileTitle>.xlsx" in the
// user's documents folder and opens it in the desktop's spreadsheet
// application (SpreadsheetDesktop).  Without such an application the file
// is written all the same and only named.
//
// Every failure is reported here in a modal warning box, and the command
// ends normally: a workbook whose file could not be written gets the write
// failure message, an application that does not start the connect failure
// message with the system's reason (and the file it was to open is removed
// again, so that a failed export leaves no workbook).

#include <QString>
#include <cstdint>
#include <optional>

#include "export/xlsx/XlsxBook.h"
#include "model/ProgramState.h"

// Where a month's block starts on the sheet: the month name stands at
// (Row, Col + 1), page cell (r, c) at (Row + r, Col + c).  Numbered from 1
// as the sheet numbers its cells.
struct TExcelBlockPos {
    int32_t Row;
    int32_t Col;
};

// Entry m - 1 is month m.
extern const TExcelBlockPos ExcelBlockPos[12];

// The title cell's text is the shown year (SelYear) followed by this.
extern const char* const ExcelTitleSuffix;   // " ГОД"
extern const char* const ExcelSheetName;     // "Календарь"
extern const char* const ExcelLegendLine1;   // "*  - Номер учебной недели"
extern const char* const ExcelLegendLine2;   // "** - Номер недели в семестре"

// A workbook written: its file, and the number of weeks of the year its
// month blocks show (the week of 31 December in the year model, 53 or 54).
struct TWorkbookWritten {
    QString File;
    int32_t Weeks;
    // No application is set to open .xlsx files: the file was written and
    // not opened.
    bool NoApplication = false;
};

// The workbook of the year in the program state (SelYear, ArrYear, the
// semester rows as OutputsCarrySemesterRows says).  Leaves the last month
// laid out in the shared page buffer MonthPage, as the other year outputs do.
xlsx::Book YearWorkbook(TProgramState& state);

// Nothing when the export failed (its message was shown).
std::optional<TWorkbookWritten> ExportToExcel(TProgramState& state);

// The name the workbook's file takes: "Календарь <year>".
QString ExcelFileTitle(int32_t year);

// The message when the spreadsheet application cannot be started, with the
// system text of `systemCode`.
QString ExcelConnectFailureText(int systemCode);
// The workbook was made but its file could not be written; `failure`
// names the folder or program and the system's reason.
QString WorkbookWriteFailureText(const QString& failure);
