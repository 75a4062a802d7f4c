// The company's notice and share lists, as the page's frame and as the dialog: who may add and
// delete, paging against the stand-in, delete mode, the detail, the compose dialog, failures,
// dates and the look of the rows.
#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/companyrows.h"
#include "company/fmcompany.h"
#include "company/resources/fmnotice.h"
#include "company/resources/groupresource.h"
#include "company/resources/resourcelistcore.h"
#include "company/resources/resourcerowpainter.h"
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/groupaddres.h"
#include "groups/resources/resourcedetail.h"
#include "groups/resources/resourcekinds.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/tabs/pagebar.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/rowfocus.h"
#include "tests/common/scopedtz.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/windowclick.h"
#include "tests/work/standinfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace resourcekind;

OwnerRef DiscussionGroup(int level)
{
    tagEnumGroupParam g;
    g.groupid = "CG1";
    g.groupname = QStringLiteral("销售部讨论组");
    g.memlevel = level;
    return OwnerOfGroup(g);
}

OwnerRef CompanyCO1()
{
    tagEnumMyCompanyParam c;
    c.companyid = "CO1";
    return OwnerOfCompany(c);
}

// Both tables of who may add and delete, over every owner kind, level, kind and scope.
TEST(ResourceRights, FollowOwnerLevelKindScopeAndPlace)
{
    // The loops make 2 × 3 × 2 × 2 × 3 = 72 combinations. Values that should not matter to an
    // owner are varied as well, such as the scope for a company, so a rule leaking from one owner
    // to another would fail.
    for (const ResourceListPlace place : {ResourceListPlace::Frame, ResourceListPlace::Dialog})
        for (const int kind : {kOwnerGroup, kOwnerFixedGroup, kOwnerCompany})
            for (const int level : {0, 10})
                for (const int restype : {kNotice, kShare})
                    for (const int grouptype : {112, 113, 130}) {
                        const bool frame = place == ResourceListPlace::Frame;
                        // Names the combination in each failure message; without it a failed line
                        // would not tell which of the 72 it was.
                        SCOPED_TRACE(testing::Message()
                                     << (frame ? "frame" : "dialog") << " owner " << kind << " level " << level
                                     << " kind " << restype << " scope " << grouptype);
                        const OwnerRef owner{kind, "X", level, grouptype, {}};
                        const TResourceRights r = ResourceRights(owner, restype, place);
                        switch (kind) {
                        case kOwnerGroup:
                            // In a discussion group a share may be added at any level, but a
                            // notice needs a level other than 0. Deleting needs that level for
                            // both kinds.
                            EXPECT_EQ(r.addEnabled, restype == kShare || level != 0);
                            EXPECT_TRUE(r.addVisible);
                            EXPECT_EQ(r.deleteEnabled, level != 0);
                            EXPECT_TRUE(r.deleteVisible);
                            break;
                        case kOwnerFixedGroup:
                            // The user's level plays no part for a fixed group; of the three
                            // scopes tried, 130 is the one that takes no new entries.
                            EXPECT_EQ(r.addEnabled, grouptype != 130);
                            EXPECT_TRUE(r.addVisible);
                            EXPECT_FALSE(r.deleteEnabled || r.deleteVisible);
                            break;
                        default:
                            EXPECT_EQ(r.addEnabled, frame && restype == kShare);
                            // Visible and enabled differ for a company. Its notice frame hides the
                            // button, while the dialog shows it greyed for both kinds.
                            EXPECT_EQ(r.addVisible, !frame || restype == kShare);
                            EXPECT_FALSE(r.deleteEnabled || r.deleteVisible);
                            break;
                        }
                    }
}

TEST(ResourceRows, LongTextsEndInDotsWithinTheirWidth)
{
    const QFontMetrics metrics(QFont(QStringLiteral("微软雅黑"), 10));
    const QString title = QString(300, QChar(u'通'));
    const QString cut = CutWithDots(title, 400, metrics);
    EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), 400);
    // Checks that the cut is not too short. If one more character is still wider than 400 less a
    // character, the space left unused is under two characters wide.
    EXPECT_GT(metrics.horizontalAdvance(cut + QChar(u'通')), 400 - metrics.horizontalAdvance(QChar(u'通')));
    EXPECT_EQ(CutWithDots("short", 400, metrics), "short");
    EXPECT_EQ(CutWithDots(title, 2, metrics), "...") << "the cutting stops at the empty text";
}

