#include "core/store/cardcache.h"
#include "tests/work/methodthreadcase.h"
#include "work/facades/accountcard.h"
#include "work/threads/cardmethodthread.h"
#include "work/threads/makecardmethodthread.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

using CardCase = MethodThreadCase<getCardParam, CardOp>;
using ListCase = MethodThreadCase<getCardListParam, CardOp>;
using MakeCase = MethodThreadCase<tagmakecardparam, int>;

const QByteArray kNoCard = R"({"returnCode":-1401})";
const QByteArray kDefaultCard = R"({"returnCode":0,"returnValue":{"cardid":"C10001","alias":"我的名片"}})";

// R selects the TCardMethodThread constructor for the record type. The operation is passed
// separately, so a test can pair it with the wrong kind of record.
template <class R>
auto MakeCardThread()
{
    return [](CardOp op, std::shared_ptr<R> rec, WinId w) { return std::make_shared<TCardMethodThread>(op, rec, w); };
}

// Works for collected and own cards alike, since both have a cardid. The list must hold a value,
// and its order is kept, so comparisons check the order too.
QStringList CardIds(const auto& list)
{
    QStringList ids;
    for (const auto& item : list.value())
        ids << item->cardid;
    return ids;
}

class CardMethodThreadTest : public MethodThreadTest {};

TEST_F(CardMethodThreadTest, CardDownloadAndRemarks)
{
    const std::vector<CardCase> cases = {
        {"Download: downloads the card in full",
         CardOp::Download,
         [](getCardParam& p) { p.cardid = "C10002"; },
         {},
         {{"downcard", R"({"cardid":"C10002","cardclass":0,"addtioninfo":"","flag":1,"type":0})"}},
         [](const getCardParam& p) {
             ASSERT_TRUE(p.card);
             EXPECT_TRUE(p.card->carddata.contains(QStringLiteral("<TP>101</TP><T>李四</T>"))) << "the card of 李四";
             EXPECT_EQ(p.card->cardtype, 0x10);
             EXPECT_FALSE(p.remarks) << "a plain download asks for no remarks";
         },
         0},
        {"Download: of a card the service lacks leaves no card and its code",
         CardOp::Download,
         [](getCardParam& p) { p.cardid = "NOPE"; },
         {},
         {{"downcard", R"({"cardid":"NOPE"})"}},
         [](const getCardParam& p) { EXPECT_FALSE(p.card); },
         -702},
        {"DownloadWithRemarks: asks for every remark, then downloads",
         CardOp::DownloadWithRemarks,
         [](getCardParam& p) { p.cardid = "C10003"; },
         {{"viewcardremarknew",
           R"({"returnCode":0,"returnValue":{"remarks":[{"remarkid":"RM1","remark":"老客户"}],"tcount":7}})"}},
         {{"viewcardremarknew", R"({"pageno":0,"countperpage":0,"pcardid":"C10003"})"},
          {"downcard", R"({"cardid":"C10003","flag":1})"}},
         [](const getCardParam& p) {
             ASSERT_TRUE(p.remarks);
             ASSERT_EQ(p.remarks->size(), 1u);
             EXPECT_EQ(p.remarks->front()->remark, "老客户");
             // The total is the service's tcount, not the number of remarks received: one remark
             // is listed and the total is still 7.
             EXPECT_EQ(p.remarktotal, 7);
             ASSERT_TRUE(p.card);
             EXPECT_TRUE(p.card->carddata.contains(QStringLiteral("<TP>101</TP><T>王五</T>"))) << "the card of 王五";
         },
         0},
        {"DownloadWithRemarks: with refused remarks still downloads; the download's code remains",
         CardOp::DownloadWithRemarks,
         [](getCardParam& p) { p.cardid = "C10003"; },
         {{"viewcardremarknew", R"({"returnCode":-5})"}},
         {{"viewcardremarknew"}, {"downcard"}},
         [](const getCardParam& p) {
             // The refusal with -5 leaves no remarks and a total of 0 but does not stop the
             // download, whose 0 then replaces -5 in LastMethodResult.
             EXPECT_FALSE(p.remarks);
             EXPECT_EQ(p.remarktotal, 0);
             EXPECT_TRUE(p.card);
         },
         0},
        {"a value outside the operations does nothing and still reports",
         static_cast<CardOp>(99),
         [](getCardParam& p) { p.cardid = "C10002"; },
         {},
         {},
         [](const getCardParam& p) {
             // No request goes out, so the code keeps its marker value; only the report at the end
             // of the thread's run is left.
             EXPECT_FALSE(p.card);
             EXPECT_FALSE(p.remarks);
         },
         kUntouched},
    };
    RunCases(cases, MakeCardThread<getCardParam>());
}

