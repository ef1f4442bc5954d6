// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NoteJournal.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <string>

#include "model/DayTexts.h"
#include "model/YearNotes.h"
#include "platform/Cp1251.h"
#include "platform/Ical.h"
#include "platform/NoteFile.h"

// GODNIK_APP_ID comes from the build (the application id in CMakeLists.txt);
// the default id gives the UIDs the notes have always had.

namespace platform {

namespace {

using ical::Component;

bool ValidDate(int year, int month, int day)
{
    return year >= LowestSyncedYear && year <= HighestSyncedYear && QDate::isValid(year, month, day);
}

// The day a name of `pattern` names, its captures the year, the month and
// the day; false when the name does not match or the day is not one synced.
bool DateOfName(const QRegularExpression& pattern, const QString& name, NoteDate& date)
{
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return false;
    const NoteDate d{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    if (!ValidDate(d.Year, d.Month, d.Day))
        return false;
    date = d;
    return true;
}

QString Padded(const NoteDate& d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.Year, 4, 10, QLatin1Char('0'))
        .arg(d.Month, 2, 10, QLatin1Char('0'))
        .arg(d.Day, 2, 10, QLatin1Char('0'));
}

// The lines of the entry that holds the note: the first VJOURNAL without a
// RECURRENCE-ID (another instance of a repeated entry is not the note), or
// the first VJOURNAL when each has one.  Lines are unfolded, without their
// line ends.
QList<QByteArray> NoteJournalLines(const QByteArray& data)
{
    QByteArray unfolded = data;
    unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    QList<QList<QByteArray>> journals;
    bool inJournal = false;
    for (QByteArray line : unfolded.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray upper = line.toUpper();
        if (upper == "BEGIN:VJOURNAL") {
            inJournal = true;
            journals.append(QList<QByteArray>());
        } else if (upper == "END:VJOURNAL") {
            inJournal = false;
        } else if (inJournal) {
            journals.last() << line;
        }
    }
    for (const QList<QByteArray>& lines : journals) {
        const bool instance = std::any_of(lines.begin(), lines.end(), [](const QByteArray& l) {
            const QByteArray upper = l.toUpper();
            return upper.startsWith("RECURRENCE-ID:") || upper.startsWith("RECURRENCE-ID;");
        });
        if (!instance)
            return lines;
    }
    return journals.isEmpty() ? QList<QByteArray>() : journals.first();
}

// The value of the first `name` property among `lines`, read from the text
// itself: the iCalendar library trims blanks at both ends of a value, and a
// note's heading starts with blanks.  The parameters are skipped (a quoted
// one may hold ':'), and the TEXT escapes undone.  False when there is no
// such property.
bool RawJournalText(const QList<QByteArray>& lines, const char* name, QString& value)
{
    const QByteArray key(name);
    for (const QByteArray& line : lines) {
        const QByteArray upper = line.toUpper();
        if (!upper.startsWith(key) || line.size() <= key.size() || (line[key.size()] != ':' && line[key.size()] != ';'))
            continue;
        qsizetype colon = -1;
        bool quoted = false;
        for (qsizetype i = key.size(); i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == ':' && !quoted) {
                colon = i;
                break;
            }
        }
        if (colon < 0)
            return false;
        const QString raw = QString::fromUtf8(line.mid(colon + 1));
        value.clear();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar next = raw[++i];
                value += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(u'\n') : next;
            } else {
                value += raw[i];
            }
        }
        return true;
    }
    return false;
}

// The journal entry of `root` that holds the note, as NoteJournalLines
// chooses it.
icalcomponent* NoteJournalOf(icalcomponent* root)
{
    if (icalcomponent_isa(root) == ICAL_VJOURNAL_COMPONENT)
        return root;
    icalcomponent* first = nullptr;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VJOURNAL_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VJOURNAL_COMPONENT)) {
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            return c;
        if (!first)
            first = c;
    }
    return first;
}

// '\n' between lines, whatever the other side wrote.
QString UnixLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

QString NoteFileNameOf(const NoteDate& d)
{
    return QString::fromStdString(
        NoteFileNameOfDay(std::to_string(d.Year), std::to_string(d.Month), std::to_string(d.Day)));
}

bool NoteDateFromFileName(const QString& name, NoteDate& date)
{
    static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{3})-([1-9][0-9]?)-([1-9][0-9]?)\\.txt$"));
    return DateOfName(pattern, name, date);
}

QString NoteObjectNameOf(const NoteDate& d)
{
    return QStringLiteral("godnik-note-") + Padded(d) + QStringLiteral(".ics");
}

bool NoteDateFromObjectName(const QString& name, NoteDate& date)
{
    static const QRegularExpression pattern(QStringLiteral("^godnik-note-([0-9]{4})-([0-9]{2})-([0-9]{2})\\.ics$"));
    return DateOfName(pattern, name, date);
}

QString NoteUidOf(const NoteDate& d)
{
    return QStringLiteral("godnik-note-") + Padded(d) + QLatin1Char('@') + QStringLiteral(GODNIK_APP_ID);
}

QString NoteDateText(const NoteDate& d)
{
    return QStringLiteral("%1.%2.%3").arg(d.Day).arg(d.Month).arg(d.Year);
}

