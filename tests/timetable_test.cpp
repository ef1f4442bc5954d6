// SPDX-License-Identifier: GPL-3.0-or-later
// The timetable: which dates hold a row, against a reference written apart
// from the model (a date walker on <chrono> with holidays typed from the law
// and the decrees), with the holiday marks loaded as the program loads them;
// the day's lessons and "Занятия семестра"; the files in the data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <set>

#include "model/DayStatus.h"
#include "model/Timetable.h"
#include "model/TimetableCsv.h"
#include "platform/HolidayMarks.h"
#include "platform/TimetableFiles.h"

namespace {

using namespace std::chrono;

// ---------------------------------------------------------------- the reference

sys_days Days(const TCivilDate& d)
{
    return sys_days{year{d.Year} / month{static_cast<unsigned>(d.Month)} / day{static_cast<unsigned>(d.Day)}};
}

TCivilDate Civil(sys_days d)
{
    const year_month_day ymd{d};
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

// A semester as the settings give it: it numbers from the first Monday to
// Friday on or after its start date, week after week, Monday to Sunday, and
// the study week alternates every Monday from `firstStudyWeek`.
struct RefSemester {
    TCivilDate Start;
    int Weeks;
    int FirstStudyWeek;
};

// The reference's row: weekday (Monday = 1 .. Saturday = 6 as ISO counts),
// study week 0 for both, semester weeks (0, 0 for all).
struct RefRow {
    unsigned IsoDay;
    int StudyWeek;
    int FirstWeek, LastWeek;
};

// What the reference knows of dates: days without lessons (holidays, moved
// days off, "нет") and days that follow another weekday (ISO number).
struct RefDates {
    std::set<TCivilDate> Off;
    std::map<TCivilDate, unsigned> Follows;
};

std::vector<TCivilDate> RefLessonDates(const RefSemester& s, const RefRow& row, const RefDates& dates)
{
    sys_days first = Days(s.Start);
    while (weekday{first}.iso_encoding() > 5)
        first += days{1};
    const sys_days monday = first - days{weekday{first}.iso_encoding() - 1};
    const sys_days end = monday + days{7 * s.Weeks - 1};
    std::vector<TCivilDate> out;
    for (sys_days d = first; d <= end; d += days{1}) {
        const TCivilDate c = Civil(d);
        const int week = int((d - monday).count() / 7) + 1;
        const int study = (s.FirstStudyWeek - 1 + week - 1) % 2 + 1;
        unsigned holds = weekday{d}.iso_encoding();
        if (dates.Follows.count(c))
            holds = dates.Follows.at(c);
        else if (dates.Off.count(c) || holds == 7)
            continue;
        if (holds != row.IsoDay)
            continue;
        if (row.StudyWeek != 0 && row.StudyWeek != study)
            continue;
        if (row.FirstWeek > 0 && (week < row.FirstWeek || week > row.LastWeek))
            continue;
        out.push_back(c);
    }
    return out;
}

// ---------------------------------------------------------------- the model's side

TSemester Record(int day, int month, int weeks, int firstWeek)
{
    TSemester s{};
    s.StartDay = day;
    s.StartMonth = month;
    s.Weeks = weeks;
    s.FirstWeek = firstWeek;
    return s;
}

TLesson Row(TDaySemester semester, WeekDay day, int pair, TStudyWeeks weeks, int first, int last,
            const char* subject, const char* kind = "лекция", const char* group = "101", const char* room = "305")
{
    TLesson l;
    l.Semester = semester;
    l.Day = day;
    l.Pair = pair;
    l.Weeks = weeks;
    l.FirstWeek = first;
    l.LastWeek = last;
    l.Subject = subject;
    l.Kind = kind;
    l.Groups = group;
    l.Room = room;
    return l;
}

// The holiday marks of startYear and the next year as the program loads them:
// the shipped production calendars, or a user's file in `dataDir`.
TTeachingCalendar CalendarOf(const QString& dataDir, int32_t startYear, const TSemester& first,
                             const TSemester& second)
{
    const platform::HolidayMarks marks = platform::LoadHolidayMarks(dataDir, startYear, startYear + 1);
    EXPECT_TRUE(marks.Warnings.isEmpty()) << marks.Warnings.join('\n').toStdString();
    return {first, second, marks.Classify, marks.Follows};
}

std::vector<TCivilDate> ModelDates(const TTimetable& t, TDaySemester semester, const TTeachingCalendar& c,
                                   size_t row)
{
    std::vector<TCivilDate> out;
    for (const TLessonDate& l : LessonsOfSemester(t, semester, c))
        if (l.Row == row)
            out.push_back(l.Date);
    return out;
}

unsigned Iso(WeekDay d)
{
    return d == WeekDay::Sunday ? 7u : unsigned(Number(d) - 1);
}

struct Case {
    const char* name;
    int32_t startYear;
    TSemester first, second;
    RefSemester refAutumn, refSpring;
    RefDates dates;
    std::vector<TDayException> exceptions;
    std::vector<TLesson> rows;
    QString holidayFile;  // a user's production calendar for the data folder, or empty
    int32_t holidayFileYear = 0;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    using S = TDaySemester;
    using W = TStudyWeeks;

    // 2026/27: autumn from Tuesday 1 September 2026 for 19 weeks, into
    // January 2027 (week 19: 4 .. 10 January); spring from Monday
    // 8 February 2027 for 18 weeks (to 13 June).
    // Days off: 4 November (Labour Code art. 112); 31 December 2026 (the
    // day off of 4 January moved by Government decree No 1466 of
    // 24.09.2025); 1-8 January 2027, 23 February, 8 March, 1 May, 9 May,
    // 12 June 2027 (art. 112); 3 May and 10 May 2027, the days off of
    // Saturday 1 May and Sunday 9 May moved to the next working day
    // (art. 112, part 2).  The university's own: 25 December 2026 no lessons,
    // Saturday 26 December 2026 the lessons of Monday.
    {
        Case c{"2026_27", 2026, Record(1, 9, 19, 1), Record(8, 2, 18, 1), {{2026, 9, 1}, 19, 1},
               {{2027, 2, 8}, 18, 1}, {}, {}, {}, {}, 0};
        for (const TCivilDate d : std::initializer_list<TCivilDate>{
                 {2026, 11, 4}, {2026, 12, 31}, {2027, 2, 23}, {2027, 3, 8}, {2027, 5, 1}, {2027, 5, 3},
                 {2027, 5, 9}, {2027, 5, 10}, {2027, 6, 12}, {2026, 12, 25}})
            c.dates.Off.insert(d);
        for (int d = 1; d <= 8; ++d)
            c.dates.Off.insert({2027, 1, d});
        c.dates.Follows[{2026, 12, 26}] = 1;
        c.exceptions = {{{2026, 12, 25}, std::nullopt}, {{2026, 12, 26}, WeekDay::Monday}};
        c.rows = {
            Row(S::First, WeekDay::Monday, 1, W::Both, 0, 0, "Математический анализ"),
            Row(S::First, WeekDay::Tuesday, 2, W::First, 0, 0, "Математический анализ", "практика"),
            Row(S::First, WeekDay::Wednesday, 3, W::Second, 1, 9, "Алгебра", "семинар", "102"),
            Row(S::First, WeekDay::Saturday, 1, W::Both, 0, 0, "Физика", "лабораторная"),
            Row(S::First, WeekDay::Friday, 2, W::Both, 10, 19, "Алгебра", "лекция", "102"),
            Row(S::Second, WeekDay::Tuesday, 2, W::Both, 0, 0, "Математический анализ"),
            Row(S::Second, WeekDay::Monday, 1, W::First, 0, 0, "Математический анализ", "практика"),
            Row(S::Second, WeekDay::Saturday, 3, W::Both, 0, 0, "Физика", "лабораторная"),
            Row(S::Second, WeekDay::Wednesday, 4, W::Second, 5, 12, "Алгебра", "семинар", "102"),
        };
        cases.push_back(c);
    }
    // 2025/26: autumn from Monday 1 September 2025 for 18 weeks (to
    // 4 January 2026), study week 2 first.  Government decree No 1335 of
    // 04.10.2024 makes Saturday 1 November 2025 a working day for the day off
    // of Monday 3 November: that Saturday holds Monday's lessons.  4 November
    // (art. 112), 31 December 2025 (the day off of 5 January moved by the same
    // decree), 1-4 January 2026 (art. 112).  Spring from Monday 9 February
    // 2026, 17 weeks: 23 February, 9 March (8 March on a Sunday, moved by
    // art. 112), 1 May, 11 May (9 May on a Saturday, moved by art. 112).
    {
        Case c{"2025_26_working_Saturday", 2025, Record(1, 9, 18, 2), Record(9, 2, 17, 1),
               {{2025, 9, 1}, 18, 2}, {{2026, 2, 9}, 17, 1}, {}, {}, {}, {}, 0};
        for (const TCivilDate d : std::initializer_list<TCivilDate>{
                 {2025, 11, 3}, {2025, 11, 4}, {2025, 12, 31}, {2026, 1, 1}, {2026, 1, 2}, {2026, 1, 3},
                 {2026, 2, 23}, {2026, 3, 9}, {2026, 5, 1}, {2026, 5, 11}})
            c.dates.Off.insert(d);
        c.dates.Follows[{2025, 11, 1}] = 1;
        c.rows = {
            Row(S::First, WeekDay::Monday, 2, W::Both, 0, 0, "Математический анализ"),
            Row(S::First, WeekDay::Saturday, 4, W::Both, 0, 0, "Физика", "практика"),
            Row(S::First, WeekDay::Tuesday, 1, W::Second, 0, 0, "Алгебра", "семинар"),
            Row(S::Second, WeekDay::Monday, 2, W::Both, 0, 0, "Математический анализ"),
            Row(S::Second, WeekDay::Friday, 3, W::First, 3, 14, "Алгебра"),
        };
        cases.push_back(c);
    }
    // 2030/31 with the user's production calendar for 2030 (the fixture):
    // 28 December 2030, a Saturday, made a working day with no day off
    // that names it, keeps its own Saturday lessons; 2 May 2030 a moved day
    // off, 1 and 7 January, 1 July days off.  The rules (art. 112) make
    // 1-8 January 2031 days off.
    {
        Case c{"2030_31_user_file", 2030, Record(2, 9, 19, 1), Record(10, 2, 18, 1), {{2030, 9, 2}, 19, 1},
               {{2031, 2, 10}, 18, 1}, {}, {}, {}, QStringLiteral(GODNIK_FIXTURES "/holidays/ru-2030.xml"), 2030};
        // 2031 by the rules: 1-8 January, 23 February (a Sunday, moved to
        // Monday 24 February), 8 March (a Saturday, moved to Monday
        // 10 March), 1 May, 9 May, 12 June.
        for (int d = 1; d <= 8; ++d)
            c.dates.Off.insert({2031, 1, d});
        for (const TCivilDate d : std::initializer_list<TCivilDate>{
                 {2031, 2, 23}, {2031, 2, 24}, {2031, 3, 8}, {2031, 3, 10}, {2031, 5, 1}, {2031, 5, 9}, {2031, 6, 12}})
            c.dates.Off.insert(d);
        c.rows = {
            Row(S::First, WeekDay::Saturday, 1, W::Both, 0, 0, "Физика"),
            Row(S::First, WeekDay::Thursday, 2, W::Second, 0, 0, "Алгебра"),
            Row(S::Second, WeekDay::Monday, 1, W::Both, 0, 0, "Алгебра"),
        };
        cases.push_back(c);
    }
    return cases;
}

TEST(TimetableTest, LessonDatesMatchTheReference)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dataDir;
        ASSERT_TRUE(dataDir.isValid());
        if (!c.holidayFile.isEmpty()) {
            ASSERT_TRUE(QDir(dataDir.path()).mkpath(QStringLiteral("holidays")));
            ASSERT_TRUE(QFile::copy(c.holidayFile, dataDir.path() + QStringLiteral("/holidays/ru-%1.xml")
                                                                         .arg(c.holidayFileYear)));
        }
        const TTeachingCalendar calendar = CalendarOf(dataDir.path(), c.startYear, c.first, c.second);
        TTimetable t = EmptyTimetable(c.startYear);
        t.Lessons = c.rows;
        t.Exceptions = c.exceptions;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const TLesson& r = c.rows[i];
            SCOPED_TRACE(std::string(NameOf(r.Day)) + " пара " + std::to_string(r.Pair));
            const RefRow ref{Iso(r.Day), r.Weeks == TStudyWeeks::Both ? 0 : r.Weeks == TStudyWeeks::First ? 1 : 2,
                             r.FirstWeek, r.LastWeek};
            const RefSemester& s = r.Semester == TDaySemester::First ? c.refAutumn : c.refSpring;
            const std::vector<TCivilDate> want = RefLessonDates(s, ref, c.dates);
            EXPECT_FALSE(want.empty());
            EXPECT_EQ(ModelDates(t, r.Semester, calendar, i), want);
            // The day's lessons agree with the semester's, date by date.
            for (const TCivilDate& d : want) {
                bool found = false;
                for (const TLessonDate& l : LessonsOfDay(t, calendar, d))
                    found = found || l.Row == i;
                EXPECT_TRUE(found) << DateText(d.Year, d.Month, d.Day);
            }
        }
    }
}

