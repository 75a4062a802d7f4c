#pragma once
// Helpers of the method family tests: one request through the recording fake transport, one
// canned reply parsed, and a logged-in session on a stand-in service.
#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "service/account/loginmethod.h"
#include "service/base/sessionlogin.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace methodcases {

struct Sent {
    QString path;
    QByteArray body;
};

// What method M posts for the record `p` (null: no record). The reply is a failure's, which
// every method reads whatever its success must carry.
template <class M>
Sent SendOnce(const typename M::Param* p)
{
    testsupport::FakeHttpTransport http;
    http.PushText(R"({"returnCode":-1})");
    M m;
    m.Params = p;
    EXPECT_TRUE(m.Execute());
    const auto calls = http.Calls();
    if (calls.isEmpty())
        return {};
    return {calls.front().path, calls.front().body};
}

// A request case: the class's path and the exact body it must post.
struct RequestCase {
    const char* name;
    std::function<Sent()> send;
    const char* path;
    const char* body;  // "" for an empty body
};

inline void CheckRequests(std::initializer_list<RequestCase> cases)
{
    for (const RequestCase& c : cases) {
        const Sent s = c.send();
        EXPECT_EQ(s.path, QString::fromUtf8(c.path)) << c.name;
        EXPECT_EQ(s.body.toStdString(), std::string(c.body)) << c.name;
    }
}

// Method M after reading `reply`, for its items and codes.
template <class M>
std::unique_ptr<M> ReadReply(const QByteArray& reply, const typename M::Param* p = nullptr)
{
    testsupport::FakeHttpTransport http;
    http.Push({200, reply});
    auto m = std::make_unique<M>();
    m->Params = p;
    EXPECT_TRUE(m->Execute()) << reply.toStdString();
    return m;
}

// Logs the demo account in on the service at `baseUrl`, as the login window does.
inline bool LoginDemo(const QString& baseUrl)
{
    SetServerUrl(baseUrl);
    ClearSessionCookie();
    tagLoginParam p;
    p.aid = "demo";
    p.password = "demo123";
    p.version = ClientVersionText();
    TLoginMethod m;
    m.Params = &p;
    if (!m.Execute() || m.GetReturnCode() != 0)
        return false;
    tagLoginParam user = *m.GetItem(0);
    user.aid = p.aid;
    g_UserInfo.Set(user);
    SetSessionLogin(p);
    return true;
}

inline void Logout()
{
    ClearSessionCookie();
    ClearSessionLogin();
    g_UserInfo.Clear();
}

}  // namespace methodcases
