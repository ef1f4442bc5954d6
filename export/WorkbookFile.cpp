// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/WorkbookFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace spreadsheet {

using platform::Failure;
using platform::Result;

namespace {

// The writer starts in milliseconds and writes a year in well under a
// second; these limits only keep a hung writer from hanging the program.
constexpr int kWriterStartMs = 10000;
constexpr int kWriterFinishMs = 60000;
// A workbook of the program is some ten kilobytes; anything near this is
// not one of its files.
constexpr qint64 kMaxXlsxBytes = 64 * 1024 * 1024;
// "<title> (9999).xlsx" is the last name tried.
constexpr int kMaxCopies = 9999;

// A function-local static holds the override, so it is built on first use. SetXlsxWriterPath
// writes it and FindXlsxWriter reads it.
QString& WriterOverride()
{
    static QString path;
    return path;
}

// A folder of our own under the system's temporary folder, removed with
// everything in it when the object goes.
class PrivateFolder {
public:
    PrivateFolder()
    {
        // mkdtemp takes bytes and overwrites the trailing XXXXXX in this buffer with the name it
        // made. That is why the buffer is encoded first and decoded back afterwards.
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/godnik-XXXXXX"));
        // On failure errno is kept in code_ and path_ stays empty. Made() tests exactly that, and
        // the destructor then has nothing to remove.
        if (::mkdtemp(pattern.data()))
            path_ = QFile::decodeName(pattern);
        else
            code_ = errno;
    }
    ~PrivateFolder()
    {
        // Only a folder this object made is removed.
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
    }
    // Copying is deleted so that two objects never both remove the same folder.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool Made() const { return !path_.isEmpty(); }
    const QString& Path() const { return path_; }
    int Code() const { return code_; }

private:
    QString path_;
    int code_ = 0;
};

// The writer's report: its last line "<code>\t<reason>" on standard error
// (the library may have written lines of its own before).
Failure WriterFailure(const QString& writer, const QByteArray& errorOutput)
{
    // In multiline mode ^ and $ match at each line. A report is one to four digits, a tab, then
    // the reason.
    static const QRegularExpression kReport(QStringLiteral("^(\\d{1,4})\\t(.*)$"),
                                            QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(errorOutput);
    QRegularExpressionMatch last;
    // globalMatch visits every report-shaped line, and only the last one is kept. For standard
    // error "2\tx\n13\tPermission denied", the code is 13 and the reason is "Permission denied".
    for (auto it = kReport.globalMatch(text); it.hasNext();)
        last = it.next();
    // A code of 0 is not taken as a report. Like standard error with no report line, it falls
    // through to EIO with the whole trimmed text as the reason.
    if (last.hasMatch() && last.captured(1).toInt() > 0)
        return Failure{writer, last.captured(2), last.captured(1).toInt(),
                       QStringLiteral("%1: %2").arg(writer, last.captured(2))};
    return Failure{writer, text.trimmed(), EIO, QStringLiteral("%1 failed: %2").arg(writer, text.trimmed())};
}

}  // namespace

QString FindXlsxWriter()
{
    // A set override wins outright. It is returned only if it is executable, else the result is
    // empty, and the usual folders are not searched.
    if (!WriterOverride().isEmpty())
        return QFileInfo(WriterOverride()).isExecutable() ? WriterOverride() : QString();
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString name = QString::fromLatin1(kXlsxWriterName);
    // The folder beside the program is tried before ../libexec. The first regular executable file
    // wins and is returned as an absolute path.
    for (const QString& candidate : {programFolder + QLatin1Char('/') + name,
                                     programFolder + QStringLiteral("/../libexec/godnik/") + name}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}

void SetXlsxWriterPath(const QString& path)
{
    WriterOverride() = path;
}

Result<QByteArray> XlsxBytes(const xlsx::Book& book)
{
    const QString writer = FindXlsxWriter();
    if (writer.isEmpty())
        return Failure{QLatin1String(kXlsxWriterName), platform::SystemErrorText(ENOENT), ENOENT,
                       QStringLiteral("The workbook writer %1 is neither beside the program nor in "
                                      "../libexec/godnik")
                           .arg(QLatin1String(kXlsxWriterName))};
    // Declared before the process, so it is destroyed after it. Every return below, success
    // included, removes book.xlsx and the folder only after the process object is gone.
    const PrivateFolder folder;
    if (!folder.Made())
        return Failure{QDir::tempPath(), platform::SystemErrorText(folder.Code()), folder.Code(),
                       QStringLiteral("Cannot make a temporary folder in %1: %2")
                           .arg(QDir::tempPath(), platform::SystemErrorText(folder.Code()))};
    const QString output = folder.Path() + QStringLiteral("/book.xlsx");

    QProcess process;
    process.setProgram(writer);
    process.setArguments({output});  // no shell: the path is passed as it is
    // Standard output is discarded; only standard error is read, for the failure report.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(kWriterStartMs))
        return Failure{writer, process.errorString(), EIO,
                       QStringLiteral("Cannot start %1: %2").arg(writer, process.errorString())};
    // The whole text form goes in at once. Closing the write channel gives the writer end of
    // input; a writer reading to the end would otherwise wait until the time limit.
    process.write(xlsx::Encode(book));
    process.closeWriteChannel();
    if (!process.waitForFinished(kWriterFinishMs)) {
        // After a timeout the writer is killed and given up to a second to end, before the folder
        // it writes into is removed.
        process.kill();
        process.waitForFinished(1000);
        return Failure{writer, QStringLiteral("did not finish"), ETIMEDOUT,
                       QStringLiteral("%1 did not finish").arg(writer)};
    }
    // exitCode is meaningful only after a normal exit, so a crash or kill is caught here first.
    if (process.exitStatus() != QProcess::NormalExit)
        return Failure{writer, process.errorString(), EIO,
                       QStringLiteral("%1 stopped: %2").arg(writer, process.errorString())};
    if (process.exitCode() != 0)
        return WriterFailure(writer, process.readAllStandardError());

    QFile file(output);
    // The size test refuses a file over 64 MiB before readAll would load it into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxXlsxBytes)
        return Failure{output, file.errorString(), EIO,
                       QStringLiteral("Cannot read back %1: %2").arg(output, file.errorString())};
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading fails, so the device's error state is checked
    // separately.
    if (file.error() != QFileDevice::NoError)
        return Failure{output, file.errorString(), EIO,
                       QStringLiteral("Cannot read back %1: %2").arg(output, file.errorString())};
    return bytes;
}

namespace {

// Makes `path` and its missing parents; the reason when one cannot be made.
Result<> MakeFolder(const QString& path)
{
    const QFileInfo info(path);
    // QFileInfo follows links, so an existing folder or a link to one is accepted as it is.
    if (info.isDir())
        return {};
    // Anything else under the name, a dangling link included, is refused with ENOTDIR rather than
    // replaced.
    if (info.exists() || info.isSymLink())
        return Failure{path, platform::SystemErrorText(ENOTDIR), ENOTDIR,
                       QStringLiteral("Cannot use the folder %1: %2").arg(path, platform::SystemErrorText(ENOTDIR))};
    const QString parent = info.absolutePath();
    // At the root the parent equals the path itself, which ends the recursion. Otherwise the
    // parents are made first, top down.
    if (parent != info.absoluteFilePath()) {
        if (Result<> made = MakeFolder(parent); !made)
            return made;
    }
    // EEXIST is accepted because the folder may have appeared after the check above.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST) {
        const int error = errno;
        return Failure{path, platform::SystemErrorText(error), error,
                       QStringLiteral("Cannot make the folder %1: %2").arg(path, platform::SystemErrorText(error))};
    }
    return {};
}

// A title as a file name: no folder separators, never empty.
QString FileNameOf(QString title)
{
    // A slash would put the file into another folder, so "a/b" becomes "a-b". NUL characters are
    // dropped. The returned title keeps its outer spaces; only a title of spaces alone falls back
    // to the default name.
    title.replace(QLatin1Char('/'), QLatin1Char('-'));
    title.remove(QChar(0));
    return title.trimmed().isEmpty() ? QStringLiteral("Книга") : title;
}

}  // namespace

Result<QString> DocumentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation gives an empty string when it finds no such location. With no path to
    // report, the first two fields stay empty.
    if (folder.isEmpty())
        return Failure{{}, {}, ENOENT, QStringLiteral("The user has no documents folder")};
    if (Result<> made = MakeFolder(folder); !made)
        return made.Error();
    return folder;
}

