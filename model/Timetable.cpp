// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Timetable.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "model/DayStatus.h"
#include "model/DayTexts.h"

namespace {

// A date is valid if its year is at least LowestYear, its month is 1–12, and its day runs from 1
// to what DaysInMonth gives for that year and month.
bool IsDate(const TCivilDate& d)
{
    return d.Year >= LowestYear && d.Month >= 1 && d.Month <= 12 && d.Day >= 1 &&
           d.Day <= DaysInMonth(d.Year, d.Month);
}

// Scans the exceptions in order and returns the first one with this date. Exceptions hold one
// entry per date, so that entry is the only one. The scan runs once per day, so a semester costs
// days × exceptions.
const TDayException* ExceptionOf(const TTimetable& timetable, const TCivilDate& date)
{
    for (const TDayException& e : timetable.Exceptions)
        if (e.Date == date)
            return &e;
    return nullptr;
}

std::string FollowsText(WeekDay day)
{
    return std::string("по расписанию ") + WeekDayGenitive(day);
}

// Decides the weekday a numbered date holds (the order LessonDayOf states).
void Decide(TLessonDay& day, const TTimetable& timetable, const TTeachingCalendar& calendar)
{
    const bool sunday = day.Own == WeekDay::Sunday;
    const bool saturday = day.Own == WeekDay::Saturday;
    // An exception overrides everything below it, holidays included. An exception that follows the
    // date's own weekday leaves Why empty, so no lesson counts as taken.
    if (const TDayException* e = ExceptionOf(timetable, day.Date)) {
        day.FromException = true;
        day.Follows = e->Follows;
        if (!e->Follows)
            day.Why = "нет занятий";
        else if (*e->Follows != day.Own)
            day.Why = FollowsText(*e->Follows);
        return;
    }
    std::string name;
    const TDayClass kind = calendar.Classify
                               ? calendar.Classify(day.Date.Year, day.Date.Month, day.Date.Day, &name)
                               : TDayClass::Ordinary;
    // A holiday or a day off leaves Follows empty, so the date holds no rows. Why stays empty on a
    // Sunday, as TLessonDay promises, so TakenLessonsOfSemester skips Sundays.
    if (kind == TDayClass::Holiday || kind == TDayClass::DayOff) {
        if (!sunday)
            day.Why = !name.empty() ? name : kind == TDayClass::DayOff ? "перенесённый выходной" : "праздник";
        return;
    }
    if (kind == TDayClass::WorkingWeekend) {
        std::optional<WeekDay> pays =
            calendar.Follows ? calendar.Follows(day.Date.Year, day.Date.Month, day.Date.Day) : std::nullopt;
        // Rows name only Monday to Saturday, so a Sunday target could hold nothing; it is treated
        // as unknown instead.
        if (pays && *pays == WeekDay::Sunday)
            pays.reset();
        // Why is set only when the date follows another weekday. For example, a working Saturday
        // that pays for a Monday gets "по расписанию понедельника", and its Saturday rows count as
        // taken.
        if (pays) {
            day.Follows = pays;
            if (*pays != day.Own)
                day.Why = FollowsText(*pays);
        } else if (saturday) {
            day.Follows = day.Own;
        }
        return;
    }
    // An ordinary Sunday keeps Follows empty and Why empty.
    if (!sunday)
        day.Follows = day.Own;
}

// Needs no IsDate check or year check, because the day comes from TAcademicYear::Days of the
// timetable's own year and already carries its numbers.
TLessonDay DayOfNumbered(const TNumberedDay& d, TDaySemester semester, int32_t startYear,
                         const TTimetable& timetable, const TTeachingCalendar& calendar)
{
    TLessonDay day;
    day.Date = d.Date;
    day.Own = WeekDay{d.WeekDay};
    day.Number = {semester, startYear, d.SemWeek, d.StudyWeek};
    Decide(day, timetable, calendar);
    return day;
}

// The rows held on `day`, in pair order, rows of one pair in timetable order.
void AppendHeld(const TTimetable& timetable, const TLessonDay& day, std::vector<TLessonDate>& out)
{
    // first marks where this day's lessons begin, so the sort reorders only them; lessons of
    // earlier days keep their date order.
    const size_t first = out.size();
    for (size_t i = 0; i < timetable.Lessons.size(); ++i) {
        const TLesson& row = timetable.Lessons[i];
        if (LessonHeld(row, day))
            out.push_back({day.Date, i, row, LessonTime(row, timetable.Bells), day.Number});
    }
    // A stable sort keeps rows of the same pair in timetable order.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const TLessonDate& a, const TLessonDate& b) { return a.Lesson.Pair < b.Lesson.Pair; });
}

template <typename F>
void ForEachDayOfSemester(const TTimetable& timetable, TDaySemester semester, const TTeachingCalendar& calendar,
                          F&& f)
{
    // None yields no days, so the callback is never called.
    if (semester == TDaySemester::None)
        return;
    // The year is built from the timetable's StartYear, so only dates of the timetable's own
    // academic year are visited.
    const TAcademicYear year(timetable.StartYear, calendar.First, calendar.Second);
    for (const TNumberedDay& d : year.Days(semester))
        f(DayOfNumbered(d, semester, year.StartYear(), timetable, calendar));
}

std::string TwoDigits(int32_t n)
{
    // Pads to two digits: 5 gives "05" and 40 gives "40".
    return std::string(n < 10 ? "0" : "") + IntToStr(n);
}

std::string DateOf(const TCivilDate& d)
{
    return DateText(d.Year, d.Month, d.Day);
}

}  // namespace

