#pragma once
// SpreadsheetServer: the program's own automation server for the program
// identifier "Excel.Application".
//
// The workbook export drives a spreadsheet application through late-bound
// calls (platform/Automation).  On this desktop the program answers those
// calls itself: the server keeps the workbooks in memory and, when the
// program releases the application object, writes each workbook as a real
// .xlsx file under a new name in a fresh temporary folder and opens it in
// the desktop's spreadsheet application.  The user saves it where they like.
//
// The server answers the members the export uses and nothing more:
//   application  Visible (write), Workbooks (the collection, or item n)
//   Workbooks    Add (optionally with -4167: a workbook of one worksheet)
//   workbook     WorkSheets(n)
//   worksheet    Name, Cells(row, col) read and write, Range(cell, cell),
//                Columns, Columns(n)
//   range        Columns, Columns(n), ColumnWidth, HorizontalAlignment,
//                VerticalAlignment (writes)
// Any other member name is unknown to the object; a known member called the
// wrong way, with the wrong arguments or with a value out of range fails
// with a failure status or a reported error, as a real server does.
//
// Creating the application fails (Status::ServerNotStarted, errno ENOENT)
// when the desktop has no application for spreadsheets.

#include <QString>
#include <functional>

#include "Automation.h"

namespace spreadsheet {

inline const char* const ProgId = "Excel.Application";

// What the server asks of the desktop; tests put their own in place so that
// no real application is ever started.
struct Desktop {
    // Desktop entry of the application that opens .xlsx files; empty when
    // the desktop has none.
    std::function<QString()> FindApplication;
    // Opens a file the server wrote in that application, without waiting for
    // it; false when the application could not be started.
    std::function<bool(const QString& file)> Open;
};

// The system's desktop: xdg-mime for the look-up, xdg-open (started
// detached, without a shell) for opening.
Desktop SystemDesktop();
// Replaces the desktop; an empty function falls back to the system's one.
void SetDesktop(Desktop desktop);

// Registers the server under ProgId with the automation client.
void RegisterSpreadsheetServer();
// The server's factory: creates the application object.
platform::Status CreateSpreadsheetApplication(platform::DispatchPtr& object);

}  // namespace spreadsheet
