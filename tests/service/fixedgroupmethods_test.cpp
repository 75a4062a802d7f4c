#include "service/fixedgroup/fixedgroupmethods.h"
#include "tests/common/standin.h"
#include "tests/service/methodcases.h"

#include <gtest/gtest.h>

namespace {

using methodcases::ReadReply;
using methodcases::SendOnce;

// Expected bodies have their keys sorted and end in a newline. Note how the methods differ on
// empty lists: addresource drops the key, while addfixgroupdatum, authgroupdatum and
// delgroupresource send [].
TEST(FixedGroupMethodsRequest, EveryMethodPostsItsMembers)
{
    // Feeds both the plain and the fixed-group listing. Only the plain one is expected to send
    // manager, and neither may send companyid.
    tagGroupEnumResourceParam resources;
    resources.groupid = "G1";
    resources.restype = 11;
    resources.pageno = 1;
    resources.countperpage = 20;
    resources.like = "手册";
    resources.manager = 1;
    resources.companyid = "not sent";
    // With departflag set, the same id G1 goes out under departid instead of groupid. The flag
    // only picks the key and does not appear in the body.
    tagGroupEnumResourceParam ofDepartment = resources;
    ofDepartment.departflag = 1;
    tagGroupGetResourceInfoParam info;
    info.datumid = "D1";
    info.from = 2;
    tagGroupAddResourceParam add{"G1", "标题", "正文", 1, 0, {}, 1, "not sent"};
    // attachcount is sent as the caller set it and is not worked out from the list: with two files
    // attached the body still says 0.
    tagGroupAddResourceParam addWithFiles = add;
    addWithFiles.attaches = {"R1", "R2"};
    tagAddfixgroupresourceParam addFixed{"FG113", "标题", "正文", 11, {}, {}};
    // An entry names either a subgroup or a person, and the empty one of the two is omitted: {"",
    // "G2", 1} gives subgroupid and level, {"P3", "", 0} gives id and level. A level of 0 is a
    // real value and is still sent.
    tagAuthDatumParam auth{"G1", "D1", {{"", "G2", 1}, {"P3", "", 0}}};
    tagAuthDatumParam authNone{"G1", "D1", {}};
    const QStringList datumids{"D1", "D2"};
    // Params points at the list itself here. An empty list is still a parameter and posts an empty
    // array, unlike a call without parameters.
    const QStringList noDatumids;
    // The last two members, "not sent" and 99, must not turn up in the request.
    tagGroupUploadGroupfileParam upload{"D2", "说明.pdf", "CHK", "not sent", 99};
    // Paging and like are left unset and are expected as 0, 0 and an empty string, not left out.
    tagEnumfixgroupmemberParam members;
    members.companyid = "CO1";
    members.groupid = "FG113";

    methodcases::CheckRequests({
        {"resources of a group", [&] { return SendOnce<TGroupEnumResourceMethod>(&resources); }, "enumresource",
         "{\"countperpage\":20,\"groupid\":\"G1\",\"like\":\"手册\",\"manager\":1,\"pageno\":1,\"restype\":11}\n"},
        {"resources of a department", [&] { return SendOnce<TGroupEnumResourceMethod>(&ofDepartment); }, "enumresource",
         "{\"countperpage\":20,\"departid\":\"G1\",\"like\":\"手册\",\"manager\":1,\"pageno\":1,\"restype\":11}\n"},
        {"resources of a fixed group", [&] { return SendOnce<TEnumfixgroupdatumMethod>(&resources); },
         "enumfixgroupdatum",
         "{\"countperpage\":20,\"groupid\":\"G1\",\"like\":\"手册\",\"pageno\":1,\"restype\":11}\n"},
        {"resource info", [&] { return SendOnce<TGroupGetResourceInfoMethod>(&info); }, "getdatuminfo",
         "{\"datumid\":\"D1\",\"from\":2}\n"},
        {"add without files", [&] { return SendOnce<TGroupAddResourceMethod>(&add); }, "addresource",
         "{\"attachcount\":0,\"flag\":1,\"groupid\":\"G1\",\"remark\":\"正文\",\"restype\":1,\"title\":\"标题\"}\n"},
        {"add with files", [&] { return SendOnce<TGroupAddResourceMethod>(&addWithFiles); }, "addresource",
         "{\"attachcount\":0,\"attaches\":[\"R1\",\"R2\"],\"flag\":1,\"groupid\":\"G1\",\"remark\":\"正文\","
         "\"restype\":1,\"title\":\"标题\"}\n"},
        {"add to a fixed group", [&] { return SendOnce<TAddfixgroupresourceMethod>(&addFixed); }, "addfixgroupdatum",
         "{\"attaches\":[],\"groupid\":\"FG113\",\"remark\":\"正文\",\"restype\":11,\"title\":\"标题\"}\n"},
        {"authorise entries", [&] { return SendOnce<TAuthGroupDatumMethod>(&auth); }, "authgroupdatum",
         "{\"datumid\":\"D1\",\"groupid\":\"G1\",\"ids\":[{\"level\":1,\"subgroupid\":\"G2\"},"
         "{\"id\":\"P3\",\"level\":0}]}\n"},
        {"authorise nobody", [&] { return SendOnce<TAuthGroupDatumMethod>(&authNone); }, "authgroupdatum",
         "{\"datumid\":\"D1\",\"groupid\":\"G1\",\"ids\":[]}\n"},
        {"delete two", [&] { return SendOnce<TDelgroupresourceMethod>(&datumids); }, "delgroupresource",
         "{\"datumids\":[\"D1\",\"D2\"]}\n"},
        {"delete none", [&] { return SendOnce<TDelgroupresourceMethod>(&noDatumids); }, "delgroupresource",
         "{\"datumids\":[]}\n"},
        {"upload", [&] { return SendOnce<TGroupUploadGroupfileMethod>(&upload); }, "uploadgroupfile",
         "{\"checkstr\":\"CHK\",\"datumid\":\"D2\",\"filename\":\"说明.pdf\"}\n"},
        {"fixed group members", [&] { return SendOnce<TEnumfixgroupmemberMethod>(&members); }, "enumfixgroupmember",
         "{\"companyid\":\"CO1\",\"countperpage\":0,\"groupid\":\"FG113\",\"like\":\"\",\"pageno\":0}\n"},
    });
}

// Reads the same reply bytes with the plain and the fixed-group method, to pin down which members
// each one takes over.
TEST(FixedGroupMethodsReply, ResourceListsAndWhatTheyCarry)
{
    // The kind 99 and the group OTHER agree with nothing in the request, so copying either from
    // the reply would show. The second record has a number where the sender's name belongs.
    const QByteArray reply = R"({"returnCode":0,"returnValue":{"tcount":42,"datums":[
        {"datumid":"D1","title":"通知","sendname":"演示用户","uploaddate":4102444800000,"manager":1,"status":2,
         "restype":99,"groupid":"OTHER"},
        {"datumid":"D2","sendname":17}]}})";
    tagGroupEnumResourceParam request;
    request.groupid = "FG113";
    request.restype = 11;
    auto plain = ReadReply<TGroupEnumResourceMethod>(reply, &request);
    EXPECT_EQ(plain->GetTotalCount(), 42);
    auto d = plain->GetItem(0);
    EXPECT_EQ(d->datumid, "D1");
    EXPECT_EQ(d->title, "通知");
    EXPECT_EQ(d->sendname, "演示用户");
    EXPECT_EQ(d->uploaddate, 4102444800000);
    EXPECT_EQ(d->restype, 0) << "plain group resources carry neither kind nor group";
    EXPECT_TRUE(d->groupid.isEmpty());
    // The reply says 1, yet the plain reader leaves manager at its default; only the fixed-group
    // reader below picks it up.
    EXPECT_EQ(d->manager, 0);
    EXPECT_TRUE(plain->GetItem(1)->sendname.isEmpty()) << "a sender that is not a string is skipped";

    auto fixed = ReadReply<TEnumfixgroupdatumMethod>(reply, &request);
    auto f = fixed->GetItem(0);
    // Kind and group are those of the request, 11 and FG113, not the reply's 99 and OTHER. Manager
    // and status do come from the reply.
    EXPECT_EQ(f->restype, 11);
    EXPECT_EQ(f->groupid, "FG113");
    EXPECT_EQ(f->manager, 1);
    EXPECT_EQ(f->status, 2);

    tagEnumfixgroupmemberParam membersOf;
    membersOf.companyid = "CO1";
    membersOf.groupid = "FG113";
    auto members = ReadReply<TEnumfixgroupmemberMethod>(R"({"returnCode":0,"returnValue":{"members":[
        {"id":"P3","101":"张三","102":"演示公司","type":1,"role":2,"status":3,"userid":"U3","companyid":"X"}]}})",
                                                        &membersOf);
    auto m = members->GetItem(0);
    // The record's own companyid is "X" and it has no groupid; both members are filled from the
    // request.
    EXPECT_EQ(m->companyid, "CO1");
    EXPECT_EQ(m->groupid, "FG113");
    EXPECT_EQ(m->id, "P3");
    EXPECT_EQ(m->name101, "张三");
    EXPECT_EQ(m->company102, "演示公司");
    EXPECT_EQ(m->type, 1);
    EXPECT_EQ(m->role, 2);
    EXPECT_EQ(m->status, 3);
    EXPECT_EQ(m->userid, "U3");
}

