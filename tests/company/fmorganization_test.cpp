// The organisation tree against the stand-in: captions, one fetch per level and per card,
// the two actions and what they send.
#include "card/imagecard.h"
#include "company/companyops.h"
#include "company/fmorganization.h"
#include "company/panesplitter.h"
#include "core/data/userinfo.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/casename.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/screenshot.h"
#include "tests/common/whenup.h"
#include "tests/company/directoryfixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Builds a directory member for the pure checks below. In the tables of these checks type 1 stands
// for a department and 0 for a person. The user id is not a parameter, so a test that depends on
// it sets it on the returned value.
tagEnumDepartMemberParam Entry(const QString& name, int type, int count = 0, const QString& title = {}, int status = 1,
                               const QString& generalid = QStringLiteral("P1"))
{
    tagEnumDepartMemberParam m;
    m.name = name;
    m.type = type;
    m.count = count;
    m.title = title;
    m.status = status;
    m.generalid = generalid;
    return m;
}

TEST(OrgNodeCaption, DepartmentsCountAndPeopleTheirTitle)
{
    // The last two rows put percent markers into the data. Building the caption with chained
    // QString::arg calls would break them: "%1 (%2)" filled with "50%1 off" gives "50%1 off (%2)",
    // and the following arg(3) replaces the lowest marker, yielding "503 off (%2)". Names and
    // titles must come through unchanged.
    const struct {
        tagEnumDepartMemberParam member;
        QString caption;
    } cases[] = {
        {Entry("Sales", 1, 5), "Sales (5)"},
        {Entry("Empty", 1, 0), "Empty (0)"},
        {Entry("Li", 0, 0, "Manager"), "Li - [Manager]"},
        {Entry("Li", 0), "Li"},
        {Entry("50%1 off", 1, 3), "50%1 off (3)"},
        {Entry("%2 odd", 0, 0, "%1"), "%2 odd - [%1]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrgNodeCaption(c.member), c.caption) << c.caption.toStdString();
}

TEST(OrgActionsAllowed, OnlyActiveColleaguesOtherThanTheUser)
{
    // The first row is the one allowed case. Each other row departs from it in a single field (own
    // card, status 0 or 2, department, own user id), except the one that combines status 0 with
    // the own card. A rule dropped from the function therefore fails a row of its own.
    const struct {
        int status;
        QString generalid;
        QString userid;
        int type;
        bool allowed;
    } cases[] = {
        {1, "P3", "u3", 0, true},   {1, "CC1", "u3", 0, false}, {0, "P3", "u3", 0, false}, {2, "P3", "u3", 0, false},
        {0, "CC1", "u3", 0, false}, {1, "P3", "u3", 1, false},  {1, "P3", "me", 0, false},
    };
    for (const auto& c : cases) {
        tagEnumDepartMemberParam m = Entry("x", c.type, 0, {}, c.status, c.generalid);
        m.userid = c.userid;
        EXPECT_EQ(OrgActionsAllowed(m, "CC1", "me"), c.allowed)
            << c.status << " " << c.generalid.toStdString() << " " << c.userid.toStdString() << " " << c.type;
    }
}

class Organization : public DirectoryFixture {
protected:
    // Returns a frame that has already loaded its top level, which is why tests read the tree
    // straight away and count that first enumdepartmember request in their totals. The card id
    // passed in is the user's own card within the company.
    std::unique_ptr<TfmOrganization> Shown(const QString& ownCardId = QStringLiteral("CC1"))
    {
        auto frame = std::make_unique<TfmOrganization>();
        frame->resize(847, 400);
        frame->show();
        frame->ShowCompany(Company(ownCardId));
        return frame;
    }
    // The item captioned `caption` anywhere in the tree.
    static QTreeWidgetItem* Item(TfmOrganization& f, const QString& caption)
    {
        // The search reaches collapsed levels too, but an item exists only after its department
        // has been loaded, so null also means "not loaded yet". The tree owns the item, and a
        // refresh invalidates the pointer.
        const auto found = f.OrgTree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Selects from code instead of by mouse. Making the current item current again changes
    // nothing, so tests that want a second selection of a row go to another row first.
    static void Select(TfmOrganization& f, const QString& caption)
    {
        QTreeWidgetItem* item = Item(f, caption);
        // A fatal assertion leaves only this helper. The calling test records the failure and runs
        // on.
        ASSERT_TRUE(item) << caption.toStdString();
        f.OrgTree()->setCurrentItem(item);
        QCoreApplication::processEvents();  // the frame takes the change up from the event loop
    }
    // Captions of the direct children in tree order. The item must not be null.
    static QStringList Children(QTreeWidgetItem* item)
    {
        QStringList out;
        for (int i = 0; i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }
    // A widget counts as visible only while its ancestors are shown too, so this needs the frame
    // on screen.
    static bool Enabled(QWidget* button) { return button->isVisible() && button->isEnabled(); }
};

TEST_F(Organization, TopLevelAndDepartmentsLoadOncePerLevel)
{
    auto f = Shown();
    QStringList top;
    for (int i = 0; i < f->OrgTree()->topLevelItemCount(); ++i)
        top << f->OrgTree()->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"销售部 (2)", "吴六 - [设计师]", "郑八"}));
    ASSERT_EQ(Bodies("enumdepartmember").size(), 1);
    EXPECT_EQ(Bodies("enumdepartmember")[0]["departid"].toString(), "CO1");

    Select(*f, "销售部 (2)");
    EXPECT_EQ(Count("downcard"), 0) << "a department never fetches a card";
    EXPECT_EQ(Children(Item(*f, "销售部 (2)")), (QStringList{"华东组 (1)", "演示用户 - [经理]", "张三"}));
    EXPECT_TRUE(Item(*f, "销售部 (2)")->isExpanded());
    // Leaving the department and coming back forces a second selection of it. The detour fetches
    // 郑八's card, which is the one download counted at the end.
    Select(*f, "郑八");
    Select(*f, "销售部 (2)");
    const QList<QJsonObject> asked = Bodies("enumdepartmember");
    // One request for the company's top level and one for the department, although the department
    // was selected twice.
    ASSERT_EQ(asked.size(), 2) << "a department is asked for once";
    EXPECT_EQ(asked[1]["departid"].toString(), "DP1");
    EXPECT_EQ(asked[1]["pageno"].toInt(), 0);
    EXPECT_EQ(asked[1]["countperpage"].toInt(), 0);

    Select(*f, "华东组 (1)");
    EXPECT_EQ(Children(Item(*f, "华东组 (1)")), QStringList{"钱七"});
    EXPECT_EQ(Count("downcard"), 1) << "only 郑八's card";
    EXPECT_FALSE(f->Splitter()->PaneShown());
}

// The company page may take the frame along while a department's level is fetched: the
// fetch a click on the tree starts must not have the tree's own code under it, which would go
// on in the freed tree after the wait, and its failure is not shown over the gone frame.
TEST_F(Organization, AFrameGoneWhileADepartmentWaitsEndsQuietly)
{
    auto f = Shown();
    // Turns null when the frame is destroyed, so it can still be asked after f has been reset.
    QPointer<TfmOrganization> watched(f.get());
    QTreeWidget* tree = f->OrgTree();
    const QRect row = tree->visualItemRect(Item(*f, "销售部 (2)"));
    // The fetch waits on a thread of its own, and is answered only after the frame went.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumdepartmember"}, {"delay", 2.0}}));
    testsupport::JoiningOperationRunner threads;
    testsupport::WhenUp<TfrmShowInfo>([&f](TfrmShowInfo&) { f.reset(); });
    // The click must return before the fetch begins. If the fetch ran inside it, the viewport
    // would be freed while its own mouse event was still being delivered.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    // The deferred selection is handled here, and with it the fetch, the wait box and the end of
    // the frame.
    QCoreApplication::processEvents();
    // Puts the fixture's runner back while the local one still exists, so that no later operation
    // is handed to a runner that has gone out of scope.
    SetOperationRunner(&sync);
    EXPECT_TRUE(watched.isNull());
    // The fetch's thread may not have reached the stand-in yet when the frame went.
    threads.WaitAll();
    // The top level loaded by Shown, and the department whose answer came too late.
    EXPECT_EQ(Count("enumdepartmember"), 2);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(Organization, FailedDepartmentIsAskedAgainAndAnEmptyOneNever)
{
    auto f = Shown();
    // The scripted answer serves one request: the retry further down gets the ordinary three
    // members again.
    standin.Script("enumdepartmember", R"({"returnCode":-2502})");
    Select(*f, "销售部 (2)");
    TListState& state = *f->TreeState();
    ASSERT_EQ(state.Shown(), ListRead::Failed);
    EXPECT_TRUE(state.TextLabel()->text().endsWith(ErrorCodeText(-2502))) << state.TextLabel()->text().toStdString();
    EXPECT_TRUE(prompter.asked.empty()) << "told over the tree, not in a box";
    EXPECT_EQ(Item(*f, "销售部 (2)")->childCount(), 0);
    Select(*f, "郑八");
    EXPECT_EQ(state.Shown(), ListRead::Rows) << "another row is not the failed department";
    Select(*f, "销售部 (2)");
    EXPECT_EQ(Count("enumdepartmember"), 3) << "top level, the failure, the retry";
    EXPECT_EQ(Item(*f, "销售部 (2)")->childCount(), 3);

    // A successful answer without members leaves the same childless item as a failure does.
    // Whether a level was loaded therefore cannot be read from the child count; it has to be
    // remembered separately.
    standin.Script("enumdepartmember", R"({"returnCode":0,"returnValue":{"tcount":0,"members":[]}})");
    Select(*f, "华东组 (1)");
    EXPECT_EQ(Item(*f, "华东组 (1)")->childCount(), 0);
    Select(*f, "张三");
    Select(*f, "华东组 (1)");
    // The three requests from before plus the one for the empty department. Selecting 张三 asks for
    // a card, not for a level.
    EXPECT_EQ(Count("enumdepartmember"), 4) << "an empty department is not asked again";
}

TEST_F(Organization, PersonCardIsFetchedOnceAndShown)
{
    auto f = Shown();
    Select(*f, "销售部 (2)");
    Select(*f, "张三");
    // The step back to the department makes the next line a real selection change.
    Select(*f, "销售部 (2)");
    Select(*f, "张三");
    const QList<QJsonObject> asked = Bodies("downcard");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0]["cardid"].toString(), "P3");
    EXPECT_EQ(asked[0]["cardclass"].toInt(), 10);
    EXPECT_EQ(asked[0]["addtioninfo"].toString(), "CO1");
    TRecordingCardView* view = Recorder(f->CardView());
    ASSERT_TRUE(view);
    // Both selections draw the card, the second one without a download, and the two drawings must
    // be identical.
    ASSERT_EQ(view->shown.size(), 2);
    EXPECT_TRUE(view->shown[1].contains("张三"));
    EXPECT_EQ(view->shown[0], view->shown[1]);
    EXPECT_DOUBLE_EQ(view->zoom, 1.2);
    EXPECT_EQ(view->layout, CardSideLayout::Stacked);
    EXPECT_EQ(view->cardId, "P3");
    EXPECT_TRUE(f->Splitter()->PaneShown());
}

