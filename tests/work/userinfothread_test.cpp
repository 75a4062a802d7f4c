#include "tests/work/methodthreadcase.h"
#include "work/threads/getuserinfothread.h"

namespace {

using UserCase = MethodThreadCase<tagGetUserInfoPar>;

auto InfoTexts(const char* a, const char* b = "")
{
    return [a, b](tagGetUserInfoPar& p) {
        p.texta = QString::fromUtf8(a);
        p.textb = QString::fromUtf8(b);
    };
}

auto Result(int want)
{
    return [want](const tagGetUserInfoPar& p) { EXPECT_EQ(p.result, want); };
}

class GetUserInfoThreadTest : public MethodThreadTest {};

TEST_F(GetUserInfoThreadTest, EveryOperationAgainstTheService)
{
    const std::vector<UserCase> cases = {
        {"op 0 the account's information",
         0,
         nullptr,
         {},
         {{"getuserinfo"}},
         [](const tagGetUserInfoPar& p) {
             ASSERT_TRUE(p.userinfo);
             EXPECT_EQ(p.userinfo->username, "demo");
             EXPECT_EQ(p.userinfo->mobiles, QStringList{"13800000000"});
             EXPECT_EQ(p.userinfo->mails, QStringList{"demo@example.com"});
         },
         0},
        {"op 1 with a wrong password",
         1,
         InfoTexts("13800000000", "wrong"),
         {},
         {{"unbindmobile", R"({"mobile":"13800000000","password":"wrong"})"}},
         Result(0),
         -905},
        {"op 1 unbinds the mobile",
         1,
         InfoTexts("13800000000", "demo123"),
         {},
         {{"unbindmobile", R"({"mobile":"13800000000","password":"demo123"})"}},
         Result(1),
         0},
        {"op 2 sets the photo",
         2,
         InfoTexts("iVBORw0KGgo="),
         {},
         {{"setphoto", R"({"photo":"iVBORw0KGgo="})"}},
         Result(1),
         0},
        {"op 3 unbinds the mail",
         3,
         InfoTexts("demo@example.com", "demo123"),
         {},
         {{"unbindmail", R"({"mail":"demo@example.com","password":"demo123"})"}},
         Result(1),
         0},
        {"op 3 of a mail no longer bound",
         3,
         InfoTexts("demo@example.com", "demo123"),
         {},
         {{"unbindmail"}},
         Result(0),
         -301},
        {"op 4 binds a mail",
         4,
         InfoTexts("新@example.com"),
         {},
         {{"bindmail", R"({"mail":"新@example.com"})"}},
         Result(1),
         0},
        {"op 5 renames the account",
         5,
         InfoTexts("演示二号", "demo123"),
         {},
         {{"modifyuser", R"({"username":"演示二号","password":"demo123"})"}},
         Result(1),
         0},
        {"op 0 after the changes",
         0,
         nullptr,
         {},
         {{"getuserinfo"}},
         [](const tagGetUserInfoPar& p) {
             ASSERT_TRUE(p.userinfo);
             EXPECT_EQ(p.userinfo->username, "演示二号");
             EXPECT_TRUE(p.userinfo->mobiles.isEmpty());
             EXPECT_EQ(p.userinfo->mails, QStringList{"新@example.com"});
         },
         0},
        {"op 0 refused leaves no information",
         0,
         nullptr,
         {{"getuserinfo", R"({"returnCode":-903})"}},
         {{"getuserinfo"}},
         [](const tagGetUserInfoPar& p) { EXPECT_FALSE(p.userinfo); },
         -903},
        {"op 6 is outside the table and still reports",
         6,
         [](tagGetUserInfoPar& p) { p.result = 3; },
         {},
         {},
         Result(3),
         kUntouched},
    };
    RunCases(cases, [](int op, std::shared_ptr<tagGetUserInfoPar> rec, WinId w) {
        return std::make_shared<TGetUserInfoThread>(op, rec, w);
    });
}

TEST_F(GetUserInfoThreadTest, UnreachableServiceReportsTheRequestFailure)
{
    UseUnreachableService();
    for (int op = 1; op <= 5; ++op) {
        SCOPED_TRACE(op);
        auto rec = std::make_shared<tagGetUserInfoPar>();
        rec->result = 9;
        LastMethodResult = kUntouched;
        RunThread([&](WinId w) { return std::make_shared<TGetUserInfoThread>(op, rec, w); });
        EXPECT_EQ(rec->result, 0);
        EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    }
}

}  // namespace
