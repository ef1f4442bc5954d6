// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Timetable: a teacher's lessons by weekday, pair and study week, and the
// one rule that decides whether a lesson is held on a date.
//
// A timetable belongs to one academic year (its own file), and its rows name
// the autumn or the spring semester of that year.  A date holds the rows of
// one weekday: its own, or another weekday's where the university moves the
// day (an exception, or a working Saturday a decree made, which by default
// follows the weekday whose day off it pays for).  A day off (a holiday or a
// moved day off) or an exception "нет" holds none.  A row is held on a date
// that holds its weekday when its semester, study week and semester weeks
// match the date's numbers, as AcademicNumberOf (and TAcademicYear::Days)
// give them: a January day of a running autumn semester has its lessons.
//
//   LessonDayOf        what a date is for the timetable: its numbers and the
//                      weekday whose rows it holds
//   LessonHeld         the rule: is a row held on such a day
//   LessonsOfDay       the lessons of one date, in pair order
//   LessonsOfSemester  every lesson of a semester, in date and pair order
//   LessonCounts       how many lessons each date of an academic year holds
//   SemesterLessons    per subject, kind and group: the lessons, academic
//                      hours and dates of a semester, and the days that
//                      took a lesson
//   LessonText         "2 пара 10:10–11:40 — лекция, Математический анализ,
//                      гр. 101, ауд. 305"
//
// Pure C++, no Qt.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/AcademicYear.h"
#include "model/Calendar.h"
#include "model/DaySemester.h"
#include "model/Holidays.h"
#include "model/TeachingDays.h"

// Pairs of a day: 1 .. kPairCount.
inline constexpr int32_t kPairCount = 8;
// Academic hours a pair gives.
inline constexpr int32_t kHoursPerPair = 2;

// The kinds of lesson the editor offers; a row may hold any other text.
inline constexpr const char* kLessonKinds[] = {"лекция", "практика", "лабораторная", "семинар",
                                               "консультация"};

// A span of a day in minutes since midnight: 0 <= Start < End <= 24 * 60.
struct TPairTime {
    int32_t Start = 0;
    int32_t End = 0;

    bool operator==(const TPairTime&) const = default;
};

// The start and end of each pair.  Element [p - 1] is pair p.
struct TBellSchedule {
    std::array<TPairTime, kPairCount> Pairs{};

    bool operator==(const TBellSchedule&) const = default;
};

// Which study weeks a row is held in.
enum class TStudyWeeks : uint8_t { Both, First, Second };

// One row of the timetable.
struct TLesson {
    TDaySemester Semester = TDaySemester::First;  // First: autumn, Second: spring
    WeekDay Day = WeekDay::Monday;                // Monday .. Saturday
    int32_t Pair = 1;                             // 1 .. kPairCount
    TStudyWeeks Weeks = TStudyWeeks::Both;
    // Semester weeks FirstWeek .. LastWeek, both >= 1; 0 and 0: the whole
    // semester.
    int32_t FirstWeek = 0;
    int32_t LastWeek = 0;
    std::string Subject;
    std::string Kind;    // one of kLessonKinds, or the user's own text
    std::string Groups;  // as typed: "101" or "101, 102"
    std::string Room;
    std::optional<TPairTime> Time;  // over the bell schedule's time of the pair

    bool operator==(const TLesson&) const = default;
};

// A date the university declares: no lessons, or the lessons of another
// weekday (Monday .. Saturday).
struct TDayException {
    TCivilDate Date;
    std::optional<WeekDay> Follows;  // empty: "нет", no lessons

    bool operator==(const TDayException&) const = default;
};

// The timetable of the academic year StartYear/StartYear+1.
struct TTimetable {
    int32_t StartYear = 0;
    std::vector<TLesson> Lessons;          // in the user's order
    std::vector<TDayException> Exceptions;  // in date order, one per date
    TBellSchedule Bells;                   // DefaultBellSchedule() unless edited

    bool operator==(const TTimetable&) const = default;
};

// Which weekday's rows a working Saturday or Sunday holds by default: the
// weekday of the day off it pays for; empty when none is known (a Saturday
// then holds its own rows, a Sunday none).
using TWorkingDayFollows = std::function<std::optional<WeekDay>(int32_t year, int32_t month, int32_t day)>;

// What the timetable needs to know of the dates: the semester records (only
// their parameters are read), the class of each date, and the weekdays
// working weekend days follow.  Empty functions: every date ordinary, no
// weekday known.
struct TTeachingCalendar {
    TSemester First;
    TSemester Second;
    TDayClassifier Classify;
    TWorkingDayFollows Follows;
};

// The bell schedule taken where no file gives one: pairs of 90 minutes with
// 10-minute breaks from 08:30 (08:30–10:00, 10:10–11:40, 11:50–13:20,
// 13:30–15:00, 15:10–16:40, 16:50–18:20, 18:30–20:00, 20:10–21:40), the
// day many Russian universities ring.
TBellSchedule DefaultBellSchedule();

// An empty timetable of the academic year startYear/startYear+1 with the
// default bells.
TTimetable EmptyTimetable(int32_t startYear);

// The time of a row: its own, or its pair's by `bells`.
TPairTime LessonTime(const TLesson& lesson, const TBellSchedule& bells);

// The working weekend days of a set of years' marks (HolidayDaysOfYear) and
// the weekday each pays for: the weekday of the moved day off whose "from"
// date it is.  Dates of other years, and days no moved day off names, give
// none.
TWorkingDayFollows WorkingDayFollows(const std::map<int32_t, std::vector<THolidayDay>>& years);

