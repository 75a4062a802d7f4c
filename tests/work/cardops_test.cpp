#include "core/store/cardcache.h"
#include "service/base/requestpace.h"
#include "tests/common/handclock.h"
#include "tests/work/operationcase.h"
#include "work/facades/cards.h"
#include "work/operations/cardops.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Takes the list as auto so that the collection page and the own-card list can both be compared by
// card id alone.
QStringList CardIds(const auto& list)
{
    return IdsOf(list, [](const auto& card) { return card.cardid; });
}

class CardOpsTest : public OperationCaseTest {};

TEST_F(CardOpsTest, CardDownloadAndRemarks)
{
    // A row reads in this order: name, operation, a function that fills the record, replies
    // scripted beforehand, requests expected in order, a check of the record, and the expected
    // code. An expected body may name just some of the keys: the first row lists five for
    // downcard, the second row only cardid for the same operation.
    RunCases({
        OperationRow(
            "Download: downloads the card in full", CardOps::Download, [](tagDownloadCard& p) { p.cardId = "C10002"; },
            {}, {{"downcard", R"({"cardid":"C10002","cardclass":0,"addtioninfo":"","flag":1,"type":0})"}},
            [](const tagDownloadCard& p) {
                // The assertion guards the dereferences below. Inside a lambda it ends this check
                // only, so the table itself goes on.
                ASSERT_TRUE(p.result);
                EXPECT_TRUE(p.result->carddata.contains(QStringLiteral("<TP>101</TP><T>李四</T>")))
                    << "the card of 李四";
                EXPECT_EQ(p.result->cardtype, 0x10);
                EXPECT_EQ(p.code, 0);
            },
            0),
        OperationRow(
            "Download: of a card the service lacks leaves no card and its code", CardOps::Download,
            [](tagDownloadCard& p) { p.cardId = "NOPE"; }, {}, {{"downcard", R"({"cardid":"NOPE"})"}},
            [](const tagDownloadCard& p) {
                // On refusal the result stays null, so a caller has to test it before reading the
                // card data. The -702 appears twice in this row: in the record's own code field,
                // checked here, and as the code the row expects at the end.
                EXPECT_FALSE(p.result);
                EXPECT_EQ(p.code, -702) << "the record carries the download's own code";
            },
            -702),
        OperationRow(
            "DownloadWithRemarks: asks for every remark, then downloads", CardOps::DownloadWithRemarks,
            [](tagDownloadCardWithRemarks& p) { p.cardId = "C10003"; },
            {{"viewcardremarknew",
              R"({"returnCode":0,"returnValue":{"remarks":[{"remarkid":"RM1","remark":"老客户",)"
              R"("recordtime":1700000000000,"recordcardid":"C10001","record101":"演示用户","remarktype":0,)"
              R"("clientid":"K1","clientname":"重点客户"}],"tcount":7}})"}},
            {{"viewcardremarknew", R"({"pageno":0,"countperpage":0,"pcardid":"C10003"})"},
             {"downcard", R"({"cardid":"C10003","flag":1})"}},
            [](const tagDownloadCardWithRemarks& p) {
                ASSERT_TRUE(p.remarks);
                ASSERT_EQ(p.remarks->size(), 1u);
                EXPECT_EQ(p.remarks->front()->remark, "老客户");
                // The scripted reply holds one remark but a tcount of 7. The total must therefore
                // come from the service's count and not from the size of the list, which is 1.
                EXPECT_EQ(p.remarkTotal, 7);
                ASSERT_TRUE(p.card);
                EXPECT_TRUE(p.card->carddata.contains(QStringLiteral("<TP>101</TP><T>王五</T>"))) << "the card of 王五";
            },
            0),
        OperationRow(
            "DownloadWithRemarks: with refused remarks still downloads; the download's code remains",
            CardOps::DownloadWithRemarks, [](tagDownloadCardWithRemarks& p) { p.cardId = "C10003"; },
            {{"viewcardremarknew", R"({"returnCode":-5})"}}, {{"viewcardremarknew"}, {"downcard"}},
            [](const tagDownloadCardWithRemarks& p) {
                // The remarks are refused with -5, yet the row ends with code 0, because the
                // download that follows sets the code last. A caller can recognise the refusal
                // only by the null remarks, as the total of 0 would also fit a card without any.
                EXPECT_FALSE(p.remarks);
                EXPECT_EQ(p.remarkTotal, 0);
                EXPECT_TRUE(p.card);
            },
            0),
    });
}

