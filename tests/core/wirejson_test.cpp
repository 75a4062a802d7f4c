// The wire JSON writer against Python's json module, which both read the same source texts.
#include <gtest/gtest.h>
#include <json/json.h>

#include <QStringList>

#include "core/json/jsonparse.h"
#include "core/json/wirejson.h"
#include "tests/common/testsupport.h"

namespace {

// Source texts; each is parsed by jsoncpp and by Python and written by both.
const char* const kSources[] = {
    R"({"b":1,"a":2,"c":{"z":[],"y":{}}})",
    R"({"content":"\u4e2d\u6587 \ud83d\ude00","\u00e9":1,"e":2,"E":3,"":4})",
    R"(["q\"b\\s\/t\tn\nr\rb\bf\f","\u0001\u001f\u007f\u0080"])",
    R"([9223372036854775807,-9223372036854775808,18446744073709551615,0,-1,5000000000])",
    R"({"k":[true,false,null,{"x":null}]})",
    R"({"attachfiles":[{"size":20480,"resid":"r","param":0,"filename":"f","checkstr":"c"}],"contenttype":0,"content":"t"})",
    R"("just a string")",
    R"([])",
    R"({})",
    R"(null)",
};

const char* const kPython = R"PY(
import json, re, sys
for line in sys.stdin.read().split("\n"):
    if not line: continue
    s = json.dumps(json.loads(bytes.fromhex(line).decode("utf-8")), ensure_ascii=False,
                   separators=(",", ":"), sort_keys=True) + "\n"
    # Python writes \u00xx in lower case; the wire uses upper case.
    s = re.sub(r'(?<!\\)((?:\\\\)*)\\u00([0-9a-f]{2})', lambda m: m.group(1) + "\\u00" + m.group(2).upper(), s)
    print(s.encode("utf-8").hex())
)PY";

// A failed parse is recorded with EXPECT, since ASSERT needs a function returning void; the caller
// then goes on with whatever value is in v.
Json::Value Parse(const char* text)
{
    Json::Value v;
    EXPECT_TRUE(ParseJson(text, &v)) << text;
    return v;
}

TEST(WireJsonWriter, MatchesPythonJsonDumps)
{
    TESV_NEED_TOOL("python3");
    QByteArray input;
    for (const char* s : kSources)
        input += QByteArray(s).toHex() + "\n";
    auto r = testsupport::Run("python3", {"-c", kPython}, input);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Without trimming, the newline after the last printed line would give an extra empty element
    // and the count check below would fail.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(std::size(kSources)));
    for (size_t i = 0; i < std::size(kSources); ++i) {
        // Compared as bytes, so key order, spacing, escapes and the final newline must all agree,
        // not just the parsed value.
        const std::string ours = WriteWireJson(Parse(kSources[i]));
        EXPECT_EQ(QByteArray::fromStdString(ours), QByteArray::fromHex(lines[i].trimmed())) << kSources[i];
    }
}

TEST(WireJsonWriter, EscapesAndRawUtf8)
{
    Json::Value v(Json::objectValue);
    // The explicit lengths count bytes: four ASCII characters, 0x1F and the three bytes of one
    // Chinese character make 8. In the next value the length keeps the NUL, where a plain literal
    // would end after "a".
    v["t"] = std::string("\"\\\t\x01\x1F\xE4\xB8\xAD", 8);
    v["n"] = std::string("a\0b", 3);
    EXPECT_EQ(WriteWireJson(v), "{\"n\":\"a\\u0000b\",\"t\":\"\\\"\\\\\\t\\u0001\\u001F\xE4\xB8\xAD\"}\n");
}

TEST(WireJsonWriter, KeysInUnsignedByteOrder)
{
    Json::Value v(Json::objectValue);
    // As signed chars 0xC3 is -61 and would sort before "A" (65); as unsigned it is 195, after "z"
    // (122). The keys are added in reverse of the expected order.
    v["\xC3\xA9"] = 1;  // é sorts after every ASCII key
    v["z"] = 2;
    v["A"] = 3;
    EXPECT_EQ(WriteWireJson(v), "{\"A\":3,\"z\":2,\"\xC3\xA9\":1}\n");
}

TEST(WireJsonWriter, Doubles)
{
    // A whole double keeps its ".0", so it still reads back as a double, and 0.1 is written in its
    // short form instead of with 17 digits. Infinity and NaN have no JSON form and become null.
    const std::pair<double, const char*> cases[] = {{1.0, "1.0\n"},
                                                    {0.5, "0.5\n"},
                                                    {-2.25, "-2.25\n"},
                                                    {0.1, "0.1\n"},
                                                    {std::numeric_limits<double>::infinity(), "null\n"},
                                                    {std::nan(""), "null\n"}};
    for (auto [d, text] : cases)
        EXPECT_EQ(WriteWireJson(Json::Value(d)), text) << d;
}

