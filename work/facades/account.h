#pragma once
#include "records/accountrecords.h"

#include <QString>

#include <cstdint>
#include <memory>

// The account's facades: binding and unbinding mobiles and mail, the user's name, password and
// photo, registration and recovery, and the service's clock.
// Each writes LastMethodResult unless its comment says otherwise. Texts are empty, items null and
// lists nullopt when the call failed.

std::unique_ptr<tagBindMobileParam> CtrlBindMobile(const QString& mobile, int authmode);
bool CtrlBindMail(const QString& mail);
bool CtrlUnBindMail(const QString& mail, const QString& password);
bool CtrlUnBindMobile(const QString& mobile, const QString& password);
std::unique_ptr<tagGetUserInfoParam> CtrlGetUserinfo();
bool CtrlUserNameCheck(const QString& username);
bool CtrlModifyuser(const QString& username, const QString& password);
bool CtrlModifyPwd(const QString& oldpass, const QString& newpass);
// Whether the SMS of a registration (type 0), recovery (1) or binding (2) has arrived: the
// service's code, a failure code (facade::FailureCode) when no usable reply came.
int CtrlGetMobileok(const QString& mobile, int type, const QString& authcode);
std::unique_ptr<tagSendPassauthcodeParam> CtrlSendPassauthcode(const QString& aid, int authmode);
bool CtrlAuthcodemodipass(const QString& aid, const QString& newpass);
// Opens an account (or, kind 2, asks for an SMS code): the service's code (0 or more is
// success), a failure code when no usable reply came. The reply's fields are copied into `p` whenever
// the reply holds an item.
int CtrlRegister(tagRegisterParam& p);
bool CtrlSetPhoto(const QString& photo);
// The base64 photo of a user (kind 0), a card (1) or a group (2); any other kind asks with no
// id. Never writes LastMethodResult, so a missing photo never words a window's message.
QString CtrlGetPhoto(const QString& id, int idkind);
// What the service said of a photo: whether it answered at all (a refusal is an answer; a
// request that got no reply, or met an expired session, is not), and the photo with the time
// the service stamped it.
struct tagPhotoAnswer {
    bool answered = false;
    QString photo;
    std::int64_t addtime = 0;
};
// As CtrlGetPhoto, with the answer's details.
tagPhotoAnswer CtrlGetPhotoAnswer(const QString& id, int idkind);
// The service's clock in ms, 0 on any failure; LastMethodResult only when a reply came.
std::int64_t CtrlGetServerTime();
