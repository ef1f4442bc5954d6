// SPDX-License-Identifier: GPL-3.0-or-later
// The month grid: weekday rows by week columns, day numbers with the note
// marker, and one number per week column in the chosen numbering; and the
// status line of the grid's current day: the day in words, its semester,
// week and study week and its week of the year, whatever numbering the
// grid's header shows.
#include "ui/CalendarTab.h"

#include "ui_CalendarTab.h"

#include <QFont>

#include "model/AcademicPlan.h"
#include "model/MainData.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/StringGrid.h"
#include "platform/TimetableFiles.h"
#include "ui/HolidayShown.h"

namespace {
const char* const kMonthOutOfRange = "Запрошенный месяц должен быть в границах 1..12";
}

void TCalendarTab::ClearCells(platform::StringGrid* grid)
{
    ++gridClears_;
    for (int c = 0; c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r)
            grid->SetCells(c, r, QString());
    // A cell's holiday look goes with its day.
    for (int c = 1; c < grid->ColCount(); ++c)
        for (int r = 1; r < grid->RowCount(); ++r)
            if (QTableWidgetItem* item = grid->item(r, c)) {
                item->setData(Qt::ForegroundRole, QVariant());
                item->setData(Qt::FontRole, QVariant());
                item->setToolTip(QString());
            }
}

void TCalendarTab::ClearGrid(platform::StringGrid* grid)
{
    ClearCells(grid);
    if (grid == ui->StringGrid1)
        UpdateDayStatus();
}

void TCalendarTab::ShowMonth(platform::StringGrid* grid, int32_t month)
{
    const bool today = state_->NowYear == state_->SelYear && state_->NowMonth == state_->SelMonth;
    int focusCol = grid->ColCount() - 1;
    int focusRow = grid->RowCount() - 1;
    LoadHolidayDays();
    LoadLessons();
    // The status line is built once, from the filled grid, at the end.
    ClearCells(grid);
    for (int32_t k = 1; k <= 7; ++k)
        grid->SetCells(0, Number(RowOf(WeekDay{k})), QString::fromUtf8(NameOf(WeekDay{k})));
    grid->SetCells(0, 0, QStringLiteral("Д\\№"));
    // Callers pass SelMonth of a built year; anything else shows no days.
    static const TArrMonth kNoDays;
    const TArrMonth& days = (month >= 1 && month <= 12 && state_->ArrYear.size() == 12)
                                ? state_->ArrYear[static_cast<size_t>(month - 1)]
                                : kNoDays;

    // The note paths of the shown month: its year and month part.
    const std::string year = IntToStr(state_->SelYear);
    const std::string monthText = IntToStr(state_->SelMonth);
    // Grid column 1 holds the month's first week column.  The header numbers
    // a column as the status line numbers its days, a January week of a
    // running autumn semester included.
    const TMonthColumns columns = ShownMonthColumns(state_->ArrYear, builtYear_, month);
    int col = 1;
    for (const TWeekColumn& column : columns) {
        for (int32_t d = column.FirstDay; d <= column.LastDay; ++d) {
            const TDayDesc& day = days[static_cast<size_t>(d - 1)];
            const int row = Number(RowOf(WeekDayOf(day)));
            const std::string dayText = IntToStr(day.Day);
            const std::string path = NotePath(state_->ExeDir, year, monthText, dayText);
            const bool hasNote = platform::FileExists(QString::fromStdString(path));
            if (col < grid->ColCount()) {
                grid->SetCells(col, row, QString::fromStdString(DayCellText(dayText, hasNote)));
                MarkHolidayCell(grid, col, row, day);
            }
            if (today && day.Day == state_->NowDay) {
                focusCol = col;
                focusRow = row;
            }
        }
        int32_t number = 0;
        if (col < grid->ColCount() && ColumnNumber(column, static_cast<WeekNumbering>(state_->ShowMode), number))
            grid->SetCells(col, 0, QString::number(number));
        ++col;
    }

    fillingGrid_ = true;
    grid->SetCurrentCell(focusCol, focusRow);
    fillingGrid_ = false;
    grid->viewport()->update();
    if (grid == ui->StringGrid1)
        UpdateDayStatus();  // the cell may stay where it was while its day changed
    if (grid == ui->StringGrid1)
        emit MonthShown(state_->SelYear, state_->SelMonth);
}

