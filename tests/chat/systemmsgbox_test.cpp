// The system message box: its items, what opening one does, and deleting them.
#include "chat/sysmsg/documentstatus.h"
#include "chat/sysmsg/sysmsgitempanel.h"
#include "chat/sysmsg/sysmsgtables.h"
#include "chat/sysmsg/systemmsgbox.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/store/systemmsgstore.h"
#include "core/text/outsidetext.h"
#include "shell/areas/mainrequest.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/chat/tabordercalls.h"
#include "tests/common/casename.h"
#include "tests/common/contrast.h"
#include "tests/common/languagescope.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/common/textcontrast.h"
#include "tests/core/storefixture.h"
#include "tests/work/standinfixture.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Checks the system message box from the items handed to it down to the rows it deletes. Most
// tests build items with the two helpers, pass them to AddItems, run the event loop so that they
// are listed, and then click titles or call the box and read its entries, panels and detail pane.
// Recording panes installed through global factories stand in for the group and company frames, so
// a test can see what the box hands them. Later tests add a local store and a scripted server, and
// the last one takes a screenshot in each window language.
tagSystemMsgParam Notice(int type, const QString& userId, std::int64_t time)
{
    tagSystemMsgParam item;
    item.userid = userId;
    item.msgtype = type;
    item.time = time;
    return item;
}

// Builds an item that comes from the chat store, marked by fromchat 1 and type -1. All of them
// carry the same userid, so only chatid tells two of them apart.
tagSystemMsgParam SystemMessage(const QString& chatId, const QString& content, std::int64_t time)
{
    tagSystemMsgParam item;
    item.userid = QStringLiteral("systemid");
    item.msgtype = -1;
    item.fromchat = 1;
    item.chatid = chatId;
    item.content = content;
    item.time = time;
    return item;
}

QList<std::int64_t> Times(const TfmSystemMsgBox& box)
{
    QList<std::int64_t> times;
    for (const TSysMsgEntry& entry : box.Entries())
        times.append(entry.item.time);
    return times;
}

// Clicks 3 pixels in from the left edge at mid height; without a position QTest would click the
// centre of the widget. The click is delivered before the call returns, so callers can check its
// effect on the next line.
void SystemMsgBoxServiceClick(QWidget* label)
{
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, label->height() / 2));
}

// Pane frames as the groups and company areas will install them.
struct FakeRequestPane : ISysMsgRequestPane {
    // A member that also gets a Qt parent. The pane must be destroyed before that parent, because
    // a parent deletes the children it still has and this one was not created with new.
    QWidget widget;
    QList<std::pair<qsizetype, TJoinRequestMode>> shown;  // request count, mode
    explicit FakeRequestPane(QWidget* parent) { widget.setParent(parent); }
    QWidget* Widget() override { return &widget; }
    void SetRequests(const QList<tagEnumApplyParam>& requests, TJoinRequestMode mode) override
    {
        shown.append({requests.size(), mode});
    }
};

struct FakeDocumentPane : ISysMsgDocumentPane {
    QWidget widget;
    // Holding shared pointers keeps every shown document alive, so a later document cannot reuse
    // an earlier one's address and comparing the pointers does tell two fetches apart.
    QList<std::shared_ptr<tagEnumcompanydocResults>> shown;
    explicit FakeDocumentPane(QWidget* parent) { widget.setParent(parent); }
    QWidget* Widget() override { return &widget; }
    void ShowDoc(std::shared_ptr<tagEnumcompanydocResults> document) override { shown.append(document); }
};

// Installs both fake frames for one test.
struct FakePanes {
    // The factories are global. Tests declare this object before the box, so the factories are in
    // place when the box is built and, as locals go in reverse order, are cleared only after the
    // box is gone.
    FakePanes()
    {
        SetSysMsgRequestPaneFactory([](QWidget* p) { return std::make_unique<FakeRequestPane>(p); });
        SetSysMsgDocumentPaneFactory([](QWidget* p) { return std::make_unique<FakeDocumentPane>(p); });
    }
    ~FakePanes()
    {
        // An empty factory puts back the state without frames, which the test of the empty pane
        // relies on when it runs later in the same process.
        SetSysMsgRequestPaneFactory({});
        SetSysMsgDocumentPaneFactory({});
    }
};

