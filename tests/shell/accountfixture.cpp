#include "tests/shell/accountfixture.h"

#include "core/base/globals.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/store/accountstore.h"
#include "service/account/loginmethod.h"
#include "service/base/sessionlogin.h"
#include "shell/waitbox/showinfo.h"
#include "work/operationrunner.h"

#include <QDir>
#include <QJsonDocument>

void AccountWindowFixture::SetUp()
{
    ASSERT_TRUE(standin.Started());
    SetServerUrl(standin.BaseUrl());
    ClearSessionCookie();
    SetKeyring(&keyring);
    const QString folder = home.Path() + QStringLiteral("/data/");
    QDir().mkpath(folder);
    store = std::make_unique<TdmOtherStore>(folder);
    ASSERT_TRUE(store->OpenLocalDb());
    ASSERT_EQ(LogIn(QStringLiteral("demo"), QStringLiteral("demo123")), 0);
    LastMethodResult = 0;
}

void AccountWindowFixture::TearDown()
{
    threads.WaitAll();
    TfrmShowInfo::SetDefaultTimeoutMs(30000);
    SetOperationRunner(nullptr);
    ClearSessionLogin();
    ClearSessionCookie();
    g_UserInfo.Clear();
    store.reset();
    // The global keyring points at a member of this fixture, so it is unset before that member is
    // destroyed.
    SetKeyring(nullptr);
    LastMethodResult = 0;
}

// Returns 0, the service's negative code, or kResultRequestFailed when the request itself fails.
// Only a success changes the stored user, session and table.
int AccountWindowFixture::LogIn(const QString& aid, const QString& password)
{
    tagLoginParam p;
    p.aid = aid;
    p.password = password;
    p.version = ClientVersionText();
    TLoginMethod login;
    login.Params = &p;
    if (!login.Execute())
        return kResultRequestFailed;
    if (login.GetReturnCode() < 0)
        return login.GetReturnCode();
    tagLoginParam user = *login.GetItem(0);
    user.aid = aid;
    g_UserInfo.Set(user);
    SetSessionLogin(p);
    DbUserSave(aid, password, 0);
    return 0;
}

// Prompts of a kind other than "info" are left out.
QStringList AccountWindowFixture::Boxes() const
{
    QStringList texts;
    for (const auto& q : prompter.asked)
        if (q.kind == QStringLiteral("info"))
            texts << q.text;
    return texts;
}

QList<QJsonObject> AccountWindowFixture::Bodies(const QString& path) const
{
    QList<QJsonObject> out;
    for (const QByteArray& body : standin.Bodies(path))
        out << QJsonDocument::fromJson(body).object();
    return out;
}

// Gives a null value when the answer is neither an array nor an object.
QJsonValue AccountWindowFixture::Data(const QString& key) const
{
    const QJsonDocument d = standin.Admin(QStringLiteral("data"), QJsonDocument(QJsonObject{{"key", key}}));
    if (d.isArray())
        return d.array();
    if (d.isObject())
        return d.object();
    return QJsonValue();
}

void AccountWindowFixture::SetData(const QString& key, const QJsonValue& value) const
{
    standin.Admin(QStringLiteral("setdata"), QJsonDocument(QJsonObject{{"key", key}, {"value", value}}));
}
