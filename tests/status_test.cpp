// SPDX-License-Identifier: GPL-3.0-or-later
// The status line under the tabs: it tells the grid's current day from
// the year model and follows every change of the current cell.
#include <QFontMetrics>
#include <QRadioButton>
#include <QTest>

#include "model/DayStatus.h"
#include "platform/Files.h"
#include "MainFormFixture.h"
#include "Widgets.h"

namespace {

// Today is Tuesday 10 September 2024 (the fixture).  The first semester of
// the default settings begins on Monday 2 September: the 10th is in its week
// 2, study week 2; 1 January 2024 is a Monday, so the 10th is in week 37.
const char* const kToday = "10.09.2024 — осенний семестр: неделя 2, учебная неделя 2, неделя года 37";

}  // namespace

class StatusLineTest : public MainFormTest {
protected:
    QString Status() { return Child<QLabel>(Form(), "LbDayStatus")->text(); }

    QPoint CellOf(int day)
    {
        for (int c = 1; c < Grid().ColCount(); ++c)
            for (int r = 1; r < Grid().RowCount(); ++r)
                if (DayOfCellText(platform::ToStd(Grid().Cells(c, r))) == day)
                    return {c, r};
        ADD_FAILURE() << "no cell for day " << day;
        return {1, 1};
    }

    void Click(QPoint cell)
    {
        const QRect rect = Grid().visualRect(Grid().model()->index(cell.y(), cell.x()));
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(QPoint(Grid().Col(), Grid().Row()), cell);
    }
    void ClickDay(int day) { Click(CellOf(day)); }
};

