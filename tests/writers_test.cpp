// SPDX-License-Identifier: GPL-3.0-or-later
// The files written outside the windows' save buttons, each through the one
// safe writer: the academic-year PDF, the calendar files, the preferences,
// the sync state, the workbook.  On a small tmpfs filled to the last byte
// every one of them fails with the system's reason and leaves the old file
// byte for byte, with no temporary file beside it; the PDF is also written
// past links and a user's own files named like a temporary one.  And the
// leftovers of killed saves are looked for without holding up start-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/time.h>
#include <unistd.h>

#include "export/IcsFile.h"
#include "export/WorkbookFile.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/TempFiles.h"
#include "sync/NoteSync.h"
#include "export/WallPlanner.h"
#include "TestFiles.h"

namespace {

using testfiles::Native;
using testfiles::WriteBytes;
using testfiles::ReadBytes;
using testfiles::Sem;

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// One writer: the file it replaces (in `folder`) and the write, which gives
// false with the reason when it fails.
struct Writer {
    const char* name;
    const char* file;
    std::function<bool(const QString& folder, const QString& path, QString& reason)> write;
};

const std::vector<Writer>& Writers()
{
    static const std::vector<Writer> writers = {
        {"AcademicYearPdf", "y.pdf",
         [](const QString& folder, const QString& path, QString& reason) {
             const platform::Result<> out = WriteAcademicYearPdf(path, 2026, folder, Sem(1, 9, 18), Sem(9, 2, 18));
             reason = out.Text();
             return out.Ok();
         }},
        {"SemesterWeeksIcs", "weeks.ics",
         [](const QString&, const QString& path, QString& reason) {
             return ics::WriteSemesterWeeksCalendar(path, 2026, Sem(1, 9, 18), Sem(9, 2, 18), &reason) >= 0;
         }},
        {"HolidaysIcs", "holidays.ics",
         [](const QString&, const QString& path, QString& reason) {
             return ics::WriteHolidaysCalendar(path, 2026, nullptr, &reason) >= 0;
         }},
        {"Preferences", platform::PreferencesFileName,
         [](const QString& folder, const QString&, QString& reason) {
             return platform::WriteTextPreference(folder, platform::prefs::SyncUrl,
                                                  QStringLiteral("https://example.org/") + QString(9000, u'x'),
                                                  &reason);
         }},
        {"SyncState", "sync-state.json",
         [](const QString&, const QString& path, QString& reason) {
             notesync::SyncState state;
             state.Collections[QStringLiteral("https://example.org/cal/") + QString(9000, u'c')] = {};
             return notesync::WriteSyncState(path, state, &reason);
         }},
        {"Workbook", "Книга.xlsx",
         [](const QString& folder, const QString&, QString& reason) {
             const auto saved = spreadsheet::SaveNewFile(folder, QStringLiteral("Книга"), QByteArray(20000, 'w'));
             if (!saved.Ok())
                 reason = saved.Text();
             return saved.Ok();
         }},
    };
    return writers;
}

// A tmpfs of 64 KiB, mounted for the test.
class SmallDisk : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a tmpfs needs root";
        disk_ = root_.filePath(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkpath(disk_));
        if (::mount("tmpfs", Native(disk_).constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted_ = true;
    }

    void TearDown() override
    {
        if (mounted_)
            ::umount2(Native(disk_).constData(), MNT_DETACH);
    }

    // Writes a filler file until the tmpfs takes no more.
    void Fill()
    {
        QFile filler(disk_ + QStringLiteral("/fill"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'f');
        while (filler.write(byte) == 1) {
        }
    }

    QTemporaryDir root_;
    QString disk_;
    bool mounted_ = false;
};

class FullDisk : public SmallDisk, public testing::WithParamInterface<Writer> {};

TEST_P(FullDisk, OldFileStaysAndTheReasonIsTheSystems)
{
    const Writer& writer = GetParam();
    const QString target = disk_ + QLatin1Char('/') + QString::fromUtf8(writer.file);
    const bool newFile = std::string(writer.name) == "Workbook";  // never replaces
    if (!newFile)
        WriteBytes(target, "OLD\n");
    Fill();
    const QStringList before = Entries(disk_);
    QString reason;
    EXPECT_FALSE(writer.write(disk_, target, reason));
    EXPECT_TRUE(reason.contains(platform::SystemErrorText(ENOSPC))) << reason.toStdString();
    EXPECT_EQ(Entries(disk_), before);
    if (!newFile)
        EXPECT_EQ(ReadBytes(target), QByteArray("OLD\n"));
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDisk, testing::ValuesIn(Writers()),
                         [](const auto& info) { return std::string(info.param.name); });

// The command line on that disk: exit 1, the reason on standard error, the
// old PDF kept.  The program runs from a folder of its own, so that its
// settings and notes are the test's.
TEST_F(SmallDisk, FullAcademicYearPdfCommandExitsOne)
{
    const QString program = root_.filePath(QStringLiteral("godnik"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GODNIK_PROGRAM), program));
    const QString pdf = disk_ + QStringLiteral("/y.pdf");
    WriteBytes(pdf, "OLD\n");
    Fill();
    QProcess run;
    run.start(program, {QStringLiteral("--academic-year-pdf"), pdf, QStringLiteral("--year"), QStringLiteral("2026")});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(platform::SystemErrorText(ENOSPC))) << err.toStdString();
    EXPECT_EQ(ReadBytes(pdf), QByteArray("OLD\n"));
    EXPECT_EQ(Entries(disk_), (QStringList{QStringLiteral("fill"), QStringLiteral("y.pdf")}));
}