class ResourceList : public StandinFixture {
protected:
    // The handler only counts the prompts and logs nobody in, so a session that a test expires
    // stays expired and the failure reaches the list.
    void SetUp() override
    {
        StandinFixture::SetUp();
        SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
    }
    // The handler holds a pointer to this fixture, so it is taken out before the fixture goes; a
    // later prompt would otherwise use a destroyed object.
    void TearDown() override
    {
        SetReloginPrompt({});
        StandinFixture::TearDown();
    }
    static QStringList Titles(const TResourceListCore& core)
    {
        QStringList titles;
        for (int i = 0; i < core.List()->topLevelItemCount(); ++i)
            titles.append(core.List()->topLevelItem(i)->text(0));
        return titles;
    }
    static QString Pages(const TResourceListCore& core)
    {
        return QStringLiteral("%1/%2").arg(core.PageBar()->CurrentPage()).arg(core.PageBar()->PageCount());
    }
    // The texts of the message boxes in the order they were asked. A failure shown over the list
    // is not among them, which is how the tests tell the two apart.
    QStringList Messages() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            texts.append(q.text);
        return texts;
    }

    testsupport::ScriptedPrompter prompter;
    int relogins = 0;
};

TEST_F(ResourceList, TheFramePagesThirtyAndTheDialogTwelve)
{
    TfmNotice frame;
    frame.Init(DiscussionGroup(10), kNotice);
    frame.show();
    frame.EnsureLoaded(false);
    TResourceListCore& core = *frame.Core();
    EXPECT_EQ(core.List()->topLevelItemCount(), 30);
    EXPECT_EQ(Pages(core), "1/2");
    EXPECT_EQ(Titles(core).first(), QStringLiteral("第 31 周客户回访安排"));
    const QJsonObject first = Bodies("enumresource").last();
    EXPECT_EQ(first["groupid"].toString(), "CG1");
    EXPECT_EQ(first["countperpage"].toInt(), 30);
    EXPECT_EQ(first["manager"].toInt(), 1);
    EXPECT_EQ(first["like"].toString("x"), "");
    // The last page holds one notice, so the group has 31: 30 on the first page and 1 here.
    core.LoadPage(2, QString());
    EXPECT_EQ(Titles(core), QStringList{QStringLiteral("第 1 周差旅报销说明")});
    EXPECT_EQ(Pages(core), "2/2");

    // Loaded once unless forced.
    ClearRequests();
    // Passing false loads only what has never been loaded, so nothing is sent. Passing true and
    // ReloadRow each send one request, which gives the two counted below.
    frame.EnsureLoaded(false);
    EXPECT_TRUE(Bodies("enumresource").isEmpty());
    frame.EnsureLoaded(true);
    frame.ReloadRow();
    EXPECT_EQ(Bodies("enumresource").size(), 2);

    TfrmGroupResource dialog(nullptr, CompanyCO1(), kShare);
    dialog.show();
    // The frame loads inside EnsureLoaded, but the dialog loads by itself after it is shown, so
    // the test has to wait for the request. Its 13 shares make two pages of 12 and 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Bodies("enumcompanydatum").isEmpty(); }, 5000));
    EXPECT_EQ(dialog.Core()->List()->topLevelItemCount(), 12);
    EXPECT_EQ(Pages(*dialog.Core()), "1/2");
    EXPECT_EQ(Bodies("enumcompanydatum").last()["countperpage"].toInt(), 12);
    dialog.Core()->LoadPage(2, QString());
    EXPECT_EQ(Titles(*dialog.Core()), QStringList{QStringLiteral("公司共享 13")});
    EXPECT_EQ(dialog.windowTitle(), LoadResText(428));
    EXPECT_TRUE(dialog.Core()->RefreshButton()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Core()->AddButton()->isEnabled()) << "a company's shares are not added to here";
}

