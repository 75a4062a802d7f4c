// Answers without a key their method reads: a key the method requires refuses the answer as
// unreadable, the id of what a create made leaves its outcome unknown, one it expects is
// logged, one the service may leave out tells nothing; a key of another type is read as empty
// and logged like a missing one. Each method and key is logged once for the life of the
// process, however many answers lack it.
#include "core/base/log.h"
#include "core/base/paths.h"
#include "everymethod.h"
#include "service/account/accountmethods.h"
#include "service/account/loginmethod.h"
#include "service/card/cardcontentmethods.h"
#include "service/card/cardmethods.h"
#include "service/cardlist/cardlistmethods.h"
#include "service/chat/chatmethods.h"
#include "service/company/companymethods.h"
#include "service/companydoc/companydocmethods.h"
#include "service/fixedgroup/fixedgroupmethods.h"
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

// The value fixes three expectations at once in the table test: what Execute returns, what
// LastFailure tells, and how many log lines appear. The first two values also expect one log line,
// so Silent is the sole one with none.
enum class Outcome {
    Refused,        // Execute fails as an unreadable answer
    MadeWithoutId,  // Execute fails with an unknown outcome: the create was done, unnamed
    Logged,         // the answer is read, and the missing key logged once
    Silent,         // the answer is read, and nothing is logged
};

// One method and a pair of answers that differ in one key. `lacking` may also hold the key as null
// or with a value of another type, as in the row whose datumid is the number 9.
struct KeyCase {
    const char* name;
    // Called once per row; the method it builds then executes all three answers of that row, so a
    // failure left over from one answer would show in the next.
    std::function<std::unique_ptr<TBaseMethod>()> make;
    // Must hold `key` in each place the method reads it, because the test expects this answer to
    // add no line for it.
    QByteArray whole;    // the answer with every key
    QByteArray lacking;  // the same answer without `key`
    // The name as the log prints it, without the list it sits in: a key of a list's rows is given
    // like one of the answer itself.
    const char* key;
    Outcome outcome;
};

