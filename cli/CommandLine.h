// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CommandLine: the runs without a window.  `godnik --export-ics FILE --year
// YYYY` writes the calendar file of the semester weeks, from the semesters of
// the settings file as start-up takes them over; `--export-holidays` the
// year's holidays; `--academic-year-pdf` the academic year on one page;
// `--export-lessons` the lessons of the timetable as a calendar file;
// `--timetable-pdf` the timetable, a page per semester; `--sync` one note
// sync; `godnik --help` lists the options, `--version` names the version.  Anything else on the command line but the window
// toolkit's own options is a mistake the user hears of, with exit status 2,
// before any window could open.

#include <QStringList>

class QTextStream;

// True when the arguments ask for a run without a window: anything besides
// the window toolkit's options (-platform, -style, ...).
bool IsCommandLineRun(const QStringList& args);
// True when that run draws a page (the PDF) and so needs a QGuiApplication.
bool CommandLineNeedsGui(const QStringList& args);
// Runs it (a QCoreApplication exists, a QGuiApplication when
// CommandLineNeedsGui): the exit status, messages on `err`.
int RunCommandLine(const QStringList& args, QTextStream& out, QTextStream& err);
