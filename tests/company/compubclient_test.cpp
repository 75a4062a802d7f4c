// The client-card pool against the stand-in: which view loads when, the card list's clicks
// on and off a card's name, the card and contact log of an entry, and a list that answers
// after the wait box gave up.
#include "card/imagecard.h"
#include "cards/collection/remark.h"
#include "cards/view/viewcarddetail.h"
#include "company/clientpool/clientcarddelegate.h"
#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/compubcard.h"
#include "company/clientpool/compubclient.h"
#include "company/clientpool/pubcard.h"
#include "company/companykinds.h"
#include "company/companyrows.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/tabs/pagebar.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/joiningrunner.h"
#include "tests/company/companyfixture.h"

#include <QAction>
#include <QFontMetrics>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using ClientPool = CompanyFixture;

// The flag of every list request since the last look, in order.
QList<int> Flags(const QList<QJsonObject>& bodies)
{
    QList<int> out;
    // A body with no flag key reads as 0 here, the same as a by-client request, so a lost key
    // would pass for a folder load.
    for (const QJsonObject& b : bodies)
        out << b["flag"].toInt();
    return out;
}

// The steps form one continuous run on one pool: each row starts from the view and the loaded
// marks that the row before left, so a row can't be moved or dropped without working out the ones
// after it again.
TEST_F(ClientPool, EachViewLoadsOnItsFirstShowAndAgainOnlyOnRefreshOrAfterAnUpload)
{
    bool uploaded = true;
    int uploads = 0;
    // The callback's return value tells the pool whether anything was uploaded, and the steps flip
    // it through the captured reference. The registration is global while the captures are locals
    // of this test, so it has to be cleared before the test returns.
    RegisterClientCardUpload([&](TfmComPubClient&) {
        ++uploads;
        return uploaded;
    });
    TfmComPubClient pool;
    pool.resize(1000, 640);
    pool.show();
    // This call sends the first list request by itself; the pool opens on all cards, view 1, and
    // the other two views stay unloaded.
    pool.SetCompany("CO1", "DP1");

    enum Act { kAll, kClient, kMine, kRefresh, kUpload, kUploadNothing };
    const struct {
        const char* name;
        Act act;
        int view;
        QList<int> flags;  // the list requests this step sent
        // Indexed by view number: 0 by client, 1 all cards, 2 my uploads. After the successful
        // upload {false, false, true} means that all three marks were dropped and view 2, being
        // current, was fetched again at once.
        std::array<bool, 3> loaded;
    } steps[] = {
        {"my uploads load on their first show", kMine, 2, {2}, {false, true, true}},
        {"back to all cards asks nothing", kAll, 1, {}, {false, true, true}},
        {"by client loads the top folder", kClient, 0, {0}, {true, true, true}},
        {"my uploads again ask nothing", kMine, 2, {}, {true, true, true}},
        {"refresh reloads the current view", kRefresh, 2, {2}, {true, true, true}},
        {"the current view is chosen again: nothing", kMine, 2, {}, {true, true, true}},
        {"an upload that sent nothing changes nothing", kUploadNothing, 2, {}, {true, true, true}},
        {"after an upload only the current view reloads", kUpload, 2, {2}, {false, false, true}},
        {"the others reload when shown", kAll, 1, {1}, {false, true, true}},
        {"and the folders too", kClient, 0, {0}, {true, true, true}},
        {"refresh of the folders starts at the top", kRefresh, 0, {0}, {true, true, true}},
    };
    // Has to be read before the loop, because each step starts by clearing the recorded requests.
    const QList<QJsonObject> first = Bodies("enumclientcard");
    ASSERT_EQ(first.size(), 1) << "the company page's call loads all cards";
    EXPECT_EQ(first[0]["flag"].toInt(), 1);
    EXPECT_EQ(first[0]["pageno"].toInt(), 1);
    EXPECT_EQ(first[0]["countperpage"].toInt(), 30);
    EXPECT_FALSE(first[0].contains("pclientid"));
    EXPECT_EQ(pool.Views()->currentWidget(), pool.AllCards());
    EXPECT_EQ(pool.AllCards()->Model()->Count(), 30);
    // With 30 cards a page, 72 cards make two full pages and a third of 12.
    EXPECT_EQ(pool.AllCards()->PageBar()->PageCount(), 3) << "72 cards";

    for (const auto& s : steps) {
        // Clearing here makes the expected flags those of this step alone, so an empty list proves
        // that the step asked nothing.
        ClearRequests();
        switch (s.act) {
        case kAll: pool.MenuItem(TfmComPubClient::kAllCards)->trigger(); break;
        case kClient: pool.MenuItem(TfmComPubClient::kByClient)->trigger(); break;
        case kMine: pool.MenuItem(TfmComPubClient::kMyUploads)->trigger(); break;
        case kRefresh: pool.RefreshButton()->click(); break;
        // The answer is set before the click because the pool calls the callback inside
        // UploadClick and decides there whether to drop its loaded marks.
        case kUpload:
            uploaded = true;
            pool.UploadClick();
            break;
        case kUploadNothing:
            uploaded = false;
            pool.UploadClick();
            break;
        }
        const QList<QJsonObject> bodies = Bodies("enumclientcard");
        EXPECT_EQ(Flags(bodies), s.flags) << s.name;
        for (const QJsonObject& b : bodies) {
            // Leaving out pclientid asks for the top level; this must also hold for a refresh of
            // the folder view.
            EXPECT_FALSE(b.contains("pclientid")) << s.name;
            // The page number is checked for the two flat lists, flags 1 and 2; a reload must
            // start them on page 1 again.
            if (b["flag"].toInt() != 0) {
                EXPECT_EQ(b["pageno"].toInt(), 1) << s.name;
            }
        }
        EXPECT_EQ(pool.View(), s.view) << s.name;
        EXPECT_EQ(pool.Views()->currentIndex(), s.view) << s.name;
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(pool.Loaded(v), s.loaded[size_t(v)]) << s.name << " view " << v;
    }
    // The callback ran for both upload steps, including the one that reported nothing sent.
    EXPECT_EQ(uploads, 2);
    // 18 cards fit in one page of 30, so the model's count is the whole list here.
    EXPECT_EQ(pool.MyCards()->Model()->Count(), 18) << "demo uploaded 5 cards and 13 of the batch";
    EXPECT_TRUE(prompter.asked.empty());
    RegisterClientCardUpload(nullptr);
}

