// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LessonsCalendar.h"

#include <algorithm>

#include "platform/HolidayMarks.h"
#include "platform/TimetableFiles.h"

TTeachingCalendar LoadTeachingCalendar(int32_t startYear, const TSemester& first, const TSemester& second,
                                       const QString& dataDir, bool markHolidays, QString* source,
                                       QStringList* warnings)
{
    // The calendar years an academic year touches: September of the first
    // to August of the second.
    platform::HolidayMarks marks = platform::LoadHolidayMarks(dataDir, startYear, startYear + 1, markHolidays);
    if (source)
        *source = marks.Source;
    if (warnings)
        *warnings << marks.Warnings;
    TTeachingCalendar calendar;
    calendar.First = first;
    calendar.Second = second;
    calendar.Classify = std::move(marks.Classify);
    calendar.Follows = std::move(marks.Follows);
    return calendar;
}

LessonsYear LoadLessonsYear(int32_t startYear, const TSemester& first, const TSemester& second,
                            const QString& dataDir, bool markHolidays)
{
    LessonsYear year;
    year.StartYear = startYear;
    year.Calendar = LoadTeachingCalendar(startYear, first, second, dataDir, markHolidays, &year.HolidaySource,
                                         &year.Warnings);
    year.TimetableSet = platform::TimetableFilesExist(dataDir, startYear);
    platform::TimetableLoad load = platform::LoadTimetable(dataDir, startYear);
    year.Timetable = std::move(load.Timetable);
    year.TimetableError = load.Error;
    return year;
}

QString DayLessonsText(const TTimetable& timetable, const TTeachingCalendar& calendar, const TCivilDate& date)
{
    QString text;
    for (const TLessonDate& lesson : LessonsOfDay(timetable, calendar, date))
        text += QLatin1Char('\n') + QString::fromStdString(LessonText(lesson));
    if (!text.isEmpty())
        return text;
    const TLessonDay day = LessonDayOf(date, timetable, calendar);
    if (day.Why.empty())
        return text;
    // Only where the weekday would have had a lesson of the date's semester.
    const bool hadRows = std::any_of(timetable.Lessons.begin(), timetable.Lessons.end(), [&](const TLesson& l) {
        return l.Day == day.Own && LessonMatches(l, day.Number);
    });
    if (hadRows)
        text = QStringLiteral("\nЗанятий нет — ") + QString::fromStdString(day.Why);
    return text;
}