Result<QString> SaveNewFile(const QString& folder, const QString& title, const QByteArray& bytes)
{
    const QString name = FileNameOf(title);
    // n = 1 uses the plain name; from 2 on " (n)" is added. A title "Plan" tries Plan.xlsx, Plan
    // (2).xlsx, and so on up to Plan (9999).xlsx.
    for (int n = 1; n <= kMaxCopies; ++n) {
        const QString path = QDir(folder).filePath(
            n == 1 ? name + QStringLiteral(".xlsx") : QStringLiteral("%1 (%2).xlsx").arg(name).arg(n));
        // Taking the name by creating an empty file, exclusively: whatever
        // holds the name already (even a link to nowhere) is left alone.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // EEXIST means this name is taken, so the next one is tried. Any other error, such as a
        // missing folder or no permission, would recur for every name, so it ends the search at
        // once.
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            const int error = errno;
            return Failure{folder, platform::SystemErrorText(error), error,
                           QStringLiteral("Cannot create a file in the folder %1: %2")
                               .arg(folder, platform::SystemErrorText(error))};
        }
        ::close(fd);
        // The empty file is closed first; WriteWholeFile then writes the bytes to the path.
        const platform::Result<platform::Written> written = platform::WriteWholeFile(path, bytes);
        if (written)
            return path;
        const int code = written.Error().Code;
        ::unlink(QFile::encodeName(path).constData());  // the empty file is ours
        return Failure{path, written.Error().Reason, code,
                       QStringLiteral("Cannot write the workbook into the folder %1: %2").arg(folder, written.Error().Reason)};
    }
    // Reached only when every name from 1 to kMaxCopies is taken.
    return Failure{folder, platform::SystemErrorText(EEXIST), EEXIST,
                   QStringLiteral("%1 has no free name for %2.xlsx").arg(folder, name)};
}

}  // namespace spreadsheet