TEST_F(Organization, PictureCardIsConvertedOnceAndCachedConverted)
{
    auto f = Shown();
    Select(*f, "吴六 - [设计师]");
    ASSERT_EQ(Count("downcard"), 1);
    // The node belongs to the frame and holds the cached card. It stays valid here because the
    // tree is not reloaded before the last comparison.
    const TOrgNode* node = f->NodeOf(Item(*f, "吴六 - [设计师]"));
    ASSERT_TRUE(node);
    EXPECT_FALSE(IsImageCardXml(node->cardXml)) << "the cache holds the converted card";
    EXPECT_EQ(GetCardItemText(node->cardXml, "101"), "吴六");
    EXPECT_FALSE(node->cardXml.isEmpty());
    Select(*f, "郑八");
    Select(*f, "吴六 - [设计师]");
    EXPECT_EQ(Count("downcard"), 2) << "only 郑八's card was fetched in between";
    TRecordingCardView* view = Recorder(f->CardView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->shown.last(), node->cardXml);
    // The first drawing came straight from the download, the last from the cache. Both must equal
    // the converted text, so the picture form is never what gets drawn.
    EXPECT_EQ(view->shown.first(), node->cardXml);
}

TEST_F(Organization, ButtonsFollowStatusAndOwnEntry)
{
    tagLoginParam me;
    me.userid = QStringLiteral("10001");
    g_UserInfo.Set(me);
    // The user info is global, so it is cleared on every way out, including an assertion that ends
    // the test early.
    const auto loggedOut = qScopeGuard([] { g_UserInfo.Clear(); });
    // P3 is 张三's card. With it as the own card, the test covers both ways of being oneself: by
    // card for 张三 and by account for 演示用户.
    auto f = Shown(QStringLiteral("P3"));
    // Uses real mouse clicks on the row's rectangle. A row inside a department can be hit only
    // once that department is expanded, so the department is clicked first.
    const auto click = [&f](const QString& caption) {
        QTreeWidgetItem* item = Item(*f, caption);
        ASSERT_TRUE(item) << caption.toStdString();
        QTest::mouseClick(f->OrgTree()->viewport(), Qt::LeftButton, {}, f->OrgTree()->visualItemRect(item).center());
        QCoreApplication::processEvents();
    };
    EXPECT_FALSE(f->ExchangeButton()->isVisible()) << "hidden until a colleague is chosen";
    click("郑八");
    EXPECT_FALSE(f->ExchangeButton()->isVisible()) << "an inactive member shows no buttons";
    click("吴六 - [设计师]");
    EXPECT_TRUE(Enabled(f->ExchangeButton()));
    EXPECT_TRUE(Enabled(f->MessageButton()));
    click("销售部 (2)");
    click("张三");
    EXPECT_TRUE(f->ExchangeButton()->isVisible()) << "once shown they stay";
    EXPECT_FALSE(f->ExchangeButton()->isEnabled()) << "the user's own card";
    EXPECT_FALSE(f->MessageButton()->isEnabled());
    TRecordingCardView* view = Recorder(f->CardView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->cardId, "P3") << "the own card is shown all the same";
    click("演示用户 - [经理]");
    EXPECT_FALSE(f->ExchangeButton()->isEnabled()) << "the user's own account";
    EXPECT_FALSE(f->MessageButton()->isEnabled());
    click("销售部 (2)");
    EXPECT_FALSE(f->ExchangeButton()->isEnabled()) << "every selection disables them first";
}