TEST_F(CardOpsTest, CollectionPage)
{
    // Builds the fill function for the rows that differ just in withDefault. The flag is captured
    // by value because the returned lambda runs after this call has ended.
    auto page = [](bool withDefault) {
        return [withDefault](tagBrowseCards& p) {
            p.pageNo = 1;
            p.pageSize = 20;
            p.foldId = "F1";
            p.withDefault = withDefault;
        };
    };
    RunCases({
        OperationRow(
            "without the default card exactly one request", CardOps::BrowseCards, page(false), {},
            {{"browcards_o", R"({"pageno":1,"countperpage":20,"range":3,"foldid":"F1","sorttype":0})"}},
            [](const tagBrowseCards& p) {
                EXPECT_EQ(CardIds(p.result), QStringList{"C10002"});
                EXPECT_EQ(p.total, 1);
                // Without withDefault the XML stays empty, and the expected list holds no
                // getdefaultcard or downcard request.
                EXPECT_TRUE(p.defaultCardXml.isEmpty());
            },
            0),
        OperationRow(
            "search words go instead of the folder", CardOps::BrowseCards,
            [](tagBrowseCards& p) {
                // foldId is filled in as well as like, while the expected body carries like and no
                // foldid: the search words take the folder's place. Page 2 with size 1 also shows
                // both numbers passed through unchanged.
                p.pageNo = 2;
                p.pageSize = 1;
                p.foldId = "F1";
                p.like = "王";
            },
            {}, {{"browcards_o", R"({"pageno":2,"countperpage":1,"range":3,"like":"王"})"}}, nullptr, 0),
        OperationRow(
            "with the default card: its XML beside the page", CardOps::BrowseCards, page(true), {},
            {{"getdefaultcard"}, {"downcard", R"({"cardid":"C10001","cardclass":0,"flag":1})"}, {"browcards_o"}},
            [](const tagBrowseCards& p) {
                // The record never names C10001. The id reaches the downcard request from the
                // reply to getdefaultcard, which is why these two requests have to run in that
                // order. The page comes last and its list is the same as without the default card.
                EXPECT_TRUE(p.defaultCardXml.contains(QStringLiteral("<TP>101</TP><T>演示用户</T>")))
                    << "the default card";
                EXPECT_EQ(CardIds(p.result), QStringList{"C10002"});
            },
            0),
        OperationRow(
            "a failing collection leaves the record's list null", CardOps::BrowseCards, page(false),
            {{"browcards_o", R"({"returnCode":-9})"}}, {{"browcards_o"}},
            [](const tagBrowseCards& p) { EXPECT_FALSE(p.result); }, -9),
    });
}

