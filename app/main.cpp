// SPDX-License-Identifier: GPL-3.0-or-later
// Godnik: a year calendar for university teachers.
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/Application.h"
#include "cli/CommandLine.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Icons.h"
#include "ui/Main.h"
#include "model/MainData.h"
#include "platform/SingleInstance.h"
#include "export/SpreadsheetDesktop.h"
#include "platform/TempFiles.h"
#include "ui/ToView.h"
#include "ui/UnitNote.h"

namespace {

// Runs `then` once, when the event loop is next idle after the watched
// window's first paint.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> then) : then_(std::move(then)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                then_();
                then_ = nullptr;
            });
        }
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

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
    // The desktop's spreadsheet application is wanted at the first workbook
    // export; ask for it once the window is up.
    spreadsheet::LookUpApplicationAtIdle();
    platform::ReadIconThemeAtIdle(1000);

    // One main window per data folder: a second start asks the first to
    // come forward and ends, so that two windows never save over each
    // other's notes and settings.  A folder that cannot hold the lock (read
    // only) runs without it.
    const QString dataFolder = platform::DataFolder();
    if (!platform::FolderExists(dataFolder))
        platform::CreateFolderPath(dataFolder);
    platform::SingleInstance instance;
    QString unreached;
    const platform::Result<platform::SingleInstance::Role> role = instance.Start(dataFolder, &unreached);
    if (role && role.Value() == platform::SingleInstance::Role::Second) {
        if (!unreached.isEmpty())
            qWarning("the running copy could not be reached: %s", qPrintable(unreached));
        return 0;
    }
    if (!role)
        qWarning("no lock in the data folder, another copy may save over this one: %s",
                 qPrintable(role.Text()));
    const bool unlocked = !role;
    // The one program state of the run, shared by the windows; the main
    // window fills it in at its creation.  The hidden tabs and windows make
    // their widgets when first shown.
    TProgramState state;
    TForm1 mainWindow(state, nullptr, FormContent::OnFirstShow);
    TToViewForm1 toView(state, nullptr, FormContent::OnFirstShow);
    TFormNote note(state, nullptr, FormContent::OnFirstShow);
    mainWindow.SetOtherWindows(&toView, &note);
    QObject::connect(&instance, &platform::SingleInstance::RaiseRequested, &mainWindow, [&mainWindow] {
        qInfo("another start asked this window to come forward");
        platform::SingleInstance::BringForward(&mainWindow);
    });
    // Leftovers of saves that a crash or a power cut interrupted, looked for
    // once the window has painted, on a thread of their own: the notes
    // folder may hold tens of thousands of names, and the window must not
    // wait for them.
    std::thread cleanup;
    FirstPaint firstPaint([&cleanup, dataFolder] {
        cleanup = std::thread([dataFolder] {
            (void)platform::RemoveStaleTempFiles(dataFolder);
            (void)platform::RemoveStaleTempFiles(dataFolder + QLatin1Char('/') + QString::fromUtf8(NotesFolderName));
        });
    });
    mainWindow.installEventFilter(&firstPaint);
    mainWindow.show();
    if (unlocked) {
        // Said where the user looks, once the window is there.
        QTimer::singleShot(0, &mainWindow, [reason = role.Text()] {
            platform::ShowMessageBox(
                QStringLiteral("Другая копия программы может сохранить свои заметки и параметры поверх "
                               "этих: папку данных не удалось занять.\r\n") +
                    reason,
                platform::MessageKind::Warning, platform::MessageButtons::Ok);
        });
    }
    const int status = app.exec();
    if (cleanup.joinable())
        cleanup.join();
    return status;
}
