// The card collection page against the stand-in's seeded collection and the card cache.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/mydefcard.h"
#include "core/text/restext.h"
#include "shell/areas/arearegistry.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/liststate.h"
#include "shell/mainwindow/mainwindow.h"
#include "shell/tabs/pagebar.h"
#include "tests/cards/collectionfixture.h"
#include "tests/common/drainqueue.h"
#include "tests/common/owndisplay.h"
#include "tests/common/rowfocus.h"
#include "work/workers/downloadpool.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A page whose first load does not run by itself.
struct Page {
    TfmQuorel page;
    Page() { page.StopFirstLoad(); }
    TCardListModel& Model() { return *page.Model(); }
    QStringList CardIds()
    {
        QStringList ids;
        for (int i = 0; i < Model().Count(); ++i)
            ids << Model().Row(i).entry->cardid;
        return ids;
    }
};

QString SeedId(int n)
{
    return QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0'));
}

std::vector<std::unique_ptr<tagBrowcard_oParam>> Entries(int n)
{
    std::vector<std::unique_ptr<tagBrowcard_oParam>> list;
    for (int i = 0; i < n; ++i) {
        auto e = std::make_unique<tagBrowcard_oParam>();
        e->cardid = QStringLiteral("X%1").arg(i);
        e->name101 = QStringLiteral("n%1").arg(i);
        e->source = 11;
        list.push_back(std::move(e));
    }
    return list;
}

class CollectionPage : public CollectionFixture {};