// The cases the reference's tables name, spelled out, so that a wrong
// table there cannot hide a fault here.
TEST(TimetableTest, NamedDatesOf2026_27)
{
    const Case c = Cases().front();
    QTemporaryDir dataDir;
    const TTeachingCalendar calendar = CalendarOf(dataDir.path(), 2026, c.first, c.second);
    TTimetable t = EmptyTimetable(2026);
    t.Lessons = c.rows;
    t.Exceptions = c.exceptions;
    const auto texts = [&](const TCivilDate& d) {
        std::vector<std::string> out;
        for (const TLessonDate& l : LessonsOfDay(t, calendar, d))
            out.push_back(LessonText(l));
        return out;
    };
    // Saturday 9 January 2027: week 19 of the autumn semester goes on.
    EXPECT_EQ(texts({2027, 1, 9}),
              std::vector<std::string>{"1 пара 08:30–10:00 — лабораторная, Физика, гр. 101, ауд. 305"});
    // Tuesday 23 February and Monday 8 March 2027: holidays.
    EXPECT_TRUE(texts({2027, 2, 23}).empty());
    EXPECT_TRUE(texts({2027, 3, 8}).empty());
    // Wednesday 10 March 2027 (week 5, study week 1): nothing on Wednesdays
    // of study week 1; Tuesday 9 March (study week 1): the lecture.
    EXPECT_TRUE(texts({2027, 3, 10}).empty());
    EXPECT_EQ(texts({2027, 3, 9}),
              std::vector<std::string>{"2 пара 10:10–11:40 — лекция, Математический анализ, гр. 101, ауд. 305"});
    // Wednesday 17 March 2027: week 6, study week 2, within weeks 5-12.
    EXPECT_EQ(texts({2027, 3, 17}),
              std::vector<std::string>{"4 пара 13:30–15:00 — семинар, Алгебра, гр. 102, ауд. 305"});
    // Saturday 26 December 2026 holds Monday's lessons, not its own.
    EXPECT_EQ(texts({2026, 12, 26}),
              std::vector<std::string>{"1 пара 08:30–10:00 — лекция, Математический анализ, гр. 101, ауд. 305"});
    const TLessonDay saturday = LessonDayOf({2026, 12, 26}, t, calendar);
    EXPECT_TRUE(saturday.FromException);
    EXPECT_EQ(saturday.Why, "по расписанию понедельника");
    // A date of another academic year holds none of this timetable.
    EXPECT_TRUE(texts({2027, 9, 7}).empty());
    EXPECT_EQ(LessonDayOf({2027, 9, 7}, t, calendar).Number.Semester, TDaySemester::None);
}

