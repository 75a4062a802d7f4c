#pragma once
#include "records/accountrecords.h"

#include <memory>

// The records of the user-information operations (UserInfoOps), one per operation, so reading
// another operation's result does not compile. A record is shared by the window and the thread
// (std::shared_ptr): the window fills the inputs, the thread writes the outputs, and the window
// reads them only after the report.

// The record of an operation that calls one service method: the method's own request record
// (in) and the operation's result (out).
template <class Request, class Result>
struct tagUserInfoMethodOp {
    Request request;  // in
    Result result{};  // out
};

// UnbindMobile (request.mobile with request.password), UnbindMail (request.mail with
// request.password), BindMail (request.mail), ChangeName (request.username with
// request.password), SetPhoto (request.photo, base64): the success flag 1/0.
using tagUnbindMobile = tagUserInfoMethodOp<tagUnBindMobileParam, int>;
using tagUnbindMail = tagUserInfoMethodOp<tagUnBindMailParam, int>;
using tagBindMail = tagUserInfoMethodOp<tagBindMailParam, int>;
using tagChangeName = tagUserInfoMethodOp<tagModifyuserParam, int>;
using tagSetPhoto = tagUserInfoMethodOp<tagSetPhotoParam, int>;

// Read: the account's information.
struct tagReadUserInfo {
    std::unique_ptr<tagGetUserInfoParam> result;  // out: null when the service gave none
};