// A page the service answered with thousands of notices, far past the page size, is listed in one
// insertion: the list lays itself out once, not once for each row.
TEST_F(ResourceList, ThousandsOfRowsAreListedInOneInsertion)
{
    constexpr int kRows = 5000;
    QJsonArray datums;
    for (int i = 0; i < kRows; ++i)
        datums.append(QJsonObject{{"datumid", QStringLiteral("D%1").arg(i)},
                                  {"title", QStringLiteral("第%1份通知").arg(i)},
                                  {"uploaddate", 1'700'000'000'000.0}});
    const QJsonObject reply{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", kRows}, {"datums", datums}}}};
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumresource"}, {"reply", reply}}));
    TfmNotice frame;
    frame.Init(DiscussionGroup(10), kNotice);
    frame.show();
    TResourceListCore& core = *frame.Core();
    // Connected before the load, as the spy records only signals sent after it exists.
    QSignalSpy inserted(core.List()->model(), &QAbstractItemModel::rowsInserted);

    frame.EnsureLoaded(false);

    ASSERT_EQ(core.List()->topLevelItemCount(), kRows);
    EXPECT_EQ(inserted.size(), 1);
    // Rows are numbered from 0, so the last of 5000 is number 4999. Its title shows that the order
    // and the end of the reply survived the single insertion.
    EXPECT_EQ(core.List()->topLevelItem(kRows - 1)->text(0), QStringLiteral("第4999份通知"));
}

TEST_F(ResourceList, EmptyRepliesShowOnePageAndAFailureIsToldOverTheList)
{
    TfmNotice frame;
    frame.Init(DiscussionGroup(10), kNotice);
    frame.EnsureLoaded(true);
    TResourceListCore& core = *frame.Core();
    ASSERT_EQ(core.List()->topLevelItemCount(), 30);

    // A contradictory reply: the total is 0 but one entry comes with it. The total wins, and the
    // list stays empty.
    standin.Script("enumresource",
                   R"({"returnCode":0,"returnValue":{"tcount":0,"datums":[{"datumid":"X","title":"x"}]}})");
    core.LoadPage(1, QString());
    EXPECT_EQ(core.List()->topLevelItemCount(), 0);
    EXPECT_EQ(Pages(core), "1/1");

    core.LoadPage(2, QString());
    ASSERT_EQ(core.List()->topLevelItemCount(), 1);
    standin.Script("enumresource", R"({"returnCode":0,"returnValue":{"tcount":0,"datums":[]}})");
    core.LoadPage(2, QString());
    EXPECT_EQ(core.List()->topLevelItemCount(), 0) << "a successful empty reply clears the rows";
    EXPECT_EQ(Pages(core), "1/1");
    EXPECT_TRUE(prompter.asked.empty());

    // An expired session that nothing mends: the failure over the list, one login prompt, and no
    // rows of another page under it.
    core.LoadPage(1, QString());
    ASSERT_EQ(core.List()->topLevelItemCount(), 30);
    // Expired only after page 1 is listed, so there are 30 rows that the failed load must take
    // away. Left in place, they would pass for the contents of page 2.
    standin.Admin("expire");
    core.LoadPage(2, QString());
    ASSERT_EQ(core.ListState()->Shown(), ListRead::Failed);
    // Compares just the end, because the label puts other text before the error's own.
    EXPECT_TRUE(core.ListState()->TextLabel()->text().endsWith(ErrorCodeText(-903)));
    EXPECT_TRUE(Messages().isEmpty()) << "told over the list, not in a box";
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(core.List()->topLevelItemCount(), 0);
    EXPECT_EQ(Pages(core), "1/1");
}

TEST_F(ResourceList, DeleteModeDeletesTheTickedRows)
{
    TfmNotice frame;
    frame.Init(DiscussionGroup(10), kNotice);
    frame.show();
    frame.EnsureLoaded(true);
    TResourceListCore& core = *frame.Core();
    ASSERT_TRUE(core.DeleteButton()->isEnabled());

    // The same button switches delete mode on and off. On entry the red button is there but
    // greyed, since no row is ticked yet.
    core.DeleteButton()->click();
    EXPECT_TRUE(core.DeleteMode());
    EXPECT_EQ(core.DeleteCaption()->text(), LoadResText(101));
    EXPECT_TRUE(core.RedButton()->isVisible());
    EXPECT_FALSE(core.RedButton()->isEnabled());

    // Nothing ticked: the greyed button does nothing.
    core.RedButton()->click();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(Bodies("delgroupresource").isEmpty());

    // Ticks by clicks on the rows.
    for (const int row : {0, 2}) {
        // visualItemRect is given in the viewport's coordinates, so the click goes to the viewport
        // and not to the tree itself.
        const QRect r = core.List()->visualItemRect(core.List()->topLevelItem(row));
        QTest::mouseClick(core.List()->viewport(), Qt::LeftButton, {}, r.center());
    }
    EXPECT_EQ(core.RedCaption()->text(), LoadResText(113) + " (2)");
    EXPECT_TRUE(core.RedButton()->isEnabled());

    prompter.asked.clear();
    // One answer confirms the deletion and the other closes the box that reports it done. Both
    // texts are checked below in that order.
    prompter.infoAnswers = {1, 1};
    ClearRequests();
    core.RedButton()->click();
    EXPECT_EQ(Messages(), (QStringList{LoadResText(544), LoadResText(146)}));
    ASSERT_EQ(Bodies("delgroupresource").size(), 1);
    // Rows 0 and 2 were ticked, hence the first and third ids. The row between them moves to the
    // top after the reload, which is why the first title is now that of week 30.
    EXPECT_EQ(Bodies("delgroupresource")[0]["datumids"].toArray(), (QJsonArray{"N01", "N03"}));
    ASSERT_EQ(Bodies("enumresource").size(), 1);
    EXPECT_EQ(Bodies("enumresource")[0]["pageno"].toInt(), 1);
    EXPECT_EQ(Titles(core).first(), QStringLiteral("第 30 周报价单模板更新"));
    EXPECT_EQ(Pages(core), "1/1") << "29 left";

    // Select all, then off again.
    core.SelectAllLabel()->click();
    // Select all covers the 29 notices left of 31, which now fit on one page; a second click
    // unticks them and greys the red button again.
    EXPECT_EQ(core.RedCaption()->text(), LoadResText(113) + " (29)");
    core.SelectAllLabel()->click();
    EXPECT_FALSE(core.RedButton()->isEnabled());
}

// The top bar's buttons are pictures with their captions laid over them: a click on a caption
// is one click of its button.
TEST_F(ResourceList, ACaptionClickIsOneClick)
{
    testsupport::ModalDriver driver;
    TfmNotice frame;
    frame.Init(DiscussionGroup(10), kNotice);
    frame.resize(760, 600);
    frame.show();
    // The clicks below are placed on the window, so it has to be on screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.EnsureLoaded(true);
    TResourceListCore& core = *frame.Core();

    testsupport::ClickWhereSeen(core.DeleteCaption());
    // Delete mode is a toggle: if the click reached the button both through the caption and
    // directly, the mode would be switched on and straight off again.
    ASSERT_TRUE(core.DeleteMode());
    const QRect first = core.List()->visualItemRect(core.List()->topLevelItem(0));
    QTest::mouseClick(core.List()->viewport(), Qt::LeftButton, {}, first.center());
    prompter.asked.clear();
    // Two answers are queued though one is expected. Should the click count twice, the second
    // question is answered as well and appears in Messages().
    prompter.infoAnswers = {2, 2};
    testsupport::ClickWhereSeen(core.RedCaption());
    EXPECT_EQ(Messages(), QStringList{LoadResText(544)}) << "asked once, answered No";
    testsupport::ClickWhereSeen(core.DeleteCaption());
    EXPECT_FALSE(core.DeleteMode());

    // Two handlers for the same reason: a second compose dialog would be closed instead of
    // blocking the test, and Answered() would then be 2.
    for (int i = 0; i < 2; ++i)
        driver.AnswerWith<TfrmGroupAddRes>([](TfrmGroupAddRes& d) { d.done(2); });
    testsupport::ClickWhereSeen(core.AddCaption());
    EXPECT_EQ(driver.Answered(), 1) << "the compose dialog opens once";
}

// The company page opens a notices row for the first time with one request, so an expired
// session asks for the login once.
TEST_F(ResourceList, TheCompanyPageLoadsANewNoticesFrameOnce)
{
    RegisterCompanyResourceFrames();
    // The registration outlives the test, so it is undone on the way out. The guard also runs when
    // a failed ASSERT leaves the function early.
    const auto unregister = qScopeGuard([] {
        RegisterCompanyFrame(rowkind::kNotices, nullptr);
        RegisterCompanyFrame(rowkind::kShares, nullptr);
    });
    constexpr int kNoticesRow = 4;
    for (const bool expired : {false, true}) {
        SCOPED_TRACE(expired ? "expired" : "live");
        TfmCompany page;
        page.resize(900, 640);
        page.show();
        page.StartLoad();
        ASSERT_EQ(page.Model()->Row(kNoticesRow)->kind, rowkind::kNotices);
        // Expired after the page itself has loaded, so the page's rows are there and the notices
        // request is the first to meet the expired session.
        if (expired)
            standin.Admin("expire");
        ClearRequests();
        prompter.asked.clear();
        relogins = 0;
        const QRect r = page.CompanyList()->visualRect(page.Model()->index(kNoticesRow));
        QTest::mouseClick(page.CompanyList()->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(Bodies("enumcompanydatum").size(), 1);
        auto* notices = page.findChild<TfmNotice*>();
        ASSERT_TRUE(notices);
        // Both turns send a single request; only the state over the list and the number of login
        // prompts differ. A second load on opening the row would ask an expired user to log in
        // twice.
        EXPECT_EQ(notices->Core()->ListState()->Shown(), expired ? ListRead::Failed : ListRead::Rows);
        EXPECT_TRUE(Messages().isEmpty());
        EXPECT_EQ(relogins, expired ? 1 : 0);
    }
}

TEST_F(ResourceList, DetailAndComposeOpenTheirDialogs)
{
    testsupport::ModalDriver driver;
    TfmNotice frame;
    frame.Init(CompanyCO1(), kShare);
    frame.show();
    frame.EnsureLoaded(true);
    TResourceListCore& core = *frame.Core();
    EXPECT_FALSE(core.DeleteButton()->isVisibleTo(&frame));
    ASSERT_TRUE(core.AddButton()->isEnabled()) << "the page's own shares take new ones";

    core.List()->setCurrentItem(core.List()->topLevelItem(1));
    bool shown = false;
    // Queued before the click that opens the dialog: that call does not return until the modal
    // dialog has closed, so nothing after it could close the dialog.
    driver.AnswerWith<TfrmResourceDetail>([&](TfrmResourceDetail& d) {
        shown = true;
        d.done(2);
    });
    core.ViewDetailClick();
    EXPECT_TRUE(shown);
    const QJsonObject asked = Bodies("getdatuminfo").last();
    EXPECT_EQ(asked["datumid"].toString(), "S02");
    // The request encodes the owner as its kind plus 2, so a change to the owner constants changes
    // what the service is sent.
    EXPECT_EQ(asked["from"].toInt(), kOwnerCompany + 2);

    ClearRequests();
    driver.AnswerWith<TfrmGroupAddRes>([](TfrmGroupAddRes& d) {
        d.TitleEdit()->setText(QStringLiteral("新共享"));
        d.SubmitClick();
    });
    core.AddButton()->click();
    EXPECT_EQ(driver.Pending(), 0);
    ASSERT_EQ(Bodies("addfixgroupdatum").size(), 1);
    // A company's share goes out through the fixed group's method with the company's id in the
    // groupid field.
    EXPECT_EQ(Bodies("addfixgroupdatum")[0]["groupid"].toString(), "CO1");
    ASSERT_EQ(Bodies("enumcompanydatum").size(), 1);
    // After a successful post the list goes back to page 1, where the new title stands first.
    EXPECT_EQ(Bodies("enumcompanydatum")[0]["pageno"].toInt(), 1);
    EXPECT_EQ(Bodies("enumcompanydatum")[0]["like"].toString("x"), "");
    EXPECT_EQ(Titles(core).first(), QStringLiteral("新共享"));
}

// A notice opens from the keyboard as a double click opens it: Tab into the list, a row down,
// Enter (the keypad's too).
TEST_F(ResourceList, EnterOnARowOpensItsDetail)
{
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(enter == Qt::Key_Return ? "Return" : "keypad Enter");
        testsupport::ModalDriver driver;
        TfmNotice frame;
        frame.Init(DiscussionGroup(10), kNotice);
        frame.show();
        frame.EnsureLoaded(true);
        // Key events and focus need an active window. Without the wait the list might not have the
        // focus when the keys are sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTreeWidget* list = frame.Core()->List();
        ASSERT_GE(list->topLevelItemCount(), 2);
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Down);
        // Makes sure that Down did move the current row, so the detail opened next belongs to the
        // row reached by keyboard and not to the one set by the test.
        ASSERT_EQ(list->currentItem(), list->topLevelItem(1));
        ClearRequests();
        QString opened;
        driver.AnswerWith<TfrmResourceDetail>([&](TfrmResourceDetail& d) {
            // value(0) gives an empty object when no request was made, so a missing request fails
            // the comparison below instead of reading past the end of the list.
            opened = Bodies("getdatuminfo").value(0)["datumid"].toString();
            d.done(2);
        });
        // The keypad's Enter arrives with the keypad modifier set, so it is sent that way; a
        // handler that accepts only unmodified keys would miss it.
        QTest::keyClick(list, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(driver.Pending(), 0) << "the detail opened";
        EXPECT_EQ(opened, list->topLevelItem(1)->data(0, resourcerow::kDatumIdRole).toString());
    }
}

// The service publishes the resource, and its answer is cut or names no resource: the compose
// dialog closes, so a second click publishes none; the list is read again and shows it once,
// and the user hears the outcome.
TEST_F(ResourceList, AResourceOfUnknownOutcomeIsPublishedOnceAndTheListReadAgain)
{
    const struct {
        const char* name;
        OwnerRef owner;
        int restype;
        const char* method;
        const char* list;
        // The script spoils only the answer: "omit" leaves the id out and "dropafter" cuts the
        // reply. In both the resource has been stored, which is why the reloaded list contains it.
        QJsonObject script;
        int code;
    } cases[] = {
        {"discussion group notice made without its id",
         DiscussionGroup(10),
         kNotice,
         "addresource",
         "enumresource",
         {{"omit", QJsonArray{"datumid"}}},
         kResultMadeWithoutId},
        {"company share made without its id",
         CompanyCO1(),
         kShare,
         "addfixgroupdatum",
         "enumcompanydatum",
         {{"omit", QJsonArray{"datumid"}}},
         kResultMadeWithoutId},
        {"company share whose answer was cut",
         CompanyCO1(),
         kShare,
         "addfixgroupdatum",
         "enumcompanydatum",
         {{"dropafter", true}},
         kResultOutcomeUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver;
        TfmNotice frame;
        frame.Init(c.owner, c.restype);
        frame.show();
        frame.EnsureLoaded(true);
        TResourceListCore& core = *frame.Core();
        ClearRequests();
        prompter.asked.clear();
        QJsonObject script = c.script;
        script["path"] = c.method;
        standin.Admin("script", QJsonDocument(script));
        // The case's name is part of the title, so the two company cases cannot find each other's
        // share when the title is counted.
        const QString title = QStringLiteral("资源 %1").arg(c.name);
        bool closedAfterOneClick = false;
        driver.AnswerWith<TfrmGroupAddRes>([&](TfrmGroupAddRes& d) {
            d.TitleEdit()->setText(title);
            QTest::mouseClick(d.SubmitButton(), Qt::LeftButton);
            closedAfterOneClick = !d.isVisible();
            // If the dialog is still open, a second click is made on purpose. The repeated
            // publication would then be recorded and fail the request count below, and done(2)
            // ends the modal loop in any case.
            if (!closedAfterOneClick)
                QTest::mouseClick(d.SubmitButton(), Qt::LeftButton);
            if (d.isVisible())
                d.done(2);
        });
        core.AddButton()->click();
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_TRUE(closedAfterOneClick) << "the dialog offered a second publication";
        EXPECT_EQ(Bodies(c.method).size(), 1);
        EXPECT_EQ(Bodies(c.list).size(), 1) << "the list was not read again";
        // One box, and its text depends on the code: an answer without an id and an answer that
        // never came whole are told differently.
        EXPECT_EQ(Messages(), QStringList{UnknownOutcomeText(true, c.code)});
        EXPECT_EQ(Titles(core).count(title), 1);
    }
}

TEST_F(ResourceList, DatesAreLocalTimeAndTheDialogNamesTheGroup)
{
    // Set before the dialog builds its rows, so the dates come out in this zone whatever the
    // machine's own. In UTC the same moment is 22:12:20 on the day before, so a missing conversion
    // changes the day as well as the hour.
    testsupport::ScopedTz zone("Asia/Shanghai");
    TfrmGroupResource dialog(nullptr, DiscussionGroup(0), kNotice);
    EXPECT_EQ(dialog.windowTitle(), LoadResText(427) + QStringLiteral(" - [销售部讨论组]"));
    EXPECT_FALSE(dialog.Core()->AddButton()->isEnabled());
    EXPECT_FALSE(dialog.Core()->DeleteButton()->isEnabled());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Core()->List()->topLevelItemCount() > 0; }, 5000));
    // 1700000000000 ms less one minute, at UTC+8.
    EXPECT_EQ(dialog.Core()->List()->topLevelItem(0)->text(1), "2023-11-15 06:12:20");
    // The manager field follows the level: 0 at level 0 here, 1 at level 10 in the paging test.
    EXPECT_EQ(Bodies("enumresource").last()["manager"].toInt(), 0);
}

