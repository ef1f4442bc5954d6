// SPDX-License-Identifier: GPL-3.0-or-later
// One main window per data folder, with real processes: the test helper
// takes the folder as the program does at start-up, so two starts are two
// processes that meet only through the lock file and the local socket.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "SingleInstance.h"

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
