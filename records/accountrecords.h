#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

// The account record: request and reply of "login", the logged-in account (g_UserInfo)
// and one row of the local account history. The history keeps no password in its rows;
// a remembered one lives in the desktop keyring and is filled in here when read.
struct tagLoginParam {
    QString aid;       // account text as typed: user name, mobile number or e-mail
    QString password;  // as typed; never stored in a table
    QString version;
    int tries = 0;
    QString userid;
    int usertype = 0;
    int userno = 0;
    QString name;
    int reserved = 0;
    int remember = 0;  // 1 when the password is remembered on this computer
    int companycount = 0;
    QString updateurl;
    QString updatecontent;
    QString producturl;
    QString qourl;
};

// Account and configuration methods. Request records are the caller's; reply records are
// made by the method with every text "" and every number 0.

// "authcodemodipass": a new password after an auth-code check.
struct tagAuthcodemodipassParam {
    QString aid;  // sent only when not empty
    QString newpass;
};

// "bindmail".
struct tagBindMailParam {
    QString mail;
};

// "bindmobile": the reply names the code to send by SMS and the gateway's number.
struct tagBindMobileParam {
    QString mobile;
    int authmode = 0;
    QString authcode;
    QString sendmobile;
};

// "checkuser".
struct tagUserNameCheckParam {
    QString username;
};

// "getconfigurl": the service configuration, fetched before the first login.
struct tagConfigParam {
    QString version;
    QString updateurl;
    QString msghost;  // "msg://host" or "msgs://host"
    int msgport = 0;
    QString qourl;  // the service base address for the server methods
    QString imageurl;
    QString fonturl;  // the font server's base address
    QString exhiburl;
    QString updatecontent;
    QString weburl;
    QString producturl;
};

// "getfontlist": one font the card designer can download.
struct tagFontParam {
    int pageno = 0;
    QString fontname;
    QString localname;
    int type = 0;  // style bits: 1 regular, 2 bold, 4 italic, 8 bold italic
};

// "getmobileok": has the SMS of a registration (type 0), recovery (1) or binding (2) arrived.
struct tagGetMobileokParam {
    QString mobile;  // sent only when not empty
    int type = 0;
    QString authcode;
};

// "getphoto": the photo of a user, a card or a group (one of the three ids is set).
struct tagGetPhotoParam {
    QString photo;  // base64
    std::int64_t addtime = 0;
    QString userid;
    QString cardid;
    QString groupid;
};

// "getserverauthcode": the one-time code of the message connection's login.
struct tagGetserverAuthcodeParam {
    int servercode = 0;
    QString reserved;
    QString authcode;
    std::int64_t timestamp = 0;
};

// "getuserinfo": the bound mobile numbers and e-mail addresses.
struct tagGetUserInfoParam {
    QStringList mobiles;
    QStringList mails;
    QString username;
    int usertype = 0;
};

// "modifypass".
struct tagModifyPwdParam {
    QString oldpass;
    QString newpass;
};

// "modifyuser": a new user name, sent with the password.
struct tagModifyuserParam {
    QString username;
    QString password;
};

// "register". The mode decides which members are sent: 0 user name, 1 e-mail, 2 mobile
// by SMS (no password; the reply names the code to send), 10 company.
struct tagRegisterParam {
    QString username;  // the user name (mode 0) or the e-mail address (modes 1 and 10)
    QString password;
    QString name;  // company name (mode 10)
    QString contactp;
    QString contactt;
    QString imagecode;
    int branchcode = 0;
    int type = 10;
    QString userid;
    QString authcode;
    QString sendmobile;
    int userno = 0;
};

// "sendpassauthcode": start password recovery by e-mail (authmode 0) or SMS (1).
struct tagSendPassauthcodeParam {
    QString aid;
    int authmode = 0;
    QString authcode;
    QString sendmobile;
};

// "setphoto".
struct tagSetPhotoParam {
    QString photo;  // base64
};

// "unbindmail".
struct tagUnBindMailParam {
    QString mail;
    QString password;
};

// "unbindmobile".
struct tagUnBindMobileParam {
    QString mobile;
    QString password;
};
