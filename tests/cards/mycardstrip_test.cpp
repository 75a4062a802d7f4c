// The strip's own card on the collection's first load: only the service's word that the user has
// none (-701) says so; a read that failed says the card could not be read, with Retry, and the
// strip fills by itself once the service answers again, or on Retry.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/mydefcard.h"
#include "core/net/serviceanswers.h"
#include "core/text/nothingtext.h"
#include "core/text/restext.h"
#include "service/base/requestpace.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "tests/cards/collectionfixture.h"
#include "tests/common/handclock.h"
#include "work/facades/cards.h"
#include "work/operations/cardops.h"
#include "work/workers/defaultcardretry.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kNoCardText = 464;
constexpr int kCardUnreadText = 5114;
const QString kDemoName = QStringLiteral("演示用户");

struct StripCase {
    const char* name;
    const char* path;
    QJsonObject script;  // an admin "script", without its path
};

// Each step of the default card is tried three times while it fails.
const StripCase kFailedReads[] = {
    {"default card: service error", "getdefaultcard", {{"status", 500}, {"times", 3}}},
    {"default card: not JSON", "getdefaultcard", {{"raw", "<html>busy</html>"}, {"times", 3}}},
    {"default card: error code", "getdefaultcard", {{"reply", QJsonObject{{"returnCode", -1}}}, {"times", 3}}},
    {"card download: service error", "downcard", {{"status", 500}, {"times", 3}}},
    {"card download: cut JSON", "downcard", {{"raw", R"({"returnCode":0,"returnValue":{)"}, {"times", 3}}},
};

class MyCardStrip : public CollectionFixture {
protected:
    void ScriptNext(const QString& path, QJsonObject script) const
    {
        script["path"] = path;
        standin.Admin("script", QJsonDocument(script));
    }
    // The page after its first load: the strip read, the list sorted by time.
    static bool FirstLoadDone(const TfmQuorel& page)
    {
        return WaitFor([&] { return page.ListOrder() == CardListOrder::ByTime && page.Model()->Count() == 20; });
    }
    static QString Name(const TfmQuorel& page) { return page.Strip()->NameLabel()->text(); }
    void Outage(bool on) const { standin.Admin("outage", QJsonDocument(QJsonObject{{"on", on}})); }
    // The paths of every request the stand-in saw since it was last cleared.
    QSet<QString> AskedPaths() const
    {
        QSet<QString> paths;
        for (const QJsonValue& r : standin.Admin("requests").array())
            paths << r["path"].toString();
        return paths;
    }
    static bool RetryShown(const TfmQuorel& page) { return page.Strip()->RetryLink()->isVisibleTo(page.Strip()); }
};

TEST_F(MyCardStrip, OnlyTheServicesNoCardSaysThereIsNone)
{
    ScriptNext("getdefaultcard", {{"reply", QJsonObject{{"returnCode", -701}}}, {"times", 3}});
    TfmQuorel page;
    page.show();
    ASSERT_TRUE(FirstLoadDone(page));
    EXPECT_EQ(Name(page), NothingText(kNoCardText));
    EXPECT_FALSE(RetryShown(page));
    EXPECT_FALSE(page.Strip()->ReadFailed());
}

TEST_F(MyCardStrip, AFailedReadSaysSoWithRetry)
{
    for (const StripCase& c : kFailedReads) {
        SCOPED_TRACE(c.name);
        ScriptNext(c.path, c.script);
        TfmQuorel page;
        page.show();
        ASSERT_TRUE(FirstLoadDone(page));
        EXPECT_EQ(Name(page), LoadResText(kCardUnreadText));
        EXPECT_NE(Name(page), NothingText(kNoCardText));
        ASSERT_TRUE(RetryShown(page));
        EXPECT_TRUE(page.Strip()->ReadFailed());

        QTest::mouseClick(page.Strip()->RetryLink(), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return Name(page) == kDemoName; })) << Name(page).toStdString();
        EXPECT_FALSE(RetryShown(page));
        EXPECT_FALSE(page.Strip()->ReadFailed());
    }
    EXPECT_TRUE(prompter.asked.empty()) << "told in the strip, not in a box";
}

