// The groups page against the stand-in: the group tree with its sub-groups and menu, the
// pending lists after a load, the member list's pages, rows, avatars and company contacts,
// and the resource lists that go with a group's entry.
#include "core/base/globals.h"
#include "core/data/tdm.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "groups/groupcreate.h"
#include "groups/groupsetting.h"
#include "groups/join/groupjoindeal.h"
#include "groups/join/grouprequestdeal.h"
#include "groups/page/avatarstarter.h"
#include "groups/page/fmgroup.h"
#include "groups/page/groupsarea.h"
#include "groups/page/memberlistmodel.h"
#include "groups/page/memberrowdelegate.h"
#include "groups/resources/groupresdatum.h"
#include "shell/areas/arearegistry.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/definfobox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/liststate.h"
#include "shell/prompter/qtprompter.h"
#include "shell/tabs/pagebar.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/accessibletree.h"
#include "tests/common/casename.h"
#include "tests/common/drainqueue.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/common/whenup.h"
#include "tests/groups/grouppagefixture.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"
#include "work/workers/downloadpool.h"
#include "work/workers/logocache.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The second argument of GroupJson is the user's level in the group: 10 puts a group under the
// managed root, 0 under the joined root, and the 5 of F gives it no row at all. A fresh page has
// the managed root selected, which is an item but no group, so SelectedGroup is null.
TEST_F(GroupPage, TheTreeShowsManagedAndJoinedGroupsAndNoOtherLevel)
{
    Seed({GroupJson("M", 10, 1), GroupJson("J", 0, 1), GroupJson("F", 5, 1)});
    auto page = MakePage();
    EXPECT_EQ(page->ManagedRoot()->text(0), LoadResText(418));
    EXPECT_EQ(page->JoinedRoot()->text(0), LoadResText(419));
    EXPECT_EQ(ChildTexts(page->ManagedRoot()), QStringList{"群M"});
    EXPECT_EQ(ChildTexts(page->JoinedRoot()), QStringList{"群J"});
    EXPECT_EQ(static_cast<TGroupTreeItem*>(page->ManagedRoot()->child(0))->Image(), TGroupTreeItem::kManaged);
    EXPECT_EQ(static_cast<TGroupTreeItem*>(page->JoinedRoot()->child(0))->Image(), TGroupTreeItem::kJoined);
    EXPECT_EQ(page->SelectedItem(), page->ManagedRoot());
    EXPECT_EQ(page->SelectedGroup(), nullptr);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(Count("enumgroupmember"), 0) << "selecting a root fetches no members";
}

// The tree of many groups is laid out once per root, not once per group: each root takes its
// rows in one insertion, in the order the service listed them.
TEST_F(GroupPage, EachRootTakesItsGroupsInOneInsertion)
{
    QList<QJsonObject> groups;
    // Every third group is managed: 0, 3, 6 and 9 get level 10, the other eight get level 0. The
    // two kinds are mixed in the service's list, so each root has to collect its own groups and
    // still keep their order.
    for (int i = 0; i < 12; ++i)
        groups << GroupJson(QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')), i % 3 == 0 ? 10 : 0, 0);
    Seed(groups);
    auto page = MakePage();
    int insertions = 0;
    // The counter is connected after MakePage, so the page's first load is not in it and only the
    // load below is measured.
    QObject::connect(page->Tree()->model(), &QAbstractItemModel::rowsInserted, page.get(),
                     [&insertions] { ++insertions; });
    page->LoadGroupTree(TPendingRequests::Skip);
    EXPECT_EQ(ChildTexts(page->ManagedRoot()), (QStringList{"群G00", "群G03", "群G06", "群G09"}));
    EXPECT_EQ(ChildTexts(page->JoinedRoot()),
              (QStringList{"群G01", "群G02", "群G04", "群G05", "群G07", "群G08", "群G10", "群G11"}));
    // One insertion for the roots and one for each root's rows make three. A tree that inserted
    // row by row would signal twelve times for the groups alone.
    EXPECT_LE(insertions, 3) << "the two roots, then each root's groups at once";
}

// A group's row shows what its entry holds, as the view asks: the name cut as every outside
// name is, the one icon of its kind, and a name the entry changed at once.
TEST_F(GroupPage, AGroupsRowShowsItsEntrysNameAndItsKindsIcon)
{
    // A name of 1000 characters is far over what a row takes. The expected text comes from
    // BoundedName itself, so this test holds no limit of its own, and the size check proves that
    // something was really cut.
    QJsonObject longNamed = GroupJson("L", 0, 0);
    longNamed["groupname"] = QString(1000, u'长');
    Seed({GroupJson("M", 10, 0), GroupJson("N", 10, 0), longNamed});
    auto page = MakePage();
    const QTreeWidget* tree = page->Tree();
    const QAbstractItemModel* model = tree->model();
    auto* managed = static_cast<TGroupTreeItem*>(page->ManagedRoot()->child(0));
    const QModelIndex m = tree->indexFromItem(managed);
    const QModelIndex n = tree->indexFromItem(page->ManagedRoot()->child(1));
    const QModelIndex l = tree->indexFromItem(page->JoinedRoot()->child(0));
    EXPECT_EQ(model->data(m).toString(), QStringLiteral("群M"));
    EXPECT_EQ(model->data(l).toString(), BoundedName(QString(1000, u'长')));
    EXPECT_LT(model->data(l).toString().size(), 1000);
    // QIcon::cacheKey is equal for copies of one icon and differs between icons made apart. So
    // equal keys for two managed groups mean that the rows share one icon instead of each building
    // its own.
    const auto iconOf = [&](const QModelIndex& i) {
        return qvariant_cast<QIcon>(model->data(i, Qt::DecorationRole)).cacheKey();
    };
    EXPECT_EQ(iconOf(m), iconOf(n));
    EXPECT_NE(iconOf(m), iconOf(l));
    EXPECT_NE(iconOf(m), iconOf(tree->indexFromItem(page->ManagedRoot())));

    // The connection is direct, so the list is filled while NameChanged runs and can be checked
    // right after it, with no event loop in between.
    QList<QModelIndex> changed;
    QObject::connect(model, &QAbstractItemModel::dataChanged, page.get(),
                     [&](const QModelIndex& from) { changed.append(from); });
    // The entry is a plain record that the tree does not watch. Changing the name alone would
    // leave the old text on screen until the next repaint; NameChanged is what makes the model
    // report the row.
    managed->Entry()->group.groupname = QStringLiteral("新名字");
    managed->NameChanged();
    EXPECT_TRUE(changed.contains(m));
    EXPECT_EQ(model->data(m).toString(), QStringLiteral("新名字"));
}

// What a screen reader finds on the page with a group chosen, in each language: the group tree,
// the member list and every other control that takes the focus have names.
TEST_F(GroupPage, EveryControlHasANameInEachLanguage)
{
    Seed({GroupJson("M", 10, 2)});
    for (const QString& language : testsupport::WindowLanguages()) {
        // The page is made inside the scope, so its texts and accessible names are those of this
        // language; both are gone before the next language starts.
        testsupport::LanguageScope scope(language);
        auto page = MakePage();
        page->resize(1000, 640);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        Select(*page, ChildNamed(page->ManagedRoot(), "群M"));
        QCoreApplication::processEvents();
        // The names of the offending controls are joined and compared with an empty string, so a
        // failure prints which controls lack a name rather than just a count.
        EXPECT_EQ(testsupport::UnnamedControls(page.get()).join(u'\n').toStdString(), "") << language.toStdString();
    }
}

TEST_F(GroupPage, SubGroupsAreAskedAtTheFirstSelectionOnlyAndNeverForType100)
{
    // The fourth argument of GroupJson is the group's type. T differs from M in nothing else that
    // matters here, so a missing request for T can come only from its type 100.
    Seed({GroupJson("M", 10, 1), GroupJson("T", 10, 1, 100), GroupJson("S1", 10, 0)});
    auto page = MakePage();
    QJsonObject sub = GroupJson("S1", 10, 0);
    sub["memlevel"] = 0;  // the service's level is replaced: a sub-group is always managed
    standin.Script("enumadmingroup", Listed("groups", {sub}));
    // One selection does two things: it asks for the sub-groups with the group's id as parentid,
    // and it reads the first page of members. Both counts are therefore 1 afterwards.
    Select(*page, ChildNamed(page->ManagedRoot(), "群M"));
    ASSERT_EQ(Count("enumadmingroup"), 1);
    EXPECT_EQ(Bodies("enumadmingroup")[0]["parentid"].toString(), "M");
    TGroupTreeItem* m = ChildNamed(page->ManagedRoot(), "群M");
    ASSERT_EQ(ChildTexts(m), QStringList{"群S1"});
    auto* s1 = static_cast<TGroupTreeItem*>(m->child(0));
    EXPECT_EQ(s1->Image(), TGroupTreeItem::kManaged);
    EXPECT_EQ(s1->Entry()->group.memlevel, 10);
    EXPECT_TRUE(m->isExpanded());
    EXPECT_EQ(Count("enumgroupmember"), 1);

    // Selecting the item that is already current would be no change, so the selection goes to the
    // other root first and then comes back to M.
    Select(*page, page->JoinedRoot());
    Select(*page, m);
    EXPECT_EQ(Count("enumadmingroup"), 1) << "a second selection asks again for nothing";
    EXPECT_EQ(Count("enumgroupmember"), 1);

    Select(*page, ChildNamed(page->ManagedRoot(), "群T"));
    EXPECT_EQ(Count("enumadmingroup"), 1) << "type 100 has no sub-groups";

    // The reply for S1 is scripted as an empty list. A sub-group goes through the same
    // first-selection step as a top group, and an empty answer adds no children.
    standin.Script("enumadmingroup", Listed("groups", {}));
    Select(*page, s1);
    ASSERT_EQ(Count("enumadmingroup"), 2) << "a sub-group asks for its own";
    EXPECT_EQ(Bodies("enumadmingroup")[1]["parentid"].toString(), "S1");
    EXPECT_EQ(s1->childCount(), 0);
}

// The user's groups name the sub-groups he belongs to as well; once its parent shows them, a
// sub-group has one row, under its parent, with the members its row had read.
TEST_F(GroupPage, ASubGroupListedAtTheTopMovesUnderItsParent)
{
    // S names M as its parent, yet the service lists it beside M. Until M is selected the page has
    // not asked for M's sub-groups, so S stands at the top of the managed root.
    QJsonObject sub = GroupJson("S", 10, 2);
    sub["parentid"] = "M";
    Seed({GroupJson("M", 10, 1), sub, GroupJson("J", 0, 1)});
    auto page = MakePage();
    ASSERT_EQ(ChildTexts(page->ManagedRoot()), (QStringList{"群M", "群S"}));
    // S is read while it is still a top row. Its two other members and the user make the 3, and
    // the move below must not lose them.
    Select(*page, ChildNamed(page->ManagedRoot(), "群S"));
    ASSERT_EQ(page->Members()->Count(), 3);
    const int memberReads = Count("enumgroupmember");

    TGroupTreeItem* m = ChildNamed(page->ManagedRoot(), "群M");
    Select(*page, m);
    EXPECT_EQ(ChildTexts(page->ManagedRoot()), QStringList{"群M"});
    EXPECT_EQ(ChildTexts(page->JoinedRoot()), QStringList{"群J"});
    ASSERT_EQ(ChildTexts(m), QStringList{"群S"});
    Select(*page, m->child(0));
    // Two selections were made since memberReads was taken, M and then S in its new place. M had
    // to be read; S was not, because its loaded members moved along with its row.
    EXPECT_EQ(Count("enumgroupmember"), memberReads + 1) << "only the parent's members were read";
    EXPECT_EQ(page->Members()->Count(), 3);

    // The refresh drops what the selections added: S is back at the top because M has not been
    // selected again since the load.
    QTest::mouseClick(page->Refresh(), Qt::LeftButton);
    EXPECT_EQ(ChildTexts(page->ManagedRoot()), (QStringList{"群M", "群S"})) << "a new load starts from the list";
}

struct FailedLoadCase {
    const char* name;
    bool expire;
    int relogins;
};

class FailedLoad : public GroupPage, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoad, ShowsItsMessageOverTwoEmptyRoots)
{
    const FailedLoadCase& c = GetParam();
    Seed({});
    // The session has to end before MakePage, because the page reads its groups while it is being
    // made.
    if (c.expire)
        standin.Admin("expire");
    auto page = MakePage();
    EXPECT_TRUE(prompter.asked.empty());
    // An empty answer and a failed read both leave two bare roots, so the tree cannot tell them
    // apart. The list state can: Empty for a list that came with nothing in it, Failed for one
    // that did not come.
    const TListState& state = *page->GroupListState();
    EXPECT_EQ(state.Shown(), c.expire ? ListRead::Failed : ListRead::Empty);
    // Only the end of the label is compared, so the check does not depend on what the label puts
    // before the message.
    EXPECT_TRUE(state.TextLabel()->text().endsWith(c.expire ? LoadResText(452) : LoadResText(503)));
    EXPECT_EQ(relogins, c.relogins);
    EXPECT_EQ(page->ManagedRoot()->childCount(), 0);
    EXPECT_EQ(page->JoinedRoot()->childCount(), 0);
    EXPECT_EQ(page->SelectedItem(), page->ManagedRoot());
}

