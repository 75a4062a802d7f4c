#include "tests/service/methodtable.h"

#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "service/account/loginmethod.h"
#include "tests/common/fakehttptransport.h"

#include <gtest/gtest.h>

namespace methodtable {

namespace {
QByteArray WireBody(const QByteArray& body)
{
    return body.isEmpty() ? QByteArray() : body + "\n";
}
}  // namespace

void RunOnFake(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FakeHttpTransport http;
        http.PushText(QString::fromUtf8(c.reply));
        std::unique_ptr<TBaseMethod> m = c.make();
        ASSERT_TRUE(m->Execute());
        ASSERT_EQ(http.Calls().size(), 1);
        EXPECT_EQ(http.Calls()[0].path, m->MethodPath);
        EXPECT_EQ(http.Calls()[0].body, WireBody(c.body));
        if (c.check)
            c.check(*m);
    }
}

void RunOnStandin(const std::vector<Case>& cases, const testsupport::Standin& standin)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TBaseMethod> m = c.make();
        ASSERT_TRUE(m->Execute());
        const QList<QByteArray> bodies = standin.Bodies(m->MethodPath);
        ASSERT_FALSE(bodies.isEmpty());
        EXPECT_EQ(bodies.last(), WireBody(c.body));
        if (c.standinCode != kAnyCode) {
            // The checks read the items of a success: without them they would only crash.
            ASSERT_EQ(m->GetReturnCode(), c.standinCode) << m->GetTip().toStdString();
        }
        if (c.standinCheck)
            c.standinCheck(*m);
    }
}

bool LogInToStandin(const testsupport::Standin& standin, const QString& aid, const QString& password)
{
    EXPECT_TRUE(standin.Started());
    if (!standin.Started())
        return false;
    SetServerUrl(standin.BaseUrl());
    ClearSessionCookie();
    tagLoginParam p;
    p.aid = aid;
    p.password = password;
    p.version = ClientVersionText();
    TLoginMethod login;
    login.Params = &p;
    const bool ok = login.Execute() && login.GetReturnCode() == 0;
    EXPECT_TRUE(ok) << "login as " << aid.toStdString();
    return ok;
}

}  // namespace methodtable
