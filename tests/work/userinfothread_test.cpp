/*
 * Runs the same kind of account operations through a worker thread that takes an operation value,
 * a shared parameter record and a window to report to. Each row fills the record, lets the thread
 * run to its end, then checks the request sent, the record and the result code. Unlike a design
 * with one record per operation, a single record type serves them all, with two general text
 * fields as input. The rows change one account in turn, so they depend on their order.
 */
#include "tests/work/methodthreadcase.h"
#include "work/threads/getuserinfothread.h"

namespace {

using UserCase = MethodThreadCase<tagGetUserInfoPar, UserInfoOp>;

// The meaning of the two texts depends on the operation: mobile or mail with a password, a new
// name with a password, or a photo or new mail alone, where the second stays empty. The literals
// are read as UTF-8, which the Chinese name and mail need.
auto InfoTexts(const char* a, const char* b = "")
{
    return [a, b](tagGetUserInfoPar& p) {
        p.texta = QString::fromUtf8(a);
        p.textb = QString::fromUtf8(b);
    };
}

// For the operations that report through the flag: 1 when the service accepted, 0 when it refused.
auto Result(int want)
{
    return [want](const tagGetUserInfoPar& p) { EXPECT_EQ(p.result, want); };
}

class GetUserInfoThreadTest : public MethodThreadTest {};

TEST_F(GetUserInfoThreadTest, EveryOperationAgainstTheService)
{
    // Order matters: the mobile is unbound only after the wrong password left it in place, the
    // repeated UnbindMail gets -301 because the mail is already gone, and the second Read expects
    // all the changes. The closing row uses 6, which is no operation: it expects no request, the
    // preset result 3 left as it was and the result code untouched, while the thread still reports
    // its end.
    const std::vector<UserCase> cases = {
        {"Read: the account's information",
         UserInfoOp::Read,
         nullptr,
         {},
         {{"getuserinfo"}},
         [](const tagGetUserInfoPar& p) {
             // Stops this check when no information came, before the pointer is used.
             ASSERT_TRUE(p.userinfo);
             EXPECT_EQ(p.userinfo->username, "demo");
             EXPECT_EQ(p.userinfo->mobiles, QStringList{"13800000000"});
             EXPECT_EQ(p.userinfo->mails, QStringList{"demo@example.com"});
         },
         0},
        {"UnbindMobile: with a wrong password",
         UserInfoOp::UnbindMobile,
         InfoTexts("13800000000", "wrong"),
         {},
         {{"unbindmobile", R"({"mobile":"13800000000","password":"wrong"})"}},
         Result(0),
         -905},
        {"UnbindMobile: unbinds the mobile",
         UserInfoOp::UnbindMobile,
         InfoTexts("13800000000", "demo123"),
         {},
         {{"unbindmobile", R"({"mobile":"13800000000","password":"demo123"})"}},
         Result(1),
         0},
        {"SetPhoto: sets the photo",
         UserInfoOp::SetPhoto,
         InfoTexts("iVBORw0KGgo="),
         {},
         {{"setphoto", R"({"photo":"iVBORw0KGgo="})"}},
         Result(1),
         0},
        {"UnbindMail: unbinds the mail",
         UserInfoOp::UnbindMail,
         InfoTexts("demo@example.com", "demo123"),
         {},
         {{"unbindmail", R"({"mail":"demo@example.com","password":"demo123"})"}},
         Result(1),
         0},
        {"UnbindMail: of a mail no longer bound",
         UserInfoOp::UnbindMail,
         InfoTexts("demo@example.com", "demo123"),
         {},
         {{"unbindmail"}},
         Result(0),
         -301},
        {"BindMail: binds a mail",
         UserInfoOp::BindMail,
         InfoTexts("新@example.com"),
         {},
         {{"bindmail", R"({"mail":"新@example.com"})"}},
         Result(1),
         0},
        {"ChangeName: renames the account",
         UserInfoOp::ChangeName,
         InfoTexts("演示二号", "demo123"),
         {},
         {{"modifyuser", R"({"username":"演示二号","password":"demo123"})"}},
         Result(1),
         0},
        {"Read: after the changes",
         UserInfoOp::Read,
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
        {"Read: refused leaves no information",
         UserInfoOp::Read,
         nullptr,
         {{"getuserinfo", R"({"returnCode":-903})"}},
         {{"getuserinfo"}},
         [](const tagGetUserInfoPar& p) { EXPECT_FALSE(p.userinfo); },
         -903},
        {"a value past the last operation still reports",
         static_cast<UserInfoOp>(6),
         [](tagGetUserInfoPar& p) { p.result = 3; },
         {},
         {},
         Result(3),
         kUntouched},
    };
    // Builds the thread for a row. The record is held by shared pointer on both sides, so it can
    // still be examined after the thread has ended.
    RunCases(cases, [](UserInfoOp op, std::shared_ptr<tagGetUserInfoPar> rec, WinId w) {
        return std::make_shared<TGetUserInfoThread>(op, rec, w);
    });
}

TEST_F(GetUserInfoThreadTest, UnreachableServiceReportsTheRequestFailure)
{
    UseUnreachableService();
    // Read is not in this list: its outcome shows in userinfo, while this loop judges by `result`.
    for (UserInfoOp op : {UserInfoOp::UnbindMobile, UserInfoOp::SetPhoto, UserInfoOp::UnbindMail, UserInfoOp::BindMail,
                          UserInfoOp::ChangeName}) {
        SCOPED_TRACE(static_cast<int>(op));
        auto rec = std::make_shared<tagGetUserInfoPar>();
        // 9 is neither success nor failure, so the 0 expected below proves that the thread wrote
        // the flag.
        rec->result = 9;
        // Reset for each operation; otherwise the failure code of the previous round would satisfy
        // the check.
        LastMethodResult = kUntouched;
        RunThread([&](WinId w) { return std::make_shared<TGetUserInfoThread>(op, rec, w); });
        EXPECT_EQ(rec->result, 0);
        EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    }
}

}  // namespace
