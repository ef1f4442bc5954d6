// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/LessonsIcs.h"

#include <libical/ical.h>

#include <QDate>
#include <QTime>
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <tuple>

#include "model/IcsWeeks.h"
#include "platform/Ical.h"

namespace ics {

namespace {

using platform::ical::Component;
using platform::ical::DateOf;
using platform::ical::NewCalendar;
using platform::ical::StampOf;
using platform::ical::TextOf;

// Minutes since 2000-01-01 00:00 UTC, as the semester weeks' file counts its
// SEQUENCE: a newer export always updates what an older one left.
int32_t SequenceOf(const QDateTime& stamp)
{
    static const QDateTime kEpoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    const qint64 minutes = kEpoch.secsTo(stamp) / 60;
    return minutes > 0 ? static_cast<int32_t>(std::min<qint64>(minutes, INT32_MAX)) : 0;
}

// The time zone of the events: its name and the VTIMEZONE the file carries,
// or none for UTC (or a zone without a name), whose times are written in
// UTC.
struct Zone {
    QByteArray Id;  // empty: UTC
    QTimeZone Qt;
};

icaltimetype Floating(const QDateTime& local)
{
    icaltimetype t = icaltime_null_time();
    const QDate d = local.date();
    const QTime time = local.time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    return t;
}

// One STANDARD or DAYLIGHT part of a VTIMEZONE: from `at` (UTC) on, the
// offset `to`, before it `from`.
icalcomponent* ZonePart(const QDateTime& at, int from, int to, bool daylight, const QString& name)
{
    icalcomponent* part = daylight ? icalcomponent_new_xdaylight() : icalcomponent_new_xstandard();
    // DTSTART is the local time the change happens at, in the offset before it.
    icalcomponent_add_property(part, icalproperty_new_dtstart(Floating(at.toUTC().addSecs(from))));
    icalcomponent_add_property(part, icalproperty_new_tzoffsetfrom(from));
    icalcomponent_add_property(part, icalproperty_new_tzoffsetto(to));
    if (!name.isEmpty())
        icalcomponent_add_property(part, icalproperty_new_tzname(name.toUtf8().constData()));
    return part;
}

// The zone's offsets over the days from `first` to `last`: the one in force
// at the start and every change up to the end.  Only these, so that the
// description stays short and every reader takes it.
icalcomponent* ZoneComponent(const Zone& zone, const QDate& first, const QDate& last)
{
    icalcomponent* vtimezone = icalcomponent_new_vtimezone();
    icalcomponent_add_property(vtimezone, icalproperty_new_tzid(zone.Id.constData()));
    const QDateTime start(first, QTime(0, 0), zone.Qt);
    const QDateTime end(last.addDays(1), QTime(0, 0), zone.Qt);
    int offset = zone.Qt.offsetFromUtc(start);
    icalcomponent_add_component(vtimezone, ZonePart(start, offset, offset, zone.Qt.isDaylightTime(start),
                                                    zone.Qt.abbreviation(start)));
    for (const QTimeZone::OffsetData& t : zone.Qt.transitions(start, end)) {
        icalcomponent_add_component(vtimezone, ZonePart(t.atUtc, offset, t.offsetFromUtc, t.daylightTimeOffset != 0,
                                                        t.abbreviation));
        offset = t.offsetFromUtc;
    }
    return vtimezone;
}

// A date and a time of day in the zone as an iCalendar date-time: local
// time with the zone's TZID, or UTC.
icalproperty* TimeProperty(icalproperty* (*make)(icaltimetype), const Zone& zone, const TCivilDate& date,
                           int32_t minutes)
{
    const QDateTime local(QDate(date.Year, date.Month, date.Day), QTime(minutes / 60, minutes % 60), zone.Qt);
    if (!zone.Id.isEmpty()) {
        icalproperty* p = make(Floating(local));
        icalproperty_add_parameter(p, icalparameter_new_tzid(zone.Id.constData()));
        return p;
    }
    return make(icaltime_from_timet_with_zone(static_cast<time_t>(local.toSecsSinceEpoch()), 0,
                                              icaltimezone_get_utc_timezone()));
}

struct Event {
    TCivilDate Date;
    int32_t Pair = 0;
    int32_t Slot = 1;
    TLesson Lesson;
    TPairTime Time;
    TDaySemester Semester = TDaySemester::None;
    int32_t StartYear = 0;
    bool Cancelled = false;
};

std::string CategoryOf(TDaySemester semester, int32_t startYear)
{
    TIcsWeek week;
    week.Semester = semester;
    // The week's StartYear is the year its semester starts in.
    week.StartYear = semester == TDaySemester::Second ? startYear + 1 : startYear;
    return IcsWeekCategory(week);
}

// The events of one semester: its lessons, and the pairs its rows take on a
// date's own weekday that the date does not hold, as cancelled events.
void AddSemester(const LessonsSource& source, TDaySemester semester, std::vector<Event>& events)
{
    const TTimetable& t = source.Timetable;
    std::map<std::pair<TCivilDate, int32_t>, int32_t> held;  // (date, pair) -> lessons
    for (const TLessonDate& l : LessonsOfSemester(t, semester, source.Calendar)) {
        const int32_t slot = ++held[{l.Date, l.Lesson.Pair}];
        events.push_back({l.Date, l.Lesson.Pair, slot, l.Lesson, l.Time, semester, t.StartYear, false});
    }
    const TAcademicYear year(t.StartYear, source.Calendar.First, source.Calendar.Second);
    for (const TNumberedDay& d : year.Days(semester)) {
        std::map<int32_t, std::vector<const TLesson*>> rowsOfPair;
        for (const TLesson& row : t.Lessons)
            if (row.Semester == semester && Number(row.Day) == d.WeekDay)
                rowsOfPair[row.Pair].push_back(&row);
        for (const auto& [pair, rows] : rowsOfPair) {
            const auto it = held.find({d.Date, pair});
            const int32_t count = it == held.end() ? 0 : it->second;
            for (int32_t slot = count + 1; slot <= static_cast<int32_t>(rows.size()); ++slot) {
                const TLesson& row = *rows[static_cast<size_t>(slot - 1)];
                events.push_back({d.Date, pair, slot, row, LessonTime(row, t.Bells), semester, t.StartYear, true});
            }
        }
    }
}

constexpr const char* kProdId = "-//Godnik//Lessons//RU";

Zone ZoneOf(const QTimeZone& zone)
{
    Zone z;
    z.Qt = zone.isValid() ? zone : QTimeZone::utc();
    z.Id = z.Qt.id();
    if (z.Id == "UTC")
        z.Id.clear();
    return z;
}

// The zone's description for events from `first` to `last`, a day more on
// either side.
icalcomponent* ZoneComponent(const Zone& zone, const TCivilDate& first, const TCivilDate& last)
{
    return ZoneComponent(zone, QDate(first.Year, first.Month, first.Day).addDays(-1),
                         QDate(last.Year, last.Month, last.Day).addDays(1));
}

// DTSTAMP and SEQUENCE: when the event was written.
void AddStamp(icalcomponent* event, const QDateTime& stamp)
{
    icalcomponent_add_property(event, icalproperty_new_dtstamp(StampOf(stamp)));
    icalcomponent_add_property(event, icalproperty_new_sequence(SequenceOf(stamp)));
}

// The VEVENT of `e`; with `stamped`, with the moment `stamp` it is written.
icalcomponent* EventComponent(const Event& e, const Zone& z, const QDateTime& stamp, bool stamped = true)
{
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(LessonUid(e.Date, e.Pair, e.Slot).c_str()));
    icalcomponent_add_property(event, TimeProperty(icalproperty_new_dtstart, z, e.Date, e.Time.Start));
    icalcomponent_add_property(event, TimeProperty(icalproperty_new_dtend, z, e.Date, e.Time.End));
    icalcomponent_add_property(event, icalproperty_new_summary(LessonTitle(e.Lesson).c_str()));
    if (!e.Lesson.Room.empty())
        icalcomponent_add_property(event, icalproperty_new_location(e.Lesson.Room.c_str()));
    icalcomponent_add_property(event, icalproperty_new_categories(CategoryOf(e.Semester, e.StartYear).c_str()));
    if (e.Cancelled)
        icalcomponent_add_property(event, icalproperty_new_status(ICAL_STATUS_CANCELLED));
    if (stamped)
        AddStamp(event, stamp);
    return event;
}

// "godnik-lesson-20260901-pair-2.ics" for the UID
// "godnik-lesson-20260901-pair-2@godnik".
QString ResourceName(const std::string& uid)
{
    return QString::fromStdString(uid.substr(0, uid.find('@'))) + QStringLiteral(".ics");
}

}  // namespace