// A user with thousands of folders: the folder list takes them in one insertion, so it lays
// itself out once rather than once for each folder, and lists every one with its tooltip.
TEST_F(CollectionPage, ThousandsOfFoldersAreListedInOneInsertion)
{
    constexpr int kFolders = 5000;
    QJsonArray folds;
    for (int i = 0; i < kFolders; ++i)
        folds.append(QJsonObject{{"foldid", QStringLiteral("F%1").arg(i)},
                                 {"foldname", QStringLiteral("第%1组").arg(i)},
                                 {"cardcount", 2},
                                 {"type", 0}});
    const QJsonObject reply{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", kFolders}, {"folds", folds}}}};
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumfold"}, {"reply", reply}}));
    Page p;
    p.page.resize(900, 600);
    p.page.show();
    QSignalSpy inserted(p.page.FolderList()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(p.page.FolderList()->model(), &QAbstractItemModel::dataChanged);

    QTest::mouseClick(p.page.FoldersButton(), Qt::LeftButton);

    ASSERT_EQ(p.page.FolderList()->count(), kFolders + 1);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_LE(changed.size(), 1) << "the whole list's count on its first row, and no change for each row's tooltip";
    EXPECT_TRUE(p.page.FolderList()->item(0)->toolTip().isEmpty());
    EXPECT_EQ(p.page.FolderList()->item(kFolders)->text(), QStringLiteral("第4999组"));
    EXPECT_EQ(p.page.FolderList()->item(kFolders)->toolTip(), QStringLiteral("第4999组"));
    EXPECT_EQ(p.page.FolderList()->item(0)->data(Qt::UserRole).toInt(), 2 * kFolders);
}

TEST_F(CollectionPage, PageCountFollowsTheTotal)
{
    Page p;
    const struct {
        int total;
        int pages;
    } cases[] = {{0, 1}, {20, 1}, {21, 2}, {41, 3}};
    for (const auto& c : cases) {
        auto list = Entries(std::min(c.total, 20));
        p.page.FillCardList(&list, 1, c.total);
        EXPECT_EQ(p.page.PageBar()->PageCount(), c.pages) << c.total;
        EXPECT_EQ(p.page.PageBar()->CurrentPage(), 1) << c.total;
        EXPECT_EQ(p.Model().Count(), std::min(c.total, 20)) << c.total;
        EXPECT_EQ(p.page.Strip()->CountLabel()->text(), QString::number(c.total) + LoadResText(5160)) << c.total;
    }
    p.page.FillCardList(nullptr, 3, 50);
    EXPECT_EQ(p.page.PageBar()->PageCount(), 1);
    EXPECT_EQ(p.Model().Count(), 0);
}

TEST_F(CollectionPage, SortButtonsChooseServiceOrCache)
{
    Page p;
    p.page.SortByName()->click();
    EXPECT_EQ(p.page.ListOrder(), CardListOrder::ByName);
    EXPECT_TRUE(p.page.SortByName()->isChecked());
    EXPECT_FALSE(p.page.SortByTime()->isChecked());
    // The order in force stays a control Tab reaches, and pressing it again changes nothing.
    for (TImageButton* b : {p.page.SortByName(), p.page.SortByTime()})
        EXPECT_TRUE(b->isEnabled() && (b->focusPolicy() & Qt::TabFocus));
    p.page.SortByName()->click();
    EXPECT_TRUE(p.page.SortByName()->isChecked());
    ASSERT_EQ(Bodies("browcards_o").size(), 1);
    const QJsonObject sent = Bodies("browcards_o").first();
    EXPECT_EQ(sent["sorttype"].toInt(), 0);
    EXPECT_EQ(sent["pageno"].toInt(), 1);
    EXPECT_EQ(sent["countperpage"].toInt(), 20);
    EXPECT_EQ(sent["range"].toInt(), 3);
    EXPECT_EQ(p.Model().Count(), 20);
    EXPECT_EQ(p.page.PageBar()->PageCount(), 13);  // 252 cards

    ClearRequests();
    p.page.SortByTime()->click();
    EXPECT_EQ(p.page.ListOrder(), CardListOrder::ByTime);
    EXPECT_FALSE(p.page.SortByName()->isChecked());
    EXPECT_TRUE(p.page.SortByTime()->isChecked());
    p.page.PageBar()->OnPageRequest(2);
    QTest::keyClick(p.page.SortByTime(), Qt::Key_Space);
    EXPECT_EQ(p.page.PageBar()->CurrentPage(), 2) << "the order in force is not read again";
    EXPECT_TRUE(p.page.SortByTime()->isChecked());
    p.page.PageBar()->OnPageRequest(1);
    EXPECT_TRUE(Bodies("browcards_o").isEmpty()) << "sorting by time reads the card cache";
    ASSERT_EQ(p.Model().Count(), 20);
    EXPECT_EQ(p.CardIds().first(), SeedId(1)) << "newest received first";
    EXPECT_EQ(p.CardIds().last(), SeedId(20));
    EXPECT_FALSE(p.Model().Row(0).entry->timetext.isEmpty());

    p.page.PageBar()->OnPageRequest(13);
    EXPECT_EQ(p.Model().Count(), 12);
    EXPECT_EQ(p.page.PageBar()->CurrentPage(), 13);
}

TEST_F(CollectionPage, SearchSendsTheTrimmedWordsAndNoFolder)
{
    Page p;
    p.page.FoldersButton()->click();
    p.page.SelectFolderRow(1);  // F1
    ClearRequests();
    p.page.SearchEdit()->setText(QStringLiteral("  王  "));
    QTest::keyClick(p.page.SearchEdit(), Qt::Key_Return);
    EXPECT_EQ(p.page.SearchText(), QStringLiteral("王"));
    EXPECT_EQ(p.page.ListOrder(), CardListOrder::ByName);
    const QList<QJsonObject> sent = Bodies("browcards_o");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["like"].toString(), QStringLiteral("王"));
    EXPECT_FALSE(sent[0].contains("foldid")) << "the search words decide, not the folder";
    ASSERT_GT(p.Model().Count(), 0);
    for (int i = 0; i < p.Model().Count(); ++i)
        EXPECT_TRUE(p.Model().Row(i).entry->name101.contains(QStringLiteral("王")));
    EXPECT_EQ(p.page.SearchEdit()->text(), QStringLiteral("王"));

    // Sorting by time forgets the search.
    p.page.SortByTime()->click();
    EXPECT_TRUE(p.page.SearchText().isEmpty());
    EXPECT_TRUE(p.page.SearchEdit()->text().isEmpty());
}

// A search that finds nothing leaves no card of the list before in the pane, and says so over
// the list until the next list shows rows.
TEST_F(CollectionPage, ASearchThatFindsNothingEmptiesTheCardPane)
{
    Page p;
    p.page.resize(900, 600);
    p.page.show();
    p.page.SearchEdit()->setText(QStringLiteral("王"));
    QTest::keyClick(p.page.SearchEdit(), Qt::Key_Return);
    ASSERT_GT(p.Model().Count(), 0);
    ASSERT_TRUE(WaitFor([&] { return !p.page.CardTab()->CardId().isEmpty(); }));
    ASSERT_FALSE(p.page.CardTab()->ShownXml().isEmpty());

    p.page.SearchEdit()->setText(QStringLiteral("无此人"));
    QTest::keyClick(p.page.SearchEdit(), Qt::Key_Return);
    EXPECT_EQ(p.Model().Count(), 0);
    EXPECT_TRUE(p.page.CardTab()->CardId().isEmpty());
    EXPECT_TRUE(p.page.CardTab()->ShownXml().isEmpty());
    EXPECT_EQ(p.page.CardListState()->Shown(), ListRead::Empty);
    EXPECT_EQ(p.page.CardListState()->TextLabel()->text(), LoadResText(5120));
    EXPECT_TRUE(p.page.CardListState()->isVisible());

    p.page.SortByTime()->click();
    EXPECT_GT(p.Model().Count(), 0);
    EXPECT_EQ(p.page.CardListState()->Shown(), ListRead::Rows);
    EXPECT_FALSE(p.page.CardListState()->isVisible());
}

TEST_F(CollectionPage, FoldersFilterTheServiceList)
{
    Page p;
    p.page.FoldersButton()->click();
    EXPECT_TRUE(p.page.FolderPanelShown());
    EXPECT_EQ(Bodies("enumfold").size(), 1);
    QListWidget* folds = p.page.FolderList();
    ASSERT_EQ(folds->count(), 4);
    EXPECT_EQ(folds->item(0)->text(), LoadResText(5161));
    EXPECT_EQ(folds->item(1)->text(), QStringLiteral("客户"));
    EXPECT_EQ(folds->item(3)->text(), QStringLiteral("交换的名片"));
    int sum = 0;
    for (const tagEnumfoldParam& f : p.page.Folders())
        sum += f.cardcount;
    EXPECT_EQ(folds->item(0)->data(Qt::UserRole).toInt(), sum);

    ClearRequests();
    p.page.SelectFolderRow(2);
    QList<QJsonObject> sent = Bodies("browcards_o");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["foldid"].toString(), QStringLiteral("F2"));
    EXPECT_FALSE(sent[0].contains("like"));
    EXPECT_EQ(p.Model().Count(), 20);

    ClearRequests();
    p.page.SelectFolderRow(0);
    sent = Bodies("browcards_o");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent[0].contains("foldid")) << "全部名片 sends no folder";

    p.page.FoldersButton()->click();
    EXPECT_FALSE(p.page.FolderPanelShown());
    EXPECT_FALSE(p.page.FolderPanel()->isVisible());
}

