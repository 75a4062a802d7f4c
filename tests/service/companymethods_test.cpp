#include "service/company/companymethods.h"
#include "tests/common/standin.h"
#include "tests/service/methodcases.h"

#include <gtest/gtest.h>

namespace {

using methodcases::ReadReply;
using methodcases::SendOnce;

// Bodies are written as compact JSON with the keys in sorted order and a closing newline, so a new
// member has to be placed by its key and not by its position in the struct. Members holding "x" or
// "not sent" are set on purpose and missing from the expected text: they show that a filled member
// does not leak into the request.
TEST(CompanyMethodsRequest, EveryMethodPostsItsMembers)
{
    tagEnumDepartMemberParam depart;
    depart.pageno = 1;
    depart.countperpage = 30;
    depart.departid = "DP1";
    depart.like = "张";
    // Only the first member may reach the body; the three "x" values must stay out.
    tagGetCompanyBaseinfoParam base{"CO1", "x", "x", "x"};
    // The company id goes in through parentid but is expected under the key companyid. The page
    // number is set as well, and the body must not carry it.
    tagEnumGroupParam groupsOf;
    groupsOf.parentid = "CO1";
    groupsOf.pageno = 3;
    // Left without a parentid, so the row that uses it expects no body at all instead of an empty
    // companyid.
    tagEnumGroupParam groupsOfNobody;
    tagCreateCompanygroupParam create{"讨论组", "介绍", "logo", "CO1", "x", "x"};
    // The same struct also feeds the group resource methods, which do send groupid. Here the
    // company is what selects the resources, so groupid must be left out.
    tagGroupEnumResourceParam datums;
    datums.restype = 11;
    datums.companyid = "CO1";
    datums.groupid = "not sent";
    datums.like = "手册";
    datums.pageno = 1;
    datums.countperpage = 10;
    // One struct serves two methods. TEnumclientMethod sends just the company and the folder,
    // while TEnumclientcardMethod adds flag, paging and like. Since like is not set here, it is
    // expected as an empty string and not dropped.
    tagEnumclientcardParam top;
    top.companyid = "CO1";
    top.flag = 2;
    top.pageno = 1;
    top.countperpage = 10;
    // Copied before pclientid is set, so top keeps having no folder. The pair shows that pclientid
    // is sent when it has a value and omitted otherwise.
    tagEnumclientcardParam inFolder = top;
    inFolder.pclientid = "K1";
    // Filled by position: PC1 becomes cardid, 2 becomes flag, 3 becomes type and CO1 becomes
    // companyid. The different numbers make a swap of flag and type visible, and the leading "x"
    // and 1 must not be sent.
    tagDownclientcardParam down{"x", 1, "PC1", 2, 3, "CO1"};
    // With no folder and no cards, both clientid and cardids vanish from the body. The unite
    // request treats an empty list differently and still sends it as [].
    tagAddcardtopubParam addNone{"CO1", "", {}, "DP1"};
    tagAddcardtopubParam addTwo{"CO1", "K1", {"C1", "C2"}, "DP1"};
    // The second member is the card that remains (tocardid), the list holds the cards merged into
    // it (fromcardids). Mixing them up would reverse the merge.
    tagUnitecompanycardParam unite{"CO1", "PC1", {"PC2", "PC3"}};
    tagUnitecompanycardParam uniteNone{"CO1", "PC1", {}};
    tagAddcardremarknewParam remark{"PC1", "已拜访", "DP1", "x"};
    tagViewCardRemarknewParam remarks;
    remarks.pageno = 1;
    remarks.countperpage = 20;
    remarks.pcardid = "PC1";
    // companyid is optional for remarks: the first request omits the key, the copy with CO1 sends
    // it.
    tagViewCardRemarknewParam remarksOfCompany = remarks;
    remarksOfCompany.companyid = "CO1";

    // The lambdas capture the structs above by reference, so those locals have to live until
    // CheckRequests is done with the table.
    methodcases::CheckRequests({
        {"companies", [] { return SendOnce<TEnumMyCompanyMethod>(nullptr); }, "enummycompany", ""},
        {"department entries", [&] { return SendOnce<TEnumDepartMemberMethod>(&depart); }, "enumdepartmember",
         "{\"countperpage\":30,\"departid\":\"DP1\",\"like\":\"张\",\"pageno\":1}\n"},
        {"base info", [&] { return SendOnce<TGetCompanyBaseinfoMethod>(&base); }, "getcompanybaseinfo",
         "{\"companyid\":\"CO1\"}\n"},
        {"discussion groups", [&] { return SendOnce<TEnumcompanyGroupMethod>(&groupsOf); }, "enumcompanygroup",
         "{\"companyid\":\"CO1\"}\n"},
        {"discussion groups of no company", [&] { return SendOnce<TEnumcompanyGroupMethod>(&groupsOfNobody); },
         "enumcompanygroup", ""},
        {"create a discussion group", [&] { return SendOnce<TCreateCompanygroupMethod>(&create); },
         "createcompanygroup",
         "{\"companyid\":\"CO1\",\"grouplogo\":\"logo\",\"groupname\":\"讨论组\",\"groupremark\":\"介绍\"}\n"},
        {"company resources", [&] { return SendOnce<TEnumcompanydatumMethod>(&datums); }, "enumcompanydatum",
         "{\"companyid\":\"CO1\",\"countperpage\":10,\"like\":\"手册\",\"pageno\":1,\"restype\":11}\n"},
        {"top client folders", [&] { return SendOnce<TEnumclientMethod>(&top); }, "enumclient",
         "{\"companyid\":\"CO1\"}\n"},
        {"client folders below", [&] { return SendOnce<TEnumclientMethod>(&inFolder); }, "enumclient",
         "{\"companyid\":\"CO1\",\"pclientid\":\"K1\"}\n"},
        {"client cards", [&] { return SendOnce<TEnumclientcardMethod>(&top); }, "enumclientcard",
         "{\"companyid\":\"CO1\",\"countperpage\":10,\"flag\":2,\"like\":\"\",\"pageno\":1}\n"},
        {"client cards in a folder", [&] { return SendOnce<TEnumclientcardMethod>(&inFolder); }, "enumclientcard",
         "{\"companyid\":\"CO1\",\"countperpage\":10,\"flag\":2,\"like\":\"\",\"pageno\":1,\"pclientid\":\"K1\"}\n"},
        {"download a pool card", [&] { return SendOnce<TDownclientcardMethod>(&down); }, "downclientcard",
         "{\"cardid\":\"PC1\",\"companyid\":\"CO1\",\"flag\":2,\"type\":3}\n"},
        {"add no cards", [&] { return SendOnce<TAddcardtopubMethod>(&addNone); }, "addcardtocompany",
         "{\"companyid\":\"CO1\",\"departid\":\"DP1\"}\n"},
        {"add two cards", [&] { return SendOnce<TAddcardtopubMethod>(&addTwo); }, "addcardtocompany",
         "{\"cardids\":[\"C1\",\"C2\"],\"clientid\":\"K1\",\"companyid\":\"CO1\",\"departid\":\"DP1\"}\n"},
        {"unite", [&] { return SendOnce<TUnitecompanycardMethod>(&unite); }, "unitecompanycard",
         "{\"companyid\":\"CO1\",\"fromcardids\":[\"PC2\",\"PC3\"],\"tocardid\":\"PC1\"}\n"},
        {"unite nothing", [&] { return SendOnce<TUnitecompanycardMethod>(&uniteNone); }, "unitecompanycard",
         "{\"companyid\":\"CO1\",\"fromcardids\":[],\"tocardid\":\"PC1\"}\n"},
        {"add a remark", [&] { return SendOnce<TAddcardremarknewMethod>(&remark); }, "addcardremarknew",
         "{\"departid\":\"DP1\",\"pcardid\":\"PC1\",\"remark\":\"已拜访\"}\n"},
        {"remarks", [&] { return SendOnce<TViewCardRemarknewMethod>(&remarks); }, "viewcardremarknew",
         "{\"countperpage\":20,\"pageno\":1,\"pcardid\":\"PC1\"}\n"},
        {"remarks of a company", [&] { return SendOnce<TViewCardRemarknewMethod>(&remarksOfCompany); },
         "viewcardremarknew", "{\"companyid\":\"CO1\",\"countperpage\":20,\"pageno\":1,\"pcardid\":\"PC1\"}\n"},
    });
}

// A list inside a company may hold nulls, be missing, or be something other than an array. None of
// this may cost the company itself.
TEST(CompanyMethodsReply, CompaniesWithFixedGroupsAndDepartments)
{
    // CO1 has a null inside each list, CO2 has an empty fixgroups and no departs, and CO3 has a
    // string and a null where the arrays belong.
    auto m = ReadReply<TEnumMyCompanyMethod>(R"({"returnCode":0,"returnValue":{"companys":[
        {"companyid":"CO1","name":"演示公司","cardid":"CC1",
         "fixgroups":[{"groupid":"FG112","grouptype":112,"role":1},null,{"groupid":"FG113","grouptype":113}],
         "departs":[{"departid":"DP1","departname":"销售部"},null]},
        {"companyid":"CO2","fixgroups":[]},
        {"companyid":"CO3","fixgroups":"none","departs":null}]}})");
    // CO2 and CO3 still count although their lists are unusable. The assertion also guards the
    // GetItem calls below.
    ASSERT_EQ(m->GetItemCount(), 3);
    auto c = m->GetItem(0);
    EXPECT_EQ(c->name, "演示公司");
    EXPECT_EQ(c->cardid, "CC1");
    ASSERT_EQ(c->fixgroups.size(), 2) << "null entries are skipped";
    EXPECT_EQ(c->fixgroups[0].groupid, "FG112");
    EXPECT_EQ(c->fixgroups[0].grouptype, 112);
    EXPECT_EQ(c->fixgroups[0].role, 1);
    // The group entries in the reply have no companyid. It is filled in from the company around
    // them, so a group can be used on its own later.
    EXPECT_EQ(c->fixgroups[0].companyid, "CO1");
    EXPECT_EQ(c->fixgroups[1].companyid, "CO1");
    // FG113 comes without a role, which reads as 0.
    EXPECT_EQ(c->fixgroups[1].role, 0);
    ASSERT_EQ(c->departs.size(), 1);
    EXPECT_EQ(c->departs[0].departname, "销售部");
    for (int i : {1, 2}) {
        auto other = m->GetItem(i);
        EXPECT_TRUE(other->fixgroups.isEmpty()) << i;
        EXPECT_TRUE(other->departs.isEmpty()) << i;
    }
}

