#include "core/base/globals.h"
#include "core/store/cardcache.h"
#include "core/winmsg/winmsgids.h"
#include "tests/work/standinfixture.h"
#include "tests/work/winmsgtestutil.h"
#include "work/facades/account.h"
#include "work/facades/cards.h"
#include "work/operationrunner.h"
#include "work/servertime.h"
#include "work/workers/threadgetupdate.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// A row as the cache holds it. The exid matters for deletions, as the service may name a card by
// that id instead of its card id.
tagBrowcard_oParam UpdateCard(const QString& cardid, const QString& exid = {})
{
    tagBrowcard_oParam c;
    c.cardid = cardid;
    c.exid = exid;
    c.name101 = "name " + cardid;
    return c;
}

// A collection row of browcards_o with every key the service sends.
QByteArray ListedCard(const char* cardid)
{
    return QByteArray(R"({"cardid":")") + cardid
        + R"(","userid":"u1","101":"Ann Lee","101py":"annlee","102":"Acme","exid":"","cardtype":0,"type":0,)"
          R"("source":0,"vpi":0,"signcount":0,"lasttime":1700000000000,"lastinteracttime":1700000000000,)"
          R"("receivetime":1700000000000,"replytime":0,"mails":[]})";
}

const QByteArray kCardXml = "<C><S><I><TP>101</TP><T>Ann Lee</T></I><I><TP>102</TP><T>Acme</T></I></S></C>";

struct Posted {
    int msg;
    // Separates the two kinds of deletion message: 0 comes with card ids, 1 with exids.
    qintptr lParam;
    std::optional<QStringList> ids;  // nullopt: the list's request failed
};

class CardUpdateTest : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // Set before any worker is started. The runner is a member of this fixture, so TearDown
        // has to take the pointer back.
        SetOperationRunner(&runner);
        cache = std::make_shared<TSqliteMethod>("u1", dir.path() + '/');
        ASSERT_TRUE(cache->Ready());
        // Three rows with different fates: A is deleted by card id, X by its exid E1, and B is
        // never named by the service and must survive.
        QList<tagBrowcard_oParam> cards{UpdateCard("A"), UpdateCard("B"), UpdateCard("X", "E1")};
        ASSERT_EQ(cache->InsertCards(cards), 1);
        // A small known value, so that the start time in the requests and any later move of the
        // stored time are easy to recognise.
        cache->SetLastUpdate(1000);
        main.onMessage = [this](WinMsgEvent& m) {
            Posted p{m.msg, m.lParam, std::nullopt};
            // Get gives null when the message carries another type. If neither type matches, ids
            // stays nullopt, which is kept apart from a list that arrived empty.
            if (auto* d = m.payload.Get<DeletedCards>()) {
                p.ids = QStringList();
                for (const auto& x : *d)
                    p.ids->push_back(x.id);
            } else if (auto* c = m.payload.Get<ChangedCards>()) {
                p.ids = QStringList();
                for (const auto& x : *c)
                    p.ids->push_back(x.cardid);
            }
            posted.push_back(p);
        };
    }
    void TearDown() override
    {
        SetOperationRunner(nullptr);
        StandinFixture::TearDown();
    }

    void Run(CardCacheFile cacheFile = CardCacheFile::Existing)
    {
        std::make_shared<TThreadUpdateCard>(cacheFile, main.Id(), cache)->Resume();
        // No event loop runs during the test, so messages posted by the worker would otherwise
        // stay queued and the recorded list would be empty.
        QCoreApplication::sendPostedEvents();
    }

    // Sorted, so that the comparisons do not depend on the order in which the cache returns rows.
    // A failed search counts as no rows.
    QStringList CachedIds() const
    {
        int total = 0;
        QStringList ids;
        for (const auto& c : cache->SearchCards(total, 0, 0, QString()).value_or(QList<tagBrowcard_oParam>{}))
            ids << c.cardid;
        ids.sort();
        return ids;
    }

    // Replies to the same request are used in the order scripted: the first getdeletelist answers
    // for card ids and the second for exids. The list of changed cards is left to the caller,
    // since the tests differ in whether it succeeds.
    void ScriptChanges(const QByteArray& reupdate)
    {
        standin.Script("getdeletelist", R"({"returnCode":0,"returnValue":{"ids":[{"id":"A","lasttime":5}]}})");
        standin.Script("getdeletelist", R"({"returnCode":0,"returnValue":{"ids":[{"id":"E1","lasttime":5}]}})");
        standin.Script("getreupdatelist", reupdate);
        standin.Script("getreupdateother",
                       R"({"returnCode":0,"returnValue":{"ids":[{"id":"E2","peercardid":"D","peeruserid":"u9",)"
                       R"("exdate":1700000000000,"peerlasttime":1700000000000}]}})");
        standin.Script("downcard",
                       R"({"returnCode":0,"returnValue":{"carddata":")" + kCardXml
                           + R"(","cardtype":0,"hasex":0,"signcount":0}})");
        standin.Script("downcard",
                       R"({"returnCode":0,"returnValue":{"carddata":"<C/>","cardtype":16,"hasex":0,"signcount":0}})");
    }

    QTemporaryDir dir;
    SyncOperationRunner runner;
    std::shared_ptr<TSqliteMethod> cache;
    TestReceiver main;
    std::vector<Posted> posted;
};

