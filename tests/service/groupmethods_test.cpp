#include "core/base/globals.h"
#include "service/group/groupmethods.h"
#include "tests/common/standin.h"
#include "tests/service/methodcases.h"

#include <gtest/gtest.h>

namespace {

using methodcases::ReadReply;
using methodcases::SendOnce;

// Params is a pointer and the lambdas capture by reference, so the records are locals declared
// ahead of the table, and they live until CheckRequests has run the last case. Bodies are compared
// as whole text: a key too many, a key out of alphabetical order or a missing final newline fails
// the case.
TEST(GroupMethodsRequest, EveryMethodPostsItsMembers)
{
    tagEnumGroupParam page;
    page.pageno = 2;
    page.countperpage = 20;
    page.parentid = "G1";
    // A marker value: were groupid ever posted by either listing, this text would appear in the
    // body. The plain listing must leave out parentid as well, although it is set here.
    page.groupid = "not sent";
    // Differs from page in the parent alone, which shows that an empty parentid drops the key
    // instead of posting an empty string.
    tagEnumGroupParam pageNoParent = page;
    pageNoParent.parentid.clear();
    // Left at its defaults and used for both pending lists, so their bodies show that zero page
    // values are still posted.
    tagEnumApplyParam applies;
    tagEnumGroupMemberParam members;
    members.groupid = "G1";
    members.pageno = 1;
    members.countperpage = 50;
    // The group comes first in this record and the company second. The three "x" members must not
    // reach the body.
    tagEnumGroupContactParam contacts{"G1", "CO1", "x", "x", "x"};
    tagGetGroupInfoParam info{"G1", 1};
    tagSearchGroupParam search{"not", "sent", "either", "交流"};

    // Has both a card and a parent to choose from. With usecardid 1 the card form wins: cardid is
    // posted, even though it is empty here, and parentid is left out.
    tagCreateGroupParam create;
    create.groupname = "新群";
    create.groupremark = "介绍";
    create.memtype = 3;
    create.addmode = 2;
    create.cansearch = 1;
    create.inviteauth = 1;
    create.memvisual = 1;
    create.autoex = 1;
    create.parentid = "G1";
    create.usecardid = 1;
    // With usecardid 0 the cardid key disappears and parentid takes its place. The next copy
    // clears the parent too, and then neither key is posted.
    tagCreateGroupParam createNoCard = create;
    createNoCard.usecardid = 0;
    tagCreateGroupParam createNoParent = createNoCard;
    createNoParent.parentid.clear();

    // The last member, changedkeys, has three states. With nullopt every setting is posted, zeros
    // included, as grouptype and memvisual show.
    tagModifyGroupParam modify{"G1", "名", "介绍", "logo", 1, 2, 1, 0, 1, 1, 0, std::nullopt};
    tagModifyGroupParam modifyTwo = modify;
    // Only the named settings are posted, next to the groupid that tells which group is meant. A
    // name that is no setting, like "unknown", is passed over without an error.
    modifyTwo.changedkeys = QStringList{"groupname", "autoex", "unknown"};
    tagModifyGroupParam modifyNone = modify;
    // An empty list is not the same as nullopt: it means that nothing changed, so the body holds
    // the groupid alone.
    modifyNone.changedkeys = QStringList();

    tagDismissGroupParam dismiss{"G1"};
    tagExitGroupParam exit{"G1"};
    tagOutGroupParam out{"G1", "P3"};
    // The final member selects the form. With 1 the card form is posted: cardid, cardremark and
    // the remark given beside the card, while the other remark and the contact ids stay out.
    tagJointoGroupParam joinCard{"C1", "请加我", "G3", "not sent", {"not sent"}, 1};
    // With 0 the contact form is posted: contactids and the remark that stands after the group id.
    // The card and its remark, the first two members, stay out.
    tagJointoGroupParam joinContacts{"not sent", "not sent", "G3", "我们想加入", {"K1", "K2"}, 0};
    // A selector of 2 also takes the contact form, and an empty contact list is posted as []
    // rather than dropped.
    tagJointoGroupParam joinNoContacts{"", "", "G3", "", {}, 2};
    tagInviteJoinGroupParam invite{{"P5", "10002"}, "G1", "来吧"};
    // With nobody to invite, ids must still be there as an empty array, and the empty remark is
    // posted too.
    tagInviteJoinGroupParam inviteNobody{{}, "G1", ""};
    tagAgreeGroupParam agree{"A1", 1};
    tagAgreeInvitreGroupParam agreeInvite{"I1", "C10001", 0};
    tagSetGroupCardParam card{"G1", "C2"};
    // Each id travels as an object with its type, unlike the plain strings of an invitation. The
    // two entries have different types to show that each keeps its own.
    tagAddGroupMemberParam add{"CO1", "CG1", {{"P3", 0}, {"DP1", 1}}};
    tagAddGroupMemberParam addNobody{"CO1", "CG1", {}};

    // Each send makes a new method object and a new fake transport, so no case can see what an
    // earlier one posted.
    methodcases::CheckRequests({
        {"groups", [&] { return SendOnce<TEnumGroupMethod>(&page); }, "enumgroup",
         "{\"countperpage\":20,\"pageno\":2}\n"},
        {"sub-groups", [&] { return SendOnce<TEnumAdminGroupMethod>(&page); }, "enumadmingroup",
         "{\"countperpage\":20,\"pageno\":2,\"parentid\":\"G1\"}\n"},
        {"sub-groups, no parent", [&] { return SendOnce<TEnumAdminGroupMethod>(&pageNoParent); }, "enumadmingroup",
         "{\"countperpage\":20,\"pageno\":2}\n"},
        {"applications", [&] { return SendOnce<TEnumApplyGroupMethod>(&applies); }, "enumapplygroup",
         "{\"countperpage\":0,\"pageno\":0}\n"},
        {"invitations", [&] { return SendOnce<TEnumInviteGroupMethod>(&applies); }, "enuminvitegroup",
         "{\"countperpage\":0,\"pageno\":0}\n"},
        {"members", [&] { return SendOnce<TEnumGroupMemberMethod>(&members); }, "enumgroupmember",
         "{\"countperpage\":50,\"groupid\":\"G1\",\"pageno\":1}\n"},
        {"contacts", [&] { return SendOnce<TEnumGroupContactMethod>(&contacts); }, "enumgroupcontact",
         "{\"companyid\":\"CO1\",\"groupid\":\"G1\"}\n"},
        {"info", [&] { return SendOnce<TGetGroupInfoMethod>(&info); }, "getgroupinfo",
         "{\"flag\":1,\"groupid\":\"G1\"}\n"},
        {"search sends only like", [&] { return SendOnce<TSearchGroupMethod>(&search); }, "searchgroup",
         "{\"like\":\"交流\"}\n"},
        {"create with a card", [&] { return SendOnce<TCreateGroupMethod>(&create); }, "creategroup",
         "{\"addmode\":2,\"autoex\":1,\"cansearch\":1,\"cardid\":\"\",\"grouplogo\":\"\",\"groupname\":\"新群\","
         "\"groupremark\":\"介绍\",\"grouptype\":0,\"inviteauth\":1,\"memtype\":3,\"memvisual\":1}\n"},
        {"create under a parent", [&] { return SendOnce<TCreateGroupMethod>(&createNoCard); }, "creategroup",
         "{\"addmode\":2,\"autoex\":1,\"cansearch\":1,\"grouplogo\":\"\",\"groupname\":\"新群\","
         "\"groupremark\":\"介绍\",\"grouptype\":0,\"inviteauth\":1,\"memtype\":3,\"memvisual\":1,"
         "\"parentid\":\"G1\"}\n"},
        {"create with neither", [&] { return SendOnce<TCreateGroupMethod>(&createNoParent); }, "creategroup",
         "{\"addmode\":2,\"autoex\":1,\"cansearch\":1,\"grouplogo\":\"\",\"groupname\":\"新群\","
         "\"groupremark\":\"介绍\",\"grouptype\":0,\"inviteauth\":1,\"memtype\":3,\"memvisual\":1}\n"},
        {"modify all", [&] { return SendOnce<TModifyGroupMethod>(&modify); }, "modifygroup",
         "{\"addmode\":2,\"autoex\":1,\"cansearch\":1,\"groupid\":\"G1\",\"grouplogo\":\"logo\","
         "\"groupname\":\"名\",\"groupremark\":\"介绍\",\"grouptype\":0,\"inviteauth\":1,\"memtype\":1,"
         "\"memvisual\":0}\n"},
        {"modify two", [&] { return SendOnce<TModifyGroupMethod>(&modifyTwo); }, "modifygroup",
         "{\"autoex\":1,\"groupid\":\"G1\",\"groupname\":\"名\"}\n"},
        {"modify none", [&] { return SendOnce<TModifyGroupMethod>(&modifyNone); }, "modifygroup",
         "{\"groupid\":\"G1\"}\n"},
        {"dismiss", [&] { return SendOnce<TDismissGroupMethod>(&dismiss); }, "dismissgroup", "{\"groupid\":\"G1\"}\n"},
        {"exit", [&] { return SendOnce<TExitGroupMethod>(&exit); }, "exitgroup", "{\"groupid\":\"G1\"}\n"},
        {"remove a member", [&] { return SendOnce<TOutGroupMethod>(&out); }, "outgroup",
         "{\"generalid\":\"P3\",\"groupid\":\"G1\"}\n"},
        {"join with a card", [&] { return SendOnce<TJointoGroupMethod>(&joinCard); }, "jointogroup",
         "{\"cardid\":\"C1\",\"cardremark\":\"\",\"groupid\":\"G3\",\"remark\":\"请加我\"}\n"},
        {"join with contacts", [&] { return SendOnce<TJointoGroupMethod>(&joinContacts); }, "jointogroup",
         "{\"contactids\":[\"K1\",\"K2\"],\"groupid\":\"G3\",\"remark\":\"我们想加入\"}\n"},
        {"join without contacts", [&] { return SendOnce<TJointoGroupMethod>(&joinNoContacts); }, "jointogroup",
         "{\"contactids\":[],\"groupid\":\"G3\",\"remark\":\"\"}\n"},
        {"invite", [&] { return SendOnce<TInviteJoinGroupMethod>(&invite); }, "invitejoingroup",
         "{\"groupid\":\"G1\",\"ids\":[\"P5\",\"10002\"],\"remark\":\"来吧\"}\n"},
        {"invite nobody", [&] { return SendOnce<TInviteJoinGroupMethod>(&inviteNobody); }, "invitejoingroup",
         "{\"groupid\":\"G1\",\"ids\":[],\"remark\":\"\"}\n"},
        {"answer an application", [&] { return SendOnce<TAgreeGroupMethod>(&agree); }, "agreegroup",
         "{\"authid\":\"A1\",\"flag\":1}\n"},
        {"answer an invitation", [&] { return SendOnce<TAgreeInvitreGroupMethod>(&agreeInvite); }, "agreeinvitregroup",
         "{\"authid\":\"I1\",\"cardid\":\"C10001\",\"flag\":0}\n"},
        {"change card", [&] { return SendOnce<TSetGroupCardMethod>(&card); }, "changecard",
         "{\"groupid\":\"G1\",\"newcardid\":\"C2\"}\n"},
        {"add members", [&] { return SendOnce<TAddGroupMemberMethod>(&add); }, "addgroupmember",
         "{\"companyid\":\"CO1\",\"groupid\":\"CG1\",\"ids\":[{\"generalid\":\"P3\",\"type\":0},"
         "{\"generalid\":\"DP1\",\"type\":1}]}\n"},
        {"add nobody", [&] { return SendOnce<TAddGroupMemberMethod>(&addNobody); }, "addgroupmember",
         "{\"companyid\":\"CO1\",\"groupid\":\"CG1\",\"ids\":[]}\n"},
    });
}

// Builds the text twice on one object, as a resend would, without any transport. If the id array
// were kept between builds and added to, the second text would hold P5 twice and differ from the
// first.
TEST(GroupMethodsRequest, RepeatAfterReloginCarriesTheSameArrays)
{
    tagInviteJoinGroupParam invite{{"P5"}, "G1", ""};
    TInviteJoinGroupMethod m;
    m.Params = &invite;
    const std::string first = m.BuildRequestText();
    EXPECT_EQ(m.BuildRequestText(), first) << "ids are not appended twice";
}

// One reply is read by two classes to show where they part: the plain listing takes memlevel from
// the reply, while the sub-group listing puts 10 in its place.
TEST(GroupMethodsReply, ListedGroupsAndLevels)
{
    // Holds a memtype that the listing must not take over, and a null memlevel, which must read
    // like a missing one.
    const QByteArray reply = R"({"returnCode":0,"returnValue":{"groups":[
        {"groupid":"G1","groupname":"产品","groupremark":"r","grouplogo":"L","groupno":"800001","memlevel":0,
         "grouptype":113,"createname":"演示用户","contactcount":4,"memcount":12,"memtype":3},
        {"groupid":"G2","memlevel":null}]}})";
    auto groups = ReadReply<TEnumGroupMethod>(reply);
    auto g = groups->GetItem(0);
    EXPECT_EQ(g->groupname, "产品");
    EXPECT_EQ(g->groupremark, "r");
    EXPECT_EQ(g->grouplogo, "L");
    EXPECT_EQ(g->groupno, "800001");
    EXPECT_EQ(g->grouptype, 113);
    EXPECT_EQ(g->createname, "演示用户");
    EXPECT_EQ(g->contactcount, 4);
    EXPECT_EQ(g->memcount, 12);
    EXPECT_EQ(g->memtype, 0) << "not a member of the listing";
    EXPECT_EQ(groups->GetItem(1)->memlevel, 0);

    // The same bytes again: the first group says 0 and the second null, yet both items must come
    // out as 10.
    auto admin = ReadReply<TEnumAdminGroupMethod>(reply);
    EXPECT_EQ(admin->GetItem(0)->memlevel, 10) << "sub-groups are administered whatever the reply says";
    EXPECT_EQ(admin->GetItem(1)->memlevel, 10);
}

