#pragma once
#include "records/accountrecords.h"
#include "work/threadbase.h"

#include <QString>

#include <memory>

// The user-information window's operations.
enum class UserInfoOp {
    Read,          // the account's information
    UnbindMobile,  // the mobile (texta) with the password (textb)
    SetPhoto,      // the photo (texta, base64)
    UnbindMail,    // the mail (texta) with the password (textb)
    BindMail,      // the mail (texta)
    ChangeName,    // the user name (texta) with the password (textb)
};

// Record of the user-information operations.
struct tagGetUserInfoPar {
    std::unique_ptr<tagGetUserInfoParam> userinfo;  // out, Read
    int result = 0;                                 // out: the success flag 1/0 of the others
    QString texta;                                  // in: mobile, photo, mail or user name
    QString textb;                                  // in: the password
};

// Runs one UserInfoOp. Every operation ends with NotifyDone.
class TGetUserInfoThread final : public TThreadBase {
public:
    TGetUserInfoThread(UserInfoOp op, std::shared_ptr<tagGetUserInfoPar> record, WinId replyWindow = 0);
    UserInfoOp Op() const { return op_; }

protected:
    void Execute() override;

private:
    void Run(tagGetUserInfoPar& p);

    std::shared_ptr<tagGetUserInfoPar> record_;
    UserInfoOp op_;
};
