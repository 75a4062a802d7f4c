#include "core/base/globals.h"
#include "core/net/sessioncookie.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "service/account/serverconfig.h"
#include "shell/areas/mainrequest.h"
#include "shell/areas/windowids.h"
#include "shell/base/imagebutton.h"
#include "shell/base/winmsgwidget.h"
#include "shell/cardpopup/datetimesel.h"
#include "shell/cardpopup/shownewcard.h"
#include "shell/cardpopup/shownewcardframe.h"
#include "shell/controls/buttonlabel.h"
#include "shell/prompter/filefilter.h"
#include "shell/tabs/deftabbtn.h"
#include "shell/web/bridgecommands.h"
#include "shell/web/loadingbar.h"
#include "shell/web/marketbasechrome.h"
#include "shell/web/marketview.h"
#include "shell/web/marketwebclient.h"
#include "shell/web/productaddress.h"
#include "tests/common/modaldriver.h"
#include "tests/common/outsidetextcheck.h"
#include "tests/shell/accountfixture.h"
#include "tests/shell/fakeweb.h"
#include "work/facades/cards.h"
#include "work/operationrunner.h"
#include "work/operations/mycardsjson.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testsupport::ModalDriver;

// Stands in for the main window: records the card-making requests (1124) it is sent.
class FakeMainWindow : public TWinMsgWidget<QWidget> {
public:
    // Registers itself as the main window for as long as it lives. The destructor takes the id
    // back so that later messages are not addressed to a window that is gone.
    FakeMainWindow() { SetMainWindowId(Id()); }
    ~FakeMainWindow() override { SetMainWindowId(0); }
    // The wParam of each request, in order of arrival.
    QList<qintptr> makeCard;

protected:
    // Other messages are dropped; nothing is passed on to the base class.
    void Dispatch(WinMsgEvent& msg) override
    {
        if (msg.msg == winmsg::mainwnd::WM_MAIN_MAKECARD)
            makeCard << msg.wParam;
    }
};

// The demo account logged in at the test's own stand-in, whose product pages are the
// configured ones; operations run at once.
class WebFrameTest : public AccountWindowFixture {
protected:
    void SetUp() override
    {
        AccountWindowFixture::SetUp();
        SetOperationRunner(&sync);
        auto config = std::make_shared<tagConfigParam>();
        config->producturl = standin.BaseUrl() + "product/";
        config->exhiburl = standin.BaseUrl() + "exhibit/index.html";
        SetServerConfig(config);
    }
    void TearDown() override
    {
        SetServerConfig(nullptr);
        AccountWindowFixture::TearDown();
    }
    QString Product(const QString& query) const { return BuildProductUrl(query); }

    SyncOperationRunner sync;
    FakeWebModule web;
};

// One browser frame that has loaded a product page. That page gives the view an origin whose
// commands are answered; from another page they would be cancelled without effect.
class ChromeTest : public WebFrameTest {
protected:
    void SetUp() override
    {
        WebFrameTest::SetUp();
        chrome = std::make_unique<TfmMarketBaseChrome>(nullptr, web);
        chrome->LoadUrl(Product("?action=100"));
        view = FakeWebModule::Of(chrome->View());
    }
    void TearDown() override
    {
        chrome.reset();
        WebFrameTest::TearDown();
    }
    // Owns the frame, and with it the view that the plain pointer below refers to.
    std::unique_ptr<TfmMarketBaseChrome> chrome;
    FakeWebView* view = nullptr;
};

// Navigate returns true when the frame cancelled the address. Unknown bridge addresses are
// cancelled too, and none of those listed here sends a script or asks a question.
TEST_F(ChromeTest, EveryTesvariAddressIsCancelledAndOthersPass)
{
    for (const char* address :
         {"tesvari://native/loading/start", "tesvari://product/submit/complete", "tesvari://uploadfile/complete",
          "tesvari://native/getlocation", "tesvari://something/else"}) {
        EXPECT_TRUE(view->Navigate(QString::fromLatin1(address))) << address;
    }
    EXPECT_FALSE(view->Navigate("about:blank"));
    EXPECT_FALSE(view->Navigate(Product("?action=304")));
    EXPECT_TRUE(view->scripts.isEmpty());
    EXPECT_TRUE(prompter.asked.empty());
}