// What a date is for the timetable.
struct TLessonDay {
    TCivilDate Date;
    TAcademicNumber Number;  // Semester None: no semester numbers the date
    WeekDay Own = WeekDay::Monday;    // the date's weekday
    std::optional<WeekDay> Follows;   // whose rows the date holds; empty: none
    bool FromException = false;       // Follows comes from the timetable's exceptions
    // Why the date does not hold its own weekday's rows: the holiday's name,
    // "перенесённый выходной", "нет занятий", "по расписанию понедельника";
    // empty when it holds them.  Always empty for a Sunday that is no
    // working day, and for a date no semester numbers.
    std::string Why;
};

// The date as the timetable sees it, by this order: an exception of
// `timetable` for the date; a holiday or moved day off (no rows); a working
// Saturday or Sunday (the weekday it pays for, else a Saturday's own rows,
// a Sunday none); a Sunday (none); else its own weekday.  A date outside
// the timetable's academic year, or that no semester numbers, holds none.
TLessonDay LessonDayOf(const TCivilDate& date, const TTimetable& timetable, const TTeachingCalendar& calendar);

// Whether the row's semester, study weeks and semester weeks take a date of
// these numbers (the weekday not asked).  A row of both study weeks takes a
// date of study week 0 too (a first week without a study-week number).
bool LessonMatches(const TLesson& lesson, const TAcademicNumber& number);

// The rule: a row is held on `day` when the day holds the row's weekday and
// the row matches the day's numbers.
bool LessonHeld(const TLesson& lesson, const TLessonDay& day);

// One lesson held on one date.
struct TLessonDate {
    TCivilDate Date;
    size_t Row = 0;    // index into TTimetable::Lessons
    TLesson Lesson;    // that row
    TPairTime Time;    // LessonTime
    TAcademicNumber Number;
};

// The lessons of `date`, in pair order (rows of one pair in timetable order).
std::vector<TLessonDate> LessonsOfDay(const TTimetable& timetable, const TTeachingCalendar& calendar,
                                      const TCivilDate& date);

// Every lesson of a semester (First: autumn, Second: spring) of the
// timetable's academic year, in date and pair order.
std::vector<TLessonDate> LessonsOfSemester(const TTimetable& timetable, TDaySemester semester,
                                           const TTeachingCalendar& calendar);

// The number of lessons of each date of the academic year that holds any.
std::map<TCivilDate, int32_t> LessonCounts(const TTimetable& timetable, const TTeachingCalendar& calendar);

// A date on which a row's own weekday, study week and semester week matched
// but the row was not held, and why (TLessonDay::Why).
struct TLessonTaken {
    TCivilDate Date;
    size_t Row = 0;
    std::string Why;
};

// The dates taken from a semester's rows, in date and pair order.
std::vector<TLessonTaken> TakenLessonsOfSemester(const TTimetable& timetable, TDaySemester semester,
                                                 const TTeachingCalendar& calendar);

// One line of "Занятия семестра": one subject, kind and group text.
struct TLessonSummaryRow {
    std::string Subject;
    std::string Kind;
    std::string Groups;
    int32_t Count = 0;                // == Dates.size(); a date of two pairs counts twice
    int32_t Hours = 0;                // kHoursPerPair per lesson
    std::vector<TCivilDate> Dates;    // in order, a date once for each pair
    std::vector<TTakenDay> Taken;     // in date order: the days that took a lesson
};

struct TLessonSummary {
    TDaySemester Semester = TDaySemester::None;
    int32_t StartYear = 0;
    std::vector<TLessonSummaryRow> Rows;  // in the order the timetable first names them
    int32_t Count = 0;
    int32_t Hours = 0;
};

// "Занятия семестра" of a semester of the timetable's academic year.
TLessonSummary SemesterLessons(const TTimetable& timetable, TDaySemester semester,
                               const TTeachingCalendar& calendar);

// The summary for the clipboard, lines ending in '\n':
//   "Предмет\tВид\tГруппа\tЗанятий\tЧасов\tДаты\tВыпало"
//   "Математический анализ\tлекция\t101\t17\t34\t01.09.2026, 08.09.2026, ...\t04.11.2026 (День народного единства)"
//   "Всего\t\t\t40\t80\t\t"
std::string SemesterLessonsText(const TLessonSummary& summary);

// "10:10" and "10:10–11:40" (an en dash).
std::string ClockText(int32_t minutes);
std::string PairTimeText(const TPairTime& time);

// "2 пара 10:10–11:40 — лекция, Математический анализ, гр. 101, ауд. 305";
// the kind, the group and the room are left out when empty.
std::string LessonText(const TLessonDate& lesson);

// "Лекция: Математический анализ (гр. 101)": a calendar event's title.
std::string LessonTitle(const TLesson& lesson);

// "осенний" / "весенний".
const char* SemesterName(TDaySemester semester);
// "понедельник", ...; "по расписанию понедельника" uses the genitive.
const char* WeekDayFullName(WeekDay day);
const char* WeekDayGenitive(WeekDay day);

// `text` with its Latin and Russian capital letters made small, and its
// first letter made capital: the case rules the file's values and the
// events' titles need (UTF-8; other characters stay as they are).
std::string LowerText(std::string_view text);
std::string CapitalizedText(std::string_view text);
