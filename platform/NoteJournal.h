// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A day's note as one iCalendar journal entry (VJOURNAL, RFC 5545), the
// object the note sync keeps in a CalDAV calendar collection.
//
// The entry has DTSTART;VALUE=DATE = the note's day, DESCRIPTION = the note's
// text (UTF-8, line breaks as the text has them), SUMMARY = the first line of
// the note's own text (NoteSummaryLine, model/YearNotes), and a UID that is the same for the day on every computer, so
// that two computers writing the same day write the same object.  The object
// is named after the day as well (godnik-note-2025-03-05.ics).
//
// The note files are Windows-1251: a text from the server that holds
// characters the code page does not (emoji, most scripts but Cyrillic and
// Latin) cannot become a note file without losing them, and is reported, not
// written with '?' in their place.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <compare>

#include "model/IcsWeeks.h"
#include "model/YearBuilder.h"

namespace platform {

struct NoteDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    friend bool operator==(const NoteDate&, const NoteDate&) = default;
    friend auto operator<=>(const NoteDate&, const NoteDate&) = default;
};

// The years whose notes are synced: those a calendar file can hold.
constexpr int LowestSyncedYear = LowestYear;
constexpr int HighestSyncedYear = HighestCalendarFileYear;

// The note file name of a day, "2025-3-5.txt", and back: only names that the
// program itself gives (no leading zeros, a real day of a synced year).
QString NoteFileNameOf(const NoteDate& date);
bool NoteDateFromFileName(const QString& name, NoteDate& date);

// The object name in the collection, "godnik-note-2025-03-05.ics", and back.
QString NoteObjectNameOf(const NoteDate& date);
bool NoteDateFromObjectName(const QString& name, NoteDate& date);

// The UID of a day's note, "godnik-note-2025-03-05@<application id>".
QString NoteUidOf(const NoteDate& date);

// The day as text for the user, "5.3.2025".
QString NoteDateText(const NoteDate& date);

// The largest calendar object read as a note: a note file of the largest
// size, each byte two in UTF-8, with room for escapes and folds.
constexpr qsizetype MaxJournalBytes = 40 * 1024 * 1024;

// The calendar object of a note: a VCALENDAR with one VJOURNAL, stamped with
// `stamp`.  When `previous`, the object it replaces, holds an entry of that
// day, that object is changed instead: its entry's text, title and stamp, so
// that another client's UID and properties and the other instances of a
// repeated entry (VJOURNALs with a RECURRENCE-ID) stay.  Empty for a date
// outside the synced years.
QByteArray NoteJournal(const NoteDate& date, const QString& text, const QDateTime& stamp,
                       const QByteArray& previous = QByteArray());

// The note read from a calendar object: the DESCRIPTION of its first
// VJOURNAL without a RECURRENCE-ID (or of the first VJOURNAL), or its
// SUMMARY when it has no DESCRIPTION, else empty; line breaks as '\n'.
// False with the reason for a text larger than MaxJournalBytes, that is no
// calendar, holds no journal entry, whose entry starts on another day than
// `date`, or whose note is larger than a note file may be (MaxNoteBytes).
bool NoteFromJournal(const QByteArray& data, const NoteDate& date, QString& text, QString* reason = nullptr);

// The day of the entry that NoteFromJournal reads a note from: the date of
// its DTSTART as written.  False for an object that is no calendar, holds no
// journal entry, or whose entry has no DTSTART on a day of the synced years:
// such an object of another client is no day's note.
bool JournalDay(const QByteArray& data, NoteDate& date);

// True when the note file can hold `text` as it is.  Otherwise `bad` gets
// the characters that it cannot hold (each once, at most a few).
bool NoteFileHolds(const QString& text, QString* bad = nullptr);

}  // namespace platform