// attachfiles is optional, which keeps "the reply had no list" apart from "the list is empty".
// Callers have to test it before reading it.
TEST(FixedGroupMethodsReply, ResourceInfoAndItsAttachments)
{
    // hasList says whether attachfiles arrived as an array, and files is the number of entries
    // then expected. A null entry counts too, so the last row expects 3.
    struct Case {
        const char* name;
        const char* value;
        bool hasList;
        int files;
    } cases[] = {
        {"no member", R"({"title":"t"})", false, 0},
        {"null", R"({"attachfiles":null})", false, 0},
        {"not an array", R"({"attachfiles":{"resid":"R1"}})", false, 0},
        {"empty", R"({"attachfiles":[]})", true, 0},
        {"two and a null", R"({"attachfiles":[{"resid":"R1","filename":"a.doc"},null,{"filename":"b"}]})", true, 3},
    };
    for (const Case& c : cases) {
        auto m =
            ReadReply<TGroupGetResourceInfoMethod>(QByteArray(R"({"returnCode":0,"returnValue":)") + c.value + "}");
        auto info = m->GetItem(0);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->attachfiles.has_value(), c.hasList) << c.name;
        if (info->attachfiles) {
            EXPECT_EQ(info->attachfiles->size(), c.files) << c.name;
        }
    }
    auto m = ReadReply<TGroupGetResourceInfoMethod>(R"({"returnCode":0,"returnValue":{"title":12,"remark":"正文",
        "sendname":"演示用户","uploaddate":4102444800000,
        "attachfiles":[{"resid":"R1","filename":"a.doc"},null,{"filename":"b"}]}})");
    auto info = m->GetItem(0);
    // A member of the wrong type stays empty and does not spoil the rest of the record.
    EXPECT_TRUE(info->title.isEmpty()) << "a title that is not a string";
    EXPECT_EQ(info->remark, "正文");
    EXPECT_EQ(info->sendname, "演示用户");
    EXPECT_EQ(info->uploaddate, 4102444800000);
    EXPECT_EQ((*info->attachfiles)[0].resid, "R1");
    EXPECT_EQ((*info->attachfiles)[0].filename, "a.doc");
    // The null entry is kept as a blank attachment at its place, so "b" stays at index 2. Nulls in
    // a company's group list are treated differently: there they are skipped.
    EXPECT_TRUE((*info->attachfiles)[1].resid.isEmpty());
    EXPECT_EQ((*info->attachfiles)[2].filename, "b");
    EXPECT_TRUE((*info->attachfiles)[2].resid.isEmpty());
}