// Space on the folders button opens and closes the folder panel, and the focus stays on the
// button for the next press rather than moving on to the controls after it.
TEST_F(CollectionPage, TheFoldersButtonKeepsTheFocusItWasPressedWith)
{
    Page p;
    p.page.show();
    p.page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.page));
    TImageButton* button = p.page.FoldersButton();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Space);
    ASSERT_TRUE(p.page.FolderPanelShown());
    EXPECT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(p.page.FolderPanelShown());
    EXPECT_EQ(QApplication::focusWidget(), button);
}

TEST_F(CollectionPage, FirstLoadFillsTheStripThenOpensSortedByTime)
{
    TfmQuorel page;
    ASSERT_TRUE(WaitFor([&] { return page.ListOrder() == CardListOrder::ByTime && page.Model()->Count() == 20; }));
    QStringList paths;
    for (const QJsonValue& r : standin.Admin("requests").array())
        paths << r["path"].toString();
    paths.removeAll(QStringLiteral("getphoto"));
    paths.removeAll(QStringLiteral("getlogo"));
    paths.removeAll(QStringLiteral("viewcardremarknew"));
    ASSERT_GE(paths.size(), 3);
    EXPECT_EQ(paths.mid(0, 3), (QStringList{"getdefaultcard", "downcard", "browcards_o"}));
    EXPECT_EQ(paths.count(QStringLiteral("browcards_o")), 1) << "the time-sorted page comes from the cache";
    EXPECT_EQ(page.Strip()->NameLabel()->text(), QStringLiteral("演示用户"));
    EXPECT_EQ(page.Model()->Row(0).entry->cardid, SeedId(1));
    EXPECT_EQ(page.SelectedRow(), 0);
}

