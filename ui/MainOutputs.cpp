// The picture and workbook commands of the output tab.
#include "Main.h"

void TForm1::SpeedButton1Click() {}
void TForm1::SpButExcelClick() {}