// For list rows one good row does not excuse another: with M1 complete and the second member
// lacking its id, the whole answer is refused. The last row shows the other limit: with returnCode
// -2305 the keys are not asked for, so Execute still succeeds and nothing is logged.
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
        {"a document row without its id", Make<TEnumcompanydocMethod>(),
         R"({"returnCode":0,"returnValue":{"docs":[{"docid":"D1","title":"t"}],"tcount":1}})",
         R"({"returnCode":0,"returnValue":{"docs":[{"title":"t"}],"tcount":1}})", "docid", Outcome::Refused},
        {"the service's time without the time", Make<TGetServerTime>(),
         R"({"returnCode":0,"returnValue":{"currenttime":1700000000000}})", R"({"returnCode":0,"returnValue":{}})",
         "currenttime", Outcome::Refused},

        {"a new folder without its id", Make<TCreatefoldMethod>(), R"({"returnCode":0,"returnValue":{"foldid":"F9"}})",
         R"({"returnCode":0,"returnValue":{}})", "foldid", Outcome::MadeWithoutId},
        {"an uploaded own card without its id", Make<TUploadCard_sMethod>(),
         R"({"returnCode":0,"returnValue":{"cardid":"C9"}})", R"({"returnCode":0,"returnValue":{"cardid":null}})",
         "cardid", Outcome::MadeWithoutId},
        {"an uploaded card for the collection without its id", Make<TUploadCard_cMethod>(),
         R"({"returnCode":0,"returnValue":{"cardid":"C9"}})", R"({"returnCode":0,"returnValue":{}})", "cardid",
         Outcome::MadeWithoutId},
        {"a new group without its id", Make<TCreateGroupMethod>(),
         R"({"returnCode":0,"returnValue":{"groupid":"G9","groupno":"9"}})",
         R"({"returnCode":0,"returnValue":{"groupno":"9"}})", "groupid", Outcome::MadeWithoutId},
        {"a new discussion group without its id", Make<TCreateCompanygroupMethod>(),
         R"({"returnCode":0,"returnValue":{"groupid":"G9","groupno":"9"}})",
         R"({"returnCode":0,"returnValue":{"groupid":null,"groupno":"9"}})", "groupid", Outcome::MadeWithoutId},
        {"a new group resource without its id", Make<TGroupAddResourceMethod>(),
         R"({"returnCode":0,"returnValue":{"datumid":"D9"}})", R"({"returnCode":0,"returnValue":{}})", "datumid",
         Outcome::MadeWithoutId},
        {"a new group resource whose id is a number", Make<TGroupAddResourceMethod>(),
         R"({"returnCode":0,"returnValue":{"datumid":"D9"}})", R"({"returnCode":0,"returnValue":{"datumid":9}})",
         "datumid", Outcome::MadeWithoutId},
        {"a new fixed group resource without its id", Make<TAddfixgroupresourceMethod>(),
         R"({"returnCode":0,"returnValue":{"datumid":"D9"}})", R"({"returnCode":0,"returnValue":{}})", "datumid",
         Outcome::MadeWithoutId},
        {"a new remark without its id", Make<TAddcardremarknewMethod>(),
         R"({"returnCode":0,"returnValue":{"remarkid":"RM9"}})", R"({"returnCode":0,"returnValue":{}})", "remarkid",
         Outcome::MadeWithoutId},
        {"a new document without its id", Make<TAddcompanydocMethod>(),
         R"({"returnCode":0,"returnValue":{"docid":"DOC9"}})", R"({"returnCode":0,"returnValue":{}})", "docid",
         Outcome::MadeWithoutId},
        {"a file registration without its resource id", Make<TGroupUploadGroupfileMethod>(),
         R"({"returnCode":0,"returnValue":{"resid":"R9","startpos":0}})",
         R"({"returnCode":0,"returnValue":{"startpos":0}})", "resid", Outcome::Refused},

        {"a member page without its total", Make<TEnumGroupMemberMethod>(),
         R"({"returnCode":0,"returnValue":{"members":[{"id":"M1"}],"tcount":1}})",
         R"({"returnCode":0,"returnValue":{"members":[{"id":"M1"}]}})", "tcount", Outcome::Logged},
        {"a document page that is the list itself, without a total", Make<TEnumcompanydocMethod>(),
         R"({"returnCode":0,"returnValue":{"docs":[],"tcount":0}})", R"({"returnCode":0,"returnValue":[]})", "tcount",
         Outcome::Logged},
        {"a login without the account's id", Make<TLoginMethod>(),
         R"({"returnCode":0,"returnValue":{"userid":"10001","name":"演示"}})",
         R"({"returnCode":0,"returnValue":{"name":"演示"}})", "userid", Outcome::Logged},
        {"a card's facts without its card id", Make<TGetCardInfosMethod>(QStringList{"C1"}),
         R"({"returnCode":0,"returnValue":{"infos":[{"cardid":"C1","cardtype":1},{"cardid":"C2"}]}})",
         R"({"returnCode":0,"returnValue":{"infos":[{"cardid":"C1","cardtype":1},{"cardtype":1}]}})", "cardid",
         Outcome::Logged},
        {"an exchanged card's facts without its card id", Make<TGetExcardinfosMethod>(QStringList{"X1"}),
         R"({"returnCode":0,"returnValue":{"infos":[{"exid":"X1","cardid":"C1"}]}})",
         R"({"returnCode":0,"returnValue":{"infos":[{"exid":"X1"}]}})", "cardid", Outcome::Logged},
        {"a currency whose code is a number", Make<TEnummoneytypeMethod>(),
         R"({"returnCode":0,"returnValue":{"moneytypes":[{"code":"CNY","name":"人民币"}]}})",
         R"({"returnCode":0,"returnValue":{"moneytypes":[{"code":156,"name":"人民币"}]}})", "code", Outcome::Logged},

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

// Each test gets a new fixture object, and `home` is built before SetUp and destroyed after
// TearDown, so it is in place whenever the log is written or read.
class ReplyKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record of keys already logged outlives a fixture. Without this, a key logged by an
        // earlier test in the same process would stay silent here and the counts would come out
        // too low.
        ForgetMissingReplyKeys();
        QDir().mkpath(LogFolder());
        g_PrintLog = 1;
    }
    // The switch is a global, so it is put back for whatever test runs next in the process.
    void TearDown() override { g_PrintLog = 0; }

    // The log's lines that tell `method`'s answer had no `key`, or one of another type.
    static int MissingKeyLines(const QString& method, const char* key)
    {
        // Reads the whole file anew, so the result is a total since the log began; a caller that
        // runs several cases has to compare two totals.
        const QByteArray log = testsupport::ReadFile(LogFolder() + "tesvariPersonClient.txt");
        // Both wordings are added up, so a row need not say whether its key was missing or
        // mistyped. The texts must match the logged ones to the letter: after a change of wording
        // the rows that expect a line fail with 0 instead of 1, while the Silent rows would still
        // pass.
        return int(log.count(QStringLiteral("%1: the answer has no \"%2\"").arg(method, key).toUtf8())
                   + log.count(QStringLiteral("%1: the answer's \"%2\" is of another type").arg(method, key).toUtf8()));
    }

    testsupport::TempHome home;
};

