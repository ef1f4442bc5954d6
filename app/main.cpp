// Godnik: a year calendar for university teachers.
#include "Application.h"
#include "Dialogs.h"
#include "Fonts.h"
#include "Main.h"
#include "SpreadsheetServer.h"
#include "ToExcel.h"
#include "ToView.h"
#include "UnitNote.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    platform::SetAppTitle(QStringLiteral("Годник"));
    platform::InstallFontSubstitutes();
    spreadsheet::RegisterSpreadsheetServer(ExcelFileTitle);

    TForm1 mainWindow;
    TToViewForm1 toView;
    TFormNote note;
    toView.hide();
    note.hide();
    mainWindow.show();
    return app.exec();
}
