// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Учебные дни семестра": its cells and totals against the model
// table and against days counted by hand, the names of the holidays that took
// days away, the copy to the clipboard and the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "model/AcademicYear.h"
#include "platform/HolidayMarks.h"
#include "model/MainData.h"
#include "model/SemesterSettings.h"
#include "ui/TeachingDaysWindow.h"
#include "TempProgramDir.h"

namespace {

class TeachingDaysWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The tab's defaults: 1 September, 17 weeks; 1 February, 18 weeks;
        // both from study week 1.
        ASSERT_EQ(SemestersFromSettingsLines(DefaultSettingsLines(), first, second), SettingsUse::Used);
        marks = platform::LoadHolidayMarks(dir.Path(), 2026, 2027);
        window.SetYear(2026, first, second, marks.Classify, marks.Source);
    }

    QTableWidget* Table(const char* name)
    {
        return window.findChild<QTableWidget*>(QString::fromLatin1(name));
    }

    TempProgramDir dir;
    TSemester first{};
    TSemester second{};
    platform::HolidayMarks marks;
    TTeachingDaysWindow window;
};

TEST_F(TeachingDaysWindowTest, CellsAndTotalsAreTheModelTable)
{
    const TAcademicYear year(2026, first, second);
    const struct {
        const char* table;
        TDaySemester semester;
    } cases[] = {{"TblAutumn", TDaySemester::First}, {"TblSpring", TDaySemester::Second}};
    for (const auto& c : cases) {
        const TTeachingTable model = TeachingDays(year, c.semester, marks.Classify);
        QTableWidget* table = Table(c.table);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), static_cast<int>(model.Rows.size()) + 1);
        ASSERT_EQ(table->columnCount(), 3);
        for (int r = 0; r < static_cast<int>(model.Rows.size()); ++r) {
            const TTeachingRow& row = model.Rows[static_cast<size_t>(r)];
            EXPECT_EQ(table->verticalHeaderItem(r)->text(), QString::fromUtf8(NameOf(row.Day)));
            EXPECT_EQ(table->item(r, 0)->text().toInt(), row.Cells[0].Count) << c.table << " row " << r;
            EXPECT_EQ(table->item(r, 1)->text().toInt(), row.Cells[1].Count) << c.table << " row " << r;
            EXPECT_EQ(table->item(r, 2)->text().toInt(), row.Total) << c.table << " row " << r;
        }
        const int totals = static_cast<int>(model.Rows.size());
        EXPECT_EQ(table->verticalHeaderItem(totals)->text(), QStringLiteral("Всего"));
        EXPECT_EQ(table->item(totals, 0)->text().toInt(), model.ColumnTotals[0]);
        EXPECT_EQ(table->item(totals, 1)->text().toInt(), model.ColumnTotals[1]);
        EXPECT_EQ(table->item(totals, 2)->text().toInt(), model.Total);
    }
}

TEST_F(TeachingDaysWindowTest, AutumnCountedByHand)
{
    // 1 September 2026 is a Tuesday: week 1 is 1-6 September, week k >= 2
    // starts on Monday 7 September + 7 (k - 2) days; week 17 ends on 27
    // December.  Study week 1 is the odd weeks.  Mondays: weeks 3..17 odd
    // and 2..16 even, 8 each.  Wednesdays: weeks 1..17 odd, 9; even 8, less
    // 4 November (week 10), a holiday; 18 November is week 12.  Six weekday
    // rows, no working Sunday.
    QTableWidget* t = Table("TblAutumn");
    ASSERT_EQ(t->rowCount(), 7);
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("8"));
    EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("8"));
    EXPECT_EQ(t->item(2, 0)->text(), QStringLiteral("9"));
    EXPECT_EQ(t->item(2, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(t->item(2, 2)->text(), QStringLiteral("16"));
    const QString tip = t->item(2, 1)->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("04.11.2026 — День народного единства"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("18.11.2026"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("02.09.2026"))) << tip.toStdString();  // study week 1

    // The list beside the table follows the current cell.
    auto* detail = window.findChild<QListWidget*>(QStringLiteral("LstDetail"));
    t->setCurrentCell(2, 1);
    ASSERT_GT(detail->count(), 0);
    EXPECT_EQ(detail->item(0)->text(), QStringLiteral("Ср, учебная неделя 2: 7 дней"));
    EXPECT_EQ(detail->item(detail->count() - 1)->text(),
              QStringLiteral("04.11.2026 — День народного единства"));
}

TEST_F(TeachingDaysWindowTest, SpringWith23FebruaryAnd8MarchOnWeekdays)
{
    // Spring 2027 from Monday 1 February, 18 weeks, to 6 June; week k starts
    // on 1 February + 7 (k - 1) days, study week 1 the odd weeks.  By the
    // rules (no production calendar for 2027 is shipped): 23 February, a
    // Tuesday of week 4; 8 March, a Monday of week 6; 1 May, a Saturday,
    // moves its day off to Monday 3 May (week 14); 9 May, a Sunday, to
    // Monday 10 May (week 15).  Mondays: 9 in each study week, less 10 May
    // in the first and 8 March and 3 May in the second.
    QTableWidget* t = Table("TblSpring");
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("8"));
    EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(t->item(1, 1)->text(), QStringLiteral("8"));
    const QString monday = t->item(0, 1)->toolTip();
    EXPECT_TRUE(monday.contains(QStringLiteral("08.03.2027 — Международный женский день")))
        << monday.toStdString();
    EXPECT_TRUE(monday.contains(QStringLiteral("03.05.2027 — перенесённый выходной")))
        << monday.toStdString();
    EXPECT_TRUE(t->item(1, 1)->toolTip().contains(QStringLiteral("23.02.2027 — День защитника Отечества")));
    EXPECT_TRUE(t->item(0, 0)->toolTip().contains(QStringLiteral("10.05.2027 — перенесённый выходной")));
}

TEST_F(TeachingDaysWindowTest, CopyPutsTheShownTableOnTheClipboard)
{
    const TAcademicYear year(2026, first, second);
    auto* copy = window.findChild<QPushButton*>(QStringLiteral("BtnCopy"));
    ASSERT_NE(copy, nullptr);
    QApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    const QString autumn = QApplication::clipboard()->text();
    EXPECT_EQ(autumn, QString::fromStdString(
                          TeachingDaysText(TeachingDays(year, TDaySemester::First, marks.Classify))));
    EXPECT_TRUE(autumn.startsWith(
        QStringLiteral("День недели\tУчебная неделя 1\tУчебная неделя 2\tВсего\nПн\t8\t8\t16\n")))
        << autumn.toStdString();

    window.findChild<QTabWidget*>(QStringLiteral("TabSemesters"))->setCurrentIndex(1);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QString::fromStdString(TeachingDaysText(TeachingDays(year, TDaySemester::Second, marks.Classify))));
}

TEST_F(TeachingDaysWindowTest, EscClosesTheWindow)
{
    window.ShowYear(2026, first, second, dir.Path());
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Учебные дни семестра"));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// Under a real display (xvfb-run), with GODNIK_SCREENSHOT naming a file:
// the window as the X server shows it, for the documentation.
TEST_F(TeachingDaysWindowTest, ScreenshotWhenAsked)
{
    const QString path = qEnvironmentVariable("GODNIK_SCREENSHOT");
    if (path.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "only with GODNIK_SCREENSHOT on a real display";
    window.ShowYear(2026, first, second, dir.Path());
    window.move(20, 20);
    Table("TblAutumn")->setCurrentCell(2, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(500);
    const QRect frame = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    ASSERT_TRUE(shot.save(path));
}

}  // namespace
