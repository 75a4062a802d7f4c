#include "service/companydoc/companydocmethods.h"
#include "tests/common/standin.h"
#include "tests/service/methodcases.h"

#include <gtest/gtest.h>

namespace {

using methodcases::ReadReply;
using methodcases::SendOnce;

// Bodies are compared as whole strings: members appear in alphabetical order whatever the order in
// the struct, and a body that is not empty ends with a line feed.
TEST(CompanyDocMethodsRequest, EveryMethodPostsItsMembers)
{
    // Nothing is set here, yet the body has "flag":1 and no companyid: the empty company is left
    // out, not sent as an empty string.
    tagSetdoctypeParam types;
    tagSetdoctypeParam typesOfCompany;
    typesOfCompany.companyid = "CO1";
    tagGetdoctypeinfoParam info{"CO1", 2, 1, {}, {}};

    tagAddcompanydocParam doc;
    doc.companyid = "CO1";
    doc.doctype = 1;
    doc.remark = "事假";
    // The form values are themselves JSON text. They travel as one string, which is why the
    // expected bodies show them with escaped quotes and not as a nested object.
    doc.data = R"({"days":2})";
    // Set for all copies, but adding does not post it; only the update and detail requests do.
    doc.docid = "DOC1";
    // attaches has three states that must stay apart: unset leaves the member out, an empty list
    // sends "attaches":[], and a filled list sends its ids.
    tagAddcompanydocParam docNoAttaches = doc;
    tagAddcompanydocParam docEmptyAttaches = doc;
    docEmptyAttaches.attaches = QStringList();
    tagAddcompanydocParam docTwoAttaches = doc;
    // Also used for the update request, which must leave the attachments out even though two are
    // set here.
    docTwoAttaches.attaches = QStringList{"R1", "R2"};
    docTwoAttaches.title = "t";

    tagSubmitcompanydocParam submit{"CO1", "DOC1", "CP3"};
    tagCheckcompanydocParam check{1, "CO1", "DOC1", "同意", "CP5"};
    // Deleting takes a bare list with no struct around it. A null Params posts an empty body,
    // while an empty list posts "docids":[].
    const QStringList docids{"D1", "D2"};
    const QStringList noDocids;
    // Unset and filled lists are told apart here too: this one posts only the docid.
    tagDeldocattachParam detachNone{std::nullopt, "DOC1"};
    tagDeldocattachParam detachOne{QStringList{"R1"}, "DOC1"};
    // The last three values must not turn up in the body, and the text "ignored" would make it
    // obvious if they did. The empty docid at the front is left out as well.
    tagUploaddocfileParam upload{"", "a.txt", "cs", "c1", "c2", "ignored", 7, "ignored"};
    tagUploaddocfileParam uploadToDoc = upload;
    // The only change from upload, so the difference between the two bodies is exactly the docid
    // member.
    uploadToDoc.docid = "DOC1";
    // The values are company, flag, doctype, statuses, start time, end time, page and page size. A
    // time of 0 means no limit and is not posted, whereas doctype 0 and statuses 0 are.
    tagEnumcompanydocParam list{"CO1", 1, 0, 0, 0, 0, 1, 15};
    // Both times are above 0 and so both are posted, as full 64-bit numbers.
    tagEnumcompanydocParam listInTime{"CO1", 2, 3, 1, 1700000000000, 4102444800000, 2, 15};
    // Negative times are treated like 0: the expected body is the same as for list. A test for
    // "not zero" in place of "above zero" would fail here.
    tagEnumcompanydocParam listNegativeTime{"CO1", 1, 0, 0, -5, -1, 1, 15};
    tagEnumcompanydocflowParam flows{"CO1", "DOC1", 2, 10};

    // A row is a name, a function that sends the request once, the expected path and the expected
    // body. The functions capture the locals above by reference, so those must not go out of scope
    // or change before the rows have run.
    methodcases::CheckRequests({
        {"types without company", [&] { return SendOnce<TEnumdoctypeMethod>(&types); }, "enumdoctype",
         "{\"flag\":1}\n"},
        {"types of a company", [&] { return SendOnce<TEnumdoctypeMethod>(&typesOfCompany); }, "enumdoctype",
         "{\"companyid\":\"CO1\",\"flag\":1}\n"},
        {"type info", [&] { return SendOnce<TGetdoctypeinfoMethod>(&info); }, "getdoctypeinfo",
         "{\"companyid\":\"CO1\",\"doctype\":2,\"flag\":1}\n"},
        {"currencies", [] { return SendOnce<TEnummoneytypeMethod>(nullptr); }, "enummoneytype", ""},
        {"add, attaches unset", [&] { return SendOnce<TAddcompanydocMethod>(&docNoAttaches); }, "addcompanydoc",
         "{\"companyid\":\"CO1\",\"data\":\"{\\\"days\\\":2}\",\"doctype\":1,\"remark\":\"事假\",\"title\":\"\"}\n"},
        {"add, attaches empty", [&] { return SendOnce<TAddcompanydocMethod>(&docEmptyAttaches); }, "addcompanydoc",
         "{\"attaches\":[],\"companyid\":\"CO1\",\"data\":\"{\\\"days\\\":2}\",\"doctype\":1,\"remark\":\"事假\","
         "\"title\":\"\"}\n"},
        {"add, two attaches", [&] { return SendOnce<TAddcompanydocMethod>(&docTwoAttaches); }, "addcompanydoc",
         "{\"attaches\":[\"R1\",\"R2\"],\"companyid\":\"CO1\",\"data\":\"{\\\"days\\\":2}\",\"doctype\":1,"
         "\"remark\":\"事假\",\"title\":\"t\"}\n"},
        {"update sends no attaches", [&] { return SendOnce<TUpdatecompanydocMethod>(&docTwoAttaches); },
         "updatecompanydoc",
         "{\"companyid\":\"CO1\",\"data\":\"{\\\"days\\\":2}\",\"docid\":\"DOC1\",\"doctype\":1,\"remark\":\"事假\","
         "\"title\":\"t\"}\n"},
        {"submit", [&] { return SendOnce<TSubmitcompanydocMethod>(&submit); }, "submitcompanydoc",
         "{\"checkcardid\":\"CP3\",\"companyid\":\"CO1\",\"docid\":\"DOC1\"}\n"},
        {"check", [&] { return SendOnce<TCheckcompanydocMethod>(&check); }, "checkcompanydoc",
         "{\"companyid\":\"CO1\",\"docid\":\"DOC1\",\"flag\":1,\"nextcheckcardid\":\"CP5\",\"remark\":\"同意\"}\n"},
        {"delete, no list", [] { return SendOnce<TDelcompanydocMethod>(nullptr); }, "delcompanydoc", ""},
        {"delete, empty list", [&] { return SendOnce<TDelcompanydocMethod>(&noDocids); }, "delcompanydoc",
         "{\"docids\":[]}\n"},
        {"delete two", [&] { return SendOnce<TDelcompanydocMethod>(&docids); }, "delcompanydoc",
         "{\"docids\":[\"D1\",\"D2\"]}\n"},
        {"detach, unset", [&] { return SendOnce<TDeldocattachMethod>(&detachNone); }, "deldocattach",
         "{\"docid\":\"DOC1\"}\n"},
        {"detach one", [&] { return SendOnce<TDeldocattachMethod>(&detachOne); }, "deldocattach",
         "{\"attaches\":[\"R1\"],\"docid\":\"DOC1\"}\n"},
        {"upload without document", [&] { return SendOnce<TUploaddocfileMethod>(&upload); }, "uploaddocfile",
         "{\"checkdata1\":\"c1\",\"checkdata2\":\"c2\",\"checkstr\":\"cs\",\"filename\":\"a.txt\"}\n"},
        {"upload to a document", [&] { return SendOnce<TUploaddocfileMethod>(&uploadToDoc); }, "uploaddocfile",
         "{\"checkdata1\":\"c1\",\"checkdata2\":\"c2\",\"checkstr\":\"cs\",\"docid\":\"DOC1\",\"filename\":\"a.txt\"}"
         "\n"},
        {"list, no times", [&] { return SendOnce<TEnumcompanydocMethod>(&list); }, "enumcompanydoc",
         "{\"companyid\":\"CO1\",\"countperpage\":15,\"doctype\":0,\"flag\":1,\"pageno\":1,\"statuses\":0}\n"},
        {"list, negative times", [&] { return SendOnce<TEnumcompanydocMethod>(&listNegativeTime); }, "enumcompanydoc",
         "{\"companyid\":\"CO1\",\"countperpage\":15,\"doctype\":0,\"flag\":1,\"pageno\":1,\"statuses\":0}\n"},
        {"list in a time range", [&] { return SendOnce<TEnumcompanydocMethod>(&listInTime); }, "enumcompanydoc",
         "{\"companyid\":\"CO1\",\"countperpage\":15,\"doctype\":3,\"endtime\":4102444800000,\"flag\":2,"
         "\"pageno\":2,\"starttime\":1700000000000,\"statuses\":1}\n"},
        {"flow", [&] { return SendOnce<TEnumcompanydocflowMethod>(&flows); }, "enumcompanydocflow",
         "{\"companyid\":\"CO1\",\"countperpage\":10,\"docid\":\"DOC1\",\"pageno\":2}\n"},
        {"detail", [&] { return SendOnce<TViewdocdetailMethod>(&docTwoAttaches); }, "viewdocdetail",
         "{\"companyid\":\"CO1\",\"docid\":\"DOC1\"}\n"},
    });
}

// tempdata can arrive as a string or as an array, but callers get text in either case. The six
// rows cover both of these and the shapes that have no form definition.
TEST(CompanyDocMethodsReply, FormDefinitionIsCarriedAsText)
{
    auto m = ReadReply<TEnumdoctypeMethod>(R"({"returnCode":0,"returnValue":{"doctypes":[
        {"name":"请假单","doctype":1,"tempdata":"[{\"name\":\"days\"}]"},
        {"name":"报销单","doctype":2,"tempdata":[{"type":"money","label":"金额"},{"name":"说明"}]},
        {"name":"none","doctype":3},
        {"name":"null","doctype":4,"tempdata":null},
        {"name":"number","doctype":5,"tempdata":12},
        {"name":"object","doctype":6,"tempdata":{"a":1}}]}})");
    // A string is passed on unchanged. An array is written out again, which sorts its members
    // (type, label becomes label, type) and adds a line feed. An absent member and an explicit
    // null both give "null\n", while a number or an object gives an empty string, so a caller must
    // be ready for both ways of having nothing.
    const struct {
        int doctype;
        QString tempdata;
    } expected[] = {
        {1, R"([{"name":"days"}])"},
        {2, "[{\"label\":\"金额\",\"type\":\"money\"},{\"name\":\"说明\"}]\n"},
        {3, "null\n"},
        {4, "null\n"},
        {5, ""},
        {6, ""},
    };
    // The loop below indexes six items, so a wrong count has to end the test here.
    ASSERT_EQ(m->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        auto t = m->GetItem(i);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->doctype, expected[i].doctype);
        // The row's name is printed with a failure, since the index alone would not tell which
        // shape went wrong.
        EXPECT_EQ(t->tempdata, expected[i].tempdata) << t->name.toStdString();
    }
}

