// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ToExcel: the year as a new spreadsheet workbook, written by automation.
//
// ExportToExcel starts the spreadsheet application (excel::kProgId,
// platform/Automation; on this desktop the program's own server in
// SpreadsheetServer), makes it visible, adds a workbook, names its first
// worksheet "Календарь", and FillSheet writes the year title, the twelve
// month blocks (four rows of three, placed by ExcelBlockPos, each taken
// from the month page of MainData) and, with semester information, the
// two-line legend.  Every value is its own call; nothing is batched.  It
// lets go of the application last, with Release, so that the server's
// failure to show the workbook is reported too.
//
// Every automation failure is reported here in a modal warning box, and the
// command ends normally.  A system-level failure (the application cannot be
// started, a call or the release fails) gets the first message; any other
// failure of the automation client gets the second.  Both quote the system
// error code the failure carries.  A workbook that the application saved
// to a file it names is returned with that file, for the confirmation the
// command shows.

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/Automation.h"

// Where a month's block starts on the sheet: the month name stands at
// (Row, Col + 1), page cell (r, c) at (Row + r, Col + c).  Numbered from 1
// as the sheet numbers its cells.
struct TExcelBlockPos {
    int32_t Row;
    int32_t Col;
};

// Entry m - 1 is month m.
extern const TExcelBlockPos ExcelBlockPos[12];

// The title cell's text is SelYear followed by this.
extern const char* const ExcelTitleSuffix;   // " ГОД"
extern const char* const ExcelSheetName;     // "Календарь"
extern const char* const ExcelLegendLine1;   // "*  - Номер учебной недели"
extern const char* const ExcelLegendLine2;   // "** - Номер недели в семестре"

// A workbook written: the file the application saved it as, and the number
// of weeks of the year its month blocks show (the week of 31 December in
// the year model, 53 or 54).
struct TWorkbookWritten {
    QString File;
    int32_t Weeks;
    // No application is set to open .xlsx files: the file was written and
    // not opened.
    bool NoApplication = false;
};

// Nothing when the export failed (its message was shown) or the application
// named no file.
std::optional<TWorkbookWritten> ExportToExcel();
// Writes the sheet through the application object `excel`; failures pass to
// the caller.
void FillSheet(const platform::Variant& excel);

// The name the workbook's file takes: "Календарь <SelYear>".
QString ExcelFileTitle();

// The two messages, with the system text of `systemCode`.
QString ExcelConnectFailureText(int systemCode);
QString ExcelExportFailureText(const QString& failure, int systemCode);
// The workbook was filled but its file could not be written; `failure`
// names the folder and the system's reason.
QString WorkbookWriteFailureText(const QString& failure);