TEST(SystemMsgTables, CategoriesModesTitlesAndStatuses)
{
    // The expected titles and statuses are Chinese text, so the language is pinned for this test.
    testsupport::LanguageScope language(QStringLiteral("zh_CN"));
    // Types 70 to 72 share category 10. The card types 2, 3, 8 and 9 give 0, and so do the types
    // no category claims, such as 0 and 73, the first one past the range.
    const std::pair<int, int> categories[] = {{5, 1}, {6, 2}, {70, 10}, {71, 10}, {72, 10}, {-1, -1},
                                              {2, 0}, {3, 0}, {8, 0},   {9, 0},   {0, 0},   {73, 0}};
    for (const auto& [type, category] : categories)
        EXPECT_EQ(ItemCategory(type), category) << type;
    // The two modes map back to the notice types of categories 1 and 2, so a request pane that
    // reports a mode names the type of item it concerns.
    EXPECT_EQ(RequestModeToType(TJoinRequestMode::Application), 5);
    EXPECT_EQ(RequestModeToType(TJoinRequestMode::Invitation), 6);

    struct Title {
        int type;
        const char16_t* text;
        QColor colour;
    };
    const QColor sky = kLinkTextColour;
    // The last row is a type without a title: the text is empty, but the colour is still the
    // ordinary link colour.
    const Title titles[] = {{2, u"收到一张转发名片", sky},
                            {3, u"收到一张回赠名片", sky},
                            {8, u"收到一张交换名片", sky},
                            {9, u"收到一张新名片", sky},
                            {5, u"有人申请加入您的群", sky},
                            {6, u"有人邀请您加入群", sky},
                            {70, u"收到审批请求", QColor(0, 0, 255)},
                            {71, u"审批已通过", QColor(0, 128, 0)},
                            {72, u"审批被打回", kAlertTextColour},
                            {4, u"", sky}};
    for (const Title& t : titles) {
        EXPECT_EQ(SystemMsgTitle(Notice(t.type, "u", 0)), QString::fromUtf16(t.text)) << t.type;
        EXPECT_EQ(SystemMsgTitleColour(t.type), t.colour) << t.type;
    }
    // A chat message has no title of its own type; its content is the title.
    EXPECT_EQ(SystemMsgTitle(SystemMessage("c1", QStringLiteral("维护通知"), 0)), QStringLiteral("维护通知"));

    // The row for 4 is a status outside the known ones: it gives empty text and an invalid colour,
    // unlike an unknown notice type, which still gets a usable colour.
    const std::tuple<int, const char16_t*, QColor> statuses[] = {{0, u"未提交", QColor(255, 128, 0)},
                                                                 {1, u"审批中", QColor(0, 0, 255)},
                                                                 {2, u"通过", QColor(0, 155, 78)},
                                                                 {3, u"打回", QColor(255, 0, 0)},
                                                                 {4, u"", QColor()}};
    for (const auto& [status, text, colour] : statuses) {
        EXPECT_EQ(DocumentStatusText(status), QString::fromUtf16(text)) << status;
        EXPECT_EQ(DocumentStatusColour(status), colour) << status;
    }
}

