// The discussion-group panel against the stand-in: its menu by the user's level and what each
// item sends, leaving a group from the company page, inviting colleagues, the QR code and the
// tabs with their refresh.
#include "company/addmember.h"
#include "company/companykinds.h"
#include "company/companyrows.h"
#include "company/defgroupframes.h"
#include "company/defgroupinfo.h"
#include "company/fmdefgrouppanel.h"
#include "company/fmdeptcardview.h"
#include "company/resources/fmnotice.h"
#include "core/net/serviceaddress.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/group2dqrcode.h"
#include "shell/areas/windowhooks.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/tabs/deftabbtn.h"
#include "tests/common/modaldriver.h"
#include "tests/common/testsupport.h"
#include "tests/company/companyfixture.h"
#include "tests/company/directoryfixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One call of the panel's OnRequestText, copied so that a test can look at it after the handler
// has returned.
struct Raised {
    TRequestKind kind;
    QString text;
};

class DefGroupPanel : public DirectoryFixture {
protected:
    // Gives a visible panel for a group of company CO1 at the wanted level. Only the id follows
    // groupId; the name stays that of Group(), so messages speak of 销售部讨论组 for G1 and CG2 too.
    std::unique_ptr<TfmDefGroupPanel> Panel(int myLevel, const QString& groupId = QStringLiteral("CG1"))
    {
        auto p = std::make_unique<TfmDefGroupPanel>();
        p->resize(784, 700);
        p->show();
        tagEnumGroupParam group = Group(myLevel);
        group.groupid = groupId;
        p->SetGroup(group, QStringLiteral("CO1"), QStringLiteral("演示公司"));
        p->OnRequestText = [this](const TFrameTextRequest& r) { raised.push_back({r.kind, r.text}); };
        p->ShowMembers();
        // Drops the requests that ShowMembers caused. A test that later counts one
        // "enumgroupmember" therefore counts a fresh listing, not this first one.
        ClearRequests();
        return p;
    }
    // The texts of the boxes asked so far, in order. Comparing the whole list also proves that no
    // further box came. Panel() does not empty it, so a test that loops over cases has to.
    QStringList Boxes() const
    {
        QStringList out;
        for (const auto& q : prompter.asked)
            out << q.text;
        return out;
    }
    // Reads the visible flag of the actions, which needs no opened menu. The flags depend on the
    // level, so PrepareGroupMenu has to run first.
    static QStringList Shown(const QMenu* menu)
    {
        QStringList out;
        for (const QAction* a : menu->actions())
            if (a->isVisible())
                out << a->text();
        return out;
    }

    // Filled by the hook that Panel() sets. It belongs to the fixture, so it gathers the calls of
    // successive panels until a test clears it.
    std::vector<Raised> raised;
};

TEST_F(DefGroupPanel, MenuByLevelAndWhatEachActionSends)
{
    const QStringList always{"发送消息", "资料和设置", "邀请加入", "二维码"};
    struct Case {
        int level;
        QString group;  // one the demo user belongs to, a fresh one each time
        QString last;   // the item after the four that always show
        QString path;   // the request of that item
    };
    const Case cases[] = {
        {0, "CG1", "退出讨论组", "exitgroup"},
        // Level 1-9 is no administrator: offered "退出讨论组", it also acts.
        {5, "G1", "退出讨论组", "exitgroup"},
        {10, "CG2", "删除讨论组", "dismissgroup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        raised.clear();
        prompter.asked.clear();
        ClearRequests();
        auto p = Panel(c.level, c.group);
        p->PrepareGroupMenu();
        // Equality of the full lists checks order and absence together: at level 5 there are
        // exactly five texts, ending in 退出讨论组, and 删除讨论组 is not among them.
        EXPECT_EQ(Shown(p->GroupMenu()), always + QStringList{c.last});

        // One answer for the question and one for the success notice that follows; 1 confirms,
        // where the cancelling test gives 2.
        prompter.infoAnswers = {1, 1};
        // The border lies between 9 and 10: levels 0 and 5 take the exit action, level 10 the
        // delete action.
        QAction* item = c.level > 9 ? p->DeleteAction() : p->ExitAction();
        item->trigger();
        ASSERT_EQ(Bodies(c.path).size(), 1);
        EXPECT_EQ(Bodies(c.path)[0], (QJsonObject{{"groupid", c.group}}));
        EXPECT_EQ(Boxes().size(), 2);
        EXPECT_EQ(Boxes().value(1), LoadResText(146));
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].kind, DefGroupRequest::GroupGone);

        // The other one does nothing for this level.
        QAction* other = c.level > 9 ? p->ExitAction() : p->DeleteAction();
        // Triggered from code although the menu does not offer it at this level; at level 10 no
        // "exitgroup" may go out, at 0 and 5 no "dismissgroup".
        other->trigger();
        EXPECT_TRUE(Bodies(c.level > 9 ? "exitgroup" : "dismissgroup").isEmpty());
    }
}

