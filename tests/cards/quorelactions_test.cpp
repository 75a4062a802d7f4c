// The collection page's actions on chosen cards, against the stand-in's seeded collection.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/frmfold.h"
#include "cards/collection/mydefcard.h"
#include "cards/designer/fmcard.h"
#include "cards/make/fmmakecard.h"
#include "cards/make/fmupdatecard.h"
#include "cards/make/frmmakeothercard.h"
#include "cards/pickers/assigncard.h"
#include "cards/pickers/selmyquorel.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/data/settings.h"
#include "core/data/tdm.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "tests/cards/cardlanguage.h"
#include "tests/cards/collectionfixture.h"
#include "tests/cards/makecardfixture.h"
#include "tests/common/casename.h"
#include "tests/common/screenshot.h"
#include "tests/common/whenup.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pads the number to four digits, so 1 gives "S0001" and 20 gives "S0020", matching the ids the
// seeded cards carry.
QString QuorelActionsSeedId(int n)
{
    return QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0'));
}

QString Text(int id)
{
    return LoadResText(id);
}

// Acts on the modal dialog D once it is up and `ready` says its own loading is over.
template <class D>
void WhenReady(std::function<bool(D&)> ready, std::function<void(D&)> act)
{
    // Arm this before the call that opens the dialog. A modal dialog keeps that call from
    // returning until it closes, so the poll has to run inside the dialog's own event loop.
    testsupport::WhenUp<D>([ready, act](D& d) {
        // The dialog is the timer's parent and also the context of the connection, so polling ends
        // with the dialog and the captured reference to it cannot be used afterwards.
        auto* poll = new QTimer(&d);
        QObject::connect(poll, &QTimer::timeout, &d, [poll, &d, ready, act] {
            // Not ready yet: the next tick, 10 ms later, asks again. There is no limit on the
            // number of tries, so `ready` has to describe a state the dialog really reaches.
            if (!ready(d))
                return;
            // Stopped before `act` runs, because `act` may open another box with its own event
            // loop, and a further tick there would run it a second time. The timer is inside its
            // own signal here, hence deleteLater rather than delete.
            poll->stop();
            poll->deleteLater();
            act(d);
        });
        poll->start(10);
    });
}

bool Loaded(TfrmSelMyquorel& d)
{
    // Both conditions are needed: an active timer means the load is still to come, and a wait box
    // means it is still under way.
    return !d.LoadTimer().isActive() && !d.WaitBox();
}

class QuorelActions : public CollectionFixture {
protected:
    // The page sorted by time (rows S0001..S0020 from the card cache), its first card shown.
    void OpenByTime()
    {
        // Stops the page's own initial load, so that the click on the sort button is the only
        // thing that fills the list.
        page.StopFirstLoad();
        page.SortByTime()->click();
        // The first card's id alone is not enough, since the wait box may still be up, and a test
        // that acted then would meet a page that is still busy.
        ASSERT_TRUE(WaitFor([&] { return page.CardTab()->CardId() == QuorelActionsSeedId(1) && !page.WaitBox(); }));
        // Opening the page may itself send requests and raise boxes. Clearing both logs lets the
        // tests compare exact counts and exact lists of texts.
        ClearRequests();
        prompter.asked.clear();
    }
    // Negative when the card is not in the list, which is how the delete tests recognise a removed
    // row.
    int Row(const QString& cardId) const { return page.Model()->FindByCardId(cardId); }
    void Tick(const QString& cardId)
    {
        // Goes through the page's row-click handler and toggles: a second Tick on the same card
        // takes the tick away. The card must be in the list and the page in multi-select mode.
        const QModelIndex index = page.Model()->index(Row(cardId));
        page.CardRowClick(index);
    }
    void Select(int row)
    {
        page.CardList()->setCurrentIndex(page.Model()->index(row));
        WaitFor([&] { return !page.WaitBox() && page.CardTab()->CardId() == page.Model()->Row(row).entry->cardid; });
    }
    // Finds the row by id first, so the card must still be in the list. The delete test asserts
    // its row before asking.
    bool Ticked(const QString& cardId) const { return page.Model()->Row(Row(cardId)).checked; }
    int CachedCards() const
    {
        // The total comes back through `found`; the page of 20 cards that the search returns is
        // not used. The total can be greater than 20.
        int found = 0;
        cache->SearchCards(found, 1, 20, QString());
        return found;
    }
    bool CacheHas(const QString& cardId) const
    {
        int found = 0;
        // Looks at no more than the first 300 cards. A search that yields no value is treated as
        // an empty list, so the card then counts as absent.
        const auto cards = cache->SearchCards(found, 1, 300, QString());
        for (const auto& c : cards.value_or(QList<tagBrowcard_oParam>{}))
            if (c.cardid == cardId)
                return true;
        return false;
    }
    QStringList Said() const
    {
        // Texts in the order the boxes were raised, collected since the log was last cleared.
        // Comparing the whole list therefore also proves that no further box appeared.
        QStringList texts;
        for (const auto& q : prompter.asked)
            texts << q.text;
        return texts;
    }
    // A per-id reply: {"returns":[{id:{"returnCode":code}}, ...]}.
    static QByteArray Batch(const QList<std::pair<QString, int>>& codes)
    {
        QJsonArray returns;
        for (const auto& [id, code] : codes)
            returns.append(QJsonObject{{id, QJsonObject{{"returnCode", code}}}});
        return QJsonDocument(QJsonObject{{"returns", returns}}).toJson(QJsonDocument::Compact);
    }