// The enabled state follows the global registration in both directions, for pools already open and
// for pools made later.
TEST_F(ClientPool, UploadIsEnabledOnlyWhileAnUploadIsRegistered)
{
    int uploads = 0;
    // Returning false keeps the click from reloading a list; the counter alone shows whether the
    // callback was reached.
    const TClientCardUpload upload = [&](TfmComPubClient&) {
        ++uploads;
        return false;
    };
    // Held by pointer so that this pool can be destroyed in the middle of the test, while the
    // later one lives on.
    auto none = std::make_unique<TfmComPubClient>();
    none->show();
    EXPECT_FALSE(none->UploadButton()->TLEnabled()) << "nothing registered";

    RegisterClientCardUpload(upload);
    EXPECT_TRUE(none->UploadButton()->TLEnabled()) << "an open pool follows a registration";
    TfmComPubClient later;
    later.show();
    EXPECT_TRUE(later.UploadButton()->TLEnabled()) << "a pool made after the registration";
    QTest::mouseClick(later.UploadButton(), Qt::LeftButton);
    EXPECT_EQ(uploads, 1);

    // The pool goes before the registration changes again: the change must reach the remaining
    // pool without touching the deleted one.
    none.reset();
    RegisterClientCardUpload(nullptr);
    EXPECT_FALSE(later.UploadButton()->TLEnabled()) << "the registration removed, after a pool went";
    // A real mouse click, so that the disabled state itself has to hold the callback back; the
    // count stays at 1.
    QTest::mouseClick(later.UploadButton(), Qt::LeftButton);
    EXPECT_EQ(uploads, 1);
}

TEST_F(ClientPool, TheFilterMenuOffersEveryViewButTheCurrentOne)
{
    TfmComPubClient pool;
    pool.show();
    pool.SetCompany("CO1", "DP1");
    // The menu order differs from the view numbers: all cards stands first in the menu but is view
    // 1, and by client stands second but is view 0. MenuItem takes the view number, actions() the
    // position.
    ASSERT_EQ(pool.ViewMenu()->actions().size(), 3);
    EXPECT_EQ(pool.ViewMenu()->actions()[0]->text(), "所有名片");
    EXPECT_EQ(pool.ViewMenu()->actions()[1]->text(), "按照客户查看");
    EXPECT_EQ(pool.ViewMenu()->actions()[2]->text(), "我上传的名片");
    for (int view : {1, 0, 2}) {
        pool.SwitchView(view);
        // The menu isn't popped up in this test, so the enabled states are brought up to date by
        // hand after each switch.
        pool.PrepareViewMenu();
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(pool.MenuItem(v)->isEnabled(), v != view) << view << " " << v;
    }
    // The loop ended on view 2, which leaves item 1 enabled.
    pool.MenuItem(1)->trigger();
    EXPECT_EQ(pool.View(), 1);
}

