// SPDX-License-Identifier: GPL-3.0-or-later
// The timetable's windows: the editor "Расписание" (rows typed, pasted,
// saved and read back; an import asked about; a damaged file left alone;
// closing a changed timetable asked about), the status line that names a
// day's lessons, "Занятия семестра" against lessons counted by hand, and the
// wall planner's lesson figures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "platform/Canvas.h"
#include "MainFormFixture.h"
#include "model/SemesterSettings.h"
#include "model/TimetableCsv.h"
#include "platform/TimetableFiles.h"
#include "ui/LessonsCalendar.h"
#include "ui/SemesterLessonsWindow.h"
#include "ui/TimetableWindow.h"
#include "export/WallPlanner.h"

namespace {

using W = TTimetableWindow;

// Spring 2027 from Monday 1 February, 18 weeks (the default settings):
// week k starts on 1 February + 7 (k - 1) days, study week 1 the odd weeks.
// 10 March 2027 is the Wednesday of week 6, study week 2.
const char* const kSmallTimetable =
    "семестр;день;пара;неделя;недели;предмет;вид;группа;аудитория\r\n"
    "весенний;Ср;2;2;;Математический анализ;лекция;101;305\r\n"
    "весенний;Ср;1;1;;Математический анализ;практика;101;210\r\n"
    "весенний;Ср;4;обе;;Линейная алгебра;семинар;102;114\r\n"
    "весенний;Пн;1;2;;Математический анализ;лекция;101;305\r\n"
    "осенний;Вт;3;обе;1-9;Дискретная математика;лекция;101, 102;401\r\n";

// Creates the parent folder first, so a write to File() succeeds in a fresh program folder that
// has no timetables folder yet.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Returns an empty array when the file cannot be opened, so a before-and-after comparison also
// works on a file that was never written.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TimetableWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Fills both semesters from the default settings before any test calls Calendar(), which
        // needs them.
        ASSERT_EQ(SemestersFromSettingsLines(DefaultSettingsLines(), first, second), SettingsUse::Used);
    }

    // The teaching calendar of academic year 2026/27, built from the fixture's semesters and its
    // program folder.
    TTeachingCalendar Calendar() { return LoadTeachingCalendar(2026, first, second, dir.Path(), true); }
    // Where the 2026/27 lessons file lives in the temporary program folder; tests check whether it
    // exists and what its bytes are.
    QString File() const { return platform::TimetableFilePath(dir.Path(), 2026); }

    // A cell never filled has no item (item() returns null), so one is created before its text is
    // set.
    void Type(QTableWidget* table, int row, int column, const QString& text)
    {
        if (!table->item(row, column))
            table->setItem(row, column, new QTableWidgetItem);
        table->item(row, column)->setText(text);
    }
    // Reads every column, with an empty string for a cell without an item, so rows compare against
    // fixed-length lists.
    QStringList Row(QTableWidget* table, int row)
    {
        QStringList texts;
        for (int c = 0; c < table->columnCount(); ++c)
            texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
        return texts;
    }

    // The temporary program folder holding the data and timetable files of each test.
    TempProgramDir dir;
    // Tests set file-dialog, yes/no and choice answers here before an action, then read back the
    // messages shown and the buttons offered.
    ScriptedDialogs dialogs;
    TSemester first{};
    TSemester second{};
};