// The tree's icons are blue marks and its selection is blue: on a selected row the mark takes the
// colour of the row's text, or it vanishes.
TEST_F(Organization, TheIconOfASelectedRowStandsOutOfTheSelection)
{
    auto f = Shown();
    QTreeWidget* tree = f->OrgTree();
    const QColor selection = tree->palette().color(QPalette::Highlight);
    for (const char* caption : {"销售部 (2)", "吴六 - [设计师]"}) {
        QTreeWidgetItem* item = Item(*f, caption);
        ASSERT_TRUE(item) << caption;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QCoreApplication::processEvents();
        ASSERT_TRUE(item->isSelected()) << caption;
        const QRect row = tree->visualItemRect(item);
        const QImage shot = tree->viewport()->grab().toImage();
        // Proves that the row really is painted in the selection colour. Without this, the icon
        // check below would also pass on a row that was never highlighted.
        ASSERT_GT(testsupport::ColourShare(shot, row, selection, 8), 0.5) << caption;
        // The icon slot is taken from the left edge of the row, one icon width wide and the full
        // row height.
        const QRect icon(row.left(), row.top(), tree->iconSize().width(), row.height());
        // Pixels of the icon slot far from the selection on some channel: the mark that shows.
        EXPECT_GT(1.0 - testsupport::ColourShare(shot, icon, selection, 100), 0.05)
            << caption << " " << testsupport::PixelText(shot, icon.center()).toStdString();
    }
}