// A card list of three pool cards of the stand-in (PC2 a picture card), shown locally.
class CardList : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        for (const auto& [id, name, company] :
             {std::tuple{"PC1", "孙八", "客户公司"}, std::tuple{"PC2", "周九", "周氏集团"},
              std::tuple{"PC3", "吴十", "杭州茶叶有限公司"}}) {
            // The node takes the record over by move, and the fixture's vector owns the node from
            // then on.
            tagEnumclientcardParam p;
            p.clientid = id;
            p.clientname = name;
            p.company102 = company;
            cards.push_back(std::make_unique<TClientNode>(std::move(p)));
        }
        list = std::make_unique<Tfmcompubcard>();
        list->CompanyId = "CO1";
        list->DepartmentId = "DP1";
        list->resize(1000, 600);
        list->show();
        // The list gets plain pointers to nodes that the fixture owns. They must stay valid for as
        // long as the list shows them, which is also why a downloaded card can be read back from
        // cards[i].
        std::vector<TClientNode*> shown;
        for (auto& c : cards)
            shown.push_back(c.get());
        list->ShowFolderCards(shown);
        // Forces the layout now; the row rectangles the tests click on would otherwise wait for
        // the event loop.
        list->CardList()->doItemsLayout();
    }
    void TearDown() override
    {
        // The list goes first, while the nodes it points to still exist and the base fixture is
        // still up.
        list.reset();
        CompanyFixture::TearDown();
    }
    // In viewport coordinates, the same ones that the click handlers and the simulated mouse
    // events use.
    QRect RowRect(int row) const { return list->CardList()->visualRect(list->Model()->index(row)); }

    // Declared before the list so that, even without TearDown, the members are destroyed in the
    // right order: list first, nodes after.
    TClientNodes cards;
    std::unique_ptr<Tfmcompubcard> list;
};

// The hit area has to match the painted text, because a click on the name opens the card while a
// click elsewhere in the row closes it. The test first fixes the rectangle, then probes the points
// around its edges.
TEST_F(CardList, TheNameIsWhereTheRowPaintsItAndOnlyItShowsTheCardOnAClick)
{
    // Must be the font the name is measured with in NameRectOf, or the expected widths are off.
    const QFontMetrics fm(boxlook::YaHei(15));
    for (int row = 0; row < 3; ++row) {
        const QRect r = RowRect(row);
        EXPECT_EQ(r.height(), 60);
        // The name starts 20 px from the left and 10 px below the top of its row and is as wide as
        // its text: in a row whose top is 60 it starts at y 70.
        const QRect name = list->NameRectOf(row);
        EXPECT_EQ(name,
                  QRect(r.left() + 20, r.top() + 10, fm.horizontalAdvance(cards[size_t(row)]->Name()), fm.height()));
    }
    const QRect name0 = list->NameRectOf(0);
    const QRect name1 = list->NameRectOf(1);
    // Under the last row there is no card to hit; such a click clears the selection as well.
    const QPoint below(50, RowRect(2).bottom() + 40);

    enum Kind { kClick, kDouble };
    // The steps build on each other. QRect::right() is the last pixel inside, so right() + 2 is
    // just outside the name, and left() is still inside while left() - 1 is not.
    const struct {
        const char* name;
        Kind kind;
        QPoint at;
        bool detail;
        int checked;
        // Counted from the start of the test and not per step: card 0 is fetched by the first
        // click and reused by the double click, card 1 brings the count to 2.
        int downloads;  // card downloads so far
    } steps[] = {
        {"a click on the name shows the card", kClick, name0.center(), true, 0, 1},
        {"a click just right of the name hides it", kClick, {name0.right() + 2, name0.center().y()}, false, 0, 1},
        {"a double click beside the name shows it, fetched once",
         kDouble,
         {name0.right() + 40, name0.center().y()},
         true,
         0,
         1},
        {"a double click on a name does nothing", kDouble, name1.center(), true, 0, 1},
        {"a click under the name hides it and marks that row alone",
         kClick,
         {name1.left() + 2, name1.bottom() + 6},
         false,
         1,
         1},
        {"the name's first pixel is the name", kClick, {name1.left(), name1.top()}, true, 1, 2},
        {"left of the name is beside it", kClick, {name1.left() - 1, name1.center().y()}, false, 1, 2},
        {"a click below the rows hides the pane and unchecks all", kClick, below, false, -1, 2},
        {"a double click below the rows does nothing", kDouble, below, false, -1, 2},
    };
    for (const auto& s : steps) {
        if (s.kind == kClick)
            list->CardListClick(s.at);
        else
            list->CardListDoubleClick(s.at);
        EXPECT_EQ(list->DetailPane()->isVisible(), s.detail) << s.name;
        EXPECT_EQ(list->Model()->FirstChecked(), s.checked) << s.name;
        // Checks that the mark is exclusive. With -1 no row number matches, so every row must be
        // unchecked.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(list->Model()->Checked(row), row == s.checked) << s.name << " row " << row;
        EXPECT_EQ(Bodies("downclientcard").size(), s.downloads) << s.name;
    }
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(CardList, RealMouseEventsDoTheSame)
{
    QWidget* viewport = list->CardList()->viewport();
    const QRect name = list->NameRectOf(0);
    const QPoint beside(name.right() + 40, name.center().y());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, name.center());
    EXPECT_TRUE(list->DetailPane()->isVisible());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, beside);
    EXPECT_FALSE(list->DetailPane()->isVisible());
    // The pane is closed at this point, so finding it open afterwards shows that the release
    // ending the double click did not count as a click beside the name, which would have closed it
    // again.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, beside);
    EXPECT_TRUE(list->DetailPane()->isVisible()) << "the double click's own release is no click";
    QTest::mouseClick(viewport, Qt::LeftButton, {}, beside);
    EXPECT_FALSE(list->DetailPane()->isVisible()) << "the next click counts again";

    // A list refilled with no cards (an empty folder) keeps no card of the rows before.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, name.center());
    ASSERT_TRUE(list->DetailPane()->isVisible());
    // The pane shows a card of the old rows, so refilling has to close it even when there are no
    // new rows.
    list->ShowFolderCards({});
    EXPECT_FALSE(list->DetailPane()->isVisible());
    std::vector<TClientNode*> shown;
    for (auto& c : cards)
        shown.push_back(c.get());
    list->ShowFolderCards(shown);
    // The same nodes in the same order put the name back where it was, so the rectangle taken at
    // the start stays good for the hover checks.
    list->CardList()->doItemsLayout();

    QTest::mouseMove(viewport, name.center());
    EXPECT_EQ(list->Delegate()->HotRow(), 0);
    EXPECT_TRUE(list->Delegate()->OnName());
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    // Still in row 0 but off the name: the hand cursor belongs to the text, not to the row.
    QTest::mouseMove(viewport, beside);
    EXPECT_FALSE(list->Delegate()->OnName());
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
}

