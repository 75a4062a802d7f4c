/*
 * Drives the main window through area visits, tab clicks, frame requests and area events, and
 * checks the current area, the frames made, the calls they received, the tab dots and the notice
 * sounds. A typical test registers frame factories through the fixture, builds the window and then
 * visits areas, because a frame is made only when it is first needed. The fake frames write their
 * calls to a shared log as "area:Call", read whole or for one area through CallsOf. Making a frame
 * can log calls too, so tests interested in later calls clear the log after the visits.
 */
#include "core/text/restext.h"
#include "core/winmsg/winmsgids.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/common/casename.h"
#include "tests/common/modaldriver.h"
#include "tests/common/windowclasses.h"
#include "tests/shell/mainwindowfakes.h"
#include "tests/shell/shelltestutil.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStackedLayout>
#include <QTest>
#include <QUrl>

namespace {

using namespace winmsg::mainwnd;

// The tab is a button; its caption a label on it.
TImageButton* Tab(const TfrmMainWindow& w, const char* labelName)
{
    // The name must belong to a label in the window, because its parent is read without a check. A
    // parent that is not a TImageButton comes back as null.
    return qobject_cast<TImageButton*>(w.findChild<QLabel*>(QLatin1String(labelName))->parentWidget());
}

// The colour a tab shows away from the mouse.
QColor PanelColour(const TImageButton* tab)
{
    return tab->ShownBackground();
}

// The expected tab colours are written out here and not read from the window, so a change of the
// window's colours has to be made here too.
const QColor kNormal(13, 111, 184);
const QColor kActive(7, 71, 116);

class MainWindowTest : public AreaFixture {};

TEST_F(MainWindowTest, AFrameIsMadeOnFirstUseAndKept)
{
    Provide({area::kCards});
    TfrmMainWindow w;
    w.ShowArea(area::kCards, 0);
    TfmBaseP* cards = w.AreaFrame(area::kCards);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(made[area::kCards], 1);
    // The frame itself is the page on show; it is not wrapped in a page of its own.
    EXPECT_EQ(w.CurrentPage(), cards);
    EXPECT_EQ(cards->parentWidget(), w.findChild<QFrame*>("ContentPanel"));
    EXPECT_TRUE(static_cast<bool>(cards->OnRequest));

    w.ShowArea(area::kGroups, 0);
    EXPECT_NE(w.CurrentPage(), cards);
    w.ShowArea(area::kCards, 0);
    EXPECT_EQ(made[area::kCards], 1) << "the second visit reuses the frame";
    EXPECT_EQ(w.AreaFrame(area::kCards), cards);
    EXPECT_EQ(w.CurrentPage(), cards);
}

TEST_F(MainWindowTest, AnAreaNobodyProvidesShowsItsTitleOnly)
{
    // Pairs of area number and the resource number of its title. The text numbers do not follow
    // the area order: area 1 has text 307, area 2 has 305 and area 8 has 861.
    const std::pair<int, int> titles[] = {{1, 307}, {2, 305}, {3, 310}, {4, 306},
                                          {5, 308}, {6, 309}, {7, 311}, {8, 861}};
    TfrmMainWindow w;
    for (const auto& [area, text] : titles) {
        SCOPED_TRACE(area);
        w.ShowArea(area, 0);
        EXPECT_EQ(w.AreaFrame(area), nullptr);
        ASSERT_NE(w.CurrentPage(), nullptr);
        EXPECT_EQ(w.CurrentPage(), w.AreaPage(area));
        const auto labels = w.CurrentPage()->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), LoadResText(text));
    }

    // A factory that arrives later is used on the next visit, and its frame replaces the page.
    Provide({area::kGroups});
    // The loop above has already given groups a title page. The next visit must still ask for a
    // factory, because a page without a frame does not count as the area's frame.
    w.ShowArea(area::kMarket, 0);
    w.ShowArea(area::kGroups, 0);
    ASSERT_NE(w.AreaFrame(area::kGroups), nullptr);
    EXPECT_EQ(w.CurrentPage(), w.AreaFrame(area::kGroups));
}

