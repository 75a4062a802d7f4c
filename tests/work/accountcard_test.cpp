#include "core/store/cardcache.h"
#include "core/text/resultcodes.h"
#include "tests/common/testsupport.h"
#include "tests/work/facadecase.h"
#include "work/facades/account.h"
#include "work/facades/cards.h"
#include "work/facades/chathistory.h"
#include "work/facades/folders.h"

#include <QDateTime>

namespace {

class CardFacade : public StandinFixture {};

TEST_F(CardFacade, AccountFacadesAsTheServiceSeesThem)
{
    const std::vector<FacadeCase> cases = {
        {"photo of a card the service lacks",
         "getphoto",
         {},
         [] { EXPECT_TRUE(CtrlGetPhoto("C1", 1).isEmpty()); },
         R"({"cardid":"C1"})",
         kUntouched},
        {"photo of an unknown id kind asks with no id, which is the caller's own",
         "getphoto",
         {},
         [] { EXPECT_FALSE(CtrlGetPhoto("U1", 3).isEmpty()); },
         "{}",
         kUntouched},
        {"photo of a group", "getphoto", R"({"returnCode":0,"returnValue":{"photo":"QUJD","addtime":1700000000000}})",
         [] { EXPECT_EQ(CtrlGetPhoto("G7", 2), "QUJD"); }, R"({"groupid":"G7"})", kUntouched},
        {"password reset without an account id", "authcodemodipass", R"({"returnCode":0})",
         [] { EXPECT_TRUE(CtrlAuthcodemodipass("", "n3w")); }, R"({"newpass":"n3w"})", 0},
        {"refused password change", "modifypass", R"({"returnCode":-108})",
         [] { EXPECT_FALSE(CtrlModifyPwd("old", "new")); }, R"({"newpass":"new","oldpass":"old"})", -108},
        {"bind mobile gives the sms gateway", "bindmobile",
         R"({"returnCode":0,"returnValue":{"authcode":"1234","sendmobile":"10690000"}})",
         [] {
             auto r = CtrlBindMobile("13800000000", 1);
             // ASSERT_TRUE returns from this lambda only; it keeps a missing result from being
             // dereferenced in the check below.
             ASSERT_TRUE(r);
             EXPECT_EQ(r->sendmobile, "10690000");
         },
         R"({"authmode":1,"mobile":"13800000000"})", 0},
        {"server time",
         "getsystemtime",
         {},
         [] {
             const qint64 now = QDateTime::currentMSecsSinceEpoch();
             // The facade gives milliseconds since the epoch, so the tolerance is one minute.
             // Values of this size convert to double exactly.
             EXPECT_NEAR(double(CtrlGetServerTime()), double(now), 60000.0);
         },
         "{}",
         0},
        {"server time refused", "getsystemtime", R"({"returnCode":-3})", [] { EXPECT_EQ(CtrlGetServerTime(), 0); },
         "{}", -3},
    };
    RunFacadeCases(*this, standin, cases, kUntouched);
}

TEST_F(CardFacade, CardFacadesAsTheServiceSeesThem)
{
    // The rows differ in how a code reaches the caller. CtrlSetCardPublic returns -77 itself, most
    // others return a success value and leave the number in LastMethodResult, and
    // CtrlAssignCardfolds returns true even for -1402, so only LastMethodResult shows that
    // refusal. Batch replies are keyed by card id: the -9 inside the C5 element decides both the
    // result and the code.
    const std::vector<FacadeCase> cases = {
        {"download card always sends type 0", "downcard",
         R"({"returnCode":0,"returnValue":{"carddata":"<card/>","cardtype":1,"hasex":1,"signcount":0}})",
         [] {
             // The four arguments travel as cardid, cardclass, addtioninfo and flag; type is sent
             // as 0 without an argument for it.
             auto c = CtrlDownCardNew("C9", 2, "info", 1);
             ASSERT_TRUE(c);
             EXPECT_EQ(c->carddata, "<card/>");
             EXPECT_EQ(c->hasex, 1);
         },
         R"({"addtioninfo":"info","cardclass":2,"cardid":"C9","flag":1,"type":0})", 0},
        {"update of an own card", "updatecard_s", R"({"returnCode":0})",
         [] { EXPECT_TRUE(CtrlUpdateCard_s("C1", "<x/>", 3)); }, R"({"cardid":"C1","carddata":"<x/>","type":3})", 0},
        {"update of a collected card", "updatecard_c", R"({"returnCode":-1401})",
         [] { EXPECT_FALSE(CtrlUpdateCard_c("C2", "<y/>", 0)); }, R"({"cardid":"C2","carddata":"<y/>","type":0})",
         -1401},
        {"public flag returns the code", "setcardpublic", R"({"returnCode":-77})",
         [] { EXPECT_EQ(CtrlSetCardPublic("C1", 0), -77); }, R"({"cardid":"C1","flag":0})", -77},
        {"folder assignment counts as done, the code is kept", "assigncardfolds", R"({"returnCode":-1402})",
         [] { EXPECT_TRUE(CtrlAssignCardfolds("F1", {"C1"})); }, R"({"cardids":["C1"],"foldid":"F1"})", -1402},
        {"new folder", "createfold", R"({"returnCode":0,"returnValue":{"foldid":"F77"}})",
         [] { EXPECT_EQ(CtrlCreatefold("客户"), "F77"); }, R"({"foldname":"客户"})", 0},
        {"new folder whose answer lacks its id was made unnamed", "createfold", R"({"returnCode":0,"returnValue":{}})",
         [] { EXPECT_EQ(CtrlCreatefold("x"), ""); }, R"({"foldname":"x"})", kResultMadeWithoutId},
        {"own card deleted by its batch element", "deletecards_s", R"({"returns":[{"C5":{"returnCode":-9}}]})",
         [] { EXPECT_FALSE(CtrlDeleteCards_s("C5")); }, R"({"cardids":["C5"]})", -9},
        {"receive card reads the element of its card", "receivecard", R"({"returns":[{"C3":{"returnCode":0}}]})",
         [] { EXPECT_TRUE(CtrlReceiveCard("C3", "F1", 0)); },
         R"({"actions":[{"action":0,"cardid":"C3","foldid":"F1"}]})", 0},
        {"exchange request sends empty remarks", "requestex", R"({"returnCode":0})",
         [] { EXPECT_TRUE(CtrlRequestex("C1", "P1", 4)); },
         R"({"cardid":"C1","cardremark":"","peercardid":"P1","remark":"","source":4})", 0},
        {"department chat history", "enumdepartchat", R"({"returnCode":0,"returnValue":{"chats":[]}})",
         [] {
             auto l = CtrlEnumDepartChatHistory(1, 20, 1, "D1", 5);
             // A list that is present but empty means the service answered with no chats. A
             // refusal gives no list at all, as the next row shows.
             ASSERT_TRUE(l);
             EXPECT_TRUE(l->empty());
         },
         R"({"countperpage":20,"departid":"D1","flag":1,"pageno":1,"startid":5})", 0},
        {"fixed group chat history", "enumfixgroupchat", R"({"returnCode":-2})",
         [] { EXPECT_FALSE(CtrlEnumFixgroupChatHistory(1, 20, 0, "G1", 0)); },
         R"({"countperpage":20,"flag":0,"groupid":"G1","pageno":1,"startid":0})", -2},
        {"chat file the service holds already", "uploadfile",
         R"({"returnCode":203,"returnValue":{"resid":"R5","startpos":0,"linkcode":""}})",
         [] {
             // Starts at 1 so that the 203 checked below must have been written by the call. The
             // code comes back through this pointer only; LastMethodResult stays untouched.
             int code = 1;
             auto item = CtrlUploadfile(&code, "a.pdf", "CHK", "H", "T");
             ASSERT_TRUE(item);
             EXPECT_EQ(item->resid, "R5");
             EXPECT_EQ(code, 203);
         },
         R"({"checkdata1":"H","checkdata2":"T","checkstr":"CHK","filename":"a.pdf"})", kUntouched},
    };
    RunFacadeCases(*this, standin, cases, kUntouched);
}

// Per-recipient codes of the sending family: one element missing, one refused.
TEST_F(CardFacade, SendingFamilyMarksEveryRecipient)
{
    const QByteArray reply = R"({"returns":[{"a":{"returnCode":0}},{"b":{"returnCode":-1001}}]})";
    standin.Script("sendcard", reply);
    QStringList paids{"a", "b", "c"};
    EXPECT_FALSE(CtrlSendCard("C1", paids));
    // The list is rewritten in place as id=code. The reply has no element for c, which therefore
    // gets -911, and that is also the code left in LastMethodResult.
    EXPECT_EQ(paids, (QStringList{"a=0", "b=-1001", "c=-911"}));
    EXPECT_EQ(LastMethodResult, -911);
    // The body holds the plain ids, so it was built before the list was rewritten. Comparing
    // parsed objects makes the order of keys irrelevant.
    EXPECT_EQ(Bodies("sendcard").last(),
              QJsonDocument::fromJson(R"({"autosend":2,"cardid":"C1","paids":["a","b","c"]})").object());

    standin.Script("sendcardfortemp", R"({"returns":[{"a":{"returnCode":-1502}}]})");
    // The list must be refilled because the call above turned its ids into id=code texts. In this
    // facade a recipient without an element gets -10000, not -911.
    paids = {"a", "b"};
    EXPECT_FALSE(CtrlSendCardForTemp("C1", "", paids));
    EXPECT_EQ(paids, (QStringList{"a=-1502", "b=-10000"}));
    EXPECT_EQ(Bodies("sendcardfortemp").last(),
              QJsonDocument::fromJson(R"({"cardid":"C1","paids":["a","b"]})").object());

    standin.Script("forwardcards", R"({"returns":[{"a":{"returnCode":-706}},{"b":{"returnCode":-1001}}]})");
    paids = {"a", "b"};
    // With true as the last argument the codes are written to the list, yet -706 and -1001 do not
    // make the call fail.
    EXPECT_TRUE(CtrlForwardCards("C1", paids, true));
    EXPECT_EQ(paids, (QStringList{"a=-706", "b=-1001"}));

    standin.Script("forwardcards", R"({"returns":[{"a":{"returnCode":-1}}]})");
    paids = {"a"};
    // Earlier calls have written this global, so the marker is put back before checking that the
    // next call leaves it alone. With false as the last argument even a -1 changes neither the
    // list nor the code.
    LastMethodResult = kUntouched;
    EXPECT_TRUE(CtrlForwardCards("C1", paids, false));
    EXPECT_EQ(paids, QStringList{"a"});
    EXPECT_EQ(LastMethodResult, kUntouched);
}

TEST_F(CardFacade, DeletingCollectedCardsKeepsTheFailedIds)
{
    // z is answered but was never asked for, so it must not turn up in the remaining ids.
    standin.Script("deletecards_o",
                   R"({"returns":[{"x":{"returnCode":0}},{"y":{"returnCode":-5}},{"z":{"returnCode":-3}}]})");
    QStringList ids{"x", "y", "w"};  // w has no element
    EXPECT_FALSE(CtrlDeleteCards_o(ids));
    // x was deleted and drops out; y was refused with -5 and w got no answer, so both stay for the
    // caller to handle.
    EXPECT_EQ(ids, (QStringList{"y", "w"}));
    // Zero does not mean success here: x's code is written last and hides the failures. Callers
    // have to go by the false return or the ids left over.
    EXPECT_EQ(LastMethodResult, 0);  // the first id is examined last
    EXPECT_EQ(Bodies("deletecards_o").last()["cardids"].toArray().size(), 3);
}

TEST_F(CardFacade, UnreachableServiceLeavesTheQuietFacadesAlone)
{
    UseUnreachableService();
    EXPECT_TRUE(CtrlGetPhoto("U1", 0).isEmpty());
    EXPECT_EQ(CtrlGetServerTime(), 0);
    int code = 0;
    EXPECT_EQ(CtrlUploadfile(&code, "f", "c", "", ""), nullptr);
    EXPECT_EQ(code, kResultRequestFailed);
    // This check must stand before CtrlSendCard, which does write the global. CtrlGetServerTime
    // records a refusal such as -3 but not a failed request.
    EXPECT_EQ(LastMethodResult, kUntouched);
    QStringList paids{"a"};
    EXPECT_FALSE(CtrlSendCard("C1", paids));
    // Without a reply there are no codes to attach, so the id stays plain.
    EXPECT_EQ(paids, QStringList{"a"});
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    // Reset first, or the value left by CtrlSendCard would satisfy the last check by itself.
    LastMethodResult = kUntouched;
    EXPECT_FALSE(CtrlEnumfold());
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
}

}  // namespace

