#pragma once
#include "records/accountrecords.h"
#include "work/threadbase.h"

#include <QString>

#include <memory>

// Record of the user-information operations.
struct tagGetUserInfoPar {
    std::unique_ptr<tagGetUserInfoParam> userinfo;  // out, op 0
    int result = 0;                                 // out: the success flag 1/0, ops 1-5
    QString texta;                                  // in: mobile, photo, mail or user name
    QString textb;                                  // in: the password
};

// The user-information window's operations, by number:
//  0 the account's information   1 unbind the mobile (texta) with the password (textb)
//  2 set the photo (texta, base64)   3 unbind the mail (texta) with the password (textb)
//  4 bind the mail (texta)   5 change the user name (texta) with the password (textb)
// Every operation, also a number outside the list, ends with NotifyDone.
class TGetUserInfoThread final : public TThreadBase {
public:
    TGetUserInfoThread(int op, std::shared_ptr<tagGetUserInfoPar> record, WinId replyWindow = 0);
    int Op() const { return op_; }

protected:
    void Execute() override;

private:
    void Run(tagGetUserInfoPar& p);

    std::shared_ptr<tagGetUserInfoPar> record_;
    int op_;
};
