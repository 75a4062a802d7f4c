#include "core/net/sessioncookie.h"
#include "core/text/restext.h"
#include "service/account/serverconfig.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/tabs/deftabbtn.h"
#include "shell/web/marketbasechrome.h"
#include "shell/web/marketview.h"
#include "shell/web/meetings.h"
#include "shell/web/productaddress.h"
#include "shell/web/webareaproxy.h"
#include "shell/web/webmodule.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountfixture.h"
#include "tests/shell/fakeweb.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <vector>

namespace {

class MeetingsTest : public AccountWindowFixture {
protected:
    void Configure(const QString& exhiburl)
    {
        auto config = std::make_shared<tagConfigParam>();
        config->exhiburl = exhiburl;
        SetServerConfig(config);
    }
    void TearDown() override
    {
        SetServerConfig(nullptr);
        AccountWindowFixture::TearDown();
    }
    FakeWebModule web;
};

TEST_F(MeetingsTest, HomeCarriesTheUserAndTheSessionGoesAsACookie)
{
    const QString exhibition = standin.BaseUrl() + "exhibit/index.html";
    Configure(exhibition);
    const QByteArray session = SessionCookie();
    ASSERT_TRUE(session.startsWith("JSESSIONID="));
    TfmMeetings meetings(nullptr, web);
    FakeWebView* view = FakeWebModule::Of(meetings.View());
    const QString home = exhibition + "?userid=" + g_UserInfo.UserId();
    EXPECT_EQ(view->loads, QStringList{home});
    EXPECT_FALSE(home.contains(QString::fromLatin1(SessionIdValue())));
    const QUrl base(standin.BaseUrl());
    ASSERT_EQ(web.cookies.size(), 1);
    EXPECT_EQ(web.cookies[0],
              QStringLiteral("http://127.0.0.1:%1 JSESSIONID=").arg(base.port())
                  + QString::fromLatin1(SessionIdValue()));
}

TEST_F(MeetingsTest, ForeignPlainAddressGetsNoCookieAndEmptyGetsABlankPage)
{
    Configure(QStringLiteral("http://meetings.example/index.html"));
    {
        TfmMeetings meetings(nullptr, web);
        EXPECT_EQ(FakeWebModule::Of(meetings.View())->loads.last(),
                  "http://meetings.example/index.html?userid=" + g_UserInfo.UserId());
        EXPECT_TRUE(web.cookies.isEmpty());
    }
    Configure({});
    TfmMeetings meetings(nullptr, web);
    EXPECT_EQ(FakeWebModule::Of(meetings.View())->loads, QStringList{"about:blank"});
}

TEST_F(MeetingsTest, ButtonsDriveTheBrowserAndKeepThePressedPicture)
{
    Configure(standin.BaseUrl() + "exhibit/index.html");
    TfmMeetings meetings(nullptr, web);
    meetings.resize(800, 500);
    meetings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&meetings));
    FakeWebView* view = FakeWebModule::Of(meetings.View());
    for (QAbstractButton* button :
         {meetings.BackButton(), meetings.ForwardButton(), meetings.HomeButton(), meetings.RefreshButton()})
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view->calls, QStringList({"back", "forward", "reload"}));
    EXPECT_EQ(view->loads.size(), 2);  // at creation and from the home button

    // The keyboard reaches them in reading order, and Space presses the one it is on.
    meetings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&meetings));
    meetings.BackButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> chain{meetings.focusWidget()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(meetings.focusWidget(), Qt::Key_Tab);
        chain << meetings.focusWidget();
    }
    EXPECT_EQ(chain,
              (QList<QWidget*>{meetings.BackButton(), meetings.ForwardButton(), meetings.HomeButton(),
                               meetings.RefreshButton()}));
    QTest::keyClick(meetings.RefreshButton(), Qt::Key_Space);
    EXPECT_EQ(view->calls.last(), "reload");
    EXPECT_EQ(meetings.RefreshButton()->accessibleName(), LoadResText(128));
    EXPECT_EQ(meetings.BackButton()->accessibleName(), LoadResText(130));

    // After a click the pressed picture stays until the mouse leaves.
    QWindow* window = meetings.windowHandle();
    TImageButton* back = meetings.BackButton();
    const QPoint on = back->mapTo(&meetings, back->rect().center());
    // Off the buttons first, wherever an earlier test left the mouse.
    QTest::mouseMove(window, QPoint(700, 400));
    QTest::mouseMove(window, QPoint(710, 410));
    QTest::mouseMove(window, on);
    EXPECT_EQ(back->ShownPicture(), "IDP_PNG_WORK_BTNON");
    QTest::mouseClick(window, Qt::LeftButton, {}, on);
    EXPECT_EQ(back->ShownPicture(), "IDP_PNG_WORK_BTNDOWN");
    QTest::mouseMove(window, QPoint(700, 400));
    EXPECT_EQ(back->ShownPicture(), "IDP_PNG_WORK_BTNDEF");
    QTest::mousePress(meetings.RefreshButton(), Qt::LeftButton);
    EXPECT_EQ(meetings.RefreshButton()->ShownPicture(), "IDB_PNG_FRESHDOWN");
    QTest::mouseRelease(meetings.RefreshButton(), Qt::LeftButton);
}

