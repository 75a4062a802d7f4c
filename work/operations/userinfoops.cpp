/*
 * Each function pairs the page's shared record with a lambda that makes one account call, and
 * returns the thread unstarted. Once resumed, the thread runs the lambda on the record and then
 * reports. Read stores the record it gets, while the others reduce the reply to a 1/0 flag through
 * ResultFlag.
 */
#include "work/operations/userinfoops.h"
#include "work/operations/recordoperation.h"

#include "work/facades/account.h"
#include "work/threads/resultflag.h"

#include <utility>

namespace UserInfoOps {
namespace {

// The thread of operation `name`.
template <class R, class Run>
Operation On(const char* name, std::shared_ptr<R> record, Run run)
{
    // `name` is kept as a pointer until the thread runs, so it must be a literal.
    return OnRecord("user information", name, std::move(record), std::move(run));
}

}  // namespace

Operation Read(std::shared_ptr<tagReadUserInfo> p)
{
    return On("Read", std::move(p), [](tagReadUserInfo& r) { r.result = CtrlGetUserinfo(); });
}

Operation UnbindMobile(std::shared_ptr<tagUnbindMobile> p)
{
    return On("UnbindMobile", std::move(p), [](tagUnbindMobile& r) {
        // The inputs are read when the thread runs, so the page must leave them alone until the
        // report.
        r.result = ResultFlag(CtrlUnBindMobile(r.request.mobile, r.request.password));
    });
}

Operation SetPhoto(std::shared_ptr<tagSetPhoto> p)
{
    return On("SetPhoto", std::move(p), [](tagSetPhoto& r) { r.result = ResultFlag(CtrlSetPhoto(r.request.photo)); });
}

Operation UnbindMail(std::shared_ptr<tagUnbindMail> p)
{
    return On("UnbindMail", std::move(p),
              [](tagUnbindMail& r) { r.result = ResultFlag(CtrlUnBindMail(r.request.mail, r.request.password)); });
}

Operation BindMail(std::shared_ptr<tagBindMail> p)
{
    return On("BindMail", std::move(p), [](tagBindMail& r) { r.result = ResultFlag(CtrlBindMail(r.request.mail)); });
}

Operation ChangeName(std::shared_ptr<tagChangeName> p)
{
    return On("ChangeName", std::move(p),
              [](tagChangeName& r) { r.result = ResultFlag(CtrlModifyuser(r.request.username, r.request.password)); });
}

}  // namespace UserInfoOps