TEST(SystemMsgBox, ItemsStandNewestFirstWhateverTheOrderHandedOver)
{
    const QList<QList<std::int64_t>> orders = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}};
    for (const QList<std::int64_t>& order : orders) {
        TfmSystemMsgBox box;
        QList<tagSystemMsgParam> items;
        for (std::int64_t t : order)
            items.append(Notice(9, QStringLiteral("card%1").arg(t), 1'700'000'000'000 + t * 60'000));
        box.AddItems(items);
        EXPECT_TRUE(box.Entries().empty()) << "the items are listed from the event loop";
        QCoreApplication::processEvents();
        // The minute number is turned into a time, so item 3 is 1'700'000'000'000 + 3 * 60'000 =
        // 1'700'000'180'000 and must come first in each of the three orders.
        EXPECT_EQ(Times(box), (QList<std::int64_t>{1'700'000'180'000, 1'700'000'120'000, 1'700'000'060'000}));
        box.show();
        QCoreApplication::processEvents();
        const QList<TSysMsgItemPanel*> panels = box.Panels();
        EXPECT_EQ(panels[0]->y(), 0);
        EXPECT_EQ(panels[1]->y(), 60);
        EXPECT_EQ(panels[2]->y(), 120);
    }
}

TEST(SystemMsgBox, AnItemShownAlreadyIsNotAddedAgain)
{
    struct Case {
        tagSystemMsgParam item;
        bool added;
    };
    const tagSystemMsgParam shownNotice = Notice(5, QStringLiteral("g1"), 10);
    const tagSystemMsgParam shownMessage = SystemMessage(QStringLiteral("c1"), QStringLiteral("hello"), 20);
    // A notice is known by its type and userid together. This one differs from the listed notice
    // only in its time, 99 against 10, so it counts as the same; changing either the type or the
    // userid makes a new one.
    tagSystemMsgParam sameNoticeLater = Notice(5, QStringLiteral("g1"), 99);
    // A chat message is known by its chatid. This one borrows the notice's userid "g1" but has a
    // chatid of its own, so it must match neither listed item. The "again" case is the reverse:
    // new content under a known chatid is still a duplicate.
    tagSystemMsgParam messageWithNoticeIds = SystemMessage(QStringLiteral("c9"), QStringLiteral("x"), 30);
    messageWithNoticeIds.userid = QStringLiteral("g1");
    const Case cases[] = {
        {sameNoticeLater, false},
        {Notice(6, QStringLiteral("g1"), 30), true},
        {Notice(5, QStringLiteral("g2"), 30), true},
        {SystemMessage(QStringLiteral("c1"), QStringLiteral("again"), 40), false},
        {SystemMessage(QStringLiteral("c2"), QStringLiteral("hello"), 40), true},
        {messageWithNoticeIds, true},
    };
    for (const Case& c : cases) {
        TfmSystemMsgBox box;
        box.AddItems({shownNotice, shownMessage});
        QCoreApplication::processEvents();
        ASSERT_EQ(box.Entries().size(), 2u);
        // The item is handed over twice before the event loop runs, so the second one has to be
        // matched against items still waiting as well as listed ones. A new item therefore gives 3
        // entries, not 4.
        box.AddItems({c.item});
        box.AddItems({c.item});
        QCoreApplication::processEvents();
        EXPECT_EQ(box.Entries().size(), c.added ? 3u : 2u) << c.item.msgtype << " " << c.item.userid.toStdString();
    }
}

TEST(SystemMsgBox, ATextItemShowsItsTextAndOpensOnlySafeLinks)
{
    // Takes the links the box opens and records them, so the test can read them and no browser
    // starts.
    testsupport::RecordingOpener opener;
    TfmSystemMsgBox box;
    box.AddItems(
        {SystemMessage(QStringLiteral("c1"), QStringLiteral("升级说明 https://a.example/x 见 www.b.example"), 5)});
    QCoreApplication::processEvents();
    box.show();
    SystemMsgBoxServiceClick(box.Panels()[0]->Title());
    EXPECT_TRUE(box.DetailPane()->isVisible());
    EXPECT_TRUE(box.TextView()->isVisible());
    // The view may put direction isolation marks around parts of the text; they are taken out so
    // that only the visible characters are compared.
    EXPECT_EQ(WithoutIsolationMarks(box.TextView()->toPlainText()),
              QStringLiteral("升级说明 https://a.example/x 见 www.b.example"));

    // The signal is emitted directly, so links that do not occur in the text can be tried too. Of
    // the five only the https and http ones may reach the opener; the file, javascript and smb
    // ones are dropped.
    for (const char* link :
         {"https://a.example/x", "http://c.example", "file:///etc/passwd", "javascript:alert(1)", "smb://host/share"})
        emit box.TextView()->OnURLClick(QString::fromUtf8(link));
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://a.example/x")));
    EXPECT_EQ(opener.opened[1], QUrl(QStringLiteral("http://c.example")));

    // A click on the empty scroll box closes the pane.
    QTest::mouseClick(box.Panels()[0]->parentWidget(), Qt::LeftButton, {}, QPoint(50, 300));
    EXPECT_FALSE(box.DetailPane()->isVisible());
}

TEST(SystemMsgBox, ACardItemAsksTheOwnerToShowTheCard)
{
    TfmSystemMsgBox box;
    QList<TFrameTextRequest> asked;
    box.OnRequestText = [&](const TFrameTextRequest& r) { asked.append(r); };
    box.AddItems({Notice(9, QStringLiteral("card77"), 5), SystemMessage(QStringLiteral("c1"), QStringLiteral("t"), 9)});
    QCoreApplication::processEvents();
    box.show();
    // The message has time 9 and the card time 5, so the message is panel 0. It is opened first so
    // that the detail pane is visible and the click on the card can be seen to close it.
    SystemMsgBoxServiceClick(box.Panels()[0]->Title());
    ASSERT_TRUE(box.DetailPane()->isVisible());
    SystemMsgBoxServiceClick(box.Panels()[1]->Title());
    EXPECT_FALSE(box.DetailPane()->isVisible());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, MainRequest::ShowCardInCollection);
    EXPECT_EQ(asked[0].text, QStringLiteral("card77"));
}