    // Constructed after the base fixture and destroyed before it, so whatever that fixture's
    // constructor sets up outlives the page.
    TfmQuorel page;
};

TEST_F(QuorelActions, MultiSelectShowsTicksAndClearsThemBothWays)
{
    OpenByTime();
    page.MultiSelectLabel()->click();
    EXPECT_TRUE(page.MultiSelect());
    // The page has not been shown yet, so isVisible would be false for every child. isHidden
    // reports what the page itself decided.
    EXPECT_FALSE(page.SelectAllBox()->isHidden());
    EXPECT_EQ(page.MultiSelectLabel()->text(), Text(101));
    // mailTickedButton is in this list because nothing is ticked yet; it appears further down,
    // once two cards are.
    for (const char* hidden : {"giveBackButton", "editButton", "messageButton", "mailButton", "mailTickedButton"})
        EXPECT_TRUE(page.ActionButton(QString::fromLatin1(hidden))->isHidden()) << hidden;
    EXPECT_FALSE(page.ActionButton(QStringLiteral("messageTickedButton"))->isHidden());
    // 分组, 消息, 删除, 转发 from the left.
    const auto x = [&](const char* name) { return page.ActionButton(QString::fromLatin1(name))->x(); };
    // Positions are compared only after the page is shown and pending events have run, since the
    // layout may not have placed the buttons before that. The lambda reads x at each call, so it
    // also serves the other mode below.
    page.show();
    QCoreApplication::processEvents();
    EXPECT_LT(x("moveToFolderButton"), x("messageTickedButton"));
    EXPECT_LT(x("messageTickedButton"), x("deleteButton"));
    EXPECT_LT(x("deleteButton"), x("forwardButton"));

    Tick(QuorelActionsSeedId(2));
    Tick(QuorelActionsSeedId(4));
    EXPECT_TRUE(page.AnyCardTicked());
    EXPECT_FALSE(page.ActionButton(QStringLiteral("mailTickedButton"))->isHidden()) << "mail to the ticked cards";
    EXPECT_EQ(page.GetTickedCardIds(), (QStringList{QuorelActionsSeedId(2), QuorelActionsSeedId(4)}));
    // S0004 is already ticked, so this click removes its tick and leaves S0002 alone.
    Tick(QuorelActionsSeedId(4));
    EXPECT_EQ(page.GetTickedCardIds(), (QStringList{QuorelActionsSeedId(2)}));

    // S0002 is still ticked at this point, so leaving the mode has a tick to clear.
    page.MultiSelectLabel()->click();
    EXPECT_FALSE(page.MultiSelect());
    EXPECT_FALSE(page.AnyCardTicked());
    EXPECT_EQ(page.MultiSelectLabel()->text(), Text(370));
    // The set of visible buttons has just changed; the layout needs another pass before their
    // positions mean anything.
    QCoreApplication::processEvents();
    // 分组, 消息, 回赠, 编辑, 发送邮件, 删除.
    EXPECT_LT(x("moveToFolderButton"), x("messageButton"));
    EXPECT_LT(x("messageButton"), x("giveBackButton"));
    EXPECT_LT(x("giveBackButton"), x("editButton"));
    EXPECT_LT(x("editButton"), x("mailButton"));
    EXPECT_LT(x("mailButton"), x("deleteButton"));

    page.MultiSelectLabel()->click();
    EXPECT_FALSE(page.AnyCardTicked()) << "turning it on again starts with no tick";
    page.SelectAllBox()->click();
    // The ids come back as an optional, which holds a value here because the list has rows.
    EXPECT_EQ(page.GetTickedCardIds()->size(), page.Model()->Count());
    page.SelectAllBox()->click();
    EXPECT_FALSE(page.AnyCardTicked());
}

