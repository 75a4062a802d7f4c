// The merges after an upload run as one batch behind one wait box: whatever did not merge is
// told once, with its cause, and offered again; a cut answer is read again before it is told;
// an expired session asks for the login once; Cancel stops between two merges.
#include "company/clientpool/compubclient.h"
#include "company/clientpool/mergesummary.h"
#include "core/text/resultcodes.h"
#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/whenup.h"
#include "tests/company/companyfixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs each operation at once, as the fixture's runner does, and counts them: every operation
// a window waits for has a wait box of its own.
class CountingRunner final : public IOperationRunner {
public:
    void Start(WorkerThread& thread) override
    {
        ++started;
        sync.Start(thread);
    }
    int started = 0;
    SyncOperationRunner sync;
};

class MergeBatch : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        pool.SetCompany("CO1", "DP1");
        ClearRequests();
        SetOperationRunner(&counting);
    }
    // `count` pairs S0001/PC1001 ..., each keeping the uploaded card.
    static TSameCardPairs Pairs(int count)
    {
        TSameCardPairs pairs;
        for (int i = 1; i <= count; ++i) {
            TSameCardPair pair;
            pair.same.cardid = QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
            pair.same.scardid = QStringLiteral("PC%1").arg(1000 + i);
            pair.choice = TSameCardPair::kKeepUploaded;
            pairs.push_back(std::move(pair));
        }
        return pairs;
    }
    // The merge answers, in order: a reply each, or a script object as the stand-in takes it.
    void Answer(const QList<QJsonObject>& scripts) const
    {
        for (const QJsonObject& script : scripts) {
            QJsonObject s = script;
            s["path"] = "unitecompanycard";
            standin.Admin("script", QJsonDocument(s));
        }
    }
    static QJsonObject Reply(int code) { return {{"reply", QJsonObject{{"returnCode", code}}}}; }
    QStringList Kept() const
    {
        QStringList ids;
        for (const QJsonObject& body : Bodies("unitecompanycard"))
            ids << body["tocardid"].toString();
        return ids;
    }
    static QStringList Ids(const TSameCardPairs& pairs)
    {
        QStringList ids;
        for (const TSameCardPair& pair : pairs)
            ids << pair.same.cardid;
        return ids;
    }
    static QStringList IdsFrom(int first, int last)
    {
        QStringList ids;
        for (int i = first; i <= last; ++i)
            ids << QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
        return ids;
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const auto& q : prompter.asked)
            out << q.text;
        return out;
    }

    CountingRunner counting;
    TfmComPubClient pool;
};

TEST_F(MergeBatch, EveryMergeRefusedIsToldOnceAndEveryPairOfferedAgain)
{
    QList<QJsonObject> refusals;
    for (int i = 0; i < 40; ++i)
        refusals << Reply(-2504);
    Answer(refusals);
    const TfmComPubClient::TMergeOutcome outcome = pool.MergeCards(Pairs(40));
    EXPECT_EQ(counting.started, 1) << "one operation, one wait box";
    EXPECT_EQ(Kept(), IdsFrom(1, 40)) << "each pair once, in order";
    TMergeTally told;
    told.notMerged = 40;
    told.causes = {-2504};
    told.offeredAgain = true;
    EXPECT_EQ(Texts(), QStringList{MergeSummaryText(told)}) << "one message box";
    EXPECT_EQ(Ids(outcome.again), IdsFrom(1, 40));
    EXPECT_FALSE(outcome.reread);
    EXPECT_EQ(relogins, 0);
}

// The batch ends where every later merge would fail as well; what was not sent is offered again.
TEST_F(MergeBatch, AServiceThatStopsInTheMiddleEndsTheBatchThere)
{
    const struct {
        const char* name;
        QJsonObject third;  // the answer to the third merge
        int cause;
    } cases[] = {
        {"an error page", {{"status", 502}}, ServiceStatusCode(502)},
        {"a refusal of this card only, then the service's error", Reply(-2504), -2504},
    };
    for (const auto& c : cases) {
        ClearRequests();
        prompter.asked.clear();
        counting.started = 0;
        QList<QJsonObject> scripts{Reply(0), Reply(0), c.third};
        const bool refusal = c.cause == -2504;
        if (refusal)
            scripts << Reply(0) << QJsonObject{{"status", 500}};
        Answer(scripts);
        const TfmComPubClient::TMergeOutcome outcome = pool.MergeCards(Pairs(10));
        EXPECT_EQ(counting.started, 1) << c.name;
        EXPECT_EQ(Kept(), IdsFrom(1, refusal ? 5 : 3)) << c.name << ": nothing is sent after the stop";
        TMergeTally told;
        told.merged = refusal ? 3 : 2;
        told.notMerged = refusal ? 7 : 8;
        told.causes = refusal ? std::vector<int>{-2504, ServiceStatusCode(500)} : std::vector<int>{c.cause};
        told.offeredAgain = true;
        EXPECT_EQ(Texts(), QStringList{MergeSummaryText(told)}) << c.name;
        EXPECT_EQ(Ids(outcome.again), refusal ? QStringList{"S0003"} + IdsFrom(5, 10) : IdsFrom(3, 10)) << c.name;
    }
}