// The alias has a quote, double quotes, a backslash and a line break, so it must survive both the
// JSON and the JavaScript quoting.
TEST_F(ChromeTest, GetCardsAnswersWithTheOwnCardsDefaultFirst)
{
    ASSERT_TRUE(CtrlSetCardAlias("C10001", QString::fromUtf8("O'Brien \"名片\"\\\n")));
    EXPECT_TRUE(view->Navigate("tesvari://card/getcards"));
    ASSERT_EQ(view->scripts.size(), 1);
    const QString script = view->scripts[0];
    // This opening is 29 characters long and the closing "', 0);" is 6. The cut below relies on
    // both numbers and has to change with the statement.
    ASSERT_TRUE(script.startsWith("onTesvariResult('getcards', '"));
    // What the page's string will hold: the answer with the escaping undone.
    QString json = script.mid(29, script.size() - 29 - 6);
    json.replace("\\n", "\n").replace("\\'", "'").replace("\\\\", "\\");
    const QJsonArray cards = QJsonDocument::fromJson(json.toUtf8()).array();
    ASSERT_FALSE(cards.isEmpty()) << script.toStdString();
    EXPECT_EQ(cards[0].toObject()["id"].toString(), "C10001");
    EXPECT_EQ(cards[0].toObject()["alias"].toString(), QString::fromUtf8("O'Brien \"名片\"\\\n"));
    EXPECT_EQ(script, GetCardsAnswer(BuildMyCardsJson()));
}

// The page still gets its call when the service fails, with an empty text and the result 0, and
// the user sees no message box.
TEST_F(ChromeTest, GetCardsGivesAnEmptyTextOnFailure)
{
    standin.Script("enumcard_s", R"({"returnCode":-1})");
    EXPECT_TRUE(view->Navigate("tesvari://card/getcards"));
    EXPECT_EQ(view->scripts, QStringList{"onTesvariResult('getcards', '', 0);"});
    EXPECT_TRUE(Boxes().isEmpty());
}

// The address is cancelled as usual, but the origin is checked before anything else happens: no
// script reaches the page, and no request for either a reading or a publishing command reaches the
// service.
TEST_F(ChromeTest, PagesOfOtherOriginsGetNothing)
{
    for (const QString& page :
         {QStringLiteral("http://evil.example/route.html"), QStringLiteral("about:blank"), QString()}) {
        view->page = page;
        EXPECT_TRUE(view->Navigate("tesvari://card/getcards"));
        EXPECT_TRUE(view->Navigate("tesvari://native/publishcardid?cardid=C10001"));
    }
    EXPECT_TRUE(view->scripts.isEmpty());
    EXPECT_TRUE(standin.Bodies("enumcard_s").isEmpty());
    EXPECT_TRUE(standin.Bodies("setcardpublic").isEmpty());
}

TEST_F(ChromeTest, ManufactureDateIsTheDatePicked)
{
    ModalDriver driver;
    // The answer is registered before navigating because the dialog is modal and Navigate returns
    // only once it is closed.
    driver.AnswerWith<TfrmDateTimeSel>([](TfrmDateTimeSel& d) {
        d.DateEdit()->setDate(QDate(2015, 10, 15));
        d.done(2);
    });
    EXPECT_TRUE(view->Navigate("tesvari://native/getmanudate"));
    // Nothing pending means the dialog really did open and was answered.
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(view->scripts, QStringList{R"(onTesvariResult('getmanudate','{"manudate":"2015-10-15"}',0);)"});
}

TEST_F(ChromeTest, PictureIsSentAsBase64OrNotAtAll)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("p.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    const QString tiff = dir.filePath("t.tif");
    ASSERT_TRUE(testsupport::WriteFile(tiff, QByteArray("II*\0", 4) + QByteArray(40, '\0')));

    // The four answers are used in turn: a good picture, a cancelled dialog, a file that does not
    // exist, and a type that is not accepted. Only the first leads to a script.
    prompter.fileAnswers = {png, QString(), dir.filePath("missing.png"), tiff};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(view->Navigate("tesvari://native/getimage"));
    ASSERT_EQ(view->scripts.size(), 1);
    // A PNG is passed on unchanged, so the text must equal the base64 form of the file itself.
    EXPECT_EQ(view->scripts[0], ImageAnswer(QString::fromLatin1(testsupport::ReadFile(png).toBase64())));
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked[0].kind, "open");
    EXPECT_EQ(prompter.asked[0].text, PictureOpenFilter());
}

