// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, the year edit, the month list, the date caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QWheelEvent>
#include <cstring>
#include <string>

#include "platform/ComboBox.h"

#include "model/MainData.h"
#include "platform/Environment.h"
#include "platform/Preferences.h"
#include "ui/Main.h"
#include "ui/UnitNote.h"
#include "ScriptedDialogs.h"
#include "TempProgramDir.h"
#include "Widgets.h"

// The two ways the main window makes its hidden tabs, in test names.
static void PrintTo(FormContent tabs, std::ostream* os)
{
    *os << (tabs == FormContent::Now ? "made at once" : "made on first showing");
}

namespace {

const QString kNotANumber = QStringLiteral("НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ");
const QString kYearTooSmall = QString::fromUtf8(YearTooSmallMessage);

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetNowProvider([] { return QDateTime(QDate(2024, 12, 13), QTime(10, 20, 30)); });
        form = std::make_unique<TForm1>(state, nullptr, hiddenTabs);
    }
    void TearDown() override
    {
        form.reset();
        platform::SetNowProvider({});
    }

    // Types into the year edit as a user would: select all, then each key.
    void TypeYear(const QString& text)
    {
        Child<QLineEdit>(*form, "EdYear")->selectAll();
        QTest::keyClicks(Child<QLineEdit>(*form, "EdYear"), text);
    }
    void EraseYear()
    {
        Child<QLineEdit>(*form, "EdYear")->selectAll();
        QTest::keyClick(Child<QLineEdit>(*form, "EdYear"), Qt::Key_Delete);
    }
    QString Cell(int col, int row) const { return Child<platform::StringGrid>(*form, "StringGrid1")->Cells(col, row); }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    FormContent hiddenTabs = FormContent::Now;  // when the tabs but the calendar make their widgets
    TProgramState state;
    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowTest, StartsOnTodaysMonthWithTheYearBuilt)
{
    EXPECT_EQ(state.NowYear, 2024);
    EXPECT_EQ(state.NowMonth, 12);
    EXPECT_EQ(state.NowDay, 13);
    EXPECT_EQ(state.SelYear, 2024);
    EXPECT_EQ(state.SelMonth, 12);
    EXPECT_EQ(QString::fromStdString(state.ExeDir), dir.Path());
    EXPECT_EQ(Child<QLineEdit>(*form, "EdYear")->text(), "2024");
    EXPECT_FALSE(Child<QLabel>(*form, "Label1")->isHidden());
    ASSERT_EQ(Child<platform::ComboBox>(*form, "CmbBoxRqMonth")->count(), 12);
    EXPECT_EQ(Child<platform::ComboBox>(*form, "CmbBoxRqMonth")->itemText(0), "01 ( ЯНВАРЬ / СІЧЕНЬ )");
    EXPECT_EQ(Child<platform::ComboBox>(*form, "CmbBoxRqMonth")->ItemIndex(), 11);
    EXPECT_EQ(Child<platform::ComboBox>(*form, "CmbBoxRqMonth")->currentText(), "12 ( ДЕКАБРЬ / ГРУДЕНЬ )");
    EXPECT_EQ(state.ShowMode, 3);
    ASSERT_EQ(state.ArrYear.size(), 12u);
    EXPECT_EQ(state.ArrYear[0][0].WeekDay, 2);  // 1 January 2024 was a Monday
    // the default semesters were taken over before the build
    EXPECT_EQ(state.Sem1.StartMonth, 9);
    EXPECT_EQ(state.Sem1.Weeks, 17);
    EXPECT_EQ(state.Sem2.StartMonth, 2);
    EXPECT_EQ(state.Sem2.Weeks, 18);
    EXPECT_EQ(state.ArrYear[11][28].SemWeek, 17);  // 29 December 2024
    // today's cell is current: Friday 13 December, third week column
    EXPECT_EQ(Child<platform::StringGrid>(*form, "StringGrid1")->Col(), 3);
    EXPECT_EQ(Child<platform::StringGrid>(*form, "StringGrid1")->Row(), 5);
    EXPECT_EQ(Cell(3, 5), "13");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(form->windowTitle(), "  Календарь преподавателя ОРТИЛ, 2024");
    EXPECT_EQ(Child<QTabWidget>(*form, "PageControl1")->count(), 5);
    EXPECT_EQ(Child<QTabWidget>(*form, "PageControl1")->tabText(3), "Печать ( Экспорт )");
    EXPECT_EQ(Child<QTabWidget>(*form, "PageControl1")->tabText(4), "Синхронизация");
    for (QToolButton* b : {Child<QToolButton>(*form, "SpdButSaveIni"), Child<QToolButton>(*form, "SpdButPrintYear"), Child<QToolButton>(*form, "SpeedButton1"),
                           Child<QToolButton>(*form, "SpButExcel")})
        EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << b->objectName().toStdString();
    EXPECT_FALSE(form->windowIcon().isNull());
}

