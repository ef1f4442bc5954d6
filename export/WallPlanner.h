// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WallPlanner: the academic year Y/Y+1 on one A4 landscape page, for the
// office wall.
//
// The page has the year's title and its semesters' dates on top, then the
// week rows from the Monday on or before 1 September to the Sunday on or
// after 31 August, Monday to Sunday, each with its month, semester, semester
// week and study week (model/AcademicYear.h numbers the autumn semester on
// into January).  Study-week-1 and study-week-2 days are tinted apart,
// weekends grey, holidays and moved days off red, working weekend days
// marked "р", days with a note dotted, and, where a timetable is set, the
// number of a day's lessons in small figures at its right.  Beside the weeks the notes' first
// lines are listed by date.  A legend and a footer with the print date and
// the holiday source close the page.
//
// One drawing routine (DrawWallPlanner) serves the printer, the PDF file
// and a test's recording canvas.  Every size follows from the area's size
// in device units and the device's resolution, so the page fills the
// printable area at any resolution; no text is smaller than 7 points.
//
//   LoadWallPlanner       what the page shows: semesters, holiday marks, notes
//   DrawWallPlanner       draws it on a canvas
//   PrintWallPlanner      draws it as the one page of a printer's document
//   WriteAcademicYearPdf  the page as a PDF file, without any window

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <vector>

#include "model/AcademicYear.h"
#include "model/MainData.h"
#include "model/TeachingDays.h"
#include "platform/Result.h"

class QPrinter;
class QWidget;

namespace platform {
class Canvas;
}

// A note of the academic year: its date and the line that stands for it.
struct PlannerNote {
    TCivilDate Date;
    QString Line;  // the note's first line of its own, "(пусто)" or "(не читается)"
};

// Everything the page shows.
struct WallPlannerContent {
    int32_t StartYear = LowestAcademicYear;  // the academic year StartYear/StartYear+1
    TSemester First{};                       // the autumn semester's record (only its parameters are read)
    TSemester Second{};                      // the spring semester's record
    TDayClassifier Classify;                 // holiday marks; empty: none
    std::vector<PlannerNote> Notes;          // 1 September .. 31 August, in date order
    QString HolidaySource;                   // where the marks come from, for the footer
    QDate PrintDate;
    // How many lessons the year's timetable puts on each date that holds
    // any; empty without a timetable (the page then has no lesson figures).
    std::map<TCivilDate, int32_t> Lessons;
};

// The notes of 1 September of startYear .. 31 August of startYear+1 in the
// notes folder of `dataDir` (NotePath).  Only the beginning of a note is
// read, as far as its first line of its own.
std::vector<PlannerNote> ReadPlannerNotes(const QString& dataDir, int32_t startYear);

// The page's content: the two semester records, the holiday marks of the
// academic year's two calendar years from `dataDir` (none when
// `markHolidays` is false), the notes, the lessons of the year's timetable,
// today as the print date.  Texts of holiday files and of a timetable file
// that could not be used are appended to *warnings.
WallPlannerContent LoadWallPlanner(int32_t startYear, const QString& dataDir, const TSemester& first,
                                   const TSemester& second, bool markHolidays = true,
                                   QStringList* warnings = nullptr);

// Draws the page into the rectangle (0, 0) .. (width, height) of the
// canvas's device, in its device units.
void DrawWallPlanner(platform::Canvas& canvas, int width, int height, const WallPlannerContent& content);

// A4 landscape with margins of 10 mm: the page the planner is laid out for.
void SetPlannerPage(QPrinter& printer);

// Prints the page as the one page of a document on `printer`, as it is set
// (the print dialog may have chosen another printer or a file).
platform::Result<> PrintWallPlanner(QPrinter& printer, const WallPlannerContent& content);

// The printer of the planner for the whole run: A4 landscape until the
// print dialog changes it, apart from the year printout's portrait printer.
QPrinter& PlannerPrinter();

// The command of the output tab's row: the print dialog (through the dialog
// layer) on PlannerPrinter(), then the page.  True when printed, false when
// the dialog was cancelled.
// The file a print to PDF offers for the academic year from `startYear`:
// "Учебный год 2026-27.pdf" in the user's documents folder.
QString PlannerPdfName(int32_t startYear);
platform::Result<bool> PrintAcademicYear(QWidget* parent, const WallPlannerContent& content);

// Writes the page of the academic year startYear/startYear+1 as a PDF file
// `path` through QPrinter (A4 landscape), all or nothing: on failure an
// existing file keeps its content.  Notes and holiday files come from
// `dataDir`; the holiday and timetable files that could not be used, and a
// save the disk did not confirm, go to `warnings` when given, also when the
// page is not written.  Needs a QGuiApplication (fonts), no window.
platform::Result<> WriteAcademicYearPdf(const QString& path, int32_t startYear, const QString& dataDir,
                                        const TSemester& first, const TSemester& second,
                                        bool markHolidays = true, QStringList* warnings = nullptr);

// The row of the output tab: "Учебный год 2026/27 на одном листе".
QString PlannerCommandText(int32_t startYear);