TEST_F(TimetableWindowTest, RowsTypedAreSavedAndReadBack)
{
    W window;
    // With no file for 2026 the editor opens with empty tables and nothing modified.
    window.LoadYear(2026, dir.Path(), Calendar());
    QTableWidget* spring = window.Table(TDaySemester::Second);
    EXPECT_EQ(spring->rowCount(), 0);
    EXPECT_FALSE(window.Modified());

    // Tab 1 is the spring semester: "BtnAdd" adds to the table of the current tab, which is why
    // the spring table grows.
    window.findChild<QTabWidget*>(QStringLiteral("TabSemesters"))->setCurrentIndex(1);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("BtnAdd")), Qt::LeftButton);
    ASSERT_EQ(spring->rowCount(), 1);
    EXPECT_EQ(Row(spring, 0).mid(0, 3), (QStringList{"Пн", "1", "обе"}));  // a new row's defaults
    // The day is typed as a full name; the saved lesson reads back as Wednesday, and the inserted
    // row below shows "Ср".
    Type(spring, 0, W::ColDay, QStringLiteral("среда"));
    Type(spring, 0, W::ColPair, QStringLiteral("2"));
    Type(spring, 0, W::ColWeek, QStringLiteral("2"));
    Type(spring, 0, W::ColSubject, QStringLiteral("Математический анализ"));
    Type(spring, 0, W::ColKind, QStringLiteral("лекция"));
    Type(spring, 0, W::ColGroups, QStringLiteral("101"));
    Type(spring, 0, W::ColRoom, QStringLiteral("305"));
    // Insert adds the next pair of the same day.
    spring->setCurrentCell(0, 0);
    // Insert on row 0 copies the day and takes the next pair: Wednesday, pair 2 + 1 = 3.
    QTest::keyClick(spring, Qt::Key_Insert);
    ASSERT_EQ(spring->rowCount(), 2);
    EXPECT_EQ(Row(spring, 1).mid(0, 2), (QStringList{"Ср", "3"}));
    Type(spring, 1, W::ColSubject, QStringLiteral("Линейная алгебра"));
    Type(spring, 1, W::ColTime, QStringLiteral("12:00-13:30"));
    // A third row, removed again with Ctrl+Delete.
    QTest::keyClick(spring, Qt::Key_Insert);
    ASSERT_EQ(spring->rowCount(), 3);
    // Ctrl+Delete removes one row. The saved second lesson still has its 12:00 time, so the row
    // removed is the third one, just inserted.
    QTest::keyClick(spring, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(spring->rowCount(), 2);
    // The bells: pair 8 ends earlier.
    Type(window.BellsTable(), 7, 0, QStringLiteral("20:10-21:30"));

    // Study week 2 of Wednesday pair 2 holds the lecture; study week 1 none.
    QTableWidget* weeks = window.WeeksTable(TDaySemester::Second);
    // One row per spring row. The second is the pair-3 row for both study weeks, so its two
    // study-week cells read the same.
    ASSERT_EQ(weeks->rowCount(), 2);
    EXPECT_EQ(weeks->item(0, 0)->text(), QString());
    EXPECT_EQ(weeks->item(0, 1)->text(), QStringLiteral("лекция, Математический анализ, гр. 101, ауд. 305"));
    EXPECT_EQ(weeks->item(1, 0)->text(), weeks->item(1, 1)->text());

    EXPECT_TRUE(window.Modified());
    // On failure, the texts of every dialog shown explain why the save was refused.
    ASSERT_TRUE(window.Save()) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(window.Modified());

    const platform::TimetableLoad load = platform::LoadTimetable(dir.Path(), 2026);
    ASSERT_TRUE(load.Timetable) << load.Error.toStdString();
    // Two lessons: the row removed with Ctrl+Delete is not written.
    ASSERT_EQ(load.Timetable->Lessons.size(), 2u);
    const TLesson& lecture = load.Timetable->Lessons[0];
    EXPECT_EQ(lecture.Semester, TDaySemester::Second);
    EXPECT_EQ(lecture.Day, WeekDay::Wednesday);
    EXPECT_EQ(lecture.Pair, 2);
    EXPECT_EQ(lecture.Weeks, TStudyWeeks::Second);
    EXPECT_EQ(lecture.Groups, "101");
    // 12:00–13:30 is stored as 720 to 810 minutes.
    EXPECT_EQ(load.Timetable->Lessons[1].Time, (TPairTime{12 * 60, 13 * 60 + 30}));
    // 20:10–21:30 is 1210 to 1290 minutes, while the other seven pairs stay at their defaults.
    EXPECT_EQ(load.Timetable->Bells.Pairs[7], (TPairTime{20 * 60 + 10, 21 * 60 + 30}));

    // A second window reads the same rows.
    W again;
    // A new window reading the same folder must show the saved rows exactly as typed, once
    // normalised.
    again.LoadYear(2026, dir.Path(), Calendar());
    ASSERT_EQ(again.Table(TDaySemester::Second)->rowCount(), 2);
    EXPECT_EQ(Row(again.Table(TDaySemester::Second), 0), Row(spring, 0));
    EXPECT_EQ(again.BellsTable()->item(7, 0)->text(), QStringLiteral("20:10-21:30"));
    // A pair left at its default bell time shows a blank cell rather than the time.
    EXPECT_EQ(again.BellsTable()->item(0, 0)->text(), QString());  // the default stays blank
}

