/*
 * Signs an account in through the "login" method and supplies the version text that its requests
 * carry. The constructor's argument decides how strictly the base checks a success, Fill writes
 * the credentials, and Parse reads the account from the reply.
 */
#include "service/account/loginmethod.h"

#include "core/data/tdm.h"
#include "service/base/jsonfields.h"

QString ClientVersionText()
{
    return QStringLiteral(TESV_CLIENT_VERSION);
}

TLoginMethod::TLoginMethod(LoginReply reply) : TMethodOf(QStringLiteral("login"), QString())
{
    // A code such as 3 then counts as success, and for an Account login it must come with an
    // object value or the whole reply fails.
    PositiveCodesSucceed = true;
    // The login window also takes a success only with the account's user id (TLoginThread).
    SuccessIsOneObject = reply == LoginReply::Account;
}

void TLoginMethod::Fill(Json::Value& request, const tagLoginParam& p)
{
    Put(request, "aid", p.aid);
    Put(request, "password", p.password);
    Put(request, "version", p.version);
    Put(request, "type", p.usertype);
    Put(request, "lang", g_TcpLangCode.load());
}

std::unique_ptr<tagLoginParam> TLoginMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagLoginParam>();
    // Optional, as a reply need not carry it.
    r->tries = GetInt(v, "tries", ReplyKey::Optional);
    r->userid = GetText(v, "userid");
    r->usertype = GetInt(v, "usertype");
    r->userno = GetInt(v, "userno");
    r->name = GetText(v, "name");
    r->companycount = GetInt(v, "companycount");
    r->updateurl = GetText(v, "updateurl");
    r->updatecontent = GetText(v, "updatecontent");
    r->producturl = GetText(v, "producturl");
    r->qourl = GetText(v, "qourl");
    return r;
}