// While a year is typed its first digits are no year: the edit turns pink
// with the reason as its tooltip, the grid and SelYear keep the year shown,
// and no box takes the keys away.
TEST_F(MainWindowTest, TypingAYearDigitByDigitMarksTheShortOnesWithoutAMessage)
{
    QLineEdit* edit = Child<QLineEdit>(*form, "EdYear");
    const QColor normal = edit->palette().color(QPalette::Base);
    const QString ownTip = edit->toolTip();
    TypeYear("202");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(state.SelYear, 2024);
    EXPECT_EQ(state.ArrYear[0][0].WeekDay, 2);  // still 2024
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(240, 127, 127));
    EXPECT_TRUE(edit->toolTip().contains(QStringLiteral("1582"))) << edit->toolTip().toStdString();
    QTest::keyClicks(edit, QStringLiteral("3"));
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(edit->palette().color(QPalette::Base), normal);
    EXPECT_EQ(edit->toolTip(), ownTip);
    EXPECT_EQ(state.SelYear, 2023);
    EXPECT_EQ(state.ArrYear[0][0].WeekDay, 1);  // 1 January 2023 was a Sunday
    // December 2023 is not today's month: the focus rests on the last cell
    EXPECT_EQ(Child<platform::StringGrid>(*form, "StringGrid1")->Col(), 6);
    EXPECT_EQ(Child<platform::StringGrid>(*form, "StringGrid1")->Row(), 7);
    EXPECT_EQ(Cell(5, 7), "31");
    EXPECT_EQ(Cell(6, 7), "");
    EXPECT_TRUE(Child<QLabel>(*form, "Label1")->isHidden());
    // Enter on a year commits nothing more to say
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialogs.Messages.empty());
}

// A year below 1582 is refused when it is committed: Enter, or the focus
// leaving the edit, says why once; the grid keeps the last year built.
TEST_F(MainWindowTest, RefusedYearKeepsTheGridOfTheLastBuild)
{
    const QString before = Cell(1, 7);  // Sunday 1 December 2024
    ASSERT_EQ(before, "1");
    QLineEdit* edit = Child<QLineEdit>(*form, "EdYear");
    TypeYear("4");
    EXPECT_EQ(state.SelYear, 2024);
    EXPECT_FALSE(Child<QLabel>(*form, "Label1")->isHidden());
    EXPECT_TRUE(dialogs.Messages.empty());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialogs.Texts(), QStringList{kYearTooSmall});
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    form->EdYearCommit();
    EXPECT_EQ(dialogs.Texts(), QStringList{kYearTooSmall});  // said once for the text
    EXPECT_EQ(Cell(1, 7), before);
    EXPECT_EQ(state.ArrYear[0][0].WeekDay, 2);  // still 2024
    EXPECT_EQ(state.SelYear, 2024);

    TypeYear("-8");
    EXPECT_FALSE(Child<QLabel>(*form, "Label1")->isHidden());
    TypeYear("-7");
    EXPECT_TRUE(Child<QLabel>(*form, "Label1")->isHidden());
    form->EdYearCommit();
    EXPECT_EQ(dialogs.Texts(), QStringList({kYearTooSmall, kYearTooSmall}));
    EXPECT_EQ(state.SelYear, 2024);
}

// The label follows the year typed; for a year that is built it agrees with
// the length of February in the model.
TEST_F(MainWindowTest, LeapLabelAgreesWithTheCalendar)
{
    struct Case {
        const char* year;
        bool label;
    };
    const Case cases[] = {{"2023", false}, {"2000", true},  {"1900", false}, {"2100", false},
                          {"1600", true},  {"1582", false}, {"1500", true},  {"100", true},
                          {"-100", true},  {"2147483644", true}};
    for (const Case& c : cases) {
        TypeYear(c.year);
        EXPECT_EQ(Child<QLabel>(*form, "Label1")->isHidden(), !c.label) << c.year;
        if (std::atoi(c.year) >= 1582) {
            ASSERT_EQ(state.ArrYear.size(), 12u);
            EXPECT_EQ(state.ArrYear[1].size() == 29, c.label) << c.year;
        }
    }
}

TEST_F(MainWindowTest, TextThatIsNoNumberTurnsTheEditPinkAndChangesNothing)
{
    const QColor normal = Child<QLineEdit>(*form, "EdYear")->palette().color(QPalette::Base);
    EraseYear();
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Child<QLineEdit>(*form, "EdYear")->palette().color(QPalette::Base), QColor(240, 127, 127));
    EXPECT_EQ(Child<QLineEdit>(*form, "EdYear")->toolTip(), kNotANumber);
    form->EdYearCommit();
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, kNotANumber);
    EXPECT_EQ(dialogs.Messages[0].Caption, "Годник");
    EXPECT_EQ(dialogs.Messages[0].Type, platform::MessageKind::Plain);
    EXPECT_EQ(state.SelYear, 2024);
    EXPECT_EQ(Cell(3, 5), "13");

    QTest::keyClicks(Child<QLineEdit>(*form, "EdYear"), "x");
    QTest::keyClick(Child<QLineEdit>(*form, "EdYear"), Qt::Key_Return);
    EXPECT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_EQ(state.SelYear, 2024);

    TypeYear("2025");
    EXPECT_EQ(Child<QLineEdit>(*form, "EdYear")->palette().color(QPalette::Base), normal);
    EXPECT_EQ(state.SelYear, 2025);
}