TEST_F(TimetableWindowTest, ACellThatIsNoValueStopsTheSaveAndSaysWhere)
{
    W window;
    window.LoadYear(2026, dir.Path(), Calendar());
    // AddRow adds to the autumn table, which is the tab shown when the window opens.
    window.AddRow();
    QTableWidget* autumn = window.Table(TDaySemester::First);
    Type(autumn, 0, W::ColSubject, QStringLiteral("Физика"));
    // 9 is outside the pairs 1 to 8.
    Type(autumn, 0, W::ColPair, QStringLiteral("9"));
    // The cell is tinted as soon as the bad value is typed, before any save is tried.
    EXPECT_TRUE(autumn->item(0, W::ColPair)->data(Qt::BackgroundRole).isValid());  // tinted
    EXPECT_FALSE(window.Save());
    ASSERT_FALSE(dialogs.Messages.empty());
    // The message names the semester, the 1-based row and the column title.
    EXPECT_TRUE(dialogs.Messages.back().Text.contains(QStringLiteral("Осенний семестр, строка 1, «Пара»")))
        << dialogs.Messages.back().Text.toStdString();
    // The refused save moves the cursor to the bad cell.
    EXPECT_EQ(autumn->currentColumn(), static_cast<int>(W::ColPair));
    EXPECT_FALSE(QFileInfo::exists(File()));
}