TfmBaseP* MakePlainAreaFrame(QWidget* owner, IWebModule&)
{
    return new TfmBaseP(owner);
}

bool WebModuleIsThere()
{
    return true;
}

TEST(WebAreaProxy, HostsTheFrameOnFirstShow)
{
    FakeWebModule web;
    int loads = 0;
    std::vector<TRequestKind> kinds;
    TWebAreaProxy proxy(
        nullptr, 861,
        [&]() -> IWebModule* {
            ++loads;
            return &web;
        },
        MakePlainAreaFrame, WebModuleIsThere);
    proxy.OnRequest = [&kinds](TFrameRequest& r) { kinds.push_back(r.kind); };
    EXPECT_EQ(loads, 0);  // not before it is shown
    proxy.show();
    proxy.hide();
    proxy.show();
    EXPECT_EQ(loads, 1);
    ASSERT_NE(proxy.Frame(), nullptr);
    EXPECT_EQ(proxy.findChild<QLabel*>("AreaPlaceholderWhy"), nullptr);
    proxy.Frame()->RaiseRequest(MainRequest::ShowMyCards, proxy.Frame());
    EXPECT_EQ(kinds, std::vector<TRequestKind>{MainRequest::ShowMyCards});
}

// Without the web module's package the area says which package to install and how, for each way
// the program can have been installed; once it is
// installed, the next show of the area loads it, without a restart. An installed module whose
// engine does not start is told as that, and is not tried again.
TEST(WebAreaProxy, SaysWhatToInstallWhenTheModuleIsMissing)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        FakeWebModule web;
        bool installed = false;
        int loads = 0;
        TWebAreaProxy proxy(
            nullptr, 861,
            [&]() -> IWebModule* {
                ++loads;
                return &web;
            },
            MakePlainAreaFrame, [&installed] { return installed; });
        proxy.resize(900, 560);
        proxy.ShowCardProducts("C1");  // opens the area first, as the card view's link does
        const QImage shot = testsupport::Screenshot(proxy, "webarea_module_missing_" + language);
        EXPECT_EQ(loads, 0);
        EXPECT_EQ(proxy.Frame(), nullptr);
        auto* title = proxy.findChild<QLabel*>("AreaPlaceholderTitle");
        auto* why = proxy.findChild<QLabel*>("AreaPlaceholderWhy");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(title->text(), LoadResText(861));
        EXPECT_EQ(why->text(), LoadResText(5040));
        // Each way of installing gets a step that works for it: a user who installed with the
        // setup launcher runs it again (it carries the web module and opens only what is not
        // installed yet); one whose package source has the program installs from there.
        EXPECT_TRUE(why->text().contains("TesVari_setup")) << why->text().toStdString();
        EXPECT_TRUE(why->text().contains("sudo apt install tesvoffice-web")) << why->text().toStdString();
        EXPECT_LT(why->text().indexOf("TesVari_setup"), why->text().indexOf("sudo apt install tesvoffice-web"));
        EXPECT_TRUE(why->isVisible());
        // The whole note is on the screen: wrapped within the area, not cut at its foot.
        const QRect note(why->mapTo(&proxy, QPoint()), why->size());
        EXPECT_TRUE(QRect(QPoint(), proxy.size()).contains(note));
        EXPECT_GE(why->height(), why->heightForWidth(why->width()));
        EXPECT_LT(testsupport::ColourShare(shot, note, shot.pixelColor(note.topLeft()), 8), 0.99) << "text drawn";

        proxy.hide();
        proxy.show();
        EXPECT_EQ(loads, 0) << "still not installed";
        installed = true;
        proxy.hide();
        proxy.show();
        EXPECT_EQ(loads, 1);
        ASSERT_NE(proxy.Frame(), nullptr);
        // The layout shows a frame added to a shown area once the events are run.
        EXPECT_TRUE(QTest::qWaitFor([&proxy] { return proxy.Frame()->isVisible(); }, 5000));
        EXPECT_EQ(proxy.findChild<QLabel*>("AreaPlaceholderWhy"), nullptr);

        int engineStarts = 0;
        TWebAreaProxy failing(
            nullptr, 311,
            [&engineStarts]() -> IWebModule* {
                ++engineStarts;
                return nullptr;
            },
            MakePlainAreaFrame, WebModuleIsThere);
        failing.show();
        failing.hide();
        failing.show();
        EXPECT_EQ(engineStarts, 1);
        ASSERT_NE(failing.findChild<QLabel*>("AreaPlaceholderWhy"), nullptr);
        EXPECT_EQ(failing.findChild<QLabel*>("AreaPlaceholderWhy")->text(), LoadResText(5041));
        EXPECT_EQ(failing.findChild<QLabel*>("AreaPlaceholderTitle")->text(), LoadResText(311));
    }
}

