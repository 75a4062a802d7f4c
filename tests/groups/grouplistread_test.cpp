// The groups page reads its group list and member pages: a read that failed (no answer, an
// answer that cannot be read, an error of the service) is told as a failure over the list with
// Retry, never as "no groups"; "no groups" only when the service said so. A crawling answer
// ends at the transport's floor or by the user's Cancel in the wait box, and its thread ends.
#include "core/net/curltransport.h"
#include "core/text/restext.h"
#include "groups/join/groupjoindeal.h"
#include "groups/join/grouprequestdeal.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/drainqueue.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/common/whenup.h"
#include "tests/groups/grouppagefixture.h"

#include <QLabel>

namespace {

constexpr int kNoGroupsText = 503;
constexpr int kListFailedText = 5001;
constexpr int kSubGroupsFailedText = 5352;
constexpr int kNoMembersText = 5354;

// What the stand-in answers the next read of a list with.
struct ListAnswer {
    const char* name;
    QJsonObject script;  // an admin "script" (without its path); empty: the seeded data
    bool failed;
};

// The answers to a read of the list `listKey`.
QList<ListAnswer> ListAnswers(const QString& listKey)
{
    const auto valued = [](const QJsonObject& value) {
        return QJsonObject{{"reply", QJsonObject{{"returnCode", 0}, {"returnValue", value}}}};
    };
    return {
        {"service error", {{"status", 500}}, true},
        {"error code", {{"reply", QJsonObject{{"returnCode", -1}}}}, true},
        {"cut JSON", {{"raw", R"({"returnCode":0,"returnValue":{"groups":[{"groupid":"G1")"}}, true},
        {"nested 100000 deep", {{"raw", QString(100000, '[') + QString(100000, ']')}}, true},
        {"not JSON", {{"raw", "<html>busy</html>"}}, true},
        {"a list that is a text", valued({{"tcount", 0}, {listKey, "none"}}), true},
        {"a list that is a number", valued({{"tcount", 0}, {listKey, 7}}), true},
        {"a list that is an object", valued({{"tcount", 0}, {listKey, QJsonObject()}}), true},
        {"empty", {}, false},
        // The service may leave out an empty list and its total.
        {"no list", valued({{"tcount", 0}}), false},
        {"no value", {{"reply", QJsonObject{{"returnCode", 0}}}}, false},
    };
}

class GroupListRead : public GroupPage {
protected:
    void ScriptNext(const QString& path, QJsonObject script) const
    {
        script["path"] = path;
        standin.Admin("script", QJsonDocument(script));
    }
    static QString Shown(const TListState& state) { return state.TextLabel()->text(); }
    // How many crawling answers the stand-in saw their client give up on.
    int TrickleCuts() const
    {
        return standin.Admin("data", QJsonDocument(QJsonObject{{"key", "trickle"}})).object()["cut"].toInt();
    }
};

TEST_F(GroupListRead, AFailedGroupListIsToldAsAFailureWithRetryAndNoneOnlyWhenTheServiceSaysSo)
{
    Seed({GroupJson("A", 10, 1)});
    auto page = MakePage();
    ASSERT_EQ(page->GroupListState()->Shown(), ListRead::Rows);
    for (const ListAnswer& a : ListAnswers("groups")) {
        SCOPED_TRACE(a.name);
        if (a.script.isEmpty())
            Seed({});
        else
            ScriptNext("enumgroup", a.script);
        QTest::mouseClick(page->Refresh(), Qt::LeftButton);
        TListState& state = *page->GroupListState();
        if (a.failed) {
            EXPECT_EQ(state.Shown(), ListRead::Failed);
            EXPECT_TRUE(Shown(state).startsWith(LoadResText(kListFailedText))) << Shown(state).toStdString();
            EXPECT_FALSE(Shown(state).contains(LoadResText(kNoGroupsText)));
            ASSERT_TRUE(state.RetryLink()->isVisibleTo(page.get()));

            Seed({GroupJson("B", 0, 1)});
            QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
            EXPECT_EQ(state.Shown(), ListRead::Rows);
            EXPECT_TRUE(state.isHidden());
            EXPECT_EQ(ChildTexts(page->JoinedRoot()), QStringList{QStringLiteral("群B")});
        } else {
            EXPECT_EQ(state.Shown(), ListRead::Empty);
            EXPECT_EQ(Shown(state), LoadResText(kNoGroupsText));
            EXPECT_FALSE(state.RetryLink()->isVisibleTo(page.get()));
        }
        Seed({GroupJson("A", 10, 1)});
        QTest::mouseClick(page->Refresh(), Qt::LeftButton);
        ASSERT_EQ(page->GroupListState()->Shown(), ListRead::Rows);
    }
    EXPECT_TRUE(prompter.asked.empty()) << "told over the list, not in a box";
}

TEST_F(GroupListRead, AFailedMemberPageIsToldAsAFailureWithRetryAndReadAgain)
{
    Seed({GroupJson("A", 0, 3)});
    auto page = MakePage();
    for (const ListAnswer& a : ListAnswers("members")) {
        if (!a.failed)
            continue;
        SCOPED_TRACE(a.name);
        QTest::mouseClick(page->Refresh(), Qt::LeftButton);
        TGroupTreeItem* group = ChildNamed(page->JoinedRoot(), QStringLiteral("群A"));
        ASSERT_NE(group, nullptr);
        ScriptNext("enumgroupmember", a.script);
        Select(*page, group);
        TListState& state = *page->MemberListState();
        EXPECT_EQ(state.Shown(), ListRead::Failed);
        EXPECT_TRUE(Shown(state).startsWith(LoadResText(kListFailedText)));
        EXPECT_EQ(page->Members()->Count(), 0);

        QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
        EXPECT_EQ(state.Shown(), ListRead::Rows);
        EXPECT_EQ(page->Members()->Count(), 4);
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// The member pane shows the group chosen last, never the one before it: a member page of the
// next group that failed is told as a failure with Retry, and one the service answered without
// members says the group has none; either way no row of the group before stays.
TEST_F(GroupListRead, TheNextGroupsFailedOrEmptyMemberPageLeavesNoRowOfTheGroupBefore)
{
    const auto valued = [](const QJsonObject& value) {
        return QJsonObject{{"reply", QJsonObject{{"returnCode", 0}, {"returnValue", value}}}};
    };
    QList<ListAnswer> answers;
    for (const ListAnswer& a : ListAnswers("members"))
        if (a.failed)
            answers << a;
    answers << ListAnswer{"an empty list", valued({{"tcount", 0}, {"members", QJsonArray()}}), false}
            << ListAnswer{"no list", valued({{"tcount", 0}}), false}
            << ListAnswer{"no value", {{"reply", QJsonObject{{"returnCode", 0}}}}, false};
    const auto click = [](TfmGroup& page, QTreeWidgetItem* item) {
        page.Tree()->scrollToItem(item);
        QTest::mouseClick(page.Tree()->viewport(), Qt::LeftButton, {}, page.Tree()->visualItemRect(item).center());
    };
    for (const ListAnswer& a : answers) {
        SCOPED_TRACE(a.name);
        Seed({GroupJson("A", 0, 3), GroupJson("B", 0, 2)});
        auto page = MakePage();
        TGroupTreeItem* first = ChildNamed(page->JoinedRoot(), QStringLiteral("群A"));
        TGroupTreeItem* next = ChildNamed(page->JoinedRoot(), QStringLiteral("群B"));
        ASSERT_TRUE(first && next);
        click(*page, first);
        ASSERT_EQ(page->Members()->Count(), 4);

        ScriptNext("enumgroupmember", a.script);
        click(*page, next);

        ASSERT_EQ(page->Tree()->currentItem(), next);
        TListState& state = *page->MemberListState();
        EXPECT_EQ(Names(*page), QStringList()) << "rows of the group before stayed";
        ASSERT_TRUE(state.isVisibleTo(page.get()));
        if (a.failed) {
            EXPECT_EQ(state.Shown(), ListRead::Failed);
            EXPECT_TRUE(Shown(state).startsWith(LoadResText(kListFailedText)));
            QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
            EXPECT_EQ(page->Members()->Count(), 3);
            EXPECT_EQ(state.Shown(), ListRead::Rows);
        } else {
            EXPECT_EQ(state.Shown(), ListRead::Empty);
            EXPECT_EQ(Shown(state), LoadResText(kNoMembersText));
            EXPECT_FALSE(state.RetryLink()->isVisibleTo(page.get()));
        }
        click(*page, first);
        EXPECT_EQ(page->Members()->Count(), 4) << "the group before shows its own rows again";
        EXPECT_EQ(state.Shown(), ListRead::Rows);
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// The word that a group has no member reads whole in every language.
TEST_F(GroupListRead, NoMembersReadsWholeInEveryLanguage)
{
    Seed({GroupJson("A", 0, 3)});
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        auto page = MakePage();
        ScriptNext("enumgroupmember",
                   {{"reply", QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", 0}}}}}});
        Select(*page, ChildNamed(page->JoinedRoot(), QStringLiteral("群A")));
        testsupport::Screenshot(*page, "memberlist-empty-" + language);
        const TListState& state = *page->MemberListState();
        ASSERT_EQ(state.Shown(), ListRead::Empty);
        EXPECT_EQ(Shown(state), LoadResText(kNoMembersText));
        const QLabel& text = *state.TextLabel();
        EXPECT_GE(text.height(), text.heightForWidth(text.width())) << text.text().toStdString();
    }
}

// Requests to join are not put before a group list that did not come: the Retry that reads the
// list brings them.
TEST_F(GroupListRead, AFailedGroupListShowsNoPendingRequestsUntilItsRetryReadsIt)
{
    Seed({GroupJson("M", 10, 1)}, {Apply("A1", "M")});
    testsupport::ModalDriver modals;
    QStringList shown;
    modals.AnswerWith<TfrmGroupjoindeal>([&shown](TfrmGroupjoindeal& d) {
        shown << d.Frame()->Requests().at(0).authid;
        d.reject();
    });
    ScriptNext("enumgroup", {{"status", 500}});
    auto page = MakePage();
    ASSERT_EQ(page->GroupListState()->Shown(), ListRead::Failed);
    // The requests would come up from the timer the load started.
    ASSERT_TRUE(testsupport::PassTimerOf(TfmGroup::kTimerMs));
    EXPECT_TRUE(shown.isEmpty());

    QTest::mouseClick(page->GroupListState()->RetryLink(), Qt::LeftButton);
    ASSERT_EQ(page->GroupListState()->Shown(), ListRead::Rows);
    EXPECT_TRUE(QTest::qWaitFor([&] { return modals.Answered() == 1; }, 5000));
    EXPECT_EQ(shown, QStringList{"A1"});
    EXPECT_TRUE(modals.Unexpected().isEmpty());
}

// A managed group's sub-groups that did not come are not "no sub-groups": the member area says
// so, with Retry, and its members wait for the Retry, which reads both; the service's word that
// there are none leaves the group without children and shows its members.
TEST_F(GroupListRead, AFailedSubGroupReadIsToldOverTheMembersWithRetry)
{
    QJsonObject sub = GroupJson("S", 10, 0);
    sub["parentid"] = "M";
    for (const ListAnswer& a : ListAnswers("groups")) {
        SCOPED_TRACE(a.name);
        Seed(a.failed ? QList<QJsonObject>{GroupJson("M", 10, 2), sub} : QList<QJsonObject>{GroupJson("M", 10, 2)});
        auto page = MakePage();
        TGroupTreeItem* group = ChildNamed(page->ManagedRoot(), QStringLiteral("群M"));
        ASSERT_NE(group, nullptr);
        const int memberReads = Count("enumgroupmember");
        if (!a.script.isEmpty())
            ScriptNext("enumadmingroup", a.script);
        Select(*page, group);
        TListState& state = *page->MemberListState();
        if (!a.failed) {
            EXPECT_EQ(state.Shown(), ListRead::Rows);
            EXPECT_EQ(group->childCount(), 0);
            EXPECT_EQ(page->Members()->Count(), 3);
            continue;
        }
        EXPECT_EQ(state.Shown(), ListRead::Failed);
        EXPECT_TRUE(Shown(state).startsWith(LoadResText(kSubGroupsFailedText))) << Shown(state).toStdString();
        ASSERT_TRUE(state.RetryLink()->isVisibleTo(page.get()));
        EXPECT_EQ(group->childCount(), 0);
        EXPECT_EQ(page->Members()->Count(), 0);
        EXPECT_EQ(Count("enumgroupmember"), memberReads) << "the members wait for the Retry";

        QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
        EXPECT_EQ(state.Shown(), ListRead::Rows);
        EXPECT_EQ(ChildTexts(group), QStringList{QStringLiteral("群S")});
        EXPECT_EQ(page->Members()->Count(), 3);
        Select(*page, page->ManagedRoot());
        const int subGroupReads = Count("enumadmingroup");
        Select(*page, group);
        EXPECT_EQ(Count("enumadmingroup"), subGroupReads) << "read once they came";
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// The failure over the tree and the member list reads whole in every language: its text wraps
// within the list, Retry is not cut.
TEST_F(GroupListRead, TheFailureReadsWholeInEveryLanguage)
{
    Seed({GroupJson("A", 0, 3)});
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        auto page = MakePage();
        ScriptNext("enumgroupmember", {{"status", 500}});
        Select(*page, ChildNamed(page->JoinedRoot(), QStringLiteral("群A")));
        testsupport::Screenshot(*page, "memberlist-failed-" + language);
        const auto check = [](const TListState& state) {
            ASSERT_EQ(state.Shown(), ListRead::Failed);
            const QLabel& text = *state.TextLabel();
            EXPECT_GE(text.height(), text.heightForWidth(text.width())) << text.text().toStdString();
            EXPECT_GE(state.RetryLink()->width(), state.RetryLink()->sizeHint().width());
            EXPECT_TRUE(state.rect().contains(state.RetryLink()->geometry()));
        };
        check(*page->MemberListState());
        ScriptNext("enumgroup", {{"status", 500}});
        QTest::mouseClick(page->Refresh(), Qt::LeftButton);
        EXPECT_TRUE(page->MemberListState()->isHidden()) << "no group is shown any more";
        testsupport::Screenshot(*page, "grouplist-failed-" + language);
        check(*page->GroupListState());
    }
}

// One byte a second: the transport's floor ends the read long before the answer would have
// come, the thread ends with it, and the user is told the list failed.
TEST_F(GroupListRead, ACrawlingAnswerEndsAtTheFloorAndIsToldAsAFailure)
{
    Seed({GroupJson("A", 10, 1)});
    auto page = MakePage();
    HttpLimits limits;
    limits.textFloorWindowMs = 1000;
    limits.floorBytesPerWindow = 64;
    CurlHttpTransport impatient(limits);
    SetHttpTransport(&impatient);
    {
        testsupport::JoiningOperationRunner threads;
        ScriptNext("enumgroup", {{"trickle", 1.0}});
        page->LoadGroupTree(TPendingRequests::Skip);
        EXPECT_EQ(page->GroupListState()->Shown(), ListRead::Failed);
        threads.WaitAll();
    }
    SetHttpTransport(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return TrickleCuts() == 1; }, 30000)) << "the stand-in saw the transfer end";
}

// The wait box offers Cancel after a moment; Cancel ends the box, the transfer and its thread.
TEST_F(GroupListRead, ACrawlingAnswerIsCancelledFromItsWaitBox)
{
    Seed({GroupJson("A", 10, 1)});
    auto page = MakePage();
    TfrmShowInfo::SetCancelOfferMs(200);
    {
        testsupport::JoiningOperationRunner threads;
        ScriptNext("enumgroup", {{"trickle", 1.0}});
        bool offered = false;
        testsupport::WhenUp<TfrmShowInfo>([&offered](TfrmShowInfo& box) {
            auto* poll = new QTimer(&box);
            QObject::connect(poll, &QTimer::timeout, &box, [&offered, &box] {
                if (box.CancelButton() && box.CancelButton()->isVisible()) {
                    offered = true;
                    QTest::mouseClick(box.CancelButton(), Qt::LeftButton);
                }
            });
            poll->start(20);
        });
        page->LoadGroupTree(TPendingRequests::Skip);
        EXPECT_TRUE(offered);
        EXPECT_EQ(page->GroupListState()->Shown(), ListRead::Failed);
        threads.WaitAll();
    }
    TfrmShowInfo::SetCancelOfferMs(3000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return TrickleCuts() == 1; }, 30000)) << "the cancel ended the transfer";
}

}  // namespace