TEST_F(TimetableWindowTest, PasteOfSpreadsheetRows)
{
    W window;
    window.LoadYear(2026, dir.Path(), Calendar());
    QTableWidget* autumn = window.Table(TDaySemester::First);
    // Without a header: from the current cell on, rows added as needed; the
    // line ends of a spreadsheet's copy (CR LF) and blanks around the cells go.
    window.PasteText(QStringLiteral("Пн\t1\t1\t\tФизика\tлекция\t101\t12\r\n"
                                    "Пн\t2\t2\t1-9\tХимия\tпрактика\t102 \t13\r\n"));
    ASSERT_EQ(autumn->rowCount(), 2);
    // "102 " is trimmed. The row has nine columns, and the time column stays empty because the
    // paste did not reach it.
    EXPECT_EQ(Row(autumn, 1), (QStringList{"Пн", "2", "2", "1-9", "Химия", "практика", "102", "13", ""}));
    // Pasted at the subject of row 2: only the columns from there on change.
    autumn->setCurrentCell(1, W::ColSubject);
    // Two cells pasted at the subject column replace only subject and kind; day, pair, weeks,
    // group and room stay.
    window.PasteText(QStringLiteral("Биология\tсеминар"));
    EXPECT_EQ(Row(autumn, 1), (QStringList{"Пн", "2", "2", "1-9", "Биология", "семинар", "102", "13", ""}));

    // With a header: columns by name in any order, rows to their semesters.
    window.PasteText(QStringLiteral("Предмет\tсеместр\tДень\tПара\n"
                                    "История\tвесенний\tЧт\t3\n"
                                    "Право\tосенний\tПт\t4\n"));
    ASSERT_EQ(window.Table(TDaySemester::Second)->rowCount(), 1);
    EXPECT_EQ(Row(window.Table(TDaySemester::Second), 0),
              (QStringList{"Чт", "3", "обе", "", "История", "", "", "", ""}));
    ASSERT_EQ(autumn->rowCount(), 3);
    EXPECT_EQ(autumn->item(2, W::ColSubject)->text(), QStringLiteral("Право"));

    // Ctrl+V takes the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("Сб\t5\tобе\t\tГеометрия"));
    autumn->setCurrentCell(2, 0);
    // Ctrl+V pastes the clipboard at the current cell, row 2 column 0, overwriting the "Право" row
    // with "Геометрия".
    QTest::keyClick(autumn, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(autumn->item(2, W::ColSubject)->text(), QStringLiteral("Геометрия"));

    ASSERT_TRUE(window.Save());
    const platform::TimetableLoad load = platform::LoadTimetable(dir.Path(), 2026);
    ASSERT_TRUE(load.Timetable);
    // Three autumn rows and one spring row.
    EXPECT_EQ(load.Timetable->Lessons.size(), 4u);
}

TEST_F(TimetableWindowTest, ImportReplacesOnlyOnYes)
{
    const QString source = dir.File(QStringLiteral("кафедра.csv"));
    WriteBytes(source, kSmallTimetable);
    W window;
    window.LoadYear(2026, dir.Path(), Calendar());
    window.AddRow();
    Type(window.Table(TDaySemester::First), 0, W::ColSubject, QStringLiteral("Физика"));
    // A saved autumn row gives the file some bytes, so the import can be shown to leave them
    // untouched.
    ASSERT_TRUE(window.Save());
    const QByteArray before = ReadBytes(File());

    // The open dialog answers with the source file, and the replace question is answered No.
    dialogs.OpenAnswers = {source};
    dialogs.Answers = {platform::MessageResult::No};
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("BtnImport")), Qt::LeftButton);
    ASSERT_FALSE(dialogs.Messages.empty());
    const QString question = dialogs.Messages.back().Text;
    // Before replacing anything, the question reports how many lessons the file holds per
    // semester: 1 autumn and 4 spring.
    EXPECT_TRUE(question.contains(QStringLiteral("прочитано 5 занятий (осенний семестр: 1, весенний: 4)")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(source)) << question.toStdString();
    // No is the default button, so Enter keeps the current timetable.
    EXPECT_EQ(dialogs.Messages.back().Default, platform::MessageResult::No);
    EXPECT_EQ(window.Table(TDaySemester::First)->rowCount(), 1);
    EXPECT_EQ(ReadBytes(File()), before);

    dialogs.OpenAnswers = {source};
    dialogs.Answers = {platform::MessageResult::Yes};
    // Yes replaces both tables with the file's rows and saves them at once, so the window is not
    // modified and the file on disk holds the import.
    window.ImportClick();
    EXPECT_EQ(window.Table(TDaySemester::First)->rowCount(), 1);
    EXPECT_EQ(window.Table(TDaySemester::Second)->rowCount(), 4);
    EXPECT_FALSE(window.Modified());
    const platform::TimetableLoad load = platform::LoadTimetable(dir.Path(), 2026);
    ASSERT_TRUE(load.Timetable);
    // The file's rows, the autumn semester's first.
    std::vector<TLesson> expected = *ParseLessonsCsv(kSmallTimetable).Value;
    // The saved file lists autumn rows before spring ones, each semester keeping the source file's
    // order.
    std::stable_partition(expected.begin(), expected.end(),
                          [](const TLesson& l) { return l.Semester == TDaySemester::First; });
    EXPECT_TRUE(load.Timetable->Lessons == expected);

    // A file that is no timetable names its line and changes nothing.
    WriteBytes(source, "семестр;день;пара;неделя;предмет;вид;группа;аудитория\r\nвесенний;Вск;1;1;А;;;\r\n");
    const QByteArray saved = ReadBytes(File());
    dialogs.OpenAnswers = {source};
    window.ImportClick();
    EXPECT_TRUE(dialogs.Messages.back().Text.contains(source));
    EXPECT_TRUE(dialogs.Messages.back().Text.contains(QStringLiteral("строка 2"))) << dialogs.Messages.back().Text.toStdString();
    // The failed import writes nothing, and the saved file keeps its bytes.
    EXPECT_EQ(ReadBytes(File()), saved);
}

TEST_F(TimetableWindowTest, ADamagedFileIsNamedAndNotWrittenOver)
{
    const QByteArray damaged = "семестр;день;пара;неделя;предмет;вид;группа;аудитория\r\n"
                               "весенний;Ср;2;2;Анализ;лекция;101;305\r\n"
                               "весенний;Ср;11;2;Анализ;лекция;101;305\r\n";
    WriteBytes(File(), damaged);
    W window;
    window.LoadYear(2026, dir.Path(), Calendar());
    EXPECT_FALSE(window.Loaded());
    // Exactly one message is shown while loading, naming the file and the line of the bad record.
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_TRUE(dialogs.Messages[0].Text.contains(File())) << dialogs.Messages[0].Text.toStdString();
    EXPECT_TRUE(dialogs.Messages[0].Text.contains(QStringLiteral("строка 3"))) << dialogs.Messages[0].Text.toStdString();
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("LblError"))->text().contains(File()));
    // Saving is disabled, so the damaged file cannot be replaced by the window's empty tables.
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("BtnSave"))->isEnabled());
    window.PasteText(QStringLiteral("Пн\t1\t1\t\tФизика"));
    // Even with rows pasted in, Save refuses while the loaded file is damaged, and the file keeps
    // its bytes.
    EXPECT_FALSE(window.Save());
    EXPECT_EQ(ReadBytes(File()), damaged);
}