// What closing does depends on Mode: in 1 the frame loads its own address again, in 2 it asks the
// owner to reload the list, in 3 and 0 nothing happens. The reload address asks the owner in mode
// 3 as well, where closing does not.
TEST_F(ChromeTest, ReloadAndCloseFollowTheMode)
{
    int reloads = 0;
    EXPECT_TRUE(view->Navigate("tesvari://webview/reload"));  // nobody listens yet
    chrome->OnReloadList = [&reloads] { ++reloads; };
    const struct {
        int mode;
        const char* address;
        int loads, reloads;
    } cases[] = {
        {1, "tesvari://product/submit/close", 1, 0}, {2, "tesvari://product/submit/close", 0, 1},
        {3, "tesvari://product/submit/close", 0, 0}, {0, "tesvari://product/submit/close", 0, 0},
        {3, "tesvari://webview/reloadall", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Loads and reloads are counted from zero for each row, so the load made in SetUp does not
        // count.
        view->loads.clear();
        reloads = 0;
        chrome->Mode = c.mode;
        EXPECT_TRUE(view->Navigate(QString::fromLatin1(c.address)));
        EXPECT_EQ(view->loads.size(), c.loads);
        if (c.loads) {
            EXPECT_EQ(view->loads[0], chrome->Address());
        }
        EXPECT_EQ(reloads, c.reloads);
    }
}

// The card id ends at the next "&", so "x=1" is not sent with it. The page gets no script back.
TEST_F(ChromeTest, PublishSendsTheCardIdWithoutAnswer)
{
    EXPECT_TRUE(view->Navigate("tesvari://native/publishcardid?cardid=C10001&x=1"));
    const QList<QJsonObject> bodies = Bodies("setcardpublic");
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0]["cardid"].toString(), "C10001");
    EXPECT_EQ(bodies[0]["flag"].toInt(), 1);
    EXPECT_TRUE(view->scripts.isEmpty());
}

// Publishing changes the user's data: only on the user's click, in a frame of the product
// pages' origin. Reading commands need no click.
TEST_F(ChromeTest, PublishNeedsTheUsersClickInAProductFrame)
{
    // Leaves scheme, host and port, the parts that make an origin.
    const QString productOrigin = QUrl(Product("")).adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
    const struct {
        const char* name;
        bool userGesture;
        // An empty requester stands for the product page itself, not for a frame inside it.
        QString requester;
        bool published;
    } cases[] = {
        {"a script of the product page", false, QString(), false},
        {"a click in a frame of another origin", true, "http://evil.example", false},
        {"a click in the product page", true, QString(), true},
        {"a click in a frame of the product pages' origin", true, productOrigin, true},
    };
    for (const auto& c : cases) {
        const qsizetype before = Bodies("setcardpublic").size();
        EXPECT_TRUE(view->Navigate("tesvari://native/publishcardid?cardid=C10001", c.userGesture, c.requester))
            << c.name;
        EXPECT_EQ(Bodies("setcardpublic").size() - before, c.published ? 1 : 0) << c.name;
    }
    EXPECT_TRUE(view->Navigate("tesvari://card/getcards", false));
    EXPECT_EQ(view->scripts.size(), 1) << "cards are read without a click";
}

// The target card is fetched and shown in a modal popup. A click on its message button closes the
// round: the frame hands its owner an OpenChat request whose peer is the "userid" of the address.
TEST_F(ChromeTest, UserChatShowsTheCardAndHandsOnTheChat)
{
    std::vector<std::unique_ptr<tagOneSendMsgParam>> chats;
    chrome->OnRequest = [&chats](TFrameRequest& r) {
        EXPECT_EQ(r.kind, MainRequest::OpenChat);
        // Taking the payload moves the message out of the request, so the list owns it from here
        // on.
        if (auto chat = r.TakePayloadOf<MainRequest::OpenChat, std::unique_ptr<tagOneSendMsgParam>>())
            chats.push_back(std::move(chat));
    };
    ModalDriver driver;
    // Registered before navigating, since the popup blocks until it is answered.
    driver.AnswerWith<TfrmShowNewCard>(
        [](TfrmShowNewCard& popup) { QTest::mouseClick(popup.CardFrame()->MessageButton(), Qt::LeftButton); });
    EXPECT_TRUE(view->Navigate("tesvari://user/chat?targetcardid=C10002&userid=10002"));
    EXPECT_EQ(driver.Pending(), 0);
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0]->peerId, "10002");
    const QList<QJsonObject> bodies = Bodies("downcard");
    ASSERT_FALSE(bodies.isEmpty());
    EXPECT_EQ(bodies.back()["cardid"].toString(), "C10002");
}

