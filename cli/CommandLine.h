// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CommandLine: `godnik --export-ics FILE --year YYYY` writes the calendar
// file of the semester weeks without any window, from the semesters of the
// settings file as start-up takes them over; `godnik --help` lists the
// options.

#include <QStringList>

class QTextStream;

// True when the arguments ask for a run without a window.
bool IsCommandLineRun(const QStringList& args);
// Runs it (a QCoreApplication exists): the exit status, messages on `err`.
int RunCommandLine(const QStringList& args, QTextStream& out, QTextStream& err);