TEST_F(TimetableWindowTest, ClosingAChangedTimetableAsks)
{
    W window;
    // ShowYear loads the year and also shows the window, which the close checks below rely on.
    window.ShowYear(2026, dir.Path(), Calendar());
    window.PasteText(QStringLiteral("Пн\t1\t1\t\tФизика"));
    ASSERT_TRUE(window.Modified());

    // Esc, then "Отмена": the window stays with its rows.
    dialogs.ChoiceAnswers = {2};
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_EQ(dialogs.ChoiceButtons.size(), 1u);
    EXPECT_EQ(dialogs.ChoiceButtons[0], (QStringList{"Сохранить", "Не сохранять", "Отмена"}));
    EXPECT_EQ(dialogs.Messages.back().Text, QStringLiteral("Расписание изменено. Сохранить изменения?"));
    EXPECT_EQ(dialogs.Messages.back().DefaultChoice, 0);  // Enter saves
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Table(TDaySemester::First)->rowCount(), 1);

    // The title bar's close: "Не сохранять" drops the rows, writes nothing.
    dialogs.ChoiceAnswers = {1};
    // Closing with "Не сохранять" hides the window, writes no file and empties the tables.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(QFileInfo::exists(File()));
    EXPECT_EQ(window.Table(TDaySemester::First)->rowCount(), 0);

    // "Сохранить" writes, then closes; an unchanged window closes unasked.
    window.ShowYear(2026, dir.Path(), Calendar());
    window.PasteText(QStringLiteral("Пн\t1\t1\t\tФизика"));
    // 0 is "Сохранить": the rows are written before the window closes.
    dialogs.ChoiceAnswers = {0};
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFileInfo::exists(File()));
    window.ShowYear(2026, dir.Path(), Calendar());
    const size_t asked = dialogs.ChoiceButtons.size();
    window.close();
    // No new choice was offered, because a window without changes closes without asking.
    EXPECT_EQ(dialogs.ChoiceButtons.size(), asked);
}

