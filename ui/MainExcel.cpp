// The workbook command of the output tab.
#include "Main.h"
#include "ui_Main.h"
#include "ToExcel.h"

void TForm1::SpButExcelClick()
{
    WithSemInfo = 0;
    if (ui->RdButPrint2->isChecked())
        WithSemInfo = 1;
    ExportToExcel();
}
