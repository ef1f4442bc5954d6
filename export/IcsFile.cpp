// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/IcsFile.h"

#include <libical/ical.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <string>
#include <memory>

#include "platform/Files.h"
#include "platform/Ical.h"

namespace ics {

namespace {

using platform::ical::Component;
using platform::ical::DateOf;
using platform::ical::NewCalendar;
using platform::ical::StampOf;
using platform::ical::TextOf;

icaltimetype DateOf(const TCivilDate& date)
{
    return DateOf(date.Year, date.Month, date.Day);
}

// An all-day event from `first` to `last`; null when libical does not take
// one of the dates.
icalcomponent* NewDayEvent(const std::string& uid, const icaltimetype& stamp, icaltimetype start,
                           icaltimetype last, const std::string& summary)
{
    // The end of an all-day event is the day after its last day.
    icaltime_adjust(&last, 1, 0, 0, 0);
    // libical writes a date it does not take as a null date-time: never a file with one.
    if (!icaltime_is_valid_time(start) || !icaltime_is_valid_time(last))
        return nullptr;
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, icalproperty_new_dtstart(start));
    icalcomponent_add_property(event, icalproperty_new_dtend(last));
    icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
    // A week or a holiday is information, not an appointment: it keeps the days free.
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return event;
}

// Minutes since 2000-01-01 00:00 UTC: grows from one export to the next, and
// stays within the range of SEQUENCE for thousands of years.
int32_t SequenceOf(const QDateTime& stamp)
{
    static const QDateTime kEpoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    const qint64 minutes = kEpoch.secsTo(stamp) / 60;
    return minutes > 0 ? static_cast<int32_t>(std::min<qint64>(minutes, INT32_MAX)) : 0;
}

// Writes a calendar text; false with the reason when there is no text (a
// year out of range) or the file was not written.
bool WriteCalendar(const QString& path, const QByteArray& bytes, QString* reason)
{
    if (bytes.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("год вне пределов: календарь пишется для годов с %1 по %2")
                          .arg(LowestYear)
                          .arg(HighestCalendarFileYear);
        return false;
    }
    const platform::Result<platform::Written> written = platform::WriteWholeFile(path, bytes);
    if (!written && reason)
        *reason = written.Error().Reason;
    return static_cast<bool>(written);
}

std::string TwoDigits(int32_t n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

QByteArray SemesterWeeksCalendar(int32_t year, const TSemester& first, const TSemester& second,
                                 const QDateTime& stamp)
{
    if (year < LowestYear || year > HighestCalendarFileYear)
        return {};
    Component calendar = NewCalendar("-//Godnik//Semester weeks//RU");
    const icaltimetype dtstamp = StampOf(stamp);
    const int32_t sequence = SequenceOf(stamp);
    for (const TIcsWeek& week : IcsWeeksOfYear(year, first, second)) {
        icalcomponent* event = NewDayEvent(IcsWeekUid(week), dtstamp, DateOf(week.First), DateOf(week.Last),
                                           IcsWeekSummary(week));
        if (!event) {
            // A week the semesters do not reach, past the dates the library
            // takes, can have no older copy to cancel.
            if (week.Cancelled)
                continue;
            return {};
        }
        icalcomponent_add_property(event, icalproperty_new_categories(IcsWeekCategory(week).c_str()));
        icalcomponent_add_property(event, icalproperty_new_sequence(sequence));
        if (week.Cancelled)
            icalcomponent_add_property(event, icalproperty_new_status(ICAL_STATUS_CANCELLED));
        icalcomponent_add_component(calendar.get(), event);
    }
    return TextOf(calendar);
}

int32_t WriteSemesterWeeksCalendar(const QString& path, int32_t year, const TSemester& first,
                                   const TSemester& second, QString* reason)
{
    const QByteArray bytes = SemesterWeeksCalendar(year, first, second, QDateTime::currentDateTimeUtc());
    if (!WriteCalendar(path, bytes, reason))
        return -1;
    return IcsLiveWeekCount(IcsWeeksOfYear(year, first, second));
}

QByteArray HolidaysCalendar(int32_t year, const TProductionCalendar* calendar, const QDateTime& stamp)
{
    if (year < LowestYear || year > HighestCalendarFileYear)
        return {};
    Component ical = NewCalendar("-//Godnik//Holidays//RU");
    const icaltimetype dtstamp = StampOf(stamp);
    const int32_t sequence = SequenceOf(stamp);
    for (const THolidayDay& day : HolidayDaysOfYear(year, calendar)) {
        std::string summary;
        std::string description;
        switch (day.Kind) {
        case THolidayKind::Holiday:
            summary = day.Name.empty() ? "Праздник" : day.Name;
            break;
        case THolidayKind::MovedDayOff:
            summary = "Перенесённый выходной";
            if (day.FromMonth > 0)
                description =
                    "Выходной перенесён с " + TwoDigits(day.FromDay) + "." + TwoDigits(day.FromMonth);
            break;
        case THolidayKind::WorkingDay:
            summary = "Рабочий день";
            break;
        case THolidayKind::Shortened:
            // A shortened weekday stays an ordinary working day in a calendar.
            if (!day.Weekend)
                continue;
            summary = "Рабочий день, сокращённый";
            break;
        }
        // One event per date: the date names it, whatever the day became.
        const std::string uid = "godnik-day-" + std::to_string(year) + TwoDigits(day.Month) +
                                TwoDigits(day.Day) + "@godnik";
        const icaltimetype date = DateOf(year, day.Month, day.Day);
        icalcomponent* event = NewDayEvent(uid, dtstamp, date, date, summary);
        if (!event)
            return {};
        if (!description.empty())
            icalcomponent_add_property(event, icalproperty_new_description(description.c_str()));
        icalcomponent_add_property(event, icalproperty_new_sequence(sequence));
        icalcomponent_add_component(ical.get(), event);
    }
    return TextOf(ical);
}

int32_t WriteHolidaysCalendar(const QString& path, int32_t year, const TProductionCalendar* calendar,
                              QString* reason)
{
    const QByteArray bytes = HolidaysCalendar(year, calendar, QDateTime::currentDateTimeUtc());
    if (!WriteCalendar(path, bytes, reason))
        return -1;
    return static_cast<int32_t>(bytes.count("BEGIN:VEVENT"));
}

}  // namespace ics
