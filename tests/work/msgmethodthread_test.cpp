#include "tests/work/methodthreadcase.h"
#include "work/threads/msgmethodthread.h"

namespace {

using MsgCase = MethodThreadCase<tagMsgMedParam>;

// What start means depends on the operation: op 0 and op 1 send it as startid with pageno 0, op 2
// sends it as pageno with startid 0. Chat("G1", 7, 2, 1) under op 2 thus asks for page 2 at one
// message a page and gets GM2.
auto Chat(const char* id, int kind, int start, int pagesize = 0)
{
    return [id, kind, start, pagesize](tagMsgMedParam& p) {
        p.chatid = id;
        p.chatkind = kind;
        p.start = start;
        p.pagesize = pagesize;
    };
}

// The chat ids of the list the operation filled; the other list must stay null.
const auto kChatId = [](const auto& c) { return c.chatid; };

auto Person(QStringList want)
{
    return [want](const tagMsgMedParam& p) {
        EXPECT_FALSE(p.groupchats);
        EXPECT_EQ(IdsOf(p.chats, kChatId), want);
    };
}

auto Group(QStringList want)
{
    // IdsOf gives "none" for a null list, so Group({}) in the fixed group rows passes only if the
    // list is there and empty.
    return [want](const tagMsgMedParam& p) {
        EXPECT_FALSE(p.chats);
        EXPECT_EQ(IdsOf(p.groupchats, kChatId), want);
    };
}

class MsgMethodThreadTest : public MethodThreadTest {};

TEST_F(MsgMethodThreadTest, EveryOperationAndChatKind)
{
    // Kind 0 is the one to watch: op 0 treats it as a group, op 2 as a person.
    const std::vector<MsgCase> cases = {
        {"op 0 department after the start id",
         0,
         Chat("D1", 1, 0),
         {},
         {{"enumdepartchat", R"({"pageno":0,"countperpage":0,"flag":0,"departid":"D1","startid":0})"}},
         Group({"DM1"}),
         0},
        {"op 0 fixed group",
         0,
         Chat("FG1", 4, 0),
         {},
         {{"enumfixgroupchat", R"({"pageno":0,"countperpage":0,"flag":0,"groupid":"FG1","startid":0})"}},
         Group({}),
         0},
        {"op 0 any other kind is a group",
         0,
         Chat("G1", 2, 1),
         {},
         {{"enumgroupchat", R"({"pageno":0,"countperpage":0,"flag":0,"groupid":"G1","startid":1})"}},
         Group({"GM2"}),
         0},
        {"op 0 kind 0 is a group too",
         0,
         Chat("G1", 0, 0),
         {},
         {{"enumgroupchat", R"({"groupid":"G1"})"}},
         Group({"GM1", "GM2"}),
         0},
        {"op 1 a person whatever the kind",
         1,
         Chat("10002", 4, 1),
         {},
         {{"enumchat", R"({"pageno":0,"countperpage":0,"flag":0,"senderuserid":"10002","startid":1})"}},
         Person({"M2"}),
         0},
        {"op 2 a person by page",
         2,
         Chat("10002", 0, 2, 1),
         {},
         {{"enumchat", R"({"pageno":2,"countperpage":1,"flag":1,"senderuserid":"10002","startid":0})"}},
         Person({"M2"}),
         0},
        {"op 2 a department by page",
         2,
         Chat("D1", 1, 1, 20),
         {},
         {{"enumdepartchat", R"({"pageno":1,"countperpage":20,"flag":1,"departid":"D1","startid":0})"}},
         Group({"DM1"}),
         0},
        {"op 2 a fixed group by page",
         2,
         Chat("FG1", 4, 1, 20),
         {},
         {{"enumfixgroupchat", R"({"pageno":1,"countperpage":20,"flag":1,"groupid":"FG1","startid":0})"}},
         Group({}),
         0},
        {"op 2 a group by page",
         2,
         Chat("G1", 7, 2, 1),
         {},
         {{"enumgroupchat", R"({"pageno":2,"countperpage":1,"flag":1,"groupid":"G1","startid":0})"}},
         Group({"GM2"}),
         0},
        {"op 0 refused leaves the list null",
         0,
         Chat("", 2, 0),
         {},
         {{"enumgroupchat"}},
         [](const tagMsgMedParam& p) { EXPECT_FALSE(p.groupchats); },
         -1},
        {"op 3 is outside the table and still reports",
         3,
         Chat("G1", 2, 0),
         {},
         {},
         [](const tagMsgMedParam& p) {
             // RunCases sets LastMethodResult to kUntouched before the start, so finding it
             // unchanged shows that the unknown operation wrote no result.
             EXPECT_FALSE(p.chats);
             EXPECT_FALSE(p.groupchats);
         },
         kUntouched},
    };
    // The thread and RunCases share the record, so the row's check can still read it after the
    // report.
    RunCases(cases, [](int op, std::shared_ptr<tagMsgMedParam> rec, WinId w) {
        return std::make_shared<TMsgMethodThread>(op, rec, w);
    });
}

}  // namespace
