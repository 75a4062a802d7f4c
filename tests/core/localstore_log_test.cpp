// The local store's write-ahead log through a burst of pushed messages.
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// What the log may hold at most: the store's limit of 4 MiB, one checkpoint's worth of frames
// beyond it, and the commit that ran past it.
constexpr qint64 kLogBound = 5 * 1024 * 1024;

tagEnumChatParam PushedMessage(int n)
{
    tagEnumChatParam m;
    m.id = n;
    m.chatid = QStringLiteral("burst-%1").arg(n, 6, 10, QLatin1Char('0'));
    m.chatdate = 1'700'000'000'000LL + 1000LL * n;
    m.chattype = 1;
    m.chatobj = 1;
    m.remark = QStringLiteral("message %1 of the burst, a line of ordinary length for a chat message").arg(n);
    m.generalid = QStringLiteral("g%1").arg(n);
    return m;
}

class LocalStoreLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_UserInfo.Get();
        tagLoginParam me;
        me.userid = QStringLiteral("10001");
        g_UserInfo.Set(me);
    }
    void TearDown() override { g_UserInfo.Set(saved_); }

    tagLoginParam saved_;
};

// A thousand messages from two hundred people, each stored in a commit of its own with its
// conversation row, as the push store writes them: the log never grows past its bound, and
// the store still holds every message.
TEST_F(LocalStoreLog, ABurstOfPushedMessagesLeavesTheLogBounded)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    TdmOtherStore store(folder);
    ASSERT_TRUE(store.OpenLocalDb());
    const QString log = folder + QStringLiteral("tsvwinpc.db-wal");
    qint64 largest = 0;
    constexpr int kMessages = 1000;
    for (int n = 1; n <= kMessages; ++n) {
        tagEnumChatPersonParam conversation;
        conversation.senduserid = QStringLiteral("peer%1").arg(n % 200);
        conversation.name = QStringLiteral("Peer %1").arg(n % 200);
        conversation.lasttime = PushedMessage(n).chatdate;
        conversation.lastchat = PushedMessage(n).remark;
        ASSERT_GE(DbMsgListSave(conversation, 1), 0);
        ASSERT_GE(DbMsgAdd(conversation.senduserid, PushedMessage(n), 0), 0);
        largest = std::max(largest, QFileInfo(log).size());
    }
    const qint64 after = QFileInfo(log).size();
    std::printf("write-ahead log over %d messages: largest %lld bytes, %lld after the burst\n", kMessages,
                static_cast<long long>(largest), static_cast<long long>(after));
    EXPECT_LE(largest, kLogBound);
    EXPECT_LE(after, kLogBound);

    EXPECT_EQ(testsupport::StoreShell(folder + QStringLiteral("tsvwinpc.db"),
                                      QStringLiteral("select count(*) from tbmessagedetail")),
              QString::number(kMessages));
}

}  // namespace
