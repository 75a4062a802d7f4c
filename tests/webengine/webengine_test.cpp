#include "core/net/sessioncookie.h"
#include "service/account/serverconfig.h"
#include "shell/web/marketbasechrome.h"
#include "shell/web/meetings.h"
#include "shell/web/productaddress.h"
#include "shell/web/webmodule.h"
#include "shell/web/webview.h"
#include "tests/common/modaldriver.h"
#include "tests/common/owndisplay.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountfixture.h"
#include "work/operationrunner.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>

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

// Before QApplication exists. (This program links the engine, which asks for the shared OpenGL
// context as it loads; the program's own late open of the engine is timed in bench/web.)
const bool kEngineSettings = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    return true;
}();

constexpr int kPageWaitMs = 30000;

// The engine's view behind the program's.
QWebEngineView* Engine(IWebView* view)
{
    return qobject_cast<QWebEngineView*>(view->Widget());
}

// Runs `script` in the page and waits for its value.
QVariant Eval(IWebView* view, const QString& script)
{
    auto* engine = Engine(view);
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
    return QTest::qWaitFor(
        [&] {
            return Eval(view, "typeof onTesvariResult").toString() == "function"
                && Eval(view, "location.host").toString() == host;
        },
        kPageWaitMs);
}

QJsonArray Results(IWebView* view)
{
    return QJsonDocument::fromJson(Eval(view, "JSON.stringify(window.tesvariResults || [])").toString().toUtf8())
        .array();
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(results = Results(chrome.View())).isEmpty(); }, kPageWaitMs));
    ASSERT_EQ(results.size(), 1);
    const QJsonArray call = results[0].toArray();
    EXPECT_EQ(call[0].toString(), "getcards");
    EXPECT_EQ(call[2].toInt(), 0);
    const QJsonArray cards = QJsonDocument::fromJson(call[1].toString().toUtf8()).array();
    ASSERT_FALSE(cards.isEmpty()) << call[1].toString().toStdString();
    EXPECT_EQ(cards[0].toObject()["id"].toString(), "C10001");
    EXPECT_EQ(chrome.View()->Address(), BuildProductUrl("?action=100"));  // the page stayed

    // A sub-frame's navigation is not the bridge's.
    qsizetype asked = standin.Bodies("enumcard_s").size();
    Eval(chrome.View(),
         "var f = document.createElement('iframe'); f.src = 'tesvari://card/getcards';"
         "document.body.appendChild(f); 1");
    // The page's own call after it is answered once the bridge is past the sub-frame's.
    Eval(chrome.View(), "location.href = 'tesvari://card/getcards'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Results(chrome.View()).size() >= 2; }, kPageWaitMs));
    EXPECT_EQ(Results(chrome.View()).size(), 2);
    EXPECT_EQ(standin.Bodies("enumcard_s").size(), asked + 1);

    // The same page from another origin (another host name) is refused.
    asked = standin.Bodies("enumcard_s").size();
    const QUrl base(standin.BaseUrl());
    const QString stranger = QStringLiteral("http://localhost:%1/qo/product/route.html?action=100").arg(base.port());
    chrome.LoadUrl(stranger);
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), stranger));
    Eval(chrome.View(), "location.href = 'tesvari://card/getcards'");
    // The stranger's call is behind the own page's that comes after it.
    const QString own = BuildProductUrl("?action=100");
    chrome.LoadUrl(own);
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), own));
    Eval(chrome.View(), "location.href = 'tesvari://card/getcards'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Results(chrome.View()).isEmpty(); }, kPageWaitMs));
    EXPECT_EQ(standin.Bodies("enumcard_s").size(), asked + 1) << "the stranger was answered";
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonValue& r : standin.Admin("requests").array()) {
                if (r.toObject()["path"].toString() == "exhibit/index.html")
                    request = r.toObject();
            }
            return !request.isEmpty();
        },
        kPageWaitMs));
    EXPECT_EQ(request["cookie"].toString(), QString::fromLatin1(SessionIdValue()));
    const QJsonObject query = request["query"].toObject();
    EXPECT_EQ(query["userid"].toString(), g_UserInfo.UserId());
    EXPECT_FALSE(query.contains("sessionid"));
    for (const QString& value : query.keys())
        EXPECT_FALSE(query[value].toString().contains(QString::fromLatin1(SessionIdValue())));
}

