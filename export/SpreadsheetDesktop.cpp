#include "SpreadsheetDesktop.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>

namespace spreadsheet {

namespace {

const char* const kSpreadsheetMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
// xdg-mime reads a few small files; a desktop that takes longer is broken.
constexpr int kQueryMs = 5000;

QString SystemFindApplication()
{
    QProcess p;
    p.start(QStringLiteral("xdg-mime"),
            {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kSpreadsheetMime)});
    if (!p.waitForStarted(kQueryMs) || !p.waitForFinished(kQueryMs)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

std::optional<Failure> SystemOpen(const QString& file)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return Failure{ENOENT, QStringLiteral("xdg-open is not installed; cannot open %1").arg(file)};
    // An argument list, no shell: the path is passed as it is.
    if (!QProcess::startDetached(opener, {file}))
        return Failure{QFileInfo(opener).isExecutable() ? EIO : EACCES,
                       QStringLiteral("%1 did not start for %2").arg(opener, file)};
    return std::nullopt;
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

}  // namespace spreadsheet