TEST(TimetableTest, SemesterSummaryCountsHoursAndNamesTakenDays)
{
    const Case c = Cases().front();
    QTemporaryDir dataDir;
    const TTeachingCalendar calendar = CalendarOf(dataDir.path(), 2026, c.first, c.second);
    TTimetable t = EmptyTimetable(2026);
    t.Lessons = c.rows;
    t.Exceptions = c.exceptions;
    const TLessonSummary spring = SemesterLessons(t, TDaySemester::Second, calendar);
    ASSERT_EQ(spring.Rows.size(), 4u);
    // Lectures of group 101 on Tuesdays: 18 weeks less 23 February.
    const TLessonSummaryRow& lecture = spring.Rows[0];
    EXPECT_EQ(lecture.Subject, "Математический анализ");
    EXPECT_EQ(lecture.Kind, "лекция");
    EXPECT_EQ(lecture.Count, 17);
    EXPECT_EQ(lecture.Hours, 34);
    ASSERT_EQ(lecture.Taken.size(), 1u);
    EXPECT_EQ(lecture.Taken[0].Date, (TCivilDate{2027, 2, 23}));
    EXPECT_EQ(lecture.Taken[0].Name, "День защитника Отечества");
    // Practice on Mondays of study week 1 (weeks 1, 3, ..., 17): 8 March
    // (week 5), 3 May (week 13) lost, 10 May is week 14 (study week 2).
    const TLessonSummaryRow& practice = spring.Rows[1];
    EXPECT_EQ(practice.Count, 7);
    ASSERT_EQ(practice.Taken.size(), 2u);
    EXPECT_EQ(practice.Taken[0].Name, "Международный женский день");
    EXPECT_EQ(practice.Taken[1].Name, "перенесённый выходной");
    int32_t total = 0;
    for (const TLessonSummaryRow& r : spring.Rows)
        total += r.Count;
    EXPECT_EQ(spring.Count, total);
    EXPECT_EQ(spring.Hours, 2 * total);

    // The autumn: 25 December "нет занятий", 26 December takes Saturday's
    // lesson for Monday's.
    const TLessonSummary autumn = SemesterLessons(t, TDaySemester::First, calendar);
    std::map<TCivilDate, std::string> whys;
    for (const TLessonSummaryRow& r : autumn.Rows)
        for (const TTakenDay& d : r.Taken)
            whys[d.Date] = d.Name;
    EXPECT_EQ(whys[(TCivilDate{2026, 12, 25})], "нет занятий");
    EXPECT_EQ(whys[(TCivilDate{2026, 12, 26})], "по расписанию понедельника");
    EXPECT_EQ(whys[(TCivilDate{2027, 1, 1})], "Новогодние каникулы");

    const std::string text = SemesterLessonsText(spring);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Предмет\tВид\tГруппа\tЗанятий\tЧасов\tДаты\tВыпало");
    EXPECT_NE(text.find("\t17\t34\t09.02.2027, 16.02.2027, 02.03.2027"), std::string::npos);
    EXPECT_NE(text.find("\t23.02.2027 (День защитника Отечества)\n"), std::string::npos);

    const std::map<TCivilDate, int32_t> counts = LessonCounts(t, calendar);
    EXPECT_EQ(counts.count({2027, 2, 23}), 0u);
    EXPECT_EQ(counts.at({2027, 3, 9}), 1);
}