// The replies contain deliberately wrong values such as "X" and "NOT READ". They tell a member
// copied from the request apart from one read from the reply, which would otherwise look the same.
TEST(CompanyMethodsReply, ItemsCarryTheRequestedValues)
{
    tagEnumclientcardParam top;
    top.companyid = "CO1";
    auto clients = ReadReply<TEnumclientMethod>(R"({"returnCode":0,"returnValue":{"clients":[
        {"clientid":"K1","clientname":"重点客户","type":1,"subcount":4,"pclientid":"X","companyid":"X"}]}})",
                                                &top);
    auto k = clients->GetItem(0);
    EXPECT_EQ(k->clientid, "K1");
    EXPECT_EQ(k->clientname, "重点客户");
    EXPECT_EQ(k->type, 1);
    EXPECT_EQ(k->subcount, 4);
    // Both ids are "X" in the reply. The company comes from the request instead, and the folder is
    // empty because the request named none.
    EXPECT_EQ(k->companyid, "CO1");
    EXPECT_TRUE(k->pclientid.isEmpty());

    tagEnumclientcardParam folder = top;
    folder.pclientid = "K1";
    auto cards = ReadReply<TEnumclientcardMethod>(R"({"returnCode":0,"returnValue":{"tcount":77,"clientlinks":[
        {"id":"PC1","clientid":"NOT READ","101":"孙八","102":"客户公司","type":2,"linkcount":3,"subcount":1}]}})",
                                                  &folder);
    // The reply holds one record but a tcount of 77, so the total is the service's figure and not
    // the number of items read.
    EXPECT_EQ(cards->GetTotalCount(), 77);
    auto card = cards->GetItem(0);
    // A card's clientid is taken from "id"; the reply's own clientid is ignored. The name and the
    // company come from the numbered keys "101" and "102".
    EXPECT_EQ(card->clientid, "PC1");
    EXPECT_EQ(card->clientname, "孙八");
    EXPECT_EQ(card->company102, "客户公司");
    EXPECT_EQ(card->type, 2);
    EXPECT_EQ(card->linkcount, 3);
    EXPECT_EQ(card->subcount, 1);
    // Folder and company are absent from the card record and are copied from the request.
    EXPECT_EQ(card->pclientid, "K1");
    EXPECT_EQ(card->companyid, "CO1");

    tagEnumGroupParam groupsOf;
    groupsOf.parentid = "CO1";
    auto groups = ReadReply<TEnumcompanyGroupMethod>(R"({"returnCode":0,"returnValue":{"groups":[
        {"groupid":"CG1","groupname":"讨论组","memlevel":10,"grouptype":0,"memcount":3,"mycardid":"C1",
         "parentid":"X"}]}})",
                                                     &groupsOf);
    auto g = groups->GetItem(0);
    EXPECT_EQ(g->groupid, "CG1");
    EXPECT_EQ(g->memlevel, 10);
    EXPECT_EQ(g->memcount, 3);
    EXPECT_EQ(g->mycardid, "C1");
    EXPECT_EQ(g->parentid, "CO1");

    tagGroupEnumResourceParam datumsOf;
    datumsOf.companyid = "CO1";
    datumsOf.restype = 11;
    auto datums = ReadReply<TEnumcompanydatumMethod>(R"({"returnCode":0,"returnValue":{"tcount":5,"datums":[
        {"datumid":"D5","title":"年会","sendname":"演示用户","uploaddate":4102444800000,"groupid":"CG1",
         "groupname":"讨论组","restype":1,"companyid":"X"}]}})",
                                                     &datumsOf);
    EXPECT_EQ(datums->GetTotalCount(), 5);
    auto d = datums->GetItem(0);
    // The request asked for 11 and the record says 1: the requested kind wins, as does the
    // requested company. The group id and name have no such source and are read from the record.
    EXPECT_EQ(d->restype, 11);
    EXPECT_EQ(d->companyid, "CO1");
    EXPECT_EQ(d->groupid, "CG1");
    EXPECT_EQ(d->groupname, "讨论组");
    EXPECT_EQ(d->title, "年会");
    EXPECT_EQ(d->sendname, "演示用户");
    // This value does not fit in 32 bits, so the field has to stay a 64-bit integer.
    EXPECT_EQ(d->uploaddate, 4102444800000);
}

