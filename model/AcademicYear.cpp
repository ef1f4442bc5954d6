// SPDX-License-Identifier: GPL-3.0-or-later
#include "AcademicYear.h"

#include <algorithm>

#include "DayStatus.h"
#include "YearNotes.h"

namespace {

bool IsDate(int32_t year, int32_t month, int32_t day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int32_t DayOfYear(const TCivilDate& date)
{
    int32_t n = date.Day;
    for (int32_t m = 1; m < date.Month; ++m)
        n += DaysInMonth(date.Year, m);
    return n;  // [1, 366]
}

// 1 = Sunday .. 7 = Saturday.
int32_t WeekDayOf(const TCivilDate& date)
{
    return WeekDayOfDate(date.Year, date.Month, date.Day);
}

// The day after `date`; false on 31 December of the last year there is.
bool Advance(TCivilDate& date)
{
    if (date.Day < DaysInMonth(date.Year, date.Month)) {
        ++date.Day;
    } else if (date.Month < 12) {
        ++date.Month;
        date.Day = 1;
    } else {
        if (date.Year == INT32_MAX)
            return false;
        ++date.Year;
        date.Month = 1;
        date.Day = 1;
    }
    return true;
}

// The day before `date`; the caller keeps it above 1 January of year 1.
TCivilDate DayBefore(TCivilDate date)
{
    if (date.Day > 1) {
        --date.Day;
    } else if (date.Month > 1) {
        --date.Month;
        date.Day = DaysInMonth(date.Year, date.Month);
    } else {
        --date.Year;
        date.Month = 12;
        date.Day = 31;
    }
    return date;
}

// The days `params` numbers when it starts in `year`, in date order: the
// semester marking run day by day from its start date for as long as it is
// armed or counting.  With `acrossNewYear` it goes on past 31 December,
// up to the day before the next year's start date, which would arm the
// next run; without, it stops at 31 December, as the calendar year does.
// Nothing for a year below LowestYear or a start date the year lacks.
std::vector<TNumberedDay> SemesterRun(int32_t year, const TSemester& params, bool acrossNewYear)
{
    std::vector<TNumberedDay> days;
    if (year < LowestYear || !IsDate(year, params.StartMonth, params.StartDay))
        return days;
    TSemester sem = params;
    sem.Armed = 0;
    sem.Counting = 0;
    sem.WeeksLeft = 0;
    sem.CurStudyWeek = 0;

    TCivilDate date{year, params.StartMonth, params.StartDay};
    int32_t weekDay = WeekDayOf(date);
    int32_t dayOfYear = DayOfYear(date);
    for (;;) {
        TDayDesc day{};
        day.DayOfYear = dayOfYear;
        day.Month = date.Month;
        day.Day = date.Day;
        day.WeekDay = weekDay;
        day.IsWeekend = weekDay == 1 || weekDay == 7;
        day.IsSunday = weekDay == 1;
        MarkSemester(day, sem);
        // A counted day always gets a week of 1 or more.
        if (day.SemWeek > 0)
            days.push_back({date, weekDay, day.SemWeek, day.StudyWeek});
        if (!sem.Armed && !sem.Counting)
            break;
        const int32_t before = date.Year;
        if (!Advance(date))
            break;
        if (date.Year != before) {
            if (!acrossNewYear)
                break;
            dayOfYear = 0;
        }
        if (date.Year != year && date.Month == params.StartMonth && date.Day == params.StartDay)
            break;
        weekDay = weekDay % 7 + 1;
        ++dayOfYear;
    }
    return days;
}

const TNumberedDay* Find(const std::vector<TNumberedDay>& days, const TCivilDate& date)
{
    const auto it = std::lower_bound(days.begin(), days.end(), date,
                                     [](const TNumberedDay& d, const TCivilDate& x) { return d.Date < x; });
    return it != days.end() && it->Date == date ? &*it : nullptr;
}

TSemesterSpan SpanOf(const std::vector<TNumberedDay>& days)
{
    TSemesterSpan span;
    if (days.empty())
        return span;
    span.Numbered = true;
    span.First = days.front().Date;
    span.Last = days.back().Date;
    span.Weeks = days.back().SemWeek;
    return span;
}

// Every semester run that can number a day of the calendar years
// firstYear .. lastYear: the autumn semesters that start in firstYear - 1 ..
// lastYear, the spring semesters that start in firstYear .. lastYear.
class TRuns {
public:
    TRuns(int32_t firstYear, int32_t lastYear, const TSemester& first, const TSemester& second)
    {
        // 64-bit counters: lastYear may be INT32_MAX.
        for (int64_t y = std::max(int64_t{firstYear} - 1, int64_t{LowestYear}); y <= lastYear; ++y) {
            const auto year = static_cast<int32_t>(y);
            Autumns.push_back({year, SemesterRun(year, first, true)});
        }
        for (int64_t y = firstYear; y <= lastYear; ++y) {
            const auto year = static_cast<int32_t>(y);
            Springs.push_back({year - 1, SemesterRun(year, second, false)});
        }
    }

    // The autumn semester stands where both count.
    TAcademicNumber NumberOf(const TCivilDate& date) const
    {
        for (const Run& r : Autumns)
            if (const TNumberedDay* d = Find(r.Days, date))
                return {TDaySemester::First, r.StartYear, d->SemWeek, d->StudyWeek};
        for (const Run& r : Springs)
            if (const TNumberedDay* d = Find(r.Days, date))
                return {TDaySemester::Second, r.StartYear, d->SemWeek, d->StudyWeek};
        return {};
    }

private:
    struct Run {
        int32_t StartYear;  // of the academic year
        std::vector<TNumberedDay> Days;
    };
    std::vector<Run> Autumns;
    std::vector<Run> Springs;
};

std::string WeeksText(int32_t n)
{
    return CountText(n, "неделя", "недели", "недель");
}

}  // namespace

TAcademicNumber AcademicNumberOf(int32_t year, int32_t month, int32_t day, const TSemester& first,
                                 const TSemester& second)
{
    if (year < LowestYear || !IsDate(year, month, day))
        return {};
    return TRuns(year, year, first, second).NumberOf({year, month, day});
}

TAcademicYear::TAcademicYear(int32_t startYear, const TSemester& first, const TSemester& second)
    : Year(std::clamp(startYear, LowestAcademicYear, HighestAcademicYear)), First(first), Second(second)
{
    AutumnDays = SemesterRun(Year, First, true);
    const std::vector<TNumberedDay> spring = SemesterRun(Year + 1, Second, false);
    AutumnSpan = SpanOf(AutumnDays);
    SpringSpan = SpanOf(spring);
    // In the spring semester's year the autumn semesters of this academic
    // year and of the next one can reach it; where they count, theirs stand.
    const std::vector<TNumberedDay> nextAutumn = SemesterRun(Year + 1, First, true);
    for (const TNumberedDay& d : spring)
        if (!Find(AutumnDays, d.Date) && !Find(nextAutumn, d.Date))
            SpringDays.push_back(d);
}

TSemesterSpan TAcademicYear::Span(TDaySemester semester) const
{
    switch (semester) {
    case TDaySemester::First: return AutumnSpan;
    case TDaySemester::Second: return SpringSpan;
    case TDaySemester::None: break;
    }
    return {};
}

const std::vector<TNumberedDay>& TAcademicYear::Days(TDaySemester semester) const
{
    static const std::vector<TNumberedDay> none;
    switch (semester) {
    case TDaySemester::First: return AutumnDays;
    case TDaySemester::Second: return SpringDays;
    case TDaySemester::None: break;
    }
    return none;
}

std::vector<TWeekRow> TAcademicYear::WeekRows() const
{
    const TRuns runs(Year, Year + 1, First, Second);
    // Back from 1 September to its Monday: 0 days from a Monday (2), 6 from
    // a Sunday (1).
    TCivilDate date = FirstDate();
    for (int32_t back = (WeekDayOf(date) + 5) % 7; back > 0; --back)  // [0, 6]
        date = DayBefore(date);

    std::vector<TWeekRow> rows;
    const TCivilDate last = LastDate();
    // The last row ends on the Sunday on or after 31 August of Year + 1,
    // which lies in that year.
    while (date <= last) {
        TWeekRow& row = rows.emplace_back();
        for (int i = 0; i < 7; ++i) {
            row.Dates[i] = date;
            row.Numbers[i] = runs.NumberOf(date);
            if (row.Number.Semester == TDaySemester::None)
                row.Number = row.Numbers[i];
            Advance(date);
        }
    }
    return rows;
}

std::string AcademicYearText(int32_t startYear)
{
    const int64_t next = (int64_t{startYear} + 1) % 100;  // [0, 99]
    return IntToStr(startYear) + "/" + (next < 10 ? "0" : "") + IntToStr(next);
}

std::string SemesterHeaderText(TDaySemester semester, const TSemesterSpan& span)
{
    std::string text = semester == TDaySemester::Second ? "Весенний семестр: " : "Осенний семестр: ";
    if (!span.Numbered)
        return text + "не задан";
    return text + DateText(span.First.Year, span.First.Month, span.First.Day) + " – " +
           DateText(span.Last.Year, span.Last.Month, span.Last.Day) + ", " + WeeksText(span.Weeks);
}

std::string AcademicSemesterText(const TAcademicNumber& number)
{
    if (number.Semester == TDaySemester::None)
        return {};
    std::string text = number.Semester == TDaySemester::First ? "осенний семестр " : "весенний семестр ";
    text += AcademicYearText(number.StartYear);
    text += ": неделя ";
    text += IntToStr(number.SemWeek);
    text += ", учебная неделя ";
    text += IntToStr(number.StudyWeek);
    return text;
}

bool IsContinuation(const TCivilDate& date, const TAcademicNumber& number)
{
    return number.Semester == TDaySemester::First && date.Year > number.StartYear;
}

std::string ContinuedDayStatusText(int32_t year, int32_t month, int32_t day, int32_t weekOfYear,
                                   const TSemester& first)
{
    // The autumn semester stands over the spring one, so the spring record
    // plays no part here.
    const TAcademicNumber number = AcademicNumberOf(year, month, day, first, TSemester{});
    if (!IsContinuation({year, month, day}, number))
        return {};
    return DateText(year, month, day) + " — " + AcademicSemesterText(number) + ", неделя года " +
           IntToStr(weekOfYear);
}
