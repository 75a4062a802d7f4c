/*
 * Builds the requests of the account methods and turns their replies into records. Each
 * constructor hands the base the path to post to and, for the font list alone, the key of the list
 * inside the reply. Fill writes the caller's parameter record into the request JSON, and Parse
 * makes a new record from one reply item. Most methods use one record type for both directions, so
 * a parsed record carries reply fields only and does not repeat what was asked. Fill may run twice
 * in one Execute, because the request is rebuilt after a silent login, so it must have no side
 * effects and the parameters must stay alive until Execute returns.
 */
#include "service/account/accountmethods.h"

#include "core/data/tdm.h"
#include "service/base/jsonfields.h"

TAuthcodemodipassMethod::TAuthcodemodipassMethod() : TMethodOf(QStringLiteral("authcodemodipass"), QString())
{}

void TAuthcodemodipassMethod::Fill(Json::Value& r, const tagAuthcodemodipassParam& p)
{
    // An empty aid is left out of the request instead of travelling as "", while newpass is
    // written even when empty.
    PutIfNotEmpty(r, "aid", p.aid);
    Put(r, "newpass", p.newpass);
}

TBindMailMethod::TBindMailMethod() : TMethodOf(QStringLiteral("bindmail"), QString())
{}

void TBindMailMethod::Fill(Json::Value& r, const tagBindMailParam& p)
{
    Put(r, "mail", p.mail);
}

TBindMobileMethod::TBindMobileMethod() : TMethodOf(QStringLiteral("bindmobile"), QString())
{}

void TBindMobileMethod::Fill(Json::Value& r, const tagBindMobileParam& p)
{
    Put(r, "mobile", p.mobile);
    Put(r, "authmode", p.authmode);
}

// Only the two reply fields are set; mobile and authmode stay at the record's defaults, so a
// caller that needs them keeps its request record.
std::unique_ptr<tagBindMobileParam> TBindMobileMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagBindMobileParam>();
    r->authcode = GetText(v, "authcode");
    r->sendmobile = GetText(v, "sendmobile");
    return r;
}

TUserNameCheckMethod::TUserNameCheckMethod() : TMethodOf(QStringLiteral("checkuser"), QString())
{}

void TUserNameCheckMethod::Fill(Json::Value& r, const tagUserNameCheckParam& p)
{
    Put(r, "username", p.username);
}

TGetConfigMethod::TGetConfigMethod() : TMethodOf(QStringLiteral("getconfigurl"), QString())
{}

void TGetConfigMethod::Fill(Json::Value& r, const tagConfigParam& p)
{
    Put(r, "version", p.version);
    // The language is read when the request is built, so a change made while the program runs
    // shows in the next request.
    Put(r, "lang", g_TcpLangCode.load());
}

// The request's version is not carried over. This also runs for a failure reply that has a value,
// so a record alone does not prove success; FetchServerConfig looks at the return code as well.
std::unique_ptr<tagConfigParam> TGetConfigMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagConfigParam>();
    r->imageurl = GetTextNotInt0(v, "imageurl");
    r->msghost = GetTextNotInt0(v, "msghost");
    r->msgport = GetInt(v, "msgport");
    r->qourl = GetTextNotInt0(v, "qourl");
    r->updateurl = GetTextNotInt0(v, "updateurl");
    r->fonturl = GetTextNotInt0(v, "fonturl");
    r->exhiburl = GetTextNotInt0(v, "exhiburl");
    r->updatecontent = GetTextNotInt0(v, "updatecontent");
    r->weburl = GetTextNotInt0(v, "weburl");
    r->producturl = GetTextNotInt0(v, "producturl");
    return r;
}

// With a list key, each entry of "fontlist" becomes an item of its own. The other methods here
// pass an empty key, which makes a reply object one single item.
TFontListMethod::TFontListMethod() : TMethodOf(QStringLiteral("getfontlist"), QStringLiteral("fontlist"))
{}

// One request asks for one page; the total over all pages is read by the base from "tcount" beside
// the list.
void TFontListMethod::Fill(Json::Value& r, const tagFontParam& p)
{
    Put(r, "pageno", p.pageno);
}