// The program's own loader, with a program folder that holds no web module: not installed,
// nothing loaded, and looked for again at the next call.
TEST(WebModule, AModuleThatIsNotInstalledIsToldAndNotKeptAsTried)
{
    QTemporaryDir prefix;
    const QByteArray previous = qgetenv("TESV_PROGRAM_PREFIX");
    qputenv("TESV_PROGRAM_PREFIX", QFile::encodeName(prefix.path()));
    EXPECT_TRUE(WebModulePath().startsWith(prefix.path() + "/")) << WebModulePath().toStdString();
    EXPECT_FALSE(WebModuleInstalled());
    EXPECT_EQ(LoadWebModule(), nullptr);
    EXPECT_EQ(LoadWebModule(), nullptr);
    qputenv("TESV_PROGRAM_PREFIX", previous);
}

TEST(WebAreaProxy, PassesCardProductsToTheMarket)
{
    FakeWebModule web;
    TWebAreaProxy proxy(
        nullptr, 861, [&web]() -> IWebModule* { return &web; },
        [](QWidget* owner, IWebModule& w) { return new TfmMarketView(owner, w); }, WebModuleIsThere);
    proxy.ShowCardProducts("C7");
    auto* market = dynamic_cast<TfmMarketView*>(proxy.Frame());
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->FrontPage(), 1);
    EXPECT_TRUE(FakeWebModule::Of(market->ProductPage()->View())->loads.last().contains("action=101&cardid=C7"));
}

