// SPDX-License-Identifier: GPL-3.0-or-later
// One main window per data folder, with real processes: the test helper
// takes the folder as the program does at start-up, so two starts are two
// processes that meet only through the lock file and the local socket.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/mount.h>
#include <unistd.h>

#include "platform/SingleInstance.h"

namespace {

using platform::SingleInstance;

// One start of the helper on a data folder.
class Start {
public:
    explicit Start(const QString& folder)
    {
        process_.start(QStringLiteral(GODNIK_TEST_HELPER), {QStringLiteral("instance"), folder});
        EXPECT_TRUE(process_.waitForStarted(10000));
    }
    ~Start()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    // The next line the process prints, or "<none>" after 10 s.
    QString NextLine()
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000))
                return process_.canReadLine() ? NextLine() : QStringLiteral("<none>");
        }
        return QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    // True when the process ended by itself with exit code 0.
    bool EndsCleanly()
    {
        return process_.waitForFinished(10000) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }
    bool Running() const { return process_.state() == QProcess::Running; }
    void KillHard()
    {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
    }

private:
    QProcess process_;
};

TEST(SingleInstance, SecondStartBringsTheFirstForwardAndExits)
{
    QTemporaryDir data;
    Start first(data.path());
    ASSERT_EQ(first.NextLine(), QStringLiteral("first"));
    for (int i = 0; i < 2; ++i) {
        Start second(data.path());
        EXPECT_EQ(second.NextLine(), QStringLiteral("second"));
        EXPECT_TRUE(second.EndsCleanly());
        EXPECT_EQ(first.NextLine(), QStringLiteral("raised"));
    }
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(QFile::exists(data.filePath(QString::fromLatin1(SingleInstance::LockFileName))));
}

TEST(SingleInstance, LockOfAKilledCopyIsTakenOver)
{
    QTemporaryDir data;
    {
        Start killed(data.path());
        ASSERT_EQ(killed.NextLine(), QStringLiteral("first"));
        killed.KillHard();
    }
    // The lock file and the socket of the killed copy are still there.
    ASSERT_TRUE(QFile::exists(data.filePath(QString::fromLatin1(SingleInstance::LockFileName))));
    Start next(data.path());
    ASSERT_EQ(next.NextLine(), QStringLiteral("first"));
    Start second(data.path());
    EXPECT_EQ(second.NextLine(), QStringLiteral("second"));
    EXPECT_TRUE(second.EndsCleanly());
    EXPECT_EQ(next.NextLine(), QStringLiteral("raised"));
}

TEST(SingleInstance, OneFolderByAnyPathAndOtherFoldersApart)
{
    QTemporaryDir root;
    const QString a = root.filePath(QStringLiteral("a"));
    const QString b = root.filePath(QStringLiteral("b"));
    const QString link = root.filePath(QStringLiteral("link-to-a"));
    ASSERT_TRUE(QDir().mkpath(a));
    ASSERT_TRUE(QDir().mkpath(b));
    ASSERT_TRUE(QFile::link(a, link));
    EXPECT_EQ(SingleInstance::ServerName(link), SingleInstance::ServerName(a));
    EXPECT_EQ(SingleInstance::ServerName(b + QStringLiteral("/../a/")), SingleInstance::ServerName(a));
    EXPECT_NE(SingleInstance::ServerName(b), SingleInstance::ServerName(a));

    Start first(a);
    ASSERT_EQ(first.NextLine(), QStringLiteral("first"));
    Start other(b);
    EXPECT_EQ(other.NextLine(), QStringLiteral("first"));
    Start throughLink(link);
    EXPECT_EQ(throughLink.NextLine(), QStringLiteral("second"));
    EXPECT_TRUE(throughLink.EndsCleanly());
    EXPECT_EQ(first.NextLine(), QStringLiteral("raised"));
    EXPECT_TRUE(other.Running());
}

TEST(SingleInstance, BringForwardShowsTheWindowOrTheModalOneOverIt)
{
    QWidget main;
    main.showMinimized();
    SingleInstance::BringForward(&main);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isMinimized());

    QWidget modal(&main, Qt::Dialog);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    modal.showMinimized();
    SingleInstance::BringForward(&main);
    EXPECT_FALSE(modal.isMinimized());
}