// The default card and its download are each tried a bounded number of times, with the page
// fetched whatever came of them. The stand-in fails exactly as often as scripted and then
// answers, so one more try would find the card.
TEST_F(CardOpsTest, DefaultCardTriesAreBounded)
{
    // Taken from the operation itself, so the rows below follow when the number of tries changes.
    constexpr int kTries = CardOps::kDefaultCardTries;
    struct Row {
        const char* name;
        int defaultFailures;  // refusals by the service
        int downFailures;     // answers that are no reply (HTTP 503)
        int downRequests;
        bool xml;
    };
    // The two steps are counted separately. In the third row the default card's id arrives at the
    // first request, and only the download is repeated, so kTries downloads go with a single
    // getdefaultcard. In the last row each step fails kTries - 1 times and still succeeds, which a
    // shared count would not allow.
    const Row rows[] = {
        {"no default card in every try", kTries, 0, 0, false},
        {"the last default request answers", kTries - 1, 0, 1, true},
        {"the download fails every try", 0, kTries, kTries, false},
        {"both come on the last try", kTries - 1, kTries - 1, kTries, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The counts below are meant per row, so requests logged by the row before must go first.
        ClearRequests();
        // A script is added only when a failure is wanted. Each row's failures are used up within
        // the row, since the operation makes at least that many requests, and none are left to
        // spoil the next one.
        if (r.defaultFailures)
            standin.Admin("script",
                          QJsonDocument(QJsonObject{{"path", "getdefaultcard"},
                                                    {"reply", QJsonObject{{"returnCode", -701}}},
                                                    {"times", r.defaultFailures}}));
        if (r.downFailures)
            standin.Admin("script",
                          QJsonDocument(QJsonObject{{"path", "downcard"}, {"status", 503}, {"times", r.downFailures}}));
        auto rec = std::make_shared<tagBrowseCards>(tagBrowseCards{.pageNo = 1, .pageSize = 20, .withDefault = true});
        const Operation thread = CardOps::BrowseCards(rec);
        thread->SetReplyWindow(box.Id());
        RunReported(thread);
        // One request more than the failures, capped at kTries. With no failures that is 1, with
        // kTries - 1 failures it is kTries, and with kTries failures the cap keeps it at kTries
        // instead of kTries + 1.
        EXPECT_EQ(Requests("getdefaultcard").size(), std::min(r.defaultFailures + 1, kTries));
        EXPECT_EQ(Requests("downcard").size(), r.downRequests);
        // Failed tries for the default card must neither prevent the page nor repeat it.
        EXPECT_EQ(Requests("browcards_o").size(), 1);
        EXPECT_EQ(rec->defaultCardXml.isEmpty(), !r.xml);
        EXPECT_TRUE(rec->result);
        // The page is fetched last, so its 0 replaces whatever code the default card's failures
        // left. Only the empty XML tells that the default card is absent.
        EXPECT_EQ(LastMethodResult, 0) << "the page's code is what the window words";
    }
}

// The default card alone, as the Cards page's own-card strip reads it again: the card, the
// service's word that the user has none, or the code of what failed, never an empty "none".
TEST_F(CardOpsTest, DefaultCardReadTellsTheCardNoCardOrTheFailure)
{
    constexpr int kTries = CardOps::kDefaultCardTries;
    struct Row {
        const char* name;
        QJsonObject script;  // none: the stand-in answers
        bool xml;
        bool noCard;
    };
    // The second row is an answer from the service, a refusal with -701, while the third is an
    // HTTP error. Both leave the XML empty, so the code alone separates a user without a card from
    // a failed read.
    const Row rows[] = {
        {"the card", {}, true, false},
        {"no card of the user's own",
         {{"path", "getdefaultcard"}, {"reply", QJsonObject{{"returnCode", -701}}}, {"times", kTries}},
         false,
         true},
        {"the service failing", {{"path", "getdefaultcard"}, {"status", 500}, {"times", kTries}}, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (!r.script.isEmpty())
            standin.Admin("script", QJsonDocument(r.script));
        auto rec = std::make_shared<tagDefaultCardRead>();
        const PostingOperation thread = CardOps::DefaultCardRead(rec);
        thread->SetReplyWindow(box.Id());
        // The operation runs on its own after Resume, so the record may be read only once WaitFor
        // has returned true. The limit of 20 seconds keeps a hung operation from blocking the test
        // run.
        thread->Resume();
        ASSERT_TRUE(thread->WaitFor(std::chrono::seconds(20)));
        EXPECT_EQ(!rec->xml.isEmpty(), r.xml);
        if (r.xml)
            EXPECT_EQ(rec->code, 0);
        else if (r.noCard)
            EXPECT_EQ(rec->code, -701);
        else
            EXPECT_TRUE(rec->code != 0 && rec->code != -701) << rec->code;
    }
}

// The strip's own retry reads once, as the program's own work: one request, and the repeat of a
// failure waits its turn in the request pace, which a read the user asked for would not.
TEST_F(CardOpsTest, DefaultCardReadOnceTriesOnceAndItsRepeatWaitsItsTurn)
{
    // Time stands still until the test advances it, so the pause before the repeat can neither run
    // out early on a slow machine nor hold up the test.
    testsupport::HandClock clock;
    // The pace is one instance shared by the whole process. Failures counted by earlier tests
    // would change the pause expected here.
    TRequestPace::Instance().Reset();
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "getdefaultcard"}, {"status", 500}, {"times", 1}}));
    // Starts a read and returns without waiting, because the second call has to be observed while
    // it is still held back. The thread is handed out with its record so that the caller can wait
    // before reading the result.
    const auto read = [this] {
        auto rec = std::make_shared<tagDefaultCardRead>();
        const PostingOperation thread = CardOps::DefaultCardReadOnce(rec);
        thread->SetReplyWindow(box.Id());
        thread->Resume();
        return std::pair{rec, thread};
    };
    const auto [failed, first] = read();
    ASSERT_TRUE(first->WaitFor(std::chrono::seconds(20)));
    // One failure was scripted and one request was made. A second try inside the same read would
    // have been answered with the card and hidden the failure.
    EXPECT_EQ(Requests("getdefaultcard").size(), 1);
    EXPECT_TRUE(failed->code != 0 && failed->code != -701) << failed->code;

    const auto [card, repeat] = read();
    // Waits until the repeat is really queued. Without this the count of 1 below could pass merely
    // because the thread had not yet got as far as asking. qWaitFor keeps handling events while it
    // polls, for up to 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([] { return TRequestPace::Instance().Waiting() == 1; }, 5000));
    EXPECT_EQ(Requests("getdefaultcard").size(), 1) << "sent before its turn";
    // Moves the clock by the pause due after one failure, which is what releases the queued
    // request.
    clock.Advance(TRequestPace::PauseAfter(1));
    ASSERT_TRUE(repeat->WaitFor(std::chrono::seconds(20)));
    EXPECT_EQ(Requests("getdefaultcard").size(), 2);
    EXPECT_EQ(card->code, 0);
    EXPECT_FALSE(card->xml.isEmpty());
}

