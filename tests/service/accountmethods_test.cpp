#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "service/account/accountmethods.h"
#include "service/account/serverconfig.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/service/methodtable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using methodtable::Case;
using methodtable::Check;
using methodtable::kAnyCode;
using methodtable::Make;

// The version must match the one FetchServerConfig() sends, since the expected getconfigurl bodies
// below spell out the same string.
tagConfigParam ConfigRequest()
{
    tagConfigParam p;
    p.version = "4.5.0.8.11.100";
    return p;
}

// Fills in more than some types send, so the expected bodies also prove what is left out: type 2
// has a user name and password here, yet its request carries neither. For type 1 the user name is
// an address, which goes out as "mail" with type 0.
tagRegisterParam Registration(int type)
{
    tagRegisterParam p;
    p.type = type;
    p.username = type == 0 ? "newuser" : type == 1 ? "new@example.com" : "co@example.com";
    p.password = "pw";
    p.imagecode = "abcd";
    if (type == 10) {
        p.name = "公司";
        p.contactp = "张三";
        p.contactt = "010-1";
    }
    return p;
}

// In the order the stand-in can answer them: the registrations last, since each one opens a
// session of its own.
std::vector<Case> AccountCases()
{
    return {
        {"authcodemodipass with the account",
         Make<TAuthcodemodipassMethod>({"demo", "n1"}),
         R"({"aid":"demo","newpass":"n1"})",
         R"({"returnCode":0})",
         {},
         -502},
        {"authcodemodipass without the account",
         Make<TAuthcodemodipassMethod>({"", "n1"}),
         R"({"newpass":"n1"})",
         R"({"returnCode":-1104})",
         {},
         -502},
        {"bindmail", Make<TBindMailMethod>({"x@example.com"}), R"({"mail":"x@example.com"})", R"({"returnCode":0})"},
        {"bindmobile", Make<TBindMobileMethod>({"", 1, {}, {}}), R"({"authmode":1,"mobile":""})",
         R"({"returnCode":0,"returnValue":{"authcode":"123456","sendmobile":"10690000"}})",
         Check<TBindMobileMethod>([](TBindMobileMethod& m) {
             auto r = m.GetItem(0);
             ASSERT_TRUE(r);
             EXPECT_EQ(r->authcode, "123456");
             EXPECT_EQ(r->sendmobile, "10690000");
         }),
         0, Check<TBindMobileMethod>([](TBindMobileMethod& m) {
             auto r = m.GetItem(0);
             ASSERT_TRUE(r);
             EXPECT_EQ(r->authcode.size(), 6);
             EXPECT_EQ(r->sendmobile, "10690000");
         })},
        {"checkuser, a free name", Make<TUserNameCheckMethod>({"newname"}), R"({"username":"newname"})",
         R"({"returnCode":0})"},
        {"checkuser, a taken name",
         Make<TUserNameCheckMethod>({"DEMO"}),
         R"({"username":"DEMO"})",
         R"({"returnCode":-1102})",
         {},
         -204},
        {"getconfigurl", Make<TGetConfigMethod>(ConfigRequest()), R"({"lang":0,"version":"4.5.0.8.11.100"})",
         R"({"returnCode":0,"returnValue":{"imageurl":"https://i/","msghost":"msgs://m.example.com",)"
         R"("qourl":0,"updateurl":"https://u/","fonturl":"https://f/","exhiburl":null,"updatecontent":"新",)"
         R"("weburl":"https://w/","producturl":"https://p/"}})",
         Check<TGetConfigMethod>([](TGetConfigMethod& m) {
             auto r = m.GetItem(0);
             ASSERT_TRUE(r);
             EXPECT_EQ(r->imageurl, "https://i/");
             EXPECT_EQ(r->msghost, "msgs://m.example.com");
             // The reply mixes the ways a value can be absent: msgport is missing, qourl is the
             // integer 0 and exhiburl is null. They must come out as 0 or an empty string without
             // failing the request.
             EXPECT_EQ(r->msgport, 0) << "missing";
             EXPECT_EQ(r->qourl, "") << "the integer 0 means no value";
             EXPECT_EQ(r->updateurl, "https://u/");
             EXPECT_EQ(r->fonturl, "https://f/");
             EXPECT_EQ(r->exhiburl, "");
             EXPECT_EQ(r->updatecontent, "新");
             EXPECT_EQ(r->weburl, "https://w/");
             EXPECT_EQ(r->producturl, "https://p/");
             // The version is sent in the request but not returned, and it must not leak from
             // there into the result.
             EXPECT_TRUE(r->version.isEmpty());
         })},
        {"getfontlist", Make<TFontListMethod>({}), R"({"pageno":0})",
         R"({"returnCode":0,"returnValue":{"fontlist":[{"fontname":"A B","localname":"甲","type":5},)"
         R"({"fontname":0,"localname":null}],"tcount":2}})",
         Check<TFontListMethod>([](TFontListMethod& m) {
             // Asserted because the lines below read items 0 and 1, which a shorter list would not
             // have.
             ASSERT_EQ(m.GetItemCount(), 2);
             auto a = m.GetItem(0);
             EXPECT_EQ(a->fontname, "A B");
             EXPECT_EQ(a->localname, "甲");
             EXPECT_EQ(a->type, 5);
             auto b = m.GetItem(1);
             // The second font has the integer 0 as its name and no type at all; both fall back to
             // the empty value of their field.
             EXPECT_EQ(b->fontname, "");
             EXPECT_EQ(b->type, 0);
         }),
         0, Check<TFontListMethod>([](TFontListMethod& m) { EXPECT_GT(m.GetItemCount(), 0); })},
        {"getmobileok with a number",
         Make<TGetMobileokMethod>({"13800000001", 0, "123456"}),
         R"({"authcode":"123456","mobile":"13800000001","type":0})",
         R"({"returnCode":0})",
         {},
         -502},
        {"getmobileok without a number",
         Make<TGetMobileokMethod>({"", 1, "1"}),
         R"({"authcode":"1","type":1})",
         R"({"returnCode":0})",
         {},
         -502},
        {"setphoto", Make<TSetPhotoMethod>({"aGVsbG8="}), R"({"photo":"aGVsbG8="})", R"({"returnCode":0})"},
        {"getphoto of a user", Make<TGetPhotoMethod>({{}, 0, "10001", {}, {}}), R"({"userid":"10001"})",
         R"({"returnCode":0,"returnValue":{"photo":"aGVsbG8=","addtime":1700000000123,"userid":"10001"}})",
         Check<TGetPhotoMethod>([](TGetPhotoMethod& m) {
             auto r = m.GetItem(0);
             EXPECT_EQ(r->photo, "aGVsbG8=");
             // Milliseconds since 1970 need 64 bits; a field of 32 bits would cut this value.
             EXPECT_EQ(r->addtime, 1700000000123);
             EXPECT_EQ(r->userid, "10001");
         }),
         0, Check<TGetPhotoMethod>([](TGetPhotoMethod& m) { EXPECT_EQ(m.GetItem(0)->photo, "aGVsbG8="); })},
        {"getphoto of a card",
         Make<TGetPhotoMethod>({{}, 0, {}, "C1", {}}),
         R"({"cardid":"C1"})",
         R"({"returnCode":-1104})",
         {},
         -911},
        {"getphoto without an id: the caller's own",
         Make<TGetPhotoMethod>({}),
         "",
         R"({"returnCode":-1})",
         {},
         0,
         Check<TGetPhotoMethod>([](TGetPhotoMethod& m) { EXPECT_EQ(m.GetItem(0)->photo, "aGVsbG8="); })},
        {"getserverauthcode", Make<TGetserverAuthcodeMethod>({100, {}, {}, 0}), R"({"servercode":100})",
         R"({"returnCode":0,"returnValue":{"authcode":"AB12","timestamp":1700000000123}})",
         Check<TGetserverAuthcodeMethod>([](TGetserverAuthcodeMethod& m) {
             auto r = m.GetItem(0);
             EXPECT_EQ(r->authcode, "AB12");
             EXPECT_EQ(r->timestamp, 1700000000123);
         }),
         0, Check<TGetserverAuthcodeMethod>([](TGetserverAuthcodeMethod& m) {
             EXPECT_FALSE(m.GetItem(0)->authcode.isEmpty());
         })},
        {"getsystemtime", Make<TGetServerTime>(), "", R"({"returnCode":0,"returnValue":{"currenttime":1700000000456}})",
         Check<TGetServerTime>([](TGetServerTime& m) { EXPECT_EQ(*m.GetItem(0), 1700000000456); }), 0,
         Check<TGetServerTime>([](TGetServerTime& m) { EXPECT_GT(*m.GetItem(0), 1700000000000); })},
        {"getuserinfo", Make<TGetUserinfoMethod>(), "",
         R"({"returnCode":0,"returnValue":{"mobiles":["138","139"],"mails":null,"username":"demo","usertype":2}})",
         Check<TGetUserinfoMethod>([](TGetUserinfoMethod& m) {
             auto r = m.GetItem(0);
             EXPECT_EQ(r->mobiles, QStringList({"138", "139"}));
             // The reply has null here, which counts as an empty list, whereas a string in place
             // of a list fails the request, as a later test shows.
             EXPECT_TRUE(r->mails.isEmpty());
             EXPECT_EQ(r->username, "demo");
             EXPECT_EQ(r->usertype, 2);
         }),
         0, Check<TGetUserinfoMethod>([](TGetUserinfoMethod& m) {
             auto r = m.GetItem(0);
             // The number is still bound because the unbindmobile row, which removes it, comes
             // further down. Moving that row above this one would break the check.
             EXPECT_EQ(r->mobiles, QStringList({"13800000000"}));
             EXPECT_EQ(r->mails, QStringList({"x@example.com"})) << "bound by the bindmail case";
         })},
        {"modifypass",
         Make<TModifyPwdMethod>({"wrong", "b"}),
         R"({"newpass":"b","oldpass":"wrong"})",
         R"({"returnCode":-1103})",
         {},
         -905},
        {"modifyuser",
         Make<TModifyuserMethod>({"demo2", "wrong"}),
         R"({"password":"wrong","username":"demo2"})",
         R"({"returnCode":-1103})",
         {},
         -905},
        {"sendpassauthcode", Make<TSendPassauthcodeMethod>({"demo", 1, {}, {}}), R"({"aid":"demo","authmode":1})",
         R"({"returnCode":0,"returnValue":{"authcode":"654321","sendmobile":"10690000"}})",
         Check<TSendPassauthcodeMethod>([](TSendPassauthcodeMethod& m) {
             auto r = m.GetItem(0);
             EXPECT_EQ(r->authcode, "654321");
             EXPECT_EQ(r->sendmobile, "10690000");
         })},
        {"unbindmail",
         Make<TUnBindMailMethod>({"x@example.com", "wrong"}),
         R"({"mail":"x@example.com","password":"wrong"})",
         R"({"returnCode":-1103})",
         {},
         -905},
        {"unbindmobile", Make<TUnBindMobileMethod>({"13800000000", "demo123"}),
         R"({"mobile":"13800000000","password":"demo123"})", R"({"returnCode":0})"},
        {"register by user name", Make<TRegisterMethod>(Registration(0)),
         R"({"branchcode":0,"imagecode":"abcd","lang":0,"password":"pw","type":0,"username":"newuser"})",
         R"({"returnCode":1,"returnValue":{"userid":"20001","userno":20001}})",
         Check<TRegisterMethod>([](TRegisterMethod& m) {
             auto r = m.GetItem(0);
             // The canned reply has return code 1, not 0, and its item must be available all the
             // same.
             EXPECT_EQ(r->userid, "20001");
             EXPECT_EQ(r->userno, 20001);
             EXPECT_EQ(r->authcode, "");
         })},
        {"register by e-mail sends type 0", Make<TRegisterMethod>(Registration(1)),
         R"({"branchcode":0,"imagecode":"abcd","lang":0,"mail":"new@example.com","password":"pw","type":0})",
         R"({"returnCode":0})"},
        {"register a company", Make<TRegisterMethod>(Registration(10)),
         R"({"branchcode":0,"contactp":"张三","contactt":"010-1","imagecode":"abcd","lang":0,)"
         R"("mail":"co@example.com","name":"公司","password":"pw","type":10})",
         R"({"returnCode":0})"},
        {"register in another mode sends the common members",
         Make<TRegisterMethod>(Registration(5)),
         R"({"branchcode":0,"imagecode":"abcd","lang":0,"password":"pw"})",
         R"({"returnCode":-1})",
         {},
         -1},
        {"register by SMS sends three members", Make<TRegisterMethod>(Registration(2)),
         R"({"authmode":1,"branchcode":0,"regsrc":0})",
         R"({"returnCode":0,"returnValue":{"authcode":"777777","sendmobile":"10690000","userid":"","userno":0}})",
         Check<TRegisterMethod>([](TRegisterMethod& m) {
             auto r = m.GetItem(0);
             EXPECT_EQ(r->authcode, "777777");
             EXPECT_EQ(r->sendmobile, "10690000");
         })},
    };
}

