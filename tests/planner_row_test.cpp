// SPDX-License-Identifier: GPL-3.0-or-later
// The academic year in the main window: the planner row of the output tab
// follows the shown year and month and prints through the print dialog, the
// teaching-days window opens from that tab and from the grid's menu, and the
// grid's menu offers its day commands only on a day.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include "MainFormFixture.h"
#include "platform/NoteFile.h"
#include "platform/Preferences.h"
#include "ui/TeachingDaysWindow.h"

namespace {

class PlannerRowTest : public MainFormTest {
protected:
    QToolButton* PlannerButton() { return Child<QToolButton>(Form(), "SpButPlanner"); }
    QToolButton* DaysButton() { return Child<QToolButton>(Form(), "SpButTeachingDays"); }

    // The text of a PDF as pdftotext reads it.
    static QString PdfText(const QString& path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                              QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    // Writes the note of a day into the program folder's notes, as the note window does.
    void WriteNote(int year, int month, int day, const QString& text)
    {
        const QString path = QString::fromStdString(NotePath(
            state.ExeDir, std::to_string(year), std::to_string(month), std::to_string(day)));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        WriteFile(path, platform::NoteBytesFromText(text));
    }

    QList<TTeachingDaysWindow*> DaysWindows() { return Form().findChildren<TTeachingDaysWindow*>(); }
};

TEST_F(PlannerRowTest, CaptionFollowsTheShownYearAndMonth)
{
    Start();  // 10 September 2024
    EXPECT_EQ(PlannerButton()->text(), QStringLiteral("Учебный год 2024/25 на одном листе"));
    const struct {
        int year, month;
        const char* caption;
    } cases[] = {
        {2027, 8, "Учебный год 2026/27 на одном листе"},
        {2027, 9, "Учебный год 2027/28 на одном листе"},
        {2027, 1, "Учебный год 2026/27 на одном листе"},
        {2026, 12, "Учебный год 2026/27 на одном листе"},
        {2030, 12, "Учебный год 2030/31 на одном листе"},  // the year changes, the month stays
    };
    for (const auto& c : cases) {
        ShowYearMonth(c.year, c.month);
        EXPECT_EQ(PlannerButton()->text(), QString::fromUtf8(c.caption)) << c.year << "-" << c.month;
    }
    // The month list alone moves it back over 1 September.
    Child<platform::ComboBox>(Form(), "CmbBoxRqMonth")->SetItemIndex(7);
    emit Child<platform::ComboBox>(Form(), "CmbBoxRqMonth")->Click();
    EXPECT_EQ(PlannerButton()->text(), QStringLiteral("Учебный год 2029/30 на одном листе"));

    // The whole caption shows, the teaching-days button beside it, both on the tab.
    const QWidget* tab = Child<QWidget>(Form(), "TabSheet4");
    EXPECT_GE(PlannerButton()->width(), PlannerButton()->sizeHint().width());
    EXPECT_EQ(DaysButton()->y(), PlannerButton()->y());
    EXPECT_GT(DaysButton()->x(), PlannerButton()->geometry().right());
    EXPECT_LE(DaysButton()->geometry().right(), tab->width());
    EXPECT_LE(DaysButton()->geometry().bottom(), tab->height());
    EXPECT_EQ(DaysButton()->toolTip(), QStringLiteral("Учебные дни семестра"));
    EXPECT_FALSE(DaysButton()->icon().isNull());
}

// The click prints the page of the shown academic year through the print
// dialog, with the program folder's notes and the holiday setting; a
// cancelled dialog prints nothing and says nothing.
TEST_F(PlannerRowTest, ClickPrintsTheAcademicYearThroughThePrintDialog)
{
    Start();
    WriteNote(2027, 3, 15, QStringLiteral("Защита курсовых\r\nаудитория 12"));
    ShowYearMonth(2027, 3);
    const QString pdf = dir_.File(QStringLiteral("planner.pdf"));
    dialogs_.PdfPath = pdf;

    dialogs_.PrintAnswers = {false};
    PlannerButton()->click();
    EXPECT_EQ(dialogs_.PrintCount, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(Messages().isEmpty());

    PlannerButton()->click();
    EXPECT_EQ(dialogs_.PrintCount, 2);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
    const QString marked = PdfText(pdf);
    EXPECT_TRUE(marked.contains(QStringLiteral("2026/27"))) << marked.toStdString();
    EXPECT_FALSE(marked.contains(QStringLiteral("2027/28")));
    EXPECT_TRUE(marked.contains(QStringLiteral("Защита курсовых")));
    EXPECT_FALSE(marked.contains(QStringLiteral("аудитория 12")));  // the first line only
    EXPECT_TRUE(marked.contains(QStringLiteral("производственный календарь")));

    // Holiday marking off in the program's own settings: the page says so.
    ASSERT_TRUE(platform::WriteBoolPreference(dir_.Path(), platform::prefs::HolidayMarking, false));
    ASSERT_TRUE(QFile::remove(pdf));
    PlannerButton()->click();
    const QString unmarked = PdfText(pdf);
    EXPECT_TRUE(unmarked.contains(QStringLiteral("не отмечаются"))) << unmarked.toStdString();
    EXPECT_FALSE(unmarked.contains(QStringLiteral("производственный календарь")));
}

TEST_F(PlannerRowTest, PrinterFailureIsAMessage)
{
    Start();
    dialogs_.PdfPath = dir_.File(QStringLiteral("no/such/folder/planner.pdf"));
    PlannerButton()->click();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0].Type, platform::MessageKind::Error);
    EXPECT_FALSE(dialogs_.Messages[0].Text.isEmpty());
}

// One window for both commands, made on first use, showing the academic
// year of the shown month each time.
TEST_F(PlannerRowTest, TeachingDaysOpenFromTheTabAndFromTheMenu)
{
    Start();
    EXPECT_TRUE(DaysWindows().isEmpty());
    ShowYearMonth(2027, 8);
    DaysButton()->click();
    ASSERT_EQ(DaysWindows().size(), 1);
    TTeachingDaysWindow* window = DaysWindows().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(Child<QLabel>(*window, "LblYear")->text(), QStringLiteral("Учебный год 2026/27"));
    window->close();

    ShowYearMonth(2027, 9);
    QAction* entry = Form().Calendar().PUMenuTeachingDays();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Учебные &дни семестра…"));
    EXPECT_TRUE(Form().Calendar().PopupMenuNotes()->actions().contains(entry));
    entry->trigger();
    ASSERT_EQ(DaysWindows().size(), 1);
    EXPECT_EQ(DaysWindows().front(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Child<QLabel>(*window, "LblYear")->text(), QStringLiteral("Учебный год 2027/28"));
    // Its autumn semester is this year's semester tab's, 1 September 2027.
    EXPECT_TRUE(Child<QLabel>(*window, "LblAutumn")->text().contains(QStringLiteral("01.09.2027")))
        << Child<QLabel>(*window, "LblAutumn")->text().toStdString();
}

// A right click on a cell without a day opens the menu with the day
// commands disabled; on a day they are enabled again.
TEST_F(PlannerRowTest, MenuDayCommandsAreDisabledOnAnEmptyCell)
{
    TForm1& form = Start();  // September 2024: Sunday 1 in column 1, 30 in column 6
    Grid().resize(300, 200);
    auto rightClick = [&](int col, int row) {
        const QPoint at = Grid().visualItemRect(Grid().item(row, col)).center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Grid().viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(Grid().viewport(), &menu);
    };
    QMenu* menu = form.Calendar().PopupMenuNotes();
    const struct {
        int col, row;
    } cases[] = {{1, 1}, {1, 7}, {6, 2}, {6, 1}, {3, 4}};
    for (const auto& c : cases) {
        const bool day = !Grid().Cells(c.col, c.row).isEmpty();
        rightClick(c.col, c.row);
        ASSERT_TRUE(menu->isVisible()) << c.col << "," << c.row;
        EXPECT_EQ(form.Calendar().PUMenuOpen()->isEnabled(), day) << c.col << "," << c.row;
        EXPECT_EQ(form.Calendar().PUMenuDelete()->isEnabled(), day) << c.col << "," << c.row;
        EXPECT_TRUE(form.Calendar().PUMenuNotesYear()->isEnabled());
        EXPECT_TRUE(form.Calendar().PUMenuTeachingDays()->isEnabled());
        menu->close();
    }
    // Both kinds were met: Monday 2 September is a day, Monday of column 1 is not.
    EXPECT_EQ(Grid().Cells(1, 1), QString());
    EXPECT_EQ(Grid().Cells(1, 7), QStringLiteral("1"));
}

}  // namespace