// Covers replies in both shapes: a list of records under a named key, and a single record placed
// directly in returnValue. Both are reached through GetItem(0).
TEST(CompanyMethodsReply, RecordsOfTheOtherMethods)
{
    auto member = ReadReply<TEnumDepartMemberMethod>(R"({"returnCode":0,"returnValue":{"tcount":9,"members":[
        {"generalid":"DP2","userid":"","name":"华东组","title":"","type":1,"role":0,"count":7,"status":1,
         "departcount":2}]}})")
                      ->GetItem(0);
    EXPECT_EQ(member->generalid, "DP2");
    EXPECT_EQ(member->name, "华东组");
    EXPECT_EQ(member->type, 1);
    EXPECT_EQ(member->count, 7);
    EXPECT_EQ(member->status, 1);
    EXPECT_EQ(member->departcount, 2);
    // The reply has no children, and the list starts out empty even for an entry that reports a
    // departcount of 2.
    EXPECT_TRUE(member->children.empty());

    // There is no array here: the members of returnValue themselves make up the one item.
    auto base = ReadReply<TGetCompanyBaseinfoMethod>(R"({"returnCode":0,"returnValue":{"name":"演示公司",
        "contacttel":"0571-88880000","contactperson":"演示用户"}})")
                    ->GetItem(0);
    EXPECT_EQ(base->name, "演示公司");
    EXPECT_EQ(base->contacttel, "0571-88880000");
    EXPECT_EQ(base->contactperson, "演示用户");

    auto made =
        ReadReply<TCreateCompanygroupMethod>(R"({"returnCode":0,"returnValue":{"groupid":"CG2","groupno":"800200"}})")
            ->GetItem(0);
    EXPECT_EQ(made->groupid, "CG2");
    EXPECT_EQ(made->groupno, "800200");

    auto card =
        ReadReply<TDownclientcardMethod>(R"({"returnCode":0,"returnValue":{"carddata":"<card/>","cardtype":16}})")
            ->GetItem(0);
    // The card markup is handed on as plain text, not parsed.
    EXPECT_EQ(card->carddata, "<card/>");
    EXPECT_EQ(card->cardtype, 16);

    auto same = ReadReply<TAddcardtopubMethod>(R"({"returnCode":0,"returnValue":{"samecards":[
        {"cardid":"C1","scardid":"PC1","scarddata":"<card id=\"PC1\"/>"}]}})")
                    ->GetItem(0);
    EXPECT_EQ(same->cardid, "C1");
    EXPECT_EQ(same->scardid, "PC1");
    // The JSON escapes are resolved, so the markup comes back with ordinary quotes.
    EXPECT_EQ(same->scarddata, "<card id=\"PC1\"/>");

    EXPECT_EQ(ReadReply<TAddcardremarknewMethod>(R"({"returnCode":0,"returnValue":{"remarkid":"RM1"}})")
                  ->GetItem(0)
                  ->remarkid,
              "RM1");

    auto remark = ReadReply<TViewCardRemarknewMethod>(R"({"returnCode":0,"returnValue":{"remarks":[
        {"recordtime":4102444800000,"remark":"已拜访","remarkid":"RM1","recordcardid":"C10001","remarktype":2,
         "record101":"演示用户","clientid":"K1","clientname":"重点客户"}],"tcount":1}})")
                      ->GetItem(0);
    EXPECT_EQ(remark->recordtime, 4102444800000);
    EXPECT_EQ(remark->remark, "已拜访");
    EXPECT_EQ(remark->remarkid, "RM1");
    EXPECT_EQ(remark->recordcardid, "C10001");
    EXPECT_EQ(remark->remarktype, 2);
    EXPECT_EQ(remark->record101, "演示用户");
    EXPECT_EQ(remark->clientid, "K1");
    EXPECT_EQ(remark->clientname, "重点客户");
}

