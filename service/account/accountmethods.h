#pragma once
#include "records/accountrecords.h"
#include "service/base/methodof.h"

#include <variant>

// The account methods around the login. None has a batch reply; those without a Parse
// keep the base one and their callers read only the return code.

// "authcodemodipass": sets a new password after an auth-code check.
class TAuthcodemodipassMethod : public TMethodOf<tagAuthcodemodipassParam> {
public:
    TAuthcodemodipassMethod();

protected:
    void Fill(Json::Value& r, const tagAuthcodemodipassParam& p) override;
};

// "bindmail".
class TBindMailMethod : public TMethodOf<tagBindMailParam> {
public:
    TBindMailMethod();

protected:
    void Fill(Json::Value& r, const tagBindMailParam& p) override;
};

// "bindmobile": the reply names the code to send by SMS and the gateway's number.
class TBindMobileMethod : public TMethodOf<tagBindMobileParam> {
public:
    TBindMobileMethod();

protected:
    void Fill(Json::Value& r, const tagBindMobileParam& p) override;
    std::unique_ptr<tagBindMobileParam> Parse(const Json::Value& v) override;
};

// "checkuser": 0 means the user name is still free.
class TUserNameCheckMethod : public TMethodOf<tagUserNameCheckParam> {
public:
    TUserNameCheckMethod();

protected:
    void Fill(Json::Value& r, const tagUserNameCheckParam& p) override;
};

// "getconfigurl": the service configuration.
class TGetConfigMethod : public TMethodOf<tagConfigParam> {
public:
    TGetConfigMethod();

protected:
    void Fill(Json::Value& r, const tagConfigParam& p) override;
    std::unique_ptr<tagConfigParam> Parse(const Json::Value& v) override;
};

// "getfontlist", posted to the font server (the caller sets BaseUrl).
class TFontListMethod : public TMethodOf<tagFontParam> {
public:
    TFontListMethod();

protected:
    void Fill(Json::Value& r, const tagFontParam& p) override;
    std::unique_ptr<tagFontParam> Parse(const Json::Value& v) override;
};

// "getmobileok": 0 when the SMS of the step has arrived.
class TGetMobileokMethod : public TMethodOf<tagGetMobileokParam> {
public:
    TGetMobileokMethod();

protected:
    void Fill(Json::Value& r, const tagGetMobileokParam& p) override;
};

// "getphoto": the photo of a user, a card or a group.
class TGetPhotoMethod : public TMethodOf<tagGetPhotoParam> {
public:
    TGetPhotoMethod();

protected:
    void Fill(Json::Value& r, const tagGetPhotoParam& p) override;
    std::unique_ptr<tagGetPhotoParam> Parse(const Json::Value& v) override;
};

// "getserverauthcode": the one-time code of the message connection's login.
class TGetserverAuthcodeMethod : public TMethodOf<tagGetserverAuthcodeParam> {
public:
    TGetserverAuthcodeMethod();

protected:
    void Fill(Json::Value& r, const tagGetserverAuthcodeParam& p) override;
    std::unique_ptr<tagGetserverAuthcodeParam> Parse(const Json::Value& v) override;
};

// "getsystemtime": the service's clock in ms since 1970; no request members.
class TGetServerTime : public TMethodOf<std::monostate, std::int64_t> {
public:
    TGetServerTime();

protected:
    std::unique_ptr<std::int64_t> Parse(const Json::Value& v) override;
};

// "getuserinfo": the bound mobile numbers and e-mail addresses; no request members.
class TGetUserinfoMethod : public TMethodOf<tagGetUserInfoParam> {
public:
    TGetUserinfoMethod();

protected:
    std::unique_ptr<tagGetUserInfoParam> Parse(const Json::Value& v) override;
};

// "modifypass".
class TModifyPwdMethod : public TMethodOf<tagModifyPwdParam> {
public:
    TModifyPwdMethod();

protected:
    void Fill(Json::Value& r, const tagModifyPwdParam& p) override;
};

// "modifyuser".
class TModifyuserMethod : public TMethodOf<tagModifyuserParam> {
public:
    TModifyuserMethod();

protected:
    void Fill(Json::Value& r, const tagModifyuserParam& p) override;
};

// "register": codes of 0 or more are success.
class TRegisterMethod : public TMethodOf<tagRegisterParam> {
public:
    TRegisterMethod();

protected:
    void Fill(Json::Value& r, const tagRegisterParam& p) override;
    std::unique_ptr<tagRegisterParam> Parse(const Json::Value& v) override;
};

// "sendpassauthcode": starts password recovery.
class TSendPassauthcodeMethod : public TMethodOf<tagSendPassauthcodeParam> {
public:
    TSendPassauthcodeMethod();

protected:
    void Fill(Json::Value& r, const tagSendPassauthcodeParam& p) override;
    std::unique_ptr<tagSendPassauthcodeParam> Parse(const Json::Value& v) override;
};

// "setphoto".
class TSetPhotoMethod : public TMethodOf<tagSetPhotoParam> {
public:
    TSetPhotoMethod();

protected:
    void Fill(Json::Value& r, const tagSetPhotoParam& p) override;
};

// "unbindmail".
class TUnBindMailMethod : public TMethodOf<tagUnBindMailParam> {
public:
    TUnBindMailMethod();

protected:
    void Fill(Json::Value& r, const tagUnBindMailParam& p) override;
};

// "unbindmobile".
class TUnBindMobileMethod : public TMethodOf<tagUnBindMobileParam> {
public:
    TUnBindMobileMethod();

protected:
    void Fill(Json::Value& r, const tagUnBindMobileParam& p) override;
};