TEST(AccountMethods, RequestsAndReplies)
{
    methodtable::RunOnFake(AccountCases());
}

// Return code 0 is not enough for success: a string where a list belongs, an object where a string
// belongs and a word where a number belongs must each make Execute() return false. Null and the
// integer 0 for a string are tolerated, as the table above shows.
TEST(AccountMethods, RepliesOfAWrongShapeFailTheRequest)
{
    const char* replies[] = {
        R"({"returnCode":0,"returnValue":{"mobiles":"138"}})",
        R"({"returnCode":0,"returnValue":{"username":{"a":1}}})",
        R"({"returnCode":0,"returnValue":{"usertype":"two"}})",
    };
    for (const char* reply : replies) {
        // A new transport for each reply keeps queued replies and recorded calls from carrying
        // over to the next round.
        testsupport::FakeHttpTransport http;
        http.PushText(reply);
        TGetUserinfoMethod m;
        EXPECT_FALSE(m.Execute()) << reply;
    }
}

struct ConfigCase {
    const char* name;
    const char* reply;  // "" for a failed request
    // Whether FetchServerConfig() returns a record at all. When false, the two addresses below are
    // not compared.
    bool record;
    const char* qourl;
    const char* msghost;
};

// Expects qourl and msghost to survive in two cases: with the schemes https and msgs, or in plain
// form when the host is that of the current service address. Otherwise they come back empty while
// the record itself remains.
TEST(AccountMethods, FetchServerConfigTakesOnlyTrustedAddresses)
{
    const ConfigCase cases[] = {
        {"https and msgs",
         R"({"returnCode":0,"returnValue":{"qourl":"https://svc.example.com/qo/","msghost":"msgs://m.example.com","msgport":9000}})",
         true, "https://svc.example.com/qo/", "msgs://m.example.com"},
        {"plain addresses of another host",
         R"({"returnCode":0,"returnValue":{"qourl":"http://evil.example.net/qo/","msghost":"msg://evil.example.net"}})",
         true, "", ""},
        {"plain addresses of the service's host",
         R"({"returnCode":0,"returnValue":{"qourl":"http://127.0.0.1:9999/qo/","msghost":"msg://127.0.0.1"}})", true,
         "http://127.0.0.1:9999/qo/", "msg://127.0.0.1"},
        {"a failure code still gives the record, without addresses",
         R"({"returnCode":-5,"returnValue":{"qourl":"https://svc.example.com/qo/","msghost":"msgs://m","fonturl":"https://f/"}})",
         true, "", ""},
        {"an address that is not one", R"({"returnCode":0,"returnValue":{"qourl":"https://","msghost":"msgs:"}})", true,
         "", ""},
        {"no item", R"({"returnCode":0})", false, "", ""},
        {"the request failed", "", false, "", ""},
    };
    SetServerUrl("http://127.0.0.1:8090/qo/");
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FakeHttpTransport http;
        // With an empty reply nothing is queued, and the transport has no answer to give, which
        // stands for a failed request.
        if (*c.reply)
            http.PushText(c.reply);
        auto config = FetchServerConfig();
        // Stops the test if the record is missing or unexpected, so the block below runs just for
        // the rows that have addresses to compare.
        ASSERT_EQ(config != nullptr, c.record);
        if (config) {
            EXPECT_EQ(config->qourl, c.qourl);
            EXPECT_EQ(config->msghost, c.msghost);
        }
        // Holds for the failing rows too: a failed request or a reply without an item is not
        // retried within the call.
        ASSERT_EQ(http.Calls().size(), 1);
        EXPECT_EQ(http.Calls()[0].path, "getconfigurl");
        // The body ends with a newline after the JSON, which is part of what is compared.
        EXPECT_EQ(http.Calls()[0].body,
                  R"({"lang":0,"version":"4.5.0.8.11.100"})"
                  "\n");
    }
    testsupport::FakeHttpTransport http;
    // Return code -5 empties the two addresses in the table above; this reply has neither of them
    // and shows that a font address and a port get through.
    http.PushText(R"({"returnCode":-5,"returnValue":{"fonturl":"https://f/","msgport":9000}})");
    auto config = FetchServerConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->fonturl, "https://f/") << "the other members of a failure reply stand";
    EXPECT_EQ(config->msgport, 9000);
}