TEST(SystemMsgBox, WithoutTheFramesInstalledTheirItemsOpenAnEmptyPane)
{
    TfmSystemMsgBox box;
    // With no factory installed there is no request pane at all, so callers of RequestPane must
    // allow for null.
    EXPECT_EQ(box.RequestPane(), nullptr);
    box.AddItems({Notice(5, QStringLiteral("g1"), 5), Notice(70, QStringLiteral("doc1"), 6)});
    QCoreApplication::processEvents();
    box.show();
    for (TSysMsgItemPanel* panel : box.Panels()) {
        SystemMsgBoxServiceClick(panel->Title());
        EXPECT_TRUE(box.DetailPane()->isVisible());
        EXPECT_FALSE(box.TextView()->isVisible());
    }
}

// The titles are links the keyboard reaches: Tab walks them top to bottom, Enter and Space open
// the item, and the accessible name is the whole title even when the shown one is cut.
TEST(SystemMsgBox, TabReachesTheTitlesAndEnterOrSpaceOpensThem)
{
    TfmSystemMsgBox box;
    QList<TFrameTextRequest> asked;
    box.OnRequestText = [&](const TFrameTextRequest& r) { asked.append(r); };
    // Four characters repeated 40 times make 160, too wide for the panel, so the shown title and
    // the accessible name must differ.
    const QString longTitle = QStringLiteral("维护通知").repeated(40);
    box.AddItems({Notice(9, QStringLiteral("card77"), 9), SystemMessage(QStringLiteral("c1"), longTitle, 5)});
    QCoreApplication::processEvents();
    box.show();
    box.activateWindow();
    // Keyboard focus is given only in an active window, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    TLinkLabel* card = box.Panels()[0]->Title();
    TLinkLabel* text = box.Panels()[1]->Title();
    // Tab can reach the title, but a mouse click does not move the focus to it.
    EXPECT_EQ(card->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(text->accessibleName(), longTitle);
    EXPECT_NE(text->text(), longTitle) << "the shown title is cut";

    card->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(card->hasFocus());
    QTest::keyClick(card, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("card77"));

    QTest::keyClick(card, Qt::Key_Tab);
    ASSERT_TRUE(text->hasFocus()) << "Tab goes on to the next title";
    QTest::keyClick(text, Qt::Key_Space);
    EXPECT_TRUE(box.TextView()->isVisible());
    EXPECT_EQ(box.TextView()->toPlainText(), longTitle);
    // Still one request: Space on a text item opens it inside the box and asks the owner for
    // nothing.
    EXPECT_EQ(asked.size(), 1);
}

// Many notices at once (a week of group requests after a holiday): the titles are linked into
// the Tab chain once for the batch, not again for every panel added, and Tab still walks them
// newest first, as they stand, also after a later batch that mixes older and newer ones.
TEST(SystemMsgBox, ABatchOfNoticesLinksItsTitlesOnceAndTabWalksThemAsTheyStand)
{
    constexpr int kNotices = 300;
    TfmSystemMsgBox box;
    QList<tagSystemMsgParam> items;
    for (int i = 0; i < kNotices; ++i)
        items.append(Notice(5, QStringLiteral("g%1").arg(i), 1'700'000'000'000 + i * 2));
    // The counter runs for the whole test program, so only the difference across this batch means
    // anything.
    const int before = testsupport::TabOrderCalls();
    box.AddItems(items);
    QCoreApplication::processEvents();
    ASSERT_EQ(box.Entries().size(), size_t(kNotices));
    // Linking the whole chain again for each added panel would take 0 + 1 + ... + 299 = 44'850
    // calls, far above this limit of 300.
    EXPECT_LE(testsupport::TabOrderCalls() - before, kNotices);

    // The first batch uses even offsets from 0 to 598, which leaves room for these three. 600 goes
    // above all of them, 301 falls between 300 and 302, and the last is one millisecond older than
    // offset 0.
    box.AddItems({Notice(6, QStringLiteral("newest"), 1'700'000'000'000 + 2 * kNotices),
                  Notice(6, QStringLiteral("between"), 1'700'000'000'000 + kNotices + 1),
                  Notice(6, QStringLiteral("oldest"), 1'699'999'999'999)});
    QCoreApplication::processEvents();
    ASSERT_EQ(box.Entries().size(), size_t(kNotices + 3));
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.PanelAt(0)->Title()->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < kNotices + 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Panels are made only near the view, so as the focus moves down the list the box has to
        // have the next panel ready before Tab reaches it. A null here means the chain ran out at
        // the edge of the made panels.
        ASSERT_NE(box.PanelAt(i), nullptr) << i;
        ASSERT_EQ(QApplication::focusWidget(), box.PanelAt(i)->Title()) << i;
    }
    EXPECT_EQ(box.Entries().front().item.userid, QStringLiteral("newest"));
    EXPECT_EQ(box.Entries().back().item.userid, QStringLiteral("oldest"));
    EXPECT_EQ(box.PanelAt(kNotices + 2)->Item().userid, QStringLiteral("oldest"));
}

