// A message the store cannot write for want of space: the caller is told, the store stays
// usable, and what was committed before is all there once space returns.
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "tests/common/diskfault.h"
#include "tests/core/storefixture.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {

using testsupport::DiskFault;

class LocalStoreFullDiskTest : public LocalStoreFixture {};

// The number alone fixes id, chat id and time, so the same call made twice gives the same message;
// the length sets how much room it needs.
tagEnumChatParam UnreadMessage(int sn, int length)
{
    tagEnumChatParam m;
    m.id = sn;
    m.chatid = QStringLiteral("m%1").arg(sn);
    m.chatdate = 1000LL * sn;
    m.remark = QString(length, QLatin1Char('x'));
    return m;
}

std::int64_t StoredMessageCount()
{
    return LocalDb().ReadNumber("select count(*) from tbmessagedetail", {});
}

TEST_F(LocalStoreFullDiskTest, AMessageThatCannotBeWrittenIsToldAndLosesNothingCommitted)
{
    // The steps report through plain ints. Each way to fail has its own value, so the number in a
    // failed check tells which step went wrong.
    enum Outcome { Kept = 0, NotOpened = 10, AddNotRefused, TransactionLeftOpen, CommittedLost, NoRoomAgain, Reopened };
    const QString folder = folder_ + QStringLiteral("disk/");
    struct Case {
        DiskFault fault;
        long long bytes;
        bool spaceReturns;  // the tmpfs's filler can be removed; a size limit stays
    };
    // The small file system has 8 MiB, the size limit is 1 MiB; a message text of 2,000,000
    // characters does not fit under that limit at all.
    const Case cases[] = {{DiskFault::SmallTmpfs, 8 << 20, true}, {DiskFault::FileSizeLimit, 1 << 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::DiskFaultName(c.fault));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        std::unique_ptr<TdmOtherStore> store;
        // Builds the state that must survive: one conversation and 50 short messages.
        const auto prepare = [&] {
            store = std::make_unique<TdmOtherStore>(folder);
            if (!store->OpenLocalDb())
                return int(NotOpened);
            tagEnumChatPersonParam conversation;
            conversation.senduserid = QStringLiteral("p1");
            DbMsgListSave(conversation, 1);
            for (int sn = 1; sn <= 50; ++sn)
                DbMsgAdd(QStringLiteral("p1"), UnreadMessage(sn, 200), 1);
            return StoredMessageCount() == 50 ? 0 : int(NotOpened);
        };
        const auto body = [&] {
            try {
                DbMsgAdd(QStringLiteral("p1"), UnreadMessage(100, 2'000'000), 1);
                return int(AddNotRefused);
            } catch (const TStoreError&) {
            }
            // SQLite reports 0 here while a transaction is open. Had the failed add left one,
            // later writes would join it and not be committed on their own.
            if (sqlite3_get_autocommit(LocalDb().Handle()) == 0)
                return int(TransactionLeftOpen);
            if (StoredMessageCount() != 50)
                return int(CommittedLost);
            if (c.spaceReturns) {
                // The message refused before must now count as new and return 1; a 0 would mean
                // that a trace of the first try was left.
                if (!QFile::remove(folder + QStringLiteral("filler"))
                    || DbMsgAdd(QStringLiteral("p1"), UnreadMessage(100, 2'000'000), 1) != 1)
                    return int(NoRoomAgain);
            }
            store = std::make_unique<TdmOtherStore>(folder);
            // A reopened store sees just what reached the disk: the 50 messages, and the large one
            // where space came back.
            if (!store->OpenLocalDb() || StoredMessageCount() != (c.spaceReturns ? 51 : 50))
                return int(Reopened);
            return int(Kept);
        };
        const int result = testsupport::RunWithDiskFault(c.fault, folder, c.bytes, prepare, body);
        // Where the fault cannot be set up on this machine, the case is left out and does not
        // fail.
        if (result == testsupport::kDiskFaultUnavailable)
            continue;
        EXPECT_EQ(result, Kept);
    }
}

}  // namespace