INSTANTIATE_TEST_SUITE_P(Loads, FailedLoad,
                         ::testing::Values(FailedLoadCase{"no_group", false, 0},
                                           FailedLoadCase{"session_expired", true, 1}),
                         [](const auto& i) { return testsupport::CaseName(i.param.name); });

TEST_F(GroupPage, AWaitBoxThatTimesOutLeavesTheRecordUnread)
{
    Seed({GroupJson("M", 10, 1)});
    testsupport::JoiningOperationRunner threads;  // the box can only time out while a thread runs the call
    TfrmShowInfo::SetDefaultTimeoutMs(200);
    // The reply takes 1.0 s and the box gives up after 200 ms, so the page goes on while the call
    // is still running.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumgroup"}, {"delay", 1.0}}));
    auto page = MakePage();
    // The time limit is shared by every wait box, so it is raised again before the checks; at 200
    // ms a slow machine would fail later tests.
    TfrmShowInfo::SetDefaultTimeoutMs(30000);
    EXPECT_EQ(page->ManagedRoot()->childCount(), 0) << "the late reply is never read";
    EXPECT_EQ(page->GroupListState()->Shown(), ListRead::Failed) << "a list that did not come is not an empty one";
    EXPECT_TRUE(prompter.asked.empty());
}

// Picking a group loads its members under a modal wait box; a right click's release that comes
// while the box is up is lost to the page. The first right click on a group must open its menu.
TEST_F(GroupPage, ARightClickOnAnUnselectedGroupOpensTheMenuAtOnce)
{
    Seed({GroupJson("J", 0, 1)});
    auto page = MakePage();
    testsupport::JoiningOperationRunner threads;
    // With the call on its own thread and a reply held for 0.3 s, the wait box is up long enough
    // for the release to arrive during it.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumgroupmember"}, {"delay", 0.3}}));
    QTreeWidgetItem* group = ChildNamed(page->JoinedRoot(), "群J");
    ASSERT_TRUE(group);
    ASSERT_NE(page->Tree()->currentItem(), group);
    // The events go to the window, not to the tree's viewport, so Qt routes them as it does real
    // input, including the block that a modal box puts on the windows behind it.
    QWindow* window = page->windowHandle();
    const QPoint at = page->Tree()->viewport()->mapTo(page.get(), page->Tree()->visualItemRect(group).center());
    bool released = false;
    // This has to be set up before the press, because the press itself runs the modal wait and
    // returns only when the members have come.
    testsupport::WhenUp<TfrmShowInfo>([&](TfrmShowInfo&) {
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
        released = true;
    });
    QTest::mousePress(window, Qt::RightButton, {}, at);
    // When the page shows no box during the press, the release has not been sent yet. Sending it
    // here keeps press and release paired in both designs, so the test asks only for the result.
    if (!released)
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
    EXPECT_EQ(page->Tree()->currentItem(), group);
    EXPECT_EQ(QApplication::activePopupWidget(), page->GroupMenu());
    // An open popup takes all mouse and key input, so it is closed before the page is destroyed.
    page->GroupMenu()->close();
}