TEST_F(StatusLineTest, FollowsTheCurrentCellByMouseAndKeys)
{
    Start();
    EXPECT_EQ(Status(), QString::fromUtf8(kToday));  // start-up: today's cell

    QTest::keyClick(&Grid(), Qt::Key_Down);  // Wednesday 11th, the same week
    EXPECT_EQ(Status(), QString::fromUtf8(
                            "11.09.2024 — осенний семестр: неделя 2, учебная неделя 2, неделя года 37"));
    QTest::keyClick(&Grid(), Qt::Key_Right);  // Wednesday 18th: the next week
    EXPECT_EQ(Status(), QString::fromUtf8(
                            "18.09.2024 — осенний семестр: неделя 3, учебная неделя 1, неделя года 38"));
    ClickDay(1);  // Sunday 1 September, before the semester's first working day
    EXPECT_EQ(Status(), QString::fromUtf8("01.09.2024 — вне семестра, неделя года 35"));
    Click({1, 1});  // September 2024 begins on a Sunday: Monday of column 1 is empty
    EXPECT_EQ(Status(), QString());
    ClickDay(30);
    EXPECT_EQ(Status(), QString::fromUtf8(
                            "30.09.2024 — осенний семестр: неделя 5, учебная неделя 1, неделя года 40"));
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(StatusLineTest, FollowsMonthAndYearChangesAndIsEmptyForARefusedYear)
{
    Start();
    ShowYearMonth(2024, 8);  // another month: the focus rests on an empty cell
    EXPECT_EQ(Status(), QString());
    ClickDay(4);
    EXPECT_EQ(Status(), QString::fromUtf8("04.08.2024 — вне семестра, неделя года 31"));
    ShowYearMonth(2024, 9);  // back in today's month: today's cell again
    EXPECT_EQ(Status(), QString::fromUtf8(kToday));

    ShowYearMonth(2027, 3);
    ClickDay(15);
    const QString march15 = QString::fromUtf8(
        "15.03.2027 — весенний семестр: неделя 7, учебная неделя 1, неделя года 12");
    EXPECT_EQ(Status(), march15);

    // A year being typed ("202") is no year: the grid and the line stay on 2027.
    Child<QLineEdit>(Form(), "EdYear")->setText(QStringLiteral("202"));
    EXPECT_TRUE(dialogs_.Messages.empty());
    EXPECT_EQ(Status(), march15);
    Child<QLineEdit>(Form(), "EdYear")->setText(QStringLiteral("2027"));
    ClickDay(15);
    EXPECT_EQ(Status(), march15);
}

// The numbers are the model's whatever the header row shows, and they are
// the numbers of the semesters the model was built with: saving new
// settings builds the year again, so the line names the new semester.
TEST_F(StatusLineTest, NumbersComeFromTheModelBuilt)
{
    Start();
    for (QRadioButton* button : {Child<QRadioButton>(Form(), "RdButShow1"), Child<QRadioButton>(Form(), "RdButShow2"), Child<QRadioButton>(Form(), "RdButShow3")}) {
        button->click();
        EXPECT_EQ(Status(), QString::fromUtf8(kToday));
    }

    Child<QLineEdit>(Form(), "EdSem1BMonth")->setText(QStringLiteral("10"));  // the first semester from 1 October
    Child<QToolButton>(Form(), "SpdButSaveIni")->click();
    ClickDay(11);
    ClickDay(10);
    EXPECT_EQ(Status(), QString::fromUtf8("10.09.2024 — вне семестра, неделя года 37"));

    ShowYearMonth(2025, 9);
    ShowYearMonth(2024, 9);
    EXPECT_EQ(Status(), QString::fromUtf8("10.09.2024 — вне семестра, неделя года 37"));
}

// Settings "28 9 2 1 2 2 1 0": the autumn semester from Sunday 28 September
// 2025 counts from Monday the 29th, and its week 19 would be 2 to 8 February
// 2026; the spring semester from Monday 2 February takes that week over, and
// the grid's header and the status line say so alike.  The save warns, for
// the first such academic year from the one that ends in the shown 2024:
// 2023/24, whose autumn semester from Thursday 28 September 2023 would run
// to Sunday 4 February 2024, while the spring semester counts from Friday
// 2 February.
TEST_F(StatusLineTest, TheSpringSemesterTakesOverAnOverlappingWeek)
{
    TForm1& form = Start();  // September 2024
    Child<QLineEdit>(form, "EdSem1BDay")->setText(QStringLiteral("28"));
    Child<QLineEdit>(form, "EdSem1BMonth")->setText(QStringLiteral("9"));
    Child<platform::ComboBox>(form, "CmbBoxSem1LMonth")->SetItemIndex(2);
    Child<platform::ComboBox>(form, "CmbBoxSem1BWeek")->SetItemIndex(1);
    Child<QLineEdit>(form, "EdSem2BDay")->setText(QStringLiteral("2"));
    Child<QLineEdit>(form, "EdSem2BMonth")->setText(QStringLiteral("2"));
    Child<platform::ComboBox>(form, "CmbBoxSem2LMonth")->SetItemIndex(1);
    Child<platform::ComboBox>(form, "CmbBoxSem2BWeek")->SetItemIndex(0);
    Child<QToolButton>(form, "SpdButSaveIni")->click();
    EXPECT_EQ(Messages(),
              QStringList{QString::fromUtf8(
                  "Warning|Параметры успешно сохранены.\r\n\r\nОсенний семестр 2023/24 продлился бы до "
                  "04.02.2024, но весенний семестр начинает счёт недель 02.02.2024. С этого дня недели "
                  "считаются по весеннему семестру, и осенний семестр заканчивается 01.02.2024 (19 недель).")});

    // 1 February 2026 is a Sunday, alone in the first column and in week 5
    // of the year: the autumn semester's week 18, study week 1.
    ShowYearMonth(2026, 2);
    Child<QRadioButton>(form, "RdButShow2")->click();
    EXPECT_EQ(GridRow(0), QStringList({"18", "1", "2", "3", "4", ""}));
    Child<QRadioButton>(form, "RdButShow3")->click();
    EXPECT_EQ(GridRow(0), QStringList({"1", "1", "2", "1", "2", ""}));
    ClickDay(3);
    EXPECT_EQ(Status(), QString::fromUtf8("03.02.2026 — весенний семестр: неделя 1, учебная неделя 1, неделя года 6"));
    ClickDay(1);
    EXPECT_EQ(Status(),
              QString::fromUtf8("01.02.2026 — осенний семестр 2025/26: неделя 18, учебная неделя 1, неделя года 5"));
}

// The caption stands in the strip below the tab control, inside the window,
// and its longest texts show whole.
TEST_F(StatusLineTest, CaptionFitsBelowTheTabs)
{
    Start();
    const QLabel* label = Child<QLabel>(Form(), "LbDayStatus");
    const QRect tabs = Child<QTabWidget>(Form(), "PageControl1")->geometry();
    EXPECT_GE(label->geometry().top(), tabs.bottom() + 1);
    EXPECT_LE(label->geometry().bottom(), Form().height() - 1);
    EXPECT_GE(label->geometry().left(), 0);
    EXPECT_LE(label->geometry().right(), Form().width() - 1);

    const QFontMetrics metrics(label->font());
    for (const char* text : {
             "30.12.2024 — весенний семестр: неделя 19, учебная неделя 2, неделя года 53",
             "28.12.2024 — осенний семестр: неделя 18, учебная неделя 2, неделя года 54",
         }) {
        EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(text)), label->contentsRect().width())
            << text;
    }
    // A year of ten digits wraps into a second line, which still fits.
    const QString longest = QString::fromUtf8(
        "30.12.2147483647 — весенний семестр: неделя 19, учебная неделя 2, неделя года 54");
    EXPECT_LE(metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap, longest).height(),
              label->contentsRect().height());
}