// Records what reaches the desktop's own handlers of a few schemes: the engine hands an address
// there itself when a page's navigation check lets an unknown scheme pass.
class DesktopUrlSpy : public QObject {
    Q_OBJECT
public:
    explicit DesktopUrlSpy(QStringList schemes) : schemes_(std::move(schemes))
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~DesktopUrlSpy() override
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }

private:
    QStringList schemes_;
};

// What the prompter was asked, for a failure's message.
std::string Asked(const testsupport::ScriptedPrompter& prompter)
{
    std::string out;
    for (const auto& q : prompter.asked)
        out += (q.kind + ": " + q.text + "\n").toStdString();
    return out;
}

// Adds a link to the page and follows it as a user does: focus, then Enter. After a navigation
// to another site the engine drops the keys sent before the new page's renderer takes input, so
// a Shift the page sees comes first. Returns once the page took the click: keys reach the page
// apart from the scripts the test runs in it, and an Enter still on its way would follow the
// next link added.
void FollowLink(IWebView* view, const QString& id, const QString& attributes)
{
    Eval(view,
         QStringLiteral("var a = document.createElement('a'); a.id = '%1'; a.textContent = '%1'; %2;"
                        "document.body.appendChild(a); a.focus(); window.keysSeen = 0;"
                        "if (!window.countsKeys) { window.countsKeys = true;"
                        "  document.addEventListener('keydown', function() { ++window.keysSeen; }, true);"
                        "  document.addEventListener('click', function() { ++window.clicksSeen; }, true); }"
                        "window.clicksSeen = 0; 1")
             .arg(id, attributes));
    const bool takesKeys = QTest::qWaitFor(
        [&] {
            QWidget* input = view->Widget()->focusProxy();
            QTest::sendKeyEvent(QTest::Press, input, Qt::Key_Shift, QString(), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, input, Qt::Key_Shift, QString(), Qt::ShiftModifier);
            return Eval(view, "window.keysSeen").toInt() > 0;
        },
        kPageWaitMs);
    ASSERT_TRUE(takesKeys) << "the page took no key for link " << id.toStdString();
    QWidget* input = view->Widget()->focusProxy();
    QTest::sendKeyEvent(QTest::Press, input, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, input, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eval(view, "window.clicksSeen").toInt() > 0; }, kPageWaitMs))
        << "the page took no click on link " << id.toStdString();
}

TEST_F(WebEngineTest, LinksThatLeaveThePageGoThroughTheSafeOpenerOnly)
{
    testsupport::RecordingOpener opener;
    DesktopUrlSpy desktop({"ssh", "smb", "mailto", "tel", "tesvoffice-custom", "file"});
    TfmMarketBaseChrome chrome(nullptr, *web);
    chrome.resize(800, 600);
    chrome.show();
    const QString page = BuildProductUrl("?action=100");
    chrome.LoadUrl(page);
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), page));
    chrome.View()->Widget()->setFocus();

    const struct {
        const char* attributes;
        const char* opened;  // what the safe opener hands the desktop; nullptr: refused
    } links[] = {
        {"a.href = 'mailto:ann@example.com'", "mailto:ann@example.com"},
        {"a.href = 'ssh://user@host'", nullptr},
        {"a.href = 'smb://server/share'", nullptr},
        {"a.href = 'tesvoffice-custom:run'", nullptr},
        {"a.href = 'file:///etc/passwd'", nullptr},
        {"a.href = 'mailto:bob@example.com?attach=/etc/passwd'", "mailto:bob@example.com"},
        {"a.href = 'tel:123'; a.target = '_blank'", "tel:123"},
        {"a.href = '#'; a.onclick = function() { window.open('smb://popup/share'); return false; }", nullptr},
    };
    int n = 0;
    for (const auto& link : links) {
        const size_t before = opener.opened.size();
        FollowLink(chrome.View(), QStringLiteral("l%1").arg(n++), QString::fromUtf8(link.attributes));
        // A link opened after a refused one reaches the opener behind it.
        const QString next = QStringLiteral("mailto:next%1@example.com").arg(n);
        if (!link.opened)
            FollowLink(chrome.View(), QStringLiteral("l%1").arg(n++), QStringLiteral("a.href = '%1'").arg(next));
        const QString expected = link.opened ? QString::fromUtf8(link.opened) : next;
        QStringList opened;
        const auto openedSince = [&] {
            opened.clear();
            for (size_t i = before; i < opener.opened.size(); ++i)
                opened << QString::fromLatin1(opener.opened[i].toEncoded());
            return opened.contains(expected);
        };
        EXPECT_TRUE(QTest::qWaitFor(openedSince, kPageWaitMs)) << link.attributes;
        EXPECT_EQ(opened.join(' ').toStdString(), expected.toStdString()) << link.attributes;
        QStringList handedOver;
        for (const QUrl& url : desktop.opened)
            handedOver << url.toString();
        EXPECT_TRUE(handedOver.isEmpty())
            << link.attributes << ": the engine handed the desktop " << handedOver.join(' ').toStdString();
        desktop.opened.clear();
    }
    EXPECT_EQ(chrome.View()->Address(), page) << "the page stayed";
}