TEST(AccountMethods, TheFirstConfigurationOfARunMovesTheServiceAddress)
{
    SetServerUrl("http://127.0.0.1:8090/qo/");
    // Drops any configuration kept by an earlier test. With one in place, EnsureServerConfig()
    // would return it and send nothing.
    SetServerConfig(nullptr);
    testsupport::FakeHttpTransport http;
    http.PushText(R"({"returnCode":0})");  // no item: nothing kept, asked again next time
    EXPECT_FALSE(EnsureServerConfig());
    http.PushText(R"({"returnCode":0,"returnValue":{"qourl":"https://svc.example.com/qo/","fonturl":"https://f/"}})");
    auto config = EnsureServerConfig();
    ASSERT_TRUE(config);
    // Fetching the configuration has a side effect: the qourl it brings replaces the service
    // address that was set at the start of the test.
    EXPECT_EQ(ServerUrl(), "https://svc.example.com/qo/");
    // Compares the returned handles, not their contents: a second call and ServerConfig() must
    // give the very record that was fetched.
    EXPECT_EQ(EnsureServerConfig(), config);
    EXPECT_EQ(ServerConfig(), config);
    // One call for the reply without an item and one for the reply that was kept; the later
    // EnsureServerConfig() adds none.
    EXPECT_EQ(http.Calls().size(), 2) << "fetched once per run";
    // Both settings are undone so that later tests find neither this record nor the moved address.
    SetServerConfig(nullptr);
    SetServerUrl("http://127.0.0.1:8090/qo/");
}

class AccountMethodsStandin : public ::testing::Test {
protected:
    // The cookie is not part of the fixture, so a session opened here would otherwise still be in
    // force in the next test.
    void TearDown() override { ClearSessionCookie(); }

    // The SMS the user sends from the phone, as the stand-in sees it arrive.
    void SendSms(const QString& from, const QString& code)
    {
        // Replaces the value under "sms_in" with a list of one message, given by its sender and
        // text. The service matches a waiting code with this text and learns the phone number from
        // the sender.
        standin.Admin("setdata",
                      QJsonDocument(QJsonObject{{"key", "sms_in"},
                                                {"value", QJsonArray{QJsonObject{{"from", from}, {"text", code}}}}}));
    }

    testsupport::TempHome home;
    testsupport::Standin standin;
};

TEST_F(AccountMethodsStandin, RequestsAndReplies)
{
    // The table contains requests about the caller's own account, such as getuserinfo, so a
    // session has to exist before the first row.
    ASSERT_TRUE(methodtable::LogInToStandin(standin));
    methodtable::RunOnStandin(AccountCases(), standin);
}

TEST_F(AccountMethodsStandin, RegistrationAndRecoveryBySms)
{
    // No log-in comes first here, so the address has to be set by hand, and the cookie is cleared
    // to make the registration start without a session.
    SetServerUrl(standin.BaseUrl());
    ClearSessionCookie();

    TRegisterMethod reg;
    const tagRegisterParam byMobile = Registration(2);
    // Params is a pointer, so the parameter object must stay alive for as long as the request may
    // be executed.
    reg.Params = &byMobile;
    ASSERT_TRUE(reg.Execute());
    ASSERT_EQ(reg.GetReturnCode(), 0);
    auto sms = reg.GetItem(0);
    const QJsonArray codes = standin.Admin("data", QJsonDocument(QJsonObject{{"key", "smscodes"}})).array();
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes[0]["authcode"].toString(), sms->authcode);

    // The number is left empty because the service learns it from the incoming SMS. The second
    // value is 0 for a registration and 1 for the recovery further down.
    tagGetMobileokParam ask{"", 0, sms->authcode};
    TGetMobileokMethod ok;
    ok.Params = &ask;
    ASSERT_TRUE(ok.Execute());
    EXPECT_EQ(ok.GetReturnCode(), -501) << "no SMS yet";
    SendSms("13900000009", sms->authcode);
    // The same object is executed again with unchanged parameters, as a client polling for the SMS
    // would do. What differs is that the message has arrived in between.
    ASSERT_TRUE(ok.Execute());
    EXPECT_EQ(ok.GetReturnCode(), 0);

    // No account is named: the confirmed registration has left a session that says whose password
    // is set. The recovery below starts without one and has to name the number.
    tagAuthcodemodipassParam pass{"", "secret9"};
    TAuthcodemodipassMethod setPass;
    setPass.Params = &pass;
    ASSERT_TRUE(setPass.Execute());
    EXPECT_EQ(setPass.GetReturnCode(), 0);
    // The number the SMS came from now serves as the log-in name, together with the password just
    // set.
    EXPECT_TRUE(methodtable::LogInToStandin(standin, "13900000009", "secret9"));

    // The password forgotten: recovery by SMS from the bound number.
    ClearSessionCookie();
    tagSendPassauthcodeParam forgot{"13900000009", 1, {}, {}};
    TSendPassauthcodeMethod send;
    send.Params = &forgot;
    ASSERT_TRUE(send.Execute());
    ASSERT_EQ(send.GetReturnCode(), 0);
    const QString code = send.GetItem(0)->authcode;
    SendSms("13900000009", code);
    // The code comes from the recovery request, so the earlier registration code plays no part
    // here. The request object is reused by pointing Params at new values.
    tagGetMobileokParam arrived{"", 1, code};
    ok.Params = &arrived;
    ASSERT_TRUE(ok.Execute());
    EXPECT_EQ(ok.GetReturnCode(), 0);
    tagAuthcodemodipassParam reset{"13900000009", "other8"};
    setPass.Params = &reset;
    ASSERT_TRUE(setPass.Execute());
    EXPECT_EQ(setPass.GetReturnCode(), 0);
    // Sends the same request a second time. The confirmation was used up by the first, so it is
    // refused with the code given when no SMS has been confirmed.
    ASSERT_TRUE(setPass.Execute());
    EXPECT_EQ(setPass.GetReturnCode(), -502) << "one confirmed SMS sets one password";
    EXPECT_TRUE(methodtable::LogInToStandin(standin, "13900000009", "other8"));
}

TEST_F(AccountMethodsStandin, FetchServerConfigFromTheService)
{
    SetServerUrl(standin.BaseUrl());
    SetServerConfig(nullptr);
    auto config = EnsureServerConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->qourl, standin.BaseUrl()) << "plain http, but the service's own host";
    EXPECT_EQ(config->fonturl, standin.BaseUrl());
    // The address the service reports is the one already in use, so taking it over must leave the
    // service address unchanged.
    EXPECT_EQ(ServerUrl(), standin.BaseUrl());
    SetServerConfig(nullptr);
}

}  // namespace