std::unique_ptr<tagFontParam> TFontListMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagFontParam>();
    // The name is the one member marked Required; localname and type are read without that mark.
    r->fontname = GetTextNotInt0(v, "fontname", ReplyKey::Required);
    r->localname = GetTextNotInt0(v, "localname");
    r->type = GetInt(v, "type");
    return r;
}

TGetMobileokMethod::TGetMobileokMethod() : TMethodOf(QStringLiteral("getmobileok"), QString())
{}

void TGetMobileokMethod::Fill(Json::Value& r, const tagGetMobileokParam& p)
{
    PutIfNotEmpty(r, "mobile", p.mobile);
    Put(r, "type", p.type);
    Put(r, "authcode", p.authcode);
}

TGetPhotoMethod::TGetPhotoMethod() : TMethodOf(QStringLiteral("getphoto"), QString())
{}

// The caller picks the subject by the id it fills. With only groupid set, for example, the request
// holds "groupid" and neither of the other two keys.
void TGetPhotoMethod::Fill(Json::Value& r, const tagGetPhotoParam& p)
{
    PutIfNotEmpty(r, "userid", p.userid);
    PutIfNotEmpty(r, "cardid", p.cardid);
    PutIfNotEmpty(r, "groupid", p.groupid);
}

std::unique_ptr<tagGetPhotoParam> TGetPhotoMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGetPhotoParam>();
    r->photo = GetText(v, "photo");
    r->addtime = GetInt64(v, "addtime");
    // The service names the user only for a photo asked by user id.
    r->userid = GetText(v, "userid", ReplyKey::Optional);
    return r;
}

TGetserverAuthcodeMethod::TGetserverAuthcodeMethod() : TMethodOf(QStringLiteral("getserverauthcode"), QString())
{}

void TGetserverAuthcodeMethod::Fill(Json::Value& r, const tagGetserverAuthcodeParam& p)
{
    Put(r, "servercode", p.servercode);
}

std::unique_ptr<tagGetserverAuthcodeParam> TGetserverAuthcodeMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGetserverAuthcodeParam>();
    // The code is the point of this call and so is marked Required, while the timestamp beside it
    // is not.
    r->authcode = GetTextNotInt0(v, "authcode", ReplyKey::Required);
    r->timestamp = GetInt64(v, "timestamp");
    return r;
}

TGetServerTime::TGetServerTime() : TMethodOf(QStringLiteral("getsystemtime"), QString())
{}

std::unique_ptr<std::int64_t> TGetServerTime::Parse(const Json::Value& v)
{
    // The item is a bare number, not a record. The key is Required because a missing time read as
    // 0 would look like a real moment in 1970.
    return std::make_unique<std::int64_t>(GetInt64(v, "currenttime", ReplyKey::Required));
}

TGetUserinfoMethod::TGetUserinfoMethod() : TMethodOf(QStringLiteral("getuserinfo"), QString())
{}

// There is no Fill to match, as the request has no members of its own. The numbers and addresses
// come as lists, since an account may have several of each.
std::unique_ptr<tagGetUserInfoParam> TGetUserinfoMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagGetUserInfoParam>();
    r->mobiles = GetList(v, "mobiles");
    r->mails = GetList(v, "mails");
    r->username = GetText(v, "username");
    r->usertype = GetInt(v, "usertype");
    return r;
}

TModifyPwdMethod::TModifyPwdMethod() : TMethodOf(QStringLiteral("modifypass"), QString())
{}

void TModifyPwdMethod::Fill(Json::Value& r, const tagModifyPwdParam& p)
{
    Put(r, "oldpass", p.oldpass);
    Put(r, "newpass", p.newpass);
}

TModifyuserMethod::TModifyuserMethod() : TMethodOf(QStringLiteral("modifyuser"), QString())
{}

void TModifyuserMethod::Fill(Json::Value& r, const tagModifyuserParam& p)
{
    Put(r, "username", p.username);
    Put(r, "password", p.password);
}