// The program itself, started twice from one folder as a user would: a copy
// of it in a temporary folder keeps its notes and settings, and the lock,
// beside it.
class ProgramStart {
public:
    ProgramStart(const QString& program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
        process_.start(program, {});
        EXPECT_TRUE(process_.waitForStarted(10000));
    }
    ~ProgramStart()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    // Waits up to 20 s for `text` on the standard error.
    bool Says(const QString& text)
    {
        for (int i = 0; i < 200 && !err_.contains(text); ++i) {
            process_.waitForReadyRead(100);
            err_ += QString::fromLocal8Bit(process_.readAllStandardError());
        }
        return err_.contains(text);
    }
    bool EndsCleanly()
    {
        return process_.waitForFinished(20000) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }
    bool Running() const { return process_.state() == QProcess::Running; }
    qint64 Pid() const { return process_.processId(); }
    void KillHard()
    {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
    }

private:
    QProcess process_;
    QString err_;
};

// The process id that the lock file in `folder` names, once it names one
// (up to 20 s); 0 when none.
qint64 LockHolder(const QString& folder)
{
    const QString lock = QDir(folder).filePath(QString::fromLatin1(SingleInstance::LockFileName));
    for (int i = 0; i < 200; ++i) {
        QFile f(lock);
        if (f.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const qint64 pid = f.readLine().trimmed().toLongLong(&ok);
            if (ok && pid > 0)
                return pid;
        }
        QThread::msleep(100);
    }
    return 0;
}

TEST(SingleInstance, ProgramRunsOneWindowPerDataFolder)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("godnik"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GODNIK_PROGRAM), program));
    {
        ProgramStart first(program);
        ASSERT_EQ(LockHolder(dir.path()), first.Pid());
        ProgramStart second(program);
        EXPECT_TRUE(second.EndsCleanly());
        EXPECT_TRUE(first.Says(QStringLiteral("asked this window to come forward")));
        EXPECT_TRUE(first.Running());
        first.KillHard();
    }
    // The killed copy's lock is still there; the next start takes it over
    // and is the first again, which a further start finds.
    ASSERT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(SingleInstance::LockFileName))));
    ProgramStart next(program);
    for (int i = 0; i < 200 && LockHolder(dir.path()) != next.Pid(); ++i)
        QThread::msleep(100);
    ASSERT_EQ(LockHolder(dir.path()), next.Pid());
    ProgramStart another(program);
    EXPECT_TRUE(another.EndsCleanly());
    EXPECT_TRUE(next.Says(QStringLiteral("asked this window to come forward")));
    EXPECT_TRUE(next.Running());
}

// The command line only reads: it takes no lock and runs beside a window.
TEST(SingleInstance, CommandLineRunTakesNoLock)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("godnik"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GODNIK_PROGRAM), program));
    ProgramStart window(program);
    ASSERT_EQ(LockHolder(dir.path()), window.Pid());
    QProcess cli;
    cli.start(program, {QStringLiteral("--export-ics"), dir.filePath(QStringLiteral("out.ics")),
                        QStringLiteral("--year"), QStringLiteral("2026")});
    ASSERT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out.ics"))));
    EXPECT_EQ(LockHolder(dir.path()), window.Pid());
}

// A data folder that cannot hold the lock file (read-only here) is locked
// in the user's runtime folder, under the data folder's name: the second
// start still finds the first.
TEST(SingleInstance, ReadOnlyFolderIsLockedInTheRuntimeFolder)
{
    QTemporaryDir data;
    QTemporaryDir runtime;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    bool mounted = false;
    if (::geteuid() == 0) {
        // Root writes into any folder: a read-only file system stops it.
        if (::mount("tmpfs", QFile::encodeName(data.path()).constData(), "tmpfs", MS_RDONLY, "size=16k") != 0)
            GTEST_SKIP() << "cannot mount a read-only tmpfs here";
        mounted = true;
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), 0555), 0);
    }
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    {
        Start first(data.path());
        EXPECT_EQ(first.NextLine(), QStringLiteral("first"));
        Start second(data.path());
        EXPECT_EQ(second.NextLine(), QStringLiteral("second"));
        EXPECT_TRUE(second.EndsCleanly());
        EXPECT_EQ(first.NextLine(), QStringLiteral("raised"));
        EXPECT_TRUE(QFile::exists(runtime.filePath(SingleInstance::ServerName(data.path()) + QStringLiteral(".lock"))));
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (mounted)
        ::umount2(QFile::encodeName(data.path()).constData(), MNT_DETACH);
    ::chmod(QFile::encodeName(data.path()).constData(), 0755);
}

TEST(SingleInstance, FolderWithoutWriteAccessRunsUnlocked)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    QTemporaryDir data;
    ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), 0555), 0);
    Start start(data.path());
    EXPECT_TRUE(start.NextLine().startsWith(QStringLiteral("unlocked: ")));
    EXPECT_TRUE(start.EndsCleanly());
    ::chmod(QFile::encodeName(data.path()).constData(), 0755);
}

}  // namespace