// The year is committed by leaving the edit too: Tab says why a text is
// no year, once, and the teaching-days window opened next shows the
// grid's year.
TEST_F(MainWindowTest, LeavingTheYearEditCommitsItAndWindowsFollowTheGrid)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* edit = Child<QLineEdit>(*form, "EdYear");
    edit->setFocus();
    TypeYear("2");
    EXPECT_TRUE(dialogs.Messages.empty());
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(dialogs.Texts(), QStringList{kYearTooSmall});
    EXPECT_EQ(state.SelYear, 2024);
    form->ShowTeachingDays();
    const QLabel* year = Child<QLabel>(*form, "LblYear");
    EXPECT_TRUE(year->text().contains(QStringLiteral("2024"))) << year->text().toStdString();
    EXPECT_FALSE(year->text().contains(QStringLiteral("1582"))) << year->text().toStdString();
    EXPECT_EQ(dialogs.Texts(), QStringList{kYearTooSmall});
}

TEST_F(MainWindowTest, MonthListKeepsTheChosenNumbering)
{
    Child<QRadioButton>(*form, "RdButShow1")->click();
    EXPECT_EQ(state.ShowMode, 1);
    EXPECT_EQ(Cell(1, 0), "48");  // 1 December 2024 closes week 48
    // choose January in the list
    Child<platform::ComboBox>(*form, "CmbBoxRqMonth")->setCurrentIndex(0);
    emit Child<platform::ComboBox>(*form, "CmbBoxRqMonth")->activated(0);
    EXPECT_EQ(state.SelMonth, 1);
    EXPECT_EQ(state.ShowMode, 1);
    EXPECT_EQ(Cell(1, 0), "1");
    EXPECT_EQ(Cell(5, 0), "5");
    EXPECT_EQ(Cell(1, 1), "1");  // Monday 1 January
    // a year change goes back to study weeks, the radio button stays
    TypeYear("2025");
    EXPECT_EQ(state.ShowMode, 3);
    EXPECT_TRUE(Child<QRadioButton>(*form, "RdButShow1")->isChecked());
}

// A year change clears and fills the grid once and builds the status line
// once, from the filled grid.
TEST_F(MainWindowTest, YearChangeFillsTheGridAndTheStatusOnce)
{
    TCalendarTab& calendar = form->Calendar();
    QSignalSpy status(&calendar, &TCalendarTab::DayStatusChanged);
    QLabel* line = Child<QLabel>(*form, "LbDayStatus");
    for (const char* year : {"2025", "2031", "2024"}) {
        const int clears = calendar.GridClears();
        status.clear();
        Child<QLineEdit>(*form, "EdYear")->setText(QString::fromLatin1(year));
        EXPECT_EQ(calendar.GridClears() - clears, 1) << year;
        ASSERT_EQ(status.count(), 1) << year;
        EXPECT_EQ(status.at(0).at(0).toString(), line->text());
    }
    // the status line is that of the filled grid's current day
    const QString after = line->text();
    calendar.UpdateDayStatus();
    EXPECT_EQ(line->text(), after);
}

TEST_F(MainWindowTest, DateCaptionAppearsWithTheFirstTick)
{
    EXPECT_TRUE(Child<QLabel>(*form, "stxtDateNow")->text().isEmpty());
    EXPECT_EQ(form->Timer1->interval(), 500);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_TRUE(form->Timer1->isSingleShot());
    platform::SetNowProvider([] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0, 1)); });
    QSignalSpy spy(form->Timer1, &QTimer::timeout);
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(Child<QLabel>(*form, "stxtDateNow")->text(), "Пн. " + platform::ShortDateText(QDate(2024, 1, 1)));
    // the grid keeps the start-up day after the date has moved on
    EXPECT_EQ(state.NowDay, 13);
    // the next wake is the next midnight
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 24 * 3600 * 1000 - 1000);
}