TEST_F(ResourceList, DeleteModeLooksRightInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // In force before the frame is built, so the captions it sets up are in this language, and
        // undone at the end of each turn.
        testsupport::LanguageScope scope(language);
        TfmNotice frame;
        frame.resize(TfmNotice::kDesignSize);
        frame.Init(DiscussionGroup(10), kNotice);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        frame.EnsureLoaded(true);
        TResourceListCore& core = *frame.Core();
        core.DeleteButton()->click();
        // Ticks rows 0 and 1 and leaves 2 and 3 alone, so the background colours sampled below are
        // those of plain rows.
        core.ToggleRow(0);
        core.ToggleRow(1);
        const QImage shot = testsupport::Screenshot(frame, "fmnotice_deletemode_" + language);
        const auto at = [&](QWidget* w, QPoint p) {
            // Widget positions are in logical pixels and the image is in device pixels. At a ratio
            // of 2, the point (10, 4) of the window is pixel (20, 8) of the shot.
            return shot.pixelColor(w->mapTo(&frame, p) * shot.devicePixelRatio());
        };
        QTreeWidget* list = core.List();
        const QRect even = list->visualItemRect(list->topLevelItem(2));
        const QRect odd = list->visualItemRect(list->topLevelItem(3));
        // Five pixels in from the right edge of the first column, and two below the row's top
        // further down, where a short title's text does not reach.
        const int x = list->columnWidth(0) - 5;
        EXPECT_EQ(at(list->viewport(), QPoint(x, even.top() + 2)), TResourceRowPainter::kEvenRow);
        EXPECT_EQ(at(list->viewport(), QPoint(x, odd.top() + 2)), TResourceRowPainter::kOddRow);
        const QColor red = at(core.RedButton(), QPoint(4, core.RedButton()->height() / 2));
        // Bounds rather than an exact colour, because the button is a picture whose shade can vary
        // from pixel to pixel.
        EXPECT_GT(red.red(), 150);
        EXPECT_LT(red.green(), 120);
        EXPECT_EQ(core.RedCaption()->text(), LoadResText(113) + " (2)");
        // The caption is laid over the button, so it does not stretch it by itself. Its length
        // changes with the language, and the button must be at least as wide.
        EXPECT_GE(core.RedButton()->width(),
                  core.RedCaption()->fontMetrics().horizontalAdvance(core.RedCaption()->text()));
        EXPECT_GE(core.AddButton()->width(),
                  core.AddCaption()->fontMetrics().horizontalAdvance(core.AddCaption()->text()));
        // The header's "发布时间" sits right of the separator, which follows the first column.
        EXPECT_EQ(core.HeaderSeparator()->x(), list->columnWidth(0) - 2);
        // QRect::right() is the last pixel inside the rectangle, so adding 7 leaves six free
        // pixels between the separator and the date.
        EXPECT_EQ(core.HeaderDate()->x(), core.HeaderSeparator()->geometry().right() + 7);

        TfrmGroupResource dialog(nullptr, CompanyCO1(), kShare);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Core()->List()->topLevelItemCount() > 0; }, 5000));
        const QImage dialogShot = testsupport::Screenshot(dialog, "groupresource_" + language);
        // Three pixels left of the page bar and two below its top, so the colour read is that of
        // the strip the bar stands on and not of the bar.
        const QPoint bar = dialog.Core()->PageBar()->mapTo(&dialog, QPoint(-3, 2));
        EXPECT_EQ(dialogShot.pixelColor(bar * dialogShot.devicePixelRatio()), QColor(232, 232, 232));
    }
}