// If the card cannot be fetched, the user gets the text for the service's code and the page gets
// nothing.
TEST_F(ChromeTest, UserChatFailureShowsTheResultText)
{
    standin.Script("downcard", R"({"returnCode":-1200})");
    EXPECT_TRUE(view->Navigate("tesvari://user/chat"));
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-1200)});
    EXPECT_TRUE(view->scripts.isEmpty());
}

TEST_F(ChromeTest, DialogsAndLoadingBar)
{
    // One answer for each question below, in order. The alert uses up the first; of the two
    // confirmations, 1 means yes and 2 means no.
    prompter.infoAnswers = {1, 1, 2};
    view->hooks.alert("hello");
    EXPECT_TRUE(view->hooks.confirm("sure?"));
    EXPECT_FALSE(view->hooks.confirm("really?"));
    ASSERT_EQ(prompter.asked.size(), 3u);
    // An alert has button set 0, a confirmation has 1.
    EXPECT_EQ(prompter.asked[0].buttons, 0);
    EXPECT_EQ(prompter.asked[1].buttons, 1);
    EXPECT_EQ(prompter.asked[0].text, "hello");

    chrome->resize(500, 300);
    // The frame has to be shown, because isVisible is true only if the parents are visible too.
    chrome->show();
    view->hooks.loadStarted();
    EXPECT_TRUE(chrome->LoadingBar()->isVisible());
    // The bar is as wide as the frame and lies right under the 40 pixel title bar. Without the
    // title bar it moves up to the top edge.
    EXPECT_EQ(chrome->LoadingBar()->geometry(), QRect(0, 40, 500, 2));
    chrome->ShowTitleBar(false);
    EXPECT_EQ(chrome->LoadingBar()->geometry(), QRect(0, 0, 500, 2));
    // A load that failed must hide the bar as well.
    view->hooks.loadFinished(false);
    EXPECT_FALSE(chrome->LoadingBar()->isVisible());

    chrome->ShowTitleBar(true);
    view->hooks.titleChanged("Market");
    EXPECT_EQ(chrome->CaptionLabel()->text(), "Market");
    // A title that is really the page's address gives an empty caption, which also replaces the
    // "Market" shown before.
    view->hooks.titleChanged(standin.BaseUrl() + "product/route.html");
    EXPECT_EQ(chrome->CaptionLabel()->text(), "");
}

// The title comes from the page, so the label and its tool tip must show its characters and not
// read them as markup. The watch confirms that nothing was opened along the way.
TEST_F(ChromeTest, APagesTitleShowsAsItStands)
{
    chrome->resize(500, 300);
    chrome->ShowTitleBar(true);
    testsupport::OpenWatch watch;
    const QString hostile = testsupport::HostileText(watch);
    view->hooks.titleChanged(hostile);
    testsupport::ExpectShownLiterally(chrome.get(), QStringLiteral("web side panel caption"));
    // Too long for the bar, it is shortened, and the tool tip shows it whole.
    view->hooks.titleChanged(hostile.repeated(4));
    testsupport::ExpectShownLiterally(chrome.get(), QStringLiteral("web side panel caption tool tip"));
    EXPECT_FALSE(chrome->CaptionLabel()->toolTip().isEmpty());
    EXPECT_FALSE(watch.Opened());
}

class WebClientTest : public WebFrameTest {};