// After an outage the strip does not wait for a click: the first answer of the service to any
// request reads the card again, once the request pace lets the failed request go again.
TEST_F(MyCardStrip, FillsByItselfWhenTheServiceAnswersAgain)
{
    testsupport::HandClock clock;
    TRequestPace::Instance().Reset();
    ScriptNext("getdefaultcard", {{"status", 500}, {"times", 3}});
    TfmQuorel page;
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(FirstLoadDone(page));
    ASSERT_TRUE(page.Strip()->ReadFailed());
    const qsizetype asked = Bodies("getdefaultcard").size();

    QTest::mouseClick(page.FoldersButton(), Qt::LeftButton);
    ASSERT_TRUE(page.FolderPanelShown());
    ASSERT_TRUE(WaitFor([&] { return TRequestPace::Instance().Waiting() > 0; }));
    clock.Advance(TRequestPace::PauseAfter(CardOps::kDefaultCardTries));
    EXPECT_TRUE(WaitFor([&] { return Name(page) == kDemoName; })) << Name(page).toStdString();
    EXPECT_FALSE(RetryShown(page));
    EXPECT_EQ(Bodies("getdefaultcard").size(), asked + 1) << "asked again once";
}

// An idle program after an outage: nothing is clicked and nothing else is asked, and the strip
// reads the card by itself once its retry's first pause has passed, and with it the request
// pace's after the three failed tries of the page's own read.
TEST_F(MyCardStrip, FillsByItselfAfterAnOutageWhenNothingElseIsAsked)
{
    testsupport::HandClock clock;
    TRequestPace::Instance().Reset();
    // Without the card cache the page shows no rows, whose details and pictures would ask more.
    SetBrowseCardCache(nullptr);
    Outage(true);
    TfmQuorel page;
    page.show();
    ASSERT_TRUE(WaitFor([&] {
        return page.ListOrder() == CardListOrder::ByTime && page.CardListState()->Shown() == ListRead::Failed;
    }));
    ASSERT_TRUE(page.Strip()->ReadFailed());
    EXPECT_EQ(Name(page), LoadResText(kCardUnreadText));

    Outage(false);
    ClearRequests();
    clock.Advance(std::max(TDefaultCardRetry::kPauses.firstMs, TRequestPace::PauseAfter(CardOps::kDefaultCardTries)));
    EXPECT_TRUE(WaitFor([&] { return Name(page) == kDemoName; })) << Name(page).toStdString();
    EXPECT_FALSE(RetryShown(page));
    EXPECT_FALSE(page.MyCardRetry().Failing());
    EXPECT_EQ(AskedPaths(), (QSet<QString>{QStringLiteral("getdefaultcard"), QStringLiteral("downcard")}));
    EXPECT_EQ(Bodies("getdefaultcard").size(), 1) << "read once, in one try";
}

// Only the own card's request fails while the service answers everything else. Each answer is a
// sign that the card may come; the reads those signs start are the program's own, one try each,
// so the request pace spaces them like any repeat of a failure: a few tries a minute, not three
// tries at every sign.
TEST_F(MyCardStrip, AnswersToOtherRequestsReadAFailingCardAFewTimesAMinute)
{
    testsupport::HandClock clock;
    TRequestPace::Instance().Reset();
    ScriptNext("getdefaultcard", {{"status", 500}, {"times", 1000}});
    TfmQuorel page;
    page.show();
    ASSERT_TRUE(FirstLoadDone(page));
    ASSERT_TRUE(page.Strip()->ReadFailed());
    const qsizetype asked = Bodies("getdefaultcard").size();

    constexpr int kSeconds = 40;
    for (int second = 0; second < kSeconds; ++second) {
        clock.Advance(1000);
        TServiceAnswers::Instance().Told(true);
        // The sign reaches the page queued; a read it starts ends, or waits its turn in the pace.
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents();
            return !page.ReadingMyCard() || TRequestPace::Instance().Waiting() > 0;
        }));
    }
    EXPECT_LE(Bodies("getdefaultcard").size() - asked, 3) << "in " << kSeconds << " s of answers elsewhere";
    EXPECT_TRUE(page.Strip()->ReadFailed());
}

}  // namespace
