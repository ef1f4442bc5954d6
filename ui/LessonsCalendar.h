// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LessonsCalendar: what the timetable windows need of an academic year
// besides its timetable: the semester records and the holiday marks the
// grid shows (the data folder's production calendars, none with marking
// off), read the way the teaching-days window reads them, and the year's
// timetable from the data folder.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/Timetable.h"

struct LessonsYear {
    int32_t StartYear = 0;
    TTeachingCalendar Calendar;
    QString HolidaySource;   // "производственный календарь 2026 ...", for a window's footer
    QStringList Warnings;    // holiday files that could not be used
    std::optional<TTimetable> Timetable;  // empty when TimetableError says why
    QString TimetableError;  // "<file>, строка 3: <reason>"
    bool TimetableSet = false;  // any of the year's timetable files is there
};

// The teaching calendar of startYear/startYear+1 from the semester records
// and the holiday marks of its two calendar years.
TTeachingCalendar LoadTeachingCalendar(int32_t startYear, const TSemester& first, const TSemester& second,
                                       const QString& dataDir, bool markHolidays, QString* source = nullptr,
                                       QStringList* warnings = nullptr);

// The calendar and the timetable of startYear/startYear+1.
LessonsYear LoadLessonsYear(int32_t startYear, const TSemester& first, const TSemester& second,
                            const QString& dataDir, bool markHolidays);

// The lines the status line adds for `date`: one per lesson in pair order,
// each after a line break ("\n2 пара 10:10–11:40 — лекция, ..."); for a
// date whose weekday has rows but that holds none, why ("\nЗанятий нет —
// День защитника Отечества").  Empty otherwise.
QString DayLessonsText(const TTimetable& timetable, const TTeachingCalendar& calendar, const TCivilDate& date);
