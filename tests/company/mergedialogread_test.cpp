// The merge dialog reads the uploaded cards of hundreds of pairs in one batch behind one wait
// box: a Cancel stops the whole, a failure in the middle is told once (a refused card on its
// row, a service that stopped answering in place of the rows, with Retry), and only the rows in
// view exist, their choices kept while they are away.
#include "company/clientpool/comparecard.h"
#include "company/clientpool/compubclient.h"
#include "company/clientpool/unitpubcard.h"
#include "core/base/globals.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/whenup.h"
#include "tests/company/companyfixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MergeDialogRead : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        pool.SetCompany("CO1", "DP1");
    }
    // `count` pairs of the demo collection's fresh cards S0001... with pool cards PC1000...
    TSameCardPairs Pairs(int count)
    {
        standin.Admin("seedcollection", QJsonDocument(QJsonObject{{"count", count}}));
        TSameCardPairs pairs;
        for (int i = 0; i < count; ++i) {
            TSameCardPair pair;
            // Padded to four digits and counted from 1, while the pool's ids start at PC1000: i =
            // 0 pairs S0001 with PC1000, i = 149 pairs S0150 with PC1149.
            pair.same.cardid = QStringLiteral("S%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            pair.same.scardid = QStringLiteral("PC%1").arg(1000 + i);
            pair.title = pair.same.cardid;
            pairs.push_back(std::move(pair));
        }
        // Drops what the setup has sent, so that Asked() starts with the dialog's own reads.
        ClearRequests();
        return pairs;
    }
    // Repeats stay in and the order is kept, so the size counts requests and a card read twice
    // shows up.
    QStringList Asked() const
    {
        QStringList ids;
        for (const QJsonObject& body : Bodies("downcard"))
            ids << body["cardid"].toString();
        return ids;
    }
    // Builds the text a refused card's row must show in place of its picture, by filling the
    // code's own text into the resource string.
    QString Unreadable(int code) const { return FillLiteral(LoadResText(5422), {ErrorCodeText(code)}); }

    TfmComPubClient pool;
};

TEST_F(MergeDialogRead, HundredsOfPairsAreReadOnceEachAndOnlyTheRowsInViewAreMade)
{
    TSameCardPairs pairs = Pairs(150);
    TfrmUnitpubcard dialog(&pool);
    dialog.SetCards(pairs);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(Asked().size(), 150);
    // removeDuplicates returns how many entries it took out; 0 of 150 means 150 different cards.
    EXPECT_EQ(Asked().removeDuplicates(), 0);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(dialog.ListState()->Shown(), ListRead::Rows);
    // Counts the child widgets themselves at each call, so a row that was merely hidden instead of
    // removed would still be counted.
    const auto made = [&] { return int(dialog.findChildren<Tfmcomparecard*>().size()); };
    EXPECT_LE(made(), 4) << "the rows in view and the one after them";
    ASSERT_TRUE(dialog.RowAt(0));
    EXPECT_FALSE(dialog.RowAt(0)->LeftPng().isEmpty());

    // At the end the last rows are made where they belong, and the first ones are gone.
    QScrollBar* bar = dialog.ScrollBox()->verticalScrollBar();
    // The assertions follow without a turn of the event loop, so the rows have to be remade while
    // the bar's value changes.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(dialog.RowAt(149));
    // No row is folded here, so the 149 rows above each take the full open height.
    EXPECT_EQ(dialog.RowTop(149), 149 * Tfmcomparecard::kOpenHeight);
    EXPECT_EQ(dialog.RowAt(149)->y(), dialog.RowTop(149));
    EXPECT_EQ(dialog.RowAt(149)->TitleLabel()->text(), "S0150");
    EXPECT_FALSE(dialog.RowAt(0));
    EXPECT_LE(made(), 4);
    EXPECT_EQ(Asked().size(), 150) << "scrolling asks the service nothing";
}