TEST(CompanyDocMethodsReply, DocumentsCarryTheirAttachmentsAndCompany)
{
    // Handed to ReadReply along with the reply because part of each record is taken from the
    // request.
    const tagEnumcompanydocParam request{"CO1", 1, 0, 0, 0, 0, 1, 15};
    auto m = ReadReply<TEnumcompanydocMethod>(R"({"returnCode":0,"returnValue":{"tcount":31,"docs":[
        {"docid":"DOC1","doctype":1,"doctypename":"请假单","remark":"回家","self":1,"status":3,"title":"t",
         "upload101":"演示用户","uploadcardid":"C10001","uploaddate":4102444800123,"data":"{\"days\":2}",
         "attachfiles":[{"checkstr":"AB","filename":"假条.jpg","resid":"R1","size":5000000000,"flag":1},
                        null,
                        {"filename":"b.txt","resid":"R2"}]},
        {"docid":"DOC2","data":{"days":2},"attachfiles":[]},
        {"docid":"DOC3","attachfiles":null,"status":null}]}})",
                                              &request);
    // 31 is tcount, the size of the full list; the reply itself has three documents.
    EXPECT_EQ(m->GetTotalCount(), 31);
    ASSERT_EQ(m->GetItemCount(), 3);

    auto d = m->GetItem(0);
    // The reply has no companyid. It comes from the request, so reading a list without its request
    // would leave it unfilled.
    EXPECT_EQ(d->companyid, "CO1");
    EXPECT_EQ(d->doctypename, "请假单");
    EXPECT_EQ(d->self, 1);
    EXPECT_EQ(d->status, 3);
    EXPECT_EQ(d->upload101, "演示用户");
    EXPECT_EQ(d->uploadcardid, "C10001");
    EXPECT_EQ(d->uploaddate, 4102444800123);
    // The escapes belong to the outer JSON and are gone after reading; what remains is the form's
    // own JSON text.
    EXPECT_EQ(d->data, R"({"days":2})");
    // The null in the middle is counted, so positions match the reply. The chat lists do the
    // opposite and skip a null, giving 2 for a similar array.
    ASSERT_EQ(d->attachfiles.size(), 3);
    // The field is called chatid but has the document's id here, copied into each attachment.
    EXPECT_EQ(d->attachfiles[0].chatid, "DOC1");
    EXPECT_EQ(d->attachfiles[0].checkstr, "AB");
    EXPECT_EQ(d->attachfiles[0].filename, "假条.jpg");
    EXPECT_EQ(d->attachfiles[0].size, 5000000000);
    EXPECT_EQ(d->attachfiles[0].flag, 1);
    EXPECT_EQ(d->attachfiles[1].chatid, "DOC1") << "a null entry still gives a record";
    // The record made from the null has the document id and nothing else, so an empty resid marks
    // an entry without a file.
    EXPECT_TRUE(d->attachfiles[1].resid.isEmpty());
    EXPECT_EQ(d->attachfiles[2].resid, "R2");
    EXPECT_EQ(d->attachfiles[2].size, 0);

    auto objectData = m->GetItem(1);
    EXPECT_TRUE(objectData->data.isEmpty()) << "form values are taken only as a JSON string";
    // An empty array gives an empty list, as opposed to the null entry above, which gives a
    // record.
    EXPECT_TRUE(objectData->attachfiles.isEmpty());
    // An explicit null reads as 0, the same as an absent number.
    EXPECT_EQ(m->GetItem(2)->status, 0);
}