TBellSchedule DefaultBellSchedule()
{
    TBellSchedule bells;
    // 8 * 60 + 30 = 510 minutes, which is 08:30.
    int32_t start = 8 * 60 + 30;
    for (TPairTime& pair : bells.Pairs) {
        pair = {start, start + 90};
        // Pair p starts at 510 + 100·(p−1). Pair 8 starts at 1210 (20:10) and ends at 1300
        // (21:40).
        start += 100;  // the pair and a 10-minute break; the last ends at 21:40
    }
    return bells;
}

TTimetable EmptyTimetable(int32_t startYear)
{
    TTimetable timetable;
    timetable.StartYear = startYear;
    timetable.Bells = DefaultBellSchedule();
    return timetable;
}

TPairTime LessonTime(const TLesson& lesson, const TBellSchedule& bells)
{
    // A row's own time takes precedence over the bell schedule.
    if (lesson.Time)
        return *lesson.Time;
    // The clamp keeps the index inside Pairs: pair 0 reads pair 1's time, and pair 9 reads pair
    // 8's.
    const int32_t pair = std::clamp(lesson.Pair, 1, kPairCount);
    return bells.Pairs[static_cast<size_t>(pair - 1)];
}

TWorkingDayFollows WorkingDayFollows(const std::map<int32_t, std::vector<THolidayDay>>& years)
{
    // The map sits behind a shared_ptr so that every copy of the returned std::function shares one
    // built map instead of copying it.
    auto pays = std::make_shared<std::map<TCivilDate, WeekDay>>();
    for (const auto& [year, days] : years) {
        for (const THolidayDay& d : days) {
            // Only moved days off that name a source date (FromMonth not 0) can make a working day
            // pay.
            if (d.Kind != THolidayKind::MovedDayOff || d.FromMonth == 0)
                continue;
            // A moved day off names the date it came from: a holiday on a
            // weekend, or a weekend day the decree made a working day.  Only
            // the second is a working day that pays for it.
            const std::optional<THolidayDay> from = HolidayDayOf(days, d.FromMonth, d.FromDay);
            const bool working = from && (from->Kind == THolidayKind::WorkingDay ||
                                          (from->Kind == THolidayKind::Shortened && from->Weekend));
            // The key is the source date within the same year as the moved day off; the value is
            // the weekday of the moved day off itself. A later entry for the same source date
            // overwrites an earlier one.
            if (working)
                (*pays)[{year, d.FromMonth, d.FromDay}] = WeekDay{WeekDayOfDate(year, d.Month, d.Day)};
        }
    }
    // Any date missing from the map, including dates of years not passed in, gives nullopt.
    return [pays](int32_t year, int32_t month, int32_t day) -> std::optional<WeekDay> {
        const auto it = pays->find({year, month, day});
        if (it == pays->end())
            return std::nullopt;
        return it->second;
    };
}