// Idle, the window wakes only when its caption changes: at midnight.  The
// clock's tick runs only while the clock tab is shown.
TEST_F(MainWindowTest, NothingTicksButTheMidnightWakeWhileTheClockIsHidden)
{
    form->show();
    QDateTime now(QDate(2024, 12, 31), QTime(23, 59, 59));
    platform::SetNowProvider([&now] { return now; });
    form->Timer1Timer();
    EXPECT_EQ(Child<QLabel>(*form, "stxtDateNow")->text(), "Вт. " + platform::ShortDateText(QDate(2024, 12, 31)));
    // every timer of the window, whoever owns it
    auto activeTimers = [this] {
        QList<QTimer*> active;
        for (QTimer* t : form->findChildren<QTimer*>())
            if (t->isActive())
                active << t;
        return active;
    };
    EXPECT_EQ(activeTimers(), QList<QTimer*>{form->Timer1});
    EXPECT_EQ(form->Timer1->interval(), 1000);
    EXPECT_LE(form->Timer1->remainingTime(), 1000);
    EXPECT_FALSE(form->ClockTimer->isActive());

    // the wake past midnight shows the new day and waits a whole day
    now = QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 2));
    form->Timer1Timer();
    EXPECT_EQ(Child<QLabel>(*form, "stxtDateNow")->text(), "Ср. " + platform::ShortDateText(QDate(2025, 1, 1)));
    EXPECT_EQ(form->Timer1->interval(), 24 * 3600 * 1000 - 2);

    // the clock ticks while its tab is shown, and only then
    QTabWidget* tabs = Child<QTabWidget>(*form, "PageControl1");
    tabs->setCurrentWidget(Child<QWidget>(*form, "TabSheet2"));
    EXPECT_TRUE(form->ClockTimer->isActive());
    EXPECT_EQ(form->ClockTimer->interval(), 500);
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(form->ClockTimer->isActive());
    tabs->setCurrentWidget(Child<QWidget>(*form, "TabSheet2"));
    form->hide();
    EXPECT_FALSE(form->ClockTimer->isActive());
    platform::SetNowProvider({});
}

TEST(MidnightWait, ReachesTheNextLocalDay)
{
    struct Case {
        QDateTime now;
        qint64 wait;
    };
    const QTimeZone utc = QTimeZone::utc();
    const QTimeZone helsinki("Europe/Helsinki");
    ASSERT_TRUE(helsinki.isValid());
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 1), QTime(0, 0), utc), 24 * 3600 * 1000},
        {QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 999), utc), 1},
        {QDateTime(QDate(2024, 2, 28), QTime(12, 0), utc), 12 * 3600 * 1000},  // to 29 February
        // a day of 23 and one of 25 hours: the clocks change at 03:00 and 04:00
        {QDateTime(QDate(2024, 3, 31), QTime(0, 0), helsinki), 23 * 3600 * 1000},
        {QDateTime(QDate(2024, 10, 27), QTime(0, 0), helsinki), 25 * 3600 * 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MsecsToNextMidnight(c.now), c.wait) << c.now.toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace

namespace {

// The window shown and active, as the user has it; keys reach the focus.
// Its other tabs are made with it, or on their first showing as the program
// makes them.
class MainWindowKeys : public MainWindowTest, public ::testing::WithParamInterface<FormContent> {
protected:
    void SetUp() override
    {
        hiddenTabs = GetParam();
        MainWindowTest::SetUp();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
};

// The date caption is no tab stop: Tab goes from the year edit to the tabs.
TEST_P(MainWindowKeys, TabSkipsTheDateCaption)
{
    EXPECT_EQ(Child<QLabel>(*form, "stxtDateNow")->focusPolicy(), Qt::NoFocus);
    Child<QLineEdit>(*form, "EdYear")->setFocus();
    QTest::keyClick(Focus(), Qt::Key_Tab);
    EXPECT_TRUE(Child<QTabWidget>(*form, "PageControl1")->isAncestorOf(Focus())) << Focus()->metaObject()->className();
    QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), Child<QLineEdit>(*form, "EdYear"));
    // the window keeps its designed size as its smallest
    EXPECT_EQ(form->minimumSize(), QSize(359, 420));
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages from every control inside the
// tab control, the grid included, and around from the last to the first.
TEST_P(MainWindowKeys, CtrlTabTurnsThePagesFromEveryControl)
{
    QTabWidget* tabs = Child<QTabWidget>(*form, "PageControl1");
    const int pages = tabs->count();
    for (int page = 0; page < pages; ++page) {
        tabs->setCurrentIndex(page);
        QList<QWidget*> controls;
        for (QWidget* w : tabs->widget(page)->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(tabs))
                controls << w;
        controls << tabs->tabBar();
        if (page == 0)
            EXPECT_TRUE(controls.contains(Child<platform::StringGrid>(*form, "StringGrid1")));
        for (QWidget* w : controls) {
            const std::string name = w->objectName().toStdString() + " on page " + std::to_string(page);
            tabs->setCurrentIndex(page);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(tabs->currentIndex(), (page + 1) % pages) << name;
            tabs->setCurrentIndex(page);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(tabs->currentIndex(), (page + pages - 1) % pages) << name;
        }
    }
    EXPECT_TRUE(dialogs.Messages.empty());
}

// The focus starts in the year edit, outside the tab control; Ctrl+Tab and
// Ctrl+Shift+Tab turn the pages from there too, around at both ends, and
// leave the year and the focus as they were.
TEST_P(MainWindowKeys, CtrlTabTurnsThePagesFromTheYearEdit)
{
    QTabWidget* tabs = Child<QTabWidget>(*form, "PageControl1");
    QLineEdit* year = Child<QLineEdit>(*form, "EdYear");
    ASSERT_EQ(Focus(), year);
    const int pages = tabs->count();
    for (int turn = 1; turn <= pages; ++turn) {
        QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), turn % pages);
    }
    QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), pages - 1);
    QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), pages - 2);
    EXPECT_EQ(Focus(), year);
    EXPECT_EQ(year->text(), "2024");
    EXPECT_TRUE(dialogs.Messages.empty());
}

