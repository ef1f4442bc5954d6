// The month grid: weekday rows by week columns, day numbers with the note
// marker, and one number per week column in the chosen numbering.
#include "Main.h"
#include "ui_Main.h"

#include "Dialogs.h"
#include "Files.h"
#include "MainData.h"
#include "StringGrid.h"

namespace {
const char* const kMonthOutOfRange = "Запрошенный месяц должен быть в границах 1..12";
}

void TForm1::ClearGrid(platform::StringGrid* grid)
{
    for (int c = 0; c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r)
            grid->SetCells(c, r, QString());
    if (grid == ui->StringGrid1)
        UpdateDayStatus();
}

void TForm1::ShowMonth(platform::StringGrid* grid, int32_t month)
{
    const bool today = NowYear == SelYear && NowMonth == SelMonth;
    int focusCol = grid->ColCount() - 1;
    int focusRow = grid->RowCount() - 1;
    ClearGrid(grid);
    for (int32_t k = 1; k <= 7; ++k)
        grid->SetCells(0, Number(RowOf(WeekDay{k})), QString::fromUtf8(NameOf(WeekDay{k})));
    grid->SetCells(0, 0, QStringLiteral("Д\\№"));
    // Callers pass SelMonth of a built year; anything else shows no days.
    static const TArrMonth kNoDays;
    const TArrMonth& days = (month >= 1 && month <= 12 && ArrYear.size() == 12)
                                ? ArrYear[static_cast<size_t>(month - 1)]
                                : kNoDays;

    // Grid column 1 holds the month's first week column.
    const TMonthColumns columns = MonthColumns(month);
    int col = 1;
    for (const TWeekColumn& column : columns) {
        for (int32_t d = column.FirstDay; d <= column.LastDay; ++d) {
            const TDayDesc& day = days[static_cast<size_t>(d - 1)];
            const int row = Number(RowOf(WeekDayOf(day)));
            NoteDay = IntToStr(day.Day);
            NoteYear = IntToStr(SelYear);
            NoteMonth = IntToStr(SelMonth);
            NoteFileName = NotePath(ExeDir, NoteYear, NoteMonth, NoteDay);
            const bool hasNote = platform::FileExists(QString::fromStdString(NoteFileName));
            if (col < grid->ColCount())
                grid->SetCells(col, row, QString::fromStdString(DayCellText(NoteDay, hasNote)));
            if (today && day.Day == NowDay) {
                focusCol = col;
                focusRow = row;
            }
        }
        int32_t number = 0;
        if (col < grid->ColCount() && ColumnNumber(column, static_cast<WeekNumbering>(ShowMode), number))
            grid->SetCells(col, 0, QString::number(number));
        ++col;
    }

    grid->SetCurrentCell(focusCol, focusRow);
    grid->viewport()->update();
    if (grid == ui->StringGrid1)
        UpdateDayStatus();  // the cell may stay where it was while its day changed
}

void TForm1::SetMonth(int32_t year, int32_t month, platform::StringGrid* grid)
{
    ClearGrid(grid);
    if (month < 1 || month > 12) {
        platform::ShowPlainMessage(QString::fromUtf8(kMonthOutOfRange));
        return;
    }
    const TSemester first = Sem1;  // the status line names the semesters of this build
    if (CalcYear(year))
        BuiltYear = {year, first};
    else
        platform::ShowMessageBox(QString::fromUtf8(YearTooSmallMessage), platform::MessageKind::Information,
                             platform::MessageButtons::Ok);
    // A rebuilt year shows the study weeks, whatever radio button is checked.
    ShowMode = static_cast<int32_t>(WeekNumbering::Study);
    ShowMonth(grid, month);
}

void TForm1::RdButShow1Click()
{
    ShowMode = static_cast<int32_t>(WeekNumbering::OfYear);
    ShowMonth(ui->StringGrid1, SelMonth);
}

void TForm1::RdButShow2Click()
{
    ShowMode = static_cast<int32_t>(WeekNumbering::InSemester);
    ShowMonth(ui->StringGrid1, SelMonth);
}

void TForm1::RdButShow3Click()
{
    ShowMode = static_cast<int32_t>(WeekNumbering::Study);
    ShowMonth(ui->StringGrid1, SelMonth);
}
