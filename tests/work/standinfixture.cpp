#include "tests/work/standinfixture.h"

#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "records/accountrecords.h"
#include "service/account/loginmethod.h"

#include <QJsonDocument>
#include <QTcpServer>

void StandinFixture::SetUp()
{
    ASSERT_TRUE(standin.Started());
    SetServerUrl(standin.BaseUrl());
    ClearSessionCookie();
    tagLoginParam p;
    p.aid = "demo";
    p.password = "demo123";
    p.version = ClientVersionText();
    TLoginMethod login;
    login.Params = &p;
    ASSERT_TRUE(login.Execute() && login.GetReturnCode() == 0) << "demo login";
    // Must follow the login, whose own request would otherwise show up among those the test
    // counts.
    ClearRequests();
    LastMethodResult = kUntouched;
}

QJsonArray StandinFixture::Requests(const QString& path) const
{
    QJsonArray out;
    for (const QJsonValue& r : standin.Admin("requests").array())
        if (r["path"].toString() == path)
            out.append(r);
    return out;
}

QList<QJsonObject> StandinFixture::Bodies(const QString& path) const
{
    QList<QJsonObject> out;
    for (const QJsonValue& r : Requests(path))
        out << QJsonDocument::fromJson(r["body"].toString().toUtf8()).object();
    return out;
}

void UseUnreachableService()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // Read before close, since a closed server no longer has a port to report.
    const quint16 port = probe.serverPort();
    probe.close();
    SetServerUrl(QStringLiteral("http://127.0.0.1:%1/qo/").arg(port));
}
