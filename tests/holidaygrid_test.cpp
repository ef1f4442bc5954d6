// SPDX-License-Identifier: GPL-3.0-or-later
// Holidays in the main window: the grid's red days and working Saturdays, the
// status line that names them, the setting "Праздники: РФ / нет" on the tab
// "Семестры" with its own file, and a damaged holiday file.
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include "model/DayStatus.h"
#include "platform/Files.h"
#include "platform/HolidayFiles.h"
#include "ui/HolidayShown.h"
#include "MainFormFixture.h"
#include "platform/Preferences.h"
#include "Widgets.h"

namespace {

// A 2027 decree as a user's file gives it: 23 February, a day off moved to
// Monday 22 February, and Saturday 20 February made a working day.
const char* const kDecree2027 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- Постановление для проверки -->
<calendar year="2027" country="ru">
  <holidays><holiday id="3" title="День защитника Отечества"/><holiday id="4" title="Международный женский день"/></holidays>
  <days>
    <day d="02.20" t="3"/>
    <day d="02.22" t="1" f="01.02"/>
    <day d="02.23" t="1" h="3"/>
    <day d="03.08" t="1" h="4"/>
  </days>
</calendar>
)";

class HolidayGridTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        SetToday(QDate(2027, 2, 10));
    }

    QString Status() { return Child<QLabel>(Form(), "LbDayStatus")->text(); }
    QComboBox* Setting() { return Child<QComboBox>(Form(), "CmbBoxHolidays"); }

    QTableWidgetItem* CellOf(int day)
    {
        for (int c = 1; c < Grid().ColCount(); ++c)
            for (int r = 1; r < Grid().RowCount(); ++r)
                if (DayOfCellText(platform::ToStd(Grid().Cells(c, r))) == day)
                    return Grid().item(r, c);
        ADD_FAILURE() << "no cell for day " << day;
        return Grid().item(1, 1);
    }
    void ChooseDay(int day)
    {
        QTableWidgetItem* item = CellOf(day);
        Grid().SetCurrentCell(item->column(), item->row());
    }
    bool Red(int day) { return CellOf(day)->foreground().color() == HolidayColour; }
    bool Underlined(int day) { return CellOf(day)->font().underline(); }

    void WriteUserCalendar(const QByteArray& bytes)
    {
        const QString path = platform::UserHolidayFilePath(QString::fromStdString(state.ExeDir), 2027);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFile(path, bytes);
    }
};

}  // namespace