// A page opened on show paints before its first load (behind a wait box) starts, even when the
// load's time comes before the window could paint; then it loads as a page never shown does.
TEST_F(CollectionPage, ShownPageLoadsItsFirstListAfterItsFirstPaint)
{
    TfmQuorel page;
    page.setUpdatesEnabled(false);  // shown, but not painted yet
    page.show();
    // A load that did not wait for the first paint starts from the page's first-load timer.
    ASSERT_TRUE(testsupport::PassTimerOf(TfmQuorel::kFirstLoadDelayMs));
    EXPECT_EQ(page.ListOrder(), CardListOrder::ByName);
    EXPECT_EQ(page.WaitBox(), nullptr);
    EXPECT_EQ(page.Model()->Count(), 0);

    page.setUpdatesEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return page.ListOrder() == CardListOrder::ByTime && page.Model()->Count() == 20; }));
    EXPECT_EQ(page.SelectedRow(), 0);
}

TEST_F(CollectionPage, LocatedCardIsSelectedOnlyWhenListed)
{
    Page p;
    p.page.LocateCard(1, SeedId(5));
    p.page.SortByTime()->click();
    EXPECT_EQ(p.page.SelectedRow(), 4);
    EXPECT_EQ(p.page.LocateState(), 3);

    Page q;
    q.page.LocateCard(1, SeedId(100));  // on page 5
    q.page.SortByTime()->click();
    EXPECT_EQ(q.page.SelectedRow(), -1) << "no row is selected in its place";
    EXPECT_EQ(q.page.LocateState(), 3);
}

TEST_F(CollectionPage, OldThumbnailsLandNowhereAndFourAtMostAreFetched)
{
    // One colour per card, so every row's picture tells whose it is.
    standin.Admin("seedcollection", QJsonDocument(QJsonObject{{"count", 250}, {"plain", true}}));
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "getlogo"}, {"delay", 0.3}, {"times", 0}}));
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "getphoto"}, {"delay", 0.3}, {"times", 0}}));
    Page p;
    p.page.SortByName()->click();  // the service's page: nothing cached yet, every row fetches
    ASSERT_EQ(p.Model().Count(), 20);
    p.page.PageBar()->OnPageRequest(2);
    ASSERT_EQ(p.Model().Count(), 20);
    const QStringList page2 = p.CardIds();

    // Page 2's even cards all have logos; its rows fill in as their own replies come.
    const auto filled = [&] {
        int n = 0;
        for (int i = 0; i < p.Model().Count(); ++i)
            n += p.Model().Row(i).thumbnail.isNull() ? 0 : 1;
        return n;
    };
    WaitFor([&] { return filled() >= 10; }, 15000);
    EXPECT_EQ(p.CardIds(), page2);
    for (int i = 0; i < p.Model().Count(); ++i) {
        const TCardRow& row = p.Model().Row(i);
        if (row.thumbnail.isNull())
            continue;
        const int n = row.entry->cardid.mid(1).toInt();
        const QColor want = row.entry->source < 10 ? PhotoColour(n) : LogoColour(n);
        EXPECT_EQ(row.thumbnail.pixelColor(26, 26).rgb(), want.rgb()) << row.entry->cardid.toStdString();
    }

    QList<double> starts;
    for (const QJsonValue& r : standin.Admin("requests").array())
        if (r["path"] == "getlogo" || r["path"] == "getphoto")
            starts << r["time"].toDouble();
    ASSERT_GT(starts.size(), 8);
    std::sort(starts.begin(), starts.end());
    for (int i = 0; i + 4 < starts.size(); ++i)
        EXPECT_GE(starts[i + 4] - starts[i], 0.2) << "a fifth request while four were under way";
}

