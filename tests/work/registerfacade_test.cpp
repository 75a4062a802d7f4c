/*
 * Drives the registration and mobile-check calls through a table of cases, then again with the
 * service unreachable. Each row pairs a method name and an optional canned reply with a lambda
 * that makes the call and checks its return value and record, followed by the request body and
 * result code expected for it. The shared language global feeds the bodies of the rows that
 * register by name or mail, so it is set before the table runs and cleared after each test.
 */
#include "core/data/tdm.h"
#include "tests/work/facadecase.h"
#include "work/facades/account.h"

namespace {

class RegisterFacade : public StandinFixture {
protected:
    void TearDown() override
    {
        // The global outlives the fixture, so a value left at 2 would carry over into later tests
        // in the same process.
        g_TcpLangCode = 0;
        StandinFixture::TearDown();
    }
};

TEST_F(RegisterFacade, RequestsAndRepliesAsTheServiceSeesThem)
{
    g_TcpLangCode = 2;
    const std::vector<FacadeCase> cases = {
        {"sms code request sends only its three keys and reads the gateway", "register",
         R"({"returnCode":0,"returnValue":{"authcode":"Ab3x9","sendmobile":"1069012345","userid":"7","userno":8}})",
         [] {
             tagRegisterParam p;
             // Filled in on purpose: with type 2 neither value may appear in the body, which holds
             // authmode, branchcode and regsrc alone.
             p.username = "ignored";
             p.password = "ignored";
             p.type = 2;
             EXPECT_EQ(CtrlRegister(p), 0);
             EXPECT_EQ(p.authcode, "Ab3x9");
             EXPECT_EQ(p.sendmobile, "1069012345");
             EXPECT_EQ(p.userid, "7");
             EXPECT_EQ(p.userno, 8);
         },
         R"({"authmode":1,"branchcode":0,"regsrc":0})", 0},
        {"user name",
         "register",
         {},
         [] {
             tagRegisterParam p;
             p.username = "walker_01";
             p.password = "secret1";
             p.type = 0;
             EXPECT_EQ(CtrlRegister(p), 0);
             // The row supplies no reply of its own, so only the presence of an id is checked, not
             // its value.
             EXPECT_FALSE(p.userid.isEmpty()) << "the reply's fields reach the record";
         },
         R"({"branchcode":0,"imagecode":"","lang":2,"password":"secret1","type":0,"username":"walker_01"})",
         0},
        {"e-mail sends type 0 and the address as mail",
         "register",
         {},
         [] {
             tagRegisterParam p;
             p.username = "w@example.org";
             p.password = "secret2";
             p.imagecode = "k7";
             // Type 1 in the record goes out as type 0; the mail key in place of username is what
             // marks the request as an e-mail registration.
             p.type = 1;
             EXPECT_EQ(CtrlRegister(p), 0);
         },
         R"({"branchcode":0,"imagecode":"k7","lang":2,"mail":"w@example.org","password":"secret2","type":0})",
         0},
        {"a positive code is handed back as it is", "register", R"({"returnCode":3})",
         [] {
             tagRegisterParam p;
             p.username = "walker_02";
             p.password = "secret1";
             p.type = 0;
             EXPECT_EQ(CtrlRegister(p), 3);
             // The reply has a code but no returnValue, so the record keeps its empty id.
             EXPECT_TRUE(p.userid.isEmpty());
         },
         R"({"branchcode":0,"imagecode":"","lang":2,"password":"secret1","type":0,"username":"walker_02"})", 3},
        {"taken name",
         "register",
         {},
         [] {
             tagRegisterParam p;
             p.username = "demo";
             p.password = "secret1";
             p.type = 0;
             EXPECT_EQ(CtrlRegister(p), -204);
         },
         R"({"branchcode":0,"imagecode":"","lang":2,"password":"secret1","type":0,"username":"demo"})",
         -204},
        {"sms check without a mobile leaves the key out", "getmobileok", R"({"returnCode":0})",
         [] { EXPECT_EQ(CtrlGetMobileok("", 0, "c0de"), 0); }, R"({"authcode":"c0de","type":0})", 0},
        {"sms check of a binding passes its type", "getmobileok", R"({"returnCode":-302})",
         [] { EXPECT_EQ(CtrlGetMobileok("0086-13900000000", 2, "x1"), -302); },
         R"({"authcode":"x1","mobile":"0086-13900000000","type":2})", -302},
    };
    RunFacadeCases(*this, standin, cases, kUntouched);
}

TEST_F(RegisterFacade, DroppedConnectionGivesTheRequestFailedCode)
{
    UseUnreachableService();
    tagRegisterParam p;
    p.type = 2;
    EXPECT_EQ(CtrlRegister(p), kResultRequestFailed);
    EXPECT_TRUE(p.authcode.isEmpty());
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    // The first call has already left the failure code here. Without this reset the last check
    // would pass even if CtrlGetMobileok never set it.
    LastMethodResult = kUntouched;
    EXPECT_EQ(CtrlGetMobileok("", 1, "a"), kResultRequestFailed);
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
}

}  // namespace