// Up/Down and the wheel step the year by one, PageUp/PageDown by ten,
// never below 1582; each step rebuilds the year as typing it does, and none
// raises a message box.
TEST_P(MainWindowKeys, YearStepsByKeysAndWheel)
{
    struct Case {
        const char* from;
        int key;  // a key, or 0 for one notch of the wheel up (1) / down (-1)
        int wheel;
        const char* to;
    };
    const Case cases[] = {
        {"2024", Qt::Key_Up, 0, "2025"},        {"2024", Qt::Key_Down, 0, "2023"},
        {"2024", Qt::Key_PageUp, 0, "2034"},    {"2024", Qt::Key_PageDown, 0, "2014"},
        {"2024", 0, 1, "2025"},                 {"2024", 0, -1, "2023"},
        {"1583", Qt::Key_Down, 0, "1582"},      {"1582", Qt::Key_Down, 0, "1582"},
        {"1590", Qt::Key_PageDown, 0, "1582"},  {"1582", 0, -1, "1582"},
        {"4", Qt::Key_Up, 0, "1582"},           {"2147483647", Qt::Key_Up, 0, "2147483647"},
        {"2147483640", Qt::Key_PageUp, 0, "2147483647"},
    };
    QLineEdit* edit = Child<QLineEdit>(*form, "EdYear");
    edit->setFocus();
    for (const Case& c : cases) {
        const std::string name = std::string(c.from) + " key " + std::to_string(c.key) + " wheel " +
                                 std::to_string(c.wheel);
        edit->setText(QString::fromLatin1(c.from));
        dialogs.Messages.clear();
        state.ArrYear.clear();  // shows whether the step rebuilt the year
        if (c.key) {
            QTest::keyClick(edit, Qt::Key(c.key));
        } else {
            const QPoint at = edit->rect().center();
            QWheelEvent wheel(at, edit->mapToGlobal(at), QPoint(), QPoint(0, 120 * c.wheel), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(edit, &wheel);
        }
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.to)) << name;
        EXPECT_TRUE(dialogs.Messages.empty()) << name;
        const bool stepped = std::strcmp(c.from, c.to) != 0;
        EXPECT_EQ(state.ArrYear.size() == 12, stepped) << name;
        if (stepped)
            EXPECT_EQ(state.SelYear, std::stoi(c.to)) << name;
    }
    // half notches of a fine wheel add up to one step
    edit->setText("2024");
    for (int i = 0; i < 2; ++i) {
        const QPoint at = edit->rect().center();
        QWheelEvent wheel(at, edit->mapToGlobal(at), QPoint(), QPoint(0, 60), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(edit, &wheel);
    }
    EXPECT_EQ(edit->text(), "2025");
    // typed text is taken as before, digit by digit, without a message
    dialogs.Messages.clear();
    TypeYear("2023");
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(state.SelYear, 2023);
}

INSTANTIATE_TEST_SUITE_P(Tabs, MainWindowKeys, ::testing::Values(FormContent::Now, FormContent::OnFirstShow),
                         [](const auto& info) {
                             return std::string(info.param == FormContent::Now ? "MadeAtOnce" : "MadeOnFirstShow");
                         });

// At the default size every tab's caption is whole and in sight, with no
// scroll arrows; Ctrl+Tab turns to each page.
TEST_P(MainWindowKeys, DefaultSizeShowsEveryTabCaption)
{
    QTabWidget* tabs = Child<QTabWidget>(*form, "PageControl1");
    QTabBar* bar = tabs->tabBar();
    EXPECT_EQ(bar->elideMode(), Qt::ElideNone);
    EXPECT_FALSE(Child<QToolButton>(*bar, "ScrollRightButton")->isVisible());
    EXPECT_FALSE(Child<QToolButton>(*bar, "ScrollLeftButton")->isVisible());
    for (int page = 1; page <= tabs->count(); ++page) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        const int i = tabs->currentIndex();
        ASSERT_EQ(i, page % tabs->count());
        const QRect shown = bar->tabRect(i);
        EXPECT_GE(shown.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << i;
        EXPECT_GE(shown.left(), 0) << i;
        EXPECT_LE(shown.right(), bar->width()) << i;
    }
}

// Tab and Shift+Tab walk a page's controls in the same order whether the
// page made its widgets with the window or on its first showing: from the
// year edit through the tab bar into the page, and back.
TEST_F(MainWindowTest, TabOrderOfEachPageDoesNotDependOnWhenItWasMade)
{
    const auto walk = [this](FormContent tabs, int page) {
        form.reset();
        state = TProgramState{};
        form = std::make_unique<TForm1>(state, nullptr, tabs);
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Child<QTabWidget>(*form, "PageControl1")->setCurrentIndex(page);
        Child<QLineEdit>(*form, "EdYear")->setFocus();
        QStringList names;
        for (int step = 0; step < 16; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            names << QApplication::focusWidget()->objectName();
        }
        for (int step = 0; step < 16; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            names << QApplication::focusWidget()->objectName();
        }
        return names;
    };
    for (int page = 1; page < 5; ++page) {
        const QStringList atOnce = walk(FormContent::Now, page);
        EXPECT_EQ(walk(FormContent::OnFirstShow, page), atOnce) << "page " << page;
        // the clock's page has no control: the year edit and the tab bar
        EXPECT_GE(QSet<QString>(atOnce.begin(), atOnce.end()).size(), page == 1 ? 2 : 6) << "page " << page;
    }
    EXPECT_TRUE(dialogs.Messages.empty());
}