// A page of far more cards than the service's page holds looks at the logo cache for the rows
// in or near view only; a row scrolled to is looked at before it is painted, with its own logo.
TEST_F(CollectionPage, AManyCardPageDecodesOnlyTheThumbnailsNearTheView)
{
    constexpr int kCards = 400;
    auto list = Entries(kCards);
    for (int i = 0; i < kCards; ++i)
        CacheLogo(list[size_t(i)]->cardid, LogoColour(i));
    Page p;
    p.page.resize(900, 600);
    p.page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.page));
    p.page.FillCardList(&list, 1, kCards);
    ASSERT_EQ(p.Model().Count(), kCards);
    EXPECT_LE(p.page.Thumbnails().Size(), 2 * TfmQuorel::kPageSize);
    EXPECT_EQ(p.Model().Row(0).thumbnail.pixelColor(26, 26).rgb(), LogoColour(0).rgb());
    EXPECT_TRUE(p.Model().Row(kCards - 1).thumbnail.isNull());

    p.page.CardList()->scrollToBottom();
    const TCardRow& last = p.Model().Row(kCards - 1);
    ASSERT_TRUE(WaitFor([&] { return !last.thumbnail.isNull(); }));
    EXPECT_EQ(last.thumbnail.pixelColor(26, 26).rgb(), LogoColour(kCards - 1).rgb());
    EXPECT_LE(p.page.Thumbnails().Size(), 4 * TfmQuorel::kPageSize);
}

TEST_F(CollectionPage, InsertedCardsTakeTheTopOnceEach)
{
    Page p;
    p.page.SortByTime()->click();
    const int before = p.Model().Count();
    tagBrowcard_oParam changed = *p.Model().Row(3).entry;
    changed.name101 = QStringLiteral("新名字");
    tagBrowcard_oParam added;
    added.cardid = QStringLiteral("NEW1");
    added.name101 = QStringLiteral("新卡");
    added.source = 11;
    p.page.InsertCards({changed, added});
    EXPECT_EQ(p.Model().Count(), before + 1);
    EXPECT_EQ(p.CardIds().mid(0, 2), (QStringList{"NEW1", changed.cardid})) << "the list's last entry ends up first";
    EXPECT_EQ(p.CardIds().count(changed.cardid), 1);
    EXPECT_EQ(p.Model().Row(1).entry->name101, QStringLiteral("新名字"));
    EXPECT_EQ(p.Model().Row(1).entry->timetext.isEmpty(), false);

    p.page.InsertCards({});
    EXPECT_EQ(p.Model().Count(), before + 1);
}

TEST_F(CollectionPage, RemovedCardsGoByCardIdOrExchangeId)
{
    Page p;
    p.page.SortByTime()->click();
    p.page.RemoveCards({tagGetdeletelistParam{SeedId(2), 0}}, 0);
    EXPECT_FALSE(p.CardIds().contains(SeedId(2)));
    p.page.RemoveCards({tagGetdeletelistParam{QStringLiteral("SX0003"), 0}}, 1);
    EXPECT_FALSE(p.CardIds().contains(SeedId(3)));
    p.page.RemoveCards({tagGetdeletelistParam{SeedId(4), 0}}, 1);
    EXPECT_TRUE(p.CardIds().contains(SeedId(4))) << "a card id is no exchange id";
    EXPECT_EQ(p.Model().Count(), 18);
}

