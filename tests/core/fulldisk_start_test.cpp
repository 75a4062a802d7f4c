// Starting with a data folder on a full disk.
#include "core/data/tdmother_store.h"
#include "core/text/filefailuretext.h"
#include "core/text/restext.h"
#include "tests/common/diskfault.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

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
}

}  // namespace
