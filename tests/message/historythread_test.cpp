// The history query thread and the push store on the stand-in's message server.
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/winmsg/winmsgids.h"
#include "message/conn/tdmothertcp.h"
#include "message/history/historythread.h"
#include "message/pushes/recvstore.h"
#include "tests/common/storeshell.h"
#include "tests/message/connfixture.h"
#include "tests/message/pushstorefixture.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using conntest::MsgStandin;
using conntest::Pump;

constexpr const char* kHistoryUser = "10001";
constexpr std::int64_t kHistoryDate = 1'700'000'000'000LL;

// A logged-in shared connection to the stand-in (so a session id exists), a temporary store
// behind it, and the windows that hear from it.
class LiveFixture : public ::testing::Test {
protected:
    // The store, the user and the server must be ready before the service starts, because the
    // login begins at once and pushes may follow it. Waiting for the login1 event means a test
    // body starts with a session in place.
    void SetUp() override
    {
        TESV_NEED_TOOL("python3");
        const QString folder = home_.Path() + QStringLiteral("/data/");
        QDir().mkpath(folder);
        db_ = std::make_unique<TdmOtherStore>(folder);
        ASSERT_TRUE(db_->OpenLocalDb());
        tagLoginParam user;
        user.userid = kHistoryUser;
        g_UserInfo.Set(user);

        server_ = std::make_unique<MsgStandin>();
        ASSERT_TRUE(server_->Started());
        auto config = std::make_shared<tagConfigParam>();
        config->msghost = QStringLiteral("msg://127.0.0.1");
        config->msgport = server_->standin.TcpPort();
        // The read timeout is long on purpose: a query that ends early must have been ended by its
        // own answer limit.
        TcpConnOptions o;
        o.loginReadTimeoutMs = 5000;
        o.readTimeoutMs = 60000;
        o.connectTimeoutMs = 3000;
        o.retryPauseMs = 100;
        o.config = [config] { return config; };
        ctl_ = std::make_unique<TdmOtherTcp>(o);
        ctl_->State()->SetRecvStore(store_);
        ctl_->State()->SetAuthCodeSource([srv = server_.get()] {
            srv->Control({{"op", "authcode"}, {"code", "CODE"}});
            return std::optional<TcpAuthCode>(TcpAuthCode{QStringLiteral("CODE"), 1234});
        });
        ctl_->StartTcpMsgService(start_.Id());
        ASSERT_TRUE(Pump([&] { return server_->CountEvents("login1", {{"ok", true}}) > 0; }));
    }
    void TearDown() override
    {
        // The connection goes first, while the store and server it uses still exist. Events
        // already posted are then delivered before the store closes.
        ctl_.reset();
        QCoreApplication::processEvents();
        db_.reset();
        g_UserInfo.Clear();
    }

    // Sends the bytes unchanged, as hex inside the JSON control message. A failed assertion here
    // leaves only this helper, not the test that called it.
    void Raw(const QByteArray& frame)
    {
        ASSERT_TRUE(
            server_->Control({{"op", "raw"}, {"user", kHistoryUser}, {"hex", QString::fromLatin1(frame.toHex())}})["ok"]
                .toBool());
    }
    // Reads the database file by its path instead of asking db_, so the tests see what was really
    // written.
    QString Shell(const QString& sql) const { return testsupport::StoreShell(home_.Path() + "/data/tsvwinpc.db", sql); }

    // Runs one query on a thread of its own and returns once the thread has reported to box_ and
    // been waited for. The rows are then in the returned query; a query that failed reports too,
    // but with neither list set.
    std::shared_ptr<tagHistoryQueryParam> Query(int kind, const QString& chatId, int page, int answerLimitMs = 20000)
    {
        auto q = std::make_shared<tagHistoryQueryParam>();
        q->chatKind = kind;
        q->chatId = chatId;
        q->page = page;
        q->pageSize = 20;
        // Twice the base date lies far beyond the messages the tests add, so the upper bound
        // leaves none of them out.
        q->toTime = kHistoryDate * 2;
        auto t = std::make_shared<TTcpNewWaitThread>(ctl_->State(), q, answerLimitMs);
        t->SetReplyWindow(box_.Id());
        // Counted before the start, so that the report of an earlier query in the same window
        // isn't taken for this one.
        const size_t before = box_.msgs.size();
        t->StartThread();
        EXPECT_TRUE(Pump([&] { return box_.msgs.size() > before; }));
        EXPECT_EQ(box_.msgs.back().msg, winmsg::WM_THREADDONE);
        // The message carries the query's address, which tells the receiver whose answer is ready.
        EXPECT_EQ(box_.msgs.back().wParam, reinterpret_cast<qintptr>(q.get()));
        t->WaitFor(std::chrono::seconds(20));
        return q;
    }

