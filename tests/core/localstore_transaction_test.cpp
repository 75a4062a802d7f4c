// Store operations group their writes in one transaction, nested ones in a savepoint each;
// what a rollback undoes, and what a long run of small transactions leaves open.
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "tests/core/storefixture.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class LocalStoreTransactionTest : public LocalStoreFixture {
protected:
    static void Note(const QString& id)
    {
        LocalDb().Write("insert into tbsystemmsg(fsID,fsLocalUserid,fsType,fsUserid,fsTime) values(?,'u1',1,'x',0)",
                        {id});
    }
    QString Notes() const { return Shell(QStringLiteral("select group_concat(fsID) from tbsystemmsg order by fsID")); }
};

// Files the process holds open that were deleted: the engine's temporary files are.
QStringList OpenDeletedFiles()
{
    QStringList files;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        const QString name = QFile::decodeName(QByteArray(target, length > 0 ? int(length) : 0));
        if (name.endsWith(QLatin1String(" (deleted)")))
            files << name;
    }
    return files;
}

TEST_F(LocalStoreTransactionTest, ARolledBackLevelUndoesOnlyItsOwnWrites)
{
    struct Case {
        const char* name;
        bool innerCommits;
        bool outerCommits;
        const char* kept;
    };
    const Case cases[] = {
        {"both committed", true, true, "a,b,c"},
        {"inner rolled back", false, true, "a,c"},
        {"outer rolled back", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalDb().Write("delete from tbsystemmsg", {});
        {
            std::lock_guard lock(g_StoreLock);
            TStoreTransaction outer(LocalDb());
            Note(QStringLiteral("a"));
            {
                TStoreTransaction inner(LocalDb());
                Note(QStringLiteral("b"));
                if (c.innerCommits)
                    inner.Commit();
            }
            Note(QStringLiteral("c"));
            if (c.outerCommits)
                outer.Commit();
        }
        EXPECT_EQ(Notes(), QString::fromLatin1(c.kept));
    }
}

TEST_F(LocalStoreTransactionTest, AFailedWriteInANestedLevelLeavesTheOuterOneUsable)
{
    std::lock_guard lock(g_StoreLock);
    TStoreTransaction outer(LocalDb());
    Note(QStringLiteral("a"));
    try {
        TStoreTransaction inner(LocalDb());
        Note(QStringLiteral("b"));
        Note(QStringLiteral("a"));  // the key is taken
        inner.Commit();
        FAIL() << "a second row with one key was taken";
    } catch (const TStoreError&) {
    }
    Note(QStringLiteral("c"));
    outer.Commit();
    EXPECT_EQ(Notes(), QStringLiteral("a,c"));
}

// Reading a long run of unread messages marks them read in one transaction that changes
// many pages; that once left a temporary file open through which every later message was
// written as well.
TEST_F(LocalStoreTransactionTest, MarkingALongRunReadLeavesNoTemporaryFileForTheMessagesAfterIt)
{
    const QStringList before = OpenDeletedFiles();
    tagEnumChatPersonParam conversation;
    conversation.senduserid = QStringLiteral("p1");
    DbMsgListSave(conversation, 1);
    const auto add = [](int sn) {
        tagEnumChatParam m;
        m.id = sn;
        m.chatid = QStringLiteral("m%1").arg(sn);
        m.chatdate = 1000LL * sn;
        m.remark = QString(200, QLatin1Char('x'));
        return DbMsgAdd(QStringLiteral("p1"), m, 1);
    };
    for (int sn = 1; sn <= 2000; ++sn)
        ASSERT_EQ(add(sn), 1);
    const auto unread = DbMsgPage(QStringLiteral("p1"), 10, PageRows::Unread, -1);
    ASSERT_TRUE(unread);
    ASSERT_EQ(unread->size(), 2000);
    for (int sn = 2001; sn <= 2100; ++sn)
        ASSERT_EQ(add(sn), 1);
    EXPECT_EQ(OpenDeletedFiles().join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagedetail where fsStatus=1")), QStringLiteral("100"));
}

// Where a child marking a long run read is ended: at a row of the update, or as it commits.
struct KillPoint {
    int signal = SIGKILL;
    int atRow = 0;  // 0: when the commit begins, every row changed
    int rowsChanged = 0;
};

void EndAtRow(void* point, int, const char*, const char*, sqlite3_int64)
{
    auto* kill = static_cast<KillPoint*>(point);
    if (++kill->rowsChanged == kill->atRow)
        std::raise(kill->signal);
}

int EndAtCommit(void* point)
{
    const auto* kill = static_cast<const KillPoint*>(point);
    if (kill->atRow == 0 && kill->rowsChanged >= 2000)
        std::raise(kill->signal);
    return 0;
}

int AddUnread(int sn)
{
    tagEnumChatParam m;
    m.id = sn;
    m.chatid = QStringLiteral("m%1").arg(sn);
    m.chatdate = 1000LL * sn;
    m.remark = QString(200, QLatin1Char('x'));
    return DbMsgAdd(QStringLiteral("p1"), m, 1);
}

// A process ended by a kill or a SIGTERM while it marks 2,000 messages read: the next start
// opens the store with everything committed before, none of the half-made change, and writes on.
TEST_F(LocalStoreTransactionTest, AnEndMidTransactionKeepsEveryCommitAndNoneOfTheHalfChange)
{
    struct Case {
        const char* name;
        KillPoint kill;
    };
    const Case cases[] = {
        {"kill -9 mid update", {SIGKILL, 1000}},
        {"kill -9 at commit", {SIGKILL, 0}},
        {"SIGTERM mid update", {SIGTERM, 1000}},
        {"SIGTERM at commit", {SIGTERM, 0}},
    };
    tagEnumChatPersonParam conversation;
    conversation.senduserid = QStringLiteral("p1");
    DbMsgListSave(conversation, 1);
    for (int sn = 1; sn <= 2000; ++sn)
        ASSERT_EQ(AddUnread(sn), 1);
    int unread = 2000;
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        store_.reset();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TdmOtherStore store(folder_);
            // Committed by the ended process itself, so still only in its log.
            if (!store.OpenLocalDb() || AddUnread(10000 + unread) != 1)
                ::_exit(2);
            sqlite3_update_hook(LocalDb().Handle(), EndAtRow, &c.kill);
            sqlite3_commit_hook(LocalDb().Handle(), EndAtCommit, &c.kill);
            DbMsgPage(QStringLiteral("p1"), 10, PageRows::Unread, -1);
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        ASSERT_EQ(WTERMSIG(status), c.kill.signal);
        ++unread;

        store_ = std::make_unique<TdmOtherStore>(folder_);
        ASSERT_TRUE(store_->OpenLocalDb());
        EXPECT_EQ(Shell(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(Shell(QStringLiteral("select count(*) || ',' || sum(fsStatus=1) from tbmessagedetail")),
                  QStringLiteral("%1,%1").arg(unread));
    }
    ASSERT_EQ(AddUnread(20000), 1);
    const auto page = DbMsgPage(QStringLiteral("p1"), 10, PageRows::Unread, -1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), unread + 1);
    EXPECT_EQ(Shell(QStringLiteral("select count(*) || ',' || sum(fsStatus=1) from tbmessagedetail")),
              QStringLiteral("%1,0").arg(unread + 1));
}

}  // namespace
