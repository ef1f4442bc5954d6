// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpreadsheetServer: the program's own automation server for the
// spreadsheet application's program identifier (excel::kProgId).
//
// The workbook export drives a spreadsheet application through late-bound
// calls (platform/Automation).  On this desktop the program answers those
// calls itself, in four parts:
//   SpreadsheetObjects   the automation objects of one application instance;
//   Workbook             the workbooks the instance fills in memory;
//   WorkbookFile         the .xlsx file of a workbook, made by the writer
//                        program and saved as a new file in the user's
//                        documents folder;
//   SpreadsheetDesktop   the desktop's spreadsheet application that opens it.
// When the client releases the application object (Variant::Release) after
// making it visible, each workbook is saved and opened; a failure of that
// is the failure of the release.  An application dropped otherwise (the
// export failed on the way) shows nothing and leaves no file.
//
// Creating the application fails (Status::ServerNotStarted, system code
// ENOENT) when the desktop has no application for spreadsheets.

#include <QString>
#include <functional>

namespace spreadsheet {

// The name a workbook's file takes, without ".xlsx"; read when the
// application is created.
using FileTitle = std::function<QString()>;

// Registers the server under excel::kProgId with the automation client.
// Without `title` (or when it gives an empty text) a workbook's file takes
// its first sheet's name.  The first registration of a run also starts
// the desktop's look-up of its spreadsheet application at idle
// (LookUpApplicationAtIdle).
void RegisterSpreadsheetServer(FileTitle title = {});

}  // namespace spreadsheet
