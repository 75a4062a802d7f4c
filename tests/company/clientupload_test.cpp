// Uploading cards into the client pool against the stand-in: the dialogs answered one by one,
// what is sent, which boxes come up, the merges the rows ask for and the reload afterwards.
#include "cards/pickers/selcard.h"
#include "cards/pickers/selcardlists.h"
#include "cards/pickers/userlistview.h"
#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/clientupload.h"
#include "company/clientpool/comparecard.h"
#include "company/clientpool/compubcard.h"
#include "company/clientpool/compubclient.h"
#include "company/clientpool/mergesummary.h"
#include "company/clientpool/movefolder.h"
#include "company/clientpool/selothercard.h"
#include "company/clientpool/unitpubcard.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/modaldriver.h"
#include "tests/company/companyfixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The pool of CO1 with demo's collection holding C900 and C901 (already in the pool as PC1
// and PC2, PC2 a picture card) and the fresh cards S0001..S0005.
class ClientUpload : public CompanyFixture {
protected:
    // The collection is filled and the upload flow registered before the window exists. The My
    // uploads view is opened last, which makes it the current one for every test that does not
    // switch.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        standin.Admin("seedcollection", QJsonDocument(QJsonObject{{"count", 5}}));
        standin.Admin("collect", QJsonDocument(QJsonObject{{"cardids", QJsonArray{"C900", "C901"}}}));
        RegisterClientUploadFlow();
        pool = std::make_unique<TfmComPubClient>();
        pool->resize(1000, 640);
        pool->show();
        pool->SetCompany("CO1", "DP1");
        pool->MenuItem(TfmComPubClient::kMyUploads)->trigger();
        // The requests sent while the window was loading are dropped, so each test counts just its
        // own.
        ClearRequests();
    }
    // A prepared answer that was never used and a dialog nobody prepared for both fail the test
    // here, so the single tests need not check for them.
    void TearDown() override
    {
        EXPECT_EQ(driver.Pending(), 0) << "a dialog did not come up";
        EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join(' ').toStdString();
        // The window goes first, while the fixture behind it still stands. The registered upload
        // is then cleared so that it does not reach into the next test.
        pool.reset();
        RegisterClientCardUpload(nullptr);
        CompanyFixture::TearDown();
    }

    // The folder dialog: K1 marked, then "确定". Its first load may still be on the stack
    // below the answer, so the marking waits until the folders are listed.
    void ChooseFolder()
    {
        // Answers have to be prepared before the upload starts, because the dialogs are modal and
        // the click returns only after they have closed.
        driver.AnswerWith<TfrmMovefolder>([](TfrmMovefolder& d) { MarkWhenListed(d); });
    }
    // Looks again every 20 ms until the picker has rows. The dialog is the timer's context object,
    // so a pending call is dropped when the dialog is destroyed and the reference is not used
    // after that.
    static void MarkWhenListed(TfrmMovefolder& d)
    {
        QTimer::singleShot(20, &d, [&d] {
            TfmMovefolder* picker = d.Picker();
            if (picker->Model()->Count() == 0)
                return MarkWhenListed(d);
            picker->FolderList()->doItemsLayout();
            const QRect name = picker->NameRectOf(0);
            // The click lands 10 pixels right of the name, which marks K1; a click on the name
            // itself would open the folder.
            picker->ListClick(QPoint(name.right() + 10, name.center().y()));
            EXPECT_EQ(d.GetFolderId(), "K1");
            QTest::mouseClick(picker->OkButton(), Qt::LeftButton);
        });
    }
    // The card dialog: these "id=name" chips, then "确定".
    void ChooseCards(const QStringList& lines)
    {
        driver.AnswerWith<TfrmSelothercard>([lines](TfrmSelothercard& d) {
            // The dialog's own loading is held back, so the chips are exactly the lines given
            // here.
            d.LoadTimer()->stop();
            d.Chips()->AddUsers(lines);
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        });
    }
    // The merge dialog: `act` on it, then "确定" unless `act` closed it.
    void AnswerMerge(std::function<void(TfrmUnitpubcard&)> act)
    {
        // The answer runs later, inside the upload, so `act` is captured by value. The rows are
        // counted before `act` runs, and the count therefore holds even if it closes the dialog.
        driver.AnswerWith<TfrmUnitpubcard>([this, act](TfrmUnitpubcard& d) {
            mergeRows = int(d.findChildren<Tfmcomparecard*>().size());
            act(d);
            // If `act` has closed the dialog, a click on OK would turn a cancelled merge into a
            // confirmed one.
            if (d.isVisible())
                QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        });
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const auto& q : prompter.asked)
            out << q.text;
        return out;
    }
    // The ids of the cards in the stand-in's pool.
    QStringList PoolIds() const
    {
        // The store keeps the cards as an object keyed by id, so its keys are the ids of the cards
        // now in the pool.
        const QJsonDocument store = standin.Admin("data", QJsonDocument(QJsonObject{{"key", "companystore"}}));
        return store.object()["cards"].toObject().keys();
    }

    testsupport::ModalDriver driver;
    std::unique_ptr<TfmComPubClient> pool;
    // Stays -1 as long as no merge dialog has come up, which is how tests tell that none was
    // shown. With several dialogs it holds the count of the last one.
    int mergeRows = -1;
};