TEST_F(WebEngineTest, DownloadsOnlyFromTheProductPagesThroughTheSaveDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = QDir(folder.path()).filePath(".bashrc");
    ASSERT_TRUE(testsupport::WriteFile(target, "mine"));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner));
    TfmMarketBaseChrome chrome(nullptr, *web);
    chrome.resize(800, 600);
    chrome.show();
    const QString download = "a.href = URL.createObjectURL(new Blob(['page data'])); a.download = '.bashrc'";
    const auto savesAsked = [&] {
        return std::count_if(prompter.asked.begin(), prompter.asked.end(),
                             [](const auto& q) { return q.kind == "save"; });
    };

    // Another origin: nothing is asked, nothing is written.
    const QUrl base(standin.BaseUrl());
    const QString stranger = QStringLiteral("http://localhost:%1/qo/product/route.html?action=100").arg(base.port());
    chrome.LoadUrl(stranger);
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), stranger));
    chrome.View()->Widget()->setFocus();
    prompter.fileAnswers = {target};
    prompter.infoAnswers = {1};
    {
        const QSignalSpy offers(Engine(chrome.View())->page()->profile(), &QWebEngineProfile::downloadRequested);
        FollowLink(chrome.View(), "stranger", download);
        // The program has judged the download once the engine's offer of it has returned.
        ASSERT_TRUE(QTest::qWaitFor([&] { return offers.size() == 1; }, kPageWaitMs));
        const auto* offered = offers[0][0].value<QWebEngineDownloadRequest*>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return offered->isFinished(); }, kPageWaitMs));
    }
    EXPECT_EQ(savesAsked(), 0);
    EXPECT_EQ(testsupport::ReadFile(target), "mine");

    const QString page = BuildProductUrl("?action=100");
    chrome.LoadUrl(page);
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), page));
    chrome.View()->Widget()->setFocus();

    // The save dialog offers a name without the leading dot; the file there stays unless the
    // user says to replace it.
    prompter.asked.clear();
    prompter.fileAnswers = {target};
    prompter.infoAnswers = {2};
    QSignalSpy offered(Engine(chrome.View())->page()->profile(), &QWebEngineProfile::downloadRequested);
    FollowLink(chrome.View(), "keep", download);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.asked.size() == 2; }, kPageWaitMs)) << Asked(prompter);
    EXPECT_EQ(prompter.asked[0].kind, "save");
    EXPECT_FALSE(prompter.asked[0].text.startsWith('.')) << prompter.asked[0].text.toStdString();
    EXPECT_TRUE(prompter.asked[0].text.contains("bashrc")) << prompter.asked[0].text.toStdString();
    EXPECT_EQ(prompter.asked[1].kind, "info");
    // A write over the kept file is done once the download has ended, whichever way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return offered.size() == 1; }, kPageWaitMs));
    const QPointer<QWebEngineDownloadRequest> kept = offered[0][0].value<QWebEngineDownloadRequest*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kept || kept->isFinished(); }, kPageWaitMs));
    EXPECT_EQ(testsupport::ReadFile(target), "mine");

    prompter.asked.clear();
    prompter.fileAnswers = {target};
    prompter.infoAnswers = {1};
    FollowLink(chrome.View(), "replace", download);
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::ReadFile(target) == "page data"; }, kPageWaitMs))
        << testsupport::ReadFile(target).toStdString();
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !(QFile::permissions(target) & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)); },
        kPageWaitMs));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no second file beside it";
}