// A member's group is taken from the request, not from the reply. That is why this read passes a
// parameter record, and why the reply names a different group, which must be ignored.
TEST(GroupMethodsReply, MembersCarryTheRequestedGroup)
{
    tagEnumGroupMemberParam request;
    request.groupid = "G1";
    auto m = ReadReply<TEnumGroupMemberMethod>(R"({"returnCode":0,"returnValue":{"tcount":120,"members":[
        {"groupid":"OTHER","id":"P3","101":"张三","102":"演示公司","type":1,"adddate":4102444800000,"memlevel":10,
         "config":2,"status":1,"contactcount":3,"userid":"U3"}]}})",
                                               &request);
    // The total comes from tcount and is independent of the items: 120 here, with a single member
    // in the list.
    EXPECT_EQ(m->GetTotalCount(), 120);
    auto p = m->GetItem(0);
    EXPECT_EQ(p->groupid, "G1");
    EXPECT_EQ(p->id, "P3");
    EXPECT_EQ(p->name101, "张三");
    EXPECT_EQ(p->company102, "演示公司");
    EXPECT_EQ(p->type, 1);
    // This value is too large for 32 bits, so it also shows that the date is held in a 64-bit
    // integer on its way from the reply to the item.
    EXPECT_EQ(p->adddate, 4102444800000);
    EXPECT_EQ(p->memlevel, 10);
    EXPECT_EQ(p->config, 2);
    EXPECT_EQ(p->status, 1);
    EXPECT_EQ(p->contactcount, 3);
    EXPECT_EQ(p->userid, "U3");
    // The reply has neither of these two, so they must keep their zero defaults.
    EXPECT_EQ(p->viewerlevel, 0);
    EXPECT_EQ(p->sequence, 0);
}