// The applications come by themselves after the login, where a stray Enter may follow: the window
// opens on its list, not on 全部同意, and the question to answer them all has Cancel on Enter. So
// Enter, Enter answers nothing, as the window opens and after Tab to 全部同意 alike.
TEST_F(GroupPage, EnterTwiceInTheApplicationsThatCameAnswersNone)
{
    struct Case {
        const char* name;
        bool tabToAcceptAll;
    };
    for (const Case c : {Case{"as it opens", false}, Case{"on 全部同意", true}}) {
        SCOPED_TRACE(c.name);
        Seed({GroupJson("M", 10, 1)}, {Apply("A1", "M"), Apply("A2", "M")});
        // The program's own boxes, answered by keys as the user does.
        TQtPrompter boxes;
        SetPrompter(&boxes);
        // The guard is declared after the boxes, so it runs first on the way out: the scripted
        // prompter is back in place before the object it replaces is destroyed, also when an
        // ASSERT leaves the loop early.
        const auto scripted = qScopeGuard([this] { SetPrompter(&prompter); });
        // Keys go to the control that has the focus within the window, as a user's would; the
        // window itself gets them only when no control in it has the focus.
        const auto enter = [](QWidget& w) { QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Return); };
        testsupport::ModalDriver modals;
        bool opened = false;
        bool focusOnAcceptAll = false;
        int questions = 0;
        // This runs while the applications box is in its own modal loop. Its checks record what
        // happened in the outer variables, which are tested once the box is closed.
        modals.AnswerWith<TfrmGroupjoindeal>([&](TfrmGroupjoindeal& d) {
            opened = true;
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            TButtonLabel* acceptAll = d.Frame()->AcceptAllButton();
            // Tab is pressed until the button has the focus, ten times at most. Should the button
            // be out of reach, the loop still ends and focusOnAcceptAll reports it.
            for (int press = 0; c.tabToAcceptAll && press < 10 && d.focusWidget() != acceptAll; ++press)
                QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Tab);
            focusOnAcceptAll = d.focusWidget() == acceptAll;
            // On the button this call does not return until the question is closed, since the
            // question runs a modal loop inside the key press. That is why the second Enter cannot
            // simply follow here and the timer below sends it.
            enter(d);
            // The second Enter went to the question, if the first asked one.
            if (questions == 0 && d.isVisible())
                enter(d);
            // Whatever Enter did, the box is closed here, or the modal loop would keep the test
            // waiting.
            if (d.isVisible())
                d.reject();
        });
        // The question, should Enter have asked it: the user's next Enter goes to it.
        QTimer questionKeys;
        // Timers keep firing inside nested modal loops, so this one reaches the question while
        // enter(d) is still waiting for it. It looks for that one class, so the applications box
        // itself is left alone.
        QObject::connect(&questionKeys, &QTimer::timeout, [&] {
            if (auto* question = qobject_cast<TfrmDefInfoBox*>(QApplication::activeModalWidget())) {
                ++questions;
                enter(*question);
            }
        });
        questionKeys.start(10);
        auto page = MakePage();
        // Both conditions are needed: before the box has opened there is no modal widget either,
        // so the second one alone would be true at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened && !QApplication::activeModalWidget(); }, 5000));
        EXPECT_EQ(focusOnAcceptAll, c.tabToAcceptAll);
        // On the list, Enter asks nothing, so no question is counted. On the button, the first
        // Enter asks once and the second lands on Cancel, so the count is 1 and still no request
        // goes out.
        EXPECT_EQ(questions, c.tabToAcceptAll ? 1 : 0);
        EXPECT_EQ(Count("agreegroup"), 0) << "answered";
        page.reset();
    }
}

// The requests come one box at a time, applications first: the invitations follow only once
// the user answered the applications; a box closed unanswered leaves the rest for the next
// reading of the list (the refresh), which brings both again.
TEST_F(GroupPage, InvitationsFollowOnlyAnAnsweredApplicationsBox)
{
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "closed");
        Seed({GroupJson("M", 10, 1)}, {Apply("A1", "M")}, {Apply("I1", "X")});
        testsupport::ModalDriver modals;
        QList<TJoinRequestMode> modes;
        QStringList shown;
        // Both the kind of box and the id of its first request are kept, so a box of the right
        // kind with the wrong list would be noticed too.
        const auto note = [&](TfrmGroupjoindeal& d) {
            modes << d.Frame()->Mode();
            shown << d.Frame()->Requests().at(0).authid;
        };
        modals.AnswerWith<TfrmGroupjoindeal>([&](TfrmGroupjoindeal& d) {
            note(d);
            if (!answered) {
                d.reject();
                return;
            }
            // The answer is queued before the click, because the click asks its question at once
            // and reads the answer before it returns.
            prompter.infoAnswers.push_back(1);  // "decline them all?" yes
            TButtonLabel* decline = d.Frame()->DeclineAllButton();
            QTest::mouseClick(decline, Qt::LeftButton, {}, decline->rect().center());
        });
        // The invitations box after an answer; after a box closed unanswered, a second box before
        // the refresh is the fault: it is noted and closed, so the test fails rather than waits
        // on it. After the refresh the same answer takes the applications box again.
        bool refreshed = false;
        // In the answered round this takes the invitations I1. In the closed round it waits unused
        // until the refresh, takes A1 again and ends with result 1, which counts as an answer and
        // lets the invitations follow.
        modals.AnswerWith<TfrmGroupjoindeal>([&](TfrmGroupjoindeal& d) {
            note(d);
            if (refreshed)
                d.done(1);
            else
                d.reject();
        });
        auto page = MakePage();
        const int boxes = answered ? 2 : 1;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return modals.Answered() >= boxes && !QApplication::activeModalWidget(); }, 5000));
        // A second box would come from the page's timer, started as the last box closed.
        ASSERT_TRUE(testsupport::PassTimerOf(TfmGroup::kTimerMs));
        // This has to stop the round at once when it fails, since the rest relies on which of the
        // two handlers has been used up.
        ASSERT_EQ(shown, answered ? QStringList({"A1", "I1"}) : QStringList{"A1"});
        EXPECT_EQ(modes,
                  answered ? QList<TJoinRequestMode>({TJoinRequestMode::Application, TJoinRequestMode::Invitation})
                           : QList<TJoinRequestMode>{TJoinRequestMode::Application});
        EXPECT_TRUE(modals.Unexpected().isEmpty()) << modals.Unexpected().join(',').toStdString();

        // A load without pending lists shows none; the refresh reads them again.
        page->LoadGroupTree(TPendingRequests::Skip);
        ASSERT_TRUE(testsupport::PassTimerOf(TfmGroup::kTimerMs));  // the timer a box would come from
        EXPECT_TRUE(modals.Unexpected().isEmpty());
        if (!answered) {
            refreshed = true;
            // The third handler takes the invitations. In the closed round the boxes are A1
            // closed, A1 answered after the refresh and then I1, which is the list checked below.
            modals.AnswerWith<TfrmGroupjoindeal>([&](TfrmGroupjoindeal& d) {
                note(d);
                d.reject();
            });
            page->RefreshClick();
            // Pending reaches 0 when both waiting handlers have been used, that is, when the
            // applications and the invitations have each come again.
            EXPECT_TRUE(QTest::qWaitFor([&] { return modals.Pending() == 0; }, 5000));
            EXPECT_EQ(shown, QStringList({"A1", "A1", "I1"}));
        }
    }
}

// The page opens on a line saying what to choose, over the empty member list; choosing a group
// shows its members, and choosing a root again keeps them.
TEST_F(GroupPage, OpensOnALineSayingWhatToChoose)
{
    Seed({GroupJson("M", 10, 1)});
    auto page = MakePage();
    // The state belongs to the page and follows it, so this one reference shows the change from
    // the opening line to the rows and needs no second lookup.
    TListState& state = *page->MemberListState();
    EXPECT_EQ(state.Shown(), ListRead::Empty);
    EXPECT_TRUE(state.TextLabel()->isVisible());
    EXPECT_EQ(state.TextLabel()->text(), LoadResText(5353));

    Select(*page, ChildNamed(page->ManagedRoot(), "群M"));
    EXPECT_EQ(state.Shown(), ListRead::Rows);
    ASSERT_GT(page->Members()->Count(), 0);
    // A root has no members of its own. Choosing it neither clears the list nor brings the opening
    // line back, so the user can look around the tree without losing what he was reading.
    Select(*page, page->ManagedRoot());
    EXPECT_EQ(state.Shown(), ListRead::Rows) << "the members stay";
}