TEST_F(DefGroupPanel, SendMessageAsksTheOwner)
{
    auto p = Panel(0);
    // The panel passes the wish on through OnRequestText; opening a conversation is left to
    // whoever owns the panel.
    p->SendMsgAction()->trigger();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].kind, DefGroupRequest::SendMessage);
}

TEST_F(DefGroupPanel, CancelledConfirmationsSendNothing)
{
    // Level 0 reaches the exit question and level 10 the delete question. Both can use CG1, as a
    // cancelled case sends nothing that would change the group.
    for (int level : {0, 10}) {
        auto p = Panel(level);
        // A single answer is enough, because the handler has to stop at the question.
        prompter.infoAnswers = {2};
        (level > 9 ? p->DeleteAction() : p->ExitAction())->trigger();
        EXPECT_TRUE(Bodies("exitgroup").isEmpty());
        EXPECT_TRUE(Bodies("dismissgroup").isEmpty());
        EXPECT_TRUE(raised.empty());
    }
}

TEST_F(DefGroupPanel, RefusedLeaveShowsTheCodeAndKeepsThePanel)
{
    auto p = Panel(0);
    standin.Script("exitgroup", R"({"returnCode":-2303})");
    prompter.infoAnswers = {1, 1};
    p->ExitAction()->trigger();
    // The list holds the question and the text of the code, and nothing else: the success notice
    // must not follow a refusal.
    EXPECT_EQ(Boxes(),
              (QStringList{"您确定要退出[ " + IsolatedName(QStringLiteral("销售部讨论组")) + " ]吗？",
                           ErrorCodeText(-2303)}));
    // Without GroupGone the owner keeps the panel. The count of relogin prompts below stays at 0,
    // so this code is not taken for a lost session.
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(relogins, 0);
}

TEST_F(DefGroupPanel, GroupDataCopiesTheReplyAndReportsTheNewName)
{
    auto p = Panel(10);
    testsupport::ModalDriver driver;
    QString shownName;
    // The answer runs while trigger() below is still inside the modal dialog. The name has to be
    // copied out here, since the dialog is gone when trigger() returns; capturing locals by
    // reference works for the same reason.
    driver.AnswerWith<TfrmDefGroupInfo>([&](TfrmDefGroupInfo& d) {
        shownName = d.NameEdit()->text();
        // The blanks around the name are deliberate: the group and the report to the owner must
        // both hold it trimmed, as checked below.
        d.NameEdit()->setText(QStringLiteral(" 新名字 "));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    prompter.infoAnswers = {1};
    p->ManageAction()->trigger();
    // Zero shows that the dialog came and the answer ran; otherwise shownName would merely be
    // unset.
    EXPECT_EQ(driver.Pending(), 0);
    ASSERT_EQ(Bodies("getgroupinfo").size(), 1);
    EXPECT_EQ(Bodies("getgroupinfo")[0], (QJsonObject{{"groupid", "CG1"}, {"flag", 1}}));
    EXPECT_EQ(shownName, "销售部讨论组");
    // The fixture's Group() sets no memcount, so 31 can be seen here only if the panel took the
    // fetched data over.
    EXPECT_EQ(p->Group().memcount, 31) << "the reply's count";
    ASSERT_EQ(Bodies("modifygroup").size(), 1);
    EXPECT_EQ(p->Group().groupname, "新名字");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].kind, DefGroupRequest::GroupChanged);
    EXPECT_EQ(raised[0].text, "新名字");
}