TLessonDay LessonDayOf(const TCivilDate& date, const TTimetable& timetable, const TTeachingCalendar& calendar)
{
    TLessonDay day;
    day.Date = date;
    // An invalid date comes back with default numbers (Semester None), an empty Follows and an
    // empty Why.
    if (!IsDate(date))
        return day;
    day.Own = WeekDay{WeekDayOfDate(date.Year, date.Month, date.Day)};
    day.Number = AcademicNumberOf(date.Year, date.Month, date.Day, calendar.First, calendar.Second);
    // Numbers are reset for a date of another academic year too, so such a date reads as
    // unnumbered and holds nothing.
    if (day.Number.Semester == TDaySemester::None || day.Number.StartYear != timetable.StartYear) {
        day.Number = {};
        return day;
    }
    Decide(day, timetable, calendar);
    return day;
}

bool LessonMatches(const TLesson& lesson, const TAcademicNumber& number)
{
    // Semester None matches no row; this is how dates that no semester numbers hold nothing.
    if (number.Semester == TDaySemester::None || lesson.Semester != number.Semester)
        return false;
    // A row of Both passes these checks for any study week, 0 included.
    if (lesson.Weeks == TStudyWeeks::First && number.StudyWeek != 1)
        return false;
    if (lesson.Weeks == TStudyWeeks::Second && number.StudyWeek != 2)
        return false;
    // A week range applies only when FirstWeek > 0. For example, FirstWeek 3 and LastWeek 10 admit
    // semester weeks 3 through 10.
    if (lesson.FirstWeek > 0 && (number.SemWeek < lesson.FirstWeek || number.SemWeek > lesson.LastWeek))
        return false;
    return true;
}

bool LessonHeld(const TLesson& lesson, const TLessonDay& day)
{
    // The row's weekday is compared with the weekday the day follows, not with the date's own
    // weekday. So a working Saturday that follows Monday holds Monday's rows.
    return day.Follows && lesson.Day == *day.Follows && LessonMatches(lesson, day.Number);
}

std::vector<TLessonDate> LessonsOfDay(const TTimetable& timetable, const TTeachingCalendar& calendar,
                                      const TCivilDate& date)
{
    std::vector<TLessonDate> lessons;
    AppendHeld(timetable, LessonDayOf(date, timetable, calendar), lessons);
    return lessons;
}

std::vector<TLessonDate> LessonsOfSemester(const TTimetable& timetable, TDaySemester semester,
                                           const TTeachingCalendar& calendar)
{
    std::vector<TLessonDate> lessons;
    ForEachDayOfSemester(timetable, semester, calendar,
                         [&](const TLessonDay& day) { AppendHeld(timetable, day, lessons); });
    return lessons;
}

std::map<TCivilDate, int32_t> LessonCounts(const TTimetable& timetable, const TTeachingCalendar& calendar)
{
    std::map<TCivilDate, int32_t> counts;
    // Both semesters are counted into one map; a date holding two lessons gets 2.
    for (const TDaySemester semester : {TDaySemester::First, TDaySemester::Second})
        for (const TLessonDate& lesson : LessonsOfSemester(timetable, semester, calendar))
            ++counts[lesson.Date];
    return counts;
}

std::vector<TLessonTaken> TakenLessonsOfSemester(const TTimetable& timetable, TDaySemester semester,
                                                 const TTeachingCalendar& calendar)
{
    std::vector<TLessonTaken> taken;
    ForEachDayOfSemester(timetable, semester, calendar, [&](const TLessonDay& day) {
        // An empty Why means the date holds its own rows, or is a Sunday, or is unnumbered, so
        // none of its rows counts as taken.
        if (day.Why.empty())
            return;
        const size_t first = taken.size();
        for (size_t i = 0; i < timetable.Lessons.size(); ++i) {
            const TLesson& row = timetable.Lessons[i];
            // Rows of the date's own weekday that match its numbers but are not held. On a holiday
            // Monday, for example, every matching Monday row is taken.
            if (row.Day == day.Own && LessonMatches(row, day.Number) && !LessonHeld(row, day))
                taken.push_back({day.Date, i, day.Why});
        }
        // Sorts only this day's entries, by pair; stability keeps rows of one pair in timetable
        // order.
        std::stable_sort(taken.begin() + static_cast<std::ptrdiff_t>(first), taken.end(),
                         [&](const TLessonTaken& a, const TLessonTaken& b) {
                             return timetable.Lessons[a.Row].Pair < timetable.Lessons[b.Row].Pair;
                         });
    });
    return taken;
}

