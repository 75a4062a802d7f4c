/*
 * Checks the group facades from both sides: what the caller gets back and what the service was
 * sent. A test scripts the reply for a path, calls the facade, then compares the result, the
 * recorded request body and LastMethodResult. Calls that fit this pattern are table rows run by
 * RunFacadeCases, which compares bodies as JSON objects, so key order is irrelevant but a missing
 * or extra key fails. Member sorting, batches of ids and the unreachable service have tests of
 * their own.
 */
#include "tests/work/facadecase.h"
#include "work/facades/group.h"

namespace {

class GroupFacade : public StandinFixture {};

// Dereferences the list unchecked, so assert that it is set before calling this.
QStringList MemberIds(const FacadeList<tagEnumGroupMemberParam>& members)
{
    QStringList out;
    for (const auto& m : *members)
        out << m->id;
    return out;
}

TEST_F(GroupFacade, MembersComeByLevelThenTypeThenServiceOrder)
{
    // A member as the service lists it, of the level and type the order depends on.
    const auto member = [](const char* id, int memlevel, int type) {
        return QJsonObject{{"id", id},
                           {"101", id},
                           {"102", "演示公司"},
                           {"type", type},
                           {"adddate", qint64{1700000000000}},
                           {"memlevel", memlevel},
                           {"config", 0},
                           {"status", 1},
                           {"contactcount", 0},
                           {"userid", id}};
    };
    // The service order is B, A, C, D, E. Level 5 goes before level 2, and within a level the
    // smaller type goes first: C (type 1) before B (type 10), then A, D, E with types 1, 3 and 4.
    const QJsonArray members{member("B", 5, 10), member("A", 2, 1), member("C", 5, 1), member("D", 2, 3),
                             member("E", 2, 4)};
    standin.Script(
        "enumgroupmember",
        QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", 5}, {"members", members}}}})
            .toJson(QJsonDocument::Compact));
    int total = 0;
    auto listed = CtrlEnumGroupMember(&total, "G1", 1, 50);
    ASSERT_TRUE(listed);
    EXPECT_EQ(MemberIds(listed), (QStringList{"C", "B", "A", "D", "E"}));
    EXPECT_EQ(total, 5);
    // The scripted members carry no groupid, so the facade must have filled it in from the call.
    EXPECT_EQ((*listed)[0]->groupid, "G1");
    EXPECT_EQ(Bodies("enumgroupmember").last(),
              QJsonDocument::fromJson(R"({"countperpage":50,"groupid":"G1","pageno":1})").object());

    standin.Script("enumgroupmember", R"({"returnCode":0,"returnValue":{"tcount":0,"members":[]}})");
    total = -1;
    // An empty page gives no list, but the total is still written: -1 becomes 0.
    EXPECT_FALSE(CtrlEnumGroupMember(&total, "G1", 1, 50));
    EXPECT_EQ(total, 0);
}

TEST_F(GroupFacade, GroupFacadesAsTheServiceSeesThem)
{
    // Names the fields to send. With this list the body holds groupname and the groupid that
    // identifies the group; with nullptr, as in the second row, every field goes out. The numbers
    // 1 to 7 are all different, so two swapped arguments would show in the body: 1 arrives as
    // grouptype, 2 as memtype, 3 as addmode, up to 7 as autoex.
    const QStringList onlyName{"groupname"};
    const std::vector<FacadeCase> cases = {
        {"modify only the name", "modifygroup", R"({"returnCode":0})",
         [&] { EXPECT_TRUE(CtrlModifyGroup("G1", "新名", "r", "l", 1, 2, 3, 4, 5, 6, 7, &onlyName)); },
         R"({"groupid":"G1","groupname":"新名"})", 0},
        {"modify everything", "modifygroup", R"({"returnCode":-2301})",
         [] { EXPECT_FALSE(CtrlModifyGroup("G1", "n", "r", "l", 1, 2, 3, 4, 5, 6, 7, nullptr)); },
         R"({"addmode":3,"autoex":7,"cansearch":4,"groupid":"G1","grouplogo":"l","groupname":"n","groupremark":"r",)"
         R"("grouptype":1,"inviteauth":6,"memtype":2,"memvisual":5})",
         -2301},
        {"invitation already answered counts", "agreeinvitregroup", R"({"returnCode":202})",
         [] { EXPECT_TRUE(CtrlAgreeInvitreGroup("A1", "C1", 0)); }, R"({"authid":"A1","cardid":"C1","flag":0})", 202},
        {"join returns the code", "jointogroup", R"({"returnCode":-2305})",
         [] { EXPECT_EQ(CtrlJointoGroup("G1", "C1", "hi"), -2305); },
         R"({"cardid":"C1","cardremark":"","groupid":"G1","remark":"hi"})", -2305},
        {"group card refused is reported", "changecard", R"({"returnCode":-2307})",
         [] { EXPECT_FALSE(CtrlSetGroupCard("G1", "C2")); }, R"({"groupid":"G1","newcardid":"C2"})", -2307},
        {"group card", "changecard", R"({"returnCode":0})", [] { EXPECT_TRUE(CtrlSetGroupCard("G1", "C2")); },
         R"({"groupid":"G1","newcardid":"C2"})", 0},
        {"remove a member", "outgroup", R"({"returnCode":0})", [] { EXPECT_TRUE(CtrlOutGroup("G1", "U2")); },
         R"({"generalid":"U2","groupid":"G1"})", 0},
    };
    RunFacadeCases(*this, standin, cases, kUntouched);
}

TEST_F(GroupFacade, PerIdBatchesMarkEveryId)
{
    standin.Script("invitejoingroup", R"({"returns":[{"u1":{"returnCode":203}},{"u2":{"returnCode":203}}]})");
    // The list is input and output: each id is replaced by "id=code". 203 counts as success for an
    // invitation, so the call returns true although no code is 0.
    QStringList ids{"u1", "u2"};
    EXPECT_TRUE(CtrlInviteJoinGroup(ids, "G1", "来"));
    EXPECT_EQ(ids, (QStringList{"u1=203", "u2=203"}));
    EXPECT_EQ(LastMethodResult, 203);

    standin.Script("invitejoingroup", R"({"returns":[{"u1":{"returnCode":0}}]})");
    // The reply says nothing about u9, so it is marked -911. That one id makes the whole call fail
    // and supplies LastMethodResult, even though u1 succeeded.
    ids = {"u1", "u9"};
    EXPECT_FALSE(CtrlInviteJoinGroup(ids, "G1", ""));
    EXPECT_EQ(ids, (QStringList{"u1=0", "u9=-911"}));
    EXPECT_EQ(LastMethodResult, -911);

    standin.Script("addgroupmember",
                   R"({"returns":[{"m1":{"returnCode":-2318}},{"m2":{"returnCode":-1}},{"m3":{"returnCode":-5}}]})");
    // All three members go out in one request, and the codes are then read in order. -2318 for m1
    // does not end the reading; -1 for m2 does and becomes the result.
    const QList<tagAddGroupMemberIdsParam> members{{"m1", 1}, {"m2", 1}, {"m3", 2}};
    EXPECT_FALSE(CtrlAddGroupMember("CO1", "G1", members));
    EXPECT_EQ(LastMethodResult, -1);  // m3 is never examined
    EXPECT_EQ(Bodies("addgroupmember").last()["ids"].toArray().size(), 3);
}

TEST_F(GroupFacade, UnreachableServiceGivesTheNetworkCode)
{
    UseUnreachableService();
    EXPECT_EQ(CtrlJointoGroup("G1", "C1", ""), kResultRequestFailed);
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    QStringList ids{"u1"};
    // Clears the code left by the join, so the check below proves that the invitation stored its
    // own.
    LastMethodResult = kUntouched;
    EXPECT_FALSE(CtrlInviteJoinGroup(ids, "G1", ""));
    // Without a reply the ids keep their plain form, with no "=code" added.
    EXPECT_EQ(ids, QStringList{"u1"});
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
}

}  // namespace