TEST_F(DefGroupPanel, GroupDataClosedUnsavedReportsNothing)
{
    auto p = Panel(10);
    testsupport::ModalDriver driver;
    // Ends the dialog with 2 without touching its OK button, so neither a "modifygroup" nor a
    // GroupChanged may result.
    driver.AnswerWith<TfrmDefGroupInfo>([](TfrmDefGroupInfo& d) { d.done(2); });
    p->ManageAction()->trigger();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(Bodies("modifygroup").isEmpty());
}

TEST_F(DefGroupPanel, GroupDataFetchFailureShowsTheCodeAndNoDialog)
{
    auto p = Panel(10);
    // The fetch comes before the dialog, so its failure must keep the dialog from opening. No
    // driver is set up here, and nothing would answer a dialog that did open.
    standin.Script("getgroupinfo", R"({"returnCode":-2301})");
    p->ManageAction()->trigger();
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-2301)});
    EXPECT_TRUE(raised.empty());
}

// Picks the named people in the picker, then confirms; "node:X" first opens department X.
void Pick(TfrmAddMember& d, const QStringList& names)
{
    // Order matters: ids go out in the order of picking, and a person can be found only while the
    // list shows the department opened before.
    for (const QString& name : names) {
        if (name.startsWith("node:")) {
            // The 5 skips "node:", so "node:销售部" looks for 销售部 at any depth. With no match or
            // several the tree stays put, and the next person missing from the list reports it.
            const auto nodes = d.DepartmentTree()->findItems(name.mid(5), Qt::MatchExactly | Qt::MatchRecursive);
            if (nodes.size() == 1)
                d.DepartmentTree()->setCurrentItem(nodes.front());
            QCoreApplication::processEvents();  // the picker takes the change up from the event loop
            continue;
        }
        const auto found = d.PeopleList()->findItems(name, Qt::MatchExactly);
        // Two equal rows are refused like none, since the click could hit the wrong person. The
        // dialog must be closed before returning, or the modal loop would keep the test waiting.
        if (found.size() != 1) {
            QStringList rows;
            for (int r = 0; r < d.PeopleList()->count(); ++r)
                rows << d.PeopleList()->item(r)->text();
            ADD_FAILURE() << "no row " << name.toStdString() << " among " << rows.join(", ").toStdString();
            d.done(2);
            return;
        }
        // A real click in viewport coordinates, which visualItemRect gives: 100 pixels from the
        // row's left edge and at half its height.
        const QRect r = d.PeopleList()->visualItemRect(found.front());
        QTest::mouseClick(d.PeopleList()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 100, r.center().y()));
    }
    // Reached only when all the people were found, so a failed pick never sends a partial
    // invitation.
    d.OkClick();
}

// Picks as Pick does once the picker has built its tree. The picker builds it from its own
// timer, and the build waits for the first level in a nested event loop, where the driver's
// answer can arrive: building it again from there would run a second build inside the first,
// which the program never does, and waiting for the build from there would never end, as the
// build lies below on the stack. So the answer only starts a poll and returns.
void PickAndConfirm(TfrmAddMember& d, const QStringList& names)
{
    // The timer is a child of the dialog, and the dialog is also the context of the connection. If
    // the dialog goes first, both go with it and d is not used afterwards. The names are copied,
    // as this function returns long before they are needed.
    auto* poll = new QTimer(&d);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &d, [&d, poll, names] {
        const QTreeWidgetItem* root = d.DepartmentTree()->topLevelItem(0);
        // The build expands the root as its last step, after the fetch.
        if (!root || !root->isExpanded())
            return;
        // Stopped before Pick, which runs the event loop itself: a timer still going could fire
        // there and pick a second time. It is deleted later because its own signal is being
        // handled.
        poll->stop();
        poll->deleteLater();
        Pick(d, names);
    });
    poll->start();
}