// February and March 2027 by the rules alone: the holidays are red with their
// names in the tooltip and the status line; other days look as before.
TEST_F(HolidayGridTest, RulesMarkTheHolidaysRed)
{
    Start();
    EXPECT_EQ(Setting()->currentText(), QString::fromUtf8("РФ"));  // default: on
    EXPECT_EQ(Status(), QString::fromUtf8(
                            "10.02.2027 — весенний семестр: неделя 2, учебная неделя 2, неделя года 7"));
    EXPECT_TRUE(Red(23));
    EXPECT_EQ(CellOf(23)->toolTip(), QString::fromUtf8("День защитника Отечества"));
    for (int day : {22, 24, 27, 28})
        EXPECT_FALSE(Red(day)) << day;
    EXPECT_TRUE(CellOf(24)->toolTip().isEmpty());
    ChooseDay(23);
    EXPECT_EQ(Status(), QString::fromUtf8("23.02.2027 — День защитника Отечества; весенний семестр: неделя 4, "
                                          "учебная неделя 2, неделя года 9"));
    ShowYearMonth(2027, 3);
    EXPECT_TRUE(Red(8));
    EXPECT_FALSE(Red(9));
    // May 2027: 9 May is a Sunday, its day off moves to Monday 10 May.
    ShowYearMonth(2027, 5);
    EXPECT_TRUE(Red(9));
    EXPECT_TRUE(Red(10));
    EXPECT_EQ(CellOf(10)->toolTip(), QString::fromUtf8("перенесённый выходной"));
    // the note marker stays beside a red day
    const QString note = QString::fromStdString(NotePath(state.ExeDir, "2027", "5", "9"));
    QDir().mkpath(QFileInfo(note).absolutePath());
    WriteFile(note, "x");
    ShowYearMonth(2027, 5);
    EXPECT_EQ(CellOf(9)->text(), QStringLiteral("9 #"));
    EXPECT_TRUE(Red(9));
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// A user's file: its moved day off is red, its working Saturday underlined
// and explained by the tooltip and the status line.
TEST_F(HolidayGridTest, UsersFileMarksMovedDaysAndWorkingSaturdays)
{
    Start();  // the data folder is known from here on
    WriteUserCalendar(kDecree2027);
    Restart();
    EXPECT_TRUE(Red(22));
    EXPECT_TRUE(Red(23));
    EXPECT_FALSE(Red(20));
    EXPECT_TRUE(Underlined(20));
    EXPECT_EQ(CellOf(20)->toolTip(), QString::fromUtf8("рабочая суббота"));
    EXPECT_FALSE(Underlined(21));
    ChooseDay(20);
    EXPECT_TRUE(Status().startsWith(QString::fromUtf8("20.02.2027 — рабочая суббота; весенний семестр: неделя 3")))
        << Status().toStdString();
    ChooseDay(22);
    EXPECT_TRUE(Status().startsWith(QString::fromUtf8("22.02.2027 — перенесённый выходной; весенний")));
    // Another month drops the marks of the cells it reuses.
    ShowYearMonth(2027, 4);
    for (int c = 1; c < Grid().ColCount(); ++c)
        for (int r = 1; r < Grid().RowCount(); ++r) {
            EXPECT_NE(Grid().item(r, c)->foreground().color(), HolidayColour) << c << "," << r;
            EXPECT_FALSE(Grid().item(r, c)->font().underline()) << c << "," << r;
        }
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// A damaged file is named once, however often the grid is redrawn, and the
// rules alone mark the year; the window starts as ever.
TEST_F(HolidayGridTest, DamagedFileWarnsOnceAndTheRulesStand)
{
    Start();
    ASSERT_TRUE(dialogs_.Messages.empty());
    WriteUserCalendar("<calendar year=\"2027\" country=\"ru\"><days><day d=");
    Restart();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_TRUE(dialogs_.Messages[0].Text.contains(QStringLiteral("ru-2027.xml")))
        << dialogs_.Messages[0].Text.toStdString();
    EXPECT_TRUE(Red(23));    // the rules
    EXPECT_FALSE(Red(22));   // not the file's moved day
    for (int month : {3, 2, 5})
        ShowYearMonth(2027, month);
    Child<QRadioButton>(Form(), "RdButShow1")->click();
    EXPECT_EQ(dialogs_.Messages.size(), 1u);
}

// "нет" turns every mark off at once and is kept in the program's own file,
// not in godnik.ini; the next run starts with it.
TEST_F(HolidayGridTest, SettingTurnsMarkingOffAndIsKept)
{
    Start();
    ChooseDay(23);
    Setting()->setCurrentIndex(1);
    EXPECT_FALSE(Red(23));
    ChooseDay(23);
    EXPECT_TRUE(CellOf(23)->toolTip().isEmpty());
    EXPECT_EQ(Status(), QString::fromUtf8(
                            "23.02.2027 — весенний семестр: неделя 4, учебная неделя 2, неделя года 9"));
    EXPECT_FALSE(HolidayMarkingOn(state));
    const QString prefs = platform::PreferencesPath(QString::fromStdString(state.ExeDir));
    EXPECT_TRUE(ReadFile(prefs).contains("marking=false")) << ReadFile(prefs).toStdString();
    EXPECT_FALSE(ReadFile(IniPath()).contains("marking"));

    Restart();
    EXPECT_EQ(Setting()->currentText(), QString::fromUtf8("нет"));
    EXPECT_FALSE(Red(23));
    Setting()->setCurrentIndex(0);
    EXPECT_TRUE(Red(23));
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// Tab on "Семестры" goes through the fields, then the save button, then the
// holiday setting.
TEST_F(HolidayGridTest, SemesterTabOrderEndsWithSaveThenSetting)
{
    Start();
    QWidget* w = Child<QWidget>(Form(), "EdSem1BDay");
    QStringList order;
    for (int i = 0; i < 10; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        // an editable list's own edit has no name and takes the list's turn
        while (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty())
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, (QStringList{"EdSem1BDay", "EdSem1BMonth", "CmbBoxSem1LMonth", "CmbBoxSem1BWeek", "EdSem2BDay",
                                  "EdSem2BMonth", "CmbBoxSem2LMonth", "CmbBoxSem2BWeek", "SpdButSaveIni",
                                  "CmbBoxHolidays"}));
}