TEST_F(CardUpdateTest, ChangesReachCacheAndMainWindowInOrder)
{
    ScriptChanges(R"({"returnCode":0,"returnValue":{"ids":[{"id":"C","lasttime":7}]}})");
    ASSERT_FALSE(cache->SearchIndexCurrent());
    Run();

    EXPECT_FALSE(cache->SearchIndexCurrent()) << "no word search index is read: the collection searches online";
    // From A, B and X, the deletions take A and, through E1, X. The changed list adds C and the
    // exchanged list adds D, taken from peercardid and not from the entry's id E2.
    EXPECT_EQ(CachedIds(), (QStringList{"B", "C", "D"}));
    using namespace winmsg::mainwnd;
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].msg, WM_MAIN_CARDSDELETED);
    EXPECT_EQ(posted[0].lParam, 0);
    EXPECT_EQ(posted[0].ids, QStringList{"A"});
    EXPECT_EQ(posted[1].msg, WM_MAIN_CARDSDELETED);
    EXPECT_EQ(posted[1].lParam, 1);
    EXPECT_EQ(posted[1].ids, QStringList{"E1"});
    EXPECT_EQ(posted[2].msg, WM_MAIN_CARDSUPDATED);
    EXPECT_EQ(posted[2].ids, QStringList{"C"});
    EXPECT_EQ(posted[3].msg, WM_MAIN_CARDSUPDATED);
    EXPECT_EQ(posted[3].ids, QStringList{"D"});

    // Completed from the card records: type, and name and company from the card XML.
    int total = 0;
    // Only C can match. Its download carries the XML with Acme, while the one for D is an empty
    // card without a company.
    const auto cards = cache->SearchCards(total, 0, 0, "Acme");
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->size(), 1);
    EXPECT_EQ(cards->at(0).cardid, "C");
    EXPECT_EQ(cards->at(0).name101, "Ann Lee");
    EXPECT_EQ(cards->at(0).company102, "Acme");

    // Every list asked from the stored time; the stored time moved on to this run's start.
    for (const QString path : {"getdeletelist", "getreupdatelist", "getreupdateother"})
        for (const QJsonObject& body : Bodies(path))
            EXPECT_EQ(body["starttime"].toInteger(), 1000) << path.toStdString();
    EXPECT_GT(cache->GetLastUpdate(), 1000);
    EXPECT_EQ(Bodies("downcard").size(), 2);
}

TEST_F(CardUpdateTest, FailedRequestKeepsStoredTimeForRetry)
{
    ScriptChanges(R"({"returnCode":-5})");
    Run();

    // Moving the time on would lose the changes in the refused list for good. The other lists are
    // still applied, so the next run asks for them again and has to cope with changes it already
    // holds.
    EXPECT_EQ(cache->GetLastUpdate(), 1000);
    EXPECT_EQ(CachedIds(), (QStringList{"B", "D"}));
    ASSERT_EQ(posted.size(), 4u);
    // The message is sent even for the failed list, without a payload, so the window can tell a
    // failure from a list with no changes.
    EXPECT_FALSE(posted[2].ids.has_value());
    EXPECT_EQ(posted[3].ids, QStringList{"D"});
}