void TCalendarTab::SetMonth(int32_t year, int32_t month, platform::StringGrid* grid)
{
    // ShowMonth clears the grid as it fills it; only a month or a year that
    // cannot be shown leaves it cleared behind its message.
    if (month < 1 || month > 12) {
        ClearGrid(grid);
        platform::ShowPlainMessage(QString::fromUtf8(kMonthOutOfRange));
        return;
    }
    // The status line and the header name the semesters of this build.
    const TSemester first = state_->Sem1;
    const TSemester second = state_->Sem2;
    if (CalcYear(*state_, year)) {
        builtYear_ = {year, first, second};
    } else {
        ClearGrid(grid);
        platform::ShowMessageBox(QString::fromUtf8(YearTooSmallMessage), platform::MessageKind::Information,
                                 platform::MessageButtons::Ok);
    }
    // A rebuilt year shows the study weeks, whatever radio button is checked.
    state_->ShowMode = static_cast<int32_t>(WeekNumbering::Study);
    ShowMonth(grid, month);
}

void TCalendarTab::LoadHolidayDays()
{
    QString warning;
    holidayDays_ = ShownHolidayDays(*state_, builtYear_.Year, &warning);
    // The marks of the year the grid holds.  A redraw asks again (the file
    // is parsed only when it changed on disk); its warning was said the
    // first time.
    if (warning.isEmpty() || holidayWarningsShown_.contains(warning))
        return;
    holidayWarningsShown_.append(warning);
    platform::ShowMessageBox(warning + QStringLiteral("\r\nПраздники года отмечены по Трудовому кодексу."),
                             platform::MessageKind::Warning, platform::MessageButtons::Ok);
}

void TCalendarTab::LoadLessons()
{
    lessons_.reset();
    if (builtYear_.Year != state_->SelYear || state_->SelYear < LowestYear)
        return;
    // A month lies wholly in one academic year: September to August.
    const int32_t startYear = AcademicYearOfShown(state_->SelYear, state_->SelMonth);
    if (startYear > HighestAcademicYear)
        return;
    const QString dataDir = QString::fromStdString(state_->ExeDir);
    if (!platform::TimetableFilesExist(dataDir, startYear))
        return;  // no timetable: the status line as it always was
    LessonsYear year = LoadLessonsYear(startYear, state_->Sem1, state_->Sem2, dataDir, HolidayMarkingOn(*state_));
    if (!year.Timetable) {
        // Said once, as a holiday file's warning is; the day then names no lessons.
        if (!holidayWarningsShown_.contains(year.TimetableError)) {
            holidayWarningsShown_.append(year.TimetableError);
            platform::ShowMessageBox(year.TimetableError, platform::MessageKind::Warning,
                                     platform::MessageButtons::Ok);
        }
        return;
    }
    lessons_ = std::move(year);
}

TDaySemester TCalendarTab::CurrentSemester() const
{
    if (!lessons_)
        return TDaySemester::First;
    platform::StringGrid* grid = ui->StringGrid1;
    const int32_t day = DayOfCellText(platform::ToStd(grid->Cells(grid->Col(), grid->Row())));
    if (day < 1)
        return TDaySemester::First;
    const TLessonDay lessonDay =
        LessonDayOf({state_->SelYear, state_->SelMonth, day}, *lessons_->Timetable, lessons_->Calendar);
    return lessonDay.Number.Semester == TDaySemester::Second ? TDaySemester::Second : TDaySemester::First;
}

void TCalendarTab::MarkHolidayCell(platform::StringGrid* grid, int col, int row, const TDayDesc& day)
{
    const std::optional<THolidayDay> mark = HolidayDayOf(holidayDays_, state_->SelMonth, day.Day);
    QTableWidgetItem* item = grid->item(row, col);
    if (!mark || !item)
        return;
    const std::string words = HolidayMarkText(*mark, WeekDayOf(day) == WeekDay::Sunday);
    if (IsRedDay(*mark)) {
        item->setForeground(HolidayColour);
    } else if (IsWorkingWeekend(*mark)) {
        QFont font = grid->font();
        font.setUnderline(true);
        item->setFont(font);
    } else {
        return;
    }
    item->setToolTip(QString::fromStdString(words));
}

void TCalendarTab::UpdateDayStatus()
{
    platform::StringGrid* grid = ui->StringGrid1;
    const int32_t day = DayOfCellText(platform::ToStd(grid->Cells(grid->Col(), grid->Row())));
    QString text = QString::fromStdString(
        DayStatusLine(state_->ArrYear, builtYear_, state_->SelYear, state_->SelMonth, day, holidayDays_));
    // The day's lessons, one a line, under the status.
    if (lessons_ && day >= 1)
        text += DayLessonsText(*lessons_->Timetable, lessons_->Calendar, {state_->SelYear, state_->SelMonth, day});
    emit DayStatusChanged(text);
}