// MergeCards is called directly, without dialogs. Whichever card is kept becomes tocardid, and the
// other of the pair goes into fromcardids.
TEST_F(ClientUpload, MergeBodiesFollowEachPairsChoice)
{
    // choice is 0 to keep the uploaded card, 1 to keep the pool's card and -1 to leave the pair
    // unmerged.
    auto pair = [](const char* card, const char* poolCard, int choice) {
        TSameCardPair p;
        p.same = {card, poolCard, {}};
        p.choice = choice;
        return p;
    };
    const struct {
        const char* name;
        TSameCardPairs pairs;
        QList<QJsonObject> bodies;
    } cases[] = {
        {"keeping the uploaded card merges the pool's into it",
         [&] {
             TSameCardPairs v;
             v.push_back(pair("C900", "PC1", 0));
             return v;
         }(),
         {QJsonObject{{"companyid", "CO1"}, {"tocardid", "C900"}, {"fromcardids", QJsonArray{"PC1"}}}}},
        {"keeping the pool's card merges the uploaded one into it",
         [&] {
             TSameCardPairs v;
             v.push_back(pair("C900", "PC1", 1));
             return v;
         }(),
         {QJsonObject{{"companyid", "CO1"}, {"tocardid", "PC1"}, {"fromcardids", QJsonArray{"C900"}}}}},
        {"the server side, then a pair left out",
         [&] {
             TSameCardPairs v;
             v.push_back(pair("C900", "PC1", 1));
             v.push_back(pair("C901", "PC2", -1));
             return v;
         }(),
         {QJsonObject{{"companyid", "CO1"}, {"tocardid", "PC1"}, {"fromcardids", QJsonArray{"C900"}}}}},
        {"nothing chosen sends nothing",
         [&] {
             TSameCardPairs v;
             v.push_back(pair("C900", "PC1", -1));
             v.push_back(pair("C901", "PC2", -1));
             return v;
         }(),
         {}},
    };
    // The bodies are the point here, whatever the pool holds.
    standin.Script("unitecompanycard", R"({"returnCode":0})", 10);
    for (const auto& c : cases) {
        ClearRequests();
        pool->MergeCards(c.pairs);
        // The whole lists are compared, so an extra request or one for a left-out pair fails as
        // well as a wrong body.
        EXPECT_EQ(Bodies("unitecompanycard"), c.bodies) << c.name;
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// The folder is asked for first, so closing that dialog ends the upload before the card dialog
// comes up; no answer is prepared for one, and TearDown would report it.
TEST_F(ClientUpload, TheFolderDialogCancelledStopsBeforeAnything)
{
    driver.AnswerWith<TfrmMovefolder>([](TfrmMovefolder& d) {
        d.Picker()->ResetTimer()->stop();
        d.close();
    });
    QTest::mouseClick(pool->UploadButton(), Qt::LeftButton);
    EXPECT_TRUE(Requests("addcardtocompany").isEmpty());
    // Nothing was changed on the service, so the list on screen is still right and is not fetched
    // again.
    EXPECT_TRUE(Requests("enumclientcard").isEmpty()) << "no reload";
    EXPECT_TRUE(prompter.asked.empty());
}

// OK with no chips is answered with a box instead of an upload with an empty card list.
TEST_F(ClientUpload, NoChipSaysSoAndSendsNothing)
{
    ChooseFolder();
    ChooseCards({});
    pool->UploadClick();
    EXPECT_EQ(Texts(), QStringList{LoadResText(784)});
    EXPECT_TRUE(prompter.asked[0].title.isEmpty());
    EXPECT_TRUE(Requests("addcardtocompany").isEmpty());
    EXPECT_TRUE(Requests("enumclientcard").isEmpty());
}

// Two failures in turn: an ordinary error gives one box and nothing else, while -903 gives its box
// and also asks for the login.
TEST_F(ClientUpload, AFailedUploadIsReportedOnceWithoutMergeOrReload)
{
    standin.Script("addcardtocompany", R"({"returnCode":-2503})");
    ChooseFolder();
    ChooseCards({"C900=孙八"});
    pool->UploadClick();
    EXPECT_EQ(Texts(), QStringList{ErrorCodeText(-2503)});
    EXPECT_EQ(relogins, 0);
    EXPECT_EQ(mergeRows, -1) << "no merge dialog";
    EXPECT_TRUE(Requests("enumclientcard").isEmpty());
    // My uploads is the current view here, so this shows that a view in the background was not
    // marked stale either.
    EXPECT_TRUE(pool->Loaded(TfmComPubClient::kAllCards)) << "the views keep what they hold";

    standin.Script("addcardtocompany", R"({"returnCode":-903})");
    ChooseFolder();
    ChooseCards({"C900=孙八"});
    pool->UploadClick();
    // The prompter still holds the box of the first attempt, so the last text is the one to look
    // at.
    EXPECT_EQ(Texts().last(), ErrorCodeText(-903));
    EXPECT_EQ(relogins, 1) << "an expired session asks for the login";
}

// After an upload the current view reloads at once, while the others are just marked as not loaded
// and fetch when they are next shown.
TEST_F(ClientUpload, FreshCardsGoUpAndOnlyTheCurrentViewReloadsAtOnce)
{
    ChooseFolder();
    ChooseCards({"S0001=a", "S0002=b", "S0003=c"});
    pool->UploadClick();
    const QList<QJsonObject> sent = Bodies("addcardtocompany");
    // Three cards go up in a single request, in the order of the chips.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0],
              (QJsonObject{{"companyid", "CO1"},
                           {"departid", "DP1"},
                           {"clientid", "K1"},
                           {"cardids", QJsonArray{"S0001", "S0002", "S0003"}}}))
        << QJsonDocument(sent[0]).toJson().toStdString();
    EXPECT_EQ(Texts(), QStringList{LoadResText(146)});
    EXPECT_EQ(mergeRows, -1);
    const QList<QJsonObject> lists = Bodies("enumclientcard");
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0]["flag"].toInt(), 2) << "my uploads are shown";
    // The new cards have to be in the model itself: 18 + 3 = 21.
    EXPECT_EQ(pool->MyCards()->Model()->Count(), 21) << "18 before, 3 new";
    EXPECT_FALSE(pool->Loaded(TfmComPubClient::kAllCards));
    EXPECT_FALSE(pool->Loaded(TfmComPubClient::kByClient));

    // The reload just checked is cleared away, so what follows is caused by switching views alone.
    ClearRequests();
    pool->MenuItem(TfmComPubClient::kAllCards)->trigger();
    pool->MenuItem(TfmComPubClient::kByClient)->trigger();
    pool->MenuItem(TfmComPubClient::kMyUploads)->trigger();
    QList<int> flags;
    for (const QJsonObject& b : Bodies("enumclientcard"))
        flags << b["flag"].toInt();
    // Flag 1 belongs to all cards and 0 to the view by client. My uploads, flag 2, was reloaded
    // right after the upload, so going back to it sends nothing.
    EXPECT_EQ(flags, (QList<int>{1, 0})) << "each other view once, when it is shown";
}

