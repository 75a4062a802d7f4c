/*
 * Sends account requests to the service and reduces each reply to a bool, a code, an item or a
 * value. Each function fills a method object on the stack and hands it to a facade helper, whose
 * choice fixes the form of the result. Registration and photo queries call Perform themselves,
 * because they need the reply's code and its item together.
 */
#include "work/facades/account.h"
#include "work/facades/facademethod.h"

#include "service/account/accountmethods.h"
#include "work/facade.h"

namespace {
// A reply with this code makes a photo query count as unanswered.
constexpr int kExpiredSessionCode = -903;
}

std::unique_ptr<tagBindMobileParam> CtrlBindMobile(const QString& mobile, int authmode)
{
    With<TBindMobileMethod> m;
    m.request.mobile = mobile;
    m.request.authmode = authmode;
    return facade::Item(m);
}

bool CtrlBindMail(const QString& mail)
{
    With<TBindMailMethod> m;
    m.request.mail = mail;
    return facade::Flag(m);
}

bool CtrlUnBindMail(const QString& mail, const QString& password)
{
    With<TUnBindMailMethod> m;
    m.request = {mail, password};
    return facade::Flag(m);
}

bool CtrlUnBindMobile(const QString& mobile, const QString& password)
{
    With<TUnBindMobileMethod> m;
    m.request = {mobile, password};
    return facade::Flag(m);
}

std::unique_ptr<tagGetUserInfoParam> CtrlGetUserinfo()
{
    TGetUserinfoMethod m;
    return facade::Item(m);
}

bool CtrlUserNameCheck(const QString& username)
{
    With<TUserNameCheckMethod> m;
    m.request.username = username;
    return facade::Flag(m);
}

bool CtrlModifyuser(const QString& username, const QString& password)
{
    With<TModifyuserMethod> m;
    m.request.username = username;
    m.request.password = password;
    return facade::Flag(m);
}

bool CtrlModifyPwd(const QString& oldpass, const QString& newpass)
{
    With<TModifyPwdMethod> m;
    // Both fields are texts filled by position, so swapping them would still compile and send the
    // passwords the wrong way round.
    m.request = {oldpass, newpass};
    return facade::Flag(m);
}

int CtrlGetMobileok(const QString& mobile, int type, const QString& authcode)
{
    With<TGetMobileokMethod> m;
    m.request = {mobile, type, authcode};
    return facade::Code(m);
}

std::unique_ptr<tagSendPassauthcodeParam> CtrlSendPassauthcode(const QString& aid, int authmode)
{
    With<TSendPassauthcodeMethod> m;
    m.request.aid = aid;
    m.request.authmode = authmode;
    return facade::Item(m);
}

bool CtrlAuthcodemodipass(const QString& aid, const QString& newpass)
{
    With<TAuthcodemodipassMethod> m;
    m.request.aid = aid;
    m.request.newpass = newpass;
    return facade::Flag(m);
}

int CtrlRegister(tagRegisterParam& p)
{
    TRegisterMethod m;
    m.Params = &p;
    const facade::Reply r = facade::Perform(m);
    // The code is not tested here, so a refusal that carries an item still overwrites these four
    // fields. Without a performed request `p` stays as it was.
    if (r.performed) {
        if (auto item = m.GetItem(0)) {
            p.userid = item->userid;
            p.authcode = item->authcode;
            p.sendmobile = item->sendmobile;
            p.userno = item->userno;
        }
    }
    return r.code;
}

bool CtrlSetPhoto(const QString& photo)
{
    With<TSetPhotoMethod> m;
    m.request.photo = photo;
    return facade::Flag(m);
}

QString CtrlGetPhoto(const QString& id, int idkind)
{
    return CtrlGetPhotoAnswer(id, idkind).photo;
}

tagPhotoAnswer CtrlGetPhotoAnswer(const QString& id, int idkind)
{
    With<TGetPhotoMethod> m;
    // The position in this array is the kind: 2 with id "g" fills groupid alone. The range check
    // keeps -1 or 3 from indexing outside it.
    QString* const idFields[] = {&m.request.userid, &m.request.cardid, &m.request.groupid};
    if (idkind >= 0 && idkind < 3)
        *idFields[idkind] = id;
    const facade::Reply reply = facade::Perform(m, facade::ResultWrite::Never);
    tagPhotoAnswer answer;
    // Code -5 gives answered true with an empty photo; -903 gives answered false although a reply
    // came.
    answer.answered = reply.performed && reply.code != kExpiredSessionCode;
    if (!reply.performed || reply.code != 0)
        return answer;
    if (const auto item = m.GetItem(0)) {
        answer.photo = item->photo;
        answer.addtime = item->addtime;
    }
    return answer;
}

std::int64_t CtrlGetServerTime()
{
    TGetServerTime m;
    auto item = facade::Item(m, facade::ResultWrite::OnReply);
    // The item points to the number, and null becomes 0.
    return item ? *item : 0;
}
