// Chat JSON texts against Python's json module, and the readers' tolerance of bad input.
#include <gtest/gtest.h>

#include "message/chatjson.h"
#include "tests/common/testsupport.h"

namespace {

// Python builds the same objects and writes them the way the wire expects; its only
// difference (lower-case hex in \u00xx) is normalised here. One hex line per case.
const char* const kPythonCases = R"PY(
import json, re
def wire(o):
    s = json.dumps(o, ensure_ascii=False, separators=(',', ':'), sort_keys=True) + "\n"
    s = re.sub(r'(?<!\\)((?:\\\\)*)\\u00([0-9a-f]{2})', lambda m: m.group(1) + '\\u00' + m.group(2).upper(), s)
    return s.encode('utf-8').hex()
att = lambda c, f, p, r, s: {"checkstr": c, "filename": f, "param": p, "resid": r, "size": s}
cases = [
    {"attachfiles": [], "content": "", "contenttype": 0},
    {"attachfiles": [att("0123456789ABCDEF0123456789ABCDEF", "图片.jpg", 0, "res-1", 20480)],
     "content": "a\"b\\c\td中", "contenttype": 0},
    {"attachfiles": [att("", "v.amr", 12, "r2", 5000000000), att("x", "y\n", -1, "", 0)],
     "content": "ctl\x01\x1f\x7f end\r\n\b\f😀", "contenttype": 7},
    ["1001"],
    [],
    ["a\"b", "群"],
    [{"id": "g1", "type": 0}, {"id": "组", "type": 3}],
]
for c in cases:
    print(wire(c))
)PY";

// Same cases in the same order as `cases` in the Python script, because the results are compared
// by index. A case added to one list must be added to the other at the same place.
std::vector<QByteArray> OurCases()
{
    // The fifth value, the flag, is what the JSON calls "param". The path at the end has no
    // counterpart in Python's objects, so the comparison also fails if it is ever written.
    tagTcpJsonMsgattachfiles pic{QStringLiteral(u"图片.jpg"), "res-1", "0123456789ABCDEF0123456789ABCDEF", 20480, 0,
                                 "/home/u/图片.jpg"};
    // 5000000000 is above 4294967295, the largest unsigned 32-bit number, so the size has to stay
    // 64 bits wide all the way.
    tagTcpJsonMsgattachfiles voice{"v.amr", "r2", "", 5000000000LL, 12, {}};
    tagTcpJsonMsgattachfiles odd{"y\n", "", "x", 0, -1, {}};
    return {
        BuildChatContentJson("", {}, 0),
        BuildChatContentJson(QStringLiteral(u"a\"b\\c\td中"), {pic}, 0),
        BuildChatContentJson(QStringLiteral(u"ctl\x01\x1f\x7f end\r\n\b\f") + QString::fromUtf8("😀"), {voice, odd}, 7),
        BuildStringArrayJson({"1001"}),
        BuildStringArrayJson({}),
        BuildStringArrayJson({"a\"b", QStringLiteral(u"群")}),
        BuildIdTypeArrayJson({{"g1", 0}, {QStringLiteral(u"组"), 3}}),
    };
}

TEST(ChatJsonWire, MatchesPythonJsonDumps)
{
    TESV_NEED_TOOL("python3");
    auto r = testsupport::Run("python3", {"-c", kPythonCases});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each JSON text ends in a line break of its own; as hex it cannot be mistaken for the break
    // between cases. Trimming first keeps the last break from adding an empty eighth line.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    const auto ours = OurCases();
    // Must stop the test on a mismatch, as the loop indexes `lines` by the positions of `ours`.
    ASSERT_EQ(lines.size(), qsizetype(ours.size()));
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], QByteArray::fromHex(lines[i].trimmed())) << "case " << i << ": " << ours[i].toStdString();
}

// Spells the layout out as literals, so these checks need no Python.
TEST(ChatJsonWire, EdgeCasesOfTheLayout)
{
    const QByteArray empty = BuildChatContentJson("", {}, 0);
    EXPECT_EQ(empty, "{\"attachfiles\":[],\"content\":\"\",\"contenttype\":0}\n");
    // 47 characters of JSON and the closing line break, which belongs to the text.
    EXPECT_EQ(empty.size(), 48);
    EXPECT_EQ(BuildStringArrayJson({"1001"}), "[\"1001\"]\n");
    EXPECT_EQ(BuildStringArrayJson({}).size(), 3);
    EXPECT_EQ(BuildIdTypeArrayJson({}), "[]\n");
    // The local path never leaves the machine.
    tagTcpJsonMsgattachfiles a{"f", "r", "c", 1, 0, "/secret/path"};
    EXPECT_FALSE(BuildChatContentJson("x", {a}, 0).contains("secret"));
    // The brace right after the number shows that "size" is the last member, as the sorted order
    // of names demands.
    EXPECT_TRUE(BuildChatContentJson("x", {a}, 0).contains(R"("size":1})"));
    tagTcpJsonMsgattachfiles big{"f", "r", "c", 5000000000LL, 0, {}};
    // Cut to 32 bits the size would read 705032704.
    EXPECT_TRUE(BuildChatContentJson("", {big}, 0).contains("\"size\":5000000000}"));
}

