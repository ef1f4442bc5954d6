// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Holidays.h"

#include <algorithm>

#include "model/CivilDate.h"

namespace {

struct FixedHoliday {
    int32_t Month;
    int32_t Day;
    const char* Name;
};

// Art. 112 as in force from 2013 on.
constexpr FixedHoliday kSince2013[] = {
    {1, 1, "Новогодние каникулы"}, {1, 2, "Новогодние каникулы"},  {1, 3, "Новогодние каникулы"},
    {1, 4, "Новогодние каникулы"}, {1, 5, "Новогодние каникулы"},  {1, 6, "Новогодние каникулы"},
    {1, 7, "Рождество Христово"},  {1, 8, "Новогодние каникулы"},  {2, 23, "День защитника Отечества"},
    {3, 8, "Международный женский день"}, {5, 1, "Праздник Весны и Труда"}, {5, 9, "День Победы"},
    {6, 12, "День России"},        {11, 4, "День народного единства"},
};

// 2005-2012: five days of the New Year holidays, 4 November instead of
// 7 November and 12 December, 1 May alone.
constexpr FixedHoliday k2005To2012[] = {
    {1, 1, "Новогодние каникулы"}, {1, 2, "Новогодние каникулы"}, {1, 3, "Новогодние каникулы"},
    {1, 4, "Новогодние каникулы"}, {1, 5, "Новогодние каникулы"}, {1, 7, "Рождество Христово"},
    {2, 23, "День защитника Отечества"}, {3, 8, "Международный женский день"},
    {5, 1, "Праздник Весны и Труда"}, {5, 9, "День Победы"}, {6, 12, "День России"},
    {11, 4, "День народного единства"},
};

template <size_t N>
std::vector<THolidayDay> ListOf(const FixedHoliday (&list)[N])
{
    std::vector<THolidayDay> days;
    days.reserve(N);
    for (const FixedHoliday& h : list)
        days.push_back(THolidayDay{h.Month, h.Day, THolidayKind::Holiday, h.Name, 0, 0, false});
    return days;
}

bool IsWeekend(const TCivilDate& date)
{
    const int32_t weekDay = WeekDayOf(date);  // 1 = Sunday .. 7 = Saturday
    return weekDay == 1 || weekDay == 7;
}

bool SameDay(const THolidayDay& d, const TCivilDate& date) { return date.Month == d.Month && date.Day == d.Day; }

bool Contains(const std::vector<THolidayDay>& days, const TCivilDate& date)
{
    return std::any_of(days.begin(), days.end(), [&](const THolidayDay& d) { return SameDay(d, date); });
}

THolidayDay Mark(const TCivilDate& date, THolidayKind kind)
{
    THolidayDay d;
    d.Month = date.Month;
    d.Day = date.Day;
    d.Kind = kind;
    d.Weekend = IsWeekend(date);
    return d;
}

void SortByDate(std::vector<THolidayDay>& days)
{
    std::stable_sort(days.begin(), days.end(), [](const THolidayDay& a, const THolidayDay& b) {
        return a.Month != b.Month ? a.Month < b.Month : a.Day < b.Day;
    });
}

// The marks the rules alone give for `year`.
std::vector<THolidayDay> RulesDays(int32_t year)
{
    std::vector<THolidayDay> days = StatutoryHolidays(year);
    const std::vector<THolidayDay> holidays = days;
    const bool januaryByDecree = year >= kJanuaryByDecreeYear;

    // Days off moved from holidays on a weekend, taken in date order so that
    // two holidays on one weekend (1 and 2 January) get two days.
    std::vector<THolidayDay> moved;
    for (const THolidayDay& h : holidays) {
        const TCivilDate date{year, h.Month, h.Day};
        if (!IsWeekend(date) || (januaryByDecree && h.Month == 1))
            continue;
        TCivilDate target = date;
        // At most a few days ahead: a weekend and the holidays beside it.
        // A holiday at the year's end could move its day off into the next
        // year; no such holiday exists, but such a day would not be this
        // year's to mark.
        bool inYear = true;
        for (;;) {
            if (!Advance(target) || target.Year != year) {
                inYear = false;
                break;
            }
            if (!IsWeekend(target) && !Contains(holidays, target) && !Contains(moved, target))
                break;
        }
        if (!inYear)
            continue;
        THolidayDay day = Mark(target, THolidayKind::MovedDayOff);
        day.FromMonth = h.Month;
        day.FromDay = h.Day;
        moved.push_back(day);
    }
    days.insert(days.end(), moved.begin(), moved.end());

    // The working day right before a holiday is one hour shorter.
    std::vector<THolidayDay> shortened;
    for (const THolidayDay& h : holidays) {
        const TCivilDate before = DayBefore(TCivilDate{year, h.Month, h.Day});
        if (before.Year != year || IsWeekend(before) || Contains(days, before))
            continue;
        shortened.push_back(Mark(before, THolidayKind::Shortened));
    }
    // The holiday right after the year is the next year's 1 January: the
    // working day before it, 31 December when that is no weekend, is
    // shortened as well (art. 95 speaks of any working day "непосредственно
    // предшествующих нерабочему праздничному дню", whatever its year).
    const TCivilDate lastDay{year, 12, 31};
    if (year >= kFirstRulesYear && !IsWeekend(lastDay) && !Contains(days, lastDay))
        shortened.push_back(Mark(lastDay, THolidayKind::Shortened));
    days.insert(days.end(), shortened.begin(), shortened.end());
    SortByDate(days);
    return days;
}

// The marks of a production calendar for its year: the law's holidays on
// their fixed dates, then each day of the file over them.
std::vector<THolidayDay> CalendarDays(const TProductionCalendar& calendar)
{
    const int32_t year = calendar.Year;
    const std::vector<THolidayDay> law = StatutoryHolidays(year);
    std::vector<THolidayDay> days = law;
    for (const TProductionCalendar::Day& fileDay : calendar.Days) {
        if (!IsCivilDate(year, fileDay.Month, fileDay.Day))
            continue;
        const TCivilDate date{year, fileDay.Month, fileDay.Day};
        THolidayDay day = Mark(date, THolidayKind::Holiday);
        switch (fileDay.Type) {
        case TProductionCalendar::DayType::DayOff:
            if (fileDay.HolidayId != 0 || Contains(law, date)) {
                // The law's name where the law knows the day, so that a
                // holiday reads the same with and without a file.
                const auto known = std::find_if(law.begin(), law.end(),
                                                [&](const THolidayDay& d) { return SameDay(d, date); });
                if (known != law.end()) {
                    day.Name = known->Name;
                } else {
                    const auto entry = std::find_if(
                        calendar.Holidays.begin(), calendar.Holidays.end(),
                        [&](const TProductionCalendar::Holiday& h) { return h.Id == fileDay.HolidayId; });
                    day.Name = entry != calendar.Holidays.end() && !entry->Title.empty()
                                   ? entry->Title
                                   : std::string("Нерабочий праздничный день");
                }
            } else {
                day.Kind = THolidayKind::MovedDayOff;
                day.FromMonth = fileDay.FromMonth;
                day.FromDay = fileDay.FromDay;
            }
            break;
        case TProductionCalendar::DayType::Shortened:
            day.Kind = THolidayKind::Shortened;
            break;
        case TProductionCalendar::DayType::Working:
            day.Kind = THolidayKind::WorkingDay;
            break;
        }
        // The file's word on a date replaces the law's.
        days.erase(std::remove_if(days.begin(), days.end(), [&](const THolidayDay& d) { return SameDay(d, date); }),
                   days.end());
        days.push_back(day);
    }
    SortByDate(days);
    return days;
}

}  // namespace

std::vector<THolidayDay> StatutoryHolidays(int32_t year)
{
    std::vector<THolidayDay> days;
    if (year >= kJanuaryByDecreeYear)
        days = ListOf(kSince2013);
    else if (year >= kFirstRulesYear)
        days = ListOf(k2005To2012);
    for (THolidayDay& d : days)
        d.Weekend = IsWeekend(TCivilDate{year, d.Month, d.Day});
    return days;
}

std::vector<THolidayDay> HolidayDaysOfYear(int32_t year, const TProductionCalendar* calendar)
{
    if (calendar && calendar->Year == year)
        return CalendarDays(*calendar);
    return RulesDays(year);
}

std::optional<THolidayDay> HolidayDayOf(const std::vector<THolidayDay>& yearDays, int32_t month, int32_t day)
{
    const auto it = std::find_if(yearDays.begin(), yearDays.end(),
                                 [&](const THolidayDay& d) { return d.Month == month && d.Day == day; });
    if (it == yearDays.end())
        return std::nullopt;
    return *it;
}

std::optional<THolidayDay> HolidayDayOf(int32_t year, int32_t month, int32_t day,
                                        const TProductionCalendar* calendar)
{
    return HolidayDayOf(HolidayDaysOfYear(year, calendar), month, day);
}