// Which menu items a node shows.
struct MenuCase {
    const char* name;
    int node;  // 0 nothing, 1 root with children, 2 root without, 3 managed, 4 joined, 5 level 5
    QStringList visible;
};

class MenuItems : public GroupPage, public ::testing::WithParamInterface<MenuCase> {};

// The nodes are put into the tree by hand and the menu is fitted by a direct call, so the test
// sees the choice of items alone, without requests or a popup.
TEST_P(MenuItems, FollowTheSelectedNode)
{
    const MenuCase& c = GetParam();
    Seed({GroupJson("M", 10, 1)});
    auto page = MakePage();
    // A load gives a group of level 5 no row, so the item is built here. It is neither managed nor
    // joined, so it must have the common items without Dismiss and without Exit.
    tagEnumGroupParam odd;
    odd.groupname = "odd";
    odd.memlevel = 5;
    auto* oddItem = new TGroupTreeItem(TGroupTreeItem::kManaged, std::make_shared<TGroupEntry>(odd),
                                       page->TreeIconOf(TGroupTreeItem::kManaged));
    // The level is left at its default, and this item stands for a joined group in case 4.
    tagEnumGroupParam joined;
    joined.groupname = "joined";
    auto* joinedItem = new TGroupTreeItem(TGroupTreeItem::kJoined, std::make_shared<TGroupEntry>(joined),
                                          page->TreeIconOf(TGroupTreeItem::kJoined));
    page->JoinedRoot()->addChild(joinedItem);
    {
        // The tree's signals are held back, so making a node current neither reads members nor
        // adjusts the menu. FitGroupMenuToSelection below is then the only thing that sets the
        // items.
        const QSignalBlocker quiet(page->Tree());
        page->ManagedRoot()->addChild(oddItem);
        QTreeWidgetItem* nodes[] = {
            nullptr, page->ManagedRoot(), nullptr, ChildNamed(page->ManagedRoot(), "群M"), joinedItem, oddItem};
        // takeChildren hands the items over to the caller, so they are deleted here. That includes
        // joinedItem, whose place in nodes is therefore not to be used in this case; only the bare
        // root at index 2 is.
        if (c.node == 2) {
            qDeleteAll(page->JoinedRoot()->takeChildren());
            nodes[2] = page->JoinedRoot();
        }
        page->Tree()->setCurrentItem(nodes[c.node]);
    }
    page->FitGroupMenuToSelection();
    QStringList visible;
    // An item's sub-items are listed right after it, and only when the item itself is visible,
    // because the user cannot reach the entries of a hidden submenu.
    for (QAction* a : page->GroupMenu()->actions()) {
        if (!a->isVisible())
            continue;
        visible << a->objectName();
        if (a->menu())
            for (QAction* s : a->menu()->actions())
                if (s->isVisible())
                    visible << s->objectName();
    }
    EXPECT_EQ(visible, c.visible);
}

// The lists are compared in order, so this fixes the order of the menu as well as its contents.
// The item that ends a membership comes last and is the only difference between a managed and a
// joined group.
const QStringList kGroupItems{"SendMessage", "SendToAll", "SendToChosen", "Settings",   "Invite",
                              "Notices",     "Shares",    "QrCode",       "MyGroupCard"};

INSTANTIATE_TEST_SUITE_P(Nodes, MenuItems,
                         ::testing::Values(MenuCase{"nothing", 0, {}},
                                           MenuCase{"root_with_children", 1, {"SendToGroups"}},
                                           MenuCase{"root_without_children", 2, {}},
                                           MenuCase{"managed", 3, kGroupItems + QStringList{"Dismiss"}},
                                           MenuCase{"joined", 4, kGroupItems + QStringList{"Exit"}},
                                           MenuCase{"level_5", 5, kGroupItems}),
                         [](const auto& i) { return testsupport::CaseName(i.param.name); });

// A number of members and the pages it must make. The user is a member too: 30 others make 31 rows
// on pages of 15, 15 and 1, and 14 others fill one page exactly, without an empty second one. With
// -1 there are no members at all.
struct PagingCase {
    const char* name;
    int others;  // members besides the user
    int pages;
    int lastPageRows;
};