// Items of one time: of one batch the one handed over later stands higher; a later batch's
// item stands below those of its time already listed.
TEST(SystemMsgBox, ItemsOfOneTimeStandAsTheyWereHandedOver)
{
    struct Case {
        QList<QStringList> batches;
        QStringList shown;
    };
    // In the third case the first batch is listed as b, a. The second becomes d, c in the same way
    // and goes below, as its items have the same time as those already there.
    const Case cases[] = {
        {{{"a", "b", "c"}}, {"c", "b", "a"}},
        {{{"a"}, {"b"}, {"c"}}, {"a", "b", "c"}},
        {{{"a", "b"}, {"c", "d"}}, {"b", "a", "d", "c"}},
    };
    for (const Case& c : cases) {
        TfmSystemMsgBox box;
        for (const QStringList& batch : c.batches) {
            QList<tagSystemMsgParam> items;
            for (const QString& id : batch)
                items.append(Notice(9, id, 500));
            box.AddItems(items);
            // Run after each batch, so that one batch is listed before the next is handed over and
            // the two are not taken as one.
            QCoreApplication::processEvents();
        }
        QStringList shown;
        for (const TSysMsgEntry& entry : box.Entries())
            shown << entry.item.userid;
        EXPECT_EQ(shown, c.shown) << c.batches.size();
    }
}

// Ten thousand notices make the panels of a screenful and the pages either side, not one each;
// scrolled to the end, the oldest is there and opens.
TEST(SystemMsgBox, TenThousandNoticesMakeOnlyThePanelsNearTheView)
{
    constexpr int kNotices = 10'000;
    TfmSystemMsgBox box;
    QList<TFrameTextRequest> asked;
    box.OnRequestText = [&](const TFrameTextRequest& r) { asked.append(r); };
    QList<tagSystemMsgParam> items;
    for (int i = 0; i < kNotices; ++i)
        items.append(Notice(9, QStringLiteral("card%1").arg(i), 1'700'000'000'000 + i * 1000LL));
    box.AddItems(items);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_EQ(box.Entries().size(), size_t(kNotices));
    auto* scroll = box.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // A view shows height / kHeight whole panels and up to two partly visible ones, and the 3
    // stands for the view and a page on each side. With panels 60 high and a view of 500 that is 3
    // * (8 + 2) = 30 panels for ten thousand items.
    const int bound = 3 * (scroll->viewport()->height() / TSysMsgItemPanel::kHeight + 2);
    EXPECT_LE(box.findChildren<TSysMsgItemPanel*>().size(), bound);
    ASSERT_NE(box.PanelAt(0), nullptr);
    // The times rise with the index, so the last notice made, card9999, is the newest and stands
    // at the top.
    EXPECT_EQ(box.PanelAt(0)->Item().userid, QStringLiteral("card9999"));
    EXPECT_EQ(box.PanelAt(0)->y(), 0);

    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // Widgets given up with deleteLater are not deleted by the processEvents call above, so
    // findChildren would still count them. Sending the deferred deletes here leaves only the
    // panels in use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(box.findChildren<TSysMsgItemPanel*>().size(), bound);
    TSysMsgItemPanel* last = box.PanelAt(kNotices - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Item().userid, QStringLiteral("card0"));
    // A panel stands at its index times the panel height even when the panels above it do not
    // exist, so the last one is at 9'999 * 60 = 599'940.
    EXPECT_EQ(last->y(), (kNotices - 1) * TSysMsgItemPanel::kHeight);
    SystemMsgBoxServiceClick(last->Title());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("card0"));
}

class SystemMsgBoxStore : public LocalStoreFixture {};

