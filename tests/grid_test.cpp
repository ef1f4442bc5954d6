// SPDX-License-Identifier: GPL-3.0-or-later
// The month grid: layout of the days, the three week numberings in the
// header row, the note marker, the current cell, and the grid's look.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "PaintRecorder.h"
#include "MainFormFixture.h"
#include "Widgets.h"

namespace {

const QStringList kNoHeader{"", "", "", "", "", ""};

QRadioButton* ModeButton(TForm1& form, int mode)
{
    return mode == 1 ? Child<QRadioButton>(form, "RdButShow1") : mode == 2 ? Child<QRadioButton>(form, "RdButShow2") : Child<QRadioButton>(form, "RdButShow3");
}

}  // namespace

class GridTest : public MainFormTest {};

TEST_F(GridTest, SevenColumnsOfEightReadOnlyRowsFillingTheGrid)
{
    Start();
    platform::StringGrid& g = Grid();
    EXPECT_EQ(g.ColCount(), 7);
    EXPECT_EQ(g.RowCount(), 8);
    // never smaller than the base cells, and the cells fill the grid
    g.resize(g.minimumSize());
    for (int c = 0; c < 7; ++c)
        EXPECT_GE(g.columnWidth(c), platform::StringGrid::BaseColumnWidth) << "column " << c;
    for (int r = 0; r < 8; ++r)
        EXPECT_GE(g.rowHeight(r), platform::StringGrid::BaseRowHeight) << "row " << r;
    EXPECT_EQ(g.font().pointSize(), 10);
    EXPECT_EQ(g.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(g.selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_TRUE(g.showGrid());
    EXPECT_EQ(g.textElideMode(), Qt::ElideNone);
    EXPECT_FALSE(g.tabKeyNavigation());  // Tab leaves the grid
    // fixed row and column: never selectable; the others are, none editable
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 7; ++c) {
            const Qt::ItemFlags flags = g.item(r, c)->flags();
            EXPECT_EQ(bool(flags & Qt::ItemIsSelectable), r > 0 && c > 0) << c << "," << r;
            EXPECT_FALSE(flags & Qt::ItemIsEditable);
        }
    }
    // the selection looks the same without the focus
    const QPalette pal = g.palette();
    EXPECT_EQ(pal.color(QPalette::Inactive, QPalette::Highlight),
              pal.color(QPalette::Active, QPalette::Highlight));

    QStringList column0;
    for (int r = 0; r < 8; ++r)
        column0 << g.Cells(0, r);
    EXPECT_EQ(column0, QStringList({"Д\\№", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"}));
}

// Every day of every month of a few years against QDate: column 1 holds the
// week of the 1st, Monday in row 1, Sunday in row 7; all other cells empty.
TEST_F(GridTest, DaysStandInWeekdayRowsAndWeekColumns)
{
    Start();
    for (int year = 2020; year <= 2026; ++year) {
        for (int month = 1; month <= 12; ++month) {
            ShowYearMonth(year, month);
            QString expected[7][8];
            const QDate first(year, month, 1);
            const int offset = first.dayOfWeek() - 1;  // Monday 0 .. Sunday 6
            for (int d = 1; d <= first.daysInMonth(); ++d) {
                const int i = offset + d - 1;
                expected[i / 7 + 1][i % 7 + 1] = QString::number(d);
            }
            for (int c = 1; c <= 6; ++c)
                for (int r = 1; r <= 7; ++r)
                    ASSERT_EQ(Grid().Cells(c, r), expected[c][r])
                        << year << "-" << month << " column " << c << " row " << r;
        }
    }
    EXPECT_TRUE(dialogs_.Messages.empty());
}

struct LayoutCase {
    const char* name;
    int year;
    int month;
    QStringList mondays;  // row 1
    QStringList sundays;  // row 7
    QStringList header;   // row 0, study weeks of the default semesters
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.year << "-" << c.month; }

class GridLayoutTest : public MainFormTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GridLayoutTest, FillsTheColumnsOfTheMonth)
{
    const LayoutCase& c = GetParam();
    Start();
    ShowYearMonth(c.year, c.month);
    EXPECT_EQ(GridRow(1), c.mondays);
    EXPECT_EQ(GridRow(7), c.sundays);
    EXPECT_EQ(GridRow(0), c.header);
}

INSTANTIATE_TEST_SUITE_P(
    Months, GridLayoutTest,
    ::testing::Values(
        // 1 December 2024 is a Sunday: alone in column 1, the 30th and 31st in column 6
        LayoutCase{"SundayStart31Days", 2024, 12, {"", "2", "9", "16", "23", "30"},
                   {"1", "8", "15", "22", "29", ""}, {"1", "2", "1", "2", "1", ""}},
        // February 2021 begins on a Monday: columns 5 and 6 empty, header included
        LayoutCase{"FebruaryFromMonday", 2021, 2, {"1", "8", "15", "22", "", ""},
                   {"7", "14", "21", "28", "", ""}, {"1", "2", "1", "2", "", ""}},
        // leap February from a Thursday: the 29th opens column 5
        LayoutCase{"LeapFebruary", 2024, 2, {"", "5", "12", "19", "26", ""},
                   {"4", "11", "18", "25", "", ""}, {"1", "2", "1", "2", "1", ""}},
        // July without semester days: no header at all
        LayoutCase{"NoSemesterDays", 2024, 7, {"1", "8", "15", "22", "29", ""},
                   {"7", "14", "21", "28", "", ""}, {"", "", "", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// The header row in the three numberings.
struct HeaderCase {
    const char* name;
    const char* sem1Day;
    const char* sem1Month;
    int weeksIndex;
    int firstWeekIndex;
    int year;
    int month;
    int mode;
    QStringList header;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class GridHeaderTest : public MainFormTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(GridHeaderTest, NumbersEachWeekColumn)
{
    const HeaderCase& c = GetParam();
    TForm1& form = Start();
    Child<QLineEdit>(form, "EdSem1BDay")->setText(c.sem1Day);
    Child<QLineEdit>(form, "EdSem1BMonth")->setText(c.sem1Month);
    Child<platform::ComboBox>(form, "CmbBoxSem1LMonth")->SetItemIndex(c.weeksIndex);
    Child<platform::ComboBox>(form, "CmbBoxSem1BWeek")->SetItemIndex(c.firstWeekIndex);
    ShowYearMonth(c.year, c.month);
    ModeButton(form, c.mode)->click();
    EXPECT_EQ(state.ShowMode, c.mode);
    EXPECT_EQ(GridRow(0), c.header);
    EXPECT_EQ(Grid().Cells(0, 0), "Д\\№");
    EXPECT_TRUE(dialogs_.Messages.empty());
}

// September 2024: the 1st is a Sunday in week 35 of the year; the default
// first semester counts from Monday the 2nd.
INSTANTIATE_TEST_SUITE_P(
    Numberings, GridHeaderTest,
    ::testing::Values(
        HeaderCase{"WeekOfYear", "1", "9", 0, 0, 2024, 9, 1, {"35", "36", "37", "38", "39", "40"}},
        HeaderCase{"SemesterWeek", "1", "9", 0, 0, 2024, 9, 2, {"", "1", "2", "3", "4", "5"}},
        HeaderCase{"StudyWeek", "1", "9", 0, 0, 2024, 9, 3, {"", "1", "2", "1", "2", "1"}},
        // 1 January 2023 is a Sunday: week 1 is that day alone
        HeaderCase{"YearFromSunday", "1", "9", 0, 0, 2023, 1, 1, {"1", "2", "3", "4", "5", "6"}},
        // October 2024 opens in the week September closed with (40)
        HeaderCase{"WeekGoesOnFromLastMonth", "1", "9", 0, 0, 2024, 10, 1,
                   {"40", "41", "42", "43", "44", ""}},
        HeaderCase{"NoSemesterDaysWeek", "1", "9", 0, 0, 2024, 7, 2, kNoHeader},
        HeaderCase{"NoSemesterDaysStudy", "1", "9", 0, 0, 2024, 7, 3, kNoHeader},
        // from Wednesday 4 September with first study week 2
        HeaderCase{"WednesdayStartStudy", "4", "9", 0, 1, 2024, 9, 3, {"", "2", "1", "2", "1", "2"}},
        HeaderCase{"WednesdayStartWeek", "4", "9", 0, 1, 2024, 9, 2, {"", "1", "2", "3", "4", "5"}},
        // no first-week item: the first week is study week 0
        HeaderCase{"FirstWeekNone", "1", "9", 0, -1, 2024, 9, 3, {"", "0", "1", "2", "1", "2"}},
        // a semester of 17 weeks from 2 September ends on Sunday 29 December
        HeaderCase{"SemesterEnds", "1", "9", 0, 0, 2024, 12, 2, {"13", "14", "15", "16", "17", ""}},
        // From Tuesday 1 September 2026 week 18 is 28 December to Sunday
        // 3 January 2027 (study week 2), week 19 is 4 to 10 January (study
        // week 1): January shows the weeks the autumn semester goes on with,
        // as the status line names them.  (17 weeks end on 27 December.)
        HeaderCase{"ContinuedWeek18", "1", "9", 1, 0, 2027, 1, 2, {"18", "", "", "", "", ""}},
        HeaderCase{"ContinuedWeek19", "1", "9", 2, 0, 2027, 1, 2, {"18", "19", "", "", "", ""}},
        HeaderCase{"ContinuedStudyWeek", "1", "9", 2, 0, 2027, 1, 3, {"2", "1", "", "", "", ""}},
        HeaderCase{"ContinuedWeekOfYear", "1", "9", 2, 0, 2027, 1, 1, {"1", "2", "3", "4", "5", ""}},
        HeaderCase{"DefaultsEndInDecember", "1", "9", 0, 0, 2027, 1, 2, kNoHeader}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, YearChangeSwitchesToStudyWeeksWhileTheButtonStays)
{
    TForm1& form = Start();  // September 2024
    Child<QRadioButton>(form, "RdButShow1")->click();
    EXPECT_EQ(GridRow(0), QStringList({"35", "36", "37", "38", "39", "40"}));

    // 1 September 2025 is a Monday
    Child<QLineEdit>(form, "EdYear")->setText("2025");
    EXPECT_EQ(state.ShowMode, 3);
    EXPECT_EQ(GridRow(0), QStringList({"1", "2", "1", "2", "1", ""}));
    EXPECT_TRUE(Child<QRadioButton>(form, "RdButShow1")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(form, "RdButShow3")->isChecked());

    Child<QRadioButton>(form, "RdButShow2")->click();
    EXPECT_EQ(GridRow(0), QStringList({"1", "2", "3", "4", "5", ""}));
    Child<QRadioButton>(form, "RdButShow1")->click();
    EXPECT_EQ(GridRow(0), QStringList({"36", "37", "38", "39", "40", ""}));

    // the month list keeps the numbering
    Child<platform::ComboBox>(form, "CmbBoxRqMonth")->SetItemIndex(9);
    emit Child<platform::ComboBox>(form, "CmbBoxRqMonth")->Click();
    EXPECT_EQ(state.SelMonth, 10);
    EXPECT_EQ(GridRow(0), QStringList({"40", "41", "42", "43", "44", ""}));
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(GridTest, MarksDaysWhoseNoteFileExists)
{
    ASSERT_TRUE(QDir(dir_.Path()).mkpath("NOTEs"));
    WriteFile(dir_.File("NOTEs/2025-3-5.txt"), "note");
    WriteFile(dir_.File("NOTEs/2025-03-06.txt"), "leading zeros: not a note");
    ASSERT_TRUE(QDir(dir_.Path()).mkpath("NOTEs/2025-3-7.txt"));  // a folder is no note
    Start();
    // The note commands' day, which the fill does not touch.
    state.NoteYear = "2024";
    state.NoteMonth = "9";
    state.NoteDay = "10";
    state.NoteFileName = "note of the commands";
    ShowYearMonth(2025, 3);
    // 1 March 2025 is a Saturday: the 5th is Wednesday of column 2
    EXPECT_EQ(Grid().Cells(2, 3), "5 #");
    EXPECT_EQ(Grid().Cells(2, 4), "6");
    EXPECT_EQ(Grid().Cells(2, 5), "7");
    EXPECT_EQ(state.NoteYear, "2024");
    EXPECT_EQ(state.NoteMonth, "9");
    EXPECT_EQ(state.NoteDay, "10");
    EXPECT_EQ(state.NoteFileName, "note of the commands");

    // a note written later shows at the next redisplay
    WriteFile(dir_.File("NOTEs/2025-3-31.txt"), "x");
    Form().Calendar().RdButShow3Click();
    EXPECT_EQ(Grid().Cells(6, 1), "31 #");
}

TEST_F(GridTest, TodaysCellIsCurrentOnlyInTodaysMonth)
{
    SetToday(QDate(2025, 3, 10));  // a Monday: column 3, row 1
    ASSERT_TRUE(QDir(dir_.Path()).mkpath("NOTEs"));
    WriteFile(dir_.File("NOTEs/1581-3-5.txt"), "x");
    TForm1& form = Start();
    auto current = [&] { return std::pair(Grid().Col(), Grid().Row()); };
    auto selectedOnlyCurrent = [&] {
        const auto items = Grid().selectedItems();
        return items.size() == 1 && items[0] == Grid().currentItem();
    };
    EXPECT_EQ(current(), std::pair(3, 1));
    EXPECT_TRUE(selectedOnlyCurrent());

    Child<QRadioButton>(form, "RdButShow1")->click();  // redisplay: still today
    EXPECT_EQ(current(), std::pair(3, 1));

    ShowYearMonth(2025, 4);  // another month: last column, last row
    EXPECT_EQ(current(), std::pair(6, 7));
    EXPECT_EQ(Grid().Cells(6, 7), "");
    EXPECT_TRUE(selectedOnlyCurrent());

    ShowYearMonth(2024, 3);  // today's month of another year
    EXPECT_EQ(current(), std::pair(6, 7));

    ShowYearMonth(2025, 3);
    EXPECT_EQ(current(), std::pair(3, 1));

    // A refused year keeps the grid, SelYear and the current cell of 2025;
    // it is said when committed.
    Child<QLineEdit>(form, "EdYear")->setText("1581");
    EXPECT_TRUE(Messages().isEmpty());
    form.EdYearCommit();
    EXPECT_EQ(Messages(), QStringList({"Information|" + QString::fromUtf8(YearTooSmallMessage)}));
    EXPECT_EQ(state.SelYear, 2025);
    EXPECT_EQ(Grid().Cells(3, 1), "10");
    EXPECT_EQ(current(), std::pair(3, 1));
}

// A left click moves the current cell to a day, never to a fixed cell.  A
// right click does the same and then opens the menu; on a fixed cell it does
// neither.  The Menu key opens the menu at the current cell.
TEST_F(GridTest, ClicksMoveTheCurrentCellToDaysOnly)
{
    SetToday(QDate(2025, 3, 10));
    TForm1& form = Start();
    Grid().resize(300, 200);
    auto at = [&](int col, int row) { return Grid().visualItemRect(Grid().item(row, col)).center(); };
    auto click = [&](int col, int row) {
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, at(col, row));
    };
    // What a right click brings: the press, then the context menu event.
    auto rightClick = [&](int col, int row) {
        QTest::mousePress(Grid().viewport(), Qt::RightButton, Qt::NoModifier, at(col, row));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at(col, row),
                               Grid().viewport()->mapToGlobal(at(col, row)));
        QCoreApplication::sendEvent(Grid().viewport(), &menu);
        QTest::mouseRelease(Grid().viewport(), Qt::RightButton, Qt::NoModifier, at(col, row));
    };
    QSignalSpy menus(&Grid(), &platform::StringGrid::ContextMenu);
    auto current = [&] { return std::pair(Grid().Col(), Grid().Row()); };

    click(0, 4);
    click(2, 0);
    rightClick(0, 4);
    rightClick(2, 0);
    EXPECT_EQ(current(), std::pair(3, 1));
    EXPECT_EQ(menus.count(), 0);

    click(5, 5);
    EXPECT_EQ(current(), std::pair(5, 5));
    rightClick(2, 3);
    EXPECT_EQ(current(), std::pair(2, 3));
    EXPECT_EQ(Grid().selectedItems().size(), 1);
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus[0][0].toPoint(), Grid().viewport()->mapToGlobal(at(2, 3)));
    EXPECT_TRUE(form.Calendar().PopupMenuNotes()->isVisible());
    form.Calendar().PopupMenuNotes()->close();

    // the Menu key: at the current cell, which stays
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), Grid().mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(&Grid(), &key);
    EXPECT_EQ(current(), std::pair(2, 3));
    ASSERT_EQ(menus.count(), 2);
    EXPECT_EQ(menus[1][0].toPoint(), Grid().viewport()->mapToGlobal(at(2, 3)));
    form.Calendar().PopupMenuNotes()->close();
}

// Tab and Shift+Tab leave the grid for its neighbours in the tab order; the
// arrow keys move between days.
TEST_F(GridTest, TabLeavesTheGrid)
{
    TForm1& form = Start();  // today: Tuesday 10 September 2024, column 3, row 2
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_Down);
    EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(3, 3));
    QTest::keyClick(&Grid(), Qt::Key_Tab);
    EXPECT_TRUE(Child<platform::ComboBox>(form, "CmbBoxRqMonth")->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(3, 3));
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(Grid().hasFocus());
    EXPECT_FALSE(Child<QWidget>(form, "TabSheet1")->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(std::pair(Grid().Col(), Grid().Row()), std::pair(3, 3));
}

// With the focus, the current cell carries a frame that shows on the
// selection colour; without it, the cell looks as before.
TEST_F(GridTest, CurrentCellShowsTheFocus)
{
    TForm1& form = Start();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QRect cell = Grid().visualItemRect(Grid().currentItem());
    auto cellPixels = [&] {
        return Grid().viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
    };
    Child<QLineEdit>(form, "EdYear")->setFocus();
    const QImage without = cellPixels();
    Grid().setFocus();
    ASSERT_TRUE(Grid().hasFocus());
    const QImage with = cellPixels();
    const QRgb frame = Grid().palette().color(QPalette::HighlightedText).rgb();
    int framePixels = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y) && with.pixel(x, y) == frame)
                ++framePixels;
    // a dotted line around the cell: every other pixel of its outline
    EXPECT_GT(framePixels, (cell.width() + cell.height()) * 2 / 3);
}

// A focus change repaints the current cell (its frame), not every cell: a
// menu closing, or the window left, would otherwise redraw the whole grid
// before the window a menu command opens.
TEST_F(GridTest, FocusChangeRepaintsOnlyTheCurrentCell)
{
    TForm1& form = Start();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Child<QLineEdit>(form, "EdYear")->setFocus();
    QTest::qWait(20);
    const QRect cell = Grid().visualItemRect(Grid().currentItem());
    PaintRecorder recorder;
    Grid().viewport()->installEventFilter(&recorder);
    for (const bool in : {true, false}) {
        SCOPED_TRACE(in ? "focus in" : "focus out");
        recorder.Painted = QRegion();
        if (in)
            Grid().setFocus();
        else
            Child<QLineEdit>(form, "EdYear")->setFocus();
        QTest::qWait(20);
        EXPECT_FALSE(recorder.Painted.isEmpty());
        const QRect painted = recorder.Painted.boundingRect();
        EXPECT_TRUE(recorder.Painted.subtracted(QRegion(cell)).isEmpty())
            << painted.x() << "," << painted.y() << " " << painted.width() << "x" << painted.height();
    }
}

class GridMonthRangeTest : public MainFormTest, public ::testing::WithParamInterface<int> {};

TEST_P(GridMonthRangeTest, MonthOutsideTheYearEmptiesTheGrid)
{
    TForm1& form = Start();
    Child<QRadioButton>(form, "RdButShow1")->click();
    form.Calendar().SetMonth(2024, GetParam(), &Grid());
    EXPECT_EQ(Messages(), QStringList({"Годник|Запрошенный месяц должен быть в границах 1..12"}));
    EXPECT_EQ(dialogs_.Messages[0].Type, platform::MessageKind::Plain);
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(Grid().Cells(c, r), "") << c << "," << r;
    EXPECT_EQ(state.ShowMode, 1);
}

INSTANTIATE_TEST_SUITE_P(Months, GridMonthRangeTest, ::testing::Values(0, 13, -1));
