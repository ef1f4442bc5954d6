// The workbook command of the output tab.
#include "Main.h"

void TForm1::SpButExcelClick() {}