TEST_F(CollectionPage, RowRemovedDuringTheDetailWaitTakesNoResult)
{
    Page p;
    p.page.SortByTime()->click();
    // Row 0 shows its card first (its download answers at once).
    ASSERT_TRUE(WaitFor([&] { return p.page.CardTab()->CardId() == SeedId(1); }));
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "downcard"}, {"delay", 0.8}}));
    bool removed = false;
    QTimer::singleShot(300, &p.page, [&] {
        p.page.RemoveCards({tagGetdeletelistParam{SeedId(6), 0}}, 0);
        removed = true;
    });
    p.page.CardList()->setCurrentIndex(p.Model().index(5));
    ASSERT_TRUE(WaitFor([&] { return removed && Bodies("downcard").size() >= 2; }));
    // The removed card's answer came inside that wait (its load runs behind a wait box), before
    // the selection's own load, which waits behind it: the tab does not take it.
    EXPECT_NE(p.page.CardTab()->CardId(), SeedId(6));
    // Every load's worker has ended, and the selection's own load has run.
    ASSERT_TRUE(testsupport::WorkersEnded());
    ASSERT_TRUE(testsupport::PassTimerOf(TfmQuorel::kDetailRetryMs));
    EXPECT_FALSE(p.CardIds().contains(SeedId(6)));
    // The removed card's late answer shows nowhere: the tab keeps its card, or shows the row
    // the list selected in its place.
    const int selected = p.page.SelectedRow();
    EXPECT_EQ(p.page.CardTab()->CardId(), selected >= 0 ? p.Model().Row(selected).entry->cardid : SeedId(1));
    EXPECT_NE(p.page.CardTab()->CardId(), SeedId(6));
}

// The user walks the list by arrow keys: each Down shows the next card, and the list keeps the
// focus for the next press.
TEST_F(CollectionPage, ArrowKeysWalkTheListAndTheListKeepsTheFocus)
{
    Page p;
    p.page.resize(1100, 680);
    p.page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.page));
    p.page.SortByTime()->click();
    ASSERT_TRUE(WaitFor([&] { return p.page.CardTab()->CardId() == SeedId(1); }));
    p.page.SearchEdit()->setFocus(Qt::TabFocusReason);
    for (int press = 0; press < 40 && QApplication::focusWidget() != p.page.CardList(); ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), p.page.CardList()) << "Tab reaches the card list";
    for (int n = 2; n <= 4; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_TRUE(WaitFor([&] { return p.page.CardTab()->CardId() == SeedId(n); })) << n;
        EXPECT_EQ(QApplication::focusWidget(), p.page.CardList()) << n;
    }
}

// Paint events of one row of a list, from the moment they are counted.
class RowPaints final : public QObject {
public:
    RowPaints(QListView* list, int row) : list_(list), row_(row) { list_->viewport()->installEventFilter(this); }
    ~RowPaints() override { list_->viewport()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint
            && static_cast<QPaintEvent*>(e)->region().intersects(list_->visualRect(list_->model()->index(row_, 0))))
            ++count;
        return false;
    }

private:
    QListView* list_;
    int row_;
};

