/*
 * Checks that a file is replaced as a whole or left as it was, and that it ends up with the
 * intended access bits. The fault test runs each writer over an existing "target" while the disk
 * refuses data, and gets the outcome back as a number. The other tests work in a temporary folder
 * under a umask chosen so that the expected mode could not come about by chance. The writers share
 * one shape, a path in and success out, so one set of checks serves them all.
 */
#include "core/base/inifile.h"
#include "core/base/privatefile.h"
#include "core/base/savefile.h"
#include "core/base/textutil.h"
#include "core/net/httpdownload.h"
#include "tests/common/diskfault.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/filemodes.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using testsupport::DiskFault;

using testsupport::ModeOf;
using testsupport::ScopedUmask;

// A config.ini of 60 keys, about 1.3 KB, the size of a real one.
QByteArray SixtyKeys()
{
    QByteArray text = "[SERVER]\r\nURL=https://service.example/qo/\r\n[SETTINGS]\r\n";
    // The loop ends with KEY57, the key that the TIniFile writer below replaces; the two have to
    // change together.
    for (int i = 0; i < 58; ++i)
        text += "KEY" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\r\n";
    return text;
}

// The period of 251 does not divide a power of two, so a block that is lost, repeated or moved
// shows up: the byte at offset 4096 is 80, not 0 as at the start.
QByteArray Pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// Each writer replaces "target" in `folder`; the new content is 6 KB, below Qt's 16 KB write
// buffer, which is where a failed write went unnoticed.
struct WriterCase {
    const char* name;
    std::function<bool(const QString& target)> write;
};

const QByteArray kNew = Pattern(6000);

// Each writer has to produce more than the 1024 bytes allowed under the file size limit, or
// nothing would fail. That is why the INI case stores a value of 3000 characters.
const WriterCase kWriters[] = {
    {"SaveFileBytes", [](const QString& t) { return SaveFileBytes(t, kNew); }},
    {"WriteBufferToFile", [](const QString& t) { return WriteBufferToFile(t, kNew); }},
    {"TIniFile::WriteString",
     [](const QString& t) { return TIniFile(t).WriteString("SETTINGS", "KEY57", QString(3000, u'x')); }},
    {"HttpDownloadToFile",
     [](const QString& t) {
         // The fake is not handed to the download, so it must be alive, with its answer queued,
         // before the call. Success here is the returned status 200.
         testsupport::FakeHttpTransport http;
         http.Push({200, kNew});
         return HttpDownloadToFile("download?resid=1", t) == 200;
     }},
};

// The values count on from 10, so kOldFileChanged is 11, kLeftovers 12 and kPrepareFailed 13. The
// failure message below spells these numbers out, so a new or moved entry has to be matched there.
enum ChildResult { kHeld = 0, kReportedSuccess = 10, kOldFileChanged, kLeftovers, kPrepareFailed };

TEST(SaveFile, AFailedWriteKeepsTheOldFileByteForByteAndReportsFailure)
{
    for (const DiskFault fault : {DiskFault::FileSizeLimit, DiskFault::SmallTmpfs}) {
        for (const WriterCase& w : kWriters) {
            QTemporaryDir dir;
            const QString target = dir.filePath("target");
            const QByteArray old = SixtyKeys();
            // The first callback writes the old file and the second does the writing under test.
            // Both report by return code, 0 meaning good. The size argument is 64 KB for the tmpfs
            // and 1024 bytes for the file size limit.
            const int rc = testsupport::RunWithDiskFault(
                fault, dir.path(), fault == DiskFault::SmallTmpfs ? 64 * 1024 : 1024,
                [&] { return testsupport::WriteFile(target, old) ? 0 : int(kPrepareFailed); },
                [&] {
                    // The first check that fails decides the code, so a 10 says nothing about the
                    // state of the old file.
                    if (w.write(target))
                        return int(kReportedSuccess);
                    if (testsupport::ReadFile(target) != old)
                        return int(kOldFileChanged);
                    QStringList left = QDir(dir.path()).entryList(QDir::Files);
                    // The "filler" file does not come from the writer, so it must not count as a
                    // leftover.
                    left.removeAll("filler");
                    return left == QStringList{"target"} ? int(kHeld) : int(kLeftovers);
                });
            if (rc == testsupport::kDiskFaultUnavailable) {
                std::printf("%s: no mount namespace here, skipped\n", testsupport::DiskFaultName(fault));
                // This leaves only the loop over the writers: the remaining ones are skipped for
                // this fault, and the next fault is still tried.
                break;
            }
            EXPECT_EQ(rc, kHeld) << w.name << " under a " << testsupport::DiskFaultName(fault)
                                 << " (10: reported success, 11: old file changed, 12: files left over)";
        }
    }
}

