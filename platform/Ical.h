// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The iCalendar pieces that the calendar files (export/IcsFile) and the note
// journals (NoteJournal) build alike with libical: the calendar around the
// components, the time stamp, a date without a time, and the text.  Only
// code that links libical includes this.

#include <libical/ical.h>

#include <QByteArray>
#include <QDateTime>
#include <ctime>
#include <memory>

namespace platform::ical {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A VCALENDAR of version 2.0 whose PRODID is `prodid`.
inline Component NewCalendar(const char* prodid)
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(prodid));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    return calendar;
}

// `stamp` as a UTC date-time, for DTSTAMP.
inline icaltimetype StampOf(const QDateTime& stamp)
{
    return icaltime_from_timet_with_zone(static_cast<time_t>(stamp.toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

// A date without a time: VALUE=DATE.
inline icaltimetype DateOf(int year, int month, int day)
{
    icaltimetype t = icaltime_null_date();
    t.year = year;
    t.month = month;
    t.day = day;
    return t;
}

// The text of `calendar`: libical writes CR LF line ends and folds lines at
// 75 octets without cutting a UTF-8 character; it escapes the commas of the
// texts.  Empty when it gives no text.
inline QByteArray TextOf(const Component& calendar)
{
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    if (!text)
        return {};
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

}  // namespace platform::ical