TEST(ChatJsonRead, ContentText)
{
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {R"({"attachfiles":[],"content":"hello","contenttype":0})", "hello"},
        {R"({"content":"a\"b\u4e2d"})", "a\"b\xE4\xB8\xAD"},
        {R"({"content":5})", ""},
        {R"(["content"])", ""},
        {"not json", ""},
        {"", ""},
        {R"({"content":"x")", ""},
    };
    for (auto c : cases)
        EXPECT_EQ(GetChatContentText(QString::fromUtf8(c.json)), QString::fromUtf8(c.text)) << c.json;
}

TEST(ChatJsonRead, ABadCharacterCostsOnlyItself)
{
    // A NUL or half a surrogate pair shows as U+FFFD; the text around it and the attachments stay.
    const char* attachments = R"("attachfiles":[{"filename":"a.doc","resid":"r1","size":3}])";
    // In the last case the middle two escapes form a valid pair and must come out as one emoji,
    // while the NUL before it and the lone half after it each become U+FFFD.
    const struct {
        const char* content;
        const char16_t* text;
    } cases[] = {
        {R"("ab\u0000cd")", u"ab\uFFFDcd"},
        {R"("ab\ud800cd")", u"ab\uFFFDcd"},
        {R"("ab\udc00cd")", u"ab\uFFFDcd"},
        {R"("\u0000\ud83d\ude00\ud83d")", u"\uFFFD\U0001F600\uFFFD"},
    };
    for (auto c : cases) {
        // Both arguments go in with one call, which replaces in a single pass, so nothing inside
        // the inserted texts is taken for a place marker.
        const QString json =
            QStringLiteral("{%1,\"content\":%2}").arg(QLatin1String(attachments), QLatin1String(c.content));
        EXPECT_EQ(GetChatContentText(json), QString::fromUtf16(c.text)) << c.content;
        const auto files = ParseChatAttachments(json);
        ASSERT_EQ(files.size(), 1) << c.content;
        EXPECT_EQ(files[0].resid, "r1");
    }
    // Raw bytes that are no UTF-8 come out the same way.
    const QString raw = GetChatContentText(QString::fromUtf8("{\"content\":\"a\xED\xA0\x80"
                                                             "b\"}"));
    // The three bytes would encode half a surrogate pair, which UTF-8 forbids, so fromUtf8 has
    // replaced them before the reader sees the text. How many replacement characters result is
    // left open.
    EXPECT_TRUE(raw.startsWith(u'a') && raw.endsWith(u'b') && raw.contains(QChar::ReplacementCharacter))
        << raw.toStdString();
}

TEST(ChatJsonRead, AttachmentsRoundTrip)
{
    tagTcpJsonMsgattachfiles pic{QStringLiteral(u"图.png"), "res-1", "ABCD", 5000000000LL, 3, {}};
    tagTcpJsonMsgattachfiles doc{"b.doc", "res-2", "EF", 10, 0, {}};
    const auto list = ParseChatAttachments(QString::fromUtf8(BuildChatContentJson("x", {pic, doc}, 0)));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].filename, QStringLiteral(u"图.png"));
    EXPECT_EQ(list[0].resid, "res-1");
    EXPECT_EQ(list[0].checkstr, "ABCD");
    EXPECT_EQ(list[0].size, 5000000000LL);
    EXPECT_EQ(list[0].flag, 3);
    // Neither the status nor the local path is part of the JSON, so both come back at their empty
    // values.
    EXPECT_EQ(list[0].status, 0);
    EXPECT_TRUE(list[0].pathfile.isEmpty());
    EXPECT_EQ(list[1].resid, "res-2");
}

TEST(ChatJsonRead, AttachmentsOfBadOrEmptyTexts)
{
    // An object or a string under "attachfiles" is not taken for a list of one. The last text only
    // opens brackets and never closes them.
    const char* none[] = {
        R"({"attachfiles":[],"content":"x","contenttype":0})",
        "not json",
        R"({"content":"x"})",
        R"({"attachfiles":null})",
        R"({"attachfiles":{"resid":"r"}})",
        R"({"attachfiles":"r"})",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
    };
    for (const char* json : none)
        EXPECT_TRUE(ParseChatAttachments(QString::fromUtf8(json)).isEmpty()) << json;

    // Members of other types are left empty; the element still counts.
    const auto odd = ParseChatAttachments(
        QString::fromUtf8(R"({"attachfiles":[{"resid":5,"size":"10","param":null,"filename":"f"},7]})"));
    // The bare 7 gives an entry too, with its members empty. The size "10" is a string and is not
    // converted, so it reads as 0.
    ASSERT_EQ(odd.size(), 2);
    EXPECT_TRUE(odd[0].resid.isEmpty());
    EXPECT_EQ(odd[0].size, 0);
    EXPECT_EQ(odd[0].flag, 0);
    EXPECT_EQ(odd[0].filename, "f");
    EXPECT_TRUE(odd[1].filename.isEmpty());
}

TEST(ChatJsonRead, DeepNestingIsRefusedNotACrash)
{
    // The brackets balance, so the text is valid JSON and only its depth of 100000 can be the
    // ground for refusal. A reader that called itself once per level without a limit could exhaust
    // the stack.
    const QString deep = QString(100000, '[') + QString(100000, ']');
    EXPECT_TRUE(GetChatContentText(deep).isEmpty());
    EXPECT_TRUE(ParseChatAttachments(deep).isEmpty());
}

}  // namespace