std::vector<int32_t> LessonsAcademicYears(int32_t year)
{
    return {year - 1, year};
}

std::string LessonUid(const TCivilDate& date, int32_t pair, int32_t slot)
{
    const auto two = [](int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    std::string uid = "godnik-lesson-" + std::to_string(date.Year) + two(date.Month) + two(date.Day) + "-pair-" +
                      std::to_string(pair);
    if (slot > 1)
        uid += "-" + std::to_string(slot);
    return uid + "@godnik";
}

QByteArray LessonsCalendar(int32_t year, const std::vector<LessonsSource>& sources, const QTimeZone& zone,
                           const QDateTime& stamp, int32_t* lessons)
{
    if (lessons)
        *lessons = 0;
    if (year < LowestYear || year > HighestCalendarFileYear)
        return {};
    std::vector<Event> events;
    for (const LessonsSource& source : sources) {
        const int32_t start = source.Timetable.StartYear;
        if (start == year - 1) {
            AddSemester(source, TDaySemester::First, events);
            AddSemester(source, TDaySemester::Second, events);
        } else if (start == year) {
            AddSemester(source, TDaySemester::First, events);
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.Cancelled, a.Date, a.Pair, a.Slot) < std::tie(b.Cancelled, b.Date, b.Pair, b.Slot);
    });

    Component calendar = NewCalendar(kProdId);
    const Zone z = ZoneOf(zone);
    if (!z.Id.isEmpty() && !events.empty()) {
        TCivilDate a = events.front().Date;
        TCivilDate b = a;
        for (const Event& e : events) {
            a = std::min(a, e.Date);
            b = std::max(b, e.Date);
        }
        icalcomponent_add_component(calendar.get(), ZoneComponent(z, a, b));
    }
    for (const Event& e : events) {
        if (!e.Cancelled && lessons)
            ++*lessons;
        icalcomponent_add_component(calendar.get(), EventComponent(e, z, stamp));
    }
    return TextOf(calendar);
}