TEST_F(Organization, RefreshWithAPersonSelectedAsksOnlyForTheTopLevel)
{
    auto f = Shown();
    Select(*f, "销售部 (2)");
    Select(*f, "张三");
    ASSERT_TRUE(f->ExchangeButton()->isEnabled());
    // Drops the requests made so far, so the counts below start at the refresh.
    ClearRequests();
    f->RefreshButton()->click();
    EXPECT_EQ(Count("enumdepartmember"), 1);
    // Clearing a tree that has a current item can move the current item along the rows still left.
    // Handling those changes would fetch cards or levels for rows about to disappear.
    EXPECT_EQ(Count("downcard"), 0) << "no selection change was handled during the clear";
    EXPECT_FALSE(f->ExchangeButton()->isEnabled());
    EXPECT_FALSE(f->MessageButton()->isEnabled());
    EXPECT_EQ(f->OrgTree()->topLevelItemCount(), 3);
    EXPECT_EQ(Item(*f, "张三"), nullptr) << "the department is closed again";
    Select(*f, "销售部 (2)");
    // The refresh itself and the department's level, loaded anew although it had been loaded
    // before the refresh.
    EXPECT_EQ(Count("enumdepartmember"), 2) << "a reload forgets the levels";
}

TEST_F(Organization, SuspendedTreeIgnoresSelections)
{
    auto f = Shown();
    f->SuspendTreeEvents();
    Select(*f, "销售部 (2)");
    // The single request is the top level from Shown; the selection added none.
    EXPECT_EQ(Count("enumdepartmember"), 1);
    EXPECT_FALSE(f->TreeReady());
}

