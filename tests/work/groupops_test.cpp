#include "tests/work/operationthreadtest.h"
#include "work/operations/groupops.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <functional>
#include <optional>

namespace {

// A progress display as the transfer moves it. Read once the thread has ended.
struct RecordingProgress {
    // Totals as they changed, without repeats in a row: totals of 5000, 5000 and 5000 leave one
    // entry, while 0, 5000 and 0 would leave three.
    QList<qint64> maxima;
    QList<qint64> values;
    // The returned function keeps a pointer to this object, so the object must stay where it is
    // and outlive any transfer that may still call it. No lock guards the two lists, so reading
    // them during a transfer would be a data race.
    TransferProgress Sink()
    {
        return [this](qint64 done, qint64 total) {
            // The isEmpty test has to come first, because last() needs at least one element.
            if (maxima.isEmpty() || maxima.last() != total)
                maxima.append(total);
            values.append(done);
        };
    }
};

// A record of any group operation, as the table of cases holds it.
using GroupMethodRecord =
    std::variant<std::shared_ptr<tagEnumGroups>, std::shared_ptr<tagOutGroup>, std::shared_ptr<tagEnumGroupContacts>,
                 std::shared_ptr<tagCompanyBaseinfo>, std::shared_ptr<tagDownMemberCard>, std::shared_ptr<tagGroupInfo>,
                 std::shared_ptr<tagInviteJoinGroup>, std::shared_ptr<tagSearchGroups>, std::shared_ptr<tagJointoGroup>,
                 std::shared_ptr<tagExitGroup>, std::shared_ptr<tagDismissGroup>, std::shared_ptr<tagSetGroupCard>,
                 std::shared_ptr<tagDeleteResources>, std::shared_ptr<tagResourceInfo>,
                 std::shared_ptr<tagEnumFixedGroupMembers>, std::shared_ptr<tagEnumAdminGroups>,
                 std::shared_ptr<tagGroupMemberParam>, std::shared_ptr<tagCreateGroup>,
                 std::shared_ptr<tagEnumResource>, std::shared_ptr<tagModifyGroup>, std::shared_ptr<tagSubmitResource>>;

// A named operation started on a case's record.
using Start = std::function<Operation(const GroupMethodRecord&)>;

// R is deduced from the operation's signature, so a row gives just the function and the wrapper
// knows which alternative of the variant to take out.
template <class R>
Start Named(Operation (*operation)(std::shared_ptr<R>))
{
    // std::get throws std::bad_variant_access if a row pairs an operation with a record of another
    // type. A null pointer of the right type passes through unchanged, which the test without a
    // record relies on.
    return [operation](const GroupMethodRecord& r) { return operation(std::get<std::shared_ptr<R>>(r)); };
}

// One row of a table. Copying a case copies the shared pointer in `record` and not the object
// behind it, so the vector's copy, the running operation and `out` all work on the same object.
struct GroupCase {
    const char* name;
    Start start;
    GroupMethodRecord record;
    ScriptedReplies scripts;
    // An empty list stands for an operation that should send nothing.
    std::vector<ExpectedRequest> requests;
    // Called after the operation has ended, with the record it wrote to. A null function skips
    // this check.
    std::function<void(const GroupMethodRecord&)> out;
    std::optional<int> lastResult;  // unset: not looked at
};

// The record `r` as an operation shares it.
template <class R>
std::shared_ptr<R> Shared(R r)
{
    return std::make_shared<R>(std::move(r));
}

// Fills what publishing and uploading have in common. The publishing cases find `owner` again as
// "groupid" in the request, for a group and a fixed group alike; the upload cases pass an empty
// owner and title and add the file's fields themselves.
std::shared_ptr<tagSubmitResource> Submit(const QString& owner, const QString& title,
                                          std::optional<QStringList> attaches = std::nullopt)
{
    auto p = std::make_shared<tagSubmitResource>();
    p->ownerId = owner;
    p->title = title;
    p->remark = QStringLiteral("请查看");
    // Unset and empty are different inputs here. With no list given, the "addresource" request
    // leaves the key "attaches" out, while "addfixgroupdatum" sends it as an empty array.
    p->attaches = std::move(attaches);
    return p;
}

// Gives back a device that is already open and stands at position 0. It holds its own QByteArray,
// so it does not depend on the caller's `bytes` staying alive.
std::shared_ptr<QIODevice> Stream(const QByteArray& bytes)
{
    auto b = std::make_shared<QBuffer>();
    // This has to precede open(): QBuffer ignores setData() while it is open, and the stream would
    // then be empty.
    b->setData(bytes);
    b->open(QIODevice::ReadOnly);
    return b;
}

// The variant is const but the object it points to is not, hence the mutable reference. The
// pointer is not tested for null, so a case without a record must not use this; that case has a
// null `out`.
template <class R>
R& Rec(const GroupMethodRecord& r)
{
    return *std::get<std::shared_ptr<R>>(r);
}

// Returns a reference into the record, valid as long as the case holds it. Records that keep their
// outcome elsewhere, such as `resultId` and `resultCode` of a submitted resource, are read through
// Rec instead.
template <class R>
const auto& ResultOf(const GroupMethodRecord& r)
{
    return Rec<R>(r).result;
}

// Generic, so that one function picks the id from group lists, search hits and administered groups
// alike.
const auto kGroupId = [](const auto& g) { return g.groupid; };
const auto kDatumId = [](const tagGroupEnumResourceParam& d) { return d.datumid; };

class GroupOpsTest : public OperationThreadTest {
protected:
    void RunCases(const std::vector<GroupCase>& cases)
    {
        for (const GroupCase& c : cases) {
            // Names the case in any failure below, which matters because the rows share the same
            // few checking lines.
            SCOPED_TRACE(c.name);
            // Clearing comes before the operation starts, so that ExpectRequests sees this case's
            // requests and not those of the previous one.
            ClearRequests();
            Script(c.scripts);
            // Without this preset, a code left by the previous case could pass for the result of
            // this one, and the kUntouched expectations would mean nothing.
            LastMethodResult = kUntouched;
            const Operation thread = c.start(c.record);
            // The window is set before the operation runs, as its report is sent there. Setting it
            // later could miss the report.
            thread->SetReplyWindow(box.Id());
            // The checks below must stay after this line: until the operation has ended, its
            // thread may still be writing to the record and to LastMethodResult.
            RunReported(thread);
            ExpectRequests(c.requests);
            // A failed ASSERT inside `out` returns from that function alone, so the result code
            // below and the remaining cases are still checked.
            if (c.out)
                c.out(c.record);
            if (c.lastResult) {
                EXPECT_EQ(LastMethodResult, *c.lastResult);
            }
        }
    }
};

TEST_F(GroupOpsTest, GroupListsMembersAndMembership)
{
    // Two conventions for `result` show in this table. Removing a member, leaving and dismissing
    // give 1 when done and 0 when refused, with the reason left in LastMethodResult, for example 0
    // and -5. Join instead stores the service's own code, so -2318 appears in both places.
    const std::vector<GroupCase> cases = {
        {"EnumGroups without pending lists: one request, slots 1 and 2 empty",
         Named(GroupOps::EnumGroups),
         Shared(tagEnumGroups{.withRequests = false}),
         {},
         {{"enumgroup", R"({"countperpage":0,"pageno":0})"}},
         [](const GroupMethodRecord& r) {
             const auto& l = ResultOf<tagEnumGroups>(r);
             // The comparison is ordered, so the sequence of the groups is checked along with
             // their ids.
             EXPECT_EQ(IdsOf(l.groups, kGroupId), (QStringList{"G1", "G2", "CG1", "CG2", "G4", "CG3"}));
             // The two pending lists were not asked for and stay unset, which a caller can tell
             // apart from a list that was fetched and found empty.
             EXPECT_FALSE(l.applications);
             EXPECT_FALSE(l.invitations);
         },
         0},
        {"EnumGroups with pending lists",
         Named(GroupOps::EnumGroups),
         Shared(tagEnumGroups{.withRequests = true}),
         {},
         {{"enumgroup", R"({"countperpage":0,"pageno":0})"},
          {"enumapplygroup", R"({"countperpage":0,"pageno":0})"},
          {"enuminvitegroup", R"({"countperpage":0,"pageno":0})"}},
         [](const GroupMethodRecord& r) {
             const auto& l = ResultOf<tagEnumGroups>(r);
             EXPECT_EQ(IdsOf(l.applications, [](const auto& a) { return a.authid; }), QStringList{"A1"});
             EXPECT_EQ(IdsOf(l.invitations, [](const auto& a) { return a.authid; }), QStringList{"I1"});
         },
         0},
        {"EnumGroups whose group list failed still fills the others",
         Named(GroupOps::EnumGroups),
         Shared(tagEnumGroups{.withRequests = true}),
         {{"enumgroup", R"({"returnCode":-5})"}},
         {{"enumgroup"}, {"enumapplygroup"}, {"enuminvitegroup"}},
         [](const GroupMethodRecord& r) {
             const auto& l = ResultOf<tagEnumGroups>(r);
             // The scripted -5 leaves the group list unset but does not stop the two later
             // requests. As those succeed, LastMethodResult ends at 0, so the failure shows in the
             // missing list and not in the code.
             EXPECT_FALSE(l.groups);
             EXPECT_TRUE(l.applications);
         },
         0},
        {"EnumMembers a page of members, administrators first",
         Named(GroupOps::EnumMembers),
         std::make_shared<tagGroupMemberParam>(tagGroupMemberParam{0, "G1", 0, 0, {}}),
         {},
         {{"enumgroupmember", R"({"countperpage":0,"groupid":"G1","pageno":0})"}},
         [](const GroupMethodRecord& r) {
             // The record is built by position: total, group id, page number, page size, result.
             // The second case shows the order, as {-1, "G3", 2, 15} is sent as page 2 with 15 per
             // page.
             const auto& p = Rec<tagGroupMemberParam>(r);
             EXPECT_EQ(p.total, 3);
             EXPECT_EQ(IdsOf(p.result, [](const auto& m) { return m.id; }), (QStringList{"10001", "10002", "P3"}));
         },
         0},
        {"EnumMembers of a group the user is not in",
         Named(GroupOps::EnumMembers),
         std::make_shared<tagGroupMemberParam>(tagGroupMemberParam{-1, "G3", 2, 15, {}}),
         {},
         {{"enumgroupmember", R"({"countperpage":15,"groupid":"G3","pageno":2})"}},
         [](const GroupMethodRecord& r) {
             EXPECT_EQ(Rec<tagGroupMemberParam>(r).total, -1) << "the total is written on success only";
             EXPECT_FALSE(Rec<tagGroupMemberParam>(r).result);
         },
         -2320},
        {"RemoveMember removes a member",
         Named(GroupOps::RemoveMember),
         Shared(tagOutGroup{.request = {.groupid = "G1", .generalid = "P3"}}),
         {},
         {{"outgroup", R"({"generalid":"P3","groupid":"G1"})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagOutGroup>(r).result, 1); },
         0},
        {"RemoveMember refused",
         Named(GroupOps::RemoveMember),
         Shared(tagOutGroup{.request = {.groupid = "G3", .generalid = "10002"}}),
         {},
         {{"outgroup", R"({"generalid":"10002","groupid":"G3"})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagOutGroup>(r).result, 0); },
         -5},
        {"EnumContacts contacts of a group in a company",
         Named(GroupOps::EnumContacts),
         Shared(tagEnumGroupContacts{.request = {.groupid = "G1", .companyid = "CO1"}}),
         {},
         {{"enumgroupcontact", R"({"companyid":"CO1","groupid":"G1"})"}},
         [](const GroupMethodRecord& r) {
             // Both ids of the request are sent, so the contacts are those of group G1 within
             // company CO1.
             EXPECT_EQ(IdsOf(ResultOf<tagEnumGroupContacts>(r), [](const auto& c) { return c.cardid; }),
                       QStringList{"C900"});
         },
         0},
        {"CompanyBaseinfo a company's base information",
         Named(GroupOps::CompanyBaseinfo),
         Shared(tagCompanyBaseinfo{.request = {.companyid = "CO1"}}),
         {},
         {{"getcompanybaseinfo", R"({"companyid":"CO1"})"}},
         [](const GroupMethodRecord& r) {
             const auto& info = ResultOf<tagCompanyBaseinfo>(r);
             // Stops here if the information is unset, since the next line dereferences it.
             ASSERT_TRUE(info);
             EXPECT_EQ(info->name, "演示公司");
         },
         0},
        {"CompanyBaseinfo of an unknown company",
         Named(GroupOps::CompanyBaseinfo),
         Shared(tagCompanyBaseinfo{.request = {.companyid = "CO9"}}),
         {},
         {{"getcompanybaseinfo", R"({"companyid":"CO9"})"}},
         [](const GroupMethodRecord& r) { EXPECT_FALSE(ResultOf<tagCompanyBaseinfo>(r)); },
         -2501},
        {"DownMemberCard a member's card as a group card",
         Named(GroupOps::DownMemberCard),
         Shared(tagDownMemberCard{.cardId = "C10002", .groupId = "G1"}),
         {},
         {{"downcard", R"({"addtioninfo":"G1","cardclass":9,"cardid":"C10002","flag":1,"type":0})"}},
         [](const GroupMethodRecord& r) {
             // The record gives just the card and the group. The operation adds cardclass 9, flag
             // 1 and type 0 itself and passes the group's id as "addtioninfo".
             const auto& card = ResultOf<tagDownMemberCard>(r);
             ASSERT_TRUE(card);
             EXPECT_TRUE(card->carddata.contains(QStringLiteral("<TP>101</TP><T>李四</T>"))) << "the card of 李四";
         },
         0},
        {"GroupInfo: the group only",
         Named(GroupOps::GroupInfo),
         Shared(tagGroupInfo{.groupId = "G1", .askExchange = false, .exchangeCardId = "C10002"}),
         {},
         {{"getgroupinfo", R"({"flag":1,"groupid":"G1"})"}},
         [](const GroupMethodRecord& r) {
             const auto& g = ResultOf<tagGroupInfo>(r);
             ASSERT_TRUE(g);
             EXPECT_EQ(g->groupname, "产品讨论组");
             // A card to exchange with is given but askExchange is false, so no "requestex"
             // follows and the group is asked for with flag 1 instead of 0.
             EXPECT_EQ(Rec<tagGroupInfo>(r).exchangeAsked, 0);
         },
         0},
        {"GroupInfo: exchange asked with the user's group card",
         Named(GroupOps::GroupInfo),
         Shared(tagGroupInfo{.groupId = "G1", .askExchange = true, .exchangeCardId = "C10002"}),
         {},
         {{"getgroupinfo", R"({"flag":0,"groupid":"G1"})"},
          {"requestex", R"({"cardid":"C10001","cardremark":"","peercardid":"C10002","remark":"","source":2})"}},
         [](const GroupMethodRecord& r) {
             EXPECT_TRUE(ResultOf<tagGroupInfo>(r));
             // Asking for an exchange changes the first request to flag 0 and adds a second one.
             // Its "peercardid" is the record's exchangeCardId, while "cardid" C10001 is the
             // user's own card and does not come from the record.
             EXPECT_EQ(Rec<tagGroupInfo>(r).exchangeAsked, 1);
         },
         0},
        {"GroupInfo without the group asks no exchange",
         Named(GroupOps::GroupInfo),
         Shared(tagGroupInfo{.groupId = "G404", .askExchange = true, .exchangeCardId = "C10002"}),
         {},
         {{"getgroupinfo", R"({"flag":0,"groupid":"G404"})"}},
         [](const GroupMethodRecord& r) {
             EXPECT_FALSE(ResultOf<tagGroupInfo>(r));
             // The exchange depends on the group having been read. After the failure no
             // "requestex" is sent, so LastMethodResult keeps the -2314 of the first request.
             EXPECT_EQ(Rec<tagGroupInfo>(r).exchangeAsked, 0);
         },
         -2314},
        {"Invite invitations mark every id",
         Named(GroupOps::Invite),
         Shared(tagInviteJoinGroup{.request = {.ids = {"P5", "10002", "nobody"}, .groupid = "G1"}}),
         {},
         {{"invitejoingroup", R"({"groupid":"G1","ids":["P5","10002","nobody"],"remark":""})"}},
         [](const GroupMethodRecord& r) {
             // The ids are rewritten in place as id=code, so the record no longer holds the plain
             // ids after the run. Here P5 succeeds with 0 while the other two fail, and the
             // overall result is 0 although one invitation went through.
             EXPECT_EQ(Rec<tagInviteJoinGroup>(r).request.ids, (QStringList{"P5=0", "10002=-2318", "nobody=-911"}));
             EXPECT_EQ(Rec<tagInviteJoinGroup>(r).result, 0);
         },
         -911},
        {"Search by the search text",
         Named(GroupOps::Search),
         Shared(tagSearchGroups{.request = {.groupname = "公开"}}),
         {},
         {{"searchgroup", R"({"like":"公开"})"}},
         [](const GroupMethodRecord& r) {
             // The search text travels in the record's groupname but is sent under the key "like".
             EXPECT_EQ(IdsOf(ResultOf<tagSearchGroups>(r), kGroupId), QStringList{"G3"});
         },
         0},
        {"Join join keeps the service's code",
         Named(GroupOps::Join),
         Shared(tagJointoGroup{.request = {.remark = "让我进", .groupid = "G1"}}),
         {},
         {{"jointogroup", R"({"cardid":"","cardremark":"","groupid":"G1","remark":"让我进"})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagJointoGroup>(r).result, -2318); },
         -2318},
        {"Exit leave a group",
         Named(GroupOps::Exit),
         Shared(tagExitGroup{.request = {.groupid = "CG1"}}),
         {},
         {{"exitgroup", R"({"groupid":"CG1"})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagExitGroup>(r).result, 1); },
         0},
        {"EnumAdminGroups groups administered below a group",
         Named(GroupOps::EnumAdminGroups),
         Shared(tagEnumAdminGroups{.request = {.parentid = "G1"}}),
         {},
         {{"enumadmingroup", R"({"countperpage":0,"pageno":0,"parentid":"G1"})"}},
         [](const GroupMethodRecord& r) {
             EXPECT_EQ(IdsOf(ResultOf<tagEnumAdminGroups>(r), kGroupId), QStringList{"G2"});
         },
         0},
        {"Dismiss dismiss a group",
         Named(GroupOps::Dismiss),
         Shared(tagDismissGroup{.request = {.groupid = "G2"}}),
         {},
         {{"dismissgroup", R"({"groupid":"G2"})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagDismissGroup>(r).result, 1); },
         0},
        {"Dismiss refused",
         Named(GroupOps::Dismiss),
         Shared(tagDismissGroup{.request = {.groupid = "G3"}}),
         {},
         {{"dismissgroup", R"({"groupid":"G3"})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagDismissGroup>(r).result, 0); },
         -5},
    };
    RunCases(cases);
}

TEST_F(GroupOpsTest, CreatingChangingAndGroupCards)
{
    // cardid is left empty on purpose: the operation fetches the default card first and puts its
    // id into the record and the request.
    auto create = std::make_shared<tagCreateGroup>();
    create->groupname = "新群";
    create->groupremark = "说明";
    create->memtype = 3;
    create->addmode = 2;
    create->cansearch = 1;
    create->grouplogo = "LOGO";
    create->grouptype = 5;
    create->inviteauth = 1;
    create->memvisual = 1;
    create->autoex = 0;
    auto noCard = std::make_shared<tagCreateGroup>(tagCreateGroup{.groupname = "无卡"});
    // groupremark is filled but not named in changedkeys, so it must be missing from the request.
    // The group's id is sent although it is not listed either.
    auto rename = std::make_shared<tagModifyGroup>(tagModifyGroup{
        .groupid = "G1", .groupname = "新名字", .groupremark = "不发", .changedkeys = QStringList{"groupname"}});
    // The numbers run from 1 to 7 without a repeat, so two fields swapped in the request would
    // show. changedkeys stays unset, which means sending every field rather than none.
    auto modifyAll = std::make_shared<tagModifyGroup>(tagModifyGroup{.groupid = "G3",
                                                                     .groupname = "n",
                                                                     .groupremark = "r",
                                                                     .grouplogo = "l",
                                                                     .grouptype = 1,
                                                                     .memtype = 2,
                                                                     .addmode = 3,
                                                                     .cansearch = 4,
                                                                     .memvisual = 5,
                                                                     .inviteauth = 6,
                                                                     .autoex = 7});
    const std::vector<GroupCase> cases = {
        {"Create creates the group with the default card",
         Named(GroupOps::Create),
         create,
         {},
         {{"getdefaultcard", "{}"},
          {"creategroup",
           R"({"addmode":2,"autoex":0,"cansearch":1,"cardid":"C10001","grouplogo":"LOGO",)"
           R"("groupname":"新群","groupremark":"说明","grouptype":5,"inviteauth":1,"memtype":3,"memvisual":1})"}},
         [](const GroupMethodRecord& r) {
             const auto& p = Rec<tagCreateGroup>(r);
             EXPECT_EQ(p.cardid, "C10001");
             ASSERT_TRUE(p.result);
             // The service chooses these two values, so the test asks just that they are present.
             EXPECT_FALSE(p.result->groupid.isEmpty());
             EXPECT_FALSE(p.result->groupno.isEmpty());
         },
         0},
        {"Create without a default card creates nothing",
         Named(GroupOps::Create),
         noCard,
         {{"getdefaultcard", R"({"returnCode":-701})"}},
         {{"getdefaultcard"}},
         [](const GroupMethodRecord& r) {
             // The scripted failure ends the operation after its first request: no "creategroup"
             // follows, and the code -701 remains as the result.
             EXPECT_TRUE(Rec<tagCreateGroup>(r).cardid.isEmpty());
             EXPECT_FALSE(Rec<tagCreateGroup>(r).result);
         },
         -701},
        {"Modify sends only the changed keys",
         Named(GroupOps::Modify),
         rename,
         {},
         {{"modifygroup", R"({"groupid":"G1","groupname":"新名字"})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagModifyGroup>(r).result, 1); },
         0},
        {"Modify without a key list sends everything",
         Named(GroupOps::Modify),
         modifyAll,
         {},
         {{"modifygroup",
           R"({"addmode":3,"autoex":7,"cansearch":4,"groupid":"G3","grouplogo":"l","groupname":"n",)"
           R"("groupremark":"r","grouptype":1,"inviteauth":6,"memtype":2,"memvisual":5})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagModifyGroup>(r).result, 0); },
         -5},
        {"SetGroupCard sets the user's card in a group",
         Named(GroupOps::SetGroupCard),
         Shared(tagSetGroupCard{.request = {.groupid = "G1", .newcardid = "C10009"}}),
         {},
         {{"changecard", R"({"groupid":"G1","newcardid":"C10009"})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagSetGroupCard>(r).result, 1); },
         0},
        {"EnumFixedGroupMembers every member of a fixed group",
         Named(GroupOps::EnumFixedGroupMembers),
         Shared(tagEnumFixedGroupMembers{.request = {.companyid = "CO1", .groupid = "FG112"}}),
         {},
         {{"enumfixgroupmember", R"({"companyid":"CO1","countperpage":0,"groupid":"FG112","like":"","pageno":0})"}},
         [](const GroupMethodRecord& r) {
             // The request asks for page 0 with 0 per page and an empty filter, and the whole
             // membership comes back in one answer.
             EXPECT_EQ(IdsOf(ResultOf<tagEnumFixedGroupMembers>(r), [](const auto& m) { return m.id; }),
                       (QStringList{"10001", "P3", "P5"}));
         },
         0},
    };
    RunCases(cases);
}

TEST_F(GroupOpsTest, ResourcesOfEveryOwner)
{
    // The owner kind chooses the request: 0 sends "enumresource" with a groupid, 1 the same with a
    // departid, 2 sends "enumfixgroupdatum" and 3 "enumcompanydatum". The last two carry no
    // "manager" key, so the value given for a fixed group or a company has no effect on the
    // request.
    auto list = [](QString owner, int restype, int kind, int manager, QString like = {}) {
        auto p = std::make_shared<tagEnumResource>();
        // A start value no real count can have, so that a total of 0 and a total left unwritten
        // can be told apart.
        p->total = -1;
        p->ownerId = owner;
        p->restype = restype;
        p->ownerKind = kind;
        p->manager = manager;
        p->like = like;
        return p;
    };
    const auto datums = [](const GroupMethodRecord& r) { return IdsOf(Rec<tagEnumResource>(r).result, kDatumId); };
    // Deleting also depends on the owner kind: kind 0 sends the ids, while kind 2 sends nothing,
    // gives 0 and leaves LastMethodResult at kUntouched.
    const std::vector<GroupCase> cases = {
        {"EnumResources a group's files as its manager",
         Named(GroupOps::EnumResources),
         list("G1", 11, 0, 7),
         {},
         {{"enumresource", R"({"countperpage":0,"groupid":"G1","like":"","manager":1,"pageno":0,"restype":11})"}},
         [&](const GroupMethodRecord& r) {
             // The manager value 7 went out as 1: a nonzero value is reduced to a plain yes.
             EXPECT_EQ(datums(r), QStringList{"D2"});
             EXPECT_EQ(Rec<tagEnumResource>(r).total, 1);
         },
         0},
        {"EnumResources a department's notices",
         Named(GroupOps::EnumResources),
         list("DP1", 1, 1, 0),
         {},
         {{"enumresource", R"({"countperpage":0,"departid":"DP1","like":"","manager":0,"pageno":0,"restype":1})"}},
         [&](const GroupMethodRecord& r) { EXPECT_EQ(datums(r), QStringList{"D3"}); },
         0},
        {"EnumResources a fixed group's notices",
         Named(GroupOps::EnumResources),
         list("FG113", 1, 2, 1, "例会"),
         {},
         {{"enumfixgroupdatum", R"({"countperpage":0,"groupid":"FG113","like":"例会","pageno":0,"restype":1})"}},
         [&](const GroupMethodRecord& r) { EXPECT_EQ(datums(r), QStringList{"D4"}); },
         0},
        {"EnumResources a company's notices",
         Named(GroupOps::EnumResources),
         list("CO1", 1, 3, 0),
         {},
         {{"enumcompanydatum", R"({"companyid":"CO1","countperpage":0,"like":"","pageno":0,"restype":1})"}},
         [&](const GroupMethodRecord& r) {
             EXPECT_EQ(datums(r), QStringList{"D5"});
             EXPECT_EQ(Rec<tagEnumResource>(r).total, 1);
         },
         0},
        {"DeleteResources deletes a group's resources",
         Named(GroupOps::DeleteResources),
         Shared(tagDeleteResources{.ownerKind = 0, .ids = {"D2"}}),
         {},
         {{"delgroupresource", R"({"datumids":["D2"]})"}},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagDeleteResources>(r).result, 1); },
         0},
        {"DeleteResources of another owner sends nothing",
         Named(GroupOps::DeleteResources),
         Shared(tagDeleteResources{.ownerKind = 2, .ids = {"D4"}}),
         {},
         {},
         [](const GroupMethodRecord& r) { EXPECT_EQ(Rec<tagDeleteResources>(r).result, 0); },
         kUntouched},
        {"ResourceInfo a resource's details, origin from the owner kind",
         Named(GroupOps::ResourceInfo),
         Shared(tagResourceInfo{.datumId = "D1", .ownerKind = 1}),
         {},
         {{"getdatuminfo", R"({"datumid":"D1","from":3})"}},
         [](const GroupMethodRecord& r) {
             // Owner kind 1 is translated on the way out and sent as "from" 3, so the two
             // numberings must not be mixed up.
             const auto& info = ResultOf<tagResourceInfo>(r);
             ASSERT_TRUE(info);
             EXPECT_EQ(info->title, "本周例会");
         },
         0},
        {"AddResource publishes with attachments",
         Named(GroupOps::AddResource),
         Submit("G1", "通知", QStringList{"R1"}),
         {},
         {{"addresource",
           R"({"attachcount":0,"attaches":["R1"],"flag":1,"groupid":"G1","remark":"请查看",)"
           R"("restype":1,"title":"通知"})"}},
         [](const GroupMethodRecord& r) { EXPECT_TRUE(Rec<tagSubmitResource>(r).resultId.startsWith("D")); },
         0},
        {"AddResource without attachments",
         Named(GroupOps::AddResource),
         Submit("G404", "通知"),
         {},
         {{"addresource",
           R"({"attachcount":0,"flag":1,"groupid":"G404","remark":"请查看","restype":1,"title":"通知"})"}},
         [](const GroupMethodRecord& r) { EXPECT_TRUE(Rec<tagSubmitResource>(r).resultId.isEmpty()); },
         -2314},
        {"AddFixedGroupResource publishes to a fixed group",
         Named(GroupOps::AddFixedGroupResource),
         Submit("FG113", "通知"),
         {},
         {{"addfixgroupdatum", R"({"attaches":[],"groupid":"FG113","remark":"请查看","restype":1,"title":"通知"})"}},
         [](const GroupMethodRecord& r) { EXPECT_TRUE(Rec<tagSubmitResource>(r).resultId.startsWith("D")); },
         0},
    };
    RunCases(cases);
}

TEST_F(GroupOpsTest, FileUploadsGoThroughTheTransferAddresses)
{
    // 5000 bytes running through the alphabet, so byte 26 is 'a' again and the last one, 4999, is
    // 'h'. A missing or shifted piece would change the digest.
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.append(char('a' + i % 26));
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());

    RecordingProgress chatBar;
    // Builds a fresh record and stream per case. A shared stream would be left at its end by the
    // first upload and give the next one nothing to read.
    auto upload = [&](const char* check, RecordingProgress* bar = nullptr) {
        auto p = Submit({}, {});
        p->fileName = "报价.pdf";
        p->checkStr = check;
        p->checkData1 = "HEAD";
        p->checkData2 = "TAIL";
        p->stream = Stream(bytes);
        if (bar)
            p->progress = bar->Sink();
        return p;
    };
    const QByteArray announced = R"({"checkdata1":"HEAD","checkdata2":"TAIL","checkstr":"C20","filename":"报价.pdf"})";
    // Makes the check for one case. The inner function captures by value because it runs later,
    // when the parameters of this call are gone. An empty storedMd5 leaves the digest out, for
    // cases in which the service stores no whole file.
    const auto uploaded = [&](const char* resid, int code, const QString& storedMd5) {
        return [=, this](const GroupMethodRecord& r) {
            EXPECT_EQ(Rec<tagSubmitResource>(r).resultId, resid);
            EXPECT_EQ(Rec<tagSubmitResource>(r).resultCode, code);
            if (!storedMd5.isEmpty()) {
                // The upload of the bytes is the final request of its case, so its entry is the
                // last in the service's log.
                const QJsonArray seen = standin.Admin("requests").array();
                EXPECT_EQ(seen.last()["md5"].toString(), storedMd5) << "the service holds the whole file";
            }
        };
    };
    // UploadFile reports through the record's resultCode and leaves LastMethodResult untouched.
    // Code 203 means the service already holds the file: it becomes 0 and no bytes follow. If
    // sending the bytes fails, the code is -1 but the resource id, here R404, stays in the record.
    // The start position arrives as a number and goes out as text, 4 as "4".
    const std::vector<GroupCase> cases = {
        {"UploadFile sends a new file",
         Named(GroupOps::UploadFile),
         upload("C20", &chatBar),
         {{"uploadfile", R"({"returnCode":0,"returnValue":{"resid":"R20","startpos":0,"linkcode":""}})"}},
         {{"uploadfile", announced}, {"uploadfile.qo", R"({"resid":"R20","startpos":"0"})"}},
         uploaded("R20", 0, md5),
         kUntouched},
        {"UploadFile of a file the service holds sends no bytes",
         Named(GroupOps::UploadFile),
         upload("C20"),
         {{"uploadfile", R"({"returnCode":203,"returnValue":{"resid":"R20","startpos":0,"linkcode":""}})"}},
         {{"uploadfile", announced}},
         uploaded("R20", 0, {}),
         kUntouched},
        {"UploadFile refused",
         Named(GroupOps::UploadFile),
         upload("C20"),
         {{"uploadfile", R"({"returnCode":-1})"}},
         {{"uploadfile", announced}},
         uploaded("", -1, {}),
         kUntouched},
        {"UploadFile whose bytes the service does not take",
         Named(GroupOps::UploadFile),
         upload("C20"),
         {{"uploadfile", R"({"returnCode":0,"returnValue":{"resid":"R404","startpos":4,"linkcode":"L404"}})"}},
         {{"uploadfile", announced}, {"uploadfile.qo", R"({"resid":"R404","startpos":"4"})"}},
         uploaded("R404", -1, {}),
         kUntouched},
    };
    RunCases(cases);

    // Looks for the file's size among the totals instead of demanding it as the sole one, so other
    // totals may occur during the transfer.
    EXPECT_TRUE(chatBar.maxima.contains(bytes.size()));
    ASSERT_FALSE(chatBar.values.isEmpty()) << "the progress sink moved";
    EXPECT_EQ(chatBar.values.last(), bytes.size());
}

TEST_F(GroupOpsTest, AnOperationWithoutItsRecordReportsAndRunsNothing)
{
    // The empty pointer still has the type tagEnumGroups, so the variant holds the right
    // alternative and the null reaches the operation itself. It has to report nevertheless, since
    // RunReported waits for that.
    RunCases({{"no record at all",
               Named(GroupOps::EnumGroups),
               std::shared_ptr<tagEnumGroups>(),
               {},
               {},
               nullptr,
               kUntouched}});
    EXPECT_TRUE(Requests("enumgroup").isEmpty());
}

TEST_F(GroupOpsTest, UnattachedOperationRunsAndReportsNowhere)
{
    auto rec = Shared(tagSetGroupCard{.request = {.groupid = "G1", .newcardid = "C10009"}});
    // No SetReplyWindow call follows, so the id stays 0, meaning no window to report to.
    auto thread = GroupOps::SetGroupCard(rec);
    EXPECT_EQ(thread->ReplyWindow(), 0u);
    thread->Resume();
    // With no report to wait for, the thread's end is awaited directly. The ASSERT keeps the next
    // line from reading the record while the thread might still write to it.
    ASSERT_TRUE(thread->WaitFor(std::chrono::seconds(20)));
    EXPECT_EQ(rec->result, 1);
}

}  // namespace