TEST_F(CardOpsTest, CollectionPageFromTheCardCacheAsksNothing)
{
    // Declared before the cache so that it is destroyed after it: the cache object is gone before
    // its directory is removed.
    QTemporaryDir dir;
    TSqliteMethod cache("u1", dir.path() + '/');
    ASSERT_TRUE(cache.Ready());
    tagBrowcard_oParam card;
    card.cardid = "K1";
    card.name101 = "赵六";
    QList<tagBrowcard_oParam> cards{card};
    ASSERT_EQ(cache.InsertCards(cards), 1);
    // Hands out a plain pointer to a local object, so it has to be taken back before this function
    // ends.
    SetBrowseCardCache(&cache);
    RunCases({
        OperationRow(
            "list source above 0", CardOps::BrowseCards,
            [](tagBrowseCards& p) {
                p.pageNo = 1;
                p.pageSize = 20;
                // A list mode above 0 selects the cache. The row expects no request at all, and
                // since nothing was asked, the code stays at kUntouched.
                p.listMode = 1;
            },
            {}, {},
            [](const tagBrowseCards& p) {
                EXPECT_EQ(CardIds(p.result), QStringList{"K1"});
                EXPECT_EQ(p.total, 1);
            },
            kUntouched),
    });
    // Later tests would otherwise browse through a pointer to a destroyed cache. A fatal assertion
    // within RunCases leaves only that function, so this line is still reached.
    SetBrowseCardCache(nullptr);
}