// Of the three cards two are already in the pool and one is new, so the dialog gets two rows. The
// first row is set to keep the pool's card, the second is taken out of the merge.
TEST_F(ClientUpload, PairsAreMergedAsTheRowsSayAndThePoolReloads)
{
    // The switch comes before the upload so that all cards is the view that reloads, seen below as
    // flag 1.
    pool->MenuItem(TfmComPubClient::kAllCards)->trigger();
    ChooseFolder();
    ChooseCards({"C900=孙八", "C901=周九", "S0004=d"});
    AnswerMerge([](TfrmUnitpubcard& d) {
        const auto rows = d.findChildren<Tfmcomparecard*>();
        QTest::mouseClick(rows[0]->SideLabel(1), Qt::LeftButton);
        QTest::mouseClick(rows[1]->MergeLabel(), Qt::LeftButton);
    });
    // Anything the change of view sent is dropped, so the single reload counted below comes from
    // the upload.
    ClearRequests();
    pool->UploadClick();
    EXPECT_EQ(mergeRows, 2);
    EXPECT_TRUE(prompter.asked.empty()) << Texts().join(' ').toStdString();
    const QList<QJsonObject> downs = Bodies("downcard");
    // Each row downloads the uploaded card of its pair, in the order of the rows; S0004 has no
    // pair and is not downloaded.
    ASSERT_EQ(downs.size(), 2);
    EXPECT_EQ(downs[0]["cardid"].toString(), "C900");
    EXPECT_EQ(downs[1]["cardid"].toString(), "C901");
    EXPECT_EQ(downs[0]["flag"].toInt(), 1);
    EXPECT_EQ(Bodies("unitecompanycard"),
              (QList<QJsonObject>{{{"companyid", "CO1"}, {"tocardid", "PC1"}, {"fromcardids", QJsonArray{"C900"}}}}));
    ASSERT_EQ(Bodies("enumclientcard").size(), 1);
    EXPECT_EQ(Bodies("enumclientcard")[0]["flag"].toInt(), 1);
    const QStringList ids = PoolIds();
    EXPECT_TRUE(ids.contains("PC1"));
    EXPECT_TRUE(ids.contains("PC2"));
    EXPECT_FALSE(ids.contains("C900")) << "the server's card was kept";
    // An uploaded card with a match in the pool joins the pool's cards only through a merge, so
    // leaving the pair out keeps PC2 there and C901 out.
    EXPECT_FALSE(ids.contains("C901")) << "not merged: the upload stays aside";
}