TEST_F(CardMethodThreadTest, CollectionPage)
{
    // Returns the function that prepares the record. withdefault is captured by value because the
    // outer parameter is gone by the time the row runs.
    auto page = [](int withdefault) {
        return [withdefault](getCardListParam& p) {
            p.pageno = 1;
            p.pagesize = 20;
            p.id = "F1";
            p.withdefault = withdefault;
        };
    };
    const std::vector<ListCase> cases = {
        {"without the default card exactly one request",
         CardOp::BrowseCards,
         page(0),
         {},
         {{"browcards_o", R"({"pageno":1,"countperpage":20,"range":3,"foldid":"F1","sorttype":0})"}},
         [](const getCardListParam& p) {
             EXPECT_EQ(CardIds(p.cards), QStringList{"C10002"});
             EXPECT_EQ(p.count, 1);
             // text is the place for the default card's XML, so it must stay empty when that card
             // was not asked for.
             EXPECT_TRUE(p.text.isEmpty());
         },
         0},
        {"search words go instead of the folder",
         CardOp::BrowseCards,
         [](getCardListParam& p) {
             // Both id and text2 are set, and the request carries text2 as like. There is no check
             // of the record, since only the paging, the search text and the code matter here.
             p.pageno = 2;
             p.pagesize = 1;
             p.id = "F1";
             p.text2 = "王";
         },
         {},
         {{"browcards_o", R"({"pageno":2,"countperpage":1,"range":3,"like":"王"})"}},
         nullptr,
         0},
        {"with the default card: its XML beside the page",
         CardOp::BrowseCards,
         page(1),
         {},
         {{"getdefaultcard"}, {"downcard", R"({"cardid":"C10001","cardclass":0,"flag":1})"}, {"browcards_o"}},
         [](const getCardListParam& p) {
             // The default card is looked up, downloaded and put into text before the page is
             // fetched. It is not added to cards, which holds just the C10002 of the page.
             EXPECT_TRUE(p.text.contains(QStringLiteral("<TP>101</TP><T>演示用户</T>"))) << "the default card";
             EXPECT_EQ(CardIds(p.cards), QStringList{"C10002"});
         },
         0},
        {"a failing collection leaves the record's list null",
         CardOp::BrowseCards,
         page(0),
         {{"browcards_o", R"({"returnCode":-9})"}},
         {{"browcards_o"}},
         [](const getCardListParam& p) { EXPECT_FALSE(p.cards); },
         -9},
    };
    RunCases(cases, MakeCardThread<getCardListParam>());
}