TRegisterMethod::TRegisterMethod() : TMethodOf(QStringLiteral("register"), QString())
{}

// p.type chooses which members are sent and is not always the "type" on the wire. Type 2 builds a
// complete request of its own; the others add their members and then share the tail below the
// switch.
void TRegisterMethod::Fill(Json::Value& r, const tagRegisterParam& p)
{
    switch (p.type) {
    case 2:  // by SMS: the service answers with the code to send; the password comes later
        Put(r, "authmode", 1);
        Put(r, "regsrc", 0);
        Put(r, "branchcode", 0);
        // Returning here skips the shared tail, so an SMS registration sends no password, image
        // code or language, and its branchcode stays the 0 set above.
        return;
    case 10:
        // The username field holds the e-mail address for this type, so it travels as "mail".
        Put(r, "mail", p.username);
        Put(r, "contactp", p.contactp);
        Put(r, "contactt", p.contactt);
        Put(r, "name", p.name);
        Put(r, "type", 10);
        break;
    case 0:
        Put(r, "username", p.username);
        Put(r, "type", 0);
        break;
    case 1:
        // Type 1 goes out as type 0 and differs from it only in the key of the name: username "x"
        // gives "mail":"x" here and "username":"x" for type 0.
        Put(r, "type", 0);
        Put(r, "mail", p.username);
        break;
    default: break;
    }
    // Shared by types 0, 1 and 10; a type the switch does not know sends these four members alone.
    Put(r, "password", p.password);
    Put(r, "imagecode", p.imagecode);
    Put(r, "branchcode", p.branchcode);
    Put(r, "lang", g_TcpLangCode.load());
}

std::unique_ptr<tagRegisterParam> TRegisterMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagRegisterParam>();
    // Set to 0 whatever type was asked for, so the reply record cannot tell which kind of
    // registration it answers.
    r->type = 0;
    r->userid = GetText(v, "userid");
    // Code and gateway number belong to the SMS registration, so both are Optional and their
    // absence is normal for the other types.
    r->authcode = GetText(v, "authcode", ReplyKey::Optional);
    r->sendmobile = GetText(v, "sendmobile", ReplyKey::Optional);
    r->userno = GetInt(v, "userno");
    return r;
}

TSendPassauthcodeMethod::TSendPassauthcodeMethod() : TMethodOf(QStringLiteral("sendpassauthcode"), QString())
{}

void TSendPassauthcodeMethod::Fill(Json::Value& r, const tagSendPassauthcodeParam& p)
{
    Put(r, "aid", p.aid);
    Put(r, "authmode", p.authmode);
}

// Both members are Optional, so a record with two empty texts is a valid result and the caller has
// to check for it.
std::unique_ptr<tagSendPassauthcodeParam> TSendPassauthcodeMethod::Parse(const Json::Value& v)
{
    auto r = std::make_unique<tagSendPassauthcodeParam>();
    r->authcode = GetText(v, "authcode", ReplyKey::Optional);
    r->sendmobile = GetText(v, "sendmobile", ReplyKey::Optional);
    return r;
}

TSetPhotoMethod::TSetPhotoMethod() : TMethodOf(QStringLiteral("setphoto"), QString())
{}

void TSetPhotoMethod::Fill(Json::Value& r, const tagSetPhotoParam& p)
{
    Put(r, "photo", p.photo);
}

TUnBindMailMethod::TUnBindMailMethod() : TMethodOf(QStringLiteral("unbindmail"), QString())
{}

// Binding an address sends the address alone; unbinding sends a password with it, as the mobile
// counterpart below does too.
void TUnBindMailMethod::Fill(Json::Value& r, const tagUnBindMailParam& p)
{
    Put(r, "mail", p.mail);
    Put(r, "password", p.password);
}

TUnBindMobileMethod::TUnBindMobileMethod() : TMethodOf(QStringLiteral("unbindmobile"), QString())
{}

void TUnBindMobileMethod::Fill(Json::Value& r, const tagUnBindMobileParam& p)
{
    Put(r, "mobile", p.mobile);
    Put(r, "password", p.password);
}
