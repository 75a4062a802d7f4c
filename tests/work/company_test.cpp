#include "tests/work/facadecase.h"
#include "work/facades/company.h"

namespace {

class GroupFacadeCompany : public StandinFixture {};

TEST_F(GroupFacadeCompany, CompanyFacadesAsTheServiceSeesThem)
{
    const std::vector<FacadeCase> cases = {
        {"fixed group resources despite a code", "enumfixgroupdatum",
         R"({"returnCode":-6,"returnValue":{"tcount":7,"datums":[{"datumid":"D1","title":"t"}]}})",
         [] {
             // Starts at -1 so that a written total shows. The code is -6, yet the list and the
             // total 7 still come back.
             int total = -1;
             auto l = CtrlEnumfixgroupdatum(&total, "G1", 10, "", 1, 20);
             ASSERT_TRUE(l);
             ASSERT_EQ(l->size(), 1u);
             // The answer has only datumid and title, so the group and type must come from the
             // call's own arguments.
             EXPECT_EQ((*l)[0]->groupid, "G1");
             EXPECT_EQ((*l)[0]->restype, 10);
             EXPECT_EQ(total, 7);
         },
         R"({"countperpage":20,"groupid":"G1","like":"","pageno":1,"restype":10})", -6},
        {"company resources: none", "enumcompanydatum", R"({"returnCode":0,"returnValue":{"tcount":0,"datums":[]}})",
         [] {
             int total = -1;
             EXPECT_FALSE(CtrlEnumcompanydatum(&total, "CO1", 11, "x", 1, 20));
             // With no resources the total keeps its -1 and does not become the answer's 0.
             EXPECT_EQ(total, -1);
         },
         R"({"companyid":"CO1","countperpage":20,"like":"x","pageno":1,"restype":11})", 0},
        {"pool card type only on success", "downclientcard",
         R"({"returnCode":-8,"returnValue":{"carddata":"<c/>","cardtype":3}})",
         [] {
             int type = -1;
             EXPECT_EQ(CtrlDownclientcard(&type, "C1", "CO1", 1, 0), "");
             // A failure resets the type to 0: neither the starting -1 nor the answer's 3 may
             // remain.
             EXPECT_EQ(type, 0);
         },
         R"({"cardid":"C1","companyid":"CO1","flag":0,"type":1})", -8},
        {"cards into the pool give their code", "addcardtocompany", R"({"returnCode":-12})",
         [] {
             int code = 0;
             EXPECT_FALSE(CtrlAddcardtopub(&code, "CO1", "D1", "", {"C1"}));
             EXPECT_EQ(code, -12);
         },
         R"({"cardids":["C1"],"companyid":"CO1","departid":"D1"})", -12},
    };
    RunFacadeCases(*this, standin, cases, kUntouched);
}

}  // namespace
