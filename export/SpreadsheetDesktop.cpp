// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/SpreadsheetDesktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>

namespace spreadsheet {

namespace {

const char* const kSpreadsheetMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
// xdg-mime reads a few small files; a desktop that takes longer is broken.
constexpr int kQueryMs = 5000;
// The look-up waits this long after the event loop starts, that is after
// the main window is shown: its processes then never share the processor
// with the window's building and first frames, however long those take.
constexpr int kLookUpDelayMs = 2000;

// The answer of xdg-mime, asked once per run: xdg-mime is a shell script
// that starts some seventy processes, a noticeable wait before an export.
// The question is asked without waiting, at idle after start-up (or at the
// first export, when that comes sooner), and the application it names is
// kept.  A desktop that named none is asked again at the next export, so an
// application installed meanwhile is found.
class LookUp {
public:
    static LookUp& Instance()
    {
        static LookUp one;
        return one;
    }

    // Starts the question when none is asked yet and no answer is kept.
    void Start()
    {
        if (process_ || !application_.isEmpty())
            return;
        // The process belongs to the application object, so it ends with it
        // (a QProcess ends its child when it goes).
        process_ = new QProcess(QCoreApplication::instance());
        process_->start(QStringLiteral("xdg-mime"),
                        {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kSpreadsheetMime)});
    }

    // The application, waiting for the question asked (or asking it now).
    QString Application()
    {
        if (!application_.isEmpty())
            return application_;
        Start();
        QPointer<QProcess> p = process_;
        process_ = nullptr;
        if (!p)
            return QString();
        // It may have ended already while the event loop ran.
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(kQueryMs)) {
            p->kill();
            p->waitForFinished(1000);
        } else if (p->error() == QProcess::UnknownError && p->exitStatus() == QProcess::NormalExit &&
                   p->exitCode() == 0) {
            application_ = QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed();
        }
        p->deleteLater();
        return application_;
    }

private:
    QPointer<QProcess> process_;
    QString application_;
};

QString SystemFindApplication()
{
    return LookUp::Instance().Application();
}

platform::Result<> SystemOpen(const QString& file)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return platform::Failure{file, QStringLiteral("xdg-open is not installed"), ENOENT,
                                 QStringLiteral("xdg-open is not installed; cannot open %1").arg(file)};
    // An argument list, no shell: the path is passed as it is.
    if (!QProcess::startDetached(opener, {file}))
        return platform::Failure{opener, QStringLiteral("did not start"), QFileInfo(opener).isExecutable() ? EIO : EACCES,
                                 QStringLiteral("%1 did not start for %2").arg(opener, file)};
    return {};
}

Desktop& SetOne()
{
    static Desktop desktop;
    return desktop;
}

}  // namespace

Desktop SystemDesktop()
{
    return {SystemFindApplication, SystemOpen};
}

void SetDesktop(Desktop desktop)
{
    SetOne() = std::move(desktop);
}

Desktop CurrentDesktop()
{
    Desktop d = SetOne();
    if (!d.FindApplication)
        d.FindApplication = SystemFindApplication;
    if (!d.Open)
        d.Open = SystemOpen;
    return d;
}

void LookUpApplicationAtIdle()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // A zero timer fires once the event loop runs; the wait counts from then.
    QTimer::singleShot(0, app, [app] {
        QTimer::singleShot(kLookUpDelayMs, app, [] {
            // A desktop put in place meanwhile (tests) is never the system's.
            if (!SetOne().FindApplication)
                LookUp::Instance().Start();
        });
    });
}

}  // namespace spreadsheet