TEST_F(MainWindowTest, AFrameWithoutTheInterfaceIsPassedOver)
{
    // A plain TfmBaseP has none of the area calls that RecordingArea answers. Everything sent
    // below must notice that and skip the call, so much of this test is that it runs to its end.
    for (int area : {1, 2, 3, 4, 5, 8})
        RegisterAreaFactory(area, [](QWidget* owner) { return new TfmBaseP(owner); });
    TfrmMainWindow w;
    // The flags light the cards, messages and company dots on each visit, so the steps that tell a
    // frame about its dot also meet frames that cannot be told.
    for (int area : {1, 2, 3, 4, 5, 8})
        w.ShowArea(area, 0x01 | 0x02 | 0x40);
    w.OpenCardFile(QStringLiteral("/tmp/a.qoc"));
    w.OpenMarket(QStringLiteral("C1"));
    w.ShowExchangeRequests();
    w.OpenFirstUnread();
    for (AreaEvent kind :
         {AreaEvent::NewMessage, AreaEvent::ExchangeRequest, AreaEvent::CardLogoChanged, AreaEvent::CompanyNotice})
        w.OnAreaEvent(kind, true, QStringLiteral("C1"));
    for (MainRequest kind : kMainRequests) {
        // Every kind gets the same chat record, whether it expects one or not, so a payload of the
        // wrong type must be harmless as well.
        TFrameRequest r{nullptr, kind, WinPayload::Of(tagOneSendMsgParam{})};
        w.OnFrameRequest(r);
    }
    // The area left at the end depends on the last request in kMainRequests that changes the area,
    // so a new order of that list can change the expected value.
    EXPECT_EQ(w.CurrentArea(), area::kExchange);
}

// Card making and the exchange have no tabs of their own shown: the cards tab, which they
// belong to, shows as chosen while they are on show, and no other tab does.
TEST_F(MainWindowTest, CardMakingAndTheExchangeShowTheCardsTabAsChosen)
{
    ProvideAll();
    TfrmMainWindow w;
    // The window must be on show: the children of a hidden window are not visible, so the loop
    // below would skip every tab and check nothing.
    w.show();
    const struct {
        int area;
        const char* chosen;
    } cases[] = {{area::kMakeCard, "CardsTabLabel"},
                 {area::kExchange, "CardsTabLabel"},
                 {area::kMessages, "MessagesTabLabel"},
                 {area::kCards, "CardsTabLabel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        w.ShowArea(c.area, 0);
        ASSERT_EQ(w.CurrentArea(), c.area);
        for (const char* label : {"CompanyTabLabel", "MessagesTabLabel", "CardsTabLabel", "GroupsTabLabel"}) {
            TImageButton* tab = Tab(w, label);
            if (!tab->isVisible())
                continue;
            EXPECT_EQ(PanelColour(tab), QLatin1String(label) == QLatin1String(c.chosen) ? kActive : kNormal) << label;
        }
    }
}

TEST_F(MainWindowTest, ClickingTheCurrentTabChangesNothing)
{
    Provide({area::kCards, area::kMessages});
    TfrmMainWindow w;
    w.show();
    TImageButton* cardsTab = Tab(w, "CardsTabLabel");
    QTest::mouseClick(cardsTab, Qt::LeftButton);
    EXPECT_EQ(w.CurrentArea(), area::kCards);
    EXPECT_EQ(PanelColour(cardsTab), kActive);
    EXPECT_EQ(PanelColour(Tab(w, "MessagesTabLabel")), kNormal);

    // Anything a second click would redo shows: a new highlight or the frame shown again.
    w.AreaFrame(area::kCards)->hide();
    // All three backgrounds become green, a colour the window gives to no tab here. Whichever of
    // them the tab shows after the click, only a new highlight from the window can change it.
    cardsTab->SetBackgrounds({Qt::green, Qt::green, Qt::green});
    QTest::mouseClick(cardsTab, Qt::LeftButton);
    EXPECT_EQ(PanelColour(cardsTab), QColor(Qt::green));
    EXPECT_TRUE(w.AreaFrame(area::kCards)->isHidden());
    EXPECT_EQ(made[area::kCards], 1);

    QTest::mouseClick(Tab(w, "MessagesTabLabel"), Qt::LeftButton);
    EXPECT_EQ(w.CurrentArea(), area::kMessages);
    // A real change of area does set the cards tab's colours again, which replaces the green.
    EXPECT_EQ(PanelColour(cardsTab), kNormal);
}

// The dots are numbered like their areas: dot1 is messages, dot2 cards and dot3 company. Groups,
// the area visited by the test, has no dot among them.
struct FlagCase {
    const char* name;
    int flags;
    bool dot1, dot2, dot3;
};

// The parameter comes in through WithParamInterface because AreaFixture is already a test class;
// TestWithParam would add a second Test base.
class ShowAreaFlagTest : public AreaFixture, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ShowAreaFlagTest, FlagsLightTheirDotsWithoutSound)
{
    const FlagCase& c = GetParam();
    TfrmMainWindow w;
    // Groups is visited because a visit to messages, cards or company would put out that area's
    // own dot before it could be checked. No factory is registered, so the flags must work without
    // any frame.
    w.ShowArea(area::kGroups, c.flags);
    EXPECT_EQ(w.NewFlagShown(TfrmMainWindow::TabDot::Messages), c.dot1);
    EXPECT_EQ(w.NewFlagShown(TfrmMainWindow::TabDot::Cards), c.dot2);
    EXPECT_EQ(w.NewFlagShown(TfrmMainWindow::TabDot::Company), c.dot3);
    EXPECT_EQ(sounds, 0);
}

