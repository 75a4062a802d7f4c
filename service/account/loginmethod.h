#pragma once
#include "records/accountrecords.h"
#include "service/base/methodof.h"

// The client's version, sent by the login, the re-login and the configuration request.
QString ClientVersionText();

// What a login's success must carry.
enum class LoginReply {
    Account,   // the account it signs in, one object (the login window)
    CodeOnly,  // nothing: the silent re-login looks at the code alone
};

// "login": signs an account in; the reply object becomes one tagLoginParam.
class TLoginMethod : public TMethodOf<tagLoginParam> {
public:
    explicit TLoginMethod(LoginReply reply = LoginReply::Account);

protected:
    void Fill(Json::Value& request, const tagLoginParam& p) override;
    std::unique_ptr<tagLoginParam> Parse(const Json::Value& value) override;
};