TEST(SaveFile, WritesWholeFilesOwnerOnlyWhateverTheUmask)
{
    // Under 022 a plainly created file would get 0644, so the 0600 expected below must be set by
    // the code itself.
    const ScopedUmask loose(022);
    QTemporaryDir dir;
    const QString created = dir.filePath("new.bin");
    const QString replaced = dir.filePath("old.bin");
    ASSERT_TRUE(testsupport::WriteFile(replaced, "old"));
    // The old file starts out readable by group and others, so a save that carried its mode over
    // to the new one would fail.
    ASSERT_TRUE(
        QFile::setPermissions(replaced, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    for (const QString& path : {created, replaced}) {
        ASSERT_TRUE(SaveFileBytes(path, kNew));
        EXPECT_EQ(testsupport::ReadFile(path), kNew);
        EXPECT_EQ(ModeOf(path), 0600u) << path.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
    // A missing parent folder is a failure; the save does not create it.
    EXPECT_FALSE(SaveFileBytes(dir.filePath("missing/folder/x"), "x"));
}

// A document the user saves where he chose gets what his umask gives, new or replaced.
TEST(SaveFile, UserDocumentsFollowTheUmask)
{
    // The mode is 0666 without the bits of the mask: 0666 with 022 taken away gives 0644.
    const struct {
        mode_t mask;
        unsigned mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (const auto& c : cases) {
        const ScopedUmask mask(c.mask);
        QTemporaryDir dir;
        const QString created = dir.filePath("new.bin");
        const QString replaced = dir.filePath("old.bin");
        ASSERT_TRUE(testsupport::WriteFile(replaced, "old"));
        // Starting at 0600 shows that a replaced file takes its mode from the umask and not from
        // its predecessor.
        ASSERT_TRUE(QFile::setPermissions(replaced, QFile::ReadOwner | QFile::WriteOwner));
        for (const QString& path : {created, replaced}) {
            QSaveFile file(path);
            ASSERT_TRUE(OpenSaveFile(file, SavedFileAccess::UserUmask));
            // The result of the write need not be looked at here: QSaveFile remembers a write
            // error and its commit then fails.
            file.write(kNew);
            ASSERT_TRUE(CommitSaveFile(file));
            EXPECT_EQ(ModeOf(path), c.mode) << std::oct << c.mask << ' ' << path.toStdString();
        }
    }
}

TEST(SaveFile, PrivateFoldersAndFilesAreSoWhateverTheUmask)
{
    // A umask of 0 takes nothing away, so the private modes below cannot be its doing.
    const ScopedUmask loose(0);
    QTemporaryDir dir;
    // Neither "a" nor "b" exists yet; one call has to create both levels.
    const QString folder = dir.filePath("a/b");
    ASSERT_TRUE(EnsurePrivateFolder(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    // Qt's permission flags use one hex digit per class, not octal: 0x7777 opens the folder to
    // everyone, and 0x6666 below does the same for the file without the execute bits.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7777)));
    ASSERT_TRUE(EnsurePrivateFolder(folder)) << "an existing folder is made private too";
    EXPECT_EQ(ModeOf(folder), 0700u);

    const QString file = folder + "/store.db";
    ASSERT_TRUE(EnsurePrivateFile(file));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(QFile(file).size(), 0);
    ASSERT_TRUE(testsupport::WriteFile(file, "kept"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::Permissions(0x6666)));
    // On an existing file only the mode may change. Truncating it here would empty a store already
    // in use.
    ASSERT_TRUE(EnsurePrivateFile(file));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(testsupport::ReadFile(file), "kept");
    // Unlike EnsurePrivateFolder, the file version does not create missing parents.
    EXPECT_FALSE(EnsurePrivateFile(dir.filePath("missing/store.db")));
}

}  // namespace