TEST_F(QuorelActions, OnlyAClickOnARowInMultiSelectModeTicks)
{
    OpenByTime();
    page.show();
    // Real mouse events and visualRect need a laid-out window on screen, unlike the tests that
    // call the page's handlers directly.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QWidget* viewport = page.CardList()->viewport();
    // Index 1 is the second row, S0002. The same rectangle is used before and after the mode
    // changes, so only the mode can explain the different outcome.
    const QRect row1 = page.CardList()->visualRect(page.Model()->index(1));
    // Outside multi-select mode a click selects but never ticks.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row1.center());
    WaitFor([&] { return !page.WaitBox(); });
    EXPECT_FALSE(page.AnyCardTicked());

    page.MultiSelectLabel()->click();
    // The row is already selected from the first click. Ticking must therefore follow from the
    // click itself and not from a change of selection.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row1.center());
    WaitFor([&] { return !page.WaitBox(); });
    EXPECT_EQ(page.GetTickedCardIds(), (QStringList{QuorelActionsSeedId(2)}));
    // Below the last row: empty list space.
    page.Model()->RemoveIf([&](const tagBrowcard_oParam& e) {
        return e.cardid != QuorelActionsSeedId(1) && e.cardid != QuorelActionsSeedId(2);
    });
    const QPoint empty(viewport->width() / 2, viewport->height() - 5);
    // Checks the premise: if a row lay under this point, the click would toggle it and the last
    // expectation would test something else.
    ASSERT_FALSE(page.CardList()->indexAt(empty).isValid());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
    EXPECT_EQ(page.GetTickedCardIds(), (QStringList{QuorelActionsSeedId(2)}));
}