TEST_F(Organization, SendMessageRaisesTheChatRequestFieldByField)
{
    auto f = Shown();
    std::vector<tagOneSendMsgParam> sent;
    f->OnRequest = [&sent](TFrameRequest& r) {
        ASSERT_EQ(r.kind, MainRequest::OpenChat);
        auto* chat = r.PayloadOf<MainRequest::OpenChat, std::unique_ptr<tagOneSendMsgParam>>();
        ASSERT_TRUE(chat && *chat);
        // Copies the request, because the payload is owned by a unique_ptr inside the frame
        // request and the test looks at it after the handler has returned.
        sent.push_back(**chat);
    };
    f->MessageButton()->click();
    EXPECT_TRUE(sent.empty()) << "nothing selected";
    Select(*f, "销售部 (2)");
    f->MessageButton()->click();
    EXPECT_TRUE(sent.empty()) << "a department";
    Select(*f, "张三");
    f->MessageButton()->click();
    ASSERT_EQ(sent.size(), 1u);
    const TOrgNode* node = f->NodeOf(Item(*f, "张三"));
    ASSERT_TRUE(node);
    EXPECT_EQ(sent[0].peerId, "P3");
    EXPECT_EQ(sent[0].displayName, "张三");
    EXPECT_EQ(sent[0].chatKind, 10);
    EXPECT_EQ(sent[0].text1, "P3");
    // The card text sent along is the one cached on the node by the selection.
    EXPECT_EQ(sent[0].text2, node->cardXml);
    EXPECT_FALSE(sent[0].text2.isEmpty());
    EXPECT_EQ(sent[0].text3, "CO1");
    EXPECT_TRUE(sent[0].recipients.isEmpty());
    EXPECT_EQ(sent[0].mode, ChatRequestMode::Open);
}

TEST_F(Organization, ExchangeSendsFromTheCompanyCardAndReportsTheOutcome)
{
    auto f = Shown();
    Select(*f, "销售部 (2)");
    Select(*f, "张三");
    f->ExchangeButton()->click();
    const QList<QJsonObject> sent = Bodies("excard");
    ASSERT_EQ(sent.size(), 1);
    // The sender is the own company card given to Shown, the peer the selected member's card.
    EXPECT_EQ(sent[0]["cardid"].toString(), "CC1");
    EXPECT_EQ(sent[0]["peercardid"].toString(), "P3");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, LoadResText(146));

    // The second exchange fails, and its error text must arrive as one further message after the
    // success text.
    standin.Script("excard", R"({"returnCode":-1401})");
    f->ExchangeButton()->click();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, ErrorCodeText(-1401));
}

TEST_F(Organization, AFailedTopLevelIsToldOverTheTreeUntilRetryOrRefresh)
{
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "Retry" : "Refresh");
        // Scripted before the frame exists, because Shown already requests the top level. Each
        // round builds a new frame, so the second way of recovering starts from a failure of its
        // own.
        standin.Script("enumdepartmember", R"({"returnCode":-2502})");
        auto f = Shown();
        EXPECT_EQ(f->OrgTree()->topLevelItemCount(), 0);
        ASSERT_EQ(f->TreeState()->Shown(), ListRead::Failed);
        EXPECT_TRUE(prompter.asked.empty()) << "told over the tree, not in a box";
        if (retry)
            QTest::mouseClick(f->TreeState()->RetryLink(), Qt::LeftButton);
        else
            f->RefreshButton()->click();
        EXPECT_EQ(f->TreeState()->Shown(), ListRead::Rows);
        EXPECT_EQ(f->OrgTree()->topLevelItemCount(), 3);
    }
}

}  // namespace