TEST_F(SystemMsgBoxStore, DeletingAndRemovingItemsDropsTheirStoredRows)
{
    FakePanes panes;
    DbSystemMsgSave(5, QStringLiteral("g1"), 1, 1000, {});
    DbSystemMsgSave(5, QStringLiteral("g2"), 1, 2000, {});
    DbSystemMsgSave(6, QStringLiteral("g3"), 1, 3000, {});
    DbSystemMsgSave(9, QStringLiteral("card1"), 1, 4000, {});
    DbSystemMsgSave(70, QStringLiteral("doc1"), 2, 5000, QStringLiteral("co1"));
    tagEnumChatPersonParam system;
    system.senderid = QStringLiteral("systemid");
    system.senduserid = QStringLiteral("systemid");
    // The conversation is saved before its message, so that it has an id to look up and the
    // message has a conversation to belong to.
    ASSERT_EQ(DbMsgListSave(system, 0), 1);
    const QString conversation = DbMsgListGetId(QStringLiteral("systemid"));
    tagEnumChatParam message;
    message.chatid = QStringLiteral("c1");
    message.remark = QStringLiteral("系统通知");
    message.chatdate = 6000;
    ASSERT_EQ(DbMsgAdd(QStringLiteral("systemid"), message, 0), 1);
    ASSERT_EQ(DbMsgExists(conversation, QStringLiteral("c1")), 1);

    TfmSystemMsgBox box;
    // The four group and card notices come from the store and the chat message is added by hand,
    // which makes the five entries. The type 70 row is of the company class and is not in this
    // list.
    QList<tagSystemMsgParam> items = DbSystemMsgList(NoticeClass::System, NoticeRows::NewAndListed);
    items.append(SystemMessage(QStringLiteral("c1"), QStringLiteral("系统通知"), 6000));
    box.AddItems(items);
    QCoreApplication::processEvents();
    ASSERT_EQ(box.Entries().size(), 5u) << "the company notice belongs to the other box";

    // Reads the store afresh on each call, over both notice classes, and sorts the ids so that the
    // checks do not depend on row order. Chat messages are not among these rows.
    auto rows = [&] {
        QStringList out;
        for (const tagSystemMsgParam& row : DbSystemMsgList(NoticeClass::System, NoticeRows::NewAndListed))
            out << row.userid;
        for (const tagSystemMsgParam& row : DbSystemMsgList(NoticeClass::Company, NoticeRows::NewAndListed))
            out << row.userid;
        out.sort();
        return out;
    };

    // The group request frame reports that no application is left: every application item
    // goes with its row, invitations stay.
    box.show();
    // A null first argument says that no request of this mode is left. Both type 5 notices, g1 and
    // g2, go with their rows, and the chat message, card1 and g3 remain.
    box.RequestPane()->OnRequest(nullptr, TJoinRequestMode::Application);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), (QStringList{"card1", "doc1", "g3"}));
    EXPECT_EQ(box.Entries().size(), 3u);
    EXPECT_EQ(box.Panels().size(), 3);
    EXPECT_FALSE(box.DetailPane()->isVisible());

    // The menu deletes a notice's row, or a system message from the chat store.
    TSysMsgItemPanel* message0 = box.Panels()[0];
    // The message has the latest time, 6000, so it is panel 0. The check makes sure that the
    // delete below takes the chat store path.
    ASSERT_EQ(message0->Item().fromchat, 1);
    box.DeleteItem(message0);
    EXPECT_EQ(DbMsgExists(conversation, QStringLiteral("c1")), 0);
    EXPECT_EQ(rows(), (QStringList{"card1", "doc1", "g3"}));
    // The box brings its panels up to date from the event loop, so it must run before Panels is
    // read again; after it, panel 0 is card1 with time 4000.
    QCoreApplication::processEvents();
    box.DeleteItem(box.Panels()[0]);  // card1
    EXPECT_EQ(rows(), (QStringList{"doc1", "g3"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(box.Entries().size(), 1u);
    EXPECT_EQ(box.Panels().size(), 1);

    // The company box drops a document's notice on message 1128.
    TfmSystemMsgBox company;
    // The class is set before any item is added, as the box is to handle company notices from the
    // start.
    company.SetNoticeClass(NoticeClass::Company);
    company.AddItems(DbSystemMsgList(NoticeClass::Company, NoticeRows::NewAndListed));
    QCoreApplication::processEvents();
    ASSERT_EQ(company.Entries().size(), 1u);
    // RemoveItem needs both the id and the type to match, so type 71 leaves the type 70 notice of
    // the same document alone.
    company.RemoveItem(QStringLiteral("doc1"), 71);
    QCoreApplication::processEvents();
    EXPECT_EQ(company.Entries().size(), 1u) << "another type is another notice";
    company.RemoveItem(QStringLiteral("doc1"), 70);
    QCoreApplication::processEvents();
    EXPECT_TRUE(company.Entries().empty());
    // Removing the notice from the box also deleted its stored row, so doc1 is gone here as well.
    EXPECT_EQ(rows(), (QStringList{"g3"}));
}

class SystemMsgBoxService : public StandinFixture {};

// STATUS is a bare word, so this is not valid JSON until DocReply has put a number in its place.
const QByteArray kDocReply = R"({"returnCode":0,"returnValue":{"docid":"DOC1","doctype":1,"doctypename":"报销",
    "remark":"","self":0,"status":STATUS,"title":"出差","upload101":"","uploadcardid":"","uploaddate":1700000000000,
    "data":"{}","attachfiles":[]}})";

