#include "tests/work/operationcase.h"
#include "work/operations/userinfoops.h"

namespace {

// Gives back a function that copies a prepared request into the record. R must be named at the
// call, because it cannot be deduced from decltype(R::request); in return the caller can write the
// request as a braced list of named fields.
template <class R>
auto UserInfoRequest(decltype(R::request) request)
{
    return [request](R& p) { p.request = request; };
}

// The inner lambda is generic, so one check serves the different record types as long as they have
// a `result`.
auto UserInfoAccepted(int want)
{
    return [want](const auto& p) { EXPECT_EQ(p.result, want); };
}

class UserInfoOpsTest : public OperationCaseTest {};

TEST_F(UserInfoOpsTest, EveryOperationAgainstTheService)
{
    // Keep the order. The wrong password must leave the mobile bound for the next row to unbind;
    // the second UnbindMail gets -301 because the row before it removed the mail; and the second
    // Read sees the sum of these changes. The last row scripts a refusal, so it does not depend on
    // the account.
    RunCases({
        OperationRow(
            "Read: the account's information", UserInfoOps::Read, nullptr, {}, {{"getuserinfo"}},
            [](const tagReadUserInfo& p) {
                // ASSERT leaves the lambda when there is no result, before the lines below would
                // read through it.
                ASSERT_TRUE(p.result);
                EXPECT_EQ(p.result->username, "demo");
                EXPECT_EQ(p.result->mobiles, QStringList{"13800000000"});
                EXPECT_EQ(p.result->mails, QStringList{"demo@example.com"});
            },
            0),
        OperationRow("UnbindMobile: with a wrong password", UserInfoOps::UnbindMobile,
                     UserInfoRequest<tagUnbindMobile>({.mobile = "13800000000", .password = "wrong"}), {},
                     {{"unbindmobile", R"({"mobile":"13800000000","password":"wrong"})"}}, UserInfoAccepted(0), -905),
        OperationRow("UnbindMobile: unbinds the mobile", UserInfoOps::UnbindMobile,
                     UserInfoRequest<tagUnbindMobile>({.mobile = "13800000000", .password = "demo123"}), {},
                     {{"unbindmobile", R"({"mobile":"13800000000","password":"demo123"})"}}, UserInfoAccepted(1), 0),
        OperationRow("SetPhoto: sets the photo", UserInfoOps::SetPhoto,
                     UserInfoRequest<tagSetPhoto>({.photo = "iVBORw0KGgo="}), {},
                     {{"setphoto", R"({"photo":"iVBORw0KGgo="})"}}, UserInfoAccepted(1), 0),
        OperationRow("UnbindMail: unbinds the mail", UserInfoOps::UnbindMail,
                     UserInfoRequest<tagUnbindMail>({.mail = "demo@example.com", .password = "demo123"}), {},
                     {{"unbindmail", R"({"mail":"demo@example.com","password":"demo123"})"}}, UserInfoAccepted(1), 0),
        OperationRow("UnbindMail: of a mail no longer bound", UserInfoOps::UnbindMail,
                     UserInfoRequest<tagUnbindMail>({.mail = "demo@example.com", .password = "demo123"}), {},
                     {{"unbindmail"}}, UserInfoAccepted(0), -301),
        OperationRow("BindMail: binds a mail", UserInfoOps::BindMail,
                     UserInfoRequest<tagBindMail>({.mail = "新@example.com"}), {},
                     {{"bindmail", R"({"mail":"新@example.com"})"}}, UserInfoAccepted(1), 0),
        OperationRow("ChangeName: renames the account", UserInfoOps::ChangeName,
                     UserInfoRequest<tagChangeName>({.username = "演示二号", .password = "demo123"}), {},
                     {{"modifyuser", R"({"username":"演示二号","password":"demo123"})"}}, UserInfoAccepted(1), 0),
        OperationRow(
            "Read: after the changes", UserInfoOps::Read, nullptr, {}, {{"getuserinfo"}},
            [](const tagReadUserInfo& p) {
                // What the earlier rows add up to: the new name, no mobile left, and only the
                // newly bound mail, since the demo mail was unbound before it.
                ASSERT_TRUE(p.result);
                EXPECT_EQ(p.result->username, "演示二号");
                EXPECT_TRUE(p.result->mobiles.isEmpty());
                EXPECT_EQ(p.result->mails, QStringList{"新@example.com"});
            },
            0),
        OperationRow(
            "Read: refused leaves no information", UserInfoOps::Read, nullptr,
            {{"getuserinfo", R"({"returnCode":-903})"}}, {{"getuserinfo"}},
            [](const tagReadUserInfo& p) { EXPECT_FALSE(p.result); }, -903),
    });
}

TEST_F(UserInfoOpsTest, UnreachableServiceReportsTheRequestFailure)
{
    UseUnreachableService();
    // Starts from 9, a value none of these operations is expected to leave, so the 0 checked
    // afterwards must have been written by the failed operation itself.
    const auto failed = [](auto& p) { p.result = 9; };
    const auto flagCleared = [](const auto& p) { EXPECT_EQ(p.result, 0); };
    RunCases({
        OperationRow<tagUnbindMobile>("UnbindMobile", UserInfoOps::UnbindMobile, failed, {}, {}, flagCleared,
                                      kResultRequestFailed),
        OperationRow<tagSetPhoto>("SetPhoto", UserInfoOps::SetPhoto, failed, {}, {}, flagCleared, kResultRequestFailed),
        OperationRow<tagUnbindMail>("UnbindMail", UserInfoOps::UnbindMail, failed, {}, {}, flagCleared,
                                    kResultRequestFailed),
        OperationRow<tagBindMail>("BindMail", UserInfoOps::BindMail, failed, {}, {}, flagCleared, kResultRequestFailed),
        OperationRow<tagChangeName>("ChangeName", UserInfoOps::ChangeName, failed, {}, {}, flagCleared,
                                    kResultRequestFailed),
        OperationRow<tagReadUserInfo>(
            "Read", UserInfoOps::Read, nullptr, {}, {}, [](const tagReadUserInfo& p) { EXPECT_FALSE(p.result); },
            kResultRequestFailed),
    });
}

}  // namespace