std::vector<platform::DavResource> LessonResources(const std::vector<LessonsSource>& sources,
                                                  const QTimeZone& zone, const QDateTime& stamp)
{
    std::vector<Event> events;
    for (const LessonsSource& source : sources) {
        AddSemester(source, TDaySemester::First, events);
        AddSemester(source, TDaySemester::Second, events);
    }
    const Zone z = ZoneOf(zone);
    std::vector<platform::DavResource> resources;
    for (const Event& e : events) {
        // A collection holds only what takes place: a lesson the timetable
        // no longer holds there is a resource deleted.
        if (e.Cancelled)
            continue;
        Component calendar = NewCalendar(kProdId);
        if (!z.Id.isEmpty())
            icalcomponent_add_component(calendar.get(), ZoneComponent(z, e.Date, e.Date));
        icalcomponent* event = EventComponent(e, z, stamp, false);
        icalcomponent_add_component(calendar.get(), event);
        platform::DavResource r;
        r.Name = ResourceName(LessonUid(e.Date, e.Pair, e.Slot));
        // What the lesson is, without the moment it was written: the same
        // lesson written at another time is no change.
        r.Content = TextOf(calendar);
        AddStamp(event, stamp);
        r.Data = TextOf(calendar);
        resources.push_back(std::move(r));
    }
    return resources;
}

platform::DavResource NoteDayResource(const TCivilDate& date, const QString& title, const QDateTime& stamp)
{
    const auto two = [](int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const std::string day = std::to_string(date.Year) + "-" + two(date.Month) + "-" + two(date.Day);
    Component calendar = NewCalendar(kProdId);
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(("godnik-note-event-" + day + "@godnik").c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstart(DateOf(date.Year, date.Month, date.Day)));
    const QDate next = QDate(date.Year, date.Month, date.Day).addDays(1);
    icalcomponent_add_property(event, icalproperty_new_dtend(DateOf(next.year(), next.month(), next.day())));
    icalcomponent_add_property(event, icalproperty_new_summary(title.toUtf8().constData()));
    // An all-day note does not make the day busy.
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent_add_component(calendar.get(), event);
    platform::DavResource r;
    r.Name = QStringLiteral("godnik-note-event-%1.ics").arg(QString::fromStdString(day));
    r.Content = TextOf(calendar);
    AddStamp(event, stamp);
    r.Data = TextOf(calendar);
    return r;
}

}  // namespace ics