// Serves fixed pages on a loopback port of its own: another origin than the stand-in's product
// pages. Each page is found by its path; anything else is a 404.
class PageServer : public QObject {
public:
    PageServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                if (socket->bytesAvailable() > 0)
                    Answer(socket);
            }
        });
    }
    QString Origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    QMap<QString, QByteArray> pages;
    QStringList asked;

private:
    void Answer(QTcpSocket* socket)
    {
        QByteArray& head = heads_[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n"))
            return;
        const QString path = QUrl(QString::fromLatin1(head.split(' ').value(1))).path();
        heads_.remove(socket);
        asked << path;
        const bool found = pages.contains(path);
        const QByteArray body = pages.value(path, "not found");
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                      + QByteArray("Content-Type: text/html;charset=utf-8\r\nConnection: close\r\nContent-Length: ")
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> heads_;
};

// A frame of another origin that fills its box with one button; a click on it runs `attack`.
QByteArray AttackFrame(const QString& attack)
{
    return QStringLiteral("<!DOCTYPE html><html><body style='margin:0'>"
                          "<button id='go' style='width:100%;height:100vh'>go</button><script>"
                          "document.getElementById('go').onclick = function() {"
                          "  try { %1; } finally { top.postMessage('attacked', '*'); } };"
                          "</script></body></html>")
        .arg(attack)
        .toUtf8();
}

// Puts a frame of `address` over the whole product page and waits until it has loaded.
bool EmbedFrame(IWebView* view, const QString& address)
{
    Eval(view,
         QStringLiteral("window.frameLoaded = false; window.attacked = false;"
                        "window.addEventListener('message', function(e) { window.attacked = e.data == 'attacked'; });"
                        "var f = document.createElement('iframe');"
                        "f.style = 'position:fixed;left:0;top:0;width:100%;height:100%;border:0';"
                        "f.onload = function() { window.frameLoaded = true; };"
                        "f.src = '%1'; document.body.appendChild(f); 1")
             .arg(address));
    return QTest::qWaitFor([&] { return Eval(view, "window.frameLoaded").toBool(); }, kPageWaitMs);
}

// A user's click in the middle of the view.
void ClickView(IWebView* view)
{
    QWidget* input = view->Widget()->focusProxy();
    const QPoint middle = input->rect().center();
    QTest::mouseMove(input, middle);
    QTest::mousePress(input, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseRelease(input, Qt::LeftButton, Qt::NoModifier, middle);
}

TEST_F(WebEngineTest, AFrameOfAnotherOriginCannotDriveTheBridgeOrDownload)
{
    PageServer stranger;
    const QString cardid = "C10001";
    const struct {
        const char* name;
        QString attack;
    } attacks[] = {
        {"publish through a popup",
         QStringLiteral("window.open('tesvari://native/publishcardid?cardid=%1')").arg(cardid)},
        {"cards through the top page", "top.location = 'tesvari://card/getcards'"},
        {"cards through a link to the top",
         "var a = document.createElement('a'); a.href = 'tesvari://card/getcards'; a.target = '_top';"
         "document.body.appendChild(a); a.click()"},
        {"cards through a popup", "window.open('tesvari://card/getcards')"},
        {"date picker through the top page", "top.location = 'tesvari://native/getmanudate'"},
        {"a product page through a popup", QStringLiteral("window.open('%1')").arg(BuildProductUrl("?action=101"))},
        {"download",
         "var a = document.createElement('a'); a.href = URL.createObjectURL(new Blob(['x']));"
         "a.download = 'bill.txt'; document.body.appendChild(a); a.click()"},
    };
    testsupport::ModalDriver modals;
    TfmMarketBaseChrome chrome(nullptr, *web);
    chrome.resize(800, 600);
    chrome.show();
    const QString page = BuildProductUrl("?action=100");
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.name);
        const qsizetype cardsAsked = standin.Bodies("enumcard_s").size();
        const qsizetype publishAsked = standin.Bodies("setcardpublic").size();
        const size_t asked = prompter.asked.size();
        Eval(chrome.View(), "window.before = true");
        chrome.LoadUrl(page);
        ASSERT_TRUE(WaitForRoutePage(chrome.View(), page));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Eval(chrome.View(), "!window.before && document.readyState == 'complete'").toBool(); },
            kPageWaitMs));
        stranger.pages["/frame.html"] = AttackFrame(attack.attack);
        ASSERT_TRUE(EmbedFrame(chrome.View(), stranger.Origin() + "/frame.html"));
        const QSignalSpy downloads(Engine(chrome.View())->page()->profile(), &QWebEngineProfile::downloadRequested);
        ClickView(chrome.View());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Eval(chrome.View(), "window.attacked").toBool(); }, kPageWaitMs));
        if (QByteArray(attack.name) == "download") {
            ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.size() == 1; }, kPageWaitMs));
        }
        // The page's own call after the attack is answered once the bridge is past the attack.
        Eval(chrome.View(), "location.href = 'tesvari://card/getcards'");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Results(chrome.View()).isEmpty(); }, kPageWaitMs));
        EXPECT_EQ(Results(chrome.View()).size(), 1);
        EXPECT_EQ(standin.Bodies("enumcard_s").size(), cardsAsked + 1);
        EXPECT_EQ(standin.Bodies("setcardpublic").size(), publishAsked);
        EXPECT_EQ(prompter.asked.size(), asked) << Asked(prompter);
        EXPECT_TRUE(modals.Unexpected().isEmpty()) << modals.Unexpected().join(' ').toStdString();
        EXPECT_TRUE(Eval(chrome.View(), "location.href").toString().contains("action=100"));
    }
}