// The clicked row shows its selection with the click and is not painted again once its card
// shows: nothing of it changes later (every row of the page has its picture cached, so no
// thumbnail is on its way). On a window system, where the user meets it (see below).
TEST_F(CollectionPage, DISABLED_ClickedRowPaintsWithTheClickOnly)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    for (int n = 1; n <= 20; ++n)
        CacheLogo(SeedId(n), LogoColour(n));
    Page p;
    p.page.resize(900, 700);
    p.page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.page));
    p.page.SortByTime()->click();
    ASSERT_TRUE(WaitFor([&] { return p.page.CardTab()->CardId() == SeedId(1); }));

    ASSERT_FALSE(p.Model().Row(3).wantsThumbnail);
    QListView* list = p.page.CardList();
    const QRect rowRect = list->visualRect(p.Model().index(3));
    ASSERT_TRUE(rowRect.top() >= 0 && rowRect.bottom() < list->viewport()->height());
    RowPaints paints(list, 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect.center());
    ASSERT_TRUE(WaitFor([&] { return p.page.CardTab()->CardId() == SeedId(4) && paints.count > 0; }));
    EXPECT_EQ(p.page.SelectedRow(), 3);
    // What showing the card posted is painted with it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    paints.count = 0;
    // Longer than any guard the list keeps after a click (the double-click time and more).
    WaitFor([&] { return paints.count > 0; }, 3 * QApplication::doubleClickInterval());
    EXPECT_EQ(paints.count, 0) << "the clicked row was painted again after its card showed";
}

// The rows the keys move to are still brought into view.
TEST_F(CollectionPage, KeysBringTheCurrentRowIntoView)
{
    Page p;
    p.page.resize(900, 500);
    p.page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.page));
    p.page.SortByTime()->click();
    QListView* list = p.page.CardList();
    // The list never scrolls sideways: a row is in view when its height is.
    const auto inView = [&](int row) {
        const QRect r = list->visualRect(p.Model().index(row));
        return r.top() >= 0 && r.bottom() < list->viewport()->height();
    };
    ASSERT_FALSE(inView(19));
    list->setFocus();
    for (const auto& [key, row] : {std::pair{Qt::Key_End, 19}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, -1}}) {
        QTest::keyClick(list, key);
        const int current = list->currentIndex().row();
        if (row >= 0) {
            EXPECT_EQ(current, row);
        }
        EXPECT_TRUE(inView(current)) << current;
    }
    EXPECT_GT(list->currentIndex().row(), 0);
}

TEST(CollectionPageOnX, ClickedRowPaintsWithTheClickOnly)
{
    TESV_NEED_TOOL("Xvfb");
    const auto r = testsupport::RunOnOwnDisplay(
        QStringList{"QT_QPA_PLATFORM=xcb"}
            + testsupport::ThisProgramWith("CollectionPage.DISABLED_ClickedRowPaintsWithTheClickOnly"),
        120000, {1280, 900});
    EXPECT_EQ(r.exitCode, 0) << r.out.right(2000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(2000).constData();
}

TEST_F(CollectionPage, PictureCardIsConvertedInTheTabAndKeptRawInTheRow)
{
    Page p;
    p.page.SortByTime()->click();
    p.page.PageBar()->OnPageRequest(13);  // S0241 .. S0250
    const int row = p.Model().FindByCardId(SeedId(245));
    ASSERT_GE(row, 0);
    p.page.CardList()->setCurrentIndex(p.Model().index(row));
    ASSERT_TRUE(WaitFor([&] { return p.page.CardTab()->CardId() == SeedId(245); }));
    const QString raw = p.Model().Row(row).entry->cardxml;
    EXPECT_TRUE(raw.contains(QStringLiteral("<G>"))) << "the row keeps the card as downloaded";
    EXPECT_FALSE(p.page.CardTab()->ShownXml().isEmpty());
    EXPECT_FALSE(p.page.CardTab()->ShownXml().contains(QStringLiteral("<G>")));
    EXPECT_EQ(p.page.UpdateParam().cardxml, p.page.CardTab()->ShownXml());
    EXPECT_EQ(p.page.UpdateParam().cardid, SeedId(245));
    // A picture card of source 100: delete, group and forward.
    EXPECT_TRUE(p.page.ActionButton("deleteButton")->TLEnabled());
    EXPECT_TRUE(p.page.ActionButton("moveToFolderButton")->TLEnabled());
    EXPECT_TRUE(p.page.ActionButton("forwardButton")->TLEnabled());
    EXPECT_FALSE(p.page.ActionButton("editButton")->TLEnabled());
}

TEST(CollectionActionKind, FollowsSourceAndFlags)
{
    const struct {
        int source;
        int flags;
        int kind;
    } cases[] = {{1, 0, 1},      {10, 0x10, 1},  {11, 0, 0},     {11, 0x10, 2},  {200, 0x10, 2},
                 {201, 0x10, 3}, {300, 0x30, 0}, {300, 0x20, 0}, {150, 0x30, 0}, {500, 0, 0}};
    for (const auto& c : cases) {
        tagBrowcard_oParam e;
        e.source = c.source;
        e.cardtype = c.flags;
        EXPECT_EQ(TfmQuorel::ActionKind(e), c.kind) << c.source << " " << c.flags;
    }
}

TEST(CollectionActionKind, EnablesTheButtonsOfTheKind)
{
    TfmQuorel page;
    page.StopFirstLoad();
    const QStringList names{"deleteButton",  "moveToFolderButton", "giveBackButton",
                            "forwardButton", "editButton",         "messageButton"};
    const struct {
        int kind;
        QStringList on;
    } cases[] = {{0, {"deleteButton", "moveToFolderButton", "forwardButton", "editButton"}},
                 {1, {"deleteButton", "moveToFolderButton", "giveBackButton", "forwardButton", "messageButton"}},
                 {2, {"deleteButton", "moveToFolderButton", "forwardButton"}},
                 {3, {"deleteButton", "moveToFolderButton"}},
                 {-1, {}}};
    for (const auto& c : cases) {
        page.UpdateActionButtons(c.kind);
        for (const QString& n : names)
            EXPECT_EQ(page.ActionButton(n)->TLEnabled(), c.on.contains(n)) << c.kind << " " << n.toStdString();
    }
}

}  // namespace

