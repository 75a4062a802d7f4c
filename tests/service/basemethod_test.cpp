/*
 * Drives methods built on TMethodOf through Execute and checks what they send, what they read back
 * and how they report a failure. A FakeHttpTransport is created first and loaded with replies,
 * since the method is not handed a transport and has to find the fake in place when it runs.
 * Execute takes the next queued reply, reads it into codes, counts and records, and the getters
 * then answer from that stored state. A second Execute on the same object shows whether a bad
 * reply leaves the earlier state alone. The request side is compared byte for byte with JSON
 * written by Python.
 */
#include "service/base/jsonfields.h"
#include "service/base/methodof.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The three members cover the three readers used in Parse: text, int and 64-bit integer. The big
// member is there for values that a double cannot hold exactly.
struct Row {
    QString id;
    int n = 0;
    std::int64_t big = 0;
};

// A method with a list key and records, like the card list methods.
class TRowsMethod : public TMethodOf<Row> {
public:
    // With the key "list" an object in returnValue is searched for that member; with an empty key
    // the object itself is taken as the one item.
    explicit TRowsMethod(QString listKey = "list") : TMethodOf("rows", std::move(listKey)) {}

protected:
    // The order of these calls does not show in the body: the members go out sorted by name, so
    // big comes before id and n.
    void Fill(Json::Value& r, const Row& p) override
    {
        Put(r, "id", p.id);
        Put(r, "n", p.n);
        Put(r, "big", p.big);
    }
    // Runs for an element of the reply. A missing member is accepted, as in {"id":"a"}, but one of
    // another type, such as "n":"seven", makes the whole Execute fail.
    std::unique_ptr<Row> Parse(const Json::Value& v) override
    {
        auto r = std::make_unique<Row>();
        r->id = GetText(v, "id");
        r->n = GetInt(v, "n");
        r->big = GetInt64(v, "big");
        return r;
    }
};

// A method that keeps the base item parsing: it makes no records.
class TPlainMethod : public TMethodOf<Row> {
public:
    // Fill is not overridden either, so this method has no members to send.
    TPlainMethod() : TMethodOf("plain", QString()) {}
};

// One reply text with the list key to read it under and the values the getters must give
// afterwards. The code -10000 is what GetReturnCode gives when the reply has no usable returnCode.
struct ReplyCase {
    const char* name;
    const char* reply;
    const char* listKey;
    int code;
    int count;
    int tcount;
    std::int64_t currenttime;
};

TEST(BaseMethodReply, ReadsEveryReplyShape)
{
    // A bare array is read as the list even though the key is "list", so two elements give count
    // 2. An empty batch answers -10000 for the counts and the time too, while a single reply
    // without a code keeps those at 0.
    const ReplyCase cases[] = {
        {"code only", R"({"returnCode":0})", "list", 0, 0, 0, 0},
        {"code object", R"({"returnCode":{"code":-2,"tip":"x"}})", "list", -2, 0, 0, 0},
        {"null value", R"({"returnCode":0,"returnValue":null})", "list", 0, 0, 0, 0},
        {"array value", R"({"returnCode":0,"returnValue":[{"id":"a"},{"id":"b"}]})", "list", 0, 2, 0, 0},
        {"listed", R"({"returnCode":0,"returnValue":{"list":[{"id":"a"}],"tcount":7,"currenttime":1700000000123}})",
         "list", 0, 1, 7, 1700000000123},
        {"list key missing", R"({"returnCode":0,"returnValue":{"tcount":3,"currenttime":5}})", "list", 0, 0, 3, 5},
        {"a failure without its list", R"({"returnCode":-4,"returnValue":{"tcount":3,"currenttime":5}})", "list", -4, 0,
         3, 5},
        {"one object", R"({"returnCode":0,"returnValue":{"id":"a"}})", "", 0, 1, 0, 0},
        {"no code", R"({"returnValue":[]})", "list", -10000, 0, 0, 0},
        {"code of a wrong type", R"({"returnCode":"0"})", "list", -10000, 0, 0, 0},
        {"empty batch", R"({"returns":[]})", "list", -10000, -10000, -10000, -10000},
        {"not an object", R"([1,2])", "list", -10000, 0, 0, 0},
    };
    for (const ReplyCase& c : cases) {
        testsupport::FakeHttpTransport http;
        http.PushText(c.reply);
        TRowsMethod m(c.listKey);
        // Execute tells whether a reply was read, not whether the service agreed: it is true for
        // code -2 and even for [1,2], which has no code.
        ASSERT_TRUE(m.Execute()) << c.name;
        EXPECT_EQ(m.GetReturnCode(), c.code) << c.name;
        EXPECT_EQ(m.GetItemCount(), c.count) << c.name;
        EXPECT_EQ(m.GetTotalCount(), c.tcount) << c.name;
        EXPECT_EQ(m.GetCurrentTime(), c.currenttime) << c.name;
    }
}