// Runs the methods as one session, where each step sees what the earlier ones left on the service.
// The card total of folder K1 goes 4, 5, 4 as a card is added and two are then merged. Moving a
// step changes the numbers that follow it.
TEST(CompanyMethodsStandin, TheCompanyWorkspaceOnTheService)
{
    testsupport::TempHome home;
    testsupport::Standin standin;
    ASSERT_TRUE(standin.Started());
    ASSERT_TRUE(methodcases::LoginDemo(standin.BaseUrl()));

    TEnumMyCompanyMethod companies;
    // This method takes no parameters, so Params is left alone; the others need it set before
    // Execute.
    ASSERT_TRUE(companies.Execute());
    // demo works for CO1 and CO2.
    ASSERT_EQ(companies.GetItemCount(), 2);
    auto company = companies.GetItem(0);
    EXPECT_EQ(company->companyid, "CO1");
    EXPECT_EQ(companies.GetItem(1)->companyid, "CO2");
    ASSERT_EQ(company->fixgroups.size(), 2);
    EXPECT_EQ(company->fixgroups[1].grouptype, 113);
    EXPECT_EQ(company->fixgroups[1].companyid, "CO1");
    ASSERT_EQ(company->departs.size(), 2);

    tagEnumDepartMemberParam departOf;
    departOf.departid = "DP1";
    TEnumDepartMemberMethod depart;
    depart.Params = &departOf;
    ASSERT_TRUE(depart.Execute());
    EXPECT_EQ(depart.GetTotalCount(), 3);
    EXPECT_EQ(depart.GetItem(0)->type, 1) << "the sub-department first";

    tagGetCompanyBaseinfoParam baseOf{"CO1", {}, {}, {}};
    TGetCompanyBaseinfoMethod base;
    base.Params = &baseOf;
    ASSERT_TRUE(base.Execute());
    EXPECT_EQ(base.GetItem(0)->contacttel, "0571-88880000");

    // Created before the groups are listed, so that the listing can prove the service kept it.
    tagCreateCompanygroupParam create{"新讨论组", "", "", "CO1", {}, {}};
    TCreateCompanygroupMethod createM;
    createM.Params = &create;
    ASSERT_TRUE(createM.Execute());
    const QString groupid = createM.GetItem(0)->groupid;

    tagEnumGroupParam groupsOf;
    groupsOf.parentid = "CO1";
    TEnumcompanyGroupMethod groups;
    groups.Params = &groupsOf;
    ASSERT_TRUE(groups.Execute());
    // Two groups exist beforehand and the new one is listed last, hence index 2 below.
    ASSERT_EQ(groups.GetItemCount(), 3) << "CG1, CG3 and the new one";
    auto added = groups.GetItem(2);
    EXPECT_EQ(added->groupid, groupid);
    EXPECT_EQ(added->parentid, "CO1");

    tagGroupEnumResourceParam datumsOf;
    datumsOf.companyid = "CO1";
    datumsOf.restype = 1;
    TEnumcompanydatumMethod datums;
    datums.Params = &datumsOf;
    ASSERT_TRUE(datums.Execute());
    ASSERT_EQ(datums.GetItemCount(), 1);
    EXPECT_EQ(datums.GetItem(0)->groupname, "销售部讨论组");

    tagEnumclientcardParam top;
    top.companyid = "CO1";
    TEnumclientMethod clients;
    clients.Params = &top;
    ASSERT_TRUE(clients.Execute());
    ASSERT_EQ(clients.GetItemCount(), 1);
    EXPECT_EQ(clients.GetItem(0)->subcount, 2);

    tagEnumclientcardParam folder = top;
    folder.pclientid = "K1";
    // This object is run three times with the same parameters. Each Execute has to replace the
    // earlier result, or the totals below would not follow the pool.
    TEnumclientcardMethod cards;
    cards.Params = &folder;
    ASSERT_TRUE(cards.Execute());
    EXPECT_EQ(cards.GetTotalCount(), 4);

    // PC2 is fetched while it is still a card of its own; the unite step further down merges it
    // into PC1.
    tagDownclientcardParam downOf{{}, 0, "PC2", 0, 0, "CO1"};
    TDownclientcardMethod down;
    down.Params = &downOf;
    ASSERT_TRUE(down.Execute());
    auto xml = down.GetItem(0);
    EXPECT_TRUE(xml->carddata.contains("周九"));
    EXPECT_EQ(xml->cardtype, 16);

    // Two cards are offered. C900 matches the pool card PC1 and is reported back as a duplicate,
    // while C777 is new and raises the total from 4 to 5.
    tagAddcardtopubParam add{"CO1", "K1", {"C900", "C777"}, "DP1"};
    TAddcardtopubMethod addM;
    addM.Params = &add;
    ASSERT_TRUE(addM.Execute());
    ASSERT_EQ(addM.GetItemCount(), 1) << "C900 is in the pool already";
    EXPECT_EQ(addM.GetItem(0)->scardid, "PC1");
    ASSERT_TRUE(cards.Execute());
    EXPECT_EQ(cards.GetTotalCount(), 5);

    // Merging PC2 into PC1 leaves one card fewer: 5 becomes 4.
    tagUnitecompanycardParam unite{"CO1", "PC1", {"PC2"}};
    TUnitecompanycardMethod uniteM;
    uniteM.Params = &unite;
    ASSERT_TRUE(uniteM.Execute());
    EXPECT_EQ(uniteM.GetReturnCode(), 0);
    ASSERT_TRUE(cards.Execute());
    EXPECT_EQ(cards.GetTotalCount(), 4);

    // Written to PC1, the card that survived the merge.
    tagAddcardremarknewParam remark{"PC1", "已拜访", "DP1", {}};
    TAddcardremarknewMethod remarkM;
    remarkM.Params = &remark;
    ASSERT_TRUE(remarkM.Execute());
    const QString remarkid = remarkM.GetItem(0)->remarkid;

    tagViewCardRemarknewParam remarksOf;
    remarksOf.pcardid = "PC1";
    remarksOf.companyid = "CO1";
    TViewCardRemarknewMethod remarks;
    remarks.Params = &remarksOf;
    ASSERT_TRUE(remarks.Execute());
    // Two existing remarks plus the one just added make three. Index 0 must be the new one, which
    // the id kept above confirms.
    ASSERT_EQ(remarks.GetItemCount(), 3) << "PC1 has two remarks from the start; the newest comes first";
    auto r = remarks.GetItem(0);
    EXPECT_EQ(r->remarkid, remarkid);
    EXPECT_EQ(r->clientname, "重点客户");
    methodcases::Logout();
}

}  // namespace