TEST_F(DefGroupPanel, InvitingSendsThePickedIdsAndAMemberAlreadyInCountsAsDone)
{
    auto p = Panel(10);
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& d) {
        // 吴六 is picked from the list as it first opens; 张三 needs the department 销售部 opened in
        // between.
        PickAndConfirm(d, {"吴六 - [设计师]", "node:销售部", "张三"});
    });
    p->InviteAction()->trigger();
    EXPECT_EQ(driver.Pending(), 0);
    ASSERT_EQ(Bodies("addgroupmember").size(), 1);
    // Both are in the group already: the service answers -2318 for each.
    EXPECT_EQ(Bodies("addgroupmember")[0],
              (QJsonObject{{"companyid", "CO1"},
                           {"groupid", "CG1"},
                           {"ids",
                            QJsonArray{QJsonObject{{"generalid", "P6"}, {"type", 0}},
                                       QJsonObject{{"generalid", "P3"}, {"type", 0}}}}}));
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    // Panel() cleared its own listing, so this one comes from the invitation, and it starts again
    // at page 1.
    ASSERT_EQ(Bodies("enumgroupmember").size(), 1) << "the members are listed again";
    EXPECT_EQ(Bodies("enumgroupmember")[0]["pageno"].toInt(), 1);
}

TEST_F(DefGroupPanel, AFailedInvitationShowsTheCodeThenFailure)
{
    auto p = Panel(10);
    standin.Script("addgroupmember", R"({"returnCode":-2302})");
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& d) { PickAndConfirm(d, {"吴六 - [设计师]"}); });
    p->InviteAction()->trigger();
    // Two boxes in this order: the reason from the return code, then the general failure text. The
    // members are not read again, as a plain refusal changed nothing.
    EXPECT_EQ(Boxes(), (QStringList{ErrorCodeText(-2302), LoadResText(147)}));
    EXPECT_TRUE(Bodies("enumgroupmember").isEmpty());
}

// The service adds the member and the answer is cut: the members are read again first, then
// the user hears that the outcome is unknown; the new member shows once.
TEST_F(DefGroupPanel, AnInvitationWhoseAnswerWasCutRereadsTheMembers)
{
    auto p = Panel(10);
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "addgroupmember"}, {"dropafter", true}}));
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& d) { PickAndConfirm(d, {"吴六 - [设计师]"}); });
    p->InviteAction()->trigger();
    EXPECT_EQ(driver.Pending(), 0);
    // The invitation must not be repeated by itself: the first one may have taken effect.
    EXPECT_EQ(Bodies("addgroupmember").size(), 1);
    EXPECT_EQ(Boxes(), QStringList{UnknownOutcomeText(true)});
    ASSERT_EQ(Bodies("enumgroupmember").size(), 1) << "the members are listed again";
}

TEST_F(DefGroupPanel, ACancelledPickerSendsNothing)
{
    auto p = Panel(10);
    testsupport::ModalDriver driver;
    // Closing the picker with 2 counts as cancelling: no request and no box, not even a failure
    // notice.
    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& d) { d.done(2); });
    p->InviteAction()->trigger();
    EXPECT_TRUE(Bodies("addgroupmember").isEmpty());
    EXPECT_TRUE(Boxes().isEmpty());
}

