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

// A success of a method with a list key that lacks its list is no empty list: it is refused as
// an answer that cannot be read, and the list window tells a failure with Retry. Only the
// company pool's upload names its list (the cards it found twice) when it has rows.
void ExpectListRequired(const Case& c)
{
    const QString key = QString::fromUtf8(c.make()->ListKey.toUtf8());
    if (key.isEmpty())
        return;
    const bool optional = c.make()->MethodPath == QLatin1String("addcardtocompany");
    const QString lacking[] = {
        R"({"returnCode":0})",
        R"({"returnCode":0,"returnValue":null})",
        R"({"returnCode":0,"returnValue":{"tcount":2,"currenttime":5}})",
        QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":2,"%1":{}}})").arg(key),
        R"({"returnCode":0,"returnValue":"none"})",
    };
    for (const QString& reply : lacking) {
        SCOPED_TRACE(reply.toStdString());
        testsupport::FakeHttpTransport http;
        http.PushText(reply);
        std::unique_ptr<TBaseMethod> m = c.make();
        EXPECT_EQ(m->Execute(), optional);
        EXPECT_EQ(m->LastFailure(), optional ? TBaseMethod::Failure::None : TBaseMethod::Failure::Unreadable);
    }
    testsupport::FakeHttpTransport http;
    http.PushText(QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":0,"%1":[]}})").arg(key));
    http.PushText(R"({"returnCode":-2})");
    std::unique_ptr<TBaseMethod> m = c.make();
    EXPECT_TRUE(m->Execute()) << "an empty list is a list";
    EXPECT_EQ(m->GetItemCount(), 0);
    EXPECT_TRUE(m->Execute()) << "a failure code needs no list";
    EXPECT_EQ(m->GetReturnCode(), -2);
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
        ExpectListRequired(c);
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