class Paging : public GroupPage, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, PagesOf15)
{
    const PagingCase& c = GetParam();
    Seed({GroupJson("J", 0, c.others)});
    auto page = MakePage();
    // Both reads below, the selection and the reload, get an empty list. A group without members
    // still has one page, so the bar never stands at page 0.
    if (c.others < 0)
        standin.Script("enumgroupmember", Listed("members", {}), 2);
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    EXPECT_EQ(page->PageBar()->PageCount(), c.pages);
    EXPECT_EQ(page->PageBar()->CurrentPage(), 1);
    // Going to the last page with Reload asks the service again and must leave the bar on that
    // page. With 31 members it holds the one row left after two full pages.
    page->ShowMembers(c.pages, MemberRead::Reload);
    EXPECT_EQ(page->Members()->Count(), c.lastPageRows);
    EXPECT_EQ(page->PageBar()->CurrentPage(), c.pages);
    EXPECT_TRUE(prompter.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Members, Paging,
                         ::testing::Values(PagingCase{"members_31", 30, 3, 1}, PagingCase{"members_15", 14, 1, 15},
                                           PagingCase{"no_members", -1, 1, 0}),
                         [](const auto& i) { return testsupport::CaseName(i.param.name); });

// The request count tells the story: 1 after the first selection, still 1 after coming back or
// pressing the tab, 2 after the page change, 3 after the reload, and 3 again after the next
// return.
TEST_F(GroupPage, ACachedPageAsksNothingAndAPageChangeAlwaysAsks)
{
    Seed({GroupJson("J", 0, 30)});
    auto page = MakePage();
    TGroupTreeItem* j = ChildNamed(page->JoinedRoot(), "群J");
    Select(*page, j);
    EXPECT_EQ(Count("enumgroupmember"), 1);
    Select(*page, page->JoinedRoot());
    Select(*page, j);
    page->Tab(GroupTab::Members)->click();
    EXPECT_EQ(Count("enumgroupmember"), 1);

    // The bar's request is what a click on a page number leads to. The second request body must
    // name page 2, and the entry must remember it, since the entry is what survives when another
    // node is selected.
    page->PageBar()->OnPageRequest(2);
    EXPECT_EQ(Count("enumgroupmember"), 2);
    EXPECT_EQ(Bodies("enumgroupmember")[1]["pageno"].toInt(), 2);
    EXPECT_EQ(j->Entry()->currentPage, 2);
    page->ShowMembers(2, MemberRead::Reload);
    EXPECT_EQ(Count("enumgroupmember"), 3);
    Select(*page, page->JoinedRoot());
    Select(*page, j);
    EXPECT_EQ(Count("enumgroupmember"), 3);
    EXPECT_EQ(page->PageBar()->CurrentPage(), 2) << "the group comes back at its own page";
}

TEST_F(GroupPage, AFailedMemberFetchIsToldOverTheListAndAskedAgain)
{
    Seed({GroupJson("J", 0, 3)});
    auto page = MakePage();
    standin.Script("enumgroupmember", CodeReply(-2303));
    TGroupTreeItem* j = ChildNamed(page->JoinedRoot(), "群J");
    Select(*page, j);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(page->MemberListState()->Shown(), ListRead::Failed);
    EXPECT_TRUE(page->MemberListState()->TextLabel()->text().endsWith(ErrorCodeText(-2303)));
    EXPECT_EQ(page->Members()->Count(), 0);
    // The failed read was not stored as a loaded page. Leaving and returning therefore asks again
    // and brings the three others and the user, 4 rows, where a page that had loaded would have
    // asked nothing.
    Select(*page, page->JoinedRoot());
    Select(*page, j);
    EXPECT_EQ(Count("enumgroupmember"), 2) << "a page that did not come is asked for again";
    EXPECT_EQ(page->MemberListState()->Shown(), ListRead::Rows);
    EXPECT_EQ(page->Members()->Count(), 4);
}

// A joined group with a company member CO9 whose contacts are A, B and C.

TEST_F(GroupPage, ACompanyOpensToItsContactsInReverseAndClosesAgain)
{
    Seed({CompanyGroup()});
    auto page = MakePage();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    const int company = RowNamed(*page, "九号公司");
    ASSERT_GE(company, 0);
    const int before = page->Members()->Count();
    ClickBeside(*page, company);
    EXPECT_EQ(Count("enumgroupcontact"), 1);
    const QJsonObject asked = Bodies("enumgroupcontact")[0];
    EXPECT_EQ(asked["groupid"].toString(), "J");
    EXPECT_EQ(asked["companyid"].toString(), "CO9");
    // Four rows are compared, the company and the three below it. The service lists A, B, C and
    // the rows read C, B, A, so A stands three rows under its company.
    EXPECT_EQ(Names(*page).mid(company, 4), (QStringList{"九号公司", "C", "B", "A"}));
    const TMemberRow* a = page->Members()->Row(company + 3);
    EXPECT_EQ(a->Kind(), TMemberRowKind::Contact);
    // Each contact row carries the ids of its company and its group, so it can be acted on without
    // searching upwards for the row it belongs to.
    EXPECT_EQ(a->contact->contact.companyid, "CO9");
    EXPECT_EQ(a->contact->contact.groupid, "J");
    EXPECT_TRUE(page->Members()->Row(company)->member->arrowDown);

    ClickBeside(*page, company);
    EXPECT_EQ(page->Members()->Count(), before);
    EXPECT_FALSE(page->Members()->Row(company)->member->arrowDown);
    // The third click opens the company again. The three rows return without a request, from the
    // contacts that the first click fetched.
    ClickBeside(*page, company);
    EXPECT_EQ(Count("enumgroupcontact"), 1) << "contacts are fetched once per member";
    EXPECT_EQ(page->Members()->Count(), before + 3);

    // A refill shows every company closed again.
    page->ShowMembers(1, MemberRead::IfNotLoaded);
    EXPECT_EQ(page->Members()->Count(), before);
}

// A double click is a press, a release, a second press that the system reports as the double
// click, and a second release: the company opens at the first release and the second is no
// click of its own, so the company stays open.
TEST_F(GroupPage, ADoubleClickOnACompanyOpensItOnce)
{
    Seed({CompanyGroup()});
    auto page = MakePage();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    const int company = RowNamed(*page, "九号公司");
    ASSERT_GE(company, 0);
    const int before = page->Members()->Count();
    QWidget* viewport = page->MemberList()->viewport();
    // Three pixels in from the corner lies inside the row but on none of its spots, so the clicks
    // reach the row itself.
    const QPoint at = page->MemberList()->visualRect(page->Members()->index(company)).topLeft() + QPoint(3, 3);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    // If the second release counted as a click, the arrow would be up again and the three contacts
    // gone; both checks would then fail.
    EXPECT_TRUE(page->Members()->Row(company)->member->arrowDown);
    EXPECT_EQ(page->Members()->Count(), before + 3);
}

TEST_F(GroupPage, AFailedContactFetchShowsNothingAndIsNotRepeated)
{
    Seed({CompanyGroup()});
    auto page = MakePage();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    // Only the first click reaches the service. The failure is stored as an answer with no
    // contacts, unlike a failed member page, which is asked for again.
    standin.Script("enumgroupcontact", CodeReply(-1));
    const int company = RowNamed(*page, "九号公司");
    const int before = page->Members()->Count();
    ClickBeside(*page, company);
    ClickBeside(*page, company);
    EXPECT_EQ(Count("enumgroupcontact"), 1);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(page->Members()->Count(), before);
    // Two clicks turn the arrow down and up again, so it ends up false although no contact was
    // ever shown.
    EXPECT_FALSE(page->Members()->Row(company)->member->arrowDown) << "the arrow still flips at each click";
}

TEST_F(GroupPage, SpotsCallTheirHandlersAndAClickBesideThemOnlyToggles)
{
    Seed({CompanyGroup()});
    auto page = MakePage();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    QStringList called;
    // The handlers are replaced by recorders, so a click opens no window, and the order of the
    // calls can be compared as one list.
    page->MemberHandlers.showDetail = [&] { called << "detail"; };
    page->MemberHandlers.message = [&] { called << "message"; };
    page->MemberHandlers.exchange = [&] { called << "exchange"; };
    page->MemberHandlers.remove = [&] { called << "remove"; };
    const int person = RowNamed(*page, "成员JP000");
    const QModelIndex at = page->Members()->index(person);
    page->MemberList()->setCurrentIndex(at);
    const QRect r = page->MemberList()->visualRect(at);
    // Where the spots lie depends on the row's rectangle, its kind and the width of its name. They
    // are computed with the delegate's own measures, so the clicks follow the drawing when fonts
    // or sizes change.
    const TMemberRowSpots spots =
        RowSpots(r, TMemberRowKind::Person, page->MemberDelegate()->NameLineWidth(*page->Members()->Row(person), r),
                 page->MemberDelegate()->Metrics());
    QWidget* viewport = page->MemberList()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, spots.name.center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, spots.actions[0].center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, spots.actions[1].center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, spots.actions[2].center());  // an ordinary member removes nobody
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, spots.name.center());
    // Five clicks give four calls. The third icon calls nothing here, and the double click on the
    // name counts as one more request for the details.
    EXPECT_EQ(called, (QStringList{"detail", "message", "exchange", "detail"}));
    EXPECT_EQ(Count("enumgroupcontact"), 0);
}

TEST_F(GroupPage, TheMouseOverASpotShowsItsHintAndAHand)
{
    Seed({CompanyGroup()});
    auto page = MakePage();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    const int person = RowNamed(*page, "成员JP000");
    const QRect r = page->MemberList()->visualRect(page->Members()->index(person));
    const TMemberRowSpots spots =
        RowSpots(r, TMemberRowKind::Person, page->MemberDelegate()->NameLineWidth(*page->Members()->Row(person), r),
                 page->MemberDelegate()->Metrics());
    QWidget* viewport = page->MemberList()->viewport();
    // A point in the row with the hint and the cursor that it must give. In detail mode the row
    // offers other spots, so the same icon position that answers in the plain mode is dead there.
    struct Case {
        const char* spot;
        bool detailMode;
        QPoint at;
        QString hint;
        bool hand;
    };
    const Case cases[] = {
        {"name", false, spots.name.center(), QString(), true},
        {"message", false, spots.actions[0].center(), LoadResText(141), true},
        {"exchange", false, spots.actions[1].center(), LoadResText(129), true},
        {"remove not offered", false, spots.actions[2].center(), QString(), false},
        {"beside the spots", false, r.topLeft() + QPoint(3, 3), QString(), false},
        {"more", true, spots.more.center(), LoadResText(141), true},
        {"icon in detail mode", true, spots.actions[1].center(), QString(), false},
    };
    for (const Case& c : cases) {
        page->MemberDelegate()->SetDetailMode(c.detailMode);
        // The hover state of the case before is cleared first. Otherwise a hint left over from an
        // earlier spot could pass for the answer of this one, or hide that nothing was set.
        page->MemberMouseLeave();
        QTest::mouseMove(viewport, c.at);
        EXPECT_EQ(viewport->toolTip(), c.hint) << c.spot;
        // A widget without a cursor of its own reports the one it inherits. WA_SetCursor is true
        // only when the viewport itself has one, so both are asked before the hand counts as
        // shown.
        EXPECT_EQ(viewport->testAttribute(Qt::WA_SetCursor) && viewport->cursor().shape() == Qt::PointingHandCursor,
                  c.hand)
            << c.spot;
    }
}