// The company page may rebuild its rows while one of the panel's dialogs is open: the panel
// goes, takes the dialog along once, and its handler ends without touching either.
TEST_F(DefGroupPanel, APanelDestroyedUnderItsOpenDialogEndsItsHandlerQuietly)
{
    using Arm = std::function<void(testsupport::ModalDriver&, std::function<void()>)>;
    // The three cases differ in the action and in the class of dialog it opens. A member pointer
    // holds the first and a stored function the second, so one loop body serves them.
    struct Case {
        const char* name;
        QAction* (TfmDefGroupPanel::*action)() const;
        Arm arm;
    };
    const Case cases[] = {
        {"data", &TfmDefGroupPanel::ManageAction,
         [](auto& driver, auto kill) { driver.template AnswerWith<TfrmDefGroupInfo>([kill](auto&) { kill(); }); }},
        {"invite", &TfmDefGroupPanel::InviteAction,
         [](auto& driver, auto kill) { driver.template AnswerWith<TfrmAddMember>([kill](auto&) { kill(); }); }},
        {"qr code", &TfmDefGroupPanel::QrCodeAction,
         [](auto& driver, auto kill) { driver.template AnswerWith<TfrmGroup2DQRCode>([kill](auto&) { kill(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised.clear();
        prompter.asked.clear();
        auto p = Panel(10);
        // Becomes null when the panel is destroyed. It is needed beside p, which the driver's
        // answer empties while the action is still running.
        const QPointer<TfmDefGroupPanel> watched(p.get());
        testsupport::ModalDriver driver;
        // Destroys the panel from inside the dialog's event loop. The handler that opened the
        // dialog is still on the stack and returns to a panel that is gone, so it has to notice
        // this before using any member.
        c.arm(driver, [&p] { p.reset(); });
        (watched->*c.action)()->trigger();
        // Shows that the dialog really opened; without this check a case that never reached it
        // could pass.
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_TRUE(watched.isNull());
        EXPECT_TRUE(raised.empty());
        EXPECT_TRUE(Boxes().isEmpty());
        EXPECT_TRUE(Bodies("addgroupmember").isEmpty());
        EXPECT_TRUE(Bodies("modifygroup").isEmpty());
    }
}

TEST_F(DefGroupPanel, TheQrCodeReadsAsTheGroupsPage)
{
    ASSERT_TRUE(testsupport::HaveTool("zbarimg")) << "zbarimg is missing: run scripts/install-deps";
    auto p = Panel(0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qr.png"));
    QString name;
    QString number;
    testsupport::ModalDriver driver;
    // Picture and labels are taken while the dialog is open, then it is closed so that trigger()
    // can return.
    driver.AnswerWith<TfrmGroup2DQRCode>([&](TfrmGroup2DQRCode& d) {
        d.PanelPicture().save(path);
        name = d.GroupNameLabel()->text();
        number = d.GroupNoLabel()->text();
        d.done(2);
    });
    p->QrCodeAction()->trigger();
    ASSERT_EQ(driver.Pending(), 0);
    // The saved picture is decoded by a separate program, which proves that the code can be
    // scanned. With --raw it prints the bare content, and -q leaves out the summary.
    const auto r = testsupport::Run("zbarimg", {"--raw", "-q", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // A closing slash of the address is cut off, because the expected path begins with one and two
    // would not match.
    QString site = ServiceWebAddress();
    if (site.endsWith('/'))
        site.chop(1);
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), site + "/qr.html?action=2&groupid=CG1&cardremark=");
    EXPECT_TRUE(name.contains("销售部讨论组")) << name.toStdString();
}

TEST_F(DefGroupPanel, NoticesLoadOnTheirFirstChoiceAndRefreshFollowsTheTab)
{
    auto p = Panel(10);
    EXPECT_EQ(p->TabStrip()->TabCount(), 2);
    // Notices are fetched lazily. From here on nothing is cleared, so the counts add up:
    // "enumresource" goes 0, 1, 1, 2, 2 and "enumgroupmember" ends at 2.
    EXPECT_FALSE(p->Notices()->Loaded());
    EXPECT_TRUE(Bodies("enumresource").isEmpty());

    p->RefreshButton()->click();
    EXPECT_EQ(Bodies("enumgroupmember").size(), 1) << "members in front: they reload";

    p->TabStrip()->SelectTabByIndex(1);
    EXPECT_EQ(p->CurrentTab(), 1);
    ASSERT_EQ(Bodies("enumresource").size(), 1);
    EXPECT_EQ(Bodies("enumresource")[0]["groupid"].toString(), "CG1");
    p->TabStrip()->SelectTabByIndex(0);
    p->TabStrip()->SelectTabByIndex(1);
    EXPECT_EQ(Bodies("enumresource").size(), 1) << "a second choice does not reload";

    p->RefreshButton()->click();
    EXPECT_EQ(Bodies("enumresource").size(), 2) << "notices in front: they reload";
    // Still 1: a refresh with the notices in front leaves the members alone.
    EXPECT_EQ(Bodies("enumgroupmember").size(), 1);

    p->TabStrip()->SelectTabByIndex(0);
    p->RefreshButton()->click();
    EXPECT_EQ(Bodies("enumgroupmember").size(), 2);
    EXPECT_EQ(Bodies("enumresource").size(), 2);
}

// The panel as the company page makes it, for the demo user's group in 云帆科技.
class DefGroupOnPage : public CompanyFixture {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the card view factory is in place only
        // while the rest of the fixture stands.
        CompanyFixture::SetUp();
        SetCardDetailViewFactory([](QWidget* parent) { return new TRecordingCardView(parent); });
        RegisterDefGroupFrames();
    }
    void TearDown() override
    {
        SetCardDetailViewFactory(nullptr);
        CompanyFixture::TearDown();
    }
    // Makes the demo user an ordinary member of CG2.
    void DemoIsOrdinaryMemberOfCG2()
    {
        // QJsonObject hands out copies, so changing the level inside has no effect on the store by
        // itself. Each changed object is put back into the one around it, from the member up to
        // the store, and the whole store is written back.
        QJsonObject store = standin.Admin("data", QJsonDocument(QJsonObject{{"key", "groupstore"}})).object();
        ASSERT_FALSE(store.isEmpty());
        QJsonObject groups = store["groups"].toObject();
        QJsonObject cg2 = groups["CG2"].toObject();
        QJsonObject members = cg2["members"].toObject();
        QJsonObject demo = members["10001"].toObject();
        demo["memlevel"] = 0;
        members["10001"] = demo;
        cg2["members"] = members;
        groups["CG2"] = cg2;
        store["groups"] = groups;
        standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "groupstore"}, {"value", store}}));
    }
};

// Row index of the header of 云帆科技 (CO2) on the page. It counts the rows above, so a row more or
// less in the first company shifts it.
constexpr int kSecondHeader = 13;

TEST_F(DefGroupOnPage, LeavingRebuildsTheHeaderWithoutTheGroupAndDestroysThePanel)
{
    auto page = std::make_unique<TfmCompany>();
    page->resize(1100, 700);
    page->show();
    page->StartLoad();
    DemoIsOrdinaryMemberOfCG2();
    page->RefreshClick();  // the page again, with the user's new level
    ClickRow(*page, kSecondHeader);
    // The group's row exists only once the header is expanded, hence the click before. Find gives
    // -1 for a missing row.
    const int row = page->Model()->Find(rowkind::kDiscussionGroup, "CO2", "CG2");
    ASSERT_GE(row, 0);
    ClickRow(*page, row);
    // A guarded pointer, since the test goes on to check that leaving destroys this panel.
    QPointer<TfmDefGroupPanel> panel = qobject_cast<TfmDefGroupPanel*>(page->Model()->Row(row)->frame.data());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Group().memlevel, 0);
    ClearRequests();

    prompter.infoAnswers = {1, 1};
    panel->PrepareGroupMenu();
    ASSERT_TRUE(panel->ExitAction()->isVisible());
    panel->ExitAction()->trigger();
    ASSERT_GE(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, "您确定要退出[ " + IsolatedName(QStringLiteral("云帆项目组")) + " ]吗？");
    EXPECT_EQ(prompter.asked[1].text, LoadResText(146));
    ASSERT_EQ(Bodies("exitgroup").size(), 1);

    // The page rebuilds from the event loop, and the panel's deletion is deferred. Plain
    // processEvents does not deliver deferred deletions here, so they are sent by hand between two
    // rounds of ordinary events.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(page->Model()->Find(rowkind::kDiscussionGroup, "CO2", "CG2"), -1);
    EXPECT_TRUE(page->Model()->Row(kSecondHeader)->expanded);
    // Everything from row 14 on is compared: the rows left under the still expanded header, with
    // no group among them.
    EXPECT_EQ(Captions(*page).mid(kSecondHeader + 1), (QStringList{"我的部门", "平级和上下级", ""}));
}

TEST_F(DefGroupOnPage, TheRowsPanelShowsMembersAndAdministratorsDelete)
{
    // Here the stored level is left as it is, which makes the demo user an administrator of CG2:
    // the menu must offer deleting and hide leaving, the reverse of the test above.
    auto page = LoadedPage();
    ClickRow(*page, kSecondHeader);
    const int row = page->Model()->Find(rowkind::kDiscussionGroup, "CO2", "CG2");
    ASSERT_GE(row, 0);
    ClickRow(*page, row);
    auto* panel = qobject_cast<TfmDefGroupPanel*>(page->Model()->Row(row)->frame.data());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->CompanyId(), "CO2");
    EXPECT_EQ(panel->MemberView()->Model()->Count(), 1);
    panel->PrepareGroupMenu();
    EXPECT_TRUE(panel->DeleteAction()->isVisible());
    EXPECT_FALSE(panel->ExitAction()->isVisible());
}

}  // namespace