// This frame cancels bridge addresses but answers none of them, unlike the side browser: getcards
// leaves no script here. Only an address with "openlink=true" is handed on, whole, and an ordinary
// product page loads as usual.
TEST_F(WebClientTest, OpenLinksGoToTheOwner)
{
    TfmMarketWebClient client(nullptr, web);
    FakeWebView* view = FakeWebModule::Of(client.View());
    QStringList opened;
    client.OnOpenLink = [&opened](const QString& address) { opened << address; };
    const QString offer = Product("?action=101&cardid=C1&openlink=true");
    EXPECT_TRUE(view->Navigate(offer));
    EXPECT_TRUE(view->Navigate("tesvari://native/loading/end"));
    EXPECT_TRUE(view->Navigate("tesvari://card/getcards"));
    EXPECT_FALSE(view->Navigate(Product("?action=304")));
    EXPECT_EQ(opened, QStringList{offer});
    EXPECT_TRUE(view->scripts.isEmpty());
    client.Reload();
    // Reloading asks the view to reload and does not load the address again, so it shows up in
    // calls and not in loads.
    EXPECT_EQ(view->calls, QStringList{"reload"});
}

class MarketTest : public WebFrameTest {
protected:
    // InitLists is called directly so that no test has to wait for the timer. The view is shown at
    // a fixed size first, as the rows need a layout before they can be clicked.
    void SetUp() override
    {
        WebFrameTest::SetUp();
        market = std::make_unique<TfmMarketView>(nullptr, web);
        market->resize(1200, 700);
        market->show();
        market->InitLists();
    }
    void TearDown() override
    {
        market.reset();
        WebFrameTest::TearDown();
    }
    FakeWebView* Offers() const { return FakeWebModule::Of(market->OfferList()->View()); }
    FakeWebView* Side() const { return FakeWebModule::Of(market->SideBrowser()->View()); }
    // Clicks the middle of the row through the list's viewport, so the list's own mouse handling
    // is tested and not just a slot behind it.
    void ClickRow(int row)
    {
        const QModelIndex index = market->ListModel()->index(row, 0);
        const QRect r = market->SectionList()->visualRect(index);
        QTest::mouseClick(market->SectionList()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The rows that carry the check mark, which shows the section that is open. This may differ
    // from the list's current row.
    QList<int> Checked() const
    {
        QList<int> rows;
        for (int row = 0; row < market->ListModel()->rowCount(); ++row)
            if (market->ListModel()->item(row)->checkState() == Qt::Checked)
                rows << row;
        return rows;
    }
    std::unique_ptr<TfmMarketView> market;
};

// After the lists are set up the timer has stopped, and just one load has been made: tab 0 of the
// supply offers, "?action=304".
TEST_F(MarketTest, FirstTickLoadsThePopularSupplyOffers)
{
    EXPECT_FALSE(market->InitTimer()->isActive());
    EXPECT_EQ(Offers()->loads, QStringList{Product("?action=304")});
    EXPECT_EQ(market->ListModel()->rowCount(), 3);
    EXPECT_EQ(Checked(), QList<int>{0});
    EXPECT_EQ(market->FrontContent(), 0);
    EXPECT_FALSE(market->SidePanelShown());
    EXPECT_EQ(market->PublishButton()->Caption(), LoadResText(872));
}

// Row and tab together choose the query. Tab 2 under supply gives 303; clicking demand goes back
// to tab 0 and gives 204, and tab 3 then gives 201.
TEST_F(MarketTest, ListAndTabsChooseTheOffers)
{
    market->Tabs()->SelectTabByIndex(2);
    EXPECT_EQ(Offers()->loads.last(), Product("?action=303"));
    const int loads = int(Offers()->loads.size());
    market->Tabs()->SelectTabByIndex(2);  // the tab already shown
    // Selecting the tab already shown must not load the page again.
    EXPECT_EQ(Offers()->loads.size(), loads);

    ClickRow(1);  // demand: back to tab 0
    EXPECT_EQ(Offers()->loads.last(), Product("?action=204"));
    EXPECT_EQ(market->CurrentTab(), 0);
    // The tab strip must follow as well, not only the number the market keeps.
    EXPECT_EQ(market->Tabs()->CurrentTab(), market->Tabs()->TabLabel(0));
    EXPECT_EQ(market->ListedOffers(), MarketOffers::Demand);
    EXPECT_EQ(market->PublishButton()->Caption(), LoadResText(873));
    EXPECT_EQ(Checked(), QList<int>{1});
    market->Tabs()->SelectTabByIndex(3);
    EXPECT_EQ(Offers()->loads.last(), Product("?action=201"));

    ClickRow(2);  // publishing centre
    // The publishing centre is a frame of its own with its own view, so opening it adds no load to
    // the offer list.
    EXPECT_EQ(market->FrontContent(), 1);
    EXPECT_EQ(market->PublishingCentre()->Mode, 1);
    EXPECT_EQ(FakeWebModule::Of(market->PublishingCentre()->View())->loads.last(), Product("?action=100"));
    EXPECT_EQ(Checked(), QList<int>{2});

    ClickRow(0);
    EXPECT_EQ(market->FrontContent(), 0);
    EXPECT_EQ(Offers()->loads.last(), Product("?action=304"));
    EXPECT_EQ(Checked(), QList<int>{0});

    // Below the last row: nothing changes, an open side panel stays open.
    market->ShowSidePanel(true);
    const int before = int(Offers()->loads.size());
    // The three rows end well above this point, so the click hits no row.
    QTest::mouseClick(market->SectionList()->viewport(), Qt::LeftButton, {}, QPoint(50, 600));
    EXPECT_TRUE(market->SidePanelShown());
    EXPECT_EQ(Offers()->loads.size(), before);
    EXPECT_EQ(Checked(), QList<int>{0});
}

// Enter or Return opens the current row once, as a click does; the arrow keys alone open nothing.
TEST_F(MarketTest, EnterOpensTheCurrentRowOnce)
{
    // Key presses go by focus, and a widget gets the focus only in an active window.
    market->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(market.get()));
    QListView* list = market->SectionList();
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(market->ListModel()->index(0, 0));
    const int loads = int(Offers()->loads.size());

    QTest::keyClick(list, Qt::Key_Down);
    // The arrow key moves the current row but neither loads nor moves the check mark.
    EXPECT_EQ(Offers()->loads.size(), loads);
    EXPECT_EQ(Checked(), QList<int>{0});
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Offers()->loads.size(), loads + 1) << "one load for one key";
    EXPECT_EQ(Offers()->loads.last(), Product("?action=204"));
    EXPECT_EQ(Checked(), QList<int>{1});

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(market->FrontContent(), 1);
    EXPECT_EQ(Checked(), QList<int>{2});

