#pragma once
#include "records/accountrecords.h"
#include "service/base/methodof.h"

// The client's version, sent by the login, the re-login and the configuration request.
QString ClientVersionText();

// "login": signs an account in; the reply object becomes one tagLoginParam.
class TLoginMethod : public TMethodOf<tagLoginParam> {
public:
    TLoginMethod();

protected:
    void Fill(Json::Value& request, const tagLoginParam& p) override;
    std::unique_ptr<tagLoginParam> Parse(const Json::Value& value) override;
};