TEST_F(GroupPage, KeysOnTheCurrentMemberRowDoWhatItsSpotsDo)
{
    Seed({CompanyGroup()});
    auto page = MakePage();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    QStringList called;
    QPoint menuAt;
    // Only the handlers that the keys should reach are recorded. The menu handler also keeps its
    // point, since a menu opened by a key has no mouse position to go by.
    page->MemberHandlers.showDetail = [&] { called << "detail"; };
    page->MemberHandlers.menu = [&](const QPoint& global) {
        called << "menu";
        menuAt = global;
    };
    QListView* list = page->MemberList();
    const int person = RowNamed(*page, "成员JP000");
    const int company = RowNamed(*page, "九号公司");
    const int before = page->Members()->Count();
    list->setFocus(Qt::TabFocusReason);

    list->setCurrentIndex(page->Members()->index(person));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Menu);
    EXPECT_EQ(called, (QStringList{"detail", "menu"}));
    const QRect row = list->visualRect(page->Members()->index(person));
    EXPECT_EQ(menuAt, list->viewport()->mapToGlobal(row.center())) << "the menu opens on the row";
    // Shift+F10 is the other usual key for a context menu and must act as the Menu key does, which
    // makes the third call.
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(called.size(), 3);

    // On a company row Space does what a click beside the spots does: it opens the row, and
    // pressed again it closes it. No handler is called, so the count stays at 3.
    list->setCurrentIndex(page->Members()->index(company));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(page->Members()->Count(), before + 3) << "Space opens the company";
    EXPECT_TRUE(page->Members()->Row(company)->member->arrowDown);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(page->Members()->Count(), before);
    EXPECT_EQ(called.size(), 3);
}

TEST_F(GroupPage, TheHotRowDrawsOnlyTheIconsItOffers)
{
    Seed({CompanyGroup()});
    auto page = MakePage();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    // Which of the three icon places must have something drawn in them. A person shows the first
    // two and a company only the first; the third stays blank in both, as this user removes
    // nobody.
    struct Case {
        QString name;
        std::array<bool, 3> drawn;
    };
    for (const Case& c : {Case{"成员JP000", {true, true, false}}, Case{"九号公司", {true, false, false}}}) {
        const int row = RowNamed(*page, c.name);
        const QRect r = page->MemberList()->visualRect(page->Members()->index(row));
        const TMemberRowSpots spots = RowSpots(r, page->Members()->Row(row)->Kind(),
                                               page->MemberDelegate()->NameLineWidth(*page->Members()->Row(row), r),
                                               page->MemberDelegate()->Metrics());
        // The mouse is placed in the corner of the row, away from the spots, so the row is hot but
        // no single icon is.
        page->MemberMouseMove(r.topLeft() + QPoint(3, 3));
        const QImage shot = page->MemberList()->viewport()->grab().toImage();
        for (size_t i = 0; i < 3; ++i) {
            const QRect spot = spots.actions[i];
            bool painted = false;
            for (int y = spot.top(); y <= spot.bottom(); ++y)
                for (int x = spot.left(); x <= spot.right(); ++x)
                    painted = painted || shot.pixelColor(x, y) != QColor(235, 245, 255);
            EXPECT_EQ(painted, c.drawn[i]) << c.name.toStdString() << " icon " << i;
        }
    }
}

TEST_F(GroupPage, ACacheFileThatIsNoPictureGivesTheDefaultAndARequest)
{
    Seed({GroupJson("J", 0, 1)});
    // The bad file has to be in the cache before the page fills its rows, because that is when a
    // picture is looked up.
    QDir().mkpath(LogoCacheFolder());
    QFile junk(LogoCachePath("JP000"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    auto page = MakePage();
    ScriptPhotos(0, 2);
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    const int row = RowNamed(*page, "成员JP000");
    ASSERT_GE(row, 0);
    // The flag is read before the event loop runs again, so the row is seen in its first state:
    // the file could not be used, the default stands in, and a download is wanted.
    EXPECT_TRUE(page->Members()->Row(row)->wantsAvatar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->Members()->Row(row)->wantsAvatar; }, 5000))
        << "the avatar arrives and replaces the default";
    QStringList asked;
    for (const QJsonObject& b : Bodies("getphoto"))
        asked << b["cardid"].toString() + b["userid"].toString();
    EXPECT_TRUE(asked.contains("JP000")) << asked.join(',').toStdString();
}

// The part of a row's picture that is drawn at all (not transparent).
QRect DrawnPart(const QPixmap& picture)
{
    // The copy has an alpha channel in a known layout, whatever the pixmap's own format is. The
    // rectangle grows pixel by pixel from a null one, so a picture with nothing drawn gives a null
    // rectangle.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                drawn |= QRect(x, y, 1, 1);
    return drawn;
}

TEST_F(GroupPage, DefaultPicturesTakeThePlaceAPhotoTakes)
{
    Seed({CompanyGroup()});
    QDir().mkpath(LogoCacheFolder());
    QImage photo(200, 200, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // The photo lies in the cache before the page opens, so this row gets its picture at once and
    // wants no download.
    ASSERT_TRUE(photo.save(LogoCachePath("JP000"), "PNG"));
    auto page = MakePage();
    ScriptPhotos(30, 10);  // the rows keep their default pictures while the test looks
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    const TMemberRow* withPhoto = page->Members()->Row(RowNamed(*page, "成员JP000"));
    ASSERT_FALSE(withPhoto->wantsAvatar);
    const QRect photoPart = DrawnPart(withPhoto->picture);
    // The photo of 200 by 200 is scaled down to 40 by 40 and starts 6 pixels in from the left and
    // the top. The default pictures of a person and of a company must cover the same square, or
    // rows would seem to shift as photos arrive.
    EXPECT_EQ(photoPart, QRect(6, 6, 40, 40));
    for (const QString& name : {QStringLiteral("成员JP001"), QStringLiteral("九号公司")}) {
        const TMemberRow* row = page->Members()->Row(RowNamed(*page, name));
        EXPECT_EQ(row->picture.size(), withPhoto->picture.size()) << name.toStdString();
        EXPECT_EQ(DrawnPart(row->picture), photoPart) << name.toStdString();
    }
}

TEST_F(GroupPage, AHostileIdStaysInsideTheCacheFolder)
{
    // The id comes from the service and becomes part of a file name. Taken as it is, "../../x"
    // would lead two folders up from the cache.
    const QString path = QFileInfo(LogoCachePath("../../x")).absoluteFilePath();
    // The slash at the end matters: without it, a neighbouring folder whose name merely begins
    // like the cache folder's would pass.
    EXPECT_TRUE(path.startsWith(QDir(LogoCacheFolder()).absolutePath() + '/')) << path.toStdString();
    EXPECT_FALSE(path.contains(".."));
}

// A way for the list to change while an avatar is on its way. Each one must make the page treat
// the answer as belonging to rows that are gone.
struct LateCase {
    const char* name;
    int action;  // 0 refill, 1 page change, 2 toggle
};

class LateAvatar : public GroupPage, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateAvatar, IsDroppedAfterTheListMovedOn)
{
    Seed({CompanyGroup()});
    auto page = MakePage();
    // Only the first request finds a photo; the loads a refill starts find none (the stand-in
    // knows a portrait of the user's own row).
    ScriptPhotos(0.6, 1);
    // The replies are used in the order they were scripted: the delayed photo goes to the first
    // request, and up to 50 later ones get -911 and no picture.
    standin.Admin(
        "script",
        QJsonDocument(QJsonObject{{"path", "getphoto"}, {"reply", QJsonObject{{"returnCode", -911}}}, {"times", 50}}));
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    const int person = RowNamed(*page, "成员JP000");
    // The list may move on only after a request is out. Its answer then takes 0.6 s, so it is
    // surely for the earlier rows when it comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count("getphoto") >= 1; }, 3000));
    switch (GetParam().action) {
    // A refill builds the rows again from the members already read, Reload asks for the page anew,
    // and a click beside a person's spots is the toggle. A late picture must be dropped after each
    // of them.
    case 0: page->ShowMembers(1, MemberRead::IfNotLoaded); break;
    case 1: page->ShowMembers(1, MemberRead::Reload); break;
    default: ClickBeside(*page, person); break;
    }
    // The avatars of the earlier rows, answered late, have landed once their downloads are over.
    ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
    // The order counts: a finished download hands its picture over through the message queue, so
    // the queue is emptied after the downloads end. The other way round, the last picture could
    // still be waiting.
    ASSERT_TRUE(testsupport::DrainQueued());
    // No photo was offered to any current row, so each person must still want one. Company rows
    // are let through whatever their flag says.
    for (int i = 0; i < page->Members()->Count(); ++i)
        EXPECT_TRUE(page->Members()->Row(i)->wantsAvatar || page->Members()->Row(i)->Kind() == TMemberRowKind::Company)
            << "row " << i << " got a stale avatar";
}