// The order matters: a card without a log comes first, then one with two entries, then the first
// again, so that leftovers of the second would show in the log pane.
TEST_F(CardList, AnEntrysCardIsFetchedOnceShownConvertedAndItsLogGoesToTheLogPane)
{
    list->CardListClick(list->NameRectOf(1).center());
    const TClientNode& picture = *cards[1];
    // The download is kept in the node itself; a filled cardXml is what saves the next display a
    // request. For a picture card the text kept is the converted one.
    ASSERT_FALSE(picture.cardXml.isEmpty());
    EXPECT_EQ(picture.cardType, 16);
    EXPECT_FALSE(IsImageCardXml(picture.cardXml)) << "kept converted";
    EXPECT_EQ(GetCardItemText(picture.cardXml, "101"), "周九");
    EXPECT_EQ(list->CardView()->CardId, "PC2");
    const QList<QJsonObject> down = Bodies("downclientcard");
    ASSERT_EQ(down.size(), 1);
    // The whole body is compared, so an extra or missing field fails too.
    EXPECT_EQ(down[0], (QJsonObject{{"cardid", "PC2"}, {"companyid", "CO1"}, {"type", 0}, {"flag", 1}}));

    list->CardListClick(list->NameRectOf(0).center());
    ASSERT_TRUE(list->Remark()->Remarks());
    EXPECT_EQ(list->Remark()->Remarks()->size(), 2);
    EXPECT_EQ(list->Remark()->CardId, "PC1");
    EXPECT_EQ(list->Remark()->CompanyId, "CO1");
    EXPECT_EQ(list->Remark()->DepartmentId, "DP1");
    EXPECT_TRUE(list->Remark()->Browser()->toPlainText().contains("已拜访"));

    list->CardListClick(list->NameRectOf(1).center());
    // A double click beside the name is the other way to open a card; it has to use the kept text
    // just as the click does.
    list->CardListDoubleClick(QPoint(list->NameRectOf(1).right() + 30, list->NameRectOf(1).center().y()));
    EXPECT_EQ(Bodies("downclientcard").size(), 2) << "each entry once";
    EXPECT_FALSE(IsImageCardXml(picture.cardXml)) << "converted on later displays too";
    // Both no list and an empty list count as no log; what must not remain is the two entries of
    // PC1.
    EXPECT_TRUE(!list->Remark()->Remarks() || list->Remark()->Remarks()->isEmpty()) << "PC2 has no log";
}