// Untouched rows stand on merging with the uploaded card kept, so confirming at once replaces PC1
// by C900 and PC2 by C901.
TEST_F(ClientUpload, RowsLeftAsShownKeepTheUploadedCards)
{
    pool->MenuItem(TfmComPubClient::kAllCards)->trigger();
    ChooseFolder();
    ChooseCards({"C900=孙八", "C901=周九"});
    AnswerMerge([](TfrmUnitpubcard&) {});
    ClearRequests();
    pool->UploadClick();
    EXPECT_EQ(Bodies("unitecompanycard"),
              (QList<QJsonObject>{{{"companyid", "CO1"}, {"tocardid", "C900"}, {"fromcardids", QJsonArray{"PC1"}}},
                                  {{"companyid", "CO1"}, {"tocardid", "C901"}, {"fromcardids", QJsonArray{"PC2"}}}}));
    const QStringList ids = PoolIds();
    EXPECT_TRUE(ids.contains("C900"));
    EXPECT_TRUE(ids.contains("C901"));
    EXPECT_FALSE(ids.contains("PC1"));
    EXPECT_FALSE(ids.contains("PC2"));
}

// By the time the merge dialog shows, the upload itself is done. Closing the dialog drops the
// merges but not the upload, so the view still has to reload.
TEST_F(ClientUpload, AClosedMergeDialogMergesNothingAndStillReloads)
{
    ChooseFolder();
    ChooseCards({"C900=孙八", "C901=周九"});
    AnswerMerge([](TfrmUnitpubcard& d) { d.close(); });
    pool->UploadClick();
    EXPECT_EQ(mergeRows, 2);
    EXPECT_TRUE(Requests("unitecompanycard").isEmpty());
    EXPECT_EQ(Bodies("enumclientcard").size(), 1);
    EXPECT_TRUE(prompter.asked.empty());
}

// One failed merge must not stop the rest. The order sent is C900, which fails, then C901, then
// C900 again from the second dialog.
TEST_F(ClientUpload, AFailedMergeIsToldOnceAndOfferedAgainInTheDialog)
{
    standin.Script("unitecompanycard", R"({"returnCode":-2504})");
    ChooseFolder();
    ChooseCards({"C900=孙八", "C901=周九"});
    AnswerMerge([](TfrmUnitpubcard&) {});
    // These are filled by reference from inside the second dialog, which works because UploadClick
    // returns only after both dialogs are closed.
    QStringList offered;
    QString band;
    // The dialog comes back with the pair that did not merge; its OK sends it again.
    AnswerMerge([&](TfrmUnitpubcard& d) {
        band = d.BandLabel()->text();
        for (Tfmcomparecard* row : d.LiveRows())
            offered << row->TitleLabel()->text();
    });
    pool->UploadClick();
    EXPECT_EQ(offered, QStringList{"孙八"});
    EXPECT_EQ(band, LoadResText(5436));
    // The expected text is built by the same function the program uses, so the test pins the
    // figures: one merged, one not, with cause -2504 and the pair offered again.
    TMergeTally told;
    told.merged = 1;
    told.notMerged = 1;
    told.causes = {-2504};
    told.offeredAgain = true;
    EXPECT_EQ(Texts(), QStringList{MergeSummaryText(told)}) << "one box, then none after the second OK";
    const QList<QJsonObject> merges = Bodies("unitecompanycard");
    ASSERT_EQ(merges.size(), 3);
    EXPECT_EQ(merges[1]["tocardid"].toString(), "C901") << "the next pair was still sent";
    EXPECT_EQ(merges[2]["tocardid"].toString(), "C900") << "the failed one again";
    EXPECT_TRUE(PoolIds().contains("C900"));
    // The reload waits until the second round is over; one after each round would show here as 2.
    EXPECT_EQ(Bodies("enumclientcard").size(), 1) << "the pool reloads once, at the end";
}

// The uploaded card cannot be read, but its row can still be decided: the side shows the error as
// text, and a click on the other picture keeps the pool's card.
TEST_F(ClientUpload, AFailedDownloadIsToldOnItsRowAndTheRowStaysUsable)
{
    standin.Script("downcard", R"({"returnCode":-1401})");
    ChooseFolder();
    ChooseCards({"C900=孙八"});
    AnswerMerge([](TfrmUnitpubcard& d) {
        Tfmcomparecard* row = d.findChild<Tfmcomparecard*>();
        EXPECT_TRUE(row->LeftPng().isEmpty());
        EXPECT_EQ(row->Picture(0)->text(), FillLiteral(LoadResText(5422), {ErrorCodeText(-1401)}))
            << "the side says why it shows no card";
        EXPECT_FALSE(row->RightPng().isEmpty());
        // A failed picture does not move the choice away from the uploaded card; that takes the
        // click below.
        EXPECT_EQ(row->Side(), 0);
        QTest::mouseClick(row->Picture(1), Qt::LeftButton);
    });
    pool->UploadClick();
    EXPECT_TRUE(prompter.asked.empty()) << "a download failure has no box";
    EXPECT_EQ(Bodies("unitecompanycard"),
              (QList<QJsonObject>{{{"companyid", "CO1"}, {"tocardid", "PC1"}, {"fromcardids", QJsonArray{"C900"}}}}));
}

// Ticked cards become chips when the picker is confirmed. The chips are keyed by card id, so
// picking a card again in a later round adds no second one.
TEST_F(ClientUpload, ThePickersCardsBecomeOneChipEach)
{
    TfrmSelothercard dialog(pool.get());
    // The first load is made by hand below, so the timer must not load the list again between the
    // ticks.
    dialog.LoadTimer()->stop();
    dialog.show();
    EXPECT_EQ(dialog.TitleLabel()->text(), LoadResText(782));
    TfmSelCard* picker = dialog.Picker();
    picker->LoadFolders();
    // Finds the row by card id, since the place of a card in the list is not fixed here, and
    // clicks its middle. The click goes to the viewport, which is the widget of a Qt item view
    // that takes mouse events.
    auto tick = [&](const QString& id) {
        for (int r = 0; r < picker->Cards()->rowCount(); ++r) {
            if (picker->Cards()->Card(r).cardid == id) {
                picker->CardList()->doItemsLayout();
                const QRect rect = picker->CardList()->visualRect(picker->Cards()->index(r));
                QTest::mouseClick(picker->CardList()->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        // Without this, a card missing from the list would show up only later as a confusing
        // difference in the chips.
        ADD_FAILURE() << "no row for " << id.toStdString();
    };
    tick("C900");
    tick("S0002");
    picker->OkClick();
    ASSERT_EQ(dialog.GetSelectedIds(), (QStringList{"C900", "S0002"}));
    EXPECT_EQ(dialog.GetSelectedName("C900"), "孙八");

    // The same card again, and a new one: one more chip.
    picker->LoadFolders();
    tick("C900");
    tick("S0003");
    picker->OkClick();
    // Two rounds of two cards give three ids, not four, and C900 keeps its first place.
    EXPECT_EQ(dialog.GetSelectedIds(), (QStringList{"C900", "S0002", "S0003"}));
    EXPECT_EQ(dialog.Chips()->ChipCount(), 3);

    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    // The result is 1 after OK and 2 after closing, so a caller can tell the two apart.
    EXPECT_EQ(dialog.result(), 1);
    TfrmSelothercard closed(pool.get());
    closed.LoadTimer()->stop();
    closed.show();
    closed.close();
    EXPECT_EQ(closed.result(), 2);
    // A closed dialog gives no selection at all, which is not the same as an empty list confirmed
    // with OK.
    EXPECT_FALSE(closed.GetSelectedIds());
}

}  // namespace