namespace {

class GroupFacadeLists : public StandinFixture {};

TEST_F(GroupFacadeLists, ListsAndCreationAsTheServiceSeesThem)
{
    // An ASSERT inside a row's lambda leaves only that lambda, which protects the dereference
    // after it; RunFacadeCases still goes on to check the request and LastMethodResult. The rows
    // also pin how failure looks for each return type: an empty or refused list is not set, and a
    // refused group info is nullptr.
    const std::vector<FacadeCase> cases = {
        {"create sends the card, never a parent", "creategroup",
         R"({"returnCode":0,"returnValue":{"groupid":"G9","groupno":"900"}})",
         [] {
             auto g = CtrlCreateGroup("队", "备注", 3, 2, 1, "logo", 1, 1, 1, 0, "C1");
             ASSERT_TRUE(g);
             EXPECT_EQ(g->groupno, "900");
         },
         R"({"addmode":2,"autoex":0,"cansearch":1,"cardid":"C1","grouplogo":"logo","groupname":"队",)"
         R"("groupremark":"备注","grouptype":1,"inviteauth":1,"memtype":3,"memvisual":1})",
         0},
        {"empty group list is none", "enumgroup", R"({"returnCode":0,"returnValue":{"groups":[]}})",
         [] { EXPECT_FALSE(CtrlEnumGroup(1, 20)); }, R"({"countperpage":20,"pageno":1})", 0},
        {"admin groups without a parent", "enumadmingroup", R"({"returnCode":-3})",
         [] { EXPECT_FALSE(CtrlEnumAdminGroup("", 1, 20)); }, R"({"countperpage":20,"pageno":1})", -3},
        {"search sends only the text", "searchgroup",
         R"({"returnCode":0,"returnValue":{"groups":[{"groupid":"G1","groupno":"1","groupname":"读书","groupremark":""}]}})",
         [] {
             auto l = CtrlSearchGroup("读");
             ASSERT_TRUE(l);
             ASSERT_EQ(l->size(), 1u);
         },
         R"({"like":"读"})", 0},
        {"group info", "getgroupinfo", R"({"returnCode":-2302})", [] { EXPECT_EQ(CtrlGetGroupInfo("G1", 1), nullptr); },
         R"({"flag":1,"groupid":"G1"})", -2302},
    };
    RunFacadeCases(*this, standin, cases, kUntouched);
}

}  // namespace