INSTANTIATE_TEST_SUITE_P(Moves, LateAvatar,
                         ::testing::Values(LateCase{"refill", 0}, LateCase{"page_change", 1}, LateCase{"toggle", 2}),
                         [](const auto& i) { return testsupport::CaseName(i.param.name); });

TEST_F(GroupPage, ANegativeTagOnlyFreesThePicture)
{
    Seed({GroupJson("J", 0, 1)});
    auto page = MakePage();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    // The row's key is what an arriving picture is matched by, so it must be the same before and
    // after the message.
    const int keys = page->Members()->Row(0)->key;
    QImage red(52, 52, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The tag -1 belongs to no row. The message still owns the picture, so the page has to take it
    // out and let it go without touching row 0.
    PostWinMessage(page->Id(), winmsg::thumbpage::WM_THUMBNAIL_READY, 0, -1, WinPayload::Of(QImage(red)));
    QApplication::processEvents();
    EXPECT_EQ(page->Members()->Row(0)->key, keys);
    EXPECT_TRUE(page->Members()->Row(0)->wantsAvatar);
}

TEST_F(GroupPage, ContactAvatarsQueueAtOnceAndAtMostThePoolRuns)
{
    QJsonObject g = CompanyGroup();
    QJsonArray contacts;
    // Ten contacts are more than the pool can run at once, so the limit is reached and some
    // requests have to wait.
    for (int i = 0; i < 10; ++i)
        contacts.append(QJsonObject{{"cardid", QStringLiteral("K%1").arg(i)},
                                    {"101", QStringLiteral("联系人%1").arg(i)},
                                    {"102", "九号公司"},
                                    {"companyid", "CO9"}});
    g["contacts"] = contacts;
    Seed({g});
    auto page = MakePage();
    Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
    const double delay = 0.4;
    ScriptPhotos(delay, 20);
    ClickBeside(*page, RowNamed(*page, "九号公司"));  // drops the members' paced loads
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count("getphoto") >= 10; }, 5000));
    std::vector<double> starts;
    for (const QJsonValue& r : Requests("getphoto"))
        starts.push_back(r.toObject()["time"].toDouble());
    int most = 0;
    // For each start t this counts the requests begun by then and not yet answered. With starts at
    // 0, 0.1, 0.2, 0.3 and 0.45, four run at 0.3; at 0.45 the first is over and the count is 4
    // again. The peak always falls on a start, so no other moments need a look.
    for (double t : starts)
        most = std::max(
            most, int(std::count_if(starts.begin(), starts.end(), [&](double s) { return s <= t && t < s + delay; })));
    EXPECT_GE(most, 2) << "contact avatars are not paced";
    EXPECT_LE(most, 4) << "no more than the pool size at once";
}

TEST_F(GroupPage, AReloadAndASettingsSwapDeleteTheOldResourceLists)
{
    Seed({GroupJson("M", 10, 2)});
    auto page = MakePage();
    TGroupTreeItem* m = ChildNamed(page->ManagedRoot(), "群M");
    Select(*page, m);
    const int rows = page->Members()->Count();
    page->Tab(GroupTab::Notices)->click();
    // A QPointer turns null when its widget is deleted, so the deletion can be seen later without
    // reading freed memory.
    QPointer<QWidget> notices = m->Entry()->notices;
    ASSERT_TRUE(notices);
    EXPECT_TRUE(qobject_cast<TfmGroupResdatum*>(notices.data()));
    EXPECT_EQ(page->RightArea()->currentWidget(), notices.data());
    page->Tab(GroupTab::Members)->click();
    page->Tab(GroupTab::Notices)->click();
    EXPECT_EQ(m->Entry()->notices, notices) << "the same list comes back";

    // The load makes new entries, and the notices list goes with the old one. It was the page on
    // show, so the area must fall back to the members first, and the tab must follow.
    page->LoadGroupTree(TPendingRequests::Skip);
    EXPECT_TRUE(notices.isNull());
    EXPECT_EQ(page->RightArea()->currentWidget(), page->MemberArea());
    EXPECT_EQ(page->CurrentTab(), GroupTab::Members);
    ASSERT_EQ(page->Members()->Count(), rows) << "a load leaves the member area alone";
    EXPECT_FALSE(page->Members()->Row(0)->Name().isEmpty());

    // The load built the tree again, so the old item pointer is no longer valid and the group is
    // looked up by name.
    m = ChildNamed(page->ManagedRoot(), "群M");
    Select(*page, m);
    page->Tab(GroupTab::Shares)->click();
    QPointer<QWidget> shares = m->Entry()->shares;
    ASSERT_TRUE(shares);
    // The old address is kept for comparison only. After the swap the entry behind it may be gone,
    // so it must not be read.
    const TGroupEntry* before = m->Entry().get();
    testsupport::ModalDriver modals;
    // The dialog is dismissed without saving, and the entry is replaced all the same. So the
    // shares list is deleted, while the members already read pass to the new entry and need no
    // second request.
    modals.AnswerWith<TfrmGroupSetting>([](TfrmGroupSetting& d) { d.reject(); });
    page->GroupSettingsClick();
    EXPECT_EQ(modals.Answered(), 1);
    EXPECT_NE(m->Entry().get(), before);
    EXPECT_TRUE(shares.isNull());
    EXPECT_EQ(page->CurrentTab(), GroupTab::Members);
    EXPECT_EQ(page->RightArea()->currentWidget(), page->MemberArea());
    EXPECT_TRUE(m->Entry()->membersLoaded) << "the members carry over";
    EXPECT_EQ(m->Entry()->members.size(), size_t(rows));
}

TEST_F(GroupPage, NoticesWithoutASelectedGroupShowNothingNew)
{
    Seed({GroupJson("M", 10, 1)});
    auto page = MakePage();
    // A root is selected, so there is no entry that could own a notices list. The tab still
    // changes, but no page is added to the area on the right.
    const int pages = page->RightArea()->count();
    page->Tab(GroupTab::Notices)->click();
    EXPECT_EQ(page->CurrentTab(), GroupTab::Notices);
    EXPECT_EQ(page->RightArea()->count(), pages);
}

TEST_F(GroupPage, FindAndCreateReloadOnlyWhenTheyJoinedOrCreated)
{
    Seed({GroupJson("M", 10, 1)});
    auto page = MakePage();
    testsupport::ModalDriver modals;
    // Two dialogs are expected, one for the search and one for the creation. The answers take any
    // dialog and dismiss it, which must not count as having joined or created something.
    modals.Answer([](QWidget& d) { static_cast<QDialog&>(d).reject(); });
    modals.Answer([](QWidget& d) { static_cast<QDialog&>(d).reject(); });
    page->SearchGroupsToJoin();
    page->CreateGroup();
    EXPECT_EQ(modals.Answered(), 2);
    // The one reading is the page's own first load.
    EXPECT_EQ(Count("enumgroup"), 1);
}