// The service merged the pair and the answer was lost: the pool's list is read again before the
// box says so, and the pair is not offered again.
TEST_F(MergeBatch, ACutAnswerIsReadAgainToldAsUnknownAndNotOfferedAgain)
{
    pool.MenuItem(TfmComPubClient::kMyUploads)->trigger();
    counting.started = 0;
    Answer({Reply(0), {{"dropafter", true}}});
    ClearRequests();
    const TfmComPubClient::TMergeOutcome outcome = pool.MergeCards(Pairs(4));
    EXPECT_EQ(Kept(), IdsFrom(1, 2)) << "a network that just broke gets no further merge";
    EXPECT_EQ(counting.started, 2) << "the merges, then the list read again";
    EXPECT_TRUE(outcome.reread);
    const QList<QJsonObject> lists = Bodies("enumclientcard");
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0]["flag"].toInt(), 2) << "the view shown";
    TMergeTally told;
    told.merged = 1;
    told.notMerged = 2;
    told.unknown = 1;
    told.offeredAgain = true;
    EXPECT_EQ(Texts(), QStringList{MergeSummaryText(told)});
    EXPECT_TRUE(Texts().value(0).contains(UnknownOutcomeText(true))) << "it says the list was read again";
    EXPECT_EQ(Ids(outcome.again), IdsFrom(3, 4)) << "the cut one is not offered again";
}

TEST_F(MergeBatch, AnExpiredSessionAsksForTheLoginOnce)
{
    standin.Script("unitecompanycard", R"({"returnCode":-903})", 20);
    const TfmComPubClient::TMergeOutcome outcome = pool.MergeCards(Pairs(8));
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(counting.started, 1);
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].contains(ErrorCodeText(-903)));
    const QStringList kept = Kept();
    EXPECT_EQ(QSet<QString>(kept.begin(), kept.end()), QSet<QString>{"S0001"})
        << "the first merge, repeated once after the silent login, and no other";
    EXPECT_EQ(Ids(outcome.again), IdsFrom(1, 8));
}

TEST_F(MergeBatch, CancelStopsBeforeTheNextMergeNeverInsideOne)
{
    // The second merge takes its time: Cancel comes while it is under way.
    Answer({Reply(0), {{"reply", QJsonObject{{"returnCode", 0}}}, {"delay", 2.0}}});
    int boxes = 0;
    bool stoppingShown = false;
    TfmComPubClient::TMergeOutcome outcome;
    {
        testsupport::JoiningOperationRunner threads;
        testsupport::WhenUp<TfrmShowInfo>([&](TfrmShowInfo& box) {
            ++boxes;
            ASSERT_TRUE(QTest::qWaitFor([&] { return Requests("unitecompanycard").size() == 2; }));
            ASSERT_TRUE(box.CancelButton());
            QTest::mouseClick(box.CancelButton(), Qt::LeftButton);
            stoppingShown = box.isVisible() && box.TextLabel()->text() == LoadResText(5435);
        });
        outcome = pool.MergeCards(Pairs(6));
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(stoppingShown) << "the box stays and says it finishes the merge under way";
    EXPECT_EQ(Kept(), IdsFrom(1, 2));
    TMergeTally told;
    told.merged = 2;
    told.notMerged = 4;
    told.stoppedByUser = true;
    told.offeredAgain = true;
    EXPECT_EQ(Texts(), QStringList{MergeSummaryText(told)}) << "the merge under way was answered, not cut";
    EXPECT_EQ(Ids(outcome.again), IdsFrom(3, 6));
}

TEST_F(MergeBatch, MergesThatAllGoThroughShowNoBox)
{
    Answer({Reply(0), Reply(0), Reply(0)});
    const TfmComPubClient::TMergeOutcome outcome = pool.MergeCards(Pairs(3));
    EXPECT_EQ(Kept(), IdsFrom(1, 3));
    EXPECT_EQ(counting.started, 1);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(outcome.again.empty());
    EXPECT_FALSE(outcome.reread);
}

}  // namespace
