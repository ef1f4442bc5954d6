// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AcademicYear.h"

#include <algorithm>

#include "model/DayStatus.h"
#include "model/YearNotes.h"

namespace {

// The days `params` numbers when it starts in `year`, in date order: the
// semester marking run day by day from its start date for as long as it is
// armed or counting.  With `acrossNewYear` it goes on past 31 December,
// up to the day before the next year's start date, which would arm the
// next run; without, it stops at 31 December, as the calendar year does.
// Nothing for a year below LowestYear or a start date the year lacks.
std::vector<TNumberedDay> SemesterRun(int32_t year, const TSemester& params, bool acrossNewYear)
{
    std::vector<TNumberedDay> days;
    if (year < LowestYear || !IsCivilDate(year, params.StartMonth, params.StartDay))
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
            Autumns.push_back({TDaySemester::First, year, SemesterRun(year, first, true)});
        }
        for (int64_t y = firstYear; y <= lastYear; ++y) {
            const auto year = static_cast<int32_t>(y);
            Springs.push_back({TDaySemester::Second, year - 1, SemesterRun(year, second, false)});
        }
    }

    // Of the runs that number the date, the one that stands (StandsOver).
    TAcademicNumber NumberOf(const TCivilDate& date) const
    {
        TAcademicNumber best;
        int32_t bestYear = 0;  // the calendar year `best` starts in
        for (const std::vector<Run>* runs : {&Autumns, &Springs})
            for (const Run& r : *runs)
                if (const TNumberedDay* d = Find(r.Days, date);
                    d && StandsOver(r.Semester, r.CalendarYear(), best.Semester, bestYear)) {
                    best = {r.Semester, r.StartYear, d->SemWeek, d->StudyWeek};
                    bestYear = r.CalendarYear();
                }
        return best;
    }

private:
    struct Run {
        TDaySemester Semester;
        int32_t StartYear;  // of the academic year
        std::vector<TNumberedDay> Days;
        // The year the semester starts in: the spring semester of StartYear/StartYear+1
        // starts in the second.
        int32_t CalendarYear() const { return Semester == TDaySemester::Second ? StartYear + 1 : StartYear; }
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
    if (year < LowestYear || !IsCivilDate(year, month, day))
        return {};
    return TRuns(year, year, first, second).NumberOf({year, month, day});
}

TAcademicYear::TAcademicYear(int32_t startYear, const TSemester& first, const TSemester& second)
    : Year(std::clamp(startYear, LowestAcademicYear, HighestAcademicYear)), First(first), Second(second)
{
    // Each semester keeps the days of its run where its numbers stand: the
    // spring semester may take the autumn semester's last days, the next
    // autumn semester the spring semester's.
    const TRuns runs(Year, Year + 1, First, Second);
    const auto standing = [&](std::vector<TNumberedDay> run, TDaySemester semester) {
        std::erase_if(run, [&](const TNumberedDay& d) {
            const TAcademicNumber n = runs.NumberOf(d.Date);
            return n.Semester != semester || n.StartYear != Year;
        });
        return run;
    };
    AutumnDays = standing(SemesterRun(Year, First, true), TDaySemester::First);
    SpringDays = standing(SemesterRun(Year + 1, Second, false), TDaySemester::Second);
    AutumnSpan = SpanOf(AutumnDays);
    SpringSpan = SpanOf(SpringDays);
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
                                   const TSemester& first, const TSemester& second)
{
    const TAcademicNumber number = AcademicNumberOf(year, month, day, first, second);
    if (!IsContinuation({year, month, day}, number))
        return {};
    return DateText(year, month, day) + " — " + AcademicSemesterText(number) + ", неделя года " +
           IntToStr(weekOfYear);
}

std::string SemesterOverlapText(int32_t fromYear, const TSemester& first, const TSemester& second)
{
    // 64-bit counters: the last year may be HighestAcademicYear.
    const int64_t from = std::clamp<int64_t>(fromYear, LowestAcademicYear, HighestAcademicYear);
    const int64_t to = std::min<int64_t>(from + 27, HighestAcademicYear);
    for (int64_t y = from; y <= to; ++y) {
        const auto year = static_cast<int32_t>(y);
        const std::vector<TNumberedDay> autumn = SemesterRun(year, first, true);
        const std::vector<TNumberedDay> spring = SemesterRun(year + 1, second, false);
        if (autumn.empty() || spring.empty() || autumn.back().Date < spring.front().Date)
            continue;
        const TCivilDate& end = autumn.back().Date;
        const TCivilDate& start = spring.front().Date;
        std::string text = "Осенний семестр " + AcademicYearText(year) + " продлился бы до " +
                           DateText(end.Year, end.Month, end.Day) +
                           ", но весенний семестр начинает счёт недель " +
                           DateText(start.Year, start.Month, start.Day) +
                           ". С этого дня недели считаются по весеннему семестру";
        const TSemesterSpan kept = TAcademicYear(year, first, second).Span(TDaySemester::First);
        if (kept.Numbered)
            text += ", и осенний семестр заканчивается " + DateText(kept.Last.Year, kept.Last.Month, kept.Last.Day) +
                    " (" + WeeksText(kept.Weeks) + ")";
        return text + ".";
    }
    return {};
}
