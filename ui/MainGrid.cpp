// The month grid: weekday rows by week columns, day numbers with the note
// marker, and one number per week column in the chosen numbering.
#include "Main.h"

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
    if (grid == ui.StringGrid1)
        UpdateDayStatus();
}

void TForm1::ShowMonth(platform::StringGrid* grid, int32_t month)
{
    const bool today = NowYear == SelYear && NowMonth == SelMonth;
    int focusCol = grid->ColCount() - 1;
    int focusRow = grid->RowCount() - 1;
    ClearGrid(grid);
    for (int k = 1; k <= 7; ++k)
        grid->SetCells(0, DowRows[k].Row, QString::fromUtf8(WeekDayNames[k]));
    grid->SetCells(0, 0, QStringLiteral("Д\\№"));
    // Callers pass SelMonth of a built year; anything else shows no days.
    static const TArrMonth kNoDays;
    const TArrMonth& days = (month >= 1 && month <= 12 && ArrYear.size() == 12)
                                ? ArrYear[static_cast<size_t>(month - 1)]
                                : kNoDays;

    int col = 1;
    for (const TDayDesc& day : days) {
        const int row = DowRows[day.WeekDay].Row;
        NoteDay = IntToStr(day.Day);
        NoteYear = IntToStr(SelYear);
        NoteMonth = IntToStr(SelMonth);
        NoteFileName = NotePath(ExeDir, NoteYear, NoteMonth, NoteDay);
        QString text = QString::fromStdString(NoteDay);
        if (platform::FileExists(QString::fromStdString(NoteFileName)))
            text += QString::fromUtf8(NoteMarker);
        if (col < grid->ColCount())
            grid->SetCells(col, row, text);
        if (today && day.Day == NowDay) {
            focusCol = col;
            focusRow = row;
        }
        if (row >= 7)
            ++col;
    }

    col = 1;
    int32_t lastWeek = 0;
    if (ShowMode == 1) {
        for (const TDayDesc& day : days) {
            if (day.WeekOfYear != lastWeek) {
                lastWeek = day.WeekOfYear;
                grid->SetCells(col, 0, QString::number(day.WeekOfYear));
            }
            if (day.WeekDay == 1)
                ++col;
        }
    } else if (ShowMode == 2 || ShowMode == 3) {
        for (const TDayDesc& day : days) {
            if (day.SemWeek > 0 && day.WeekOfYear != lastWeek) {
                lastWeek = day.WeekOfYear;
                grid->SetCells(col, 0, QString::number(ShowMode == 2 ? day.SemWeek : day.StudyWeek));
            }
            if (day.IsSunday)
                ++col;
        }
    }

    grid->SetCurrentCell(focusCol, focusRow);
    grid->viewport()->update();
    if (grid == ui.StringGrid1)
        UpdateDayStatus();  // the cell may stay where it was while its day changed
}

void TForm1::SetMonth(int32_t year, int32_t month, platform::StringGrid* grid)
{
    ClearGrid(grid);
    if (month < 1 || month > 12) {
        platform::ShowMessage(QString::fromUtf8(kMonthOutOfRange));
        return;
    }
    const TSemester first = Sem1;  // the status line names the semesters of this build
    if (CalcYear(year))
        BuiltYear = {year, first};
    else
        platform::MessageDlg(QString::fromUtf8(YearTooSmallMessage), platform::MsgDlgType::Information,
                             platform::MsgButtons::Ok);
    ShowMode = 3;
    ShowMonth(grid, month);
}

void TForm1::RdButShow1Click()
{
    ShowMode = 1;
    ShowMonth(ui.StringGrid1, SelMonth);
}

void TForm1::RdButShow2Click()
{
    ShowMode = 2;
    ShowMonth(ui.StringGrid1, SelMonth);
}

void TForm1::RdButShow3Click()
{
    ShowMode = 3;
    ShowMonth(ui.StringGrid1, SelMonth);
}