QByteArray DocReply(int status)
{
    // replace changes the array it is called on, so it works on a copy and the template stays
    // usable for the next call. DocReply(1) gives "status":1.
    return QByteArray(kDocReply).replace("STATUS", QByteArray::number(status));
}

TEST_F(SystemMsgBoxService, DocumentItemsFetchTheDocumentEveryTime)
{
    FakePanes panes;
    TfmSystemMsgBox box;
    box.SetNoticeClass(NoticeClass::Company);
    tagSystemMsgParam submitted = Notice(70, QStringLiteral("DOC1"), 5);
    // The spaces around the company id are deliberate: the request and the shown document below
    // must both carry it trimmed, as "CO1".
    submitted.id2 = QStringLiteral(" CO1 ");
    box.AddItems({submitted});
    QCoreApplication::processEvents();
    box.show();
    auto* pane = dynamic_cast<FakeDocumentPane*>(box.DocumentPane());
    ASSERT_NE(pane, nullptr);

    // Status 1 is a document under approval, so opening it fetches the document and then its
    // approval list. Both replies are scripted for the two clicks that follow.
    standin.Script(QStringLiteral("viewdocdetail"), DocReply(1), 2);
    standin.Script(QStringLiteral("enumcompanydocflow"), R"({"returnCode":0,"returnValue":{"flows":[],"tcount":0}})",
                   2);
    SystemMsgBoxServiceClick(box.Panels()[0]->Title());
    SystemMsgBoxServiceClick(box.Panels()[0]->Title());
    ASSERT_EQ(Bodies(QStringLiteral("viewdocdetail")).size(), 2);
    EXPECT_EQ(Bodies(QStringLiteral("viewdocdetail"))[0]["docid"].toString(), QStringLiteral("DOC1"));
    EXPECT_EQ(Bodies(QStringLiteral("viewdocdetail"))[0]["companyid"].toString(), QStringLiteral("CO1"));
    EXPECT_EQ(Bodies(QStringLiteral("enumcompanydocflow")).size(), 2);
    ASSERT_EQ(pane->shown.size(), 2);
    // Two different objects show that the second click fetched the document again and did not
    // reuse the one kept in the entry.
    EXPECT_NE(pane->shown[0], pane->shown[1]);
    EXPECT_EQ(pane->shown[1]->companyid, QStringLiteral("CO1"));
    // The entry holds the same object the pane was last given, so it follows the latest fetch.
    EXPECT_EQ(box.Entries()[0].document, pane->shown[1]);
    EXPECT_TRUE(box.DetailPane()->isVisible());

    // A document not yet submitted has no approval list to fetch.
    ClearRequests();
    // The recorded requests were cleared just before, so the counts below belong to this click
    // alone.
    standin.Script(QStringLiteral("viewdocdetail"), DocReply(0));
    SystemMsgBoxServiceClick(box.Panels()[0]->Title());
    EXPECT_EQ(Bodies(QStringLiteral("viewdocdetail")).size(), 1);
    EXPECT_TRUE(Bodies(QStringLiteral("enumcompanydocflow")).isEmpty());

    // A failed fetch says why and keeps the item and the pane as they were.
    RecordingPrompter prompter;
    standin.Script(QStringLiteral("viewdocdetail"), R"({"returnCode":-2602})");
    SystemMsgBoxServiceClick(box.Panels()[0]->Title());
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_FALSE(prompter.boxes[0].text.isEmpty());
    // Two documents from the first clicks and one with status 0; the failed fetch passed nothing
    // to the pane.
    EXPECT_EQ(pane->shown.size(), 3);
    ASSERT_EQ(box.Entries().size(), 1u);

    // Submitting the shown document removes its item and closes the pane.
    box.DocumentPane()->OnDocumentAction(DocumentAction::Submitted, QStringLiteral("DOC1"));
    QCoreApplication::processEvents();
    // The item is found by the document id the pane reports, and with its entry the panel and the
    // open detail pane go too.
    EXPECT_TRUE(box.Entries().empty());
    EXPECT_TRUE(box.Panels().isEmpty());
    EXPECT_FALSE(box.DetailPane()->isVisible());
}