TEST_F(ReplyKeys, AnAnswerWithoutAKeyIsToldAsItsMethodNeedsIt)
{
    for (const KeyCase& c : KeyCases()) {
        SCOPED_TRACE(c.name);
        // Several rows share a method and key, such as the three on the groupid of group info.
        // Without forgetting between them, the second would add no line and fail.
        ForgetMissingReplyKeys();
        testsupport::FakeHttpTransport http;
        auto method = c.make();
        const QString path = method->MethodPath;
        // Forgetting clears the record, not the log, so lines of earlier rows still count. The
        // first groupid row of group info goes from 0 to 1, the one with null starts at 1 and ends
        // at 2, and the -2305 row starts and stays at 2.
        const int linesBefore = MissingKeyLines(path, c.key);

        // The complete answer goes first as the control: it proves the method can read this reply
        // and logs nothing for the key, so a line that comes later is due to the lack alone.
        http.Push({200, c.whole});
        ASSERT_TRUE(method->Execute());
        EXPECT_EQ(MissingKeyLines(path, c.key), linesBefore);

        // The second round shows that the verdict stays the same for each answer although the log
        // line is written for the first one only.
        for (int answer = 0; answer < 2; ++answer) {
            http.Push({200, c.lacking});
            const bool read = method->Execute();
            EXPECT_EQ(read, c.outcome == Outcome::Logged || c.outcome == Outcome::Silent);
            // Logged and Silent both map to None: a missing key that does not refuse the answer
            // leaves no trace in the method's failure, just in the log.
            const TBaseMethod::Failure failure = c.outcome == Outcome::Refused ? TBaseMethod::Failure::Unreadable
                : c.outcome == Outcome::MadeWithoutId                          ? TBaseMethod::Failure::MadeWithoutId
                                                                               : TBaseMethod::Failure::None;
            EXPECT_EQ(method->LastFailure(), failure);
            // An unreadable answer alone is not an unknown outcome. This one is kept for creates,
            // where the service has already made the thing and a plain repeat could make a second.
            EXPECT_EQ(method->OutcomeUnknown(), c.outcome == Outcome::MadeWithoutId);
        }
        // Counted after both answers: 1 rather than 2 proves the line is not repeated.
        EXPECT_EQ(MissingKeyLines(path, c.key) - linesBefore, c.outcome == Outcome::Silent ? 0 : 1);
    }
}

// Every method class with a list key: the list is read from the declarations at build time, so
// a new list method is checked without being named here.
TEST_F(ReplyKeys, EveryListWithoutItsListOrTotalIsAnEmptyList)
{
    int lists = 0;
    // The type_identity argument carries the class as a type without building one. A return inside
    // the lambda skips just that class, and the walk goes on with the next.
    everymethod::All::ForEach([&]<class M>(std::type_identity<M>) {
        // A default-built method is enough here, since the list key is set without any Params.
        if (M().ListKey.isEmpty())
            return;
        ++lists;
        SCOPED_TRACE(M().MethodPath.toStdString());
        methodtable::ExpectListlessSuccessIsEmpty(Make<M>());
    });
    // Without this the test would pass with nothing checked if the walk came up empty or no class
    // had a list key.
    EXPECT_GT(lists, 0) << "no method class with a list key was found";
}

TEST_F(ReplyKeys, ALongListWithoutAKeyLogsOneLine)
{
    QByteArray rows;
    // The first row goes without a comma: i = 0 gives {"groupid":"G0"}, and i = 1 gives the same
    // with G1 behind a comma.
    for (int i = 0; i < 10000; ++i)
        rows += (i ? ",{\"groupid\":\"G" : "{\"groupid\":\"G") + QByteArray::number(i) + "\"}";
    testsupport::FakeHttpTransport http;
    http.Push({200, R"({"returnCode":0,"returnValue":{"groups":[)" + rows + "]}}"});
    TEnumGroupMethod m;
    ASSERT_TRUE(m.Execute());
    // The missing memcount costs no row: all 10000 are kept.
    EXPECT_EQ(m.GetItemCount(), 10000);
    // A plain total will do, because this test runs one answer and starts with the record cleared.
    EXPECT_EQ(MissingKeyLines("enumgroup", "memcount"), 1);
}

TEST_F(ReplyKeys, MethodsParsingTogetherLogEachMissingKeyOnce)
{
    testsupport::FakeHttpTransport http;
    constexpr int kThreads = 8;
    // All replies are queued before a thread starts, so none finds the queue empty, and they are
    // identical, so it does not matter which thread takes which.
    for (int i = 0; i < kThreads; ++i)
        http.Push({200, R"({"returnCode":0,"returnValue":{"groupid":"G1"}})"});
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([] {
            // Each thread has its own method object; what they share is the transport, the record
            // of logged keys and the log.
            TGetGroupInfoMethod m;
            EXPECT_TRUE(m.Execute());
        });
    // Joining comes before the count, so that all eight answers are parsed by then, and before
    // `http` goes out of scope under a running call.
    for (std::thread& t : threads)
        t.join();
    // Looking up the key and recording it must be one step: if two threads could both find it
    // unrecorded, there would be two lines.
    EXPECT_EQ(MissingKeyLines("getgroupinfo", "groupname"), 1);
}

}  // namespace