TEST_F(QuorelActions, RowMenuFollowsTheSelectedCard)
{
    OpenByTime();
    // The row's source decides 消息/回赠 against 编辑; its addresses decide 发送邮件.
    struct Case {
        int source;
        bool mails;
        bool peer;
    };
    // 10 and 11 sit on either side of the change: source 10 still counts as a peer's card, source
    // 11 does not. The mail flag varies independently, so the mail item is shown not to depend on
    // the source.
    const Case cases[] = {{1, true, true}, {10, false, true}, {11, true, false}, {300, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // A reference to the model's own entry, so the changes below are what the page sees when
        // it builds the menu.
        tagBrowcard_oParam& e = *page.Model()->Row(0).entry;
        e.source = c.source;
        e.mails = c.mails ? QStringList{QStringLiteral("a@example.com")} : QStringList{};
        page.BuildRowMenu();
        QMap<QString, bool> enabled;
        for (QAction* a : page.RowMenu()->actions())
            enabled[a->objectName()] = a->isEnabled();
        // Asserted before the lookups, because operator[] on a QMap inserts false for an unknown
        // name and would turn a missing item into a disabled one.
        ASSERT_EQ(enabled.size(), 7);
        EXPECT_TRUE(enabled["deleteCardItem"]);
        EXPECT_TRUE(enabled["moveToFolderItem"]);
        EXPECT_TRUE(enabled["forwardItem"]);
        EXPECT_EQ(enabled["giveBackItem"], c.peer);
        EXPECT_EQ(enabled["messageItem"], c.peer);
        // Editing is the exact opposite of replying and messaging: a card offers either one or the
        // other.
        EXPECT_EQ(enabled["editCardItem"], !c.peer);
        EXPECT_EQ(enabled["mailItem"], c.mails);
    }
    page.MultiSelectLabel()->click();
    page.BuildRowMenu();
    EXPECT_TRUE(page.RowMenu()->isEmpty()) << "multi-select mode";
    page.MultiSelectLabel()->click();
    // Multi-select mode is off again here, so the empty menu can only come from the missing
    // selection.
    page.CardList()->selectionModel()->clearSelection();
    page.BuildRowMenu();
    EXPECT_TRUE(page.RowMenu()->isEmpty()) << "no row";
}

TEST_F(QuorelActions, DeleteTakesOnlyTheDeletedCardsAway)
{
    OpenByTime();
    page.MultiSelectLabel()->click();
    // With no tick the page says text 543 and stops before asking for confirmation, so no answer
    // needs to be queued.
    page.DeleteClick();
    EXPECT_EQ(Said(), QStringList{Text(543)}) << "nothing ticked";
    EXPECT_TRUE(Requests("deletecards_o").isEmpty());

    for (int n : {2, 3, 4})
        Tick(QuorelActionsSeedId(n));
    prompter.asked.clear();
    // Answer 2 declines the confirmation and answer 1, used further down, accepts it.
    prompter.infoAnswers = {2};
    page.DeleteClick();
    EXPECT_EQ(Said(), QStringList{Text(544)});
    EXPECT_TRUE(Requests("deletecards_o").isEmpty()) << "cancelled";

    // Counted after the cancelled attempt, so the later difference belongs to the accepted one
    // alone.
    const int cached = CachedCards();
    prompter.asked.clear();
    prompter.infoAnswers = {1};
    // One reply with a code per card: S0002 and S0004 are deleted, S0003 is refused with -1401.
    standin.Script("deletecards_o",
                   Batch({{QuorelActionsSeedId(2), 0}, {QuorelActionsSeedId(3), -1401}, {QuorelActionsSeedId(4), 0}}));
    page.DeleteClick();
    ASSERT_EQ(Bodies("deletecards_o").size(), 1);
    EXPECT_EQ(Bodies("deletecards_o")[0]["cardids"].toArray().size(), 3);
    // The number in the text is the count of refused cards: three were sent and one code was not
    // 0. The success text 146 must then stay away, although two deletions worked.
    EXPECT_TRUE(Said().contains(QStringLiteral("有 1 张名片删除失败！"))) << Said().join('|').toStdString();
    EXPECT_FALSE(Said().contains(Text(146)));
    EXPECT_LT(Row(QuorelActionsSeedId(2)), 0);
    EXPECT_LT(Row(QuorelActionsSeedId(4)), 0);
    // Stops the test if S0003 has gone, because the next check reads the row this lookup finds.
    ASSERT_GE(Row(QuorelActionsSeedId(3)), 0);
    EXPECT_TRUE(Ticked(QuorelActionsSeedId(3))) << "the card that stayed stays chosen";
    EXPECT_EQ(CachedCards(), cached - 2);
    EXPECT_TRUE(CacheHas(QuorelActionsSeedId(3)));
    EXPECT_FALSE(CacheHas(QuorelActionsSeedId(2)));
    EXPECT_EQ(Requests("enumfold").size(), 1) << "folders reloaded";
}

TEST_F(QuorelActions, DeleteOfAllChosenCardsReloadsThePage)
{
    OpenByTime();
    page.MultiSelectLabel()->click();
    Tick(QuorelActionsSeedId(5));
    Tick(QuorelActionsSeedId(6));
    // Two answers are queued: the confirmation comes first, and the success text 146 is raised
    // after it.
    prompter.infoAnswers = {1, 1};
    const int cached = CachedCards();
    page.DeleteClick();
    EXPECT_TRUE(Said().contains(Text(146)));
    EXPECT_FALSE(page.MultiSelect());
    EXPECT_EQ(CachedCards(), cached - 2);
    EXPECT_LT(Row(QuorelActionsSeedId(5)), 0);
    // Two of the 20 rows were deleted, so a full page means it was filled again with cards from
    // further on. The cache must have held at least 22.
    EXPECT_EQ(page.Model()->Count(), 20) << "page 1 again, from the cache";
}

TEST_F(QuorelActions, GroupingSucceedsOnlyWhenTheServiceAccepts)
{
    struct Case {
        const char* reply;  // scripted assigncardfolds reply; null: the stand-in answers
        int said;
    };
    for (const Case& c : {Case{R"({"returnCode":-1402})", 147}, Case{nullptr, 146}}) {
        SCOPED_TRACE(c.said);
        // Each case gets its own page, so nothing carries over from the refused attempt.
        // OpenByTime works on the fixture's page, which is why its steps are repeated here.
        TfmQuorel local;
        local.StopFirstLoad();
        local.SortByTime()->click();
        ASSERT_TRUE(WaitFor([&] { return local.CardTab()->CardId() == QuorelActionsSeedId(1) && !local.WaitBox(); }));
        ClearRequests();
        prompter.asked.clear();
        if (c.reply)
            standin.Script("assigncardfolds", c.reply);
        // Three radio buttons and no wait box mean the folders have arrived; choosing one earlier
        // would find no button at index 1.
        WhenReady<TfrmFold>([](TfrmFold& d) { return d.RadioButtons().size() == 3 && !d.WaitBox(); },
                            [](TfrmFold& d) {
                                // The second button stands for folder F2, the id expected in the
                                // request below.
                                d.RadioButtons()[1]->setChecked(true);
                                d.OkClick();
                            });
        local.MoveToFolderClick();
        ASSERT_EQ(Bodies("assigncardfolds").size(), 1);
        EXPECT_EQ(Bodies("assigncardfolds")[0]["foldid"].toString(), "F2");
        EXPECT_TRUE(Said().contains(Text(c.said))) << Said().join('|').toStdString();
        // Checks that the opposite message is absent: 147 when 146 is expected, and 146 when 147
        // is.
        EXPECT_FALSE(Said().contains(Text(c.said == 146 ? 147 : 146)));
        EXPECT_EQ(Requests("browcards_o").size(), 0) << "sorted by time: the reload reads the cache";
    }
}

TEST_F(QuorelActions, ReplyAsksForAnOwnCard)
{
    OpenByTime();
    // Cancelled: nothing sent, nothing said.
    testsupport::WhenUp<TfrmSelMyquorel>([](TfrmSelMyquorel& d) { d.CancelClick(); });
    page.GiveBackClick();
    EXPECT_TRUE(Requests("replycard").isEmpty());
    EXPECT_TRUE(Said().isEmpty());

    // No own card to choose.
    standin.Script("enumcard_s", R"({"returnCode":0,"returnValue":{"cards":[],"tcount":0}})");
    // Waits only for loading to end. Waiting for a chosen card as well, as the next step does,
    // would never finish with an empty list.
    WhenReady<TfrmSelMyquorel>(Loaded, [](TfrmSelMyquorel& d) { d.OkClick(); });
    page.GiveBackClick();
    EXPECT_TRUE(Requests("replycard").isEmpty());
    EXPECT_TRUE(Said().contains(Text(548)));

    prompter.asked.clear();
    WhenReady<TfrmSelMyquorel>([](TfrmSelMyquorel& d) { return Loaded(d) && !d.GetChosenCardId().isEmpty(); },
                               [](TfrmSelMyquorel& d) { d.OkClick(); });
    page.GiveBackClick();
    ASSERT_EQ(Bodies("replycard").size(), 1);
    // cardid is the user's own card that is sent, pcardid the received card it replies to.
    // Swapping them would offer the sender their own card.
    EXPECT_EQ(Bodies("replycard")[0]["cardid"].toString(), "C10001");
    EXPECT_EQ(Bodies("replycard")[0]["pcardid"].toString(), QuorelActionsSeedId(1));
    EXPECT_EQ(Said(), QStringList{Text(146)});
}

// Two cards forwarded to the recipients U1..U3: the scripted codes of each card's request and
// the recipients the failure box must name with their code.
struct ForwardCase {
    const char* name;
    // Codes in the reply to the first card's request. A recipient left out here is absent from the
    // reply altogether, which is not the same as code 0.
    QList<std::pair<QString, int>> first;
    QList<std::pair<QString, int>> second;
    QList<std::pair<QString, int>> listed;  // empty: success
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ForwardCase. Failures then print the case name instead of raw bytes.
void PrintTo(const ForwardCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuorelForward : public QuorelActions, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(QuorelForward, FailureBoxNamesEachRecipientOnce)
{
    const ForwardCase& c = GetParam();
    OpenByTime();
    page.MultiSelectLabel()->click();
    Tick(QuorelActionsSeedId(1));
    Tick(QuorelActionsSeedId(2));
    // The replies are used in the order they are scripted, and the page sends one request per card
    // in list order, so `first` belongs to S0001 and `second` to S0002.
    standin.Script("forwardcards", Batch(c.first));
    standin.Script("forwardcards", Batch(c.second));
    testsupport::WhenUp<TfrmAssignCard>([](TfrmAssignCard& d) {
        // Recipients are given as "id=name". The replies refer to the id, while the failure box
        // shows the name.
        d.UsersPicked(QStringList{"U1=Alice", "U2=Bob", "U3=Carol"}, 2);
        d.SubmitClick();
    });
    page.ForwardClick();
    const auto bodies = Bodies("forwardcards");
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0]["cardid"].toString(), QuorelActionsSeedId(1));
    EXPECT_EQ(bodies[1]["cardid"].toString(), QuorelActionsSeedId(2));
    // One box for the whole action, even though two requests were sent; the results of both are
    // merged before anything is said.
    ASSERT_EQ(Said().size(), 1);
    if (c.listed.isEmpty()) {
        EXPECT_EQ(Said()[0], Text(146));
        return;
    }
    const QMap<QString, QString> names{{"U1", "Alice"}, {"U2", "Bob"}, {"U3", "Carol"}};
    QString expected;
    // One block per listed recipient: a dashed line, the name, then the text of the code. In
    // FirstRefusedLastAccepted this is a single block for Alice with the text of -1301.
    for (const auto& [id, code] : c.listed)
        expected += QStringLiteral("--------------------\n") + names[id] + u'\n' + ErrorCodeText(code) + u'\n';
    EXPECT_EQ(Said()[0], expected);
}

// The cases pin down how two replies merge. A -1301 for the first card is listed even if the
// second is accepted, but -1001 and -706 in the first reply are not. In the last reply -706 is
// listed, as LastRefused shows for U3. There U2 has -1001 and then -1301, and appears once, with
// -1301. A recipient missing from a reply is listed with -911. The names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Codes, QuorelForward,
    ::testing::Values(
        ForwardCase{"AllAccepted", {{"U1", 0}, {"U2", -1001}, {"U3", -706}}, {{"U1", 0}, {"U2", 0}, {"U3", 0}}, {}},
        ForwardCase{"FirstRefusedLastAccepted",
                    {{"U1", -1301}, {"U2", 0}, {"U3", -706}},
                    {{"U1", 0}, {"U2", 0}, {"U3", 0}},
                    {{"U1", -1301}}},
        ForwardCase{"MissingRecipient", {{"U1", 0}, {"U2", 0}}, {{"U1", 0}, {"U2", 0}, {"U3", 0}}, {{"U3", -911}}},
        ForwardCase{"LastRefused",
                    {{"U1", 0}, {"U2", -1001}, {"U3", 0}},
                    {{"U1", 0}, {"U2", -1301}, {"U3", -706}},
                    {{"U2", -1301}, {"U3", -706}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first row's card, chosen by the page itself, is refused by the service: the box says the
// card could not be read, not that the user may not change it; other failures keep their text.
TEST_F(QuorelActions, ACardTheServiceRefusesIsSaidToBeUnreadable)
{
    // OpenByTime cannot be used: it waits until the first card is shown, which never happens when
    // the download is refused. The script must also be in place before the click that starts
    // loading.
    page.StopFirstLoad();
    standin.Script("downcard", R"({"returnCode":-702})");
    page.SortByTime()->click();
    ASSERT_TRUE(WaitFor([&] { return !prompter.asked.empty() && !page.WaitBox(); }));
    EXPECT_EQ(Said(), QStringList{Text(5171)});
    // Makes sure the two texts differ; otherwise the check above could not tell the special
    // message from the ordinary one.
    EXPECT_NE(Text(5171), ErrorCodeText(-702));

    prompter.asked.clear();
    standin.Script("downcard", R"({"returnCode":-1001})");
    // A row other than the current one, so the selection really changes and another card is
    // requested.
    page.CardList()->setCurrentIndex(page.Model()->index(3));
    ASSERT_TRUE(WaitFor([&] { return !prompter.asked.empty() && !page.WaitBox(); }));
    EXPECT_EQ(Said(), QStringList{ErrorCodeText(-1001)});
}

// A received card without an owner (the service names no user) has nobody to chat with.
TEST_F(QuorelActions, MessageIsOffForACardWithoutOwner)
{
    OpenByTime();
    std::vector<TRequestKind> raised;
    page.OnRequest = [&](TFrameRequest& r) { raised.push_back(r.kind); };
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned);
        // A different row for each pass, neither of them the current row 0, so each
        // setCurrentIndex is a real change that makes the page read the altered entry.
        const int row = owned ? 2 : 1;
        tagBrowcard_oParam& e = *page.Model()->Row(row).entry;
        // Source 1 is a peer's card in both passes, which leaves the owner id as the only
        // difference.
        e.source = 1;
        e.userid = owned ? QStringLiteral("u77") : QString();
        page.CardList()->setCurrentIndex(page.Model()->index(row));
        ASSERT_TRUE(WaitFor([&] { return page.CardTab()->CardId() == e.cardid && !page.WaitBox(); }));
        TButtonLabel* message = page.ActionButton("messageButton");
        EXPECT_EQ(message->TLEnabled(), owned);
        // A real click on the label rather than a call to the handler, so the disabled state
        // itself has to stop it. `raised` is not cleared between passes, and the second must still
        // end with exactly one request.
        QTest::mouseClick(message, Qt::LeftButton);
        EXPECT_EQ(raised, owned ? std::vector<TRequestKind>{MainRequest::OpenChat} : std::vector<TRequestKind>{});
        page.BuildRowMenu();
        for (QAction* a : page.RowMenu()->actions())
            if (a->objectName() == "messageItem") {
                EXPECT_EQ(a->isEnabled(), owned);
            }
    }
}

// Enter on a card row does what a double click on it does: a chat with the card's sender.
TEST_F(QuorelActions, EnterOnARowActsAsADoubleClick)
{
    OpenByTime();
    std::vector<TRequestKind> raised;
    page.OnRequest = [&](TFrameRequest& r) { raised.push_back(r.kind); };
    QListView* list = page.CardList();
    list->setCurrentIndex(list->model()->index(0, 0));
    // The main Enter key and the one on the keypad are separate key codes in Qt, and the keypad
    // one arrives with KeypadModifier, so both are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        raised.clear();
        QTest::keyClick(list, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(raised, std::vector<TRequestKind>{MainRequest::OpenChat});
    }
}

TEST_F(QuorelActions, ForwardWithoutRecipientsSendsNothing)
{
    OpenByTime();
    // Submits without picking anyone. The page must answer with text 547 alone and send nothing.
    testsupport::WhenUp<TfrmAssignCard>([](TfrmAssignCard& d) { d.SubmitClick(); });
    page.ForwardClick();
    EXPECT_TRUE(Requests("forwardcards").isEmpty());
    EXPECT_EQ(Said(), QStringList{Text(547)});
}

TEST_F(QuorelActions, MessageOpensAChatOrSendsToTheTickedPeers)
{
    OpenByTime();
    std::vector<TFrameRequest> raised;
    // Keeps the whole request, not just its kind, because the payload is examined after the
    // handler has returned.
    page.OnRequest = [&](TFrameRequest& r) { raised.push_back(std::move(r)); };
    tagBrowcard_oParam& first = *page.Model()->Row(0).entry;
    page.MessageClick();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].kind, MainRequest::OpenChat);
    const tagOneSendMsgParam* chat = raised[0].PayloadOf<MainRequest::OpenChat, tagOneSendMsgParam>();
    // Asserted before use: the pointer is null unless the request carries the expected payload,
    // and the lines below dereference it.
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->peerId, first.userid);
    EXPECT_EQ(chat->displayName, first.name101);
    EXPECT_EQ(chat->chatKind, 0);
    EXPECT_EQ(chat->text1, QuorelActionsSeedId(1));
    EXPECT_EQ(chat->text2, first.cardxml);
    EXPECT_TRUE(chat->text3.isEmpty());
    EXPECT_EQ(chat->mode, ChatRequestMode::Open);

    raised.clear();
    // Source 11 turns the first card into one without a peer, as in the row menu test. S0001 stays
    // that way for the rest of this test.
    first.source = 11;
    page.MessageClick();
    EXPECT_TRUE(raised.empty()) << "a card the user entered has nobody to message";

    page.MultiSelectLabel()->click();
    page.MessageTickedClick();
    EXPECT_EQ(Said(), QStringList{Text(549)});
    Tick(QuorelActionsSeedId(1));
    page.MessageTickedClick();
    // The log was not cleared, so the same text appears twice: once for no tick at all, once for
    // ticks that leave no peer.
    EXPECT_EQ(Said(), (QStringList{Text(549), Text(549)})) << "only an entered card ticked";
    EXPECT_FALSE(Ticked(QuorelActionsSeedId(1))) << "its tick went";
    // The page dropped this tick itself, so this call sets it again; had it remained, the toggle
    // would remove it.
    Tick(QuorelActionsSeedId(1));
    Tick(QuorelActionsSeedId(3));
    Tick(QuorelActionsSeedId(7));
    page.MessageTickedClick();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].kind, MainRequest::SendToCards);
    const QStringList* lines = raised[0].PayloadOf<MainRequest::SendToCards, QStringList>();
    ASSERT_NE(lines, nullptr);
    // Builds the expected entry, for example "S0003=" followed by the name in that row.
    const auto line = [&](int n) {
        return QuorelActionsSeedId(n) + u'=' + page.Model()->Row(Row(QuorelActionsSeedId(n))).entry->name101;
    };
    // A single request names both peers. S0001 was ticked too but is left out because its source
    // is 11.
    EXPECT_EQ(*lines, (QStringList{line(3), line(7)}));
}