namespace {

// Gives `journal` the note's text: DESCRIPTION, and SUMMARY the first line of
// the note's own text, as the list of a year's notes shows it (the heading
// every new note starts with says only the day); DTSTAMP `stamp`.  The old
// values go.
void SetNoteText(icalcomponent* journal, const QString& text, const QDateTime& stamp)
{
    for (const icalproperty_kind kind : {ICAL_DTSTAMP_PROPERTY, ICAL_SUMMARY_PROPERTY, ICAL_DESCRIPTION_PROPERTY}) {
        while (icalproperty* p = icalcomponent_get_first_property(journal, kind)) {
            icalcomponent_remove_property(journal, p);
            icalproperty_free(p);
        }
    }
    icalcomponent_add_property(journal, icalproperty_new_dtstamp(ical::StampOf(stamp)));
    const QByteArray utf8 = text.toUtf8();
    const std::string summary(NoteSummaryLine(std::string_view(utf8.constData(), size_t(utf8.size()))));
    if (!summary.empty())
        icalcomponent_add_property(journal, icalproperty_new_summary(summary.c_str()));
    icalcomponent_add_property(journal, icalproperty_new_description(utf8.constData()));
}

}  // namespace

QByteArray NoteJournal(const NoteDate& date, const QString& text, const QDateTime& stamp, const QByteArray& previous)
{
    if (!ValidDate(date.Year, date.Month, date.Day))
        return {};
    // An object of this day is changed in place: another client's UID, its
    // other properties and the other instances of a repeated entry stay.
    if (!previous.isEmpty()) {
        Component old(icalparser_parse_string(previous.constData()));
        icalcomponent* journal = old && icalcomponent_isa(old.get()) == ICAL_VCALENDAR_COMPONENT
                                     ? NoteJournalOf(old.get())
                                     : nullptr;
        icalproperty* start = journal ? icalcomponent_get_first_property(journal, ICAL_DTSTART_PROPERTY) : nullptr;
        if (start) {
            const icaltimetype t = icalproperty_get_dtstart(start);
            if (t.year == date.Year && t.month == date.Month && t.day == date.Day) {
                SetNoteText(journal, text, stamp);
                return ical::TextOf(old);
            }
        }
    }
    Component calendar = ical::NewCalendar("-//Godnik//Day notes//RU");
    icalcomponent* journal = icalcomponent_new_vjournal();
    icalcomponent_add_property(journal, icalproperty_new_uid(NoteUidOf(date).toUtf8().constData()));
    icalcomponent_add_property(journal, icalproperty_new_dtstart(ical::DateOf(date.Year, date.Month, date.Day)));
    SetNoteText(journal, text, stamp);
    icalcomponent_add_component(calendar.get(), journal);
    return ical::TextOf(calendar);
}

bool NoteFromJournal(const QByteArray& data, const NoteDate& date, QString& text, QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (data.size() > MaxJournalBytes)
        return fail(QStringLiteral("объект на сервере слишком велик для заметки: %1 байт, предел %2 байт")
                        .arg(data.size())
                        .arg(MaxJournalBytes));
    Component root(icalparser_parse_string(data.constData()));
    if (!root)
        return fail(QStringLiteral("объект на сервере не читается как iCalendar"));
    icalcomponent* journal = NoteJournalOf(root.get());
    if (!journal)
        return fail(QStringLiteral("объект на сервере не содержит заметки (VJOURNAL)"));
    icalproperty* start = icalcomponent_get_first_property(journal, ICAL_DTSTART_PROPERTY);
    if (start) {
        const icaltimetype t = icalproperty_get_dtstart(start);
        if (t.year != date.Year || t.month != date.Month || t.day != date.Day)
            return fail(QStringLiteral("заметка на сервере относится к другому дню (%1-%2-%3)")
                            .arg(t.year).arg(t.month).arg(t.day));
    }
    // The library checked the entry; the text is read as it was written.  An
    // entry with a title only (another client's) is a note of that title:
    // it is not ours to empty.
    const QList<QByteArray> lines = NoteJournalLines(data);
    QString value;
    if (RawJournalText(lines, "DESCRIPTION", value) || RawJournalText(lines, "SUMMARY", value))
        text = UnixLines(value);
    else
        text.clear();
    if (const qsizetype bytes = NoteBytesFromText(text).size(); bytes > MaxNoteBytes) {
        text.clear();
        return fail(QStringLiteral("заметка на сервере слишком велика для файла заметки: %1 байт, предел %2 байт")
                        .arg(bytes)
                        .arg(MaxNoteBytes));
    }
    return true;
}

bool JournalDay(const QByteArray& data, NoteDate& date)
{
    if (data.size() > MaxJournalBytes)
        return false;
    Component root(icalparser_parse_string(data.constData()));
    icalcomponent* journal = root ? NoteJournalOf(root.get()) : nullptr;
    icalproperty* start = journal ? icalcomponent_get_first_property(journal, ICAL_DTSTART_PROPERTY) : nullptr;
    if (!start)
        return false;
    const icaltimetype t = icalproperty_get_dtstart(start);
    if (!ValidDate(t.year, t.month, t.day))
        return false;
    date = NoteDate{t.year, t.month, t.day};
    return true;
}

bool NoteFileHolds(const QString& text, QString* bad)
{
    QString found;
    bool holds = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n'))
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            holds = false;
            const QString pair = text.mid(i, 2);
            if (!found.contains(pair) && found.size() < 16)
                found += pair;
            ++i;
            continue;
        }
        if (c.unicode() == 0 || c == QLatin1Char('\r') || !Cp1251Holds(c.unicode())) {
            holds = false;
            if (!found.contains(c) && found.size() < 16)
                found += c;
        }
    }
    if (bad)
        *bad = found;
    return holds;
}

}  // namespace platform