TEST(GroupMethodsReply, ApplicationsInvitationsInfoAndSearch)
{
    // One reply holds both lists, so each of the two methods has to find its own by key: "applies"
    // for applications and "invites" for invitations. Both entries have peerlevel 10, which only
    // the invitation may keep.
    const QByteArray pending = R"({"returnCode":0,"returnValue":{"applies":[
        {"authid":"A1","peerid":"P4","peer101":"赵六","peer102":"赵氏","groupname":"产品","groupid":"G1",
         "remark":"请","reqtime":4102444800000,"peerlevel":10}],
        "invites":[{"authid":"I1","peerlevel":10}]}})";
    // The method object is destroyed at the end of this statement while the item is used below, so
    // the test relies on items outliving the method that read them. The later reads in this test
    // do the same.
    auto a = ReadReply<TEnumApplyGroupMethod>(pending)->GetItem(0);
    EXPECT_EQ(a->authid, "A1");
    EXPECT_EQ(a->peerid, "P4");
    EXPECT_EQ(a->peer101, "赵六");
    EXPECT_EQ(a->peer102, "赵氏");
    EXPECT_EQ(a->groupname, "产品");
    EXPECT_EQ(a->groupid, "G1");
    EXPECT_EQ(a->remark, "请");
    EXPECT_EQ(a->reqtime, 4102444800000);
    EXPECT_EQ(a->peerlevel, 0) << "applications carry no level";
    auto i = ReadReply<TEnumInviteGroupMethod>(pending)->GetItem(0);
    EXPECT_EQ(i->authid, "I1");
    EXPECT_EQ(i->peerlevel, 10);

    // Here returnValue is a single object and not a list, and it is still reached as item 0.
    auto info = ReadReply<TGetGroupInfoMethod>(R"({"returnCode":0,"returnValue":{"groupid":"G1","groupname":"n",
        "groupremark":"r","grouplogo":"l","groupno":"8","createname":"c","cardalias":"别名","mycardid":"C1",
        "memlevel":10,"grouptype":1,"memtype":2,"addmode":3,"cansearch":1,"memvisual":1,"inviteauth":1,
        "autoex":1,"contact":5,"contactcount":6,"config":7,"ismember":1,"memcount":9,"status":2}})")
                    ->GetItem(0);
    EXPECT_EQ(info->cardalias, "别名");
    EXPECT_EQ(info->mycardid, "C1");
    // The two arrays are matched by position, and std::equal runs for the length of this one. A
    // field added here needs its expected value at the same place in the other, or the comparison
    // would read past its end.
    const int ints[] = {info->memlevel,  info->grouptype,  info->memtype,  info->addmode, info->cansearch,
                        info->memvisual, info->inviteauth, info->autoex,   info->contact, info->contactcount,
                        info->config,    info->ismember,   info->memcount, info->status};
    const int expected[] = {10, 1, 2, 3, 1, 1, 1, 1, 5, 6, 7, 1, 9, 2};
    EXPECT_TRUE(std::equal(std::begin(ints), std::end(ints), std::begin(expected)));

    auto found = ReadReply<TSearchGroupMethod>(R"({"returnCode":0,"returnValue":{"groups":[
        {"groupno":"800003","groupid":"G3","groupname":"公开","groupremark":"r"}]}})")
                     ->GetItem(0);
    EXPECT_EQ(found->groupno, "800003");
    EXPECT_EQ(found->groupid, "G3");
    EXPECT_EQ(found->groupname, "公开");
    EXPECT_EQ(found->groupremark, "r");

    // Creation takes only the new id and number from its reply; the name sent back is ignored, so
    // the item's groupname stays empty.
    auto made = ReadReply<TCreateGroupMethod>(
                    R"({"returnCode":0,"returnValue":{"groupid":"G9","groupno":"800009","groupname":"x"}})")
                    ->GetItem(0);
    EXPECT_EQ(made->groupid, "G9");
    EXPECT_EQ(made->groupno, "800009");
    EXPECT_TRUE(made->groupname.isEmpty());

    auto contact = ReadReply<TEnumGroupContactMethod>(
                       R"({"returnCode":0,"returnValue":{"contacts":[{"cardid":"C900","101":"孙八","102":"客户"}]}})")
                       ->GetItem(0);
    EXPECT_EQ(contact->cardid, "C900");
    EXPECT_EQ(contact->name101, "孙八");
    EXPECT_EQ(contact->company102, "客户");
}