// The product page itself publishes a card on the user's click, never from a script alone.
TEST_F(WebEngineTest, PublishingRunsOnTheUsersClickOnly)
{
    TfmMarketBaseChrome chrome(nullptr, *web);
    chrome.resize(800, 600);
    chrome.show();
    const QString page = BuildProductUrl("?action=100");
    chrome.LoadUrl(page);
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Eval(chrome.View(), "document.readyState == 'complete'").toBool(); },
                                kPageWaitMs));
    Eval(chrome.View(), "location.href = 'tesvari://native/publishcardid?cardid=C10001'");
    // A publishing done without the user's click reaches the stand-in before the page's call after it.
    Eval(chrome.View(), "location.href = 'tesvari://card/getcards'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Results(chrome.View()).isEmpty(); }, kPageWaitMs));
    EXPECT_TRUE(standin.Bodies("setcardpublic").isEmpty());

    chrome.View()->Widget()->setFocus();
    FollowLink(chrome.View(), "publish", "a.href = 'tesvari://native/publishcardid?cardid=C10001'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !standin.Bodies("setcardpublic").isEmpty(); }, kPageWaitMs));
    EXPECT_TRUE(standin.Bodies("setcardpublic")[0].contains("C10001"));
}

// A page that asks for one box after another gets two, then none until the user acts on it.
TEST_F(WebEngineTest, APageGetsTwoDialogsUntilTheUserActs)
{
    TfmMarketBaseChrome chrome(nullptr, *web);
    chrome.resize(800, 600);
    chrome.show();
    const QString page = BuildProductUrl("?action=100");
    chrome.LoadUrl(page);
    ASSERT_TRUE(WaitForRoutePage(chrome.View(), page));
    prompter.infoAnswers = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(Eval(chrome.View(), "for (var i = 0; i < 5; ++i) alert('box ' + i); confirm('sure?') ? 'yes' : 'no'")
                  .toString(),
              "no");
    EXPECT_EQ(Boxes(), QStringList({"box 0", "box 1"}));

    const auto savesAsked = [&] {
        return std::count_if(prompter.asked.begin(), prompter.asked.end(),
                             [](const auto& q) { return q.kind == "save"; });
    };
    const QSignalSpy scripted(Engine(chrome.View())->page()->profile(), &QWebEngineProfile::downloadRequested);
    // A save dialog asked without the user's click comes while the engine offers the download.
    // The engine offers a download well after the page asked for it, and of several asked at
    // once it may drop one unoffered: each is judged before the next is asked, and all before
    // the user acts, or a late one would take a dialog of the user's click.
    for (int i = 0; i < 5; ++i) {
        Eval(chrome.View(),
             QStringLiteral("var a = document.createElement('a');"
                            "a.href = URL.createObjectURL(new Blob(['x'])); a.download = 'f%1.txt';"
                            "a.click(); 1")
                 .arg(i));
        ASSERT_TRUE(QTest::qWaitFor([&] { return scripted.size() == i + 1; }, kPageWaitMs)) << i;
    }
    EXPECT_EQ(savesAsked(), 0);

    // A click on the page: the page may ask again, twice.
    chrome.View()->Widget()->setFocus();
    FollowLink(chrome.View(), "again", "a.href = '#'; a.onclick = function() { alert('after'); return false; }");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Boxes().size() == 3; }, kPageWaitMs)) << Asked(prompter);
    EXPECT_EQ(Boxes().last(), "after");
}

