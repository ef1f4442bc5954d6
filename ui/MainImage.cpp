// The picture command of the output tab: opens the image export window.
#include "Dialogs.h"
#include "Main.h"
#include "ui_Main.h"
#include "ToView.h"
#include "ui_ToView.h"

void TForm1::SpeedButton1Click()
{
    WithSemInfo = 0;
    if (ui->RdButPrint2->isChecked())
        WithSemInfo = 1;
    if (ToViewForm1)
        platform::Dialogs().ShowModal(ToViewForm1);  // the modal result is not used
}
