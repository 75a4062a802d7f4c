#include "tests/cards/makecardfixture.h"

#include "core/base/globals.h"
#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/text/relogin.h"
#include "service/account/loginmethod.h"
#include "service/base/sessionlogin.h"
#include "work/operationrunner.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace {

SyncOperationRunner syncRunner;

}  // namespace

// A failed ASSERT in here skips the test body but not TearDown, which therefore has to work after
// a login that was never made.
void MakeCardFixture::SetUp()
{
    ASSERT_TRUE(standin.Started());
    SetServerUrl(standin.BaseUrl());
    ClearSessionCookie();
    tagLoginParam p;
    p.aid = QStringLiteral("demo");
    p.password = QStringLiteral("demo123");
    p.version = ClientVersionText();
    TLoginMethod login;
    login.Params = &p;
    ASSERT_TRUE(login.Execute());
    ASSERT_EQ(login.GetReturnCode(), 0);
    tagLoginParam user = *login.GetItem(0);
    user.aid = p.aid;
    g_UserInfo.Set(user);
    SetSessionLogin(p);
    SetOperationRunner(&syncRunner);
    // The lambda holds this fixture, so TearDown must drop the prompt before the fixture is
    // destroyed.
    SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
    standin.Admin(QStringLiteral("clear"));
    LastMethodResult = 0;
}

void MakeCardFixture::TearDown()
{
    // EXPECT and not ASSERT, so that a failed dialog check does not skip the resets below.
    EXPECT_EQ(driver.Pending(), 0) << "a dialog the test expected never came up";
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join(' ').toStdString();
    SetReloginPrompt(nullptr);
    SetOperationRunner(nullptr);
    ClearSessionLogin();
    ClearSessionCookie();
    g_UserInfo.Clear();
    LastMethodResult = 0;
}

QStringList MakeCardFixture::Boxes() const
{
    QStringList texts;
    // Prompts of any other kind are left out, so an empty result does not prove that nothing was
    // asked.
    for (const auto& q : prompter.asked)
        if (q.kind == QStringLiteral("info"))
            texts << q.text;
    return texts;
}

QList<QJsonObject> MakeCardFixture::Bodies(const QString& path) const
{
    QList<QJsonObject> out;
    // A body that is not a JSON object adds an empty one, which keeps the count equal to the
    // number of requests.
    for (const QByteArray& body : standin.Bodies(path))
        out << QJsonDocument::fromJson(body).object();
    return out;
}

QStringList MakeCardFixture::Paths() const
{
    QStringList paths;
    const QJsonArray requests = standin.Admin(QStringLiteral("requests")).array();
    for (const QJsonValue& r : requests)
        paths << r.toObject().value(QStringLiteral("path")).toString();
    return paths;
}

void MakeCardFixture::SeedTemplates(const QList<QJsonObject>& templates) const
{
    QJsonArray list;
    for (const QJsonObject& t : templates)
        list.append(t);
    standin.Admin(QStringLiteral("setdata"), QJsonDocument(QJsonObject{{"key", "cardtemps"}, {"value", list}}));
}

QString CardFixture(const QString& name)
{
    return QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath(QStringLiteral("tests/card/data/") + name)));
}

QString NamedCard(const QString& name, const QString& company)
{
    auto item = [](int kind, const QString& text, int y) {
        return QStringLiteral("<I><TP>%1</TP><T>%2</T><P><x>5.00</x><y>%3.00</y><h>5.00</h><w>40.00</w><d>0</d>"
                              "<f>微软雅黑</f><s>10</s><c>000000</c><m>0</m><b>0</b></P></I>")
            .arg(kind)
            .arg(text.toHtmlEscaped())
            .arg(y);
    };
    // An empty name or company leaves its item out altogether: NamedCard("甲", {}) has the one item
    // of type 101 at y 5.00.
    QString items;
    if (!name.isEmpty())
        items += item(101, name, 5);
    if (!company.isEmpty())
        items += item(102, company, 15);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><C><S><NO>1</NO>%1"
                          "<P><h>55.00</h><w>90.00</w><c>FFFFFF</c></P></S></C>")
        .arg(items);
}

void EndWhen(QDialog& dialog, std::function<bool()> ready, int result)
{
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, &dialog, [poll, &dialog, ready, result] {
        if (!ready())
            return;
        // Stopped before done(), so that no later tick ends the dialog a second time.
        poll->stop();
        dialog.done(result);
    });
    poll->start(20);
}