// These replies are mostly a single object in returnValue, which is read as item 0 just like the
// first entry of a list.
TEST(CompanyDocMethodsReply, SingleObjectReplies)
{
    // Only the company and the document id matter here; the values between them are fillers in the
    // order title, doctype, remark, data and attaches.
    const tagAddcompanydocParam detailRequest{"CO9", {}, 0, {}, {}, std::nullopt, "DOC7"};
    auto detail = ReadReply<TViewdocdetailMethod>(
        R"({"returnCode":0,"returnValue":{"docid":"DOC7","title":"报销","attachfiles":[{"resid":"R7"}]}})",
        &detailRequest);
    auto doc = detail->GetItem(0);
    ASSERT_TRUE(doc);
    // Again from the request, since the reply names only the document.
    EXPECT_EQ(doc->companyid, "CO9");
    EXPECT_EQ(doc->title, "报销");
    ASSERT_EQ(doc->attachfiles.size(), 1);
    EXPECT_EQ(doc->attachfiles[0].chatid, "DOC7");

    // No request is passed: nothing in this record depends on one.
    auto info = ReadReply<TGetdoctypeinfoMethod>(
        R"({"returnCode":0,"returnValue":{"name":"报销单","doctype":2,"tempdata":"[]"}})");
    auto t = info->GetItem(0);
    EXPECT_EQ(t->name, "报销单");
    EXPECT_EQ(t->doctype, 2);
    EXPECT_EQ(t->tempdata, "[]");

    auto added = ReadReply<TAddcompanydocMethod>(R"({"returnCode":0,"returnValue":{"docid":"DOC8"}})");
    EXPECT_EQ(added->GetItem(0)->docid, "DOC8");

    auto upload = ReadReply<TUploaddocfileMethod>(
        R"({"returnCode":203,"returnValue":{"resid":"R9","startpos":6442450944,"linkcode":"L1"}})");
    // The code and the record are both there: 203 must not keep the resid and start position from
    // being read.
    EXPECT_EQ(upload->GetReturnCode(), 203);
    auto u = upload->GetItem(0);
    EXPECT_EQ(u->resid, "R9");
    // 6442450944 is 6 GiB, so neither a signed nor an unsigned 32-bit field could hold it.
    EXPECT_EQ(u->startpos, 6442450944) << "start positions beyond 2 GiB";
    EXPECT_EQ(u->linkcode, "L1");

    auto money = ReadReply<TEnummoneytypeMethod>(
        R"({"returnCode":0,"returnValue":{"moneytypes":[{"code":"CNY","name":"人民币"},{"code":1,"name":["x"]}]}})");
    auto cny = money->GetItem(0);
    EXPECT_EQ(cny->code, "CNY");
    EXPECT_EQ(cny->name, "人民币");
    // Here code is a number and name an array. Each is left empty by itself, and the item still
    // exists, so one bad entry does not spoil the list.
    auto odd = money->GetItem(1);
    ASSERT_TRUE(odd) << "members of other types are skipped, not fatal";
    EXPECT_TRUE(odd->code.isEmpty());
    EXPECT_TRUE(odd->name.isEmpty());

    auto flow = ReadReply<TEnumcompanydocflowMethod>(R"({"returnCode":0,"returnValue":{"flows":[
        {"docid":"DOC1","check101":"张三","checkcardid":"CP3","remark":"好","endtime":4102444800001,
         "starttime":4102444800000,"status":2}]}})");
    auto step = flow->GetItem(0);
    EXPECT_EQ(step->check101, "张三");
    EXPECT_EQ(step->checkcardid, "CP3");
    EXPECT_EQ(step->remark, "好");
    // The two times differ by one and the reply lists the end first, so swapping them in the
    // reader would be noticed.
    EXPECT_EQ(step->starttime, 4102444800000);
    EXPECT_EQ(step->endtime, 4102444800001);
    EXPECT_EQ(step->status, 2);
}

