#pragma once
#include <QString>

// The account record: request and reply of "login", the logged-in account (g_UserInfo)
// and one row of the local account history. The history keeps no password in its rows;
// a remembered one lives in the desktop keyring and is filled in here when read.
struct tagLoginParam {
    QString aid;            // account text as typed: user name, mobile number or e-mail
    QString password;       // as typed; never stored in a table
    QString version;
    int tries = 0;
    QString userid;
    int usertype = 0;
    int userno = 0;
    QString name;
    int reserved = 0;
    int remember = 0;       // 1 when the password is remembered on this computer
    int companycount = 0;
    QString updateurl;
    QString updatecontent;
    QString producturl;
    QString qourl;
};