// The service makes the group, and its answer is cut or names no group: the dialog closes, so
// no second "确定" makes it twice; the page reads its groups again and then tells the outcome,
// and the group shows once.
TEST_F(GroupPage, ACreationOfUnknownOutcomeRereadsTheGroupsAndSaysSo)
{
    // Two ways for a creation to succeed at the service without the page learning the new group's
    // id. Each has its own result code, and with it its own text.
    const struct {
        const char* name;
        QJsonObject script;
        int code;
    } cases[] = {
        {"answer cut", {{"dropafter", true}}, kResultOutcomeUnknown},
        {"made without its id", {{"omit", QJsonArray{"groupid"}}}, kResultMadeWithoutId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seed({GroupJson("M", 10, 1)});
        // The scripted prompter is shared by both rounds, and the check below wants exactly one
        // message from this one.
        prompter.asked.clear();
        auto page = MakePage();
        QJsonObject script = c.script;
        script["path"] = "creategroup";
        standin.Admin("script", QJsonDocument(script));
        testsupport::ModalDriver modals;
        bool closedAfterOneClick = false;
        modals.AnswerWith<TfrmGroupCreate>([&closedAfterOneClick](TfrmGroupCreate& dialog) {
            dialog.NameEdit()->setFocus();
            dialog.NameEdit()->setText(QStringLiteral("新项目组"));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            closedAfterOneClick = !dialog.isVisible();
            // If the dialog is still open, the second click is really made, so the count of
            // creations shows whether a second group would have come of it. Closing by force
            // afterwards keeps the modal loop from hanging the test.
            if (!closedAfterOneClick)
                QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            if (dialog.isVisible())
                dialog.done(2);
        });
        // The counts are taken just before the click and compared as differences, so the reading
        // made by the page's own load does not matter.
        const int reads = Count("enumgroup");
        const int creations = Count("creategroup");
        QTest::mouseClick(page->CreateButton(), Qt::LeftButton);
        EXPECT_EQ(modals.Answered(), 1);
        EXPECT_TRUE(closedAfterOneClick) << "the dialog offered a second creation";
        EXPECT_EQ(Count("creategroup"), creations + 1);
        EXPECT_EQ(Count("enumgroup"), reads + 1) << "the groups were not read again";
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, UnknownOutcomeText(true, c.code));
        int shownRows = 0;
        // Both roots are searched, since either could hold the new group. Each match adds one, so
        // a row under both roots would give 2 and fail.
        for (QTreeWidgetItem* root : {page->ManagedRoot(), page->JoinedRoot()})
            shownRows += ChildNamed(root, "新项目组") != nullptr;
        EXPECT_EQ(shownRows, 1);
    }
}

TEST_F(GroupPage, ThePageAsAUserSeesIt)
{
    QJsonObject g = CompanyGroup();
    QJsonObject members = g["members"].toObject();
    // A member of level 10 is added because a manager's row shows a suffix after the name. It is
    // the longest line that has to fit beside the icons.
    members["P7"] = MemberJson("P7", 10, 0, "王经理");
    g["members"] = members;
    Seed({GroupJson("M", 10, 1), g});
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        auto page = MakePage();
        Select(*page, ChildNamed(page->JoinedRoot(), "群J"));
        ClickBeside(*page, RowNamed(*page, "九号公司"));
        const int hot = RowNamed(*page, "成员JP000");
        const QRect r = page->MemberList()->visualRect(page->Members()->index(hot));
        page->MemberMouseMove(r.topLeft() + QPoint(120, 26));
        const QImage shot = testsupport::Screenshot(*page, QStringLiteral("grouppage_%1").arg(language));
        // The picture covers the whole page, so an area given in a widget's own coordinates is
        // moved to the page's before its pixels are read.
        const auto in = [&](QWidget* w, const QRect& area) {
            return QRect(w->mapTo(page.get(), area.topLeft()), area.size());
        };

        // A strip of 280 by 30 pixels near the lower edge, where this short tree has no rows, so
        // it shows the tree's plain background.
        const QRect treeBottom =
            in(page->Tree()->viewport(), QRect(0, page->Tree()->viewport()->height() - 40, 280, 30));
        EXPECT_GT(testsupport::ColourShare(shot, treeBottom, QColor(235, 241, 245)), 0.95) << language.toStdString();
        EXPECT_GT(testsupport::ColourShare(shot, in(page->TabIndicator(), page->TabIndicator()->rect()),
                                           QColor(16, 137, 227)),
                  0.95);
        // The indicator and the box around the tab have to start at the same x, which places the
        // mark under the tab that is chosen.
        EXPECT_EQ(page->TabIndicator()->x(), page->Tab(GroupTab::Members)->parentWidget()->x());
        for (GroupTab shown : {GroupTab::Members, GroupTab::Notices, GroupTab::Shares}) {
            auto* tab = page->Tab(shown);
            // A translated caption can be much longer than the Chinese one, so the text is
            // measured with the control's own font in each language; wider than the control, it
            // would be cut off.
            EXPECT_LE(tab->fontMetrics().horizontalAdvance(tab->text()), tab->width())
                << language.toStdString() << tab->objectName().toStdString();
        }
        for (TButtonLabel* b : {page->CreateButton(), page->SearchButton()})
            EXPECT_LE(b->Label()->fontMetrics().horizontalAdvance(b->Caption()), b->width()) << language.toStdString();
        // The patch of 10 by 10 lies close to the row's corner, clear of picture and text, so it
        // shows the background colour alone.
        EXPECT_GT(testsupport::ColourShare(shot,
                                           in(page->MemberList()->viewport(), QRect(r.left() + 5, r.top() + 2, 10, 10)),
                                           QColor(235, 245, 255)),
                  0.95)
            << "the row under the mouse";
        const QRect contact = page->MemberList()->visualRect(page->Members()->index(RowNamed(*page, "C")));
        EXPECT_GT(
            testsupport::ColourShare(
                shot, in(page->MemberList()->viewport(), QRect(contact.left(), contact.top() + 10, 60, 30)), Qt::white),
            0.95)
            << "contacts are indented past 60 px";
        // Pictures stay inside their rows, clear of the lines between them.
        const QRect own =
            page->MemberList()->visualRect(page->Members()->index(RowNamed(*page, QStringLiteral("演示用户"))));
        // The column through the middle of the picture is where a picture that is too tall or
        // placed wrongly would reach the row's edges. The pixels just inside the top and the
        // bottom must be plain white.
        const int pictureMiddle = RowPictureLeft(own, TMemberRowKind::Person) + kMemberPictureSize / 2;
        for (const int y : {own.top() + 1, own.bottom() - 2})
            EXPECT_EQ(shot.pixelColor(page->MemberList()->viewport()->mapTo(page.get(), QPoint(pictureMiddle, y))),
                      QColor(Qt::white))
                << language.toStdString() << " y " << y - own.top();
        const TMemberRow& manager = *page->Members()->Row(RowNamed(*page, "王经理"));
        EXPECT_TRUE(page->MemberDelegate()->NameLine(manager).endsWith(']'));
        // The room for a name is the row's width less the 346 pixels kept at the right and less
        // the place where the text begins.
        EXPECT_LE(page->MemberDelegate()->NameLineWidth(manager, r),
                  r.width() - 346 - RowTextLeft(r, TMemberRowKind::Person))
            << "a manager's name with its suffix stays left of the icons";
    }
}

// Tab crosses the strip above the members as it reads, left to right: the three tabs, 更多,
// then 刷新 at the right end.
TEST_F(GroupPage, TabCrossesTheTabStripLeftToRight)
{
    Seed({GroupJson("M", 10, 1)});
    auto page = MakePage();
    // Tab moves the focus only within the active window, and focusWidget is null while no window
    // of the program is active.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    // The order of the tab keys means nothing unless the controls really stand in that order on
    // screen, so the places of the last two are compared first.
    ASSERT_LT(page->More()->mapTo(page.get(), QPoint()).x(), page->Refresh()->mapTo(page.get(), QPoint()).x());
    page->Tab(GroupTab::Members)->setFocus(Qt::TabFocusReason);
    // The walk begins with the tab that holds the focus, so four presses give the five controls in
    // the list below.
    QList<QWidget*> walked{QApplication::focusWidget()};
    for (int press = 0; press < 4; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget());
    }
    EXPECT_EQ(walked,
              (QList<QWidget*>{page->Tab(GroupTab::Members), page->Tab(GroupTab::Notices), page->Tab(GroupTab::Shares),
                               page->More(), page->Refresh()}));
}

TEST_F(GroupPage, TheAreaMakesTheGroupsPage)
{
    Seed({});
    RegisterGroupsArea();
    QWidget owner;
    // The frame has both a parent and a unique_ptr. It is declared after the owner and so is
    // destroyed first, which takes it out of the owner's children; the other way round it would be
    // deleted twice.
    std::unique_ptr<TfmBaseP> frame(CreateAreaFrame(area::kGroups, &owner));
    EXPECT_TRUE(qobject_cast<TfmGroup*>(frame.get()));
    // The table of area factories outlives the test, so the entry is cleared and later tests begin
    // without it.
    RegisterAreaFactory(area::kGroups, nullptr);
}

}  // namespace