TEST_F(CardUpdateTest, NewCacheLoadsWholeCollectionWithoutDeletions)
{
    standin.Script("browcards_o",
                   R"({"returnCode":0,"returnValue":{"tcount":2,"cards":[)" + ListedCard("N1") + "," + ListedCard("N2")
                       + "]}}");
    Run(CardCacheFile::New);
    EXPECT_FALSE(cache->SearchIndexCurrent());
    // The loaded collection replaces the rows from SetUp. No deletions are asked for, no message
    // is posted and the stored time stays as it was.
    EXPECT_EQ(CachedIds(), (QStringList{"N1", "N2"}));
    EXPECT_TRUE(Bodies("getdeletelist").isEmpty());
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(cache->GetLastUpdate(), 1000);
}

TEST_F(CardUpdateTest, NewCacheKeepsOldRowsWhenCollectionCannotBeLoaded)
{
    standin.Script("browcards_o", R"({"returnCode":-5})");
    Run(CardCacheFile::New);
    // The old rows may go only once the collection has arrived. Clearing them first would leave an
    // empty cache after a refusal.
    EXPECT_EQ(CachedIds(), (QStringList{"A", "B", "X"}));
}

// Right after login the clock offset is the login's estimate, which puts the service's time up
// to a second ahead of its clock, and the first sync asks from the time the cache was made.
// Against the stand-in's real clock: a card taken in that second must reach the cache and the
// main window all the same.
class FirstSyncTest : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        SetOperationRunner(&runner);
        g_ServerTimeOffsetMs = 0;
        SyncServerClockAtLogin(CtrlGetServerTime);
        // With an offset of 0 the service's time would not be shifted at all, and the tests below
        // would pass without testing anything.
        ASSERT_NE(g_ServerTimeOffsetMs.load(), 0);
        cache = std::make_shared<TSqliteMethod>("10001", dir.path() + '/');
        // Made after the clock estimate, because the time of making has to carry the estimate's
        // error. NewFile confirms that no earlier cache was opened.
        ASSERT_TRUE(cache->NewFile());
        main.onMessage = [this](WinMsgEvent& m) {
            if (auto* c = m.payload.Get<ChangedCards>())
                for (const auto& x : *c)
                    posted << x.cardid;
        };
    }
    void TearDown() override
    {
        // The offset is global and would shift the time for tests that run later in the same
        // process.
        g_ServerTimeOffsetMs = 0;
        SetOperationRunner(nullptr);
        StandinFixture::TearDown();
    }

    void Sync()
    {
        std::make_shared<TThreadGetUpdate>(main.Id(), cache)->Resume();
        QCoreApplication::sendPostedEvents();
    }
    bool Cached(const QString& cardId) const
    {
        int total = 0;
        const auto cards = cache->SearchCards(total, 0, 0, QString());
        // A failed search gives false, the same as a card that is not there.
        return cards && std::any_of(cards->begin(), cards->end(), [&](const auto& c) { return c.cardid == cardId; });
    }

    QTemporaryDir dir;
    SyncOperationRunner runner;
    std::shared_ptr<TSqliteMethod> cache;
    TestReceiver main;
    QStringList posted;
};

TEST_F(FirstSyncTest, ACardTakenRightAfterTheCacheWasMadeIsFetched)
{
    // Taken after the cache was made and before the first sync, which is the gap the estimate
    // could hide.
    ASSERT_TRUE(CtrlReceiveCard("C10004", "", 0));
    Sync();
    EXPECT_TRUE(Cached("C10004"));
    EXPECT_TRUE(posted.contains("C10004"));
}

TEST_F(FirstSyncTest, ACardTakenRightAfterASyncIsFetchedByTheNext)
{
    Sync();
    // Makes sure the card was not held beforehand, so that finding it later is the work of the
    // second sync. That sync asks from the time stored by the first, which must not lie past the
    // moment the card is taken.
    ASSERT_FALSE(Cached("C10004"));
    ASSERT_TRUE(CtrlReceiveCard("C10004", "", 0));
    Sync();
    EXPECT_TRUE(Cached("C10004"));
    EXPECT_TRUE(posted.contains("C10004"));
}

}  // namespace