TEST_F(QuorelActions, EditShowsTheEditPageInPlaceOfTheList)
{
    OpenByTime();
    page.EditClick();
    ASSERT_NE(page.UpdateFrame(), nullptr);
    EXPECT_TRUE(page.ListPanel()->isHidden());
    EXPECT_FALSE(page.UpdateFrame()->isHidden());
    ASSERT_TRUE(page.UpdateFrame()->Param().has_value());
    EXPECT_EQ(page.UpdateFrame()->Param()->cardid, QuorelActionsSeedId(1));
    EXPECT_EQ(page.UpdateFrame()->Param()->kind, TfmUpdateCard::kOtherCard);

    // Reports the outcome straight to the page, as if the edit page had finished, so nothing has
    // to be typed or saved.
    page.UpdateCardDone(page.UpdateFrame(), UpdateCardRequest::Cancelled);
    EXPECT_FALSE(page.ListPanel()->isHidden());
    EXPECT_TRUE(page.UpdateFrame()->isHidden());
    EXPECT_TRUE(Requests("downcard").isEmpty()) << "cancelled: nothing reloaded";

    page.EditClick();
    // Raised through the frame itself, with a kind from the make-card family, to show that the
    // page checks the kind and not merely the sender.
    page.UpdateFrame()->RaiseRequest(MakeCardRequest::OtherCardUploaded, page.UpdateFrame());
    EXPECT_FALSE(page.UpdateFrame()->isHidden()) << "a request of another family is not the page's answer";
    EXPECT_TRUE(page.ListPanel()->isHidden());

    page.UpdateCardDone(page.UpdateFrame(), UpdateCardRequest::Updated);
    // A count of exactly one also confirms that neither the cancelled edit nor the foreign request
    // loaded the card.
    EXPECT_EQ(Bodies("downcard").size(), 1) << "saved: the card is loaded again";
    EXPECT_EQ(Bodies("downcard")[0]["cardid"].toString(), QuorelActionsSeedId(1));
}

