// Godnik: a year calendar for university teachers.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "Application.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "Fonts.h"
#include "Main.h"
#include "SpreadsheetServer.h"
#include "ToExcel.h"
#include "ToView.h"
#include "UnitNote.h"

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (IsCommandLineRun(args)) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (CommandLineNeedsGui(args)) {
            // A page is drawn with fonts, but no window opens: no display is
            // needed unless the user chose a platform.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication gui(argc, argv);
            platform::InstallFontSubstitutes();
            return RunCommandLine(QCoreApplication::arguments(), out, err);
        }
        // No window and no display: a core application only.
        QCoreApplication core(argc, argv);
        return RunCommandLine(QCoreApplication::arguments(), out, err);
    }

    platform::Application app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(GODNIK_DESKTOP_ID));  // the launcher's id, from the build
    platform::SetAppTitle(QStringLiteral("Годник"));
    platform::InstallFontSubstitutes();
    spreadsheet::RegisterSpreadsheetServer(ExcelFileTitle);

    TForm1 mainWindow;
    TToViewForm1 toView(nullptr, FormContent::OnFirstShow);
    TFormNote note(nullptr, FormContent::OnFirstShow);
    mainWindow.SetOtherWindows(&toView, &note);
    mainWindow.show();
    return app.exec();
}