TEST(TimetableTest, TitlesAndTexts)
{
    TLesson l = Row(TDaySemester::First, WeekDay::Monday, 2, TStudyWeeks::Both, 0, 0, "Математический анализ");
    EXPECT_EQ(LessonTitle(l), "Лекция: Математический анализ (гр. 101)");
    l.Kind = "ёмкость";
    l.Groups.clear();
    EXPECT_EQ(LessonTitle(l), "Ёмкость: Математический анализ");
    l.Kind = "Practice";
    EXPECT_EQ(LowerText("ПРАКТИКА Ё Practice"), "практика ё practice");
    l.Room.clear();
    l.Time = TPairTime{9 * 60 + 5, 10 * 60 + 35};
    TLessonDate d{{2026, 9, 7}, 0, l, LessonTime(l, DefaultBellSchedule()), {}};
    EXPECT_EQ(LessonText(d), "2 пара 09:05–10:35 — Practice, Математический анализ");
    const TBellSchedule bells = DefaultBellSchedule();
    EXPECT_EQ(PairTimeText(bells.Pairs[0]), "08:30–10:00");
    EXPECT_EQ(PairTimeText(bells.Pairs[3]), "13:30–15:00");
    EXPECT_EQ(PairTimeText(bells.Pairs[7]), "20:10–21:40");
}