TEST(WireJsonWriter, RequestBodyIsEmptyWithoutMembers)
{
    // A null value, an empty object and an empty array all give a body of no bytes at all, without
    // even the newline. WriteWireJson itself still writes the empty array as "[]" and a newline,
    // as the last check shows.
    EXPECT_EQ(WireRequestBody(Json::Value()), "");
    EXPECT_EQ(WireRequestBody(Json::Value(Json::objectValue)), "");
    EXPECT_EQ(WireRequestBody(Json::Value(Json::arrayValue)), "");
    Json::Value v(Json::objectValue);
    v["userid"] = "u1";
    EXPECT_EQ(WireRequestBody(v), "{\"userid\":\"u1\"}\n");
    EXPECT_EQ(WriteWireJson(Json::Value(Json::arrayValue)), "[]\n");
}

// jsoncpp 1.9.5's compact writer escapes every non-ASCII character, so the service would
// see different bytes (and chat lengths would change). Keep it away from the wire.
TEST(WireJsonWriter, FastWriterIsNotTheWireForm)
{
    Json::Value v(Json::objectValue);
    v["content"] = "\xE4\xB8\xAD";
    Json::FastWriter fast;
    const std::string theirs = fast.write(v);
    EXPECT_NE(theirs, WriteWireJson(v));
    // Pins the library behaviour that the comparison rests on: the character comes out as a
    // six-character ASCII escape instead of its three UTF-8 bytes. A jsoncpp that wrote it raw
    // would fail here.
    EXPECT_NE(theirs.find("\\u4e2d"), std::string::npos) << theirs;
    EXPECT_EQ(WriteWireJson(v), "{\"content\":\"\xE4\xB8\xAD\"}\n");
}

// Strings that are not UTF-8, as a bad reply could hand them back: Python's strict JSON
// reader must take the request, and each ill-formed sequence must read as Python's
// "replace" decoder reads it (one U+FFFD per maximal ill-formed prefix).
const char* const kPythonUtf8 = R"PY(
import json, sys
for line in sys.stdin.read().split("\n"):
    if not line: continue
    raw, written = (bytes.fromhex(h) for h in line.split(" "))
    value = json.loads(written.decode("utf-8"))
    print("ok" if value == {"k": raw.decode("utf-8", "replace")} else "differs: %r" % value)
)PY";

TEST(WireJsonWriter, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    // The number of replacements depends on where a sequence stops being possible. After 0xE0 the
    // next byte must be 0xA0 to 0xBF, so E0 80 AF gives three U+FFFD, one per byte. F0 9F 98 is a
    // valid start, so before "q" it gives a single U+FFFD, and the "q" is kept.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"lone continuation byte", "a\x80z"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF"},
        {"overlong slash", "\xC0\xAF"},
        {"overlong three-byte", "\xE0\x80\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"cut three-byte sequence", "\xE4\xB8"},
        {"cut four-byte sequence then ASCII", "\xF0\x9F\x98q"},
        {"cut sequence at the very end", "ok\xE4"},
        {"Latin-1 text", "caf\xE9 na\xEFve"},
        {"GBK text", "\xD6\xD0\xCE\xC4"},
        {"valid text around bad bytes", "\xE4\xB8\xAD\xFF\xF0\x9F\x98\x80\x80\"\n"},
        {"the largest code point and U+FFFF", "\xF4\x8F\xBF\xBF\xEF\xBF\xBF"},
    };
    QByteArray input;
    for (const auto& c : cases) {
        Json::Value v(Json::objectValue);
        v["k"] = c.bytes;
        const std::string written = WriteWireJson(v);
        // Each line carries the raw bytes and the written JSON, both in hex, so the one space
        // between them is a sure separator.
        input += QByteArray::fromStdString(c.bytes).toHex() + " " + QByteArray::fromStdString(written).toHex() + "\n";
    }
    const auto r = testsupport::Run(testsupport::Python3(), {"-c", kPythonUtf8}, input);
    // Written bytes that are not strict UTF-8 or not JSON raise in the script and end it with an
    // error, which shows here; a wrong replacement only prints "differs" on its own line and is
    // caught per case below.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i].trimmed(), "ok") << cases[i].name;

    Json::Value key(Json::objectValue);
    key["\xFFk"] = 1;
    EXPECT_EQ(WriteWireJson(key), "{\"\xEF\xBF\xBDk\":1}\n") << "keys too";
}

// Keys that are not UTF-8 are written repaired, so the order and uniqueness that count are
// those of the written keys: Python's strict reader must meet each key once and in byte order,
// and writing again what was read gives the same bytes.
const char* const kPythonKeys = R"PY(
import json, sys
def members(pairs):
    keys = [k for k, _ in pairs]
    if len(set(keys)) != len(keys): raise ValueError("duplicate key")
    if keys != sorted(keys, key=lambda k: k.encode("utf-8")): raise ValueError("out of order")
    return dict(pairs)
