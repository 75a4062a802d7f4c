#include "app/start/instancelock.h"

#include "tests/common/childprocess.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using testsupport::ChildProcess;

QByteArray FirstLine(const QString& path)
{
    return testsupport::ReadFile(path).split('\n').value(0);
}

TEST(InstanceLock, OneHolderAtATimeWithinTheProcess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    TInstanceLock first(path);
    TInstanceLock second(path);
    ASSERT_TRUE(first.TryLock());
    EXPECT_EQ(FirstLine(path), QByteArray::number(::getpid()));
    EXPECT_FALSE(second.TryLock());
    first.Unlock();
    EXPECT_TRUE(second.TryLock());
    EXPECT_FALSE(first.TryLock());
}

// Letting go, by Unlock or by the end of the holder object (the program's clean exit), takes
// the file away; the next holder writes a new one.
TEST(InstanceLock, AHolderThatLetsGoLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    {
        TInstanceLock lock(path);
        ASSERT_TRUE(lock.TryLock());
        lock.Unlock();
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_TRUE(lock.TryLock());
        EXPECT_EQ(FirstLine(path), QByteArray::number(::getpid()));
    }
    EXPECT_FALSE(QFile::exists(path));

    TInstanceLock never(path);
    never.Unlock();
    testsupport::WriteFile(path, "1\n");
    {
        TInstanceLock refused(path);
        TInstanceLock holder(path);
        ASSERT_TRUE(holder.TryLock());
        EXPECT_FALSE(refused.TryLock());
    }
    EXPECT_FALSE(QFile::exists(path)) << "only the holder removes the file, once";
}

// Run as a child of ContendingProcessesNeverHoldItTogether: takes and lets go of the lock again
// and again, and while it holds it marks that with a file no second holder could also create.
TEST(InstanceLock, DISABLED_ChildContends)
{
    const QString path = qEnvironmentVariable("TESV_LOCK_CONTEND");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as a child of ContendingProcessesNeverHoldItTogether";
    const QByteArray held = QFile::encodeName(path + ".held");
    for (int round = 0; round < 3000; ++round) {
        TInstanceLock lock(path);
        if (!lock.TryLock())
            continue;
        const int fd = ::open(held.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << "another process holds the lock too (round " << round << ")";
        ::close(fd);
        ::unlink(held.constData());
    }
}

// Holders remove the file as they let go while others are opening it: a start that opened the
// file just before it was removed must not take its lock for the lock of the file now there.
TEST(InstanceLock, ContendingProcessesNeverHoldItTogether)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    qputenv("TESV_LOCK_CONTEND", QFile::encodeName(path));
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(std::make_unique<ChildProcess>());
        const QString log = dir.filePath(QStringLiteral("child%1.log").arg(i));
        ASSERT_TRUE(children.back()->Start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=InstanceLock.DISABLED_ChildContends"}, {}, log));
    }
    qunsetenv("TESV_LOCK_CONTEND");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(children[i]->WaitFor(120000));
        EXPECT_EQ(children[i]->ExitCode(), 0)
            << testsupport::ReadFile(dir.filePath(QStringLiteral("child%1.log").arg(i))).right(2000).constData();
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(InstanceLock, WhatAnEarlierHolderWroteIsReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    testsupport::WriteFile(path, "999999999\ntesvoffice\nsomehost\n{0-1-2}\n");
    TInstanceLock lock(path);
    ASSERT_TRUE(lock.TryLock());
    EXPECT_EQ(testsupport::ReadFile(path), QByteArray::number(::getpid()) + '\n');
}

TEST(InstanceLock, AFolderThatDoesNotExistRefuses)
{
    QTemporaryDir dir;
    TInstanceLock lock(dir.filePath("gone/instance.lock"));
    EXPECT_FALSE(lock.TryLock());
}

// Another process holds the lock until it is killed, as a crash would end it: the lock is free
// at once, with the dead holder's file still there.
TEST(InstanceLock, AHolderThatDiesLeavesItFree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    const QString held = dir.filePath("held");
    const QString script =
        QStringLiteral("import fcntl,sys,time\nf=open(sys.argv[1],'a')\nfcntl.flock(f,fcntl.LOCK_EX)\n"
                       "open(sys.argv[2],'w').close()\ntime.sleep(60)\n");
    ChildProcess holder;
    ASSERT_TRUE(holder.Start(testsupport::Python3(), {"-c", script, path, held}));
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(held) && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(held));

    TInstanceLock lock(path);
    EXPECT_FALSE(lock.TryLock());
    holder.Kill();
    ASSERT_TRUE(holder.WaitFor(20000));
    EXPECT_TRUE(lock.TryLock());
    EXPECT_EQ(FirstLine(path), QByteArray::number(::getpid()));
}

}  // namespace