TEST(BaseMethodReply, TipAndItemsAreHandedOutOnce)
{
    testsupport::FakeHttpTransport http;
    // 9007199254740993 is 2^53 + 1. Read through a double it would become 9007199254740992, so the
    // check on big below proves that the integer path is exact.
    http.PushText(R"({"returnCode":{"code":-2,"tip":"说明"},"returnValue":[{"id":"a","n":3,"big":9007199254740993}]})");
    TRowsMethod m;
    ASSERT_TRUE(m.Execute());
    EXPECT_EQ(m.GetTip(), "说明");
    auto item = m.GetItem(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "a");
    EXPECT_EQ(item->n, 3);
    EXPECT_EQ(item->big, 9007199254740993LL);
    EXPECT_FALSE(m.GetItem(0)) << "an item is taken once";
    // Index 1 is one past the end and -1 is below the start; both give an empty result, so a
    // caller can test the pointer instead of the range.
    EXPECT_FALSE(m.GetItem(1));
    EXPECT_FALSE(m.GetItem(-1));
    EXPECT_EQ(m.GetItemCount(), 1) << "the taken slot still counts";
}

// The empty list key turns the returnValue object into one slot, but without a Parse of its own
// the method leaves that slot null. An index below GetItemCount therefore does not promise a
// record.
TEST(BaseMethodReply, BaseParsingMakesOneNullItem)
{
    testsupport::FakeHttpTransport http;
    http.PushText(R"({"returnCode":0,"returnValue":{"id":"a"}})");
    TPlainMethod m;
    ASSERT_TRUE(m.Execute());
    EXPECT_EQ(m.GetItemCount(), 1);
    EXPECT_FALSE(m.GetItem(0));
}

// Each named member inside the "returns" objects becomes an element. The first object writes b
// before a, yet a comes first because Json::Value keeps its members sorted by name. GetReturnCode
// then gives 0, the code of a, and not the -911 of b.
TEST(BaseMethodReply, BatchElementsComeInNameOrder)
{
    testsupport::FakeHttpTransport http;
    http.PushText(R"({"returns":[{"b":{"returnCode":-911},"a":{"returnCode":0}},{"c":{"returnCode":203}}]})");
    TRowsMethod m;
    ASSERT_TRUE(m.Execute());
    EXPECT_FALSE(m.IsSingleReply());
    ASSERT_EQ(m.ElementList().size(), 3u);
    EXPECT_EQ(m.ElementList()[0].name, "a");
    EXPECT_EQ(m.ElementList()[1].name, "b");
    EXPECT_EQ(m.GetReturnCode(), 0);
    EXPECT_EQ(m.GetReturnCodeOf("b"), -911);
    EXPECT_EQ(m.GetReturnCodeOf("c"), 203);
    // A name that is not in the batch gives the same -10000 as a reply without a code.
    EXPECT_EQ(m.GetReturnCodeOf("B"), -10000) << "names compare exactly";
}