for line in sys.stdin.read().split("\n"):
    if not line: continue
    try:
        json.loads(bytes.fromhex(line).decode("utf-8"), object_pairs_hook=members)
        print("ok")
    except ValueError as e:
        print(e)
)PY";

// Members are keyed by their raw bytes, so "\x80" and "\x81" stay two members here and can only
// meet when written. A repeated raw key would keep its last value.
Json::Value Object(std::initializer_list<std::pair<std::string, Json::Value>> members)
{
    Json::Value v(Json::objectValue);
    for (const auto& [key, value] : members)
        v[key] = value;
    return v;
}

TEST(WireJsonWriter, RepairedKeysStayUniqueAndInOrder)
{
    // In the first case the raw order is "a", 0x8E, 0xD1, but both bad bytes turn into the same
    // U+FFFD, so "esid" now comes before "ize". In the third, 0x80 is lower than 0xEF, yet the
    // well-formed key's value 2 wins. The literals are split before "esid" because "e" would
    // otherwise be read as part of the hex escape.
    const struct {
        const char* name;
        Json::Value value;
        std::string written;
    } cases[] = {
        {"repair changes the order",
         Object({{"\x8Eize", 1},
                 {"\xD1"
                  "esid",
                  2},
                 {"a", 3}}),
         "{\"a\":3,\"\xEF\xBF\xBD"
         "esid\":2,\"\xEF\xBF\xBDize\":1}\n"},
        {"two keys become one: the lower in byte order stays", Object({{"\x81", 1}, {"\x80", 2}}),
         "{\"\xEF\xBF\xBD\":2}\n"},
        {"a well-formed key stays over one repaired into it", Object({{"\x80", 1}, {"\xEF\xBF\xBD", 2}}),
         "{\"\xEF\xBF\xBD\":2}\n"},
        {"nested object", Object({{"n", Object({{"\xFF", 1}, {"\xFE", 2}})}}), "{\"n\":{\"\xEF\xBF\xBD\":2}}\n"},
    };
    QByteArray input;
    for (const auto& c : cases) {
        const std::string written = WriteWireJson(c.value);
        EXPECT_EQ(written, c.written) << c.name;
        Json::Value read;
        ASSERT_TRUE(ParseJson(written, &read)) << c.name;
        // The repaired text must be a fixed point: all its keys are now well-formed and distinct,
        // so a second pass has nothing to change or drop.
        EXPECT_EQ(WriteWireJson(read), written) << c.name;
        input += QByteArray::fromStdString(written).toHex() + "\n";
    }
    // The script catches ValueError, which covers decoding and JSON errors too, so a bad case
    // prints its reason and the others are still checked. The hook runs for each object, nested
    // ones included.
    const auto r = testsupport::Run(testsupport::Python3(), {"-c", kPythonKeys}, input);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i].trimmed(), "ok") << cases[i].name;
}

TEST(JsonParseSafety, BadTextsNeverThrow)
{
    Json::Value v;
    EXPECT_FALSE(ParseJson("{", &v));
    EXPECT_TRUE(v.isNull());
    // Nesting far beyond jsoncpp's stack limit makes its reader throw, which has to come out of
    // ParseJson as a plain false.
    EXPECT_FALSE(ParseJson(std::string(100000, '['), &v));
    EXPECT_TRUE(ParseJson("/* c */ {\"a\":1}", &v));
    EXPECT_EQ(JsonMemberInt(v, "a"), 1);
    // Lookups in a value that is not an object give nullptr or an empty string, where jsoncpp's
    // own member access would throw.
    EXPECT_EQ(JsonMember(Json::Value(5), "a"), nullptr);
    EXPECT_EQ(JsonMemberString(Json::Value("s"), "a"), "");
    ASSERT_TRUE(ParseJson(R"({"i":"7","big":5000000000,"f":2.0,"b":true,"n":null})", &v));
    // The default is returned for a string, even one holding digits, and for a number outside int:
    // 5000000000 is above 2147483647 and is not cut down to 32 bits. The 64-bit reader takes it
    // whole.
    EXPECT_EQ(JsonMemberInt(v, "i", -1), -1);
    EXPECT_EQ(JsonMemberInt(v, "big", -1), -1);
    EXPECT_EQ(JsonMemberInt64(v, "big"), 5000000000LL);
    // A double with a whole value counts as an integer and true reads as 1, but a null member
    // gives the default.
    EXPECT_EQ(JsonMemberInt64(v, "f"), 2);
    EXPECT_EQ(JsonMemberInt(v, "b"), 1);
    EXPECT_EQ(JsonMemberInt(v, "n", -1), -1);
}

}  // namespace