TLessonSummary SemesterLessons(const TTimetable& timetable, TDaySemester semester,
                               const TTeachingCalendar& calendar)
{
    TLessonSummary summary;
    summary.Semester = semester;
    summary.StartYear = timetable.StartYear;
    // The summary row of each timetable row, in the order the timetable
    // first names a subject, kind and group.
    std::vector<size_t> rowOf(timetable.Lessons.size(), 0);
    // A row of the other semester keeps rowOf 0, which is never read: both lists below return only
    // rows whose Semester matches, since LessonMatches checks it.
    for (size_t i = 0; i < timetable.Lessons.size(); ++i) {
        const TLesson& row = timetable.Lessons[i];
        if (row.Semester != semester)
            continue;
        // Room, Weeks and Pair are not part of the key, so rows that differ only in those merge
        // into one summary line. The find is linear, so this pass is quadratic in the number of
        // rows.
        const auto key = std::tie(row.Subject, row.Kind, row.Groups);
        const auto it = std::find_if(summary.Rows.begin(), summary.Rows.end(), [&](const TLessonSummaryRow& r) {
            return std::tie(r.Subject, r.Kind, r.Groups) == key;
        });
        if (it == summary.Rows.end()) {
            rowOf[i] = summary.Rows.size();
            summary.Rows.push_back({row.Subject, row.Kind, row.Groups, 0, 0, {}, {}});
        } else {
            rowOf[i] = static_cast<size_t>(it - summary.Rows.begin());
        }
    }
    // Each lesson adds 1 to Count and kHoursPerPair to Hours; 17 lessons give 34 hours.
    for (const TLessonDate& lesson : LessonsOfSemester(timetable, semester, calendar)) {
        TLessonSummaryRow& row = summary.Rows[rowOf[lesson.Row]];
        row.Dates.push_back(lesson.Date);
        ++row.Count;
        row.Hours += kHoursPerPair;
        ++summary.Count;
        summary.Hours += kHoursPerPair;
    }
    // Taken entries arrive in date order, so checking only the line's last entry is enough to name
    // each date once per line.
    for (const TLessonTaken& t : TakenLessonsOfSemester(timetable, semester, calendar)) {
        std::vector<TTakenDay>& taken = summary.Rows[rowOf[t.Row]].Taken;
        // A day that took two pairs of the same line is named once.
        if (taken.empty() || taken.back().Date != t.Date)
            taken.push_back({t.Date, t.Why});
    }
    return summary;
}

std::string SemesterLessonsText(const TLessonSummary& summary)
{
    // Seven tab-separated columns; every row line and the total line also have seven fields.
    std::string text = "Предмет\tВид\tГруппа\tЗанятий\tЧасов\tДаты\tВыпало\n";
    for (const TLessonSummaryRow& row : summary.Rows) {
        std::string dates;
        for (const TCivilDate& d : row.Dates)
            dates += (dates.empty() ? "" : ", ") + DateOf(d);
        std::string taken;
        for (const TTakenDay& t : row.Taken)
            taken += (taken.empty() ? "" : ", ") + DateOf(t.Date) + " (" + t.Name + ")";
        text += row.Subject + "\t" + row.Kind + "\t" + row.Groups + "\t" + IntToStr(row.Count) + "\t" +
                IntToStr(row.Hours) + "\t" + dates + "\t" + taken + "\n";
    }
    // Subject, kind, group, dates and taken are left empty in the total line, which keeps its
    // column count at seven.
    text += "Всего\t\t\t" + IntToStr(summary.Count) + "\t" + IntToStr(summary.Hours) + "\t\t\n";
    return text;
}

std::string ClockText(int32_t minutes)
{
    // For example, 610 gives "10:10".
    return TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60);
}

std::string PairTimeText(const TPairTime& time)
{
    return ClockText(time.Start) + "–" + ClockText(time.End);
}

