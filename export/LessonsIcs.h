// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons as a calendar file (iCalendar, written by libical): every
// lesson of the semesters the semester-week file of a year holds (the autumn
// semester of Y-1, the spring and the autumn semester of Y), each from the
// timetable of its own academic year, as a timed event in the local time
// zone, whose VTIMEZONE the file carries.
//
// An event's title is "Лекция: Математический анализ (гр. 101)", its
// LOCATION the room, its CATEGORIES the semester ("Осенний семестр
// 2026/27").  Its UID names the date and the pair (and, where two rows share
// the pair, which of them), so a changed row updates its events at the next
// import.  A pair a timetable row takes on that weekday but the date does
// not hold (a holiday, a moved day off, an exception, the other study week,
// a week outside the row's range) comes as a cancelled event of the same
// UID, so a re-import leaves no lesson the timetable no longer holds there.
// What no row names any more (a row deleted, moved to another weekday or
// pair) the file cannot know of; those events stay in a calendar that
// imported them before.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <vector>

#include "model/Timetable.h"
#include "platform/CalDav.h"

namespace ics {

// One academic year's timetable with the calendar its dates follow.
struct LessonsSource {
    TTimetable Timetable;
    TTeachingCalendar Calendar;
};

// The start years of the academic years whose semesters the file of `year`
// holds: year-1 (its autumn and its spring semester) and year (its autumn
// semester).
std::vector<int32_t> LessonsAcademicYears(int32_t year);

// The lessons of the file of `year` from the timetables in `sources` (any
// order; a year without one holds none), in the time zone `zone`, stamped
// with `stamp`.  `lessons`, when given, gets the number of lessons (not the
// cancelled events).  Empty for a year outside LowestYear ..
// HighestCalendarFileYear.
QByteArray LessonsCalendar(int32_t year, const std::vector<LessonsSource>& sources, const QTimeZone& zone,
                           const QDateTime& stamp, int32_t* lessons = nullptr);

// Every lesson of the academic years of `sources` as an object of its own,
// "godnik-lesson-20260901-pair-2.ics": the event the calendar file of
// LessonsCalendar holds for it, with the VTIMEZONE of its day.  Only what
// takes place; the pairs a date does not hold have no object.
std::vector<platform::DavResource> LessonResources(const std::vector<LessonsSource>& sources,
                                                  const QTimeZone& zone, const QDateTime& stamp);

// A day's note as an all-day event titled `title`,
// "godnik-note-event-2026-09-01.ics".
platform::DavResource NoteDayResource(const TCivilDate& date, const QString& title, const QDateTime& stamp);

// "godnik-lesson-20260901-pair-2@godnik"; "-2", "-3" after the pair for the
// second, third row of one pair on one date.
std::string LessonUid(const TCivilDate& date, int32_t pair, int32_t slot);

}  // namespace ics