TEST(FixedGroupMethodsReply, NewResourcesAndUploads)
{
    EXPECT_EQ(
        ReadReply<TGroupAddResourceMethod>(R"({"returnCode":0,"returnValue":{"datumid":"D9"}})")->GetItem(0)->datumid,
        "D9");
    EXPECT_EQ(ReadReply<TAddfixgroupresourceMethod>(R"({"returnCode":0,"returnValue":{"datumid":"D8"}})")
                  ->GetItem(0)
                  ->datumid,
              "D8");
    auto up =
        ReadReply<TGroupUploadGroupfileMethod>(R"({"returnCode":0,"returnValue":{"resid":"R5","startpos":8589934592}})")
            ->GetItem(0);
    EXPECT_EQ(up->resid, "R5");
    // 8589934592 is 2 to the power of 33, so a 32-bit start position would lose it.
    EXPECT_EQ(up->startpos, 8589934592);
    // A numeric resid is not turned into text; it reads as empty.
    EXPECT_TRUE(ReadReply<TGroupUploadGroupfileMethod>(R"({"returnCode":0,"returnValue":{"resid":5}})")
                    ->GetItem(0)
                    ->resid.isEmpty());
}

// Follows one new resource from creation to removal, then adds and lists one in a fixed group.
// Each step uses ids returned by an earlier step, which is why most calls are asserted and not
// merely expected.
TEST(FixedGroupMethodsStandin, ResourcesAreKeptOnTheService)
{
    testsupport::TempHome home;
    testsupport::Standin standin;
    ASSERT_TRUE(standin.Started());
    ASSERT_TRUE(methodcases::LoginDemo(standin.BaseUrl()));

    tagGroupAddResourceParam add{"G1", "新通知", "明天放假", 1, 0, {}, 1, {}};
    TGroupAddResourceMethod addM;
    addM.Params = &add;
    ASSERT_TRUE(addM.Execute());
    ASSERT_EQ(addM.GetReturnCode(), 0);
    // The id given by the service ties together the upload, info, authorisation, listing and
    // deletion below.
    const QString datumid = addM.GetItem(0)->datumid;

    // Registers a file by name and check string only. The test sends no file contents, and the
    // start position comes back as 0.
    tagGroupUploadGroupfileParam file{datumid, "日程.xlsx", "CHK9", {}, 0};
    TGroupUploadGroupfileMethod upload;
    upload.Params = &file;
    ASSERT_TRUE(upload.Execute());
    auto registered = upload.GetItem(0);
    EXPECT_EQ(registered->startpos, 0);

    tagGroupGetResourceInfoParam infoOf;
    infoOf.datumid = datumid;
    TGroupGetResourceInfoMethod info;
    info.Params = &infoOf;
    ASSERT_TRUE(info.Execute());
    auto shown = info.GetItem(0);
    EXPECT_EQ(shown->remark, "明天放假");
    // The optional must hold a list before it is read through the arrow below.
    ASSERT_TRUE(shown->attachfiles);
    ASSERT_EQ(shown->attachfiles->size(), 1);
    // The attachment has to carry the id returned when the file was registered, which links the
    // two calls.
    EXPECT_EQ(shown->attachfiles->at(0).resid, registered->resid);
    EXPECT_EQ(shown->attachfiles->at(0).filename, "日程.xlsx");

    // Authorising nobody is a valid request and returns code 0.
    tagAuthDatumParam auth{"G1", datumid, {}};
    TAuthGroupDatumMethod authM;
    authM.Params = &auth;
    ASSERT_TRUE(authM.Execute());
    EXPECT_EQ(authM.GetReturnCode(), 0);

    tagGroupEnumResourceParam listOf;
    listOf.groupid = "G1";
    listOf.restype = 1;
    TGroupEnumResourceMethod list;
    list.Params = &listOf;
    ASSERT_TRUE(list.Execute());
    // One resource was there already and the new one makes two; after the deletion the same list
    // object reports one again.
    EXPECT_EQ(list.GetTotalCount(), 2);
    EXPECT_EQ(list.GetItem(0)->datumid, datumid) << "newest first";

    // Params keeps a pointer, so this list has to outlive the Execute call.
    const QStringList gone{datumid};
    TDelgroupresourceMethod del;
    del.Params = &gone;
    ASSERT_TRUE(del.Execute());
    EXPECT_EQ(del.GetReturnCode(), 0);
    ASSERT_TRUE(list.Execute());
    EXPECT_EQ(list.GetTotalCount(), 1);

    tagAddfixgroupresourceParam addFixed{"FG113", "部门通知", "", 1, {}, {}};
    TAddfixgroupresourceMethod addFixedM;
    addFixedM.Params = &addFixed;
    ASSERT_TRUE(addFixedM.Execute());
    EXPECT_EQ(addFixedM.GetReturnCode(), 0);

    // The restype and groupid asked for here are the ones the listed items must show, since this
    // method copies them from the request.
    tagGroupEnumResourceParam fixedOf;
    fixedOf.groupid = "FG113";
    fixedOf.restype = 1;
    TEnumfixgroupdatumMethod fixed;
    fixed.Params = &fixedOf;
    ASSERT_TRUE(fixed.Execute());
    EXPECT_EQ(fixed.GetTotalCount(), 2);
    auto first = fixed.GetItem(0);
    EXPECT_EQ(first->groupid, "FG113");
    EXPECT_EQ(first->restype, 1);

    tagEnumfixgroupmemberParam membersOf;
    membersOf.companyid = "CO1";
    membersOf.groupid = "FG112";
    TEnumfixgroupmemberMethod members;
    members.Params = &membersOf;
    ASSERT_TRUE(members.Execute());
    ASSERT_EQ(members.GetItemCount(), 3);
    auto me = members.GetItem(0);
    EXPECT_EQ(me->userid, "10001");
    EXPECT_EQ(me->companyid, "CO1");
    EXPECT_EQ(me->groupid, "FG112");
    methodcases::Logout();
}

}  // namespace