// 0xC3 is 0x80 + 0x40 + 0x02 + 0x01 and lights all three dots, with either of the two high bits
// enough for company. 0x3C holds the four remaining bits of the byte and must light none.
INSTANTIATE_TEST_SUITE_P(
    Flags, ShowAreaFlagTest,
    ::testing::Values(FlagCase{"none", 0, false, false, false}, FlagCase{"cards", 0x01, false, true, false},
                      FlagCase{"messages", 0x02, true, false, false}, FlagCase{"company40", 0x40, false, false, true},
                      FlagCase{"company80", 0x80, false, false, true}, FlagCase{"all", 0xC3, true, true, true},
                      FlagCase{"others", 0x3C, false, false, false}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST_F(MainWindowTest, VisitingAnAreaClearsItsDot)
{
    ProvideAll();
    TfrmMainWindow w;
    // The flag and the visit arrive in one call, so the window has to apply the flags first and
    // clear the visited area's dot afterwards; the other order would leave the dot lit.
    w.ShowArea(area::kMessages, 0x02);
    EXPECT_FALSE(w.NewFlagShown(TfrmMainWindow::TabDot::Messages)) << "area 1 clears the dot its own flag lit";
    w.ShowArea(area::kGroups, 0x01 | 0x40);
    w.ShowArea(area::kCards, 0);
    EXPECT_FALSE(w.NewFlagShown(TfrmMainWindow::TabDot::Cards));
    EXPECT_EQ(CallsOf(2), QStringList({"2:ShowExchangeDot()"})) << "a cards frame made while dot 2 shows gets it";
    w.ShowArea(area::kCompany, 0);
    EXPECT_FALSE(w.NewFlagShown(TfrmMainWindow::TabDot::Company));
    EXPECT_EQ(CallsOf(3), QStringList()) << "a company frame made now reads its flags itself";
    // The company dot is lit again, now with its frame already made. That frame read its flags
    // when it was made, so this time the visit has to tell it to apply them.
    w.ShowArea(area::kGroups, 0x80);
    w.ShowArea(area::kCompany, 0);
    EXPECT_EQ(CallsOf(3), QStringList({"3:ApplyNoticeShareFlags()"}));
}

TEST_F(MainWindowTest, AnAreaOutsideTheEightBecomesCurrentWithoutAFrame)
{
    ProvideAll();
    TfrmMainWindow w;
    w.ShowArea(area::kCards, 0);
    // Area 9 has neither a frame nor a title page. It still becomes current, an empty page is
    // shown, and every tab checked below loses its highlight.
    w.ShowArea(9, 0);
    EXPECT_EQ(w.CurrentArea(), 9);
    EXPECT_EQ(w.AreaPage(9), nullptr);
    EXPECT_TRUE(w.CurrentPage()->findChildren<QWidget*>().isEmpty()) << "an empty page";
    EXPECT_EQ(made.size(), 1u);
    for (const char* tab : {"MessagesTabLabel", "CardsTabLabel", "GroupsTabLabel", "MarketTabLabel"})
        EXPECT_EQ(PanelColour(Tab(w, tab)), kNormal) << tab;
}

// A family of requests the main window does not answer, with the numbers of its own.
enum class ForeignRequest { ShowMakeCard, OpenChat };

// One frame request with its payload; the state the request leaves.
struct RequestCase {
    const char* name;
    // Takes a request of either family. The two foreign rows use names that MainRequest also has
    // and expect area 6 and an empty log, so a request must be recognised by its family as well as
    // its number.
    TRequestKind kind;
    // A function and not a finished payload, so that a record held by unique_ptr, as in chatOwned,
    // is made when the test runs and the row stays copyable. An empty function means a request
    // without a payload.
    std::function<WinPayload()> payload;
    std::vector<int> before;  // areas visited first
    int area;                 // current area afterwards
    QStringList calls;        // calls on the frames after the visits
    bool dot1 = false;
    int sounds = 0;
};

// Both the peer and the recipients are filled in, whatever the mode, so the log shows which of
// them the mode uses: Open logs u7, the two group modes log g1=One|g2=Two.
tagOneSendMsgParam Chat(ChatRequestMode mode)
{
    tagOneSendMsgParam chat;
    chat.peerId = QStringLiteral("u7");
    chat.mode = mode;
    chat.recipients = {QStringLiteral("g1=One"), QStringLiteral("g2=Two")};
    return chat;
}

class FrameRequestTest : public AreaFixture, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(FrameRequestTest, RequestsReachTheirAreas)
{
    const RequestCase& c = GetParam();
    ProvideAll();
    TfrmMainWindow w;
    for (int area : c.before)
        w.ShowArea(area, 0);
    // Drops what the frames logged during the visits. In exchangeAgain, areas 5 and 2 are visited
    // first and only RefreshMyCards remains; in exchangeFirst the request itself makes the frame,
    // so SetOnDefaultCardName is expected too.
    log.clear();
    TFrameRequest r{nullptr, c.kind, c.payload ? c.payload() : WinPayload()};
    w.OnFrameRequest(r);
    EXPECT_EQ(w.CurrentArea(), c.area);
    EXPECT_EQ(log, c.calls);
    EXPECT_EQ(w.NewFlagShown(TfrmMainWindow::TabDot::Messages), c.dot1);
    EXPECT_EQ(sounds, c.sounds);
}

// Several rows differ only in whether the frame existed before. ShowCards logs nothing when it has
// to make the cards frame, but HideExchangeDot after visits to 2 and 6. A chat request without a
// record still moves to area 1 and calls nothing there, and ShowCardInCollection without its text
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Codes, FrameRequestTest,
    ::testing::Values(
        RequestCase{"makeCard", MainRequest::ShowMakeCard, {}, {2}, 4},
        RequestCase{"chat",
                    MainRequest::OpenChat,
                    [] { return WinPayload::Of(Chat(ChatRequestMode::Open)); },
                    {2},
                    1,
                    {"1:OpenChat(u7)"}},
        RequestCase{"chatOwned",
                    MainRequest::OpenChat,
                    [] { return WinPayload::Of(std::make_unique<tagOneSendMsgParam>(Chat(ChatRequestMode::Open))); },
                    {},
                    1,
                    {"1:OpenChat(u7)"}},
        RequestCase{"sendToGroups",
                    MainRequest::OpenChat,
                    [] { return WinPayload::Of(Chat(ChatRequestMode::SendToGroups)); },
                    {},
                    1,
                    {"1:ShowSendToGroups(g1=One|g2=Two)"}},
        RequestCase{"keepFirst",
                    MainRequest::OpenChat,
                    [] { return WinPayload::Of(Chat(ChatRequestMode::SendToGroupsKeepFirst)); },
                    {},
                    1,
                    {"1:ShowSendToGroupsKeepFirst(g1=One|g2=Two)"}},
        RequestCase{"chatWithoutRecord", MainRequest::OpenChat, {}, {}, 1, {}},
        RequestCase{"sendToCards",
                    MainRequest::SendToCards,
                    [] {
                        return WinPayload::Of(QStringList{"c1=A", "c2=B"});
                    },
                    {},
                    1,
                    {"1:ShowSendToCards(c1=A|c2=B)"}},
        RequestCase{
            "exchangeFirst", MainRequest::ShowMyCards, {}, {}, 5, {"5:SetOnDefaultCardName()", "5:ShowMyCards()"}},
        RequestCase{"exchangeAgain", MainRequest::ShowMyCards, {}, {5, 2}, 5, {"5:RefreshMyCards()"}},
        RequestCase{"lightMessages", MainRequest::ShowMessagesDot, {}, {2}, 2, {}, true, 1},
        RequestCase{"clearMessages", MainRequest::ClearMessagesDot, {}, {2}, 2, {}},
        RequestCase{"groups", MainRequest::ShowGroups, {}, {}, 6},
        RequestCase{"market", MainRequest::ShowMarket, {}, {}, 8},
        RequestCase{"cardsNew", MainRequest::ShowCards, {}, {}, 2, {}},
        RequestCase{"cardsKnown", MainRequest::ShowCards, {}, {2, 6}, 2, {"2:HideExchangeDot()"}},
        RequestCase{"exchange", MainRequest::ShowExchange, {}, {5, 2}, 5, {}},
        RequestCase{"exchangeDot", MainRequest::ShowExchangeRequests, {}, {5, 2}, 5, {"5:ShowPage(RequestsWithTab)"}},
        RequestCase{"cardInCollectionIsAText", MainRequest::ShowCardInCollection, {}, {6}, 6, {}},
        RequestCase{"otherFamily",
                    ForeignRequest::OpenChat,
                    [] { return WinPayload::Of(Chat(ChatRequestMode::Open)); },
                    {6},
                    6,
                    {}},
        RequestCase{"otherFamilyMakeCard", ForeignRequest::ShowMakeCard, {}, {6}, 6, {}}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST_F(MainWindowTest, TheChatRecordReachesTheMessagesAreaOnce)
{
    ProvideAll();
    TfrmMainWindow w;
    auto owned = std::make_unique<tagOneSendMsgParam>(Chat(ChatRequestMode::Open));
    // The address is noted before the move below, which leaves the local pointer null.
    const tagOneSendMsgParam* address = owned.get();
    TFrameRequest r{nullptr, MainRequest::OpenChat, WinPayload::Of(std::move(owned))};
    w.OnFrameRequest(r);
    auto* messages = dynamic_cast<RecordingArea*>(w.AreaFrame(area::kMessages));
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(messages->chats.size(), 1u);
    EXPECT_EQ(messages->chats[0].get(), address) << "taken over, not copied";
    // The request still holds its unique_ptr after the call, but an empty one: the record was
    // moved out to the messages frame, so a second reader of the same request would find nothing.
    auto* left = r.PayloadOf<MainRequest::OpenChat, std::unique_ptr<tagOneSendMsgParam>>();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->get(), nullptr);
}

TEST_F(MainWindowTest, FramesAskThroughTheirCallbacks)
{
    ProvideAll();
    TfrmMainWindow w;
    // Visiting all eight areas makes every frame and connects its callbacks, so the requests below
    // can be raised by the frames themselves and need no direct call on the window.
    for (int area = 1; area <= 8; ++area)
        w.ShowArea(area, 0);
    EXPECT_TRUE(w.AreaFrame(area::kCards)->RaiseRequest(MainRequest::ShowMakeCard, nullptr));
    EXPECT_EQ(w.CurrentArea(), area::kMakeCard);

    // Every area is heard on both channels: a text raised by an area the main window did not
    // expect it from is answered, not dropped.
    for (int area : {area::kMessages, area::kMeetings}) {
        SCOPED_TRACE(area);
        // Leaving for the market first makes the jump to cards visible in the second round too,
        // since the first round ends on cards.
        w.ShowArea(area::kMarket, 0);
        log.clear();
        EXPECT_TRUE(
            w.AreaFrame(area)->RaiseRequestText(MainRequest::ShowCardInCollection, nullptr, QStringLiteral("C42")));
        EXPECT_EQ(w.CurrentArea(), area::kCards);
        EXPECT_EQ(log, QStringList({"2:StopFirstLoad()", "2:LocateCard(1,C42)", "2:SortByTimeClick()"}));
    }

    log.clear();
    auto* exchange = dynamic_cast<RecordingArea*>(w.AreaFrame(area::kExchange));
    ASSERT_TRUE(exchange->defaultCardName);
    // Calls what the window handed to the exchange frame through SetOnDefaultCardName. The card
    // number must come out at the cards frame, which shows that the window links the two areas.
    exchange->defaultCardName(QStringLiteral("C1"));
    EXPECT_EQ(log, QStringList({"2:ShowMyDefaultCard(C1)"}));
}

TEST_F(MainWindowTest, ANewMessageOnTheCardsAreaMakesTheMessagesFrameHidden)
{
    ProvideAll();
    TfrmMainWindow w;
    // Without this, isVisible would be false for every frame, and the check that the messages
    // frame stays hidden would prove nothing.
    w.show();
    w.ShowArea(area::kCards, 0);
    TfmBaseP* cards = w.AreaFrame(area::kCards);
    // The event alone makes the messages frame: it gets its parent and both callbacks as on a
    // visit, but the cards frame stays the current page.
    w.OnAreaEvent(AreaEvent::NewMessage, true, QStringLiteral("p1"));
    TfmBaseP* messages = w.AreaFrame(area::kMessages);
    ASSERT_NE(messages, nullptr);
    EXPECT_FALSE(messages->isVisible());
    EXPECT_EQ(messages->parentWidget(), cards->parentWidget());
    EXPECT_TRUE(static_cast<bool>(messages->OnRequest));
    EXPECT_TRUE(static_cast<bool>(messages->OnRequestText));
    EXPECT_EQ(w.CurrentPage(), cards);
    EXPECT_TRUE(w.NewFlagShown(TfrmMainWindow::TabDot::Messages));
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(CallsOf(1), QStringList({"1:ReloadConversations(p1)"})) << "the notice's peer goes with it";

    w.OnAreaEvent(AreaEvent::NewMessage, false, QString());
    EXPECT_EQ(sounds, 1) << "a quiet event lights the dot only";
    EXPECT_EQ(made[area::kMessages], 1);

    w.ShowArea(area::kMessages, 0);
    EXPECT_FALSE(w.NewFlagShown(TfrmMainWindow::TabDot::Messages));
    EXPECT_TRUE(messages->isVisible());
    // Sound is asked for here, yet with the messages area current neither the dot nor the sound
    // follows, so the count stays at 1.
    w.OnAreaEvent(AreaEvent::NewMessage, true, QString());
    EXPECT_FALSE(w.NewFlagShown(TfrmMainWindow::TabDot::Messages)) << "on the messages area the dot stays off";
    EXPECT_EQ(sounds, 1);
}

TEST_F(MainWindowTest, ExchangeLogoAndCompanyEvents)
{
    ProvideAll();
    TfrmMainWindow w;
    w.ShowArea(area::kGroups, 0);
    w.OnAreaEvent(AreaEvent::ExchangeRequest, true, QString());
    w.OnAreaEvent(AreaEvent::CardLogoChanged, true, QStringLiteral("C5"));
    w.OnAreaEvent(AreaEvent::CompanyNotice, true, QString());
    EXPECT_TRUE(w.NewFlagShown(TfrmMainWindow::TabDot::Cards));
    EXPECT_TRUE(w.NewFlagShown(TfrmMainWindow::TabDot::Company));
    // All three events above asked for sound, but only one notice was played.
    EXPECT_EQ(sounds, 1) << "company notices are silent";
    EXPECT_EQ(log, QStringList()) << "no frames yet, nothing to tell";

    // The three frames are made in the order 5, 2, 3, which leaves company current. An exchange
    // request therefore still lights the cards dot, while a company notice finds its own area on
    // show and lights nothing.
    w.ShowArea(area::kExchange, 0);
    w.ShowArea(area::kCards, 0);
    w.ShowArea(area::kCompany, 0);
    log.clear();
    w.OnAreaEvent(AreaEvent::ExchangeRequest, true, QString());
    EXPECT_TRUE(w.NewFlagShown(TfrmMainWindow::TabDot::Cards)) << "not on cards or exchange";
    EXPECT_EQ(log, QStringList({"5:ShowRequestDot()", "2:ShowExchangeDot()"}));
    log.clear();
    w.OnAreaEvent(AreaEvent::CardLogoChanged, false, QStringLiteral("C5"));
    EXPECT_EQ(log, QStringList({"2:RefreshThumbnail(C5)"}));
    log.clear();
    w.OnAreaEvent(AreaEvent::CompanyNotice, true, QString());
    EXPECT_FALSE(w.NewFlagShown(TfrmMainWindow::TabDot::Company)) << "on the company area";
    EXPECT_EQ(log, QStringList({"3:ApplyNoticeShareFlags()"}));

    w.ShowArea(area::kCards, 0);
    w.OnAreaEvent(AreaEvent::ExchangeRequest, true, QString());
    EXPECT_FALSE(w.NewFlagShown(TfrmMainWindow::TabDot::Cards));
}

TEST_F(MainWindowTest, ExchangeRequestsOpenTheRequestsPage)
{
    ProvideAll();
    TfrmMainWindow w;
    w.ShowExchangeRequests();
    EXPECT_EQ(w.CurrentArea(), area::kExchange);
    EXPECT_FALSE(w.NewFlagShown(TfrmMainWindow::TabDot::Cards));
    // The frame is made by this call, so the log holds the whole first visit. ShowPage comes last,
    // after ShowMyCards, so the requests page is the last one the frame was told to show.
    EXPECT_EQ(CallsOf(5),
              QStringList({"5:SetOnDefaultCardName()", "5:ShowRequestDot()", "5:ShowMyCards()",
                           "5:ShowPage(RequestsWithTab)"}));
    EXPECT_EQ(PanelColour(Tab(w, "ExchangeTabLabel")), kActive);
    w.OpenFirstUnread();
    EXPECT_EQ(CallsOf(1), QStringList()) << "no messages frame, nothing opened";
    w.ShowArea(area::kMessages, 0);
    w.OpenFirstUnread();
    EXPECT_EQ(CallsOf(1), QStringList({"1:OpenUnreadConversation()"}));
}

TEST_F(MainWindowTest, FreeAreasLetsTheNextVisitMakeAndShowNewFrames)
{
    ProvideAll();
    TfrmMainWindow w;
    w.ShowArea(area::kCards, 0);
    // A QPointer turns null when its object is destroyed, so the check after FreeAreas shows that
    // the frame is gone at once when no box is open.
    QPointer<TfmBaseP> old = w.AreaFrame(area::kCards);
    w.FreeAreas();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(w.CurrentArea(), 0);
    w.ShowArea(area::kCards, 0);
    // The count of 2 proves a new frame. Comparing addresses would not, since the new frame may be
    // given the memory of the old one.
    EXPECT_EQ(made[area::kCards], 2);
    EXPECT_EQ(w.CurrentPage(), w.AreaFrame(area::kCards));
}

// The session ends (a forced log-off) while a frame's code waits for a box it opened: the frame
// must still exist when the box returns, be out of sight meanwhile, and go once the loops have
// unwound.
TEST_F(MainWindowTest, AFrameFreedWhileItsBoxIsOpenLivesUntilTheBoxHasReturned)
{
    ProvideAll();
    TfrmMainWindow w;
    w.ShowArea(area::kCards, 0);
    w.ShowArea(area::kGroups, 0);
    QPointer<TfmBaseP> cards = w.AreaFrame(area::kCards);
    QPointer<TfmBaseP> groups = w.AreaFrame(area::kGroups);
    testsupport::ModalDriver driver;
    // Starts as true so that the check below fails if the answer to the box never runs.
    bool groupsShownAfterFree = true;
    // Runs while exec below is still waiting, so the areas are freed from inside the box's own
    // event loop. Rejecting the box then lets exec return.
    driver.Answer([&](QWidget& box) {
        w.FreeAreas();
        // A destroyed frame would give false here as well; the isNull checks after the box are
        // what tell a hidden frame from a deleted one.
        groupsShownAfterFree = groups && !groups->isHidden();
        static_cast<QDialog&>(box).reject();
    });
    QDialog box(&w);
    box.setProperty(testsupport::WindowClassRecord::kStandIn, true);
    box.setModal(true);
    EXPECT_EQ(box.exec(), QDialog::Rejected);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_FALSE(groups.isNull()) << "the frame whose code waited for the box is still there";
    EXPECT_FALSE(cards.isNull());
    EXPECT_FALSE(groupsShownAfterFree);
    EXPECT_EQ(w.AreaFrame(area::kGroups), nullptr);
    EXPECT_EQ(w.CurrentArea(), 0);
    EXPECT_NE(w.CurrentPage(), groups.data());

    // The next visit makes a new frame; the kept ones go once nothing waits any more.
    w.ShowArea(area::kGroups, 0);
    EXPECT_EQ(made[area::kGroups], 2);
    EXPECT_NE(w.AreaFrame(area::kGroups), groups.data());
    // The kept frames go only when events are handled again, which qWaitFor does while it waits,
    // for up to five seconds. The last check makes sure that the new groups frame is not removed
    // along with them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return groups.isNull() && cards.isNull(); }, 5000));
    EXPECT_NE(w.AreaFrame(area::kGroups), nullptr);
}

TEST_F(MainWindowTest, TheStartWindowsLinkLeavesTheAreaAndPlaysTheNotice)
{
    ProvideAll();
    TfrmMainWindow w;
    // The calls go through the interface while the results are read from the window, which shows
    // that both act on the same state.
    IMainWindowLink& link = w;
    EXPECT_EQ(link.Window(), &w);
    link.ShowArea(area::kGroups, 0);
    // Sets the current area to 0 and takes the groups frame off show. The visit to groups that
    // follows then counts as a change of area and shows the frame again.
    link.ClearCurrentArea();
    EXPECT_EQ(w.CurrentArea(), 0);
    EXPECT_NE(w.CurrentPage(), w.AreaFrame(area::kGroups));
    link.ShowArea(area::kGroups, 0);
    EXPECT_EQ(w.CurrentPage(), w.AreaFrame(area::kGroups)) << "the same area shows again after a log-off";
    link.PlayNotice();
    EXPECT_EQ(sounds, 1);
}

}  // namespace