// ApplyCodesPerId turns each id of the list into "id=code" in place, leaves a code in
// LastMethodResult and returns whether the whole invitation counts as done. An id without an entry
// gets -911, 203 counts as success, and a lone returnCode is applied to every id.
TEST(GroupMethodsReply, CodesPerInvitedId)
{
    struct Case {
        const char* name;
        const char* reply;
        QStringList lines;
        int last;
        bool ok;
    } cases[] = {
        {"second id missing", R"({"returns":[{"P5":{"returnCode":0}}]})", {"P5=0", "P6=-911"}, -911, false},
        {"sent and waiting",
         R"({"returns":[{"P5":{"returnCode":0}},{"P6":{"returnCode":203}}]})",
         {"P5=0", "P6=203"},
         203,
         true},
        {"one code for all", R"({"returnCode":-2318})", {"P5=-2318", "P6=-2318"}, -2318, false},
    };
    for (const Case& c : cases) {
        auto m = ReadReply<TInviteJoinGroupMethod>(c.reply);
        // Made anew for each case because the call below overwrites the ids with their result
        // lines. Reusing the list would look up "P5=0" as an id.
        QStringList ids{"P5", "P6"};
        EXPECT_EQ(m->ApplyCodesPerId(ids), c.ok) << c.name;
        EXPECT_EQ(ids, c.lines) << c.name;
        EXPECT_EQ(LastMethodResult.load(), c.last) << c.name;
    }
}