TEST_F(CardList, AFailedDownloadShowsNothingAndIsTriedAgain)
{
    // The scripted reply serves one request: the second click below gets a real card without any
    // reset.
    standin.Script("downclientcard", R"({"returnCode":-2504})");
    list->CardListClick(list->NameRectOf(2).center());
    // Unlike a failed list, a failed card download puts up no box.
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(cards[2]->cardXml.isEmpty());
    EXPECT_FALSE(list->DetailPane()->isVisible());
    // Because the failure left cardXml empty, the same click asks again instead of showing an
    // empty card.
    list->CardListClick(list->NameRectOf(2).center());
    EXPECT_EQ(Bodies("downclientcard").size(), 2);
    EXPECT_FALSE(cards[2]->cardXml.isEmpty());
    EXPECT_TRUE(list->DetailPane()->isVisible());
}

TEST_F(ClientPool, AListFailureIsReportedAndLeavesOnePageOfNothing)
{
    standin.Script("enumclientcard", R"({"returnCode":-903})");
    Tfmcompubcard list;
    list.CompanyId = "CO1";
    list.show();
    // The list is used here without a pool around it; the argument is the kind of list and goes
    // out as the flag.
    list.LoadList(2);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-903));
    // This code also asks for a new login, once, besides the message.
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(list.Model()->Count(), 0);
    // An empty list still has one page; the bar does not go down to zero.
    EXPECT_EQ(list.PageBar()->PageCount(), 1);
    // The scripted failure is used up, so this request gets a real answer: 18 uploads fit on page
    // 1, which leaves page 2 empty without an error.
    list.PageChanged(2);
    const QList<QJsonObject> bodies = Bodies("enumclientcard");
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[1]["pageno"].toInt(), 2);
    EXPECT_EQ(bodies[1]["flag"].toInt(), 2) << "a page change keeps the kind";
    EXPECT_EQ(list.Model()->Count(), 0) << "demo's uploads end on page 1";
}

TEST_F(ClientPool, AListAnsweredAfterTheWaitBoxGaveUpIsAFailureAndTheLateAnswerChangesNothing)
{
    // Lets the test wait for the request's thread after the wait box has given up. Declared before
    // the list, so it outlives it.
    testsupport::JoiningOperationRunner threads;
    // The timeout is a static shared by all wait boxes, so the old value is kept and put back for
    // the tests that follow.
    const int savedTimeout = TfrmShowInfo::DefaultTimeoutMs();
    TfrmShowInfo::SetDefaultTimeoutMs(200);
    // The delay of 1.0 is well past the 200 ms limit, so the wait ends before the answer exists.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumclientcard"}, {"delay", 1.0}}));
    {
        Tfmcompubcard list;
        list.CompanyId = "CO1";
        list.show();
        list.LoadList(1);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(kResultRequestFailed));
        EXPECT_EQ(list.Model()->Count(), 0);
        // Both steps are needed before the second look: the thread has to finish, and whatever it
        // posted has to be delivered. Without them the checks would pass simply because the late
        // answer had not arrived yet.
        threads.WaitAll();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(list.Model()->Count(), 0);
        EXPECT_EQ(prompter.asked.size(), 1u);
    }
    TfrmShowInfo::SetDefaultTimeoutMs(savedTimeout);
}

TEST_F(ClientPool, TheCompanyPagesClientPoolRowShowsThePool)
{
    // Has to come before the page is used, so that the page knows which frame belongs to the
    // client pool row.
    RegisterClientPoolFrame();
    auto page = LoadedPage();
    const int row = page->Model()->Find(rowkind::kClientPool, "CO1");
    ASSERT_GE(row, 0);
    ClickRow(*page, row);
    // The pool is looked up below the current right-hand page, which proves that it was shown and
    // not just created.
    auto* pool = page->RightPages()->currentWidget()->findChild<TfmComPubClient*>();
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->CompanyId(), "CO1");
    EXPECT_EQ(pool->DepartId(), "DP1") << "the company's first department";
    // One full page of all cards: the click on the row has already made the pool load its first
    // list.
    EXPECT_EQ(pool->AllCards()->Model()->Count(), 30);
}

}  // namespace