// Made on first showing, the hidden tabs have no widgets at start-up; each
// is made when its tab is shown and shows what happened before: the planner
// row the shown year, the clock the page's size, the sync state its text.
TEST_F(MainWindowTest, HiddenTabsAreMadeOnFirstShowingWithWhatHappenedBefore)
{
    form.reset();
    state = TProgramState{};
    form = std::make_unique<TForm1>(state, nullptr, FormContent::OnFirstShow);
    form->show();
    QCoreApplication::processEvents();
    TFormWithContent* const hidden[] = {&form->Clock(), &form->Semesters(), &form->Outputs(), &form->Sync()};
    for (TFormWithContent* tab : hidden)
        EXPECT_FALSE(tab->HasContent()) << tab->objectName().toStdString();
    for (const char* name : {"Image1", "EdSem1BDay", "SpButPlanner", "EdSyncUrl"})
        EXPECT_EQ(form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // a year change takes the semesters over without their widgets
    Child<QLineEdit>(*form, "EdYear")->setText("2026");
    EXPECT_EQ(state.SelYear, 2026);
    EXPECT_EQ(state.Sem2.Weeks, 18);
    EXPECT_FALSE(form->Semesters().HasContent());

    QTabWidget* tabs = Child<QTabWidget>(*form, "PageControl1");
    tabs->setCurrentWidget(&form->Outputs());
    EXPECT_EQ(Child<QToolButton>(*form, "SpButPlanner")->text(), "Учебный год 2026/27 на одном листе");
    EXPECT_EQ(Child<QLabel>(*form, "Label14")->size(), Child<QLabel>(*form, "Label14")->sizeHint());
    tabs->setCurrentWidget(&form->Clock());
    const platform::Image* image = Child<platform::Image>(*form, "Image1");
    EXPECT_FALSE(image->DrawingWaits());
    EXPECT_EQ(image->PictureWidth(), form->Clock().width());
    EXPECT_EQ(image->PictureHeight(), form->Clock().height());
    EXPECT_TRUE(form->ClockTimer->isActive());
    tabs->setCurrentWidget(&form->Sync());
    EXPECT_EQ(Child<QLabel>(*form, "LbSyncState")->text(), "синхронизация не настроена");
    EXPECT_TRUE(Child<QLineEdit>(*form, "EdSyncUrl")->text().isEmpty());
    tabs->setCurrentWidget(&form->Semesters());
    EXPECT_EQ(Child<QLineEdit>(*form, "EdSem2BMonth")->text(), "2");
    EXPECT_EQ(Child<QComboBox>(*form, "CmbBoxHolidays")->currentIndex(), 0);
    for (TFormWithContent* tab : hidden)
        EXPECT_TRUE(tab->HasContent()) << tab->objectName().toStdString();
    EXPECT_TRUE(dialogs.Messages.empty());
}

// Typing an item's text into a semester list selects that item; other text
// leaves none selected.
TEST_F(MainWindowTest, TypedLengthSelectsItsItem)
{
    struct Case {
        platform::ComboBox* combo;
        const char* typed;
        int index;
    };
    const Case cases[] = {{Child<platform::ComboBox>(*form, "CmbBoxSem1LMonth"), "18", 1}, {Child<platform::ComboBox>(*form, "CmbBoxSem2LMonth"), "19", 2},
                          {Child<platform::ComboBox>(*form, "CmbBoxSem1LMonth"), "20", -1}, {Child<platform::ComboBox>(*form, "CmbBoxSem1BWeek"), "2", 1},
                          {Child<platform::ComboBox>(*form, "CmbBoxSem2BWeek"), "1", 0},    {Child<platform::ComboBox>(*form, "CmbBoxSem2BWeek"), "3", -1},
                          {Child<platform::ComboBox>(*form, "CmbBoxSem1LMonth"), "1", -1}};
    for (const Case& c : cases) {
        c.combo->SetItemIndex(0);
        c.combo->lineEdit()->selectAll();
        QTest::keyClicks(c.combo->lineEdit(), c.typed);
        EXPECT_EQ(c.combo->ItemIndex(), c.index) << c.combo->objectName().toStdString() << " " << c.typed;
        EXPECT_EQ(c.combo->currentText(), c.typed);
    }
    form->Semesters().ReadSemesters();
    EXPECT_EQ(state.Sem1.Weeks, 0);  // "1" is no length
    EXPECT_EQ(state.Sem1.FirstWeek, 2);
    EXPECT_EQ(state.Sem2.Weeks, 19);
    EXPECT_EQ(state.Sem2.FirstWeek, 0);  // "3" is no study week
}


// ---------------------------------------------------------------- unsaved semesters

// Changed semester values ask before their tab is left or the window
// closed: stay keeps them on screen, discard shows the file's values
// again and numbers the grid by them, save writes them.
TEST_F(MainWindowTest, ChangedSemestersAskBeforeLeavingOrClosing)
{
    const QString unsaved = QString::fromUtf8("Параметры семестров изменены, но не сохранены. Сохранить их?");
    QTabWidget* tabs = Child<QTabWidget>(*form, "PageControl1");
    QLineEdit* day = Child<QLineEdit>(*form, "EdSem1BDay");
    const QString loaded = day->text();
    tabs->setCurrentIndex(2);
    // unchanged: no question
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(dialogs.Messages.empty());

    tabs->setCurrentIndex(2);
    day->setText(QStringLiteral("8"));
    dialogs.ChoiceAnswers = {2};  // "Отмена": stay
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 2);
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, unsaved);
    EXPECT_EQ(dialogs.ChoiceButtons[0], QStringList({QString::fromUtf8("Сохранить"), QString::fromUtf8("Не сохранять"),
                                                     QString::fromUtf8("Отмена")}));
    EXPECT_EQ(day->text(), "8");
    EXPECT_FALSE(form->close());  // Esc, or the box closed: the window stays too
    EXPECT_EQ(dialogs.Messages.size(), 2u);

    dialogs.ChoiceAnswers = {1};  // "Не сохранять"
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(day->text(), loaded);
    EXPECT_EQ(state.Sem1.StartDay, loaded.toInt());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(state.IniFileName)));

    day->setText(QStringLiteral("3"));
    dialogs.ChoiceAnswers = {0};  // "Сохранить"
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(state.IniFileName)));
    EXPECT_EQ(state.Sem1.StartDay, 3);
}