// Adding members judges codes differently from inviting: -2318 is a success here, and the list is
// only read, so one const list serves all the cases. The walk ends at the first failure and its
// code stays in LastMethodResult: with 0, -5, 0 the result is -5, not the final 0.
TEST(GroupMethodsReply, CodesPerAddedMember)
{
    const QList<tagAddGroupMemberIdsParam> ids{{"P3", 0}, {"P5", 0}, {"P6", 0}};
    struct Case {
        const char* name;
        const char* reply;
        int last;
        bool ok;
    } cases[] = {
        {"all already in",
         R"({"returns":[{"P3":{"returnCode":-2318}},{"P5":{"returnCode":-2318}},)"
         R"({"P6":{"returnCode":-2318}}]})",
         -2318, true},
        {"stops at the first failure",
         R"({"returns":[{"P3":{"returnCode":0}},{"P5":{"returnCode":-5}},)"
         R"({"P6":{"returnCode":0}}]})",
         -5, false},
        {"a missing id", R"({"returns":[{"P3":{"returnCode":0}},{"P6":{"returnCode":0}}]})", -911, false},
    };
    for (const Case& c : cases) {
        auto m = ReadReply<TAddGroupMemberMethod>(c.reply);
        // In the last case P5 has no entry, so the walk ends there with -911 even though P6 after
        // it succeeded.
        EXPECT_EQ(m->ApplyCodesPerId(ids), c.ok) << c.name;
        EXPECT_EQ(LastMethodResult.load(), c.last) << c.name;
    }
}

