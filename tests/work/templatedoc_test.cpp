/*
 * Checks the template and document facades from both ends: what the caller gets back and what the
 * service was sent. Most of the work is a table run against scripted replies, where a row holds a
 * service method, a reply, a call with its own checks, the expected request body and the expected
 * LastMethodResult. The auth code facade has its own test, because it has to leave
 * LastMethodResult alone.
 */
#include "tests/work/facadecase.h"
#include "work/facades/templatedoc.h"

namespace {

class DocumentFacade : public StandinFixture {};

TEST_F(DocumentFacade, TemplateAndDocumentFacadesAsTheServiceSeesThem)
{
    // Two rows show that a refusal is not treated alike everywhere: code -9 empties the template
    // content although tempdata is present, while code -4 still yields the document detail.
    const std::vector<FacadeCase> cases = {
        {"templates", "browtemp",
         R"({"returnCode":0,"returnValue":{"temp":[{"tempid":"T1","name":"蓝","temptype":0}]}})",
         [] {
             auto l = CtrlBrowTemp();
             ASSERT_TRUE(l);
             ASSERT_EQ(l->size(), 1u);
             EXPECT_EQ((*l)[0]->name, "蓝");
         },
         R"({"pageno":0,"temptype":0})", 0},
        {"template content", "downloadtemp", R"({"returnCode":0,"returnValue":{"tempdata":"<t/>"}})",
         [] { EXPECT_EQ(CtrlDownloadTemp("T1"), "<t/>"); }, R"({"tempid":"T1"})", 0},
        {"template refused", "downloadtemp", R"({"returnCode":-9,"returnValue":{"tempdata":"<t/>"}})",
         [] { EXPECT_EQ(CtrlDownloadTemp("T1"), ""); }, R"({"tempid":"T1"})", -9},
        {"document list without times", "enumcompanydoc", R"({"returnCode":0,"returnValue":{"docs":[],"tcount":4}})",
         [] {
             tagEnumcompanydocParam p;
             p.companyid = "CO1";
             p.flag = 1;
             p.pageno = 1;
             p.countperpage = 10;
             // Starts at a value the reply does not contain, so 4 can only come from tcount.
             int total = -1;
             EXPECT_TRUE(CtrlEnumcompanydoc(&total, p));
             EXPECT_EQ(total, 4);
         },
         R"({"companyid":"CO1","countperpage":10,"doctype":0,"flag":1,"pageno":1,"statuses":0})", 0},
        {"document detail despite its code", "viewdocdetail",
         R"({"returnCode":-4,"returnValue":{"docid":"D1","title":"请假"}})",
         [] {
             tagAddcompanydocParam p;
             p.docid = "D1";
             p.companyid = "CO1";
             auto d = CtrlViewdocdetail(p);
             ASSERT_TRUE(d);
             EXPECT_EQ(d->title, "请假");
         },
         R"({"companyid":"CO1","docid":"D1"})", -4},
        {"attachment the service holds already", "uploaddocfile",
         R"({"returnCode":203,"returnValue":{"resid":"R9","startpos":0,"linkcode":""}})",
         [] {
             tagUploaddocfileParam p;
             p.filename = "a.xls";
             p.checkstr = "CHK";
             // Code 203 comes back through this argument only; the row expects LastMethodResult to
             // stay at kUntouched.
             int code = 0;
             auto item = CtrlUploaddocfile(&code, p);
             ASSERT_TRUE(item);
             EXPECT_EQ(item->resid, "R9");
             EXPECT_EQ(code, 203);
         },
         R"({"checkdata1":"","checkdata2":"","checkstr":"CHK","filename":"a.xls"})", kUntouched},
        {"no currencies", "enummoneytype", R"({"returnCode":0,"returnValue":{"moneytypes":[]}})",
         [] { EXPECT_FALSE(CtrlEnummoneytype()); }, "{}", 0},
        {"delete with no list sends no ids", "delcompanydoc", R"({"returnCode":0})",
         [] { EXPECT_TRUE(CtrlDelcompanydoc(nullptr)); }, "{}", 0},
    };
    RunFacadeCases(*this, standin, cases, kUntouched);
}

TEST_F(DocumentFacade, AuthCodeForTheMessageConnection)
{
    auto code = CtrlGetserverAuthcode(100);
    ASSERT_TRUE(code);
    EXPECT_TRUE(standin.Admin("authcodes").array().contains(code->authcode));
    EXPECT_GT(code->timestamp, 0);
    EXPECT_EQ(Bodies("getserverauthcode").last(), QJsonDocument::fromJson(R"({"servercode":100})").object());
    EXPECT_EQ(LastMethodResult, kUntouched);

    standin.Script("getserverauthcode", R"({"returnCode":-903})");
    standin.Admin("expire");
    EXPECT_EQ(CtrlGetserverAuthcode(100), nullptr);
    EXPECT_EQ(LastMethodResult, kUntouched);

    UseUnreachableService();
    EXPECT_EQ(CtrlGetserverAuthcode(100), nullptr);
    EXPECT_EQ(LastMethodResult, kUntouched);
}

}  // namespace