    ClickRow(0);
    // Of the three openings since the count was taken, Return and this click loaded offers. Enter
    // opened the publishing centre, which loads in its own view.
    EXPECT_EQ(Offers()->loads.size(), loads + 2) << "a click still opens a row once";
    EXPECT_EQ(market->FrontContent(), 0);
}

// An empty card list makes the button ask whether to make a card. The first answer declines and
// the second accepts, and only then is the main window sent one request.
TEST_F(MarketTest, PublishWithoutCardsLeadsToCardMaking)
{
    FakeMainWindow main;
    // The reply is set for two calls, one for each click on the button.
    standin.Script("enumcard_s", R"({"returnCode":0,"returnValue":{"cards":[],"tcount":0}})", 2);
    prompter.infoAnswers = {2, 1};
    QTest::mouseClick(market->PublishButton(), Qt::LeftButton);
    // The request may arrive through the event queue, so the events are handled before the list is
    // checked, also where nothing is expected.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.makeCard.isEmpty());
    QTest::mouseClick(market->PublishButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.makeCard, QList<qintptr>{1});
    EXPECT_EQ(Boxes(), QStringList({LoadResText(758), LoadResText(758)}));
    EXPECT_EQ(prompter.asked[0].buttons, 1);
    EXPECT_FALSE(market->SidePanelShown());
    EXPECT_TRUE(Side()->loads.isEmpty());
}