TEST_F(CardOpsTest, FoldersAndOwnCards)
{
    // These rows build on each other. The second CreateFold is refused with -1403 because the row
    // before it created a folder of the same name. F1 is renamed, receives a card and is then
    // deleted, so the second DeleteFold of F1 gets -1701. Moving or removing a row changes what
    // the later ones see.
    RunCases({
        OperationRow(
            "EnumFolds: lists the folders", CardOps::EnumFolds, nullptr, {}, {{"enumfold"}},
            [](const tagEnumFolds& p) {
                ASSERT_TRUE(p.result);
                ASSERT_EQ(p.result->size(), 1u);
                EXPECT_EQ(p.result->front()->foldid, "F1");
                EXPECT_EQ(p.result->front()->foldname, "客户");
                EXPECT_EQ(p.result->front()->cardcount, 1);
            },
            0),
        OperationRow(
            "CreateFold: creates a folder and gives its id", CardOps::CreateFold,
            [](tagCreateFold& p) { p.request.foldname = "供应商"; }, {}, {{"createfold", R"({"foldname":"供应商"})"}},
            [](const tagCreateFold& p) { EXPECT_TRUE(p.result.startsWith('F')) << p.result.toStdString(); }, 0),
        OperationRow(
            "CreateFold: refused leaves the id empty", CardOps::CreateFold,
            [](tagCreateFold& p) { p.request.foldname = "供应商"; }, {}, {{"createfold"}},
            [](const tagCreateFold& p) { EXPECT_TRUE(p.result.isEmpty()); }, -1403),
        OperationRow(
            "RenameFold: renames", CardOps::RenameFold,
            [](tagRenameFold& p) {
                p.request.foldid = "F1";
                p.request.foldname = "老客户";
            },
            {}, {{"updatefoldname", R"({"foldid":"F1","foldname":"老客户"})"}},
            [](const tagRenameFold& p) { EXPECT_EQ(p.result, 1); }, 0),
        OperationRow(
            "RenameFold: of a missing folder", CardOps::RenameFold,
            [](tagRenameFold& p) {
                p.request.foldid = "F9";
                p.request.foldname = "x";
                // A leftover value that is neither success nor failure. The check for 0 then
                // proves that the operation writes the result on refusal too, and does not merely
                // leave the initial value alone.
                p.result = 5;
            },
            {}, {{"updatefoldname"}}, [](const tagRenameFold& p) { EXPECT_EQ(p.result, 0); }, -1701),
        OperationRow(
            "AssignFolds: moves cards", CardOps::AssignFolds,
            [](tagAssignFolds& p) { p.request = {.foldid = "F1", .cardids = {"C10003"}}; }, {},
            {{"assigncardfolds", R"({"foldid":"F1","cardids":["C10003"]})"}},
            [](const tagAssignFolds& p) { EXPECT_EQ(p.result, 1); }, 0),
        OperationRow(
            "AssignFolds: refused by the service is no success and keeps the code", CardOps::AssignFolds,
            [](tagAssignFolds& p) { p.request = {.foldid = "F9", .cardids = {"C10003"}}; }, {}, {{"assigncardfolds"}},
            [](const tagAssignFolds& p) { EXPECT_EQ(p.result, 0); }, -1701),
        OperationRow(
            "DeleteFold: deletes a folder", CardOps::DeleteFold, [](tagDeleteFold& p) { p.request.foldid = "F1"; }, {},
            {{"deletefold", R"({"foldid":"F1"})"}}, [](const tagDeleteFold& p) { EXPECT_EQ(p.result, 1); }, 0),
        OperationRow(
            "DeleteFold: of a missing folder", CardOps::DeleteFold, [](tagDeleteFold& p) { p.request.foldid = "F1"; },
            {}, {{"deletefold"}}, [](const tagDeleteFold& p) { EXPECT_EQ(p.result, 0); }, -1701),
        OperationRow(
            "OwnCards: lists every own card with the total", CardOps::OwnCards, nullptr, {},
            {{"enumcard_s", R"({"pageno":0,"countperpage":0})"}},
            [](const tagOwnCards& p) {
                EXPECT_EQ(CardIds(p.result), QStringList{"C10001"});
                EXPECT_EQ(p.total, 1);
            },
            0),
    });
}

