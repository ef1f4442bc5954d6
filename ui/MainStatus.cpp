// The status line under the tabs: the grid's current day in words, its
// semester, week and study week and its week of the year, whatever numbering
// the grid's header shows.
#include "Main.h"
#include "ui_Main.h"

#include "DayStatus.h"
#include "Files.h"
#include "MainData.h"
#include "StringGrid.h"

void TForm1::ConnectDayStatus()
{
    // Mouse and keys move the current cell; a refill of the grid calls
    // UpdateDayStatus itself, since it may keep the cell and change the day.
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this, &TForm1::UpdateDayStatus);
}

void TForm1::UpdateDayStatus()
{
    platform::StringGrid* grid = ui->StringGrid1;
    const int32_t day = DayOfCellText(platform::ToStd(grid->Cells(grid->Col(), grid->Row())));
    ui->LbDayStatus->setText(
        QString::fromStdString(DayStatusText(ArrYear, BuiltYear, SelYear, SelMonth, day)));
}