    testsupport::TempHome home_;
    std::unique_ptr<TdmOtherStore> db_;
    std::shared_ptr<TTcpRecvStore> store_ = std::make_shared<TTcpRecvStore>(TPushServiceLookups{});
    // Declared before ctl_, so it is destroyed after it even if TearDown did not reset the
    // connection.
    std::unique_ptr<MsgStandin> server_;
    std::unique_ptr<TdmOtherTcp> ctl_;
    // Hears of pushes from the shared connection, while box_ hears only from the query threads.
    pushtest::ArrivedWindow start_;
    pushtest::ArrivedWindow box_;
};

using HistoryQueryLive = LiveFixture;

// Rows come newest first: of m0 to m44, page 1 starts at m44, page 2 at m24, and page 3 holds the
// last five from m4 down. Page 4 is past the end and gives a set but empty list, so it adds a size
// but no name.
TEST_F(HistoryQueryLive, PagesOfTwentyAndPastTheEnd)
{
    for (int i = 0; i < 45; ++i)
        server_->Control({{"op", "history"},
                          {"kind", 0},
                          {"conv", "peer"},
                          {"owner", kHistoryUser},
                          {"msg",
                           QJsonObject{{"sender", "peer"},
                                       {"date", QJsonValue(qint64(kHistoryDate + i))},
                                       {"text", QStringLiteral("m%1").arg(i)}}}});
    std::vector<int> sizes;
    QStringList newestOfPage;
    for (int page = 1; page <= 4; ++page) {
        auto q = Query(0, QStringLiteral("peer"), page);
        ASSERT_TRUE(q->personRows) << page;
        sizes.push_back(int(q->personRows->size()));
        if (!q->personRows->isEmpty())
            newestOfPage << q->personRows->first().remark;
    }
    EXPECT_EQ(sizes, (std::vector<int>{20, 20, 5, 0}));
    EXPECT_EQ(newestOfPage, (QStringList{"m44", "m24", "m4"}));
    // Page 3 starts at row (3 - 1) * 20 = 40 and still asks for 20, though five remain.
    EXPECT_EQ(server_->CountEvents("history", {{"first", 40}, {"count", 20}}), 1);
    // The history ran on connections of their own: the shared one stayed logged in once.
    EXPECT_EQ(server_->CountEvents("login1", {{"ok", true}}), 1);
}

TEST_F(HistoryQueryLive, GroupRowsCarryTheirSender)
{
    server_->Control({{"op", "history"},
                      {"kind", 2},
                      {"conv", "g1"},
                      {"msg",
                       QJsonObject{{"sender", "s1"},
                                   {"cardid", "c1"},
                                   {"name", "Sue"},
                                   {"date", QJsonValue(qint64(kHistoryDate))},
                                   {"text", "hello"}}}});
    auto q = Query(2, QStringLiteral("g1"), 1);
    ASSERT_TRUE(q->groupRows);
    ASSERT_EQ(q->groupRows->size(), 1);
    EXPECT_EQ(q->groupRows->at(0).senderuserid, QStringLiteral("s1"));
    EXPECT_EQ(q->groupRows->at(0).s101, QStringLiteral("Sue"));
    EXPECT_EQ(q->groupRows->at(0).remark, QStringLiteral("hello"));
}