// The default card and its download are each tried at most three times, with the page fetched
// whatever came of them. The stand-in fails exactly as often as scripted and then answers, so a
// fourth try would find the card.
TEST_F(CardMethodThreadTest, DefaultCardTriesAreBounded)
{
    // The two failure counts drive the scripts; downRequests and xml are the expected outcome.
    // Without a default card there is no id to download, so downRequests is 0 in the first row.
    struct Row {
        const char* name;
        int defaultFailures;  // refusals by the service
        int downFailures;     // answers that are no reply (HTTP 503)
        int downRequests;
        bool xml;
    };
    // In the last row two refusals make the third getdefaultcard succeed, then two 503 answers
    // make the third downcard succeed: three requests of each kind, and the XML arrives. A row
    // scripts no more failures than the thread has tries, so none is left over for the next row.
    const Row rows[] = {
        {"no default card in three tries", 3, 0, 0, false},
        {"the third default request answers", 2, 0, 1, true},
        {"the download fails three times", 0, 3, 3, false},
        {"both come on the last try", 2, 2, 3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The counts below are per row, so the requests of the row before have to be forgotten
        // first.
        ClearRequests();
        if (r.defaultFailures)
            standin.Admin("script",
                          QJsonDocument(QJsonObject{{"path", "getdefaultcard"},
                                                    {"reply", QJsonObject{{"returnCode", -701}}},
                                                    {"times", r.defaultFailures}}));
        if (r.downFailures)
            standin.Admin("script",
                          QJsonDocument(QJsonObject{{"path", "downcard"}, {"status", 503}, {"times", r.downFailures}}));
        // A fresh record for each row keeps the XML of an earlier row from passing for this one's.
        auto rec = std::make_shared<getCardListParam>();
        rec->pageno = 1;
        rec->pagesize = 20;
        rec->withdefault = 1;
        RunThread([&](WinId w) { return std::make_shared<TCardMethodThread>(CardOp::BrowseCards, rec, w); });
        // One request more than the refusals, capped at three: 0 refusals give 1 request, 2 give
        // 3, and 3 still give 3.
        EXPECT_EQ(Requests("getdefaultcard").size(), std::min(r.defaultFailures + 1, 3));
        EXPECT_EQ(Requests("downcard").size(), r.downRequests);
        EXPECT_EQ(Requests("browcards_o").size(), 1);
        EXPECT_EQ(rec->text.isEmpty(), !r.xml);
        EXPECT_TRUE(rec->cards);
        // The page is fetched last, so its 0 replaces a -701 left by the default card's tries.
        EXPECT_EQ(LastMethodResult, 0) << "the page's code is what the window words";
    }
}

TEST_F(CardMethodThreadTest, CollectionPageFromTheCardCacheAsksNothing)
{
    // Declared before the cache so that the directory is removed only after the cache has been
    // destroyed.
    QTemporaryDir dir;
    TSqliteMethod cache("u1", dir.path() + '/');
    ASSERT_TRUE(cache.Ready());
    tagBrowcard_oParam card;
    card.cardid = "K1";
    card.name101 = "赵六";
    QList<tagBrowcard_oParam> cards{card};
    ASSERT_EQ(cache.InsertCards(cards), 1);
    // Both ASSERTs that could leave the test early stand above this line, so the reset at the end
    // is reached once the pointer is set.
    SetBrowseCardCache(&cache);
    const std::vector<ListCase> cases = {
        {"list source above 0",
         CardOp::BrowseCards,
         [](getCardListParam& p) {
             p.pageno = 1;
             p.pagesize = 20;
             // A listmode above 0 makes the thread read the cache. The card, the count and the
             // untouched code must then come about without a request.
             p.listmode = 1;
         },
         {},
         {},
         [](const getCardListParam& p) {
             EXPECT_EQ(CardIds(p.cards), QStringList{"K1"});
             EXPECT_EQ(p.count, 1);
         },
         kUntouched},
    };
    RunCases(cases, MakeCardThread<getCardListParam>());
    // Has to happen before the local cache goes out of scope, or the global would point to a
    // destroyed object.
    SetBrowseCardCache(nullptr);
}

TEST_F(CardMethodThreadTest, FoldersAndOwnCards)
{
    // These rows build on each other. The second CreateFold is refused with -1403 because the
    // first has made the same folder, and the second DeleteFold gets -1701 because the first has
    // removed F1. Moving a row changes the answers of those after it.
    const std::vector<ListCase> cases = {
        {"EnumFolds: lists the folders",
         CardOp::EnumFolds,
         nullptr,
         {},
         {{"enumfold"}},
         [](const getCardListParam& p) {
             ASSERT_TRUE(p.folds);
             ASSERT_EQ(p.folds->size(), 1u);
             EXPECT_EQ(p.folds->front()->foldid, "F1");
             EXPECT_EQ(p.folds->front()->foldname, "客户");
             EXPECT_EQ(p.folds->front()->cardcount, 1);
         },
         0},
        {"CreateFold: creates a folder and gives its id",
         CardOp::CreateFold,
         [](getCardListParam& p) { p.text2 = "供应商"; },
         {},
         {{"createfold", R"({"foldname":"供应商"})"}},
         [](const getCardListParam& p) { EXPECT_TRUE(p.text.startsWith('F')) << p.text.toStdString(); },
         0},
        {"CreateFold: refused leaves the text empty",
         CardOp::CreateFold,
         [](getCardListParam& p) { p.text2 = "供应商"; },
         {},
         {{"createfold"}},
         [](const getCardListParam& p) { EXPECT_TRUE(p.text.isEmpty()); },
         -1403},
        {"RenameFold: renames",
         CardOp::RenameFold,
         [](getCardListParam& p) {
             // id names the folder and text2 holds the new name. For this operation count is a
             // success flag, 1 or 0, and not a number of folders.
             p.id = "F1";
             p.text2 = "老客户";
         },
         {},
         {{"updatefoldname", R"({"foldid":"F1","foldname":"老客户"})"}},
         [](const getCardListParam& p) { EXPECT_EQ(p.count, 1); },
         0},
        {"RenameFold: of a missing folder",
         CardOp::RenameFold,
         [](getCardListParam& p) {
             p.id = "F9";
             p.text2 = "x";
             // Starts at 5 so that the 0 checked below must have been written by the thread.
             p.count = 5;
         },
         {},
         {{"updatefoldname"}},
         [](const getCardListParam& p) { EXPECT_EQ(p.count, 0); },
         -1701},
        {"AssignFolds: moves cards",
         CardOp::AssignFolds,
         [](getCardListParam& p) {
             p.id = "F1";
             p.ids = {"C10003"};
         },
         {},
         {{"assigncardfolds", R"({"foldid":"F1","cardids":["C10003"]})"}},
         [](const getCardListParam& p) { EXPECT_EQ(p.count, 1); },
         0},
        {"AssignFolds: refused by the service is no success and keeps the code",
         CardOp::AssignFolds,
         [](getCardListParam& p) {
             // CtrlAssignCardfolds returns true even when the service refuses, so a flag taken
             // straight from that return would be 1 here. The thread has to report 0 and still
             // leave -1701 in place.
             p.id = "F9";
             p.ids = {"C10003"};
         },
         {},
         {{"assigncardfolds"}},
         [](const getCardListParam& p) { EXPECT_EQ(p.count, 0); },
         -1701},
        {"DeleteFold: deletes a folder",
         CardOp::DeleteFold,
         [](getCardListParam& p) { p.id = "F1"; },
         {},
         {{"deletefold", R"({"foldid":"F1"})"}},
         [](const getCardListParam& p) { EXPECT_EQ(p.count, 1); },
         0},
        {"DeleteFold: of a missing folder",
         CardOp::DeleteFold,
         [](getCardListParam& p) { p.id = "F1"; },
         {},
         {{"deletefold"}},
         [](const getCardListParam& p) { EXPECT_EQ(p.count, 0); },
         -1701},
        {"OwnCards: lists every own card with the total",
         CardOp::OwnCards,
         nullptr,
         {},
         {{"enumcard_s", R"({"pageno":0,"countperpage":0})"}},
         [](const getCardListParam& p) {
             // Own cards land in owncards, not in cards, and count is the service's total here,
             // not a flag. Page number and page size both go out as 0 to get the full list.
             EXPECT_EQ(CardIds(p.owncards), QStringList{"C10001"});
             EXPECT_EQ(p.count, 1);
         },
         0},
    };
    RunCases(cases, MakeCardThread<getCardListParam>());
}

TEST_F(CardMethodThreadTest, DeleteReplyAndForward)
{
    const std::vector<ListCase> cases = {
        {"DeleteCards: keeps the ids not deleted",
         CardOp::DeleteCards,
         [](getCardListParam& p) {
             p.ids = {"C10003", "NOPE"};
         },
         {},
         {{"deletecards_o", R"({"cardids":["C10003","NOPE"]})"}},
         [](const getCardListParam& p) {
             // One id that could not be deleted is enough for a count of 0. The code is 0 all the
             // same, because the first id, C10003, is examined last and was deleted; the ids left
             // over tell which ones failed.
             EXPECT_EQ(p.count, 0);
             EXPECT_EQ(p.ids, QStringList{"NOPE"});
         },
         0},
        {"ReplyCard: replies with an own card",
         CardOp::ReplyCard,
         [](getCardListParam& p) {
             p.id = "C10001";
             p.text2 = "C10002";
         },
         {},
         {{"replycard", R"({"cardid":"C10001","pcardid":"C10002"})"}},
         [](const getCardListParam& p) { EXPECT_EQ(p.count, 1); },
         0},
        {"ReplyCard: with a card not held",
         CardOp::ReplyCard,
         [](getCardListParam& p) {
             // C10003 was deleted by the first row of this table, so it is no longer held and the
             // reply is refused. This row has to stay behind that one.
             p.id = "C10001";
             p.text2 = "C10003";
         },
         {},
         {{"replycard"}},
         [](const getCardListParam& p) { EXPECT_EQ(p.count, 0); },
         -702},
        {"ForwardCards: forwards each card in order; the last one's codes stay",
         CardOp::ForwardCards,
         [](getCardListParam& p) {
             p.cardlines = {"C10002", "C10002", "NOPE"};
             p.ids = {"peer", "ghost"};
         },
         {{"forwardcards", R"({"returnCode":0})"}, {"forwardcards", R"({"returnCode":0})"}},
         {{"forwardcards", R"({"cardid":"C10002","paids":["peer","ghost"]})"},
          {"forwardcards", R"({"cardid":"C10002","paids":["peer","ghost"]})"},
          {"forwardcards", R"({"cardid":"NOPE","paids":["peer","ghost"]})"}},
         [](const getCardListParam& p) {
             EXPECT_EQ(p.count, 0) << "the flag of the last card";
             EXPECT_EQ(p.ids, (QStringList{"peer=-702", "ghost=-702"})) << "the refusal is every recipient's code";
         },
         -702},
        {"ForwardCards: an earlier refused card fails the whole; each recipient keeps its first failure",
         CardOp::ForwardCards,
         [](getCardListParam& p) {
             p.cardlines = {"NOPE", "C10002"};
             p.ids = {"peer", "ghost"};
         },
         {},
         {{"forwardcards", R"({"cardid":"NOPE"})"}, {"forwardcards", R"({"cardid":"C10002"})"}},
         [](const getCardListParam& p) {
             // The second card cannot make up for the refusal of the first, so the flag stays 0.
             // Each recipient keeps the -702 of the first card, while LastMethodResult holds the
             // -911 written by the second.
             EXPECT_EQ(p.count, 0);
             EXPECT_EQ(p.ids, (QStringList{"peer=-702", "ghost=-702"}));
         },
         -911},
        {"ForwardCards: a recipient failing only on the last card carries that code",
         CardOp::ForwardCards,
         [](getCardListParam& p) {
             p.cardlines = {"C10002", "C10002"};
             p.ids = {"peer", "ghost"};
         },
         {{"forwardcards", R"({"returns":[{"peer":{"returnCode":0}},{"ghost":{"returnCode":-1001}}]})"}},
         {{"forwardcards", R"({"cardid":"C10002"})"}, {"forwardcards", R"({"cardid":"C10002"})"}},
         [](const getCardListParam& p) {
             EXPECT_EQ(p.count, 0) << "ghost is no user for the second card";
             EXPECT_EQ(p.ids, (QStringList{"peer=-1033", "ghost=-911"})) << "the card is peer's own";
         },
         -911},
        {"ForwardCards: without card lines asks nothing and forwards nothing",
         CardOp::ForwardCards,
         [](getCardListParam& p) {
             p.ids = {"peer"};
             // A nonzero start shows that the thread writes 0 even when there is nothing to
             // forward. The ids stay plain because no code was received for them.
             p.count = 7;
         },
         {},
         {},
         [](const getCardListParam& p) {
             EXPECT_EQ(p.count, 0);
             EXPECT_EQ(p.ids, QStringList{"peer"});
         },
         kUntouched},
    };
    RunCases(cases, MakeCardThread<getCardListParam>());
}

TEST_F(CardMethodThreadTest, ValuesOutsideTheOperationsAndWrongRecordsStillReport)
{
    // An operation that the record type does not support is skipped without touching the record:
    // count keeps its 3, unlike an empty ForwardCards, which sets it to 0.
    const std::vector<ListCase> lists = {
        {"a value past the last operation",
         static_cast<CardOp>(13),
         [](getCardListParam& p) { p.count = 3; },
         {},
         {},
         [](const getCardListParam& p) { EXPECT_EQ(p.count, 3); },
         kUntouched},
        {"a negative value", static_cast<CardOp>(-1), nullptr, {}, {}, nullptr, kUntouched},
        {"Download: on a list record",
         CardOp::Download,
         nullptr,
         {},
         {},
         [](const getCardListParam& p) { EXPECT_FALSE(p.cards); },
         kUntouched},
    };
    RunCases(lists, MakeCardThread<getCardListParam>());
    const std::vector<CardCase> cards = {
        {"EnumFolds: on a card record",
         CardOp::EnumFolds,
         [](getCardParam& p) { p.cardid = "C10002"; },
         {},
         {},
         [](const getCardParam& p) { EXPECT_FALSE(p.card); },
         kUntouched},
    };
    RunCases(cards, MakeCardThread<getCardParam>());
    // The typed null pointer selects the card constructor. The thread has to notice the null
    // record before using it and still finish.
    RunThread([](WinId w) {
        return std::make_shared<TCardMethodThread>(CardOp::Download, std::shared_ptr<getCardParam>(), w);
    });
    // An empty expectation means that no request at all was sent.
    ExpectRequestMembers({});
}

TEST_F(CardMethodThreadTest, MadeCardUploads)
{
    const QString xml = R"(<C><S><I><TP>101</TP><T>陈七</T></I></S></C>)";
    // Builds the function that prepares the record. The captures are by value, and alias may stay
    // a bare pointer because the callers pass string literals.
    auto made = [xml](int kind, const char* alias = "") {
        return [xml, kind, alias](tagmakecardparam& p) {
            p.cardxml = xml;
            p.alias = QString::fromUtf8(alias);
            p.cardkind = kind;
        };
    };
    // Operation 0 uploads and cardkind picks the target: 1 goes to uploadcard_s with its alias,
    // while 0 and 2 go to uploadcard_c with source 11. The two raw strings in the first row join
    // into one JSON body. The id is made by the service, so only its leading C can be checked.
    const std::vector<MakeCase> cases = {
        {"an own card goes up with its alias",
         0,
         made(1, "工作名片"),
         {},
         {{"uploadcard_s",
           R"({"carddata":"<C><S><I><TP>101</TP><T>陈七</T></I></S></C>","alias":"工作名片",)"
           R"("tempid":"","type":0})"}},
         [](const tagmakecardparam& p) { EXPECT_TRUE(p.result.startsWith('C')) << p.result.toStdString(); },
         0},
        {"any other kind goes into the collection as made",
         0,
         made(0, "ignored"),
         {},
         {{"uploadcard_c", R"({"carddata":"<C><S><I><TP>101</TP><T>陈七</T></I></S></C>","source":11,"type":0})"}},
         [](const tagmakecardparam& p) { EXPECT_FALSE(p.result.isEmpty()); },
         0},
        {"kind 2 too", 0, made(2), {}, {{"uploadcard_c"}}, nullptr, 0},
        {"a refused upload leaves the result empty",
         0,
         made(1),
         {{"uploadcard_s", R"({"returnCode":-1})"}},
         {{"uploadcard_s"}},
         [](const tagmakecardparam& p) { EXPECT_TRUE(p.result.isEmpty()); },
         -1},
        {"other operation numbers upload nothing but report",
         1,
         made(1),
         {},
         {},
         [](const tagmakecardparam& p) { EXPECT_TRUE(p.result.isEmpty()); },
         kUntouched},
    };
    // The operation is a plain int here and the thread class is a different one, so MakeCardThread
    // does not fit.
    RunCases(cases, [](int op, std::shared_ptr<tagmakecardparam> rec, WinId w) {
        return std::make_shared<TMakeCardMethodThread>(op, rec, w);
    });
    const QJsonArray seen = standin.Admin("requests").array();
    EXPECT_TRUE(seen.isEmpty());
}

}  // namespace
