// SPDX-License-Identifier: GPL-3.0-or-later
// The timetable's CSV files: what a spreadsheet or a department's export
// brings (either delimiter, a byte-order mark, quoted fields, columns in any
// order), the errors with their lines, and texts that read back equal.
#include <gtest/gtest.h>

#include "model/TimetableCsv.h"

namespace {

const char* const kHeader = "семестр;день;пара;неделя;недели;предмет;вид;группа;аудитория;время\n";

TEST(TimetableCsvTest, ReadsWhatSpreadsheetsWrite)
{
    // Comma-delimited, a byte-order mark, CR LF, columns in another order
    // and without the optional ones, any case, full day names, quoted fields
    // with the delimiter, a doubled quote and a line break, blank lines.
    const std::string text = "\xEF\xBB\xBF"
                             "Предмет,ВИД,группа,аудитория,день,пара,неделя,семестр\r\n"
                             "\"Анализ, часть 1\",лекция,\"101, 102\",305,ПОНЕДЕЛЬНИК,1,обе,Осенний\r\n"
                             "\r\n"
                             ",,,,,,,\r\n"
                             "\"Семинар \"\"Б\"\"\",семинар,101,\"ауд.\n305\",сб,8,2,весенний\r\n";
    // ParseLessonsCsv returns either a Value holding the lessons or an Error holding the record's
    // line and a reason; the tests check one of the two.
    const TCsvResult<std::vector<TLesson>> r = ParseLessonsCsv(text);
    // CsvErrorText shows the reason in the failure output, so a broken parse says which line and
    // why instead of failing only on the empty optional.
    ASSERT_TRUE(r.Value) << CsvErrorText(r.Error);
    // Only two lessons are read: neither the empty CR LF line nor the line made only of commas
    // becomes a record.
    ASSERT_EQ(r.Value->size(), 2u);
    const TLesson& a = (*r.Value)[0];
    EXPECT_EQ(a.Subject, "Анализ, часть 1");
    EXPECT_EQ(a.Groups, "101, 102");
    EXPECT_EQ(a.Day, WeekDay::Monday);
    // "Осенний" with a capital letter still maps to the first semester, since values are matched
    // regardless of case.
    EXPECT_EQ(a.Semester, TDaySemester::First);
    EXPECT_EQ(a.Weeks, TStudyWeeks::Both);
    // Without a "недели" column the week range stays 0, which the timetable treats as every week
    // of the semester.
    EXPECT_EQ(a.FirstWeek, 0);
    // Without a "время" column the lesson keeps no time of its own.
    EXPECT_FALSE(a.Time);
    const TLesson& b = (*r.Value)[1];
    EXPECT_EQ(b.Subject, "Семинар \"Б\"");
    // The quoted line break stays a bare LF inside the field, even though the record itself ends
    // in CR LF.
    EXPECT_EQ(b.Room, "ауд.\n305");
    EXPECT_EQ(b.Day, WeekDay::Saturday);
    EXPECT_EQ(b.Pair, 8);
    EXPECT_EQ(b.Weeks, TStudyWeeks::Second);
    EXPECT_EQ(b.Semester, TDaySemester::Second);

    // Semicolons, the optional columns, an en dash in a time and a range.
    const TCsvResult<std::vector<TLesson>> s = ParseLessonsCsv(
        std::string(kHeader) + "осенний;Вт;2;1;1–9;Алгебра;практика;101;\"305;306\";10:10 – 11:40\n"
                               "осенний;Ср;3;;12;Алгебра;практика;101;305;\n");
    ASSERT_TRUE(s.Value) << CsvErrorText(s.Error);
    // Inside quotes the semicolon is part of the field, not a delimiter.
    EXPECT_EQ((*s.Value)[0].Room, "305;306");
    // "1–9" with an en dash gives weeks 1 through 9, the same as a hyphen would.
    EXPECT_EQ((*s.Value)[0].FirstWeek, 1);
    EXPECT_EQ((*s.Value)[0].LastWeek, 9);
    // "10:10 – 11:40", with spaces around the en dash, becomes minutes since midnight: 10·60+10 =
    // 610 and 11·60+40 = 700.
    EXPECT_EQ((*s.Value)[0].Time, (TPairTime{610, 700}));
    // An empty "неделя" field reads as both study weeks.
    EXPECT_EQ((*s.Value)[1].Weeks, TStudyWeeks::Both);
    // A single number in "недели" is a range of one week: "12" gives 12 to 12.
    EXPECT_EQ((*s.Value)[1].FirstWeek, 12);
    EXPECT_EQ((*s.Value)[1].LastWeek, 12);
}

TEST(TimetableCsvTest, ErrorsNameLineAndReason)
{
    const std::string h = kHeader;
    // A valid record. The "semester" and "fields" cases place one or two of them before the bad
    // record, so the error's line number must count past them.
    const std::string ok = "осенний;Пн;1;обе;;Анализ;лекция;101;305;\n";
    const struct {
        const char* name;
        std::string text;
        int32_t line;
        const char* reason;
    } cases[] = {
        {"empty", "", 1, "нет строки заголовка"},
        {"unknown column", "семестр;день;пара;неделя;предмет;вид;группа;аудитория;корпус\n", 1,
         "неизвестный столбец «корпус»"},
        {"missing column", "семестр;день;пара;неделя;предмет;вид;группа\n", 1, "нет столбца «аудитория»"},
        {"column twice", "семестр;день;День;пара;неделя;предмет;вид;группа;аудитория\n", 1,
         "столбец «день» указан дважды"},
        {"semester", h + ok + "зимний;Пн;1;обе;;Анализ;лекция;101;305;\n", 3,
         "семестр «зимний»: нужно «осенний» или «весенний»"},
        {"sunday", h + "осенний;Вс;1;обе;;Анализ;лекция;101;305;\n", 2, "день «Вс»: нужен день недели от Пн до Сб"},
        {"pair 9", h + "осенний;Пн;9;обе;;Анализ;лекция;101;305;\n", 2, "пара «9»: нужно число от 1 до 8"},
        {"pair 0", h + "осенний;Пн;0;обе;;Анализ;лекция;101;305;\n", 2, "пара «0»: нужно число от 1 до 8"},
        {"week 3", h + "осенний;Пн;1;3;;Анализ;лекция;101;305;\n", 2, "неделя «3»: нужно 1, 2 или «обе»"},
        {"range backwards", h + "осенний;Пн;1;1;9-1;Анализ;лекция;101;305;\n", 2,
         "недели «9-1»: нужен промежуток недель семестра, например «1-9»"},
        {"range letters", h + "осенний;Пн;1;1;a-b;Анализ;лекция;101;305;\n", 2,
         "недели «a-b»: нужен промежуток недель семестра, например «1-9»"},
        {"time backwards", h + "осенний;Пн;1;1;;Анализ;лекция;101;305;10:00-08:30\n", 2,
         "время «10:00-08:30»: нужно начало и конец, например «08:30-10:00»"},
        {"time 25h", h + "осенний;Пн;1;1;;Анализ;лекция;101;305;08:30-25:00\n", 2,
         "время «08:30-25:00»: нужно начало и конец, например «08:30-10:00»"},
        {"no subject", h + "осенний;Пн;1;1;;;лекция;101;305;\n", 2, "не указан предмет"},
        {"fields", h + ok + ok + "осенний;Пн;1;1;;Анализ;лекция;101;305\n", 4, "полей 9, а в заголовке 10"},
        {"comma file with a semicolon field",
         "семестр,день,пара,неделя,предмет,вид,группа,аудитория\nосенний,Пн,1,обе,Анализ;лекция,101,305\n", 2,
         "полей 7, а в заголовке 8"},
        // A quoted line break counts: the bad record starts on line 4.
        {"line after a quoted break", h + "осенний;Пн;1;1;;\"Ана\nлиз\";лекция;101;305;\nосенний;Пн;x;1;;А;л;1;3;\n",
         4, "пара «x»: нужно число от 1 до 8"},
        {"unclosed quote", h + "осенний;Пн;1;1;;\"Анализ;лекция;101;305;\n", 2, "кавычка не закрыта"},
        {"text after quote", h + "осенний;Пн;1;1;;\"Анализ\"x;лекция;101;305;\n", 2,
         "после закрывающей кавычки идёт текст"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TCsvResult<std::vector<TLesson>> r = ParseLessonsCsv(c.text);
        // A parse error never comes with a partial list of lessons.
        EXPECT_FALSE(r.Value);
        // TCsvError is compared whole, so both the line and the exact reason text must match.
        EXPECT_EQ(r.Error, (TCsvError{c.line, c.reason}));
    }
    // CsvErrorText prefixes the reason with "строка" and the line number.
    EXPECT_EQ(CsvErrorText({3, "не указан предмет"}), "строка 3: не указан предмет");
}

TEST(TimetableCsvTest, ExceptionsAndBells)
{
    // Exception dates are accepted as day.month.year or as year-month-day. "нет" in any case means
    // no lessons, and a day name, full or short, means that day's lessons.
    const TCsvResult<std::vector<TDayException>> e =
        ParseExceptionsCsv("дата,занятия\n27.12.2026,понедельник\n25.12.2026,НЕТ\n2027-01-09,Сб\n");
    ASSERT_TRUE(e.Value) << CsvErrorText(e.Error);
    // The result is sorted by date: 25 December comes before the 27th although the file lists it
    // second.
    const std::vector<TDayException> want = {{{2026, 12, 25}, std::nullopt},
                                             {{2026, 12, 27}, WeekDay::Monday},
                                             {{2027, 1, 9}, WeekDay::Saturday}};
    EXPECT_EQ(*e.Value, want);
    // The written text parses back to the same exceptions.
    EXPECT_EQ(ParseExceptionsCsv(ExceptionsCsvText(want)).Value, want);

    const struct {
        const char* text;
        TCsvError error;
    } bad[] = {
        {"дата;занятия\n31.02.2027;нет\n", {2, "дата «31.02.2027»: нужна дата, например «25.12.2026»"}},
        {"дата;занятия\n25.12.2026;нет\n\n25.12.2026;Пн\n", {4, "дата 25.12.2026 уже указана в строке 2"}},
        {"дата;занятия\n25.12.2026;Вс\n", {2, "занятия «Вс»: нужно «нет» или день недели от Пн до Сб"}},
        {"дата\n25.12.2026\n", {1, "нет столбца «занятия»"}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        const auto r = ParseExceptionsCsv(c.text);
        EXPECT_FALSE(r.Value);
        EXPECT_EQ(r.Error, c.error);
    }

    // A bells file may name only some pairs; the rest keep the default schedule.
    const TCsvResult<TBellSchedule> b = ParseBellsCsv("пара;время\n2;10:15-11:45\n");
    ASSERT_TRUE(b.Value);
    TBellSchedule bells = DefaultBellSchedule();
    // Pairs is zero-based, so index 1 is pair 2: 10:15 is 615 and 11:45 is 705 minutes.
    bells.Pairs[1] = {615, 705};
    EXPECT_EQ(*b.Value, bells);
    EXPECT_EQ(ParseBellsCsv(BellsCsvText(bells)).Value, bells);
    // A pair named twice is reported on its second line, and the message names the first.
    EXPECT_EQ(ParseBellsCsv("пара;время\n1;08:00-09:30\n1;08:00-09:30\n").Error,
              (TCsvError{3, "пара 1 уже указана в строке 2"}));
}

TEST(TimetableCsvTest, WrittenTextReadsBackEqual)
{
    // Value-initialised lessons keep their defaults except for the fields set below, so the round
    // trip covers default fields as well.
    std::vector<TLesson> lessons(3);
    // The subject holds the delimiter, doubled-quote material and a comma, so the writer must
    // quote it for it to read back.
    lessons[0].Subject = "Анализ; \"часть\" 1, вводная";
    // A CR LF inside a field must survive: the reader may not take it as the end of the record.
    lessons[0].Room = "ауд.\r\n305";
    lessons[1].Semester = TDaySemester::Second;
    lessons[1].Day = WeekDay::Saturday;
    lessons[1].Pair = 8;
    lessons[1].Weeks = TStudyWeeks::First;
    lessons[1].FirstWeek = 10;
    lessons[1].LastWeek = 18;
    lessons[1].Subject = "Физика";
    // 8·60 = 480 to 9·60+30 = 570, from 08:00 to 09:30.
    lessons[1].Time = TPairTime{8 * 60, 9 * 60 + 30};
    lessons[2].Subject = "Алгебра";
    lessons[2].Weeks = TStudyWeeks::Second;
    const std::string text = LessonsCsvText(lessons);
    // The writer always puts out all ten columns, with CR LF line ends.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "семестр;день;пара;неделя;недели;предмет;вид;группа;аудитория;время\r\n");
    const auto back = ParseLessonsCsv(text);
    ASSERT_TRUE(back.Value) << CsvErrorText(back.Error);
    // Equality covers every field of each lesson, including the empty time of lessons 0 and 2 and
    // the CR LF in the room.
    EXPECT_EQ(*back.Value, lessons);
}

}  // namespace