// The module's libraries are read in off the window's thread (the preload) before the engine
// starts: the click that opens the area neither loads the module nor makes the frame; the area
// says it is opening, and the card whose products were asked for meanwhile is shown once the
// frame is there.
TEST(WebAreaProxy, ReadsTheModuleInOffTheClickThenHostsTheFrame)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        FakeWebModule web;
        int loads = 0;
        std::vector<std::function<void()>> preloads;
        TWebAreaProxy proxy(
            nullptr, 861,
            [&]() -> IWebModule* {
                ++loads;
                return &web;
            },
            [](QWidget* owner, IWebModule& w) { return new TfmMarketView(owner, w); }, WebModuleIsThere,
            [&preloads](std::function<void()> done) { preloads.push_back(std::move(done)); });
        proxy.resize(900, 560);
        proxy.ShowCardProducts("C7");
        proxy.hide();
        proxy.show();
        ASSERT_EQ(preloads.size(), 1u) << "read in once";
        EXPECT_EQ(loads, 0);
        EXPECT_EQ(proxy.Frame(), nullptr);
        auto* why = proxy.findChild<QLabel*>("AreaPlaceholderWhy");
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(why->text(), LoadResText(5028));
        EXPECT_EQ(proxy.findChild<QLabel*>("AreaPlaceholderTitle")->text(), LoadResText(861));
        EXPECT_TRUE(why->isVisible());

        preloads.front()();
        EXPECT_EQ(loads, 1);
        auto* market = dynamic_cast<TfmMarketView*>(proxy.Frame());
        ASSERT_NE(market, nullptr);
        EXPECT_EQ(proxy.findChild<QLabel*>("AreaPlaceholderWhy"), nullptr);
        EXPECT_EQ(market->FrontPage(), 1);
        EXPECT_TRUE(FakeWebModule::Of(market->ProductPage()->View())->loads.last().contains("action=101&cardid=C7"));
    }
}

// The preload reads the module in on a worker and answers on the main thread, also when the
// module's file is not there (LoadWebModule then tells why).
TEST(WebModule, ThePreloadAnswersOnTheMainThread)
{
    QTemporaryDir prefix;
    const QByteArray previous = qgetenv("TESV_PROGRAM_PREFIX");
    qputenv("TESV_PROGRAM_PREFIX", QFile::encodeName(prefix.path()));
    QThread* answeredOn = nullptr;
    PreloadWebModule([&answeredOn] { answeredOn = QThread::currentThread(); });
    EXPECT_TRUE(QTest::qWaitFor([&answeredOn] { return answeredOn != nullptr; }, 10000));
    EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
    qputenv("TESV_PROGRAM_PREFIX", previous);
}

class WebAreaShots : public MeetingsTest {};

TEST_F(WebAreaShots, MarketAndMeetingsInEachLanguage)
{
    Configure(standin.BaseUrl() + "exhibit/index.html");
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfmMarketView market(nullptr, web);
        market.resize(1100, 640);
        market.InitLists();
        market.ShowSidePanel(true);
        FakeWebModule::Of(market.SideBrowser()->View())->hooks.titleChanged("Market");
        const QImage shot = testsupport::Screenshot(market, "market_" + language);
        ASSERT_EQ(shot.size(), QSize(1100, 640));
        // The left list: the checked supply row, then plain rows.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(2, 2, 20, 36), QColor(202, 216, 227)), 0.95);
        EXPECT_GT(testsupport::ColourShare(shot, QRect(2, 42, 20, 36), QColor(240, 244, 246)), 0.95);
        // The side browser's blue title bar.
        const QRect side(market.SideBrowser()->mapTo(&market, QPoint()), market.SideBrowser()->size());
        EXPECT_GE(side.width(), 300);
        EXPECT_GT(testsupport::ColourShare(shot, QRect(side.left() + 1, side.top() + 2, 10, 30), QColor(16, 137, 227)),
                  0.95);
        TButtonLabel* publish = market.PublishButton();
        EXPECT_GE(publish->width(), publish->Label()->sizeHint().width());
        EXPECT_LE(publish->mapTo(&market, QPoint(publish->width(), 0)).x(), 1100);
        for (int i = 0; i < market.Tabs()->TabCount(); ++i) {
            TLinkLabel* tab = market.Tabs()->TabLabel(i);
            EXPECT_GE(tab->width(), tab->fontMetrics().horizontalAdvance(tab->text())) << i;
        }

        TfmMeetings meetings(nullptr, web);
        meetings.resize(900, 500);
        const QImage meetingsShot = testsupport::Screenshot(meetings, "meetings_" + language);
        EXPECT_GT(testsupport::ColourShare(meetingsShot, QRect(0, 40, 900, 1), QColor(199, 201, 202)), 0.95);
        for (QAbstractButton* b : {meetings.BackButton(), meetings.ForwardButton(), meetings.HomeButton()})
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
    }
}

}  // namespace