std::string LessonText(const TLessonDate& lesson)
{
    const TLesson& row = lesson.Lesson;
    std::string what;
    // add skips empty parts and separates the rest with ", ".
    const auto add = [&what](const std::string& part) {
        if (!part.empty())
            what += (what.empty() ? "" : ", ") + part;
    };
    add(row.Kind);
    add(row.Subject);
    // The prefix is added only to a non-empty value, so no bare "гр." or "ауд." appears.
    if (!row.Groups.empty())
        add("гр. " + row.Groups);
    if (!row.Room.empty())
        add("ауд. " + row.Room);
    // The pair number and time are always present; the " — " part appears only when some detail
    // exists.
    std::string text = IntToStr(row.Pair) + " пара " + PairTimeText(lesson.Time);
    if (!what.empty())
        text += " — " + what;
    return text;
}

std::string LessonTitle(const TLesson& lesson)
{
    // For example, kind "лекция", subject S and group 101 give "Лекция: S (гр. 101)"; with no kind
    // and no subject the result is just "гр. 101".
    std::string title = CapitalizedText(lesson.Kind);
    if (!lesson.Subject.empty())
        title += (title.empty() ? "" : ": ") + lesson.Subject;
    // The group goes in parentheses only when a kind or subject comes before it.
    if (!lesson.Groups.empty())
        title += (title.empty() ? "гр. " : " (гр. ") + lesson.Groups + (title.empty() ? "" : ")");
    return title;
}

const char* SemesterName(TDaySemester semester)
{
    // Any semester other than Second, None included, gets the autumn name.
    return semester == TDaySemester::Second ? "весенний" : "осенний";
}

const char* WeekDayFullName(WeekDay day)
{
    static const char* const names[8] = {"",        "воскресенье", "понедельник", "вторник",
                                         "среда",   "четверг",     "пятница",     "суббота"};
    // The clamp keeps the index within 1..7, so element 0 is never read and any value of Number
    // still yields a name.
    return names[std::clamp(Number(day), 1, 7)];
}

const char* WeekDayGenitive(WeekDay day)
{
    static const char* const names[8] = {"",       "воскресенья", "понедельника", "вторника",
                                         "среды",  "четверга",    "пятницы",      "субботы"};
    return names[std::clamp(Number(day), 1, 7)];
}

// Russian letters in UTF-8: А..П are D0 90..D0 9F, Р..Я D0 A0..D0 AF, Ё D0 81;
// а..п D0 B0..D0 BF, р..я D1 80..D1 8F, ё D1 91.
std::string LowerText(std::string_view text)
{
    // Every replacement has the same length as the bytes it replaces (ASCII for ASCII, two bytes
    // for two), so the copy can be edited in place.
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xD0 && i + 1 < out.size()) {
            const auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0x90 && n <= 0x9F) {
                out[i + 1] = static_cast<char>(n + 0x20);
            } else if (n >= 0xA0 && n <= 0xAF) {
                // Capitals from Р to Я move to the other lead byte, for example D0 A0 becomes D1
                // 80.
                out[i] = static_cast<char>(0xD1);
                out[i + 1] = static_cast<char>(n - 0x20);
            } else if (n == 0x81) {
                out[i] = static_cast<char>(0xD1);
                out[i + 1] = static_cast<char>(0x91);
            }
            // The second byte is skipped whether or not it changed, so it is never read as a lead
            // byte of its own.
            ++i;
        }
    }
    return out;
}

std::string CapitalizedText(std::string_view text)
{
    std::string out(text);
    if (out.empty())
        return out;
    // Only the first character changes; the rest of the text stays as it is.
    const auto c = static_cast<unsigned char>(out[0]);
    if (c >= 'a' && c <= 'z') {
        out[0] = static_cast<char>(c - 'a' + 'A');
    } else if (out.size() >= 2) {
        const auto n = static_cast<unsigned char>(out[1]);
        if (c == 0xD0 && n >= 0xB0 && n <= 0xBF) {
            out[1] = static_cast<char>(n - 0x20);
        } else if (c == 0xD1 && n >= 0x80 && n <= 0x8F) {
            out[0] = static_cast<char>(0xD0);
            out[1] = static_cast<char>(n + 0x20);
        } else if (c == 0xD1 && n == 0x91) {
            out[0] = static_cast<char>(0xD0);
            out[1] = static_cast<char>(0x81);
        }
    }
    return out;
}