namespace {

class CardFacadeBrowse : public StandinFixture {
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves the test body before its own reset, so the pointer to the local
        // cache is cleared here as well.
        SetBrowseCardCache(nullptr);
        StandinFixture::TearDown();
    }
};

TEST_F(CardFacadeBrowse, PositiveModeSearchesTheCacheWithoutARequest)
{
    // Declared before the cache so that it is destroyed after it.
    testsupport::TempHome home;
    TSqliteMethod cache("10001", home.Path() + "/");
    ASSERT_TRUE(cache.Ready());
    QList<tagBrowcard_oParam> cards(3);
    cards[0].cardid = "K1";
    cards[0].name101 = "张三";
    cards[1].cardid = "K2";
    cards[1].name101 = "李四";
    cards[2].cardid = "K3";
    cards[2].name101 = "张伟";
    // Three cards give 1, so the result is a success flag and not a count.
    ASSERT_EQ(cache.InsertCards(cards), 1);
    SetBrowseCardCache(&cache);

    int total = -1;
    // The last argument, 2, selects the cache. Of the three names 张三 and 张伟 contain 张, hence two
    // hits; F1 does not narrow them although no card was given a folder.
    auto found = CtrlBrowseCards_o(&total, 0, 0, 1, "F1", "张", 2);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 2u);
    EXPECT_EQ(total, 2);
    auto all = CtrlBrowseCards_o(&total, 0, 0, 1, "", "", 1);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 3u);
    EXPECT_TRUE(Requests("browcards_o").isEmpty());
    EXPECT_EQ(LastMethodResult, kUntouched);

    SetBrowseCardCache(nullptr);
    EXPECT_FALSE(CtrlBrowseCards_o(&total, 0, 0, 1, "", "", 2));
}

