// Starting with a data folder on a full disk.
#include "core/data/tdmother_store.h"
#include "core/text/filefailuretext.h"
#include "core/text/restext.h"
#include "tests/common/diskfault.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kLocalDbMissingText = 694;
constexpr int kDiskFullText = 5090;

enum Outcome {
    kWorded = 0,
    kOpened = 10,
    kStoreLeftovers = 11,
    kWrongText = 12,
    kFolderNotMade = 13,
};

QString DiskFullText(const QString& folder)
{
    return LoadResText(kDiskFullText).replace(QLatin1String("%s"), QDir::toNativeSeparators(folder));
}

// The message store cannot be made: the box says the disk is full and names the folder, and
// no store file (nor a log of one) is left for a later start to take for a store.
TEST(FullDiskStart, TheStoreIsNotLeftHalfMadeAndTheBoxSaysTheDiskIsFull)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/tesvariper/");
    const int rc = testsupport::RunWithDiskFault(
        testsupport::DiskFault::SmallTmpfs, dir.path(), 256 * 1024,
        [&] { return QDir().mkpath(folder) ? 0 : int(kFolderNotMade); },
        [&] {
            testsupport::ScriptedPrompter prompter;
            TdmOtherStore store(folder);
            if (store.OpenLocalDb())
                return int(kOpened);
            if (!QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
                return int(kStoreLeftovers);
            if (prompter.asked.size() != 1 || prompter.asked[0].text != DiskFullText(folder))
                return int(kWrongText);
            return int(kWorded);
        });
    if (rc == testsupport::kDiskFaultUnavailable)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(rc, kWorded) << "10: the store opened, 11: files left in the folder, 12: another text";
}

TEST(FullDiskStart, TheTextSaysDiskFullOnlyWhereTheDiskIsFull)
{
    QTemporaryDir roomy;
    EXPECT_EQ(FileFailureText(roomy.path(), kLocalDbMissingText), LoadResText(kLocalDbMissingText));

    QTemporaryDir dir;
    const QString made = dir.path() + QStringLiteral("/made/");
    const QString notMade = dir.path() + QStringLiteral("/not/made/");
    const int rc = testsupport::RunWithDiskFault(
        testsupport::DiskFault::SmallTmpfs, dir.path(), 64 * 1024,
        [&] { return QDir().mkpath(made) ? 0 : int(kFolderNotMade); },
        [&] {
            // A folder the full disk did not even let be made is named all the same.
            for (const QString& folder : {made, notMade})
                if (FileFailureText(folder, kLocalDbMissingText) != DiskFullText(folder))
                    return int(kWrongText);
            return int(kWorded);
        });
    if (rc == testsupport::kDiskFaultUnavailable)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(rc, kWorded);
}

// A folder that cannot be written ends the start with a box that names it and says why; one
// that can be written (made when missing) lets the start go on and is left as it was.
TEST(FullDiskStart, AnUnwritableFolderIsNamedWithItsReason)
{
    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/made/at/start/");
    EXPECT_EQ(FolderWriteFailureText(missing), QString());
    EXPECT_TRUE(QDir(missing).exists());
    EXPECT_TRUE(QDir(missing).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "no probe file is left";

    // A file where the folder should be stops even root, who may write anywhere else.
    const QString file = dir.path() + QStringLiteral("/plain");
    ASSERT_TRUE(testsupport::WriteFile(file, "x"));
    const QString blocked = file + QStringLiteral("/tesvariper/");
    const QString text = FolderWriteFailureText(blocked);
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(blocked))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR)))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("%s"))) << text.toStdString();

    // A folder whose own name holds the placeholder keeps it: the reason goes where the text
    // asks for it, not into the folder's name.
    const QString marked = dir.path() + QStringLiteral("/100%s");
    ASSERT_TRUE(testsupport::WriteFile(marked, "x"));
    const QString markedBlocked = marked + QStringLiteral("/tesvariper/");
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    const QString markedText = FolderWriteFailureText(markedBlocked);
    EXPECT_TRUE(markedText.contains(QDir::toNativeSeparators(markedBlocked))) << markedText.toStdString();
    EXPECT_EQ(markedText.count(reason), 1) << markedText.toStdString();
}

// A data folder that cannot be made because its parent refuses the user: the reason is that
// refusal ("Permission denied"), not what the probe met afterwards in the missing folder. The
// check runs as an ordinary user (root passes every permission): a child that gives up root.
TEST(FullDiskStart, AParentThatRefusesIsTheReason)
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    const QString parent = dir.path() + QStringLiteral("/share");
    ASSERT_TRUE(QDir().mkpath(parent));
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QString folder = parent + QStringLiteral("/tesvariData/tesvariper/");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const QByteArray text = FolderWriteFailureText(folder).toUtf8();
        const bool written = ::write(fds[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const QString text = QString::fromUtf8(said);
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << text.toStdString();
}

}  // namespace