namespace {

struct CardsAreaScope {
    CardsAreaScope() { RegisterCardsArea(); }
    ~CardsAreaScope() { RegisterAreaFactory(area::kCards, nullptr); }
};

// The chat asks the main window to show a card: the collection opens sorted by time with
// that card selected, without its own first load.
TEST_F(CollectionPage, MainWindowShowsACardInTheCollection)
{
    CardsAreaScope scope;
    TfrmMainWindow main;
    main.OnShowCardInCollection(SeedId(7));
    EXPECT_EQ(main.CurrentArea(), area::kCards);
    auto* page = dynamic_cast<TfmQuorel*>(main.AreaFrame(area::kCards));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ListOrder(), CardListOrder::ByTime);
    EXPECT_EQ(page->SelectedRow(), 6);
    ASSERT_TRUE(testsupport::PassTimerOf(TfmQuorel::kFirstLoadDelayMs));
    EXPECT_TRUE(Bodies("getdefaultcard").isEmpty()) << "the first load was stopped";
    EXPECT_EQ(page->SelectedRow(), 6) << "no first load replaced the list";
    EXPECT_EQ(page->Model()->Row(6).entry->cardid, SeedId(7));
}

TEST_F(CollectionPage, TheCurrentCardAndFolderShowTheFocusMarkOnlyByKeyboard)
{
    TfmQuorel page;
    page.resize(1000, 640);
    page.show();
    ASSERT_TRUE(WaitFor([&] { return page.ListOrder() == CardListOrder::ByTime && page.Model()->Count() == 20; }));
    // The rows' pictures are in, so that only the focus changes what the list shows.
    ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
    ASSERT_TRUE(testsupport::DrainQueued());
    EXPECT_EQ(testsupport::RowFocusMarkFault(page.CardList()).toStdString(), "");
    EXPECT_EQ(testsupport::MouseFocusChange(page.CardList(), 3).toStdString(), "");
    page.FoldersButton()->click();
    ASSERT_TRUE(page.FolderPanelShown());
    ASSERT_GT(page.FolderList()->count(), 2);
    EXPECT_EQ(testsupport::RowFocusMarkFault(page.FolderList()).toStdString(), "");
}

}  // namespace