TEST_F(SystemMsgBoxService, RequestListsLoadWhileTheWindowKeepsPainting)
{
    FakePanes panes;
    TfmSystemMsgBox box;
    box.AddItems({Notice(5, QStringLiteral("g1"), 5)});
    QCoreApplication::processEvents();
    box.show();
    // The box knows the pane only by its interface. The cast gets back the fake to read its
    // record, and a null would mean that the box did not use the installed factory.
    auto* pane = dynamic_cast<FakeRequestPane*>(box.RequestPane());
    ASSERT_NE(pane, nullptr);
    // The reply is held back for 0.6 seconds, time enough for the timer below to show whether the
    // event loop keeps running.
    standin.Admin(QStringLiteral("script"), QJsonDocument(QJsonObject{{"path", "enumapplygroup"}, {"delay", 0.6}}));
    int ticks = 0;
    QTimer timer;
    // The lambda holds ticks by reference; ticks is declared before the timer, so it outlives it.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    SystemMsgBoxServiceClick(box.Panels()[0]->Title());
    // The click returns only when the list has loaded. At 20 ms a tick, 0.6 seconds allow about 30
    // ticks, so asking for 10 leaves room for a slow machine, while a load that blocked the loop
    // would give none.
    EXPECT_GE(ticks, 10) << "the event loop ran while the list loaded";
    ASSERT_EQ(Bodies(QStringLiteral("enumapplygroup")).size(), 1);
    // One click calls the pane twice, first with an empty list so that old requests do not stay
    // visible during the load, then with the loaded one.
    ASSERT_EQ(pane->shown.size(), 2);
    EXPECT_EQ(pane->shown[0], (std::pair<qsizetype, TJoinRequestMode>{0, TJoinRequestMode::Application}))
        << "emptied first";
    EXPECT_EQ(pane->shown[1].second, TJoinRequestMode::Application);
    EXPECT_TRUE(box.DetailPane()->isVisible());

    // One request handled in its dialog: the list is loaded again.
    box.RequestPane()->OnRequest(&box, TJoinRequestMode::Application);
    // With a widget as the first argument the box asks the server for the list again; with null,
    // as in the store test, it removes the items instead.
    EXPECT_EQ(Bodies(QStringLiteral("enumapplygroup")).size(), 2);
}

class SystemMsgBoxShot : public ::testing::TestWithParam<QString> {};

TEST_P(SystemMsgBoxShot, ItemsAndAnOpenText)
{
    testsupport::LanguageScope language(GetParam());
    TfmSystemMsgBox box;
    // Each item is a second later than the one before it, so the order is fixed and the chat
    // message, listed last, is panel 0 and the one opened below.
    const std::int64_t t = 1'765'000'000'000;
    box.AddItems(
        {Notice(9, "c1", t), Notice(5, "g1", t + 1000), Notice(6, "g2", t + 2000), Notice(70, "d1", t + 3000),
         Notice(71, "d2", t + 4000), Notice(72, "d3", t + 5000),
         SystemMessage("m1",
                       QStringLiteral("系统维护通知：今晚 22:00 至 23:00 服务暂停，详情见 https://a.example/notice"),
                       t + 6000)});
    QCoreApplication::processEvents();
    box.show();
    SystemMsgBoxServiceClick(box.Panels()[0]->Title());
    const QImage shot = testsupport::Screenshot(box, QStringLiteral("systemmsgbox_") + GetParam());
    // The window has the same size in every language, so longer translations must fit inside it.
    EXPECT_EQ(shot.size(), QSize(923, 545));
    for (TSysMsgItemPanel* panel : box.Panels()) {
        // The title's rectangle is mapped from its panel to the box, as the screenshot is of the
        // whole box.
        const QRect title(panel->Title()->mapTo(&box, QPoint(0, 0)), panel->Title()->size());
        // Letters cover little of their rectangle, so a share above 2 percent near the title's
        // colour is enough to show that it was drawn in that colour.
        EXPECT_GT(testsupport::ColourShare(shot, title, SystemMsgTitleColour(panel->Item().msgtype), 60), 0.02)
            << panel->Item().msgtype;
        // 4.5 is the WCAG AA minimum contrast for text of normal size.
        EXPECT_GE(testsupport::ContrastRatio(SystemMsgTitleColour(panel->Item().msgtype), QColor(Qt::white)), 4.5)
            << "the title on its panel's white, type " << panel->Item().msgtype;
        // Measures the text as shown, after any cutting, so the long message title has to have
        // been shortened to fit its label.
        EXPECT_LE(QFontMetrics(panel->Title()->font()).horizontalAdvance(panel->Title()->text()),
                  panel->Title()->width());
    }
    EXPECT_TRUE(box.DetailPane()->isVisible());
    // Joining the faint texts into one string makes a failure print the texts themselves, not just
    // a count.
    EXPECT_EQ(testsupport::FaintTexts(shot, &box).join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Chat, SystemMsgBoxShot, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             // Test names in gtest may hold only letters, digits and underscores,
                             // so the language code is turned into such a name.
                             return testsupport::CaseName(info.param.toStdString());
                         });

}  // namespace
