// The year printout: the whole year on one printer page.
#include "Main.h"

void TForm1::SpdButPrintYearClick() {}
void TForm1::PrintYear(int32_t, const QString&) {}
