// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteJournal.h"

#include <libical/ical.h>

#include <QDate>
#include <QRegularExpression>
#include <memory>

#include "Cp1251.h"

#ifndef GODNIK_APP_ID
#define GODNIK_APP_ID "org.example.godnik"
#endif

namespace platform {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

bool ValidDate(int year, int month, int day)
{
    return year >= LowestSyncedYear && year <= HighestSyncedYear && QDate::isValid(year, month, day);
}

QString Padded(const NoteDate& d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.Year, 4, 10, QLatin1Char('0'))
        .arg(d.Month, 2, 10, QLatin1Char('0'))
        .arg(d.Day, 2, 10, QLatin1Char('0'));
}

// The first line that holds more than blanks, without the blanks around it:
// a new note's first line is its indented heading.
QString FirstTextLine(const QString& text)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return QString();
}

// The value of the first `name` property of the first VJOURNAL, read from the
// text itself: the iCalendar library trims blanks at both ends of a value,
// and a note's heading starts with blanks.  Lines are unfolded, the
// parameters skipped (a quoted one may hold ':'), and the TEXT escapes
// undone.  False when the entry has no such property.
bool RawJournalText(const QByteArray& data, const char* name, QString& value)
{
    QByteArray unfolded = data;
    unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
    const QByteArray key(name);
    bool inJournal = false;
    for (QByteArray line : unfolded.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray upper = line.toUpper();
        if (upper == "BEGIN:VJOURNAL") {
            inJournal = true;
            continue;
        }
        if (upper == "END:VJOURNAL")
            return false;
        if (!inJournal || !upper.startsWith(key) || line.size() <= key.size() ||
            (line[key.size()] != ':' && line[key.size()] != ';'))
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
    return QStringLiteral("%1-%2-%3.txt").arg(d.Year).arg(d.Month).arg(d.Day);
}

bool NoteDateFromFileName(const QString& name, NoteDate& date)
{
    static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{3})-([1-9][0-9]?)-([1-9][0-9]?)\\.txt$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return false;
    const NoteDate d{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    if (!ValidDate(d.Year, d.Month, d.Day))
        return false;
    date = d;
    return true;
}

QString NoteObjectNameOf(const NoteDate& d)
{
    return QStringLiteral("godnik-note-") + Padded(d) + QStringLiteral(".ics");
}

bool NoteDateFromObjectName(const QString& name, NoteDate& date)
{
    static const QRegularExpression pattern(QStringLiteral("^godnik-note-([0-9]{4})-([0-9]{2})-([0-9]{2})\\.ics$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return false;
    const NoteDate d{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    if (!ValidDate(d.Year, d.Month, d.Day))
        return false;
    date = d;
    return true;
}

QString NoteUidOf(const NoteDate& d)
{
    return QStringLiteral("godnik-note-") + Padded(d) + QLatin1Char('@') + QStringLiteral(GODNIK_APP_ID);
}

QString NoteDateText(const NoteDate& d)
{
    return QStringLiteral("%1.%2.%3").arg(d.Day).arg(d.Month).arg(d.Year);
}

QByteArray NoteJournal(const NoteDate& date, const QString& text, const QDateTime& stamp)
{
    if (!ValidDate(date.Year, date.Month, date.Day))
        return {};
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Godnik//Day notes//RU"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));

    icalcomponent* journal = icalcomponent_new_vjournal();
    icalcomponent_add_property(journal, icalproperty_new_uid(NoteUidOf(date).toUtf8().constData()));
    icalcomponent_add_property(
        journal, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                     static_cast<time_t>(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone())));
    icaltimetype day = icaltime_null_date();  // a date without a time: VALUE=DATE
    day.year = date.Year;
    day.month = date.Month;
    day.day = date.Day;
    icalcomponent_add_property(journal, icalproperty_new_dtstart(day));
    const QString summary = FirstTextLine(text);
    if (!summary.isEmpty())
        icalcomponent_add_property(journal, icalproperty_new_summary(summary.toUtf8().constData()));
    icalcomponent_add_property(journal, icalproperty_new_description(text.toUtf8().constData()));
    icalcomponent_add_component(calendar.get(), journal);

    char* ical = icalcomponent_as_ical_string_r(calendar.get());
    if (!ical)
        return {};
    QByteArray bytes(ical);
    icalmemory_free_buffer(ical);
    return bytes;
}

bool NoteFromJournal(const QByteArray& data, const NoteDate& date, QString& text, QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    Component root(icalparser_parse_string(data.constData()));
    if (!root)
        return fail(QStringLiteral("объект на сервере не читается как iCalendar"));
    icalcomponent* journal = icalcomponent_isa(root.get()) == ICAL_VJOURNAL_COMPONENT
                                 ? root.get()
                                 : icalcomponent_get_first_component(root.get(), ICAL_VJOURNAL_COMPONENT);
    if (!journal)
        return fail(QStringLiteral("объект на сервере не содержит заметки (VJOURNAL)"));
    icalproperty* start = icalcomponent_get_first_property(journal, ICAL_DTSTART_PROPERTY);
    if (start) {
        const icaltimetype t = icalproperty_get_dtstart(start);
        if (t.year != date.Year || t.month != date.Month || t.day != date.Day)
            return fail(QStringLiteral("заметка на сервере относится к другому дню (%1-%2-%3)")
                            .arg(t.year).arg(t.month).arg(t.day));
    }
    // The library checked the entry; the text is read as it was written.
    QString description;
    text = RawJournalText(data, "DESCRIPTION", description) ? UnixLines(description) : QString();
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