// Names beside the PDF are never followed or taken: a link or a user's file
// named like an old temporary ("y.pdf.part") or like the writer's own
// temporary stays as it was; a link as the target itself stays a link and
// the file it names gets the page.
TEST(PdfWriter, LinksAndNamesBesideTheTargetAreLeftAlone)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("y.pdf"));
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    WriteBytes(victim, "VICTIM\n");
    ASSERT_TRUE(QFile::link(victim, pdf + QStringLiteral(".part")));
    const QString slot0 = dir.filePath(platform::TemporaryFileName(QStringLiteral("y.pdf"), 0));
    ASSERT_TRUE(QFile::link(victim, slot0));
    const QString own = dir.filePath(QStringLiteral("other.pdf.part"));
    WriteBytes(own, "MINE\n");
    WriteBytes(pdf, "OLD\n");

    const platform::Result<> out = WriteAcademicYearPdf(pdf, 2026, dir.path(), Sem(1, 9, 18), Sem(9, 2, 18));
    ASSERT_TRUE(out) << out.Text().toStdString();
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF-"));
    EXPECT_FALSE(QFileInfo(pdf).isSymLink());
    EXPECT_EQ(ReadBytes(victim), QByteArray("VICTIM\n"));
    EXPECT_TRUE(QFileInfo(pdf + QStringLiteral(".part")).isSymLink());
    EXPECT_TRUE(QFileInfo(slot0).isSymLink());
    EXPECT_EQ(ReadBytes(own), QByteArray("MINE\n"));

    // The target a link: it stays one, and its file holds the page.
    const QString real = dir.filePath(QStringLiteral("real.pdf"));
    WriteBytes(real, "OLD\n");
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(WriteAcademicYearPdf(link, 2026, dir.path(), Sem(1, 9, 18), Sem(9, 2, 18)).Ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(ReadBytes(real).startsWith("%PDF-"));
    EXPECT_TRUE(ReadBytes(real).trimmed().endsWith("%%EOF"));
}

}  // namespace

namespace {

// Start-up never lists the notes folder, which may hold tens of thousands
// of notes: the leftovers of killed saves there are looked for after the
// window's first paint, on a thread of their own.  The program runs under
// strace; every opening of the notes folder as a folder must come from a
// thread other than the main one, which paints.  The old leftover goes and
// a user's own hidden file stays.
TEST(StartUp, NotesFolderIsListedOnlyAfterTheFirstPaintAndAside)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("godnik"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GODNIK_PROGRAM), program));
    const QString notes = dir.filePath(QStringLiteral("NOTEs"));
    ASSERT_TRUE(QDir().mkpath(notes));
    for (int day = 1; day <= 28; ++day)
        WriteBytes(notes + QStringLiteral("/2026-2-%1.txt").arg(day), "note\r\n");
    const QString leftover = notes + QLatin1Char('/') + platform::TemporaryFileName(QStringLiteral("2026-2-3.txt"), 5);
    const QString users = notes + QStringLiteral("/.notes.txt.tmp");
    for (const QString& path : {leftover, users}) {
        WriteBytes(path, "left");
        struct timeval times[2];
        ::gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        ASSERT_EQ(::lutimes(Native(path).constData(), times), 0);
    }

    const QString log = dir.filePath(QStringLiteral("strace.log"));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    run.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                       QStringLiteral("trace=openat,open"), QStringLiteral("-o"), log, program});
    ASSERT_TRUE(run.waitForStarted(10000));
    for (int i = 0; i < 300 && QFileInfo::exists(leftover); ++i)
        QThread::msleep(100);
    EXPECT_FALSE(QFileInfo::exists(leftover)) << "the leftover was not removed";
    EXPECT_TRUE(QFileInfo::exists(users));
    const QList<QByteArray> lines = ReadBytes(log).split('\n');
    ASSERT_FALSE(lines.isEmpty());
    const QByteArray mainPid = lines.front().split(' ').front();  // the first call is the program's own
    // The program first (strace may leave it running when it is stopped).
    if (mainPid.toInt() > 0)
        ::kill(mainPid.toInt(), SIGKILL);
    run.terminate();
    if (!run.waitForFinished(10000)) {
        run.kill();
        run.waitForFinished(10000);
    }
    int listings = 0;
    for (const QByteArray& line : lines) {
        if (!line.contains(Native(notes) + '"') || !line.contains("O_DIRECTORY"))
            continue;
        ++listings;
        EXPECT_NE(line.split(' ').front(), mainPid) << "listed by the main thread: " << line.toStdString();
    }
    EXPECT_EQ(listings, 1);
}

}  // namespace
