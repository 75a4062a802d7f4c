// An answer that came but is no reply of the method asked is told as unreadable, not as a
// network that failed: the facades of each layer give it its own code, and the work that
// chooses by code (a batch that stops, a check that the service answered) takes it for what it is.
#include "core/base/globals.h"
#include "core/text/resultcodes.h"
#include "tests/common/fakehttptransport.h"
#include "work/facades/account.h"
#include "work/facades/cards.h"
#include "work/facades/company.h"
#include "work/facades/folders.h"
#include "work/facades/group.h"
#include "work/threads/carddownloadsthread.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Reply = testsupport::FakeHttpTransport::Reply;

constexpr int kCardRefused = -402;

const Reply kNotJson{200, "<html><body>busy</body></html>"};
const Reply kEmptyBody{200, ""};
const Reply kSuccessWithoutValue{200, R"({"returnCode":0,"returnValue":{}})"};
const Reply kNoConnection{0, ""};
const Reply kErrorPage{502, "<html>Bad Gateway</html>"};
const Reply kCutAfterSending{0, "", true};

// One facade's code after one scripted answer: its return, its out-parameter or the code it
// left, whichever it tells its caller by.
struct UnreadableCase {
    const char* name;
    Reply answer;
    std::function<int()> call;
    int code;
};

int MobileOk()
{
    return CtrlGetMobileok(QStringLiteral("13800000000"), 0, QStringLiteral("1234"));
}

int UploadedCardCode()
{
    SetMethodResult(0);
    const QString cardId = CtrlUploadCard_s(QStringLiteral("<card/>"), QStringLiteral("mine"), QString(), 0);
    EXPECT_TRUE(cardId.isEmpty());
    return ThreadMethodResult;
}

int FolderListCode()
{
    SetMethodResult(0);
    EXPECT_FALSE(CtrlEnumfold());
    return ThreadMethodResult;
}

int JoinGroup()
{
    return CtrlJointoGroup(QStringLiteral("G1"), QStringLiteral("C1"), QStringLiteral("hello"));
}

int AddToPoolCode()
{
    int code = 0;
    EXPECT_FALSE(CtrlAddcardtopub(&code, QStringLiteral("CO1"), QStringLiteral("D1"), QStringLiteral("F1"),
                                  {QStringLiteral("C1")}));
    return code;
}

TEST(UnreadableAnswer, EachFacadeTellsItByItsOwnCode)
{
    const std::vector<UnreadableCase> cases{
        {"account, not JSON", kNotJson, MobileOk, kResultUnreadableAnswer},
        {"account, an empty 200", kEmptyBody, MobileOk, kResultUnreadableAnswer},
        {"account, no connection", kNoConnection, MobileOk, kResultRequestFailed},
        {"account, an HTTP error page", kErrorPage, MobileOk, ServiceStatusCode(502)},
        {"card upload, a success without the card id", kSuccessWithoutValue, UploadedCardCode, kResultMadeWithoutId},
        {"card upload, not JSON", kNotJson, UploadedCardCode, kResultUnreadableAnswer},
        {"card upload, cut after it went out", kCutAfterSending, UploadedCardCode, kResultOutcomeUnknown},
        {"folder list, a list that is a text",
         {200, R"({"returnCode":0,"returnValue":{"folds":"none"}})"},
         FolderListCode,
         kResultUnreadableAnswer},
        {"folder list, no connection", kNoConnection, FolderListCode, kResultRequestFailed},
        {"group, not JSON", kNotJson, JoinGroup, kResultUnreadableAnswer},
        {"group, a refusal", {200, R"({"returnCode":-701})"}, JoinGroup, -701},
        {"company, not JSON", kNotJson, AddToPoolCode, kResultUnreadableAnswer},
        {"company, no connection", kNoConnection, AddToPoolCode, kResultRequestFailed},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FakeHttpTransport http;
        http.Push(c.answer);
        EXPECT_EQ(c.call(), c.code);
        EXPECT_EQ(http.Calls().size(), 1) << "asked once";
    }
}

// A batch of card downloads where the first card gets `first`: how the batch ends and how
// many cards were asked.
struct DownloadBatchCase {
    const char* name;
    Reply first;
    int stopCode;
    int asked;
};

TEST(UnreadableAnswer, ACardBatchStopsOnAnAnswerEveryLaterCardWouldMeet)
{
    const Reply card{
        200,
        R"({"returnCode":0,"returnValue":{"cardid":"C3","carddata":"<card/>","cardtype":0,"hasex":0,"signcount":0}})"};
    const std::vector<DownloadBatchCase> cases{
        {"not JSON", kNotJson, kResultUnreadableAnswer, 1},
        {"no connection", kNoConnection, kResultRequestFailed, 1},
        {"one card refused", {200, R"({"returnCode":-402})"}, 0, 3},
    };
    for (const DownloadBatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FakeHttpTransport http;
        http.Push(c.first);
        http.SetHandler([&card](const testsupport::FakeHttpTransport::Call&) { return card; });
        auto record = std::make_shared<tagCardDownloads>();
        for (const char* id : {"C1", "C2", "C3"})
            record->cards.push_back({QString::fromLatin1(id), nullptr, std::nullopt});
        TCardDownloadsThread thread(record);
        thread.RunHere();
        EXPECT_EQ(record->stopCode, c.stopCode);
        EXPECT_EQ(http.Calls().size(), c.asked);
        if (c.stopCode == 0) {
            EXPECT_EQ(record->cards[0].code, kCardRefused);
            EXPECT_EQ(record->cards[2].code, 0);
        } else {
            EXPECT_FALSE(record->cards[1].code) << "a card after the stop is never asked";
        }
    }
}

}  // namespace
