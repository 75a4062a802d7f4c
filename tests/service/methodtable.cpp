#include "tests/service/methodtable.h"

#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "service/account/loginmethod.h"
#include "service/base/replykeys.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace methodtable {

namespace {
// Tables give bodies without the final newline, so {} is compared as {} plus a newline, while an
// empty body stays empty.
QByteArray WireBody(const QByteArray& body)
{
    return body.isEmpty() ? QByteArray() : body + "\n";
}

// While it lives, the log is on and written under a home of its own, and every method and key
// counts as never met.
class TLogCapture {
public:
    // The old values are saved before the body changes them. HOME has to change before LogFolder()
    // is asked, so that the folder is made under the temporary home.
    TLogCapture() : oldHome_(qgetenv("HOME")), oldPrintLog_(g_PrintLog.load())
    {
        qputenv("HOME", home_.path().toUtf8());
        QDir().mkpath(LogFolder());
        g_PrintLog = 1;
        ForgetMissingReplyKeys();
    }
    // Runs before home_ is destroyed, so HOME never names a deleted folder.
    ~TLogCapture()
    {
        g_PrintLog = oldPrintLog_;
        qputenv("HOME", oldHome_);
    }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // The lines that tell `method`'s answer had no `key`.
    int MissingKeyLines(const QString& method, const QString& key) const
    {
        // Must match the wording of the log line exactly, or the count is 0.
        const QByteArray line = QStringLiteral("%1: the answer has no \"%2\"").arg(method, key).toUtf8();
        return int(testsupport::ReadFile(LogFolder() + "tesvariPersonClient.txt").count(line));
    }

private:
    QTemporaryDir home_;
    QByteArray oldHome_;
    int oldPrintLog_;
};

}  // namespace

// Takes a factory because each answer needs a new method object, with no items or total left from
// another.
void ExpectListlessSuccessIsEmpty(const std::function<std::unique_ptr<TBaseMethod>()>& make)
{
    const std::unique_ptr<TBaseMethod> probe = make();
    const QString key = probe->ListKey;
    // Without a list key there is no list to leave out.
    if (key.isEmpty())
        return;
    const QString path = probe->MethodPath;
    // What the method declares of its list and its total decides what its answers may leave out.
    const bool listOptional = probe->ListUsage() == ReplyKey::Optional;
    const bool totalExpected = probe->TotalUsage() == ReplyKey::Expected;
    struct Listless {
        const char* name;
        QString reply;
        bool lacksList;
        bool lacksTotal;
        int total;
    };
    // A missing list does not cost the total: tcount 4 is still read. Without tcount the total is
    // 0.
    const Listless listless[] = {
        {"list missing", R"({"returnCode":0,"returnValue":{"tcount":4,"currenttime":5}})", true, false, 4},
        {"list null", QStringLiteral(R"({"returnCode":0,"returnValue":{"%1":null,"tcount":4}})").arg(key), true, false,
         4},
        {"total missing", QStringLiteral(R"({"returnCode":0,"returnValue":{"%1":[]}})").arg(key), false, true, 0},
        {"both missing", R"({"returnCode":0,"returnValue":{}})", true, true, 0},
        {"no value", R"({"returnCode":0})", true, true, 0},
        {"a null value", R"({"returnCode":0,"returnValue":null})", true, true, 0},
    };
    for (const Listless& answer : listless) {
        SCOPED_TRACE(answer.name);
        // A new capture for each answer forgets the keys already reported, so each row can expect
        // its own line.
        const TLogCapture log;
        testsupport::FakeHttpTransport http;
        std::unique_ptr<TBaseMethod> m = make();
        // The second round on the same object shows that a missing key is logged once, not twice,
        // and that the total is not added up.
        for (int time = 0; time < 2; ++time) {
            http.PushText(answer.reply);
            ASSERT_TRUE(m->Execute()) << "an answer without its list is an empty list";
            EXPECT_EQ(m->GetReturnCode(), 0);
            EXPECT_EQ(m->GetItemCount(), 0);
            EXPECT_EQ(m->GetTotalCount(), answer.total);
        }
        // A list declared optional may be missing without any log line.
        EXPECT_EQ(log.MissingKeyLines(path, key), answer.lacksList && !listOptional ? 1 : 0);
        EXPECT_EQ(log.MissingKeyLines(path, "tcount"), answer.lacksTotal && totalExpected ? 1 : 0);
    }
    // Here the key is present but holds text, a number or an object. An optional list tolerates
    // that; otherwise the answer is unreadable.
    const QString noList[] = {
        QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":2,"%1":"none"}})").arg(key),
        QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":2,"%1":7}})").arg(key),
        QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":2,"%1":{"id":"a"}}})").arg(key),
    };
    for (const QString& reply : noList) {
        SCOPED_TRACE(reply.toStdString());
        testsupport::FakeHttpTransport http;
        http.PushText(reply);
        std::unique_ptr<TBaseMethod> m = make();
        EXPECT_EQ(m->Execute(), listOptional);
        EXPECT_EQ(m->LastFailure(), listOptional ? TBaseMethod::Failure::None : TBaseMethod::Failure::Unreadable);
    }
    // Both replies go to one object, so this also shows that an unreadable answer does not spoil
    // the next Execute.
    testsupport::FakeHttpTransport http;
    http.PushText(R"({"returnCode":0,"returnValue":"none"})");
    http.PushText(R"({"returnCode":-2})");
    std::unique_ptr<TBaseMethod> m = make();
    EXPECT_FALSE(m->Execute()) << "a value that is neither a list nor an object";
    EXPECT_EQ(m->LastFailure(), TBaseMethod::Failure::Unreadable);
    EXPECT_TRUE(m->Execute()) << "a failure code needs no list";
    EXPECT_EQ(m->GetReturnCode(), -2);
}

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
        // Runs while m still holds the reply of this case.
        if (c.check)
            c.check(*m);
        ExpectListlessSuccessIsEmpty(c.make);
    }
}

void RunOnStandin(const std::vector<Case>& cases, const testsupport::Standin& standin)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TBaseMethod> m = c.make();
        ASSERT_TRUE(m->Execute());
        // The service keeps earlier bodies for the same path, so the last one belongs to this
        // case.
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

// Also returns the outcome, because a failed EXPECT does not stop the caller.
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
    // Execute alone only tells that an answer was read; a refused login shows in the code.
    const bool ok = login.Execute() && login.GetReturnCode() == 0;
    EXPECT_TRUE(ok) << "login as " << aid.toStdString();
    return ok;
}

}  // namespace methodtable
