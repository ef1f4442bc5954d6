// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lessons calendar on a CalDAV server holds: every lesson of every
// academic year with a timetable in the data folder (LessonResources), and,
// when asked, each day's note as an all-day event titled with the note's
// first text line (NoteDayResource).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <vector>

#include "model/AcademicYear.h"
#include "platform/CalDav.h"

namespace ics {

struct PhoneCalendar {
    std::vector<platform::DavResource> Objects;
    // Why there are none: a timetable that cannot be read, or no timetables
    // folder.  A calendar without those lessons would delete them from the
    // phones.
    QString Error;
    QStringList Warnings;  // holiday files that could not be used
    int Lessons = 0;
    int Notes = 0;
};

// The objects for the data folder `dataDir`, the semesters `first` and
// `second`, with the production calendars' holidays when `markHolidays`,
// and the notes when `withNotes`; times in `zone`, written at `stamp`.
PhoneCalendar PhoneCalendarObjects(const QString& dataDir, const TSemester& first, const TSemester& second,
                                   bool markHolidays, bool withNotes, const QTimeZone& zone, const QDateTime& stamp);

}  // namespace ics
