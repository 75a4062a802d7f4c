// The card collection reads its card pages and its folders: a read that failed is told over the
// list with Retry, never as an empty collection; Retry reads the same page again.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/fmquorel.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "tests/cards/collectionfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kListFailedText = 5001;

// The name goes to SCOPED_TRACE, so a failed check tells which answer it was. The path is left out
// because the card pages and the folder list are tested with the same table.
struct FailedAnswer {
    const char* name;
    QJsonObject script;  // an admin "script", without its path
};

// The cut JSON still begins with returnCode 0, so a reader that looked for the code alone would
// take it for a success.
const FailedAnswer kFailedAnswers[] = {
    {"service error", {{"status", 500}}},
    {"error code", {{"reply", QJsonObject{{"returnCode", -1}}}}},
    {"cut JSON", {{"raw", R"({"returnCode":0,"returnValue":{"cards":[{"cardid":"S1")"}}},
    {"not JSON", {{"raw", "<html>busy</html>"}}},
};

class CollectionListRead : public CollectionFixture {
protected:
    // The script comes by value: the path is added to a copy and the shared table stays as it is.
    void ScriptNext(const QString& path, QJsonObject script) const
    {
        script["path"] = path;
        standin.Admin("script", QJsonDocument(script));
    }
};

TEST_F(CollectionListRead, AFailedCardPageIsToldWithRetryAndAnEmptyOneIsNot)
{
    TfmQuorel page;
    page.StopFirstLoad();
    page.resize(900, 600);
    page.show();
    // With the first load stopped, this click is what fills the list with the 20 rows that the
    // failures then have to clear.
    page.SortByName()->click();
    ASSERT_EQ(page.Model()->Count(), 20);
    TListState& state = *page.CardListState();
    for (const FailedAnswer& a : kFailedAnswers) {
        SCOPED_TRACE(a.name);
        // One script spoils one read: Retry below sends the same request with nothing reset in
        // between and gets the 20 rows.
        ScriptNext("browcards_o", a.script);
        QTest::mouseClick(page.RefreshButton(), Qt::LeftButton);
        EXPECT_EQ(state.Shown(), ListRead::Failed);
        EXPECT_TRUE(state.TextLabel()->text().startsWith(LoadResText(kListFailedText)));
        EXPECT_EQ(page.Model()->Count(), 0);

        QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
        EXPECT_EQ(state.Shown(), ListRead::Rows);
        EXPECT_EQ(page.Model()->Count(), 20);
    }
    // Checked after the loop, so it covers all four failures and their retries.
    EXPECT_TRUE(prompter.asked.empty()) << "told over the list, not in a box";

    // A valid reply with code 0 and an empty card array: the count is 0 as after a failure, but
    // the state must stay Rows.
    ScriptNext(
        "browcards_o",
        {{"reply",
          QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"cards", QJsonArray()}, {"tcount", 0}}}}}});
    QTest::mouseClick(page.RefreshButton(), Qt::LeftButton);
    EXPECT_EQ(state.Shown(), ListRead::Rows) << "no cards is no failure";
    EXPECT_EQ(page.Model()->Count(), 0);
}

TEST_F(CollectionListRead, AFailedFolderListIsToldWithRetry)
{
    TfmQuorel page;
    page.StopFirstLoad();
    page.resize(900, 600);
    page.show();
    TListState& state = *page.FolderListState();
    for (const FailedAnswer& a : kFailedAnswers) {
        SCOPED_TRACE(a.name);
        ScriptNext("enumfold", a.script);
        page.FoldersButton()->click();
        ASSERT_TRUE(page.FolderPanelShown());
        EXPECT_EQ(state.Shown(), ListRead::Failed);
        EXPECT_TRUE(state.TextLabel()->text().startsWith(LoadResText(kListFailedText)));

        QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
        EXPECT_EQ(state.Shown(), ListRead::Rows);
        EXPECT_EQ(page.FolderList()->count(), 4);
        // The button toggles the panel. Closing it here lets the click at the top of the next
        // round open it and read the folders again.
        page.FoldersButton()->click();
    }
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace
