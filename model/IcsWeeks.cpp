// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/IcsWeeks.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

// Days are counted as day numbers (DaysFromCivil), so that a week is 7.
using DayNumber = int64_t;

DayNumber DaysOf(const TCivilDate& d) { return DaysFromCivil(d); }
TCivilDate DateOf(DayNumber days) { return CivilFromDays(days); }

DayNumber MondayOnOrBefore(DayNumber day)
{
    // Weekday numbers: Sunday 1, Monday 2 .. Saturday 7.
    const int32_t fromMonday = (WeekDayOf(DateOf(day)) + 5) % 7;  // [0, 6]
    return day - fromMonday;
}

// A semester of the three a year's file covers.
struct Key {
    TDaySemester Semester;
    int32_t StartYear;  // the year it starts in
    auto operator<=>(const Key&) const = default;
};

// The start of a semester no day is numbered by, for the dates its weeks
// would have had: its start date, the day clamped into the month.
TCivilDate RecordStart(int32_t year, const TSemester& s)
{
    const int32_t month = std::clamp(s.StartMonth, 1, 12);
    const int32_t day = std::clamp(s.StartDay, 1, DaysInMonth(year, month));
    return {year, month, day};
}

}  // namespace

std::vector<TIcsWeek> IcsWeeksOfYear(int32_t year, const TSemester& first, const TSemester& second)
{
    std::vector<TIcsWeek> weeks;
    if (year < LowestYear || year > HighestCalendarFileYear)
        return weeks;
    // The semesters that can number a day of `year`.
    std::vector<Key> keys;
    if (year - 1 >= LowestYear)
        keys.push_back({TDaySemester::First, year - 1});
    keys.push_back({TDaySemester::Second, year});
    keys.push_back({TDaySemester::First, year});

    // Every day those semesters number: they lie between 1 January of the
    // year before and 31 December of the year after.
    std::map<Key, std::vector<TIcsWeek>> stretches;  // per semester, in date order
    const DayNumber end = DaysOf({year + 1, 12, 31});
    for (DayNumber day = DaysOf({year - 1, 1, 1}); day <= end; ++day) {
        const TCivilDate date = DateOf(day);
        const TAcademicNumber n = AcademicNumberOf(date.Year, date.Month, date.Day, first, second);
        if (n.Semester == TDaySemester::None)
            continue;
        const Key key{n.Semester, n.Semester == TDaySemester::First ? n.StartYear : n.StartYear + 1};
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            continue;
        std::vector<TIcsWeek>& list = stretches[key];
        if (!list.empty()) {
            TIcsWeek& last = list.back();
            if (last.SemWeek == n.SemWeek && last.StudyWeek == n.StudyWeek &&
                DaysOf(last.Last) + 1 == day) {
                last.Last = date;
                continue;
            }
        }
        int32_t part = 1;
        for (const TIcsWeek& w : list)
            if (w.SemWeek == n.SemWeek)
                ++part;
        list.push_back({key.Semester, key.StartYear, n.SemWeek, n.StudyWeek, part, false, date, date});
    }

    std::vector<TIcsWeek> cancelled;
    for (const Key& key : keys) {
        const std::vector<TIcsWeek>& list = stretches[key];
        std::set<int32_t> reached;
        for (const TIcsWeek& w : list) {
            reached.insert(w.SemWeek);
            weeks.push_back(w);
        }
        // Week N would run from the Monday N-1 weeks after the week of the
        // semester's first day: the first working day from its start date,
        // also where a semester that started later has taken that day.
        const TSemester& record = key.Semester == TDaySemester::First ? first : second;
        DayNumber start = DaysOf(RecordStart(key.StartYear, record));
        if (!list.empty())
            while (WeekDayOf(DateOf(start)) == 1 || WeekDayOf(DateOf(start)) == 7)  // [0, 2] steps
                ++start;
        for (int32_t n = 1; n <= kIcsMaxWeeks; ++n) {
            if (reached.count(n))
                continue;
            const DayNumber monday = MondayOnOrBefore(start) + 7 * (n - 1);
            const DayNumber from = n == 1 ? start : monday;
            cancelled.push_back({key.Semester, key.StartYear, n, 0, 1, true, DateOf(from),
                                 DateOf(monday + 6)});
        }
    }
    const auto byDate = [](const TIcsWeek& a, const TIcsWeek& b) {
        return std::tie(a.First, a.Semester, a.StartYear) < std::tie(b.First, b.Semester, b.StartYear);
    };
    std::sort(weeks.begin(), weeks.end(), byDate);
    std::sort(cancelled.begin(), cancelled.end(), byDate);
    weeks.insert(weeks.end(), cancelled.begin(), cancelled.end());
    return weeks;
}

int32_t IcsLiveWeekCount(const std::vector<TIcsWeek>& weeks)
{
    return static_cast<int32_t>(
        std::count_if(weeks.begin(), weeks.end(), [](const TIcsWeek& w) { return !w.Cancelled; }));
}

std::string IcsWeekUid(const TIcsWeek& week)
{
    std::string uid = "godnik-sem-" + IntToStr(week.StartYear) +
                      (week.Semester == TDaySemester::First ? "-autumn" : "-spring") + "-week-" +
                      IntToStr(week.SemWeek);
    if (week.Part > 1)
        uid += "-part-" + IntToStr(week.Part);
    return uid + "@godnik";
}

std::string IcsWeekSummary(const TIcsWeek& week)
{
    if (week.Cancelled)
        return "Неделя семестра " + IntToStr(week.SemWeek) + " (нет в семестре)";
    return "Неделя семестра " + IntToStr(week.SemWeek) + ", учебная неделя " + IntToStr(week.StudyWeek);
}

std::string IcsWeekCategory(const TIcsWeek& week)
{
    const bool autumn = week.Semester == TDaySemester::First;
    return std::string(autumn ? "Осенний семестр " : "Весенний семестр ") +
           AcademicYearText(autumn ? week.StartYear : week.StartYear - 1);
}