// ---------------------------------------------------------------- keyboard

TEST(DayText, ParsesDayMonthYear)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t day, month, year;
    };
    const Case cases[] = {
        {"10.03.2027", true, 10, 3, 2027}, {"1.3.2027", true, 1, 3, 2027},  {" 29.02.2024 ", true, 29, 2, 2024},
        {"29.02.2027", false, 0, 0, 0},    {"31.04.2027", false, 0, 0, 0},  {"10.13.2027", false, 0, 0, 0},
        {"10.03.1581", false, 0, 0, 0},    {"10.03", false, 0, 0, 0},       {"10/03/2027", false, 0, 0, 0},
        {"", false, 0, 0, 0},              {"a.b.c", false, 0, 0, 0},       {"1.1.2147483647", true, 1, 1, 2147483647},
    };
    for (const Case& c : cases) {
        const std::optional<TDayMonthYear> d = ParseDayText(QString::fromUtf8(c.text));
        ASSERT_EQ(d.has_value(), c.ok) << c.text;
        if (d) {
            EXPECT_EQ(d->Day, c.day) << c.text;
            EXPECT_EQ(d->Month, c.month) << c.text;
            EXPECT_EQ(d->Year, c.year) << c.text;
        }
    }
}

TEST(MonthList, TypedNumberOrLettersChooseAMonth)
{
    const std::pair<const char*, int> cases[] = {
        {"1", 1},   {"10", 10},  {"03", 3},   {"3", 3},    {"12", 12},   {"13", 0},  {"0", 0},
        {"ма", 3},  {"май", 5},  {"МАЙ", 5},  {"лис", 11}, {"янв", 1},   {"Дек", 12}, {"x", 0},
    };
    for (const auto& [typed, month] : cases)
        EXPECT_EQ(MonthOfTyped(QString::fromUtf8(typed)), month) << typed;
}

class MainWindowShown : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        form->SetOtherWindows(nullptr, &note);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    platform::StringGrid* Grid() const { return Child<platform::StringGrid>(*form, "StringGrid1"); }
    TFormNote note{state};
};

// Enter and a double click on a day open its note; on a fixed cell nothing.
TEST_F(MainWindowShown, EnterAndDoubleClickOpenTheDaysNote)
{
    platform::StringGrid* grid = Grid();
    grid->setFocus();
    grid->SetCurrentCell(3, 5);  // Friday 13 December 2024
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(dialogs.ModalCount, 1);
    EXPECT_EQ(state.NoteDay, "13");
    grid->SetCurrentCell(2, 1);  // Monday 2 December
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 2)).center());
    EXPECT_EQ(dialogs.ModalCount, 2);
    EXPECT_EQ(state.NoteDay, "2");
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    EXPECT_EQ(dialogs.ModalCount, 2);
}

