#include "core/net/sessioncookie.h"
#include "service/account/serverconfig.h"
#include "shell/web/marketbasechrome.h"
#include "shell/web/meetings.h"
#include "shell/web/productaddress.h"
#include "shell/web/webmodule.h"
#include "shell/web/webview.h"
#include "tests/shell/accountfixture.h"
#include "work/operationrunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reads these at start-up. The browser engine's own code (QtWebEngineCore,
// built without the sanitizer) frees an 88-byte object of its own as a 24-byte base, which the
// sized-delete check reports on the first page; the check cannot be limited to one
// library, so it is off in this program alone. Every other check still runs here, and the
// check runs in all the other test programs.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

namespace {

// Before QApplication exists, as the program's entry does.
const bool kEngineSettings = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    return true;
}();

constexpr int kPageWaitMs = 30000;

// Runs `script` in the page and waits for its value.
QVariant Eval(IWebView* view, const QString& script)
{
    auto* engine = qobject_cast<QWebEngineView*>(view->Widget());
    if (!engine)
        return {};
    QVariant result;
    bool done = false;
    QEventLoop loop;
    engine->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kPageWaitMs, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return result;
}

// Waits until the page has defined onTesvariResult (route.html is loaded).
// True once the route page of `address`'s host answers; the page before it answers too until
// the new one has replaced it.
bool WaitForRoutePage(IWebView* view, const QString& address)
{
    const QUrl url(address);
    const QString host = url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kPageWaitMs) {
        if (Eval(view, "typeof onTesvariResult").toString() == "function"
            && Eval(view, "location.host").toString() == host)
            return true;
        QTest::qWait(100);
    }
    return false;
}

QJsonArray Results(IWebView* view)
{
    return QJsonDocument::fromJson(Eval(view, "JSON.stringify(window.tesvariResults || [])").toString().toUtf8()).array();
}

class WebEngineTest : public AccountWindowFixture {
protected:
    void SetUp() override
    {
        AccountWindowFixture::SetUp();
        SetOperationRunner(&sync);
        auto config = std::make_shared<tagConfigParam>();
        config->producturl = standin.BaseUrl() + "product/";
        config->exhiburl = standin.BaseUrl() + "exhibit/index.html";
        SetServerConfig(config);
        web = LoadWebModule();
        ASSERT_NE(web, nullptr);
    }
    void TearDown() override
    {
        SetServerConfig(nullptr);
        AccountWindowFixture::TearDown();
    }
    SyncOperationRunner sync;
    IWebModule* web = nullptr;
};

TEST_F(WebEngineTest, RoutePageGetsTheCardsAndFramesAndStrangersGetNothing)
{
    TfmMarketBaseChrome chrome(nullptr, *web);
    chrome.resize(800, 600);
    chrome.show();
    chrome.LoadUrl(BuildProductUrl("?action=100"));
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), BuildProductUrl("?action=100")));

    Eval(chrome.View(), "location.href = 'tesvari://card/getcards'");
    QJsonArray results;
    QTRY_VERIFY_WITH_TIMEOUT(!(results = Results(chrome.View())).isEmpty(), kPageWaitMs);
    ASSERT_EQ(results.size(), 1);
    const QJsonArray call = results[0].toArray();
    EXPECT_EQ(call[0].toString(), "getcards");
    EXPECT_EQ(call[2].toInt(), 0);
    const QJsonArray cards = QJsonDocument::fromJson(call[1].toString().toUtf8()).array();
    ASSERT_FALSE(cards.isEmpty()) << call[1].toString().toStdString();
    EXPECT_EQ(cards[0].toObject()["id"].toString(), "C10001");
    EXPECT_EQ(chrome.View()->Address(), BuildProductUrl("?action=100"));  // the page stayed

    // A sub-frame's navigation is not the bridge's.
    const qsizetype asked = standin.Bodies("enumcard_s").size();
    Eval(chrome.View(), "var f = document.createElement('iframe'); f.src = 'tesvari://card/getcards';"
                        "document.body.appendChild(f); 1");
    QTest::qWait(1500);
    EXPECT_EQ(Results(chrome.View()).size(), 1);
    EXPECT_EQ(standin.Bodies("enumcard_s").size(), asked);

    // The same page from another origin (another host name) is refused.
    const QUrl base(standin.BaseUrl());
    const QString stranger = QStringLiteral("http://localhost:%1/qo/product/route.html?action=100").arg(base.port());
    chrome.LoadUrl(stranger);
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), stranger));
    Eval(chrome.View(), "location.href = 'tesvari://card/getcards'");
    QTest::qWait(1500);
    EXPECT_TRUE(Results(chrome.View()).isEmpty());
    EXPECT_EQ(standin.Bodies("enumcard_s").size(), asked);
}

TEST_F(WebEngineTest, AlertAndConfirmAskThroughThePrompter)
{
    TfmMarketBaseChrome chrome(nullptr, *web);
    chrome.resize(600, 400);
    chrome.show();
    chrome.LoadUrl(BuildProductUrl("?action=100"));
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), BuildProductUrl("?action=100")));
    prompter.infoAnswers = {1, 2};
    EXPECT_EQ(Eval(chrome.View(), "alert('hello'); confirm('sure?') ? 'yes' : 'no'").toString(), "no");
    EXPECT_EQ(Boxes(), QStringList({"hello", "sure?"}));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].buttons, 0);
    EXPECT_EQ(prompter.asked[1].buttons, 1);
}

TEST_F(WebEngineTest, MeetingsPageGetsTheSessionAsACookieOnly)
{
    TfmMeetings meetings(nullptr, *web);
    meetings.resize(800, 600);
    meetings.show();
    QJsonObject request;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QJsonValue& r : standin.Admin("requests").array()) {
                if (r.toObject()["path"].toString() == "exhibit/index.html")
                    request = r.toObject();
            }
            return !request.isEmpty();
        }(),
        kPageWaitMs);
    EXPECT_EQ(request["cookie"].toString(), QString::fromLatin1(SessionIdValue()));
    const QJsonObject query = request["query"].toObject();
    EXPECT_EQ(query["userid"].toString(), g_UserInfo.UserId());
    EXPECT_FALSE(query.contains("sessionid"));
    for (const QString& value : query.keys())
        EXPECT_FALSE(query[value].toString().contains(QString::fromLatin1(SessionIdValue())));
}

}  // namespace
