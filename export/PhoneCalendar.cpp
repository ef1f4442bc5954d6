// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/PhoneCalendar.h"

#include <QDir>

#include "export/LessonsIcs.h"
#include "model/DayTexts.h"
#include "platform/HolidayMarks.h"
#include "platform/NoteFile.h"
#include "platform/NoteJournal.h"
#include "platform/TimetableFiles.h"

namespace ics {

// Lessons come first, notes after. A missing timetables folder or any unreadable timetable returns
// at once with Error set and no objects, never a partial set. Holiday warnings and unreadable
// notes only add to Warnings.
PhoneCalendar PhoneCalendarObjects(const QString& dataDir, const TSemester& first, const TSemester& second,
                                   bool markHolidays, bool withNotes, const QTimeZone& zone, const QDateTime& stamp)
{
    PhoneCalendar calendar;
    // A timetables folder gone as a whole (a moved data folder, another
    // computer) is nobody's wish to delete every lesson from the phones.
    if (!platform::FolderExists(platform::TimetableFolder(dataDir))) {
        calendar.Error = QStringLiteral("папки расписаний нет: %1; занятия в календаре не удалены. Если расписаний "
                                        "нет намеренно, создайте пустую папку timetables")
                             .arg(platform::TimetableFolder(dataDir));
        return calendar;
    }
    std::vector<LessonsSource> sources;
    // Each academic year that has a timetable becomes one source. The first one that fails to load
    // ends the whole call.
    for (const int32_t startYear : platform::TimetableYears(dataDir)) {
        platform::TimetableLoad load = platform::LoadTimetable(dataDir, startYear);
        if (!load.Timetable) {
            calendar.Error = QStringLiteral("расписание не прочитано: ") + load.Error;
            return calendar;
        }
        // The holiday marks cover the calendar years startYear and startYear + 1, the two that one
        // academic year spans.
        platform::HolidayMarks marks = platform::LoadHolidayMarks(dataDir, startYear, startYear + 1, markHolidays);
        calendar.Warnings << marks.Warnings;
        sources.push_back(
            {std::move(*load.Timetable), {first, second, std::move(marks.Classify), std::move(marks.Follows)}});
    }
    // The same warning text can come from more than one academic year; it is kept once.
    calendar.Warnings.removeDuplicates();
    calendar.Objects = LessonResources(sources, zone, stamp);
    // Counted before the notes are appended, so Lessons counts only lesson objects and Notes
    // counts the rest.
    calendar.Lessons = static_cast<int>(calendar.Objects.size());
    if (!withNotes)
        return calendar;
    const QDir folder(QString::fromStdString(NotesFolderPath(dataDir.toStdString())));
    // Files are taken in name order, hidden and system files included. A name that does not parse
    // as a note date is skipped without a warning.
    for (const QString& name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
        platform::NoteDate date;
        QByteArray bytes;
        if (!platform::NoteDateFromFileName(name, date))
            continue;
        if (!platform::ReadWholeFile(folder.filePath(name), bytes, platform::MaxNoteBytes)) {
            calendar.Warnings << QStringLiteral("заметка не читается и не показана в календаре занятий: ") +
                                     folder.filePath(name);
            continue;
        }
        const QString title = platform::NoteSummaryOfBytes(bytes);
        // A note with no summary text gets no event and is not counted.
        if (title.isEmpty())
            continue;
        calendar.Objects.push_back(NoteDayResource(TCivilDate{date.Year, date.Month, date.Day}, title, stamp));
        ++calendar.Notes;
    }
    return calendar;
}

}  // namespace ics
