#pragma once
#include "work/operations/operationthread.h"
#include "work/operations/userinfoopsrecords.h"

#include <memory>

// The operations of the user-information page, made as the group operations are (GroupOps):
// each makes the thread the page runs behind its wait box, which runs the named call on a
// pooled worker, writes the outcome into the operation's shared record (userinfoopsrecords.h)
// and reports, also when the call failed.
namespace UserInfoOps {

// The account's user name, mobile numbers and mail addresses.
Operation Read(std::shared_ptr<tagReadUserInfo> p);
// Unbinds mobile request.mobile, confirmed by request.password.
Operation UnbindMobile(std::shared_ptr<tagUnbindMobile> p);
// Sets the user's photo.
Operation SetPhoto(std::shared_ptr<tagSetPhoto> p);
// Unbinds mail request.mail, confirmed by request.password.
Operation UnbindMail(std::shared_ptr<tagUnbindMail> p);
// Binds mail request.mail.
Operation BindMail(std::shared_ptr<tagBindMail> p);
// Gives the account user name request.username, confirmed by request.password.
Operation ChangeName(std::shared_ptr<tagChangeName> p);

}  // namespace UserInfoOps