// ---------------------------------------------------------------- files

void Write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

TEST(TimetableFilesTest, SavedTimetableLoadsEqualAndMissingFilesAreEmpty)
{
    QTemporaryDir dir;
    const platform::TimetableLoad none = platform::LoadTimetable(dir.path(), 2026);
    ASSERT_TRUE(none.Timetable) << none.Error.toStdString();
    EXPECT_EQ(*none.Timetable, EmptyTimetable(2026));
    EXPECT_FALSE(platform::TimetableFilesExist(dir.path(), 2026));

    TTimetable t = EmptyTimetable(2026);
    t.Lessons = Cases().front().rows;
    t.Lessons[0].Subject = "Анализ; часть \"1\"";
    t.Lessons[1].Time = TPairTime{600, 690};
    t.Exceptions = Cases().front().exceptions;
    t.Bells.Pairs[0] = {8 * 60, 9 * 60 + 30};
    const platform::TimetableSave saved = platform::SaveTimetable(dir.path(), t);
    ASSERT_TRUE(saved.Ok) << saved.Error.toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + "/timetables/2026-27.csv"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/timetables/2026-27-exceptions.csv"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/timetables/2026-27-bells.csv"));
    const platform::TimetableLoad back = platform::LoadTimetable(dir.path(), 2026);
    ASSERT_TRUE(back.Timetable) << back.Error.toStdString();
    EXPECT_EQ(*back.Timetable, t);
}

