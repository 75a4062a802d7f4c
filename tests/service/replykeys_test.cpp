// Answers without a key their method reads: a key the method requires refuses the answer as
// unreadable, one it expects is logged, one the service may leave out tells nothing; each
// method and key is logged once for the life of the process, however many answers lack it.
#include "core/base/log.h"
#include "core/base/paths.h"
#include "service/account/accountmethods.h"
#include "service/account/loginmethod.h"
#include "service/card/cardmethods.h"
#include "service/cardlist/cardlistmethods.h"
#include "service/companydoc/companydocmethods.h"
#include "service/group/groupmethods.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/service/methodtable.h"

#include <QDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using methodtable::Make;

enum class Outcome {
    Refused,  // Execute fails as an unreadable answer
    Logged,   // the answer is read, and the missing key logged once
    Silent,   // the answer is read, and nothing is logged
};

struct KeyCase {
    const char* name;
    std::function<std::unique_ptr<TBaseMethod>()> make;
    QByteArray whole;    // the answer with every key
    QByteArray lacking;  // the same answer without `key`
    const char* key;
    Outcome outcome;
};

std::vector<KeyCase> KeyCases()
{
    return {
        {"group info without its group's id", Make<TGetGroupInfoMethod>(),
         R"({"returnCode":0,"returnValue":{"groupid":"G1","groupname":"甲"}})",
         R"({"returnCode":0,"returnValue":{"groupname":"甲"}})", "groupid", Outcome::Refused},
        {"group info whose group id is null", Make<TGetGroupInfoMethod>(),
         R"({"returnCode":0,"returnValue":{"groupid":"G1","groupname":"甲"}})",
         R"({"returnCode":0,"returnValue":{"groupid":null,"groupname":"甲"}})", "groupid", Outcome::Refused},
        {"a member row without its id", Make<TEnumGroupMemberMethod>(),
         R"({"returnCode":0,"returnValue":{"members":[{"id":"M1","101":"甲"},{"id":"M2"}],"tcount":2}})",
         R"({"returnCode":0,"returnValue":{"members":[{"id":"M1","101":"甲"},{"101":"乙"}],"tcount":2}})", "id",
         Outcome::Refused},
        {"a member page without its total", Make<TEnumGroupMemberMethod>(),
         R"({"returnCode":0,"returnValue":{"members":[{"id":"M1"}],"tcount":1}})",
         R"({"returnCode":0,"returnValue":{"members":[{"id":"M1"}]}})", "tcount", Outcome::Refused},
        {"a document page without its total", Make<TEnumcompanydocMethod>(),
         R"({"returnCode":0,"returnValue":{"docs":[],"tcount":0}})", R"({"returnCode":0,"returnValue":[]})", "tcount",
         Outcome::Refused},
        {"a document row without its id", Make<TEnumcompanydocMethod>(),
         R"({"returnCode":0,"returnValue":{"docs":[{"docid":"D1","title":"t"}],"tcount":1}})",
         R"({"returnCode":0,"returnValue":{"docs":[{"title":"t"}],"tcount":1}})", "docid", Outcome::Refused},
        {"a new folder without its id", Make<TCreatefoldMethod>(), R"({"returnCode":0,"returnValue":{"foldid":"F9"}})",
         R"({"returnCode":0,"returnValue":{}})", "foldid", Outcome::Refused},
        {"the service's time without the time", Make<TGetServerTime>(),
         R"({"returnCode":0,"returnValue":{"currenttime":1700000000000}})", R"({"returnCode":0,"returnValue":{}})",
         "currenttime", Outcome::Refused},
        {"a login without the account's id", Make<TLoginMethod>(),
         R"({"returnCode":0,"returnValue":{"userid":"10001","name":"演示"}})",
         R"({"returnCode":0,"returnValue":{"name":"演示"}})", "userid", Outcome::Refused},

        {"group info without its name", Make<TGetGroupInfoMethod>(),
         R"({"returnCode":0,"returnValue":{"groupid":"G1","groupname":"甲"}})",
         R"({"returnCode":0,"returnValue":{"groupid":"G1"}})", "groupname", Outcome::Logged},
        {"member rows without their level", Make<TEnumGroupMemberMethod>(),
         R"({"returnCode":0,"returnValue":{"members":[{"id":"M1","memlevel":10},{"id":"M2","memlevel":1}],"tcount":2}})",
         R"({"returnCode":0,"returnValue":{"members":[{"id":"M1"},{"id":"M2"}],"tcount":2}})", "memlevel",
         Outcome::Logged},

        {"a login that needed no retries", Make<TLoginMethod>(),
         R"({"returnCode":0,"returnValue":{"userid":"10001","tries":0}})",
         R"({"returnCode":0,"returnValue":{"userid":"10001"}})", "tries", Outcome::Silent},
        {"a registration by name, with no text message to send", Make<TRegisterMethod>(),
         R"({"returnCode":0,"returnValue":{"userid":"10009","userno":9,"authcode":"1234"}})",
         R"({"returnCode":0,"returnValue":{"userid":"10009","userno":9}})", "authcode", Outcome::Silent},
        {"a changed card listed by its id alone", Make<TGetreupdatelistMethod>(),
         R"({"returnCode":0,"returnValue":{"ids":[{"id":"C1","lasttime":1,"101":"甲"}]}})",
         R"({"returnCode":0,"returnValue":{"ids":[{"id":"C1","lasttime":1}]}})", "101", Outcome::Silent},
        {"a refusal carries none of the success's keys", Make<TGetGroupInfoMethod>(),
         R"({"returnCode":-2305,"returnValue":{"groupid":"G1"}})", R"({"returnCode":-2305,"returnValue":{}})",
         "groupid", Outcome::Silent},
    };
}

class ReplyKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetMissingReplyKeys();
        QDir().mkpath(LogFolder());
        g_PrintLog = 1;
    }
    void TearDown() override { g_PrintLog = 0; }

    // The log's lines that tell `method`'s answer had no `key`.
    static int MissingKeyLines(const QString& method, const char* key)
    {
        const QByteArray line = QStringLiteral("%1: the answer has no \"%2\"").arg(method, key).toUtf8();
        return int(testsupport::ReadFile(LogFolder() + "tesvariPersonClient.txt").count(line));
    }

    testsupport::TempHome home;
};

TEST_F(ReplyKeys, AnAnswerWithoutAKeyIsToldAsItsMethodNeedsIt)
{
    for (const KeyCase& c : KeyCases()) {
        SCOPED_TRACE(c.name);
        ForgetMissingReplyKeys();
        testsupport::FakeHttpTransport http;
        auto method = c.make();
        const QString path = method->MethodPath;
        const int linesBefore = MissingKeyLines(path, c.key);

        http.Push({200, c.whole});
        ASSERT_TRUE(method->Execute());
        EXPECT_EQ(MissingKeyLines(path, c.key), linesBefore);

        for (int answer = 0; answer < 2; ++answer) {
            http.Push({200, c.lacking});
            const bool read = method->Execute();
            EXPECT_EQ(read, c.outcome != Outcome::Refused);
            EXPECT_EQ(method->LastFailure(),
                      c.outcome == Outcome::Refused ? TBaseMethod::Failure::Unreadable : TBaseMethod::Failure::None);
        }
        EXPECT_EQ(MissingKeyLines(path, c.key) - linesBefore, c.outcome == Outcome::Silent ? 0 : 1);
    }
}

TEST_F(ReplyKeys, ALongListWithoutAKeyLogsOneLine)
{
    QByteArray rows;
    for (int i = 0; i < 10000; ++i)
        rows += (i ? ",{\"groupid\":\"G" : "{\"groupid\":\"G") + QByteArray::number(i) + "\"}";
    testsupport::FakeHttpTransport http;
    http.Push({200, R"({"returnCode":0,"returnValue":{"groups":[)" + rows + "]}}"});
    TEnumGroupMethod m;
    ASSERT_TRUE(m.Execute());
    EXPECT_EQ(m.GetItemCount(), 10000);
    EXPECT_EQ(MissingKeyLines("enumgroup", "memcount"), 1);
}

TEST_F(ReplyKeys, MethodsParsingTogetherLogEachMissingKeyOnce)
{
    testsupport::FakeHttpTransport http;
    constexpr int kThreads = 8;
    for (int i = 0; i < kThreads; ++i)
        http.Push({200, R"({"returnCode":0,"returnValue":{"groupid":"G1"}})"});
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([] {
            TGetGroupInfoMethod m;
            EXPECT_TRUE(m.Execute());
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(MissingKeyLines("getgroupinfo", "groupname"), 1);
}

}  // namespace