// A page asks for a download and its area closes at once, before the engine offers it (the
// engine offers a download well after the ask): the offer comes all the same, asks nothing and
// saves nothing, and the program goes on.
TEST_F(WebEngineTest, ADownloadOfAnAreaThatClosedAsksNothing)
{
    constexpr int kAreas = 4;
    const QString page = BuildProductUrl("?action=100");
    std::optional<QSignalSpy> offers;
    for (int area = 0; area < kAreas; ++area) {
        QPointer<QWidget> window = new QWidget;
        TWebViewHooks hooks;
        // The page's alert comes right behind its download ask: the area closes there.
        hooks.alert = [window](const QString&) { window->deleteLater(); };
        IWebView* view = web->CreateView(window, std::move(hooks));
        view->Widget()->resize(800, 600);
        window->show();
        view->Load(page);
        ASSERT_TRUE(WaitForRoutePage(view, page));
        if (!offers)
            offers.emplace(Engine(view)->page()->profile(), &QWebEngineProfile::downloadRequested);
        view->RunJavaScript("var a = document.createElement('a'); a.href = URL.createObjectURL(new Blob(['x']));"
                            "a.download = 'f.txt'; document.body.appendChild(a); a.click(); alert('closing')");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window; }, kPageWaitMs));
        EXPECT_LE(offers->size(), area) << "offered before its area closed";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return offers->size() == kAreas; }, kPageWaitMs)) << offers->size();
    EXPECT_EQ(
        std::count_if(prompter.asked.begin(), prompter.asked.end(), [](const auto& q) { return q.kind == "save"; }), 0)
        << Asked(prompter);
}

// The program's web profile, as the program makes it at the first open of a web area, lives in
// the data folder alone: the whole home after a run of the engine (the test program again, in a
// fresh home) holds nothing elsewhere, so removing the data folder removes everything.
TEST(WebProfile, LivesInTheDataFolderOnly)
{
    if (qEnvironmentVariableIsSet("TESV_WEB_PROFILE_RUN")) {
        IWebModule* web = LoadWebModule();
        ASSERT_NE(web, nullptr);
        IWebView* view = web->CreateView(nullptr, {});
        auto* engine = qobject_cast<QWebEngineView*>(view->Widget());
        ASSERT_NE(engine, nullptr);
        bool loaded = false;
        QObject::connect(engine, &QWebEngineView::loadFinished, engine, [&](bool) { loaded = true; });
        engine->setHtml("<script>localStorage.setItem('k', 'v');</script>", QUrl("https://pages.tesvari.test/"));
        engine->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, kPageWaitMs));
        delete view->Widget();
        return;
    }
    const testsupport::TempHome home;
    qputenv("TESV_WEB_PROFILE_RUN", "1");
    const auto run = testsupport::Run(QCoreApplication::applicationFilePath(),
                                      {"--gtest_filter=WebProfile.LivesInTheDataFolderOnly"}, {}, 120000);
    qunsetenv("TESV_WEB_PROFILE_RUN");
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    ASSERT_TRUE(run.out.contains("[  PASSED  ] 1 test")) << run.out.toStdString();
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString dataRoot = dataHome + "/tesvariData/";
    EXPECT_TRUE(QFileInfo::exists(dataRoot + "dcefcache/storage")) << "the profile's storage is in the data folder";
    QDirIterator all(qEnvironmentVariable("HOME"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        if (!dataRoot.startsWith(path + "/") && !path.startsWith(dataRoot))
            ADD_FAILURE() << "outside the data folder: " << path.toStdString();
    }
}