// The years with a timetable are read off the folder's file names; other
// names there are no year.
TEST(TimetableFilesTest, YearsWithATimetableByTheirFiles)
{
    QTemporaryDir dir;
    EXPECT_TRUE(platform::TimetableYears(dir.path()).empty());  // no folder
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("timetables")));
    for (const char* name : {"2027-28.csv", "2025-26-bells.csv", "2026-27-exceptions.csv", "2026-27.csv",
                             // not a year's file
                             "2024-26.csv", "2023-24.csv.bak", "2022-23-notes.csv", "notes.csv", "1500-01.csv"}) {
        QFile f(dir.path() + QStringLiteral("/timetables/") + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("timetables/2021-22.csv")));  // a folder
    EXPECT_EQ(platform::TimetableYears(dir.path()), (std::vector<int32_t>{2025, 2026, 2027}));
}

TEST(TimetableFilesTest, DamagedOrStrangeFilesNameTheFileAndLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("timetables"));
    const QString path = dir.path() + "/timetables/2026-27.csv";
    Write(path, "семестр;день;пара;неделя;предмет;вид;группа;аудитория\n"
                "осенний;Пн;1;обе;Анализ;лекция;101;305\n"
                "осенний;Вс;1;обе;Анализ;лекция;101;305\n");
    platform::TimetableLoad load = platform::LoadTimetable(dir.path(), 2026);
    EXPECT_FALSE(load.Timetable);
    EXPECT_EQ(load.Error.toStdString(),
              path.toStdString() + ", строка 3: день «Вс»: нужен день недели от Пн до Сб");

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkpath("timetables/2026-27.csv"));
    load = platform::LoadTimetable(dir.path(), 2026);
    EXPECT_FALSE(load.Timetable);
    EXPECT_EQ(load.Error, path + ": это не обычный файл");
    EXPECT_FALSE(platform::ReadLessonsFile(dir.path() + "/none.csv").Lessons);
}

}  // namespace
