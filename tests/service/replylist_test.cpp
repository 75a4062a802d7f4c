// A reply's list is split off and its items parsed one by one: whatever the split hands on must
// read exactly as the reply parsed whole, and a reply the simple scan cannot settle is left to
// the whole parse.
#include "core/json/jsonparse.h"
#include "service/base/replylist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SplitCase {
    const char* name;
    std::string reply;
    const char* listKey;
    bool split;  // the scan settles it
};

// The reply parsed from its split parts, the list put back where it was emptied; false when a
// part does not parse.
bool Rejoin(const TReplyList& split, const char* listKey, Json::Value* out)
{
    if (!ParseJson(split.rest, out))
        return false;
    Json::Value list(Json::arrayValue);
    for (const std::string_view text : split.items) {
        Json::Value item;
        if (!ParseJson(text, &item))
            return false;
        list.append(item);
    }
    Json::Value& value = (*out)["returnValue"];
    (value.isArray() ? value : value[listKey]) = list;
    return true;
}

TEST(ReplyList, ReadsAsTheWholeReplyOrIsLeftToTheWholeParse)
{
    const SplitCase cases[] = {
        {"list under its key", R"({"returnCode":0,"returnValue":{"tcount":2,"groups":[{"a":1},{"b":[2,{"c":"]}"}]}]}})",
         "groups", true},
        {"list as the value", R"({"returnValue":[1, "x,]", true, null, -2.5e3, {"k":"\"}"}] ,"returnCode":0})", "",
         true},
        {"blanks everywhere", " \n{ \"returnValue\" :\t{ \"l\" : [ 1 ,\r\n 2 ] } } ", "l", true},
        {"empty list", R"({"returnCode":0,"returnValue":{"groups":[]}})", "groups", true},
        {"escapes in items", R"({"returnValue":[ "a\"b\\", {"q":"\u0041\\\""} ]})", "", true},
        {"trailing text", R"({"returnValue":[1,2]} trailing)", "", true},
        {"an item cut", R"({"returnValue":[{"a":1},{"b":)", "", false},
        {"brackets that do not match", R"({"returnValue":[{"a":1],2]})", "", true},
        {"a missing comma", R"({"returnValue":[1 2]})", "", false},
        {"two commas", R"({"returnValue":[1,,2]})", "", false},
        {"batch", R"({"returns":[{"A":{"returnCode":0,"returnValue":[1]}}]})", "", false},
        {"comment", R"({"returnValue":[1, /* two */ 2]})", "", false},
        {"escaped key", R"({"return\u0056alue":[1],"returnValue":[2]})", "", false},
        {"returnValue twice", R"({"returnValue":[1],"returnValue":[2]})", "", false},
        {"list key twice", R"({"returnValue":{"l":[1],"l":[2]}})", "l", false},
        {"no list", R"({"returnCode":-1})", "l", false},
        {"object without the key", R"({"returnValue":{"x":[1]}})", "l", false},
        {"single object", R"({"returnValue":{"x":1}})", "", false},
        {"nested deep", R"({"returnValue":[)" + std::string(5000, '[') + std::string(5000, ']') + "]}", "", true},
        {"not JSON", "<html>busy</html>", "", false},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value whole;
        const bool wholeParses = ParseJson(c.reply, &whole);
        const auto split = SplitReplyList(c.reply, c.listKey);
        ASSERT_EQ(split.has_value(), c.split);
        if (!split)
            continue;
        Json::Value rejoined;
        EXPECT_EQ(Rejoin(*split, c.listKey, &rejoined), wholeParses) << "the same texts parse, and fail";
        if (wholeParses) {
            EXPECT_EQ(rejoined, whole);
        }
    }
}

}  // namespace
