#include "IcsFile.h"

#include <libical/ical.h>

#include <ctime>
#include <memory>

#include "Files.h"

namespace ics {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimetype DateOf(int32_t year, int32_t month, int32_t day)
{
    icaltimetype t = icaltime_null_date();  // a date without a time: VALUE=DATE
    t.year = year;
    t.month = month;
    t.day = day;
    return t;
}

}  // namespace

QByteArray SemesterWeeksCalendar(int32_t year, const std::vector<TWeekRun>& runs, const QDateTime& stamp)
{
    if (year < LowestYear || year > HighestCalendarFileYear)
        return {};
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Godnik//Semester weeks//RU"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));

    const icaltimetype dtstamp = icaltime_from_timet_with_zone(
        static_cast<time_t>(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    for (const TWeekRun& run : runs) {
        const icaltimetype start = DateOf(year, run.FirstMonth, run.FirstDay);
        // The end of an all-day event is the day after its last day: 1 January
        // of the next year for a week cut by 31 December.
        icaltimetype end = DateOf(year, run.LastMonth, run.LastDay);
        icaltime_adjust(&end, 1, 0, 0, 0);
        // libical writes a date it does not take as a null date-time: never a file with one.
        if (!icaltime_is_valid_time(start) || !icaltime_is_valid_time(end))
            return {};
        icalcomponent* event = icalcomponent_new_vevent();
        icalcomponent_add_property(event, icalproperty_new_uid(SemesterWeekUid(year, run).c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(dtstamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(start));
        icalcomponent_add_property(event, icalproperty_new_dtend(end));
        icalcomponent_add_property(event, icalproperty_new_summary(SemesterWeekSummary(run).c_str()));
        // A week is information, not an appointment: it keeps the days free.
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_component(calendar.get(), event);
    }

    // libical writes CR LF line ends and folds lines at 75 octets without
    // cutting a UTF-8 character; it escapes the comma of the titles.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    if (!text)
        return {};
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

bool WriteSemesterWeeksCalendar(const QString& path, int32_t year, const std::vector<TWeekRun>& runs)
{
    const QByteArray bytes = SemesterWeeksCalendar(year, runs, QDateTime::currentDateTimeUtc());
    if (bytes.isEmpty())
        return false;
    return static_cast<bool>(platform::WriteWholeFile(path, bytes));
}

}  // namespace ics