// "Занятия семестра" of the small timetable, counted by hand.  Spring
// 2027: Wednesdays of study week 2 (the even weeks 2 .. 18): 10 and 24
// February, 10 and 24 March, 7 and 21 April, 5 and 19 May, 2 June, none a
// holiday.  Mondays of study week 2: 8 and 22 February, 8 March (a
// holiday), 22 March, 5 and 19 April, 3 May (the day off moved from
// Saturday 1 May), 17 and 31 May: 7 lessons.
TEST_F(TimetableWindowTest, SemesterLessonsCountTheDatesAHolidayLeaves)
{
    // Year 2026, the small timetable's five lessons, no exceptions and the default bells.
    const TTimetable timetable{2026, *ParseLessonsCsv(kSmallTimetable).Value, {}, DefaultBellSchedule()};
    const TTeachingCalendar calendar = Calendar();
    TSemesterLessonsWindow window;
    // Shows the spring semester's summary, which the test then reads through Shown().
    window.SetYear(timetable, calendar, QStringLiteral("правила"));
    window.SetShownSemester(TDaySemester::Second);
    const TLessonSummary& spring = window.Shown();
    ASSERT_EQ(spring.Semester, TDaySemester::Second);

    auto* table = window.findChild<QTableWidget*>(QStringLiteral("TblSpring"));
    ASSERT_NE(table, nullptr);
    // Lecture of group 101: Wednesdays and Mondays together, 9 + 7.
    int lectures = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == QStringLiteral("Математический анализ") &&
            table->item(r, 1)->text() == QStringLiteral("лекция") && table->item(r, 2)->text() == QStringLiteral("101"))
            lectures = r;
    ASSERT_GE(lectures, 0);
    EXPECT_EQ(table->item(lectures, 3)->text(), QStringLiteral("16"));
    // Each lesson counts two hours: 16 × 2 = 32.
    EXPECT_EQ(table->item(lectures, 4)->text(), QStringLiteral("32"));
    // Table rows and summary rows are in the same order, so the table's row index picks the model
    // row.
    const TLessonSummaryRow& row = spring.Rows[static_cast<size_t>(lectures)];
    const std::vector<TCivilDate> mondays = {{2027, 2, 8},  {2027, 2, 22}, {2027, 3, 22}, {2027, 4, 5},
                                             {2027, 4, 19}, {2027, 5, 17}, {2027, 5, 31}};
    const std::vector<TCivilDate> wednesdays = {{2027, 2, 10}, {2027, 2, 24}, {2027, 3, 10},
                                                {2027, 3, 24}, {2027, 4, 7},  {2027, 4, 21},
                                                {2027, 5, 5},  {2027, 5, 19}, {2027, 6, 2}};
    std::vector<TCivilDate> expected = mondays;
    expected.insert(expected.end(), wednesdays.begin(), wednesdays.end());
    // The summary row lists its dates in date order, Mondays and Wednesdays mixed together.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(row.Dates, expected);

    // The list beside the table: the row, its dates, the holidays that took one.
    table->setCurrentCell(lectures, 0);
    auto* detail = window.findChild<QListWidget*>(QStringLiteral("LstDetail"));
    QStringList lines;
    for (int i = 0; i < detail->count(); ++i)
        lines << detail->item(i)->text();
    EXPECT_EQ(lines.first(), QStringLiteral("Математический анализ, лекция, гр. 101: 16 занятий, 32 ч."));
    EXPECT_TRUE(lines.contains(QStringLiteral("10.03.2027")));
    EXPECT_TRUE(lines.contains(QStringLiteral("08.03.2027 — Международный женский день"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("03.05.2027 — перенесённый выходной"))) << lines.join('\n').toStdString();

    // "Копировать": the shown semester as the model writes it.
    QApplication::clipboard()->clear();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("BtnCopy")), Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    // The copy is the model's own text of the shown semester, the same text SemesterLessonsText
    // gives.
    EXPECT_EQ(copied, QString::fromStdString(SemesterLessonsText(SemesterLessons(timetable, TDaySemester::Second, calendar))));
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Предмет\tВид\tГруппа\tЗанятий\tЧасов\tДаты\tВыпало\n")));
    EXPECT_TRUE(copied.contains(QStringLiteral("Математический анализ\tлекция\t101\t16\t32\t08.02.2027, 10.02.2027, ")))
        << copied.toStdString();
}

TEST_F(TimetableWindowTest, SemesterLessonsPrintOnOnePage)
{
    const TTimetable timetable{2026, *ParseLessonsCsv(kSmallTimetable).Value, {}, DefaultBellSchedule()};
    TSemesterLessonsWindow window;
    window.SetYear(timetable, Calendar(), QString());
    window.SetShownSemester(TDaySemester::Second);
    // The print is written to this PDF file so that the external tools can check it.
    dialogs.PdfPath = dir.File(QStringLiteral("lessons.pdf"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("BtnPrint")), Qt::LeftButton);
    EXPECT_EQ(dialogs.PrintCount, 1);
    QProcess info;
    // pdfinfo and pdftotext from Poppler must be installed; each run is allowed 30 seconds.
    info.start(QStringLiteral("pdfinfo"), {dialogs.PdfPath});
    ASSERT_TRUE(info.waitForFinished(30000));
    // The whole summary fits on one page.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {dialogs.PdfPath, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Математический анализ, лекция, гр. 101 — 16 занятий, 32 ч.")))
        << printed.toStdString();
    // 2 June 2027, the last spring lecture date, appears in the printed text.
    EXPECT_TRUE(printed.contains(QStringLiteral("02.06.2027"))) << printed.toStdString();
}