// What a widget repaints: the union of its paint events' regions since the last Clear.
class TResourcePaints final : public QObject {
public:
    // Collecting starts with construction, so the object is made after any painting that should
    // not count. It must not be destroyed before the widget's events stop mattering to the test.
    explicit TResourcePaints(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Notes the region and passes the event on, so the widget still paints as usual. Regions
        // add up over several events, because one change of row may be painted in parts.
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return QObject::eventFilter(watched, e);
    }
};

// The tree marks the current cell; the mark goes round the whole row, both columns, and leaves
// the row whole when Down moves it on.
TEST_F(ResourceList, TheCurrentRowShowsTheFocusMarkRoundBothColumns)
{
    TfmNotice frame;
    frame.Init(DiscussionGroup(10), kNotice);
    frame.resize(700, 500);
    frame.show();
    frame.EnsureLoaded(false);
    QTreeWidget* list = frame.Core()->List();
    ASSERT_GT(list->topLevelItemCount(), 2);
    EXPECT_EQ(testsupport::RowFocusMarkFault(list).toStdString(), "");
    list->setFocus(Qt::TabFocusReason);
    // Taken with the focus on the list and again without it. The current row stays the same, so
    // the difference between the two images is the mark.
    const QImage marked = testsupport::ListImage(list);
    const QModelIndex row = list->currentIndex();
    const QRect date = list->visualRect(row.siblingAtColumn(1));
    list->clearFocus();
    const QImage rest = testsupport::ListImage(list);
    // Top, bottom and right edge, but not the left one: the mark goes round both columns together,
    // so no line is expected where they meet.
    for (const QPoint edge : {QPoint(date.center().x(), date.top()), QPoint(date.center().x(), date.bottom()),
                              QPoint(date.right(), date.center().y())})
        EXPECT_GE(testsupport::ContrastRatio(rest.pixelColor(edge), marked.pixelColor(edge)), 3.0)
            << "the date's column carries the mark on at " << edge.x() << "," << edge.y();

    // As the list first shows: no row current, none selected. Tab makes the first row current
    // without selecting it.
    list->clearFocus();
    // Clears the current row as well as the selection; with a row still current, Tab would have
    // nothing to choose.
    list->selectionModel()->clear();
    ASSERT_TRUE(testsupport::TabIntoList(list));
    // Lets the repaint caused by Tab finish before the recorder is attached. What is collected
    // afterwards then comes from the Down key.
    QCoreApplication::processEvents();
    const QModelIndex first = list->currentIndex();
    ASSERT_TRUE(first.isValid());
    TResourcePaints paints(list->viewport());
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_NE(list->currentIndex().row(), first.row());
    // Repaints arrive later through the event loop, so the test waits for the first one and then
    // handles whatever else is pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.painted.isEmpty(); }, 2000));
    QCoreApplication::processEvents();
    const QRect left = list->visualRect(first.siblingAtColumn(0)).united(list->visualRect(first.siblingAtColumn(1)));
    // Subtracting the painted region from the row leaves the parts that were not repainted.
    // Anything left over would be a place where a piece of the old mark could stay behind.
    EXPECT_TRUE((QRegion(left) - paints.painted).isEmpty()) << "the row the mark left repaints whole";
}

}  // namespace