TEST(GroupMethodsStandin, GroupsAreManagedOnTheService)
{
    // Declared before the service so that it is destroyed after it.
    testsupport::TempHome home;
    testsupport::Standin standin;
    ASSERT_TRUE(standin.Started());
    ASSERT_TRUE(methodcases::LoginDemo(standin.BaseUrl()));

    // A default record asks for the list without naming a parent or a page.
    tagEnumGroupParam all;
    TEnumGroupMethod groups;
    groups.Params = &all;
    ASSERT_TRUE(groups.Execute());
    ASSERT_EQ(groups.GetReturnCode(), 0);
    EXPECT_EQ(groups.GetItemCount(), 6) << "G1, G2, G4 and the discussion groups CG1, CG2 and CG3";
    EXPECT_EQ(groups.GetItem(0)->memlevel, 10);

    tagEnumGroupParam subsOf;
    subsOf.parentid = "G1";
    TEnumAdminGroupMethod subs;
    subs.Params = &subsOf;
    ASSERT_TRUE(subs.Execute());
    ASSERT_EQ(subs.GetItemCount(), 1);
    EXPECT_EQ(subs.GetItem(0)->groupid, "G2");

    tagEnumApplyParam pending;
    TEnumApplyGroupMethod applies;
    applies.Params = &pending;
    ASSERT_TRUE(applies.Execute());
    // Kept because answering the application below needs this id, which only the listing gives.
    const QString authid = applies.GetItem(0)->authid;
    TEnumInviteGroupMethod invites;
    invites.Params = &pending;
    ASSERT_TRUE(invites.Execute());
    auto invitation = invites.GetItem(0);
    EXPECT_EQ(invitation->peerlevel, 10);

    // Flag 0 accepts: the member count checked next includes the applicant, so this answer has to
    // come before that listing.
    tagAgreeGroupParam agree{authid, 0};
    TAgreeGroupMethod agreeM;
    agreeM.Params = &agree;
    ASSERT_TRUE(agreeM.Execute());
    EXPECT_EQ(agreeM.GetReturnCode(), 0);

    tagEnumGroupMemberParam membersOf;
    membersOf.groupid = "G1";
    TEnumGroupMemberMethod members;
    members.Params = &membersOf;
    ASSERT_TRUE(members.Execute());
    EXPECT_EQ(members.GetTotalCount(), 4) << "the applicant joined";
    EXPECT_EQ(members.GetItem(3)->groupid, "G1");

    tagEnumGroupContactParam contactsOf{"G1", "", {}, {}, {}};
    TEnumGroupContactMethod contacts;
    contacts.Params = &contactsOf;
    ASSERT_TRUE(contacts.Execute());
    EXPECT_EQ(contacts.GetItem(0)->name101, "孙八");

    tagSearchGroupParam query{{}, {}, {}, "交流"};
    TSearchGroupMethod search;
    search.Params = &query;
    ASSERT_TRUE(search.Execute());
    ASSERT_EQ(search.GetItemCount(), 2) << "公开交流群 and 行业交流会";
    EXPECT_EQ(search.GetItem(0)->groupid, "G3");

    // Uses the invitation listed earlier. The item is still valid because its method object lives
    // until the end of the test.
    tagAgreeInvitreGroupParam accept{invitation->authid, "C10001", 0};
    TAgreeInvitreGroupMethod acceptM;
    acceptM.Params = &accept;
    ASSERT_TRUE(acceptM.Execute());
    EXPECT_EQ(acceptM.GetReturnCode(), 0);

    // Starts a chain on G3: the new card shows up in the group info, then the user leaves, and
    // only then can the join request be a return.
    tagSetGroupCardParam card{"G3", "C10009"};
    TSetGroupCardMethod cardM;
    cardM.Params = &card;
    ASSERT_TRUE(cardM.Execute());
    EXPECT_EQ(cardM.GetReturnCode(), 0);

    tagGetGroupInfoParam infoOf{"G3", 0};
    TGetGroupInfoMethod info;
    info.Params = &infoOf;
    ASSERT_TRUE(info.Execute());
    auto g3 = info.GetItem(0);
    EXPECT_EQ(g3->ismember, 1);
    EXPECT_EQ(g3->mycardid, "C10009");

    tagExitGroupParam leave{"G3"};
    TExitGroupMethod exitM;
    exitM.Params = &leave;
    ASSERT_TRUE(exitM.Execute());
    EXPECT_EQ(exitM.GetReturnCode(), 0);

    // Selector 1 again, so the card and the remark beside it are posted and the contact members
    // can stay empty.
    tagJointoGroupParam join{"C10001", "回来", "G3", {}, {}, 1};
    TJointoGroupMethod joinM;
    joinM.Params = &join;
    ASSERT_TRUE(joinM.Execute());
    EXPECT_EQ(joinM.GetReturnCode(), 0);

    // This group belongs to the test: it is renamed, invited to and finally dismissed, so its id
    // must not be empty.
    tagCreateGroupParam create;
    create.groupname = "新群";
    create.cardid = "C10001";
    create.usecardid = 1;
    TCreateGroupMethod createM;
    createM.Params = &create;
    ASSERT_TRUE(createM.Execute());
    auto made = createM.GetItem(0);
    ASSERT_FALSE(made->groupid.isEmpty());

    // The record also carries a 1 among its settings. Since changedkeys names groupname alone,
    // that 1 must not reach the service.
    tagModifyGroupParam modify{made->groupid, "改名", {}, {}, 0, 0, 0, 0, 0, 1, 0, QStringList{"groupname"}};
    TModifyGroupMethod modifyM;
    modifyM.Params = &modify;
    ASSERT_TRUE(modifyM.Execute());
    EXPECT_EQ(modifyM.GetReturnCode(), 0);
    // The info method still points at infoOf, so changing the record is enough to make its next
    // Execute ask for the new group.
    infoOf.groupid = made->groupid;
    ASSERT_TRUE(info.Execute());
    auto renamed = info.GetItem(0);
    EXPECT_EQ(renamed->groupname, "改名");
    EXPECT_EQ(renamed->autoex, 0) << "only the named setting changed";

    // One known id and one unknown. Execute succeeds because the answer was readable; the failure
    // for "nobody" shows only in the codes per id, which replace the ids in this same record.
    tagInviteJoinGroupParam invite{{"P5", "nobody"}, made->groupid, "来"};
    TInviteJoinGroupMethod inviteM;
    inviteM.Params = &invite;
    ASSERT_TRUE(inviteM.Execute());
    EXPECT_FALSE(inviteM.ApplyCodesPerId(invite.ids));
    EXPECT_EQ(invite.ids, (QStringList{"P5=0", "nobody=-911"}));

    tagOutGroupParam out{"G1", "P3"};
    TOutGroupMethod outM;
    outM.Params = &out;
    ASSERT_TRUE(outM.Execute());
    EXPECT_EQ(outM.GetReturnCode(), 0);

    tagAddGroupMemberParam add{"CO1", "CG1", {{"P3", 0}, {"P5", 0}}};
    TAddGroupMemberMethod addM;
    addM.Params = &add;
    ASSERT_TRUE(addM.Execute());
    // The code for a member who is already in does not stop the walk, so P5 is reached and the
    // whole call is a success.
    EXPECT_TRUE(addM.ApplyCodesPerId(add.ids)) << "P3 is already in, P5 is added";

    tagDismissGroupParam dismiss{made->groupid};
    TDismissGroupMethod dismissM;
    dismissM.Params = &dismiss;
    ASSERT_TRUE(dismissM.Execute());
    EXPECT_EQ(dismissM.GetReturnCode(), 0);
    // infoOf still names the dismissed group. The request itself works, so Execute is true, and
    // the refusal arrives as a return code other than 0.
    ASSERT_TRUE(info.Execute());
    EXPECT_NE(info.GetReturnCode(), 0);
    // Cookie, saved login and user info are global, so they are cleared before another test can
    // meet them.
    methodcases::Logout();
}

}  // namespace