// The planner's day cells carry the number of their lessons.
TEST_F(TimetableWindowTest, WallPlannerShowsADaysLessons)
{
    const WallPlannerContent plain = LoadWallPlanner(2026, dir.Path(), first, second);
    // Without a timetable file the planner shows no lesson counts.
    EXPECT_TRUE(plain.Lessons.empty());

    // The file is written directly, without the editor, and the planner reads it when loaded.
    WriteBytes(File(), kSmallTimetable);
    const WallPlannerContent content = LoadWallPlanner(2026, dir.Path(), first, second);
    ASSERT_FALSE(content.Lessons.empty());
    // 10 March is a Wednesday of study week 2, so the pair-1 practice (study week 1) does not
    // count.
    EXPECT_EQ(content.Lessons.at({2027, 3, 10}), 2);  // pair 2 (study week 2) and pair 4
    EXPECT_EQ(content.Lessons.count({2027, 3, 8}), 0u);  // a holiday holds none
    // 17 March is in week 7, study week 1: the practice replaces the lecture.
    EXPECT_EQ(content.Lessons.at({2027, 3, 17}), 2);  // pair 1 (study week 1) and pair 4

    QImage image(1400, 1000, QImage::Format_RGB32);
    std::vector<platform::CanvasOp> ops;
    platform::Canvas canvas;
    canvas.SetDevice(&image);
    // Every drawing call is recorded as a CanvasOp. Recording stops before End, so only the
    // planner's drawing is inspected.
    canvas.SetRecorder(&ops);
    DrawWallPlanner(canvas, image.width(), image.height(), content);
    canvas.SetRecorder(nullptr);
    canvas.End();
    const auto legend = std::find_if(ops.begin(), ops.end(), [](const platform::CanvasOp& op) {
        return op.Name == QLatin1String("TextOut") && op.Text == QStringLiteral("3 — занятий в день");
    });
    EXPECT_NE(legend, ops.end());
    // Every spring Wednesday holds two lessons: pair 4 each week, plus pair 1 or pair 2 depending
    // on the study week. That gives more than ten bold "2" figures.
    const auto figures = std::count_if(ops.begin(), ops.end(), [](const platform::CanvasOp& op) {
        return op.Name == QLatin1String("TextOut") && op.FontBold && op.Text == QStringLiteral("2");
    });
    EXPECT_GT(figures, 10);
}

class DayLessonsStatusTest : public MainFormTest {
protected:
    // The text of the main form's day status label.
    QString Status() { return Child<QLabel>(Form(), "LbDayStatus")->text(); }
};

TEST_F(DayLessonsStatusTest, TheStatusLineNamesTheDaysLessons)
{
    Start();
    Form().ShowDayNote(2027, 3, 10);  // 10 March 2027 the current cell (no note window set)
    const QString plain = Status();
    // 10 March 2027 is Wednesday of week 6, study week 2, under the default settings.
    EXPECT_TRUE(plain.startsWith(QStringLiteral("10.03.2027 — весенний семестр: неделя 6, учебная неделя 2")))
        << plain.toStdString();
    // Without a timetable the status is a single line.
    EXPECT_FALSE(plain.contains(QLatin1Char('\n')));
    // The form's height with a one-line status, compared below as the lesson lines come and go.
    const int height = Form().height();

    WriteBytes(platform::TimetableFilePath(dir_.Path(), 2026), kSmallTimetable);
    // The month is shown again so that the newly written timetable file is taken in before the
    // next status.
    Form().Calendar().ShowMonth(Form().Calendar().Grid(), 3);  // as after a save in the editor
    Form().ShowDayNote(2027, 3, 10);
    // One line per lesson, in pair order, with times from the default bells: pair 2 is 10:10–11:40
    // and pair 4 is 13:30–15:00. The study-week-1 practice at pair 1 is absent.
    EXPECT_EQ(Status(), plain + QStringLiteral("\n2 пара 10:10–11:40 — лекция, Математический анализ, гр. 101, ауд. 305"
                                               "\n4 пара 13:30–15:00 — семинар, Линейная алгебра, гр. 102, ауд. 114"));
    // The form grows so that the extra lines show in full.
    EXPECT_GT(Form().height(), height);  // the lines show whole

    // 8 March: the Monday lecture taken by the holiday.
    Form().ShowDayNote(2027, 3, 8);
    // The Monday lecture of study week 2 falls on the holiday, so the status names the holiday
    // instead of the lesson.
    EXPECT_TRUE(Status().endsWith(QStringLiteral("\nЗанятий нет — Международный женский день")))
        << Status().toStdString();
    // A Sunday: the status line alone, the window as it was.
    Form().ShowDayNote(2027, 3, 14);
    EXPECT_FALSE(Status().contains(QLatin1Char('\n')));
    // With no lesson lines the form returns to its one-line height.
    EXPECT_EQ(Form().height(), height);
}

}  // namespace