TEST_F(MergeDialogRead, ChoicesOfRowsOutOfViewAreKept)
{
    TSameCardPairs pairs = Pairs(10);
    TfrmUnitpubcard dialog(&pool);
    dialog.SetCards(pairs);
    dialog.show();
    QScrollBar* bar = dialog.ScrollBox()->verticalScrollBar();
    // The first row unticked, the last one keeping the pool's card.
    QTest::mouseClick(dialog.RowAt(0)->MergeLabel(), Qt::LeftButton);
    // A row's top is the sum of the heights above it: unticking row 0 folds it, and row 1 moves up
    // from kOpenHeight to kFoldedHeight.
    EXPECT_EQ(dialog.RowTop(1), Tfmcomparecard::kFoldedHeight) << "the rows below move up";
    bar->setValue(bar->maximum());
    ASSERT_TRUE(dialog.RowAt(9));
    QTest::mouseClick(dialog.RowAt(9)->SideLabel(1), Qt::LeftButton);
    bar->setValue(0);
    ASSERT_FALSE(dialog.RowAt(9)) << "the last row is away";
    // This is a new widget, as the old one went when the last row came into view; the unticked
    // state can only come from what the dialog kept.
    EXPECT_FALSE(dialog.RowAt(0)->Merge()) << "made again as it was left";
    bar->setValue(bar->maximum());
    EXPECT_EQ(dialog.RowAt(9)->Side(), 1);

    // Writes the choices into `pairs`, including those of rows that have no widget at this moment.
    dialog.ReadChoices();
    QList<int> choices;
    for (const TSameCardPair& pair : pairs)
        choices << pair.choice;
    // -1 is the unticked first row, 0 the untouched default and 1 the last row, set to the pool's
    // card.
    EXPECT_EQ(choices, (QList<int>{-1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(MergeDialogRead, TabWalksOnPastTheRowsFirstInView)
{
    TSameCardPairs pairs = Pairs(8);
    TfrmUnitpubcard dialog(&pool);
    dialog.SetCards(pairs);
    dialog.show();
    // Without an active window there is no focus widget to send the keys to.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Focus starts on the first of 8 * 3 = 24 stops, so 23 tabs end on the 24th, the second side
    // of row 7.
    dialog.RowAt(0)->MergeBlock()->setFocus();
    // Three stops a row: its merge box and its two sides.
    for (int i = 0; i < 3 * 8 - 1; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Nothing here scrolls, so row 7 exists only because moving the focus brought it into view.
    ASSERT_TRUE(dialog.RowAt(7));
    EXPECT_EQ(QApplication::focusWidget(), dialog.RowAt(7)->Block(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.OkButton());
}

TEST_F(MergeDialogRead, OneCancelStopsTheWholeReadAndRetryReadsThemAll)
{
    TSameCardPairs pairs = Pairs(20);
    // Holds back the answer for the first card, so that the Cancel arrives while that read is
    // still under way.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "downcard"}, {"delay", 3.0}}));
    TfrmUnitpubcard dialog(&pool);
    int boxes = 0;
    {
        testsupport::JoiningOperationRunner threads;
        // Set up before SetCards starts the read, since the click has to come while the box is up.
        // Counting the boxes shows that the 20 cards share one.
        testsupport::WhenUp<TfrmShowInfo>([&boxes](TfrmShowInfo& box) {
            ++boxes;
            ASSERT_TRUE(box.CancelButton());
            EXPECT_TRUE(box.ProgressBar()->isVisible());
            QTest::mouseClick(box.CancelButton(), Qt::LeftButton);
        });
        dialog.SetCards(pairs);
    }
    // The threaded runner ended with the block above; the Retry below needs the fixture's own
    // runner again.
    SetOperationRunner(&sync);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(Asked(), QStringList{"S0001"}) << "no card is asked after the Cancel";
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(dialog.LiveRows().isEmpty()) << "no row shows a card it has not got";
    EXPECT_EQ(dialog.ListState()->Shown(), ListRead::Failed);
    // The second line gives the reason: a fixed text after a Cancel, the status code's text when
    // the service fails.
    EXPECT_EQ(dialog.ListState()->TextLabel()->text(), LoadResText(5420) + '\n' + LoadResText(5421));
    // An untouched pair would otherwise read as 0, which merges; after a read that did not finish,
    // each pair must come back as kNoMerge.
    dialog.ReadChoices();
    for (const TSameCardPair& pair : pairs)
        EXPECT_EQ(pair.choice, TSameCardPair::kNoMerge) << "nothing is merged unseen";

    ClearRequests();
    dialog.show();
    QTest::mouseClick(dialog.ListState()->RetryLink(), Qt::LeftButton);
    // All 20, so S0001 is asked a second time: a cancelled read does not count as done.
    EXPECT_EQ(Asked().size(), 20);
    EXPECT_EQ(dialog.ListState()->Shown(), ListRead::Rows);
    ASSERT_TRUE(dialog.RowAt(0));
    EXPECT_FALSE(dialog.RowAt(0)->LeftPng().isEmpty());
}

TEST_F(MergeDialogRead, AFailureInTheMiddleIsToldOnceWhereItBelongs)
{
    TSameCardPairs pairs = Pairs(6);
    // Each entry is used up by one request, in order. An entry with only a path leaves the normal
    // answer in place, so S0003 is refused and S0005 meets the 502; later requests are answered
    // normally.
    const QJsonObject scripts[] = {
        {{"path", "downcard"}},
        {{"path", "downcard"}},
        {{"path", "downcard"}, {"reply", QJsonObject{{"returnCode", -1401}}}},
        {{"path", "downcard"}},
        {{"path", "downcard"}, {"status", 502}},
    };
    for (const QJsonObject& script : scripts)
        standin.Admin("script", QJsonDocument(script));
    TfrmUnitpubcard dialog(&pool);
    dialog.SetCards(pairs);
    dialog.show();
    // The refusal of S0003 concerns one card and the batch goes on; the 502 ends it, so S0006 is
    // not asked.
    EXPECT_EQ(Asked(), (QStringList{"S0001", "S0002", "S0003", "S0004", "S0005"}))
        << "the batch ends where the service stopped answering";
    EXPECT_TRUE(prompter.asked.empty()) << "no box per card";
    EXPECT_EQ(dialog.ListState()->Shown(), ListRead::Failed);
    EXPECT_EQ(dialog.ListState()->TextLabel()->text(),
              LoadResText(5420) + '\n' + TListState::FailureReason(ServiceStatusCode(502)));
    EXPECT_TRUE(dialog.LiveRows().isEmpty());

    // Retry asks only for what is not read yet; the refused card says so on its row.
    ClearRequests();
    QTest::mouseClick(dialog.ListState()->RetryLink(), Qt::LeftButton);
    // S0001, S0002 and S0004 were read and S0003 has its final answer, the refusal, so these four
    // are not asked again.
    EXPECT_EQ(Asked(), (QStringList{"S0005", "S0006"}));
    ASSERT_EQ(dialog.ListState()->Shown(), ListRead::Rows);
    QScrollBar* bar = dialog.ScrollBox()->verticalScrollBar();
    for (int i = 0; i < 6; ++i) {
        // Only rows in view exist, so each one is scrolled to before it is looked up.
        bar->setValue(dialog.RowTop(i));
        Tfmcomparecard* row = dialog.RowAt(i);
        ASSERT_TRUE(row) << i;
        // Index 2 is S0003: it alone has no picture and shows the refusal's text instead.
        EXPECT_EQ(row->LeftPng().isEmpty(), i == 2) << i;
        EXPECT_EQ(row->Picture(0)->text(), i == 2 ? Unreadable(-1401) : QString()) << i;
    }
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace
