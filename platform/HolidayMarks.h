// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HolidayMarks: the holiday marks of a run of years, ready for the
// academic-year outputs: a classifier of dates, the text that names where
// the marks come from, and the warnings about files that could not be used.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "TeachingDays.h"
#include "model/Timetable.h"

namespace platform {

struct HolidayMarks {
    // Every date's class; with marking off, every date is Ordinary.
    TDayClassifier Classify;
    // The weekday each working Saturday or Sunday pays for, for the
    // timetable; empty with marking off.
    TWorkingDayFollows Follows;
    // "производственный календарь 2026 (Постановление ...); 2027 — только
    // правила Трудового кодекса", or "не отмечаются" with marking off.
    QString Source;
    // One text per year whose file could not be used (LoadHolidayCalendar).
    QStringList Warnings;
};

// The marks of the years firstYear .. lastYear, each year from its
// production calendar in `dataDir`/holidays or the shipped one
// (LoadHolidayCalendar), else by the rules.  `enabled` false: no marks.
HolidayMarks LoadHolidayMarks(const QString& dataDir, int32_t firstYear, int32_t lastYear,
                              bool enabled = true);

}  // namespace platform