TEST_F(CardOpsTest, DeleteReplyAndForward)
{
    // Both lists are captured by value, since the returned function is used after the arguments of
    // this call are gone.
    const auto forward = [](QStringList cards, QStringList recipients) {
        return [cards, recipients](tagForwardCards& p) {
            p.cardIds = cards;
            p.recipients = recipients;
        };
    };
    RunCases({
        OperationRow(
            "DeleteCards: keeps the ids not deleted", CardOps::DeleteCards,
            [](tagDeleteCards& p) {
                p.cardIds = {"C10003", "NOPE"};
            },
            {}, {{"deletecards_o", R"({"cardids":["C10003","NOPE"]})"}},
            [](const tagDeleteCards& p) {
                // The result is 0 although C10003 was deleted and the service's code is 0. One id
                // left over is enough to deny success, so a caller has to read notDeleted to learn
                // what remains.
                EXPECT_EQ(p.result, 0);
                EXPECT_EQ(p.notDeleted, QStringList{"NOPE"});
                EXPECT_EQ(p.cardIds, (QStringList{"C10003", "NOPE"})) << "the request stays as the window gave it";
            },
            0),
        OperationRow(
            "ReplyCard: replies with an own card", CardOps::ReplyCard,
            [](tagReplyCard& p) { p.request = {.pcardid = "C10002", .cardid = "C10001"}; }, {},
            {{"replycard", R"({"cardid":"C10001","pcardid":"C10002"})"}},
            [](const tagReplyCard& p) { EXPECT_EQ(p.result, 1); }, 0),
        OperationRow(
            "ReplyCard: with a card not held", CardOps::ReplyCard,
            [](tagReplyCard& p) { p.request = {.pcardid = "C10003", .cardid = "C10001"}; }, {}, {{"replycard"}},
            [](const tagReplyCard& p) { EXPECT_EQ(p.result, 0); }, -702),
        OperationRow(
            "ForwardCards: forwards each card in order; the last one's codes stay", CardOps::ForwardCards,
            forward({"C10002", "C10002", "NOPE"}, {"peer", "ghost"}),
            {{"forwardcards", R"({"returnCode":0})"}, {"forwardcards", R"({"returnCode":0})"}},
            {{"forwardcards", R"({"cardid":"C10002","paids":["peer","ghost"]})"},
             {"forwardcards", R"({"cardid":"C10002","paids":["peer","ghost"]})"},
             {"forwardcards", R"({"cardid":"NOPE","paids":["peer","ghost"]})"}},
            [](const tagForwardCards& p) {
                EXPECT_EQ(p.result, 0) << "the flag of the last card";
                EXPECT_EQ(p.recipientCodes, (QStringList{"peer=-702", "ghost=-702"}))
                    << "the refusal is every recipient's code";
            },
            -702),
        OperationRow(
            "ForwardCards: an earlier refused card fails the whole; each recipient keeps its first failure",
            CardOps::ForwardCards, forward({"NOPE", "C10002"}, {"peer", "ghost"}), {},
            {{"forwardcards", R"({"cardid":"NOPE"})"}, {"forwardcards", R"({"cardid":"C10002"})"}},
            [](const tagForwardCards& p) {
                // NOPE is refused first and gives both recipients -702. C10002 then fails for them
                // as well, with the codes the next row shows, but the entries keep -702. The
                // operation's final code is nevertheless that of the later card, -911.
                EXPECT_EQ(p.result, 0);
                EXPECT_EQ(p.recipientCodes, (QStringList{"peer=-702", "ghost=-702"}));
            },
            -911),
        OperationRow(
            "ForwardCards: a recipient failing only on the last card carries that code", CardOps::ForwardCards,
            forward({"C10002", "C10002"}, {"peer", "ghost"}),
            {{"forwardcards", R"({"returns":[{"peer":{"returnCode":0}},{"ghost":{"returnCode":-1001}}]})"}},
            {{"forwardcards", R"({"cardid":"C10002"})"}, {"forwardcards", R"({"cardid":"C10002"})"}},
            [](const tagForwardCards& p) {
                EXPECT_EQ(p.result, 0) << "ghost is no user for the second card";
                // An earlier success does not shield a recipient: peer gets 0 for the first card
                // and -1033 for the second, and ends with -1033.
                EXPECT_EQ(p.recipientCodes, (QStringList{"peer=-1033", "ghost=-911"})) << "the card is peer's own";
                EXPECT_EQ(p.recipients, (QStringList{"peer", "ghost"})) << "the request stays as the window gave it";
            },
            -911),
        OperationRow(
            "ForwardCards: without cards asks nothing and forwards nothing", CardOps::ForwardCards,
            [](tagForwardCards& p) {
                p.recipients = {"peer"};
                // Preset so that the expected 0 must have been written by the operation, even
                // though it has no card to send.
                p.result = 7;
            },
            {}, {},
            [](const tagForwardCards& p) {
                EXPECT_EQ(p.result, 0);
                // With no answer to record, the entry is the bare recipient, without the "=code"
                // part seen in the rows above. Code that splits these entries has to allow for
                // that.
                EXPECT_EQ(p.recipientCodes, QStringList{"peer"});
            },
            kUntouched),
    });
}