TEST(BaseMethodReply, FailuresKeepTheLastReply)
{
    // The third and fourth texts are valid JSON with returnCode 0 and fail only when a record is
    // read. They show that new records must be read in full before they replace the old ones.
    const char* failures[] = {"", "not json", R"({"returnCode":0,"returnValue":[{"id":{"nested":1}}]})",
                              R"({"returnCode":0,"returnValue":[{"n":"seven"}]})", "{\"returnCode\":"};
    for (const char* bad : failures) {
        testsupport::FakeHttpTransport http;
        http.PushText(R"({"returnCode":0,"returnValue":[{"id":"kept"}]})");
        http.PushText(bad);
        // Both calls use one object on purpose: the first stores the good reply and the second
        // meets the bad one.
        TRowsMethod m;
        ASSERT_TRUE(m.Execute());
        EXPECT_FALSE(m.Execute()) << bad;
        EXPECT_EQ(m.GetReturnCode(), 0) << bad;
        auto item = m.GetItem(0);
        ASSERT_TRUE(item) << bad;
        EXPECT_EQ(item->id, "kept") << bad;
    }
    testsupport::FakeHttpTransport failing;  // no replies queued: every call fails
    // With no earlier reply to keep, the code stays at its starting value.
    TRowsMethod m;
    EXPECT_FALSE(m.Execute());
    EXPECT_EQ(m.GetReturnCode(), -10000);
}