TEST_F(CardFacadeBrowse, OnlineSearchSendsTheTextOrTheFolderNeverBoth)
{
    // The last argument goes out as sorttype when it is 0 or -1, while the positive values above
    // select the cache. The folder row also passes a null total, which the facade has to accept.
    const std::vector<FacadeCase> cases = {
        {"text wins over folder", "browcards_o", R"({"returnCode":0,"returnValue":{"cards":[],"tcount":0}})",
         [] {
             int total = -1;
             EXPECT_TRUE(CtrlBrowseCards_o(&total, 1, 20, 3, "F1", "王", 0));
             EXPECT_EQ(total, 0);
         },
         R"({"countperpage":20,"like":"王","pageno":1,"range":3,"sorttype":0})", 0},
        {"folder", "browcards_o", R"({"returnCode":-1402})",
         [] { EXPECT_FALSE(CtrlBrowseCards_o(nullptr, 1, 20, 1, "F1", "", -1)); },
         R"({"countperpage":20,"foldid":"F1","pageno":1,"range":1,"sorttype":-1})", -1402},
        {"logo never words a message", "getlogo", R"({"returnCode":-1401})", [] { EXPECT_EQ(CtrlGetlogo("C1"), ""); },
         R"({"cardid":"C1"})", kUntouched},
    };
    RunFacadeCases(*this, standin, cases, kUntouched);
}

}  // namespace