TEST_F(HistoryQueryLive, StalledServerEndsAtTheAnswerLimit)
{
    // The server's delay of 1.5 s is well over the 300 ms limit given to the query below, so the
    // limit runs out first.
    server_->Control({{"op", "delay"}, {"seconds", 1.5}});
    QElapsedTimer clock;
    clock.start();
    auto q = Query(0, QStringLiteral("peer"), 1, 300);
    server_->Control({{"op", "delay"}, {"seconds", 0}});
    EXPECT_FALSE(q->personRows);
    EXPECT_FALSE(q->groupRows);
    // Far below the 60 s a read would otherwise wait.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_F(HistoryQueryLive, NoSessionMeansNoQuery)
{
    ctl_->State()->SetSessionId({});
    server_->Control({{"op", "expire_sessions"}});
    auto q = Query(0, QStringLiteral("peer"), 1);
    EXPECT_FALSE(q->personRows);
    // The query has to stop before asking: it reports as usual, but the server sees no history
    // request.
    EXPECT_EQ(server_->CountEvents("history"), 0);
}

using PushStoreLive = LiveFixture;

// A push the server delivers again after the connection broke before its acknowledgement.
TEST_F(PushStoreLive, RedeliveredPushStoredOnce)
{
    const QByteArray push = pushtest::PersonPush(21001, "chat-77", "alice", kHistoryDate, pushtest::Content("hi"),
                                                 pushtest::CardJson("card-a", "Alice"));
    Raw(push);
    ASSERT_TRUE(Pump([&] { return start_.msgs.size() == 1; }));
    server_->Control({{"op", "drop"}, {"user", kHistoryUser}});
    // The second login must be complete before the push is repeated, or there would be no
    // connection to send it on.
    ASSERT_TRUE(Pump([&] { return server_->CountEvents("login2", {{"ok", true}}) > 0; }));
    Raw(push);
    // Something after it proves the repeat was handled before it.
    Raw(pushtest::PersonPush(21001, "chat-78", "alice", kHistoryDate + 1, pushtest::Content("next")));
    ASSERT_TRUE(Pump([&] { return start_.msgs.size() >= 2; })) << start_.msgs.size() << " arrived";
    EXPECT_EQ(start_.msgs.size(), 2u);

    // All stored ids are joined here, so a repeat stored as a row of its own would show as a
    // second chat-77.
    EXPECT_EQ(Shell("select group_concat(fsChatid) from tbmessagedetail"), QStringLiteral("chat-77,chat-78"));
    EXPECT_EQ(start_.msgs[0].arrived->peerId, QStringLiteral("alice"));
    EXPECT_EQ(start_.msgs[0].arrived->noticeBits, winmsg::startwnd::kNoticeChatMessage);
}

TEST_F(PushStoreLive, StandinPushesOfEveryKindStored)
{
    const auto push = [&](int command, const QJsonObject& msg) {
        server_->Control({{"op", "push"}, {"user", kHistoryUser}, {"command", command}, {"msg", msg}});
    };
    push(21001,
         {{"sender", "p1"},
          {"cardid", "cp1"},
          {"name", "Pat"},
          {"text", "to me"},
          {"date", QJsonValue(qint64(kHistoryDate))}});
    push(21007, {{"sender", "p2"}, {"company", "co"}, {"text", "company"}, {"date", QJsonValue(qint64(kHistoryDate))}});
    push(21004, {{"id1", "n1"}, {"id2", "n2"}, {"msgtype", 3}, {"date", QJsonValue(qint64(kHistoryDate))}});
    // This one raises a notice but leaves no row in tbsystemmsg, as the last check shows.
    push(21004, {{"id1", "n1"}, {"msgtype", 32}});
    ASSERT_TRUE(Pump([&] { return start_.msgs.size() == 4; }));

    std::vector<std::pair<QString, int>> seen;
    for (const auto& m : start_.msgs)
        seen.push_back({m.arrived->peerId, m.arrived->noticeBits});
    // Peer and notice bits in order of arrival: both chat pushes give 4, while the two system
    // pushes differ by msgtype, 10 for 3 and 16 for 32.
    EXPECT_EQ(seen, (std::vector<std::pair<QString, int>>{{"p1", 4}, {"p2", 4}, {"n1", 10}, {"n1", 16}}));
    // The sender type is 0 for the person push and 10 for the company one. A missing name must be
    // stored as empty text, since in SQL joining with NULL would make the whole line NULL.
    EXPECT_EQ(Shell("select fsSenduserid || ':' || fsSendertype || ':' || fsName from tbmessagelist"
                    " order by fsSenduserid"),
              QStringLiteral("p1:0:Pat\np2:10:"));
    EXPECT_EQ(Shell("select fsType || ':' || fsUserid || ':' || fsId2 from tbsystemmsg"), QStringLiteral("3:n1:n2"));
}

}  // namespace