// Ctrl+G asks for a date as 10.03.2027 and shows it with the day current and
// the grid focused, so Enter opens its note; a mistake is said and the text
// offered again; Ctrl+Home comes back to today.
TEST_F(MainWindowShown, GoToDateAndToday)
{
    TCalendarTab& calendar = form->Calendar();
    EXPECT_EQ(calendar.PUMenuGoTo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(calendar.PUMenuToday()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Home));
    Child<QLineEdit>(*form, "EdYear")->setFocus();
    dialogs.TextAnswers = {QStringLiteral("31.02.2027"), QStringLiteral("10.03.2027")};
    QTest::keyClick(Child<QLineEdit>(*form, "EdYear"), Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(dialogs.TextAsked.size(), 2u);
    EXPECT_EQ(dialogs.TextAsked[0].first, QString::fromUtf8("Перейти к дате"));
    EXPECT_EQ(dialogs.TextAsked[0].second, "13.12.2024");  // the current day to start from
    EXPECT_EQ(dialogs.TextAsked[1].second, "31.02.2027");  // the mistake, to be mended
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_TRUE(dialogs.Messages[0].Text.contains(QStringLiteral("31.02.2027")));
    EXPECT_EQ(state.SelYear, 2027);
    EXPECT_EQ(state.SelMonth, 3);
    EXPECT_EQ(Child<QLineEdit>(*form, "EdYear")->text(), "2027");
    EXPECT_EQ(Grid()->Cells(Grid()->Col(), Grid()->Row()), "10");
    EXPECT_EQ(QApplication::focusWidget(), Grid());
    QTest::keyClick(Grid(), Qt::Key_Return);
    EXPECT_EQ(dialogs.ModalCount, 1);
    EXPECT_EQ(state.NoteFileName, NotePath(state.ExeDir, "2027", "3", "10"));

    // the note window came and went: the main window is active again
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Grid()->setFocus();

    // cancelled: nothing moves
    QTest::keyClick(Grid(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.TextAsked.size(), 3u);
    EXPECT_EQ(state.SelYear, 2027);

    QTest::keyClick(Grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(state.SelYear, 2024);
    EXPECT_EQ(state.SelMonth, 12);
    EXPECT_EQ(Grid()->Cells(Grid()->Col(), Grid()->Row()), "13");
    EXPECT_EQ(QApplication::focusWidget(), Grid());
}

// The month list is no text field: typing a number or the first letters
// chooses the month and shows it at once; the grid's menu has accelerators.
TEST_F(MainWindowShown, MonthListChoosesByTypingAndMenuHasAccelerators)
{
    platform::ComboBox* months = Child<platform::ComboBox>(*form, "CmbBoxRqMonth");
    EXPECT_FALSE(months->isEditable());
    months->setFocus();
    QTest::keyClicks(months, QStringLiteral("10"));
    EXPECT_EQ(state.SelMonth, 10);
    EXPECT_EQ(months->ItemIndex(), 9);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    for (const QString& letter : {QString::fromUtf8("ф"), QString::fromUtf8("е")}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
        QCoreApplication::sendEvent(months, &press);
    }
    EXPECT_EQ(state.SelMonth, 2);
    EXPECT_EQ(Grid()->Cells(1, 0).isEmpty(), false);
    for (QAction* action : form->Calendar().PopupMenuNotes()->actions())
        if (!action->isSeparator())
            EXPECT_TRUE(action->text().contains(QLatin1Char('&'))) << action->text().toStdString();
}

// Tab from the year edit reaches the grid.
TEST_F(MainWindowShown, TabReachesTheGrid)
{
    Child<QLineEdit>(*form, "EdYear")->setFocus();
    bool reached = false;
    for (int step = 0; step < 4 && !reached; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == Grid();
    }
    EXPECT_TRUE(reached);
}

// ---------------------------------------------------------------- the window grows

// Enlarged, the window's grid, pages and status line grow; the cells share
// the grid and their font grows with them.  The place is kept for the next run.
TEST_F(MainWindowShown, GridGrowsWithTheWindowAndThePlaceIsKept)
{
    platform::StringGrid* grid = Grid();
    const QSize small = grid->size();
    const double font = grid->font().pointSizeF();
    EXPECT_GE(font, 10.0);
    form->resize(1000, 800);
    QCoreApplication::processEvents();
    EXPECT_GT(grid->width(), 2 * small.width());
    EXPECT_GT(grid->height(), 2 * small.height());
    int widths = 0;
    for (int c = 0; c < grid->ColCount(); ++c)
        widths += grid->columnWidth(c);
    int heights = 0;
    for (int r = 0; r < grid->RowCount(); ++r)
        heights += grid->rowHeight(r);
    EXPECT_EQ(widths, grid->viewport()->width());
    EXPECT_EQ(heights, grid->viewport()->height());
    EXPECT_GT(grid->font().pointSizeF(), 1.8 * font);
    EXPECT_GT(Child<QLabel>(*form, "LbDayStatus")->width(), 900);
    EXPECT_GT(Child<QTabWidget>(*form, "PageControl1")->height(), 600);

    // The place, written on closing, is where the next window opens.
    form->resize(700, 600);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->close());
    EXPECT_EQ(platform::ReadTextPreference(dir.Path(), platform::prefs::WindowPlace).split(QLatin1Char(',')).mid(2),
              QStringList({"700", "600"}));
    form = std::make_unique<TForm1>(state, nullptr, hiddenTabs);
    EXPECT_EQ(form->size(), QSize(700, 600));
}

}  // namespace