// Only the service's word that the user has no card offers to make one; a count that did not
// come says it failed.
TEST_F(MarketTest, PublishWhenTheCardsCouldNotBeCountedSaysSo)
{
    FakeMainWindow main;
    // The code -701 is treated like an empty list and gets the offer to make a card. Another code,
    // or a failed HTTP status, shows its own error text.
    const struct {
        const char* name;
        QJsonObject script;  // an admin "script", without its path
        QString box;
    } cases[] = {
        {"no own card", {{"reply", QJsonObject{{"returnCode", -701}}}}, LoadResText(758)},
        {"error code", {{"reply", QJsonObject{{"returnCode", -1}}}}, ErrorCodeText(-1)},
        {"service error", {{"status", 500}}, ErrorCodeText(ServiceStatusCode(500))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        // Answer 2 declines the offer in the first case, so no request for a card may follow there
        // either.
        prompter.infoAnswers = {2};
        QJsonObject script = c.script;
        script["path"] = "enumcard_s";
        // The general form is used because one case sets an HTTP status and not a reply.
        standin.Admin("script", QJsonDocument(script));
        QTest::mouseClick(market->PublishButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(Boxes(), QStringList{c.box});
        EXPECT_TRUE(main.makeCard.isEmpty());
        EXPECT_FALSE(market->SidePanelShown());
    }
}

// With a card present there is no question. Demand is listed, so the form is "?action=200", and
// the side browser runs in mode 2.
TEST_F(MarketTest, PublishWithACardOpensTheFormInTheSidePanel)
{
    ClickRow(1);
    QTest::mouseClick(market->PublishButton(), Qt::LeftButton);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_TRUE(market->SidePanelShown());
    EXPECT_EQ(market->SideBrowser()->Mode, 2);
    EXPECT_EQ(Side()->loads.last(), Product("?action=200"));

    // The form's close asks for the list again and closes the panel.
    const int reloads = int(Offers()->calls.count("reload"));
    // In mode 2 closing calls the side browser's reload handler. The market answers it by
    // reloading the offers and hiding the panel.
    EXPECT_TRUE(Side()->Navigate("tesvari://product/submit/close"));
    EXPECT_EQ(Offers()->calls.count("reload"), reloads + 1);
    EXPECT_FALSE(market->SidePanelShown());
}

// An offer link is cancelled in the list and loaded in the side browser in mode 3. There the
// page's close does nothing, while its reload command hides the panel.
TEST_F(MarketTest, OfferLinksOpenInTheSideBrowser)
{
    const QString offer = Product("?action=101&cardid=C1&openlink=true");
    EXPECT_TRUE(Offers()->Navigate(offer));
    EXPECT_TRUE(market->SidePanelShown());
    EXPECT_EQ(market->SideBrowser()->Mode, 3);
    EXPECT_EQ(Side()->loads.last(), offer);
    EXPECT_TRUE(Side()->Navigate("tesvari://product/submit/close"));  // mode 3: nothing
    EXPECT_TRUE(market->SidePanelShown());
    EXPECT_TRUE(Side()->Navigate("tesvari://webview/reload"));
    EXPECT_FALSE(market->SidePanelShown());

    // The publishing centre's reload has nobody to ask.
    FakeWebView* centre = FakeWebModule::Of(market->PublishingCentre()->View());
    // The centre has not been opened, so its view has no product page yet. Without this address
    // the command would be refused for its origin, and the test would not show that there is no
    // reload handler.
    centre->page = Product("?action=100");
    const int reloads = int(Offers()->calls.count("reload"));
    EXPECT_TRUE(centre->Navigate("tesvari://webview/reload"));
    EXPECT_EQ(Offers()->calls.count("reload"), reloads);
}

// The card's products lie on a second page over the market, so closing them only switches back to
// page 0.
TEST_F(MarketTest, CardProductsShowOverTheMarketAndClose)
{
    std::vector<TRequestKind> kinds;
    market->OnRequest = [&kinds](TFrameRequest& r) { kinds.push_back(r.kind); };
    market->ShowCardProducts("C10002");
    EXPECT_EQ(market->FrontPage(), 1);
    FakeWebView* product = FakeWebModule::Of(market->ProductPage()->View());
    EXPECT_EQ(product->loads.last(), Product("?action=101&cardid=C10002"));
    // The close button is known by its accessible name, the text a screen reader uses.
    EXPECT_EQ(market->ProductCloseButton()->accessibleName(), LoadResText(5070));
    QTest::mouseClick(market->ProductCloseButton(), Qt::LeftButton);
    EXPECT_EQ(market->FrontPage(), 0);

    // The product page's chat request reaches the area's owner.
    TFrameRequest chat{market->ProductPage(), MainRequest::OpenChat,
                       WinPayload::Of(std::make_unique<tagOneSendMsgParam>())};
    // The request is built by hand and given to the handler directly, without a popup. Only its
    // kind is checked, since the message in it is empty.
    market->OnChromeRequest(chat);
    EXPECT_EQ(kinds, std::vector<TRequestKind>{MainRequest::OpenChat});
}

}  // namespace