TEST_F(CardOpsTest, MadeCardUploads)
{
    const QString xml = R"(<C><S><I><TP>101</TP><T>陈七</T></I></S></C>)";
    // The alias is kept as a pointer, which is sound for the string literals passed here because
    // they live as long as the program. A temporary buffer would be gone by the time the row runs.
    auto made = [xml](bool ownCard, const char* alias = "") {
        return [xml, ownCard, alias](tagUploadMadeCard& p) {
            p.cardXml = xml;
            p.alias = QString::fromUtf8(alias);
            p.ownCard = ownCard;
        };
    };
    // ownCard picks the request: uploadcard_s carries the alias, while the body expected for
    // uploadcard_c has none, even though that row fills one in. The third row scripts a refusal,
    // and the empty result is then the sign that no card id was given.
    RunCases({
        OperationRow(
            "an own card goes up with its alias", CardOps::Upload, made(true, "工作名片"), {},
            {{"uploadcard_s",
              R"({"carddata":"<C><S><I><TP>101</TP><T>陈七</T></I></S></C>","alias":"工作名片",)"
              R"("tempid":"","type":0})"}},
            [](const tagUploadMadeCard& p) { EXPECT_TRUE(p.result.startsWith('C')) << p.result.toStdString(); }, 0),
        OperationRow(
            "any other card goes into the collection as made", CardOps::Upload, made(false, "ignored"), {},
            {{"uploadcard_c", R"({"carddata":"<C><S><I><TP>101</TP><T>陈七</T></I></S></C>","source":11,"type":0})"}},
            [](const tagUploadMadeCard& p) { EXPECT_FALSE(p.result.isEmpty()); }, 0),
        OperationRow(
            "a refused upload leaves the result empty", CardOps::Upload, made(true),
            {{"uploadcard_s", R"({"returnCode":-1})"}}, {{"uploadcard_s"}},
            [](const tagUploadMadeCard& p) { EXPECT_TRUE(p.result.isEmpty()); }, -1),
    });
}

}  // namespace