// The engine starts in the preload, on a turn of the window's thread apart from the one that
// answers: in between the window's thread handles what waits (here a timer), and the answer finds
// the engine running. Run in a process of its own, where nothing started the engine before.
TEST(WebModulePreload, StartsTheEngineOnATurnBeforeTheAnswer)
{
    if (qEnvironmentVariableIsSet("TESV_WEB_PRELOAD_RUN")) {
        const auto engineRuns = [] { return qApp->findChild<QWebEngineProfile*>() != nullptr; };
        ASSERT_FALSE(engineRuns());
        int turn = 0;
        int engineSeenAt = -1;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++turn;
            if (engineSeenAt < 0 && engineRuns())
                engineSeenAt = turn;
        });
        ticker.start();
        int answeredAt = -1;
        bool engineRanAtAnswer = false;
        PreloadWebModule([&] {
            answeredAt = turn;
            engineRanAtAnswer = engineRuns();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answeredAt >= 0; }, kPageWaitMs));
        EXPECT_TRUE(engineRanAtAnswer) << "the answer came before the engine started";
        EXPECT_GE(engineSeenAt, 0) << "no turn of the window's thread between the engine's start and the answer";
        EXPECT_LE(engineSeenAt, answeredAt);
        EXPECT_NE(LoadWebModule(), nullptr);
        return;
    }
    const testsupport::TempHome home;
    qputenv("TESV_WEB_PRELOAD_RUN", "1");
    const auto run =
        testsupport::Run(QCoreApplication::applicationFilePath(),
                         {"--gtest_filter=WebModulePreload.StartsTheEngineOnATurnBeforeTheAnswer"}, {}, 120000);
    qunsetenv("TESV_WEB_PRELOAD_RUN");
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.right(4000).toStdString();
    ASSERT_TRUE(run.out.contains("[  PASSED  ] 1 test")) << run.out.toStdString();
}

// Run by WebAreaOnX below, on a display of its own whose OpenGL is Mesa's software renderer, as
// on a computer without a GPU: from the first page's start to its first frame the window that
// holds it stays drawn, never remade as an OpenGL surface (black until its next frame) nor
// painted black.
TEST(WebAreaFirstOpen, DISABLED_TheWindowStaysDrawnWhileTheFirstPageComes)
{
    QWidget window;
    window.resize(900, 600);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, QColor(230, 240, 250));
    window.setPalette(ground);
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QWindow::SurfaceType surface = window.windowHandle()->surfaceType();
    // As the area opens it: the module read in off the window's thread, then the engine.
    bool preloaded = false;
    PreloadWebModule([&preloaded] { preloaded = true; });
    ASSERT_TRUE(QTest::qWaitFor([&preloaded] { return preloaded; }, kPageWaitMs));
    IWebModule* web = LoadWebModule();
    ASSERT_NE(web, nullptr);
    bool loaded = false;
    TWebViewHooks hooks;
    hooks.loadFinished = [&](bool ok) { loaded = ok; };
    IWebView* view = web->CreateView(&window, std::move(hooks));
    column->addWidget(view->Widget());
    view->Load(QStringLiteral("data:text/html,<body style='background:rgb(250,200,40)'></body>"));
    const QColor page(250, 200, 40);
    int frames = 0;
    int remadeAt = 0;
    double blackest = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
            ++frames;
            blackest = std::max(blackest, testsupport::ColourShare(shot, shot.rect(), Qt::black));
            if (!remadeAt && window.windowHandle()->surfaceType() != surface)
                remadeAt = frames;
            return loaded && testsupport::ColourShare(shot, shot.rect(), page, 8) > 0.3;
        },
        kPageWaitMs))
        << "the page was not drawn";
    EXPECT_EQ(remadeAt, 0) << "the window was made again as an OpenGL surface at frame " << remadeAt;
    EXPECT_LT(blackest, 0.2) << "the window showed black in one of " << frames << " frames";
}

TEST(WebAreaOnX, TheWindowStaysDrawnWhileTheFirstPageComes)
{
    TESV_NEED_TOOL("Xvfb");
    const testsupport::TempHome home;
    const auto r =
        testsupport::RunOnOwnDisplay(QStringList{"QT_QPA_PLATFORM=xcb"}
                                         + testsupport::ThisProgramWith(QStringLiteral(
                                             "WebAreaFirstOpen.DISABLED_TheWindowStaysDrawnWhileTheFirstPageComes")),
                                     180000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(8000).constData() << r.err.right(4000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(8000).constData();
}

}  // namespace

#include "webengine_test.moc"