TEST_F(QuorelActions, EnteringSomeoneElsesCardReloadsOnlyWhenOneWasMade)
{
    OpenByTime();
    // Filling the page selects row 0, so an empty selection beforehand makes a reload visible: -1
    // means none happened, 0 means one did.
    page.CardList()->selectionModel()->clearSelection();
    testsupport::WhenUp<TfrmMakeOtherCard>([](TfrmMakeOtherCard& d) { d.done(2); });
    page.EnterOtherCardClick();
    EXPECT_EQ(page.SelectedRow(), -1) << "no reload";
    testsupport::WhenUp<TfrmMakeOtherCard>([](TfrmMakeOtherCard& d) { d.done(1); });
    page.EnterOtherCardClick();
    EXPECT_EQ(page.SelectedRow(), 0) << "page 1 filled again";
}

// The time-sorted list reads the card cache: the card just entered is at its top at once.
TEST_F(QuorelActions, AnEnteredCardTopsTheTimeSortedList)
{
    OpenByTime();
    prompter.infoAnswers = {1, 1};
    testsupport::WhenUp<TfrmMakeOtherCard>([](TfrmMakeOtherCard& d) {
        TfmMakecard& made = *d.Page();
        // Called directly instead of waiting for the timeout, so the designer is prepared before
        // the card is loaded into it.
        made.NewCardTimeout();
        made.Designer()->LoadCardXml(NamedCard(QStringLiteral("新录入"), QStringLiteral("某公司")));
        // Clicking this tool button uploads the card, which the request count below confirms. The
        // steps must run in this order, or the upload would carry something other than the named
        // card.
        QTest::mouseClick(made.ToolButtons()[4], Qt::LeftButton);
    });
    QTest::mouseClick(page.Strip()->EnterButton(), Qt::LeftButton);
    ASSERT_EQ(Bodies("uploadcard_c").size(), 1);
    // More than one row shows that the new card joined the existing list and did not replace it;
    // it also makes row 0 valid for the next checks.
    ASSERT_GT(page.Model()->Count(), 1);
    EXPECT_EQ(page.Model()->Row(0).entry->name101, QStringLiteral("新录入"));
    EXPECT_EQ(page.Model()->Row(0).entry->company102, QStringLiteral("某公司"));
    EXPECT_FALSE(page.Model()->Row(0).entry->cardid.isEmpty());
}

