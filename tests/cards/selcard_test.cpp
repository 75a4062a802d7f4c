// The card picker against the stand-in: folders and pages, ticks kept across pages and
// searches, what is sent for a folder or a search, and confirming.
#include "cards/pickers/selcard.h"
#include "cards/pickers/selcardlists.h"
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/tabs/pagebar.h"
#include "tests/cards/pickerstandin.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test runs on a fresh fixture object, so ticks and chosen cards do not carry over from one
// test to the next.
class SelCard : public StandinFixture {
protected:
    // Shown, so clicks land where a user's would.
    void Open()
    {
        picker.show();
        // The callback holds `this` and is set before the load. `confirmed` then tells a
        // confirmation that was raised from an OkClick that was turned away.
        picker.OnConfirmed = [this] { ++confirmed; };
        // Loads the folders and, when that works, the first page of all cards too, so a test can
        // click rows straight after Open.
        picker.LoadFolders();
    }
    void ClickRow(int row)
    {
        // visualRect answers in viewport coordinates, so the click must go to the viewport and not
        // to the list around it. The row has to be in view: a row scrolled away has its centre
        // outside the viewport.
        QListView* list = picker.CardList();
        const QRect r = list->visualRect(picker.Cards()->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    QStringList ShownIds() const
    {
        // Reads the model and not the view, so rows that are scrolled out of sight count as well.
        QStringList ids;
        for (int i = 0; i < picker.Cards()->rowCount(); ++i)
            ids.append(picker.Cards()->Card(i).cardid);
        return ids;
    }
    // The newest request body. QList::last must not be called on an empty list, so a page must
    // have been asked for first.
    QJsonObject LastBrowse() const { return Bodies("browcards_o").last(); }

    // Declared before the picker: members are destroyed in reverse order, so the prompter is there
    // for the picker's whole life.
    testsupport::ScriptedPrompter prompter;
    TfmSelCard picker;
    int confirmed = 0;
};

TEST_F(SelCard, FoldersComeWithAllCardsFirstAndThePageOfAllCardsLoads)
{
    // 45 cards in all, 25 of them in folder F1; the search test below finds C021 to C025 on F1's
    // second page.
    SeedCards(standin, 45, 25);
    Open();
    ASSERT_EQ(picker.Folders()->rowCount(), 3);
    EXPECT_EQ(picker.Folders()->Folder(0).foldname, LoadResText(564));
    EXPECT_EQ(picker.Folders()->Folder(0).foldid, "");
    EXPECT_EQ(picker.Folders()->Folder(0).cardcount, 45);
    EXPECT_EQ(picker.Folders()->Folder(2).foldname, QStringLiteral("同事"));
    EXPECT_EQ(picker.FolderList()->currentIndex().row(), 0);

    // One request: making the first folder current during the load must not ask for the page a
    // second time.
    ASSERT_EQ(Bodies("browcards_o").size(), 1);
    const QJsonObject sent = LastBrowse();
    EXPECT_EQ(sent["pageno"].toInt(), 1);
    EXPECT_EQ(sent["range"].toInt(), 1);
    EXPECT_EQ(sent["countperpage"].toInt(), 20);
    EXPECT_EQ(sent["sorttype"].toInt(), 0);
    EXPECT_FALSE(sent.contains("like"));
    EXPECT_FALSE(sent.contains("foldid")) << "all cards name no folder";
    EXPECT_EQ(ShownIds().size(), 20);
    EXPECT_EQ(ShownIds().first(), "C001");
    // 45 cards at 20 a page are 20 + 20 + 5, so three pages.
    EXPECT_EQ(picker.PageBar()->PageCount(), 3);
    EXPECT_EQ(picker.PageBar()->CurrentPage(), 1);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(SelCard, TicksOnTwoPagesBecomeLinesPageByPage)
{
    SeedCards(standin, 45, 25);
    Open();
    // Row n of page 1 holds card n + 1, so this ticks C004 and then C002. Clicking them out of
    // order lets the list below tell row order from click order.
    ClickRow(3);
    ClickRow(1);
    picker.PageChanged(2);
    EXPECT_EQ(ShownIds().first(), "C021");
    ClickRow(0);
    // C021 is ticked on the page still shown and has not joined yet. Confirming has to take in the
    // shown page as well, or it would be missing below.
    picker.OkClick();
    EXPECT_EQ(confirmed, 1);
    // A page's ticks join in row order when the page is left.
    EXPECT_EQ(picker.GetSelectedCards(), (QStringList{"C002=Card 002", "C004=Card 004", "C021=Card 021"}));

    // Back on page 1 the ticks show; unticking one there drops it at the next load.
    picker.PageChanged(1);
    EXPECT_TRUE(picker.Cards()->Ticked(3));
    EXPECT_TRUE(picker.Cards()->Ticked(1));
    EXPECT_FALSE(picker.Cards()->Ticked(0));
    // This changes the tick in the model alone; C004 stays among the chosen cards until the page
    // is left.
    ClickRow(3);
    EXPECT_EQ(picker.GetSelectedCards()->size(), 3) << "not before the next load";
    // Leaving page 1 compares its rows with the chosen cards and drops C004. Page 3 then holds the
    // last 45 - 40 = 5 cards.
    picker.PageChanged(3);
    EXPECT_EQ(picker.GetSelectedCards(), (QStringList{"C002=Card 002", "C021=Card 021"}));
    EXPECT_EQ(ShownIds().size(), 5);
    // Ticking it again puts it last.
    picker.PageChanged(1);
    // C004 has left the list, so it joins anew behind C021. The order is that of joining, not of
    // card ids.
    ClickRow(3);
    picker.OkClick();
    EXPECT_EQ(picker.GetSelectedCards(), (QStringList{"C002=Card 002", "C021=Card 021", "C004=Card 004"}));
}

TEST_F(SelCard, UntickingOnConfirmAndClicksOnEmptySpace)
{
    SeedCards(standin, 3, 3);
    Open();
    ClickRow(0);
    ClickRow(2);
    // Below the last row: nothing toggles.
    const QRect last = picker.CardList()->visualRect(picker.Cards()->index(2));
    // Three row heights under the centre of the last of three rows, so no row lies at that point.
    QTest::mouseClick(picker.CardList()->viewport(), Qt::LeftButton, {}, last.center() + QPoint(0, 3 * last.height()));
    picker.OkClick();
    EXPECT_EQ(picker.GetSelectedCards(), (QStringList{"C001=Card 001", "C003=Card 003"}));
    // Unticking on the shown page counts at the next confirm, without a page change in between.
    ClickRow(0);
    picker.OkClick();
    EXPECT_EQ(picker.GetSelectedCards(), (QStringList{"C003=Card 003"}));
    EXPECT_EQ(confirmed, 2);
}

TEST_F(SelCard, ConfirmingWithNothingTickedAsksForATickAndRaisesNothing)
{
    SeedCards(standin, 5, 5);
    Open();
    picker.OkClick();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, LoadResText(124));
    EXPECT_EQ(prompter.asked[0].title, "");
    EXPECT_EQ(confirmed, 0);
    // With nothing chosen the answer is an empty optional and not an empty list, so callers must
    // check it before they read it.
    EXPECT_FALSE(picker.GetSelectedCards().has_value());
    EXPECT_FALSE(picker.HasChosenCards());
}

TEST_F(SelCard, SearchKeepsTheFolderButSendsOnlyTheWordsAndAPageChangeDropsThem)
{
    SeedCards(standin, 45, 25);
    Open();
    // Row 0 is the entry for all cards, so the seeded folders start at row 1. Changing the current
    // index is enough to load the folder's page.
    picker.FolderList()->setCurrentIndex(picker.Folders()->index(1));
    EXPECT_EQ(LastBrowse()["foldid"].toString(), "F1");
    EXPECT_EQ(ShownIds().size(), 20);

    picker.SearchEdit()->setText(QStringLiteral("  Card 02 "));
    // Return in the edit starts the search. The spaces around the words are cut off before sending
    // and the one inside is kept.
    QTest::keyClick(picker.SearchEdit(), Qt::Key_Return);
    EXPECT_EQ(LastBrowse()["like"].toString(), "Card 02");
    EXPECT_FALSE(LastBrowse().contains("foldid")) << "a search names no folder";
    EXPECT_EQ(picker.FolderId(), "F1");
    // Ten names contain "Card 02"; "Card 002" does not. Cards 026 to 029 lie outside F1's 25, so
    // ten rows also show that the search was not held to the folder.
    EXPECT_EQ(ShownIds().size(), 10);  // Card 020 .. Card 029
    EXPECT_EQ(picker.PageBar()->PageCount(), 1);

    // Called directly, since the search left the bar with a single page. The page asked for is the
    // second of F1, not of the search.
    picker.PageChanged(2);
    EXPECT_FALSE(LastBrowse().contains("like"));
    EXPECT_EQ(LastBrowse()["foldid"].toString(), "F1");
    EXPECT_EQ(LastBrowse()["pageno"].toInt(), 2);
    EXPECT_EQ(ShownIds(), (QStringList{"C021", "C022", "C023", "C024", "C025"}));
    EXPECT_EQ(picker.SearchWords(), "");

    // Choosing a folder clears a search too.
    picker.SearchButton()->click();
    picker.FolderList()->setCurrentIndex(picker.Folders()->index(2));
    EXPECT_FALSE(LastBrowse().contains("like"));
    EXPECT_EQ(LastBrowse()["foldid"].toString(), "F2");
}

TEST_F(SelCard, PageCountFollowsTheTotal)
{
    // Totals on both sides of a full page: 40 fills two pages and 41 needs a third. No cards at
    // all still make one page.
    const std::pair<int, int> cases[] = {{41, 3}, {40, 2}, {21, 2}, {20, 1}, {19, 1}, {1, 1}, {0, 1}};
    for (const auto& [total, pages] : cases) {
        SeedCards(standin, total, total);
        // A new picker for each total, so no page number or folder is left over from the total
        // before.
        TfmSelCard p;
        p.LoadFolders();
        EXPECT_EQ(p.PageBar()->PageCount(), pages) << total;
        EXPECT_EQ(p.PageBar()->CurrentPage(), 1) << total;
        EXPECT_EQ(p.Cards()->rowCount(), std::min(total, 20)) << total;
    }
}

TEST_F(SelCard, SelectAllTicksOnlyTheShownPage)
{
    SeedCards(standin, 45, 25);
    Open();
    // Clicked 5 pixels from the left at half height, where the box is drawn, since a check box
    // ignores clicks beside its box and caption.
    QTest::mouseClick(picker.SelectAllBox(), Qt::LeftButton, {}, QPoint(5, picker.SelectAllBox()->height() / 2));
    ASSERT_TRUE(picker.SelectAllBox()->isChecked());
    for (int i = 0; i < picker.Cards()->rowCount(); ++i)
        EXPECT_TRUE(picker.Cards()->Ticked(i)) << i;
    picker.PageChanged(2);
    for (int i = 0; i < picker.Cards()->rowCount(); ++i)
        EXPECT_FALSE(picker.Cards()->Ticked(i)) << i;
    picker.OkClick();
    // The twenty of page 1, joined when it was left: not all 45 cards, and none of page 2.
    EXPECT_EQ(picker.GetSelectedCards()->size(), 20);
    EXPECT_EQ(picker.GetSelectedCards()->first(), "C001=Card 001");
}

TEST_F(SelCard, ReloadingFoldersDropsUnsyncedTicksAndKeepsChosenCards)
{
    SeedCards(standin, 45, 25);
    Open();
    ClickRow(0);
    picker.PageChanged(2);
    ClickRow(0);  // C021, never synced
    // C001 joined when page 1 was left. The tick on C021 lives in the shown rows alone, and a
    // folder reload replaces those rows without taking their ticks in.
    picker.LoadFolders();
    EXPECT_FALSE(picker.SelectAllBox()->isChecked());
    // The reload shows page 1 again with C001 still ticked, so this confirm finds it ticked and
    // keeps it.
    picker.OkClick();
    EXPECT_EQ(picker.GetSelectedCards(), (QStringList{"C001=Card 001"}));
    EXPECT_EQ(Requests("enumfold").size(), 2);
}

TEST_F(SelCard, FailedLoadsAreToldOverTheirListWithRetry)
{
    SeedCards(standin, 45, 25);
    // A scripted reply serves one request, so the retry further down gets the seeded folders. It
    // must be set before Open, which sends the request.
    standin.Script("enumfold", R"({"returnCode": -1402})");
    Open();
    // The reference is used to the end of the test: the same state object reports the failure, the
    // retry and the later reload.
    TListState& folders = *picker.FolderState();
    ASSERT_EQ(folders.Shown(), ListRead::Failed);
    // Just the end of the text is compared, so the words before the reason may differ.
    EXPECT_TRUE(folders.TextLabel()->text().endsWith(ErrorCodeText(-1402)));
    EXPECT_EQ(picker.Folders()->rowCount(), 0);
    EXPECT_EQ(picker.Cards()->rowCount(), 0);
    EXPECT_TRUE(Requests("browcards_o").isEmpty());
    // Retrying the folders runs the whole first load again, cards included.
    QTest::mouseClick(folders.RetryLink(), Qt::LeftButton);
    EXPECT_EQ(folders.Shown(), ListRead::Rows);
    EXPECT_EQ(picker.Folders()->rowCount(), 3);
    EXPECT_EQ(picker.Cards()->rowCount(), 20);

    standin.Script("browcards_o", R"({"returnCode": -1401})");
    picker.PageChanged(2);
    TListState& cards = *picker.CardState();
    ASSERT_EQ(cards.Shown(), ListRead::Failed);
    EXPECT_TRUE(cards.TextLabel()->text().endsWith(ErrorCodeText(-1401)));
    EXPECT_EQ(picker.Cards()->rowCount(), 0);
    // The failed page empties the list and sets the bar back to one page. The page number asked
    // for is kept apart from the bar, so the retry can send 2 again.
    EXPECT_EQ(picker.PageBar()->PageCount(), 1);
    QTest::mouseClick(cards.RetryLink(), Qt::LeftButton);
    EXPECT_EQ(cards.Shown(), ListRead::Rows);
    EXPECT_EQ(LastBrowse()["pageno"].toInt(), 2) << "the page that failed";
    EXPECT_EQ(ShownIds().first(), "C021");
    EXPECT_TRUE(prompter.asked.empty()) << "told over the lists, not in a box";

    // No reply means no returnCode, so the reason comes from the code for a failed request and not
    // from one the service sent.
    UseUnreachableService();
    picker.LoadFolders();
    ASSERT_EQ(folders.Shown(), ListRead::Failed);
    EXPECT_TRUE(folders.TextLabel()->text().endsWith(TListState::FailureReason(kResultRequestFailed)));
}

TEST_F(SelCard, AnExpiredSessionAsksForTheLoginOverTheFailure)
{
    SeedCards(standin, 5, 5);
    int prompts = 0;
    SetReloginPrompt([&prompts](const ReloginRequest&) { ++prompts; });
    standin.Admin("expire");
    Open();
    // The prompt refers to the local counter, so it is taken off here, before the ASSERT below
    // could leave the test early with it still in place.
    SetReloginPrompt({});
    ASSERT_EQ(picker.FolderState()->Shown(), ListRead::Failed);
    // The login prompt does not replace the message over the folders; both appear.
    EXPECT_TRUE(picker.FolderState()->TextLabel()->text().endsWith(ErrorCodeText(-903)));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(picker.Folders()->rowCount(), 0);
}

TEST_F(SelCard, RowsShowTicksAndNamesInEveryLanguage)
{
    SeedCards(standin, 45, 25);
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        // Made after the language scope and destroyed before it, so the picker spends its whole
        // life in that language.
        TfmSelCard p;
        p.show();
        p.LoadFolders();
        // Row 0 stays plain, row 1 is ticked and row 2 is current, so one picture holds all three
        // looks.
        p.Cards()->SetTicked(1, true);
        p.CardList()->setCurrentIndex(p.Cards()->index(2));
        const QImage shot = testsupport::Screenshot(p, QStringLiteral("selcard_%1").arg(language));
        // The size is the same in each language. The window does not grow for a long caption, so
        // the captions have to fit.
        ASSERT_EQ(shot.size(), QSize(276, 433));
        // Moved from viewport to window coordinates, because the picture is of the whole window.
        const QRect tickedRow =
            p.CardList()->visualRect(p.Cards()->index(1)).translated(p.CardList()->viewport()->mapTo(&p, QPoint()));
        const QRect plainRow =
            p.CardList()->visualRect(p.Cards()->index(0)).translated(p.CardList()->viewport()->mapTo(&p, QPoint()));
        EXPECT_EQ(tickedRow.height(), 34);
        // The ticked box differs from the empty one; the selected row has its fill.
        const QRect tickedBox(tickedRow.left() + 2, tickedRow.top() + 11, 14, 14);
        // Cut at the same place in a row as the ticked box, and neither row is current, so a
        // difference can come from the tick.
        const QRect emptyBox(plainRow.left() + 2, plainRow.top() + 11, 14, 14);
        EXPECT_NE(shot.copy(tickedBox), shot.copy(emptyBox)) << language.toStdString();
        // Row 2 lies directly below row 1, so one row height down gives the current row. Its fill
        // must cover more than half, the rest being left to text and box.
        const QRect selectedRow = tickedRow.translated(0, tickedRow.height());
        EXPECT_GT(testsupport::ColourShare(shot, selectedRow, QColor(204, 220, 231)), 0.5) << language.toStdString();
        // The folder captions and the confirm caption fit.
        EXPECT_LE(p.SelectAllBox()->geometry().right(), p.OkButton()->geometry().left()) << language.toStdString();
    }
}

TEST_F(SelCard, TheCurrentFolderAndCardShowTheFocusMark)
{
    SeedCards(standin, 45, 25);
    Open();
    ASSERT_GT(picker.Cards()->rowCount(), 2);
    // The helper answers with the fault in words and with nothing when the mark is right, so a
    // failing test prints what is wrong.
    EXPECT_EQ(testsupport::RowFocusMarkFault(picker.CardList()).toStdString(), "");
    EXPECT_EQ(testsupport::RowFocusMarkFault(picker.FolderList()).toStdString(), "");
}

}  // namespace