// A failed request says why, so that the user is told the real cause: a network that failed, a
// service that answered with an error page, or an answer that is no reply of the method.
TEST(BaseMethodReply, AFailureIsNamedForWhatItWas)
{
    using F = TBaseMethod::Failure;
    // The status is nonzero just for ServiceStatus; for the other outcomes FailureStatus must give
    // 0, also after a plain 200.
    struct Case {
        const char* name;
        testsupport::FakeHttpTransport::Reply reply;
        const char* listKey;
        bool performed;
        F failure;
        int status;
    };
    // A status other than 200 is reported as ServiceStatus whatever the body holds, and status 0
    // as Transfer. With 200 the body decides: a missing or null list is an empty list, but a list
    // of another type is Unreadable, so that a malformed answer is not taken for "no items".
    const Case cases[] = {
        {"a reply", {200, R"({"returnCode":0,"returnValue":{"list":[]}})"}, "list", true, F::None, 0},
        {"a failure code", {200, R"({"returnCode":-2})"}, "list", true, F::None, 0},
        {"no answer", {0, {}}, "list", false, F::Transfer, 0},
        {"HTTP 500 with a page",
         {500, "<html><body>Internal Server Error</body></html>"},
         "list",
         false,
         F::ServiceStatus,
         500},
        {"HTTP 502 without a body", {502, {}}, "list", false, F::ServiceStatus, 502},
        {"HTTP 404 with a page", {404, "<html>Not Found</html>"}, "", false, F::ServiceStatus, 404},
        {"a redirect", {302, {}}, "", false, F::ServiceStatus, 302},
        {"200 without a body", {200, {}}, "", false, F::Unreadable, 0},
        {"200 with a page", {200, "<html>ok</html>"}, "", false, F::Unreadable, 0},
        {"a member of another type",
         {200, R"({"returnCode":0,"returnValue":[{"n":"seven"}]})"},
         "",
         false,
         F::Unreadable,
         0},
        {"code only: an empty list", {200, R"({"returnCode":0})"}, "list", true, F::None, 0},
        {"null value: an empty list", {200, R"({"returnCode":0,"returnValue":null})"}, "list", true, F::None, 0},
        {"list key missing: an empty list",
         {200, R"({"returnCode":0,"returnValue":{"tcount":3,"currenttime":5}})"},
         "list",
         true,
         F::None,
         0},
        {"list that is an object",
         {200, R"({"returnCode":0,"returnValue":{"list":{"id":"a"}}})"},
         "list",
         false,
         F::Unreadable,
         0},
        {"list that is a text",
         {200, R"({"returnCode":0,"returnValue":{"list":"a"}})"},
         "list",
         false,
         F::Unreadable,
         0},
        {"list that is a number",
         {200, R"({"returnCode":0,"returnValue":{"list":7}})"},
         "list",
         false,
         F::Unreadable,
         0},
        {"value is a text", {200, R"({"returnCode":0,"returnValue":"a"})"}, "list", false, F::Unreadable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FakeHttpTransport http;
        // A bare array is read as a list under either key, so this record is stored also in the
        // cases with an empty listKey.
        http.Push({200, R"({"returnCode":0,"returnValue":[{"id":"kept"}]})"});
        http.Push(c.reply);
        TRowsMethod m(c.listKey);
        ASSERT_TRUE(m.Execute());
        EXPECT_EQ(m.Execute(), c.performed);
        EXPECT_EQ(m.LastFailure(), c.failure);
        EXPECT_EQ(m.FailureStatus(), c.status);
        // After a successful second call the new reply has replaced the first, so "kept" is looked
        // for only after a failure.
        if (!c.performed) {
            auto item = m.GetItem(0);
            ASSERT_TRUE(item) << "a failure keeps the last reply";
            EXPECT_EQ(item->id, "kept");
        }
    }
}

TEST(BaseMethodRequest, BodyIsTheWireFormPythonWrites)
{
    TESV_NEED_TOOL("python3");
    // The rows cover quotes, backslash, a character outside the 16-bit range, control characters
    // with and without a short escape, the largest int and a value one above the lowest 64-bit
    // integer.
    const Row cases[] = {
        {"plain", 1, 2},
        {QString::fromUtf8("中文 \"quoted\" back\\slash é \U0001F600"), -7, 9007199254740993LL},
        {QString("ctl\x01\x1f\t\n\r\b\f end"), 0, -1},
        {"", 2147483647, -9223372036854775807LL},
    };
    for (const Row& row : cases) {
        testsupport::FakeHttpTransport http;
        http.PushText(R"({"returnCode":0,"returnValue":{"list":[]}})");
        TRowsMethod m;
        // Params points at the row itself, so the row has to live until Execute has written the
        // body.
        m.Params = &row;
        ASSERT_TRUE(m.Execute());
        const QByteArray sent = http.Calls().at(0).body;
        // The big member is left out here and goes to Python as decimal text in the arguments, so
        // its digits do not pass through QJsonObject.
        const QByteArray obj = QJsonDocument(QJsonObject{{"id", row.id}, {"n", row.n}}).toJson(QJsonDocument::Compact);
        const auto py =
            testsupport::Run("python3",
                             {"-c",
                              "import json,re,sys; o=json.loads(sys.stdin.buffer.read()); o['big']=int(sys.argv[1]);"
                              "t=json.dumps(o, ensure_ascii=False, separators=(',',':'), sort_keys=True)+'\\n';"
                              // Our wire form writes the hex of \u00XX escapes in upper case.
                              "t=re.sub(r'\\\\u00([0-9a-f]{2})', lambda m: '\\\\u00'+m.group(1).upper(), t);"
                              "sys.stdout.buffer.write(t.encode())",
                              QString::number(row.big)},
                             obj);
        // Checked first, so that a script error is shown with its own message and not as a body
        // that differs.
        ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
        EXPECT_EQ(sent, py.out) << row.id.toStdString();
    }
}

// Without members the body is empty, not "{}" and not a lone newline. The path is the name given
// to the constructor.
TEST(BaseMethodRequest, NoMembersMeansAnEmptyBody)
{
    testsupport::FakeHttpTransport http;
    http.PushText(R"({"returnCode":0})");
    TPlainMethod m;
    ASSERT_TRUE(m.Execute());
    ASSERT_EQ(http.Calls().size(), 1);
    EXPECT_EQ(http.Calls()[0].path, "plain");
    EXPECT_TRUE(http.Calls()[0].body.isEmpty());
}

}  // namespace