TEST_F(QuorelActions, TextListHelpers)
{
    EXPECT_EQ(TfmQuorel::UniqueSortedTexts({"b@x", "a@x", "b@x"}), (QStringList{"a@x", "b@x"}));
    // Every occurrence of a subtracted text goes, here both "2"s, and the rest keep their order.
    EXPECT_EQ(TfmQuorel::SubtractTexts({"1", "2", "3", "2"}, {"2"}), (QStringList{"1", "3"}));
    page.StopFirstLoad();
    // With the first load stopped the list is empty, and the result then has no value at all, so
    // callers must test for one before reading the ids.
    EXPECT_FALSE(page.GetTickedCardIds().has_value()) << "no rows at all";
    EXPECT_FALSE(page.GetTickedChatPeers().has_value());
}

}  // namespace

namespace {

// Derives from the plain collection fixture because QuorelActions builds its page before the test
// body runs. Here the language and the setting have to be in place first.
class QuorelActionShots : public CollectionFixture, public ::testing::WithParamInterface<QString> {};

// The bar of multi-select mode with ticked rows, and the export button the setting shows.
TEST_P(QuorelActionShots, MultiSelectBar)
{
    // Declared before the page, so it is destroyed after it and the language holds for the page's
    // whole life.
    testsupport::CardLanguageScope language(GetParam());
    // The export button shows only when the user wrote the key by hand.
    ASSERT_TRUE(TIniFile(ProgramSettings().FileName()).WriteString("SETTINGS", "SHOWEXPORTBTN", "1"));
    TfmQuorel page;
    page.StopFirstLoad();
    page.resize(1100, 680);
    page.SortByTime()->click();
    ASSERT_TRUE(WaitFor([&] { return page.CardTab()->CardId() == QuorelActionsSeedId(1) && !page.WaitBox(); }));
    page.MultiSelectLabel()->click();
    // Ticks rows 1, 2 and 4 and leaves 3 and 5 empty, which gives the image comparison below two
    // rows of each kind.
    for (int row : {1, 2, 4})
        page.CardRowClick(page.Model()->index(row));
    const QImage shot = testsupport::Screenshot(page, QStringLiteral("collection_multiselect_") + GetParam());

    QStringList shown;
    // Right edge of the button checked last. Taking the names in their expected order, each must
    // start no further left than this, which tests order and overlap together.
    int right = 0;
    for (const char* name : {"moveToFolderButton", "messageTickedButton", "deleteButton", "forwardButton",
                             "mailTickedButton", "exportButton"}) {
        const TButtonLabel* b = page.ActionButton(QString::fromLatin1(name));
        ASSERT_FALSE(b->isHidden()) << name;
        EXPECT_GE(b->x(), right) << name << " overlaps the button before it";
        right = b->geometry().right();
    }
    EXPECT_LT(right, page.RefreshButton()->x()) << "the bar fits before the refresh button";
    EXPECT_FALSE(page.SelectAllBox()->isHidden());
    // The label must hold its text in each language tested; one pixel is allowed for rounding.
    EXPECT_LE(page.MultiSelectLabel()->fontMetrics().horizontalAdvance(page.MultiSelectLabel()->text()),
              page.MultiSelectLabel()->width() + 1);
    // Ticked rows show the ticked box, the others the empty one.
    const QRect list = page.CardList()->viewport()->geometry().translated(page.CardList()->mapTo(&page, QPoint()));
    const auto tickArea = [&](int row) {
        const QRect r = page.CardList()->visualRect(page.Model()->index(row)).translated(list.topLeft());
        // The box alone: the thumbnail starts just right of it.
        return shot.copy(QRect(r.left() + 15, r.top() + (r.height() - 14) / 2, 12, 14));
    };
    // Equal pixels in 1 and 2 and again in 3 and 5 show that the cut holds only the box and
    // nothing particular to a card. The difference between 1 and 3 is then the tick.
    EXPECT_EQ(tickArea(1), tickArea(2));
    EXPECT_NE(tickArea(1), tickArea(3));
    EXPECT_EQ(tickArea(3), tickArea(5));
}

// GoogleTest accepts only letters, digits and underscores in test names, so the language name goes
// through CaseName first.
INSTANTIATE_TEST_SUITE_P(Languages, QuorelActionShots, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const auto& info) { return testsupport::CaseName(info.param.toStdString()); });

}  // namespace