// Follows one document through upload, add, update, detach, submit, check, listing and delete.
// Each step is checked on its own code, and the combined effect is read back through the detail,
// flow and list methods.
TEST(CompanyDocMethodsStandin, ADocumentGoesThroughItsFlow)
{
    testsupport::TempHome home;
    testsupport::Standin standin;
    ASSERT_TRUE(standin.Started());
    // Must come before the first method, and is undone by Logout at the end.
    ASSERT_TRUE(methodcases::LoginDemo(standin.BaseUrl()));

    TEnumdoctypeMethod types;
    tagSetdoctypeParam typesOf;
    typesOf.companyid = "CO1";
    // Set on the object, not passed to Execute, so the same object can be sent again later with
    // the same parameters.
    types.Params = &typesOf;
    ASSERT_TRUE(types.Execute());
    ASSERT_EQ(types.GetItemCount(), 2);
    EXPECT_TRUE(types.GetItem(0)->tempdata.endsWith("]\n")) << "an array definition comes back as its text";

    tagGetdoctypeinfoParam infoOf{"CO1", 2, 0, {}, {}};
    TGetdoctypeinfoMethod info;
    info.Params = &infoOf;
    ASSERT_TRUE(info.Execute());
    EXPECT_EQ(info.GetItem(0)->name, "报销单");

    // Needs no parameters: with Params left null the body is empty.
    TEnummoneytypeMethod money;
    ASSERT_TRUE(money.Execute());
    EXPECT_EQ(money.GetItem(0)->code, "CNY");

    // The file goes first, because the document refers to it by the resid that the service hands
    // out.
    tagUploaddocfileParam file{"", "发票.pdf", "CHK1", "d1", "d2", {}, 0, {}};
    TUploaddocfileMethod upload;
    upload.Params = &file;
    ASSERT_TRUE(upload.Execute());
    // 0 means the file was new. The same upload is sent once more at the end and then has to give
    // 203.
    ASSERT_EQ(upload.GetReturnCode(), 0);
    // A copy of its own, because upload is executed again at the end and its reply will then be
    // another one.
    const QString resid = upload.GetItem(0)->resid;
    ASSERT_FALSE(resid.isEmpty());

    // The document id at the end stays empty; the service assigns it.
    tagAddcompanydocParam doc{"CO1", "", 2, "出差", R"({"amount":"12.50"})", QStringList{resid}, {}};
    TAddcompanydocMethod add;
    add.Params = &doc;
    ASSERT_TRUE(add.Execute());
    ASSERT_EQ(add.GetReturnCode(), 0);
    // Written back into doc, which from here on also serves the update and detail requests.
    // Without it they would name no document.
    doc.docid = add.GetItem(0)->docid;

    // An update posts title, remark, data and type together, so the whole struct is reused with
    // one member changed.
    doc.remark = "出差杭州";
    TUpdatecompanydocMethod update;
    update.Params = &doc;
    ASSERT_TRUE(update.Execute());
    EXPECT_EQ(update.GetReturnCode(), 0);

    // Detaching has a method of its own because an update does not post attachments; emptying
    // doc.attaches would have no effect.
    tagDeldocattachParam detach{QStringList{resid}, doc.docid};
    TDeldocattachMethod delAttach;
    delAttach.Params = &detach;
    ASSERT_TRUE(delAttach.Execute());
    EXPECT_EQ(delAttach.GetReturnCode(), 0);

    // Names CP3 as the card that has to check the document, and has to come before the check,
    // which answers this submission.
    tagSubmitcompanydocParam submit{"CO1", doc.docid, "CP3"};
    TSubmitcompanydocMethod submitM;
    submitM.Params = &submit;
    ASSERT_TRUE(submitM.Execute());
    EXPECT_EQ(submitM.GetReturnCode(), 0);

    // Flag 0 turns the document down, which shows up as status 3 below. The next checker is empty,
    // since a document that is turned back goes to nobody else.
    tagCheckcompanydocParam check{0, "CO1", doc.docid, "金额不对", ""};
    TCheckcompanydocMethod checkM;
    checkM.Params = &check;
    ASSERT_TRUE(checkM.Execute());
    EXPECT_EQ(checkM.GetReturnCode(), 0);

    TViewdocdetailMethod detail;
    // doc has many members set, but only the company and document id are posted.
    detail.Params = &doc;
    ASSERT_TRUE(detail.Execute());
    auto shown = detail.GetItem(0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 3) << "returned";
    EXPECT_EQ(shown->remark, "出差杭州");
    // doc still lists the resid in attaches, so an empty list here shows that the records come
    // from the service.
    EXPECT_TRUE(shown->attachfiles.isEmpty());
    EXPECT_EQ(shown->companyid, "CO1");

    tagEnumcompanydocflowParam flowOf{"CO1", doc.docid, 1, 10};
    TEnumcompanydocflowMethod flow;
    flow.Params = &flowOf;
    ASSERT_TRUE(flow.Execute());
    // One submission and one check make a single step: the check completes the step opened by the
    // submission and does not add another.
    ASSERT_EQ(flow.GetItemCount(), 1);
    auto step = flow.GetItem(0);
    EXPECT_EQ(step->status, 3);
    // The checker's remark belongs to the step, while the document keeps its own remark, checked
    // above.
    EXPECT_EQ(step->remark, "金额不对");

    tagEnumcompanydocParam listOf{"CO1", 1, 0, 0, 0, 0, 1, 15};
    TEnumcompanydocMethod list;
    list.Params = &listOf;
    ASSERT_TRUE(list.Execute());
    EXPECT_EQ(list.GetTotalCount(), 5) << "the new document and the demo's four";
    EXPECT_EQ(list.GetItem(0)->docid, doc.docid) << "newest first";

    const QStringList gone{doc.docid};
    TDelcompanydocMethod del;
    del.Params = &gone;
    ASSERT_TRUE(del.Execute());
    EXPECT_EQ(del.GetReturnCode(), 0);
    // The same object is sent again and must show the new reply: the total goes from 5 to 4, so
    // nothing may be left over from the first run.
    ASSERT_TRUE(list.Execute());
    EXPECT_EQ(list.GetTotalCount(), 4);

    // The file was detached and its document deleted, yet the service still holds it. The same
    // check string therefore gives 203 and the earlier resid.
    ASSERT_TRUE(upload.Execute());
    EXPECT_EQ(upload.GetReturnCode(), 203) << "a file the service holds";
    EXPECT_EQ(upload.GetItem(0)->resid, resid);
    // Ends the session started by LoginDemo, so that it does not carry over into the next test.
    methodcases::Logout();
}

}  // namespace
