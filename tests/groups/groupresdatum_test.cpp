// The resource list of a group against the stand-in: what each owner kind sends, who sees
// which links, paging, clicks measured where the title is drawn, inline panes kept by id,
// and deleting ticked rows.
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/addgroupres.h"
#include "groups/resources/groupresdatum.h"
#include "groups/resources/resourcedetail.h"
#include "groups/resources/resourcekinds.h"
#include "groups/resources/resourcelink.h"
#include "groups/resources/resourcelistmodel.h"
#include "groups/resources/showgroupsainfo.h"
#include "shell/base/imagebutton.h"
#include "shell/richtext/richediturl.h"
#include "shell/tabs/pagebar.h"
#include "tests/common/accessibletree.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/scriptedprompter.h"
#include "tests/groups/resourcestandin.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace resourcekind;

class GroupResdatum : public StandinFixture {
protected:
    // Set up as the groups page does and wait for the first page.
    void Open(int level, int restype, int ownerKind = kOwnerGroup, const QString& ownerId = QStringLiteral("G1"))
    {
        tagEnumGroupParam group;
        group.groupid = ownerId;
        group.memlevel = level;
        frame.show();
        frame.SetGroup(group, restype, ownerKind);
        // Waits for the first list request, whichever method it used. The count runs from the last
        // ClearRequests, so a second Open in the same test would find it already reached and not
        // wait. A failure here leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return loads() >= 1; }, 10000));
    }
    // The owner kind decides which of the three methods is asked, so their sum counts list loads
    // for any owner. ClearRequests sets it back to 0.
    int loads() const
    {
        return int(Bodies("enumresource").size() + Bodies("enumfixgroupdatum").size()
                   + Bodies("enumcompanydatum").size());
    }
    // TitleRect is in viewport coordinates, so the click must go to the viewport and not to the
    // list around it.
    void ClickAt(const QPoint& at) { QTest::mouseClick(frame.ResourceList()->viewport(), Qt::LeftButton, {}, at); }
    void ClickTitle(int row) { ClickAt(frame.TitleRect(row).center()); }
    // Beside the title, still in the row.
    void ClickBeside(int row)
    {
        // 40 pixels past the title's right edge, at the same height. With check boxes such a click
        // ticks the row, without them it does nothing.
        const QRect title = frame.TitleRect(row);
        ClickAt({title.right() + 40, title.center().y()});
    }
    // The ids of the loaded page only, in row order.
    QStringList ShownIds() const
    {
        QStringList ids;
        for (int i = 0; i < frame.Rows()->rowCount(); ++i)
            ids.append(frame.Rows()->Row(i).datumid);
        return ids;
    }

    // Declared before the frame, so it is built first and destroyed last: the frame never outlives
    // the prompter.
    testsupport::ScriptedPrompter prompter;
    TfmGroupResdatum frame;
};

TEST_F(GroupResdatum, EachOwnerKindAsksItsOwnMethod)
{
    struct Case {
        const char* name;
        int ownerKind;
        QString ownerId;
        QString method;
        QString idKey;
        int from;
    };
    // The last column is the value expected as "from" when a title is opened. All three kinds
    // fetch details by the same method, and this number tells the owner kinds apart.
    const Case cases[] = {
        {"group", kOwnerGroup, "G1", "enumresource", "groupid", 2},
        {"fixed group", kOwnerFixedGroup, "FG113", "enumfixgroupdatum", "groupid", 4},
        {"company", kOwnerCompany, "CO1", "enumcompanydatum", "companyid", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int level : {10, 0}) {
            // With the requests cleared and a new frame in each round, the counts of exactly 1
            // below belong to this round alone.
            ClearRequests();
            TfmGroupResdatum fresh;
            tagEnumGroupParam group;
            group.groupid = c.ownerId;
            group.memlevel = level;
            fresh.show();
            fresh.SetGroup(group, kNotice, c.ownerKind);
            ASSERT_TRUE(QTest::qWaitFor([&] { return Bodies(c.method).size() == 1; }, 10000));
            const QJsonObject sent = Bodies(c.method).first();
            EXPECT_EQ(sent[c.idKey].toString(), c.ownerId);
            EXPECT_EQ(sent["restype"].toInt(), kNotice);
            EXPECT_EQ(sent["pageno"].toInt(), 1);
            EXPECT_EQ(sent["countperpage"].toInt(), 12);
            // Only the ordinary group's method carries the manager flag, 1 for level 10 and 0 for
            // level 0. For the other two the key must be absent, not merely 0.
            if (c.ownerKind == kOwnerGroup)
                EXPECT_EQ(sent["manager"].toInt(), level != 0 ? 1 : 0);
            else
                EXPECT_FALSE(sent.contains("manager"));
            // The delete link only where the service can delete.
            EXPECT_EQ(fresh.DeleteLink()->isVisible(), level != 0 && c.ownerKind == kOwnerGroup);
            EXPECT_EQ(fresh.Look().checkBoxes, level != 0 && c.ownerKind == kOwnerGroup);

            ASSERT_GE(fresh.Rows()->rowCount(), 1);
            QTest::mouseClick(fresh.ResourceList()->viewport(), Qt::LeftButton, {}, fresh.TitleRect(0).center());
            ASSERT_EQ(Bodies("getdatuminfo").size(), 1);
            EXPECT_EQ(Bodies("getdatuminfo").first()["from"].toInt(), c.from);
            EXPECT_NE(fresh.PaneOf(fresh.Rows()->Row(0).datumid), nullptr);
        }
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// What a screen reader finds on a manager's share page, in each language: the list of shares and
// the select-all picture are named as every other control.
TEST_F(GroupResdatum, EveryControlHasANameInEachLanguage)
{
    SeedResources(standin, 2, kShare);
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfmGroupResdatum page;
        tagEnumGroupParam group;
        group.groupid = "G1";
        group.memlevel = 10;
        page.resize(800, 500);
        page.show();
        page.SetGroup(group, kShare, kOwnerGroup);
        // Makes sure that the manager's picture is really on the page, as a control that is not
        // there could not be reported as unnamed.
        ASSERT_TRUE(page.SelectAllPicture()->isVisible());
        // The names are joined into one text, so a failure prints which controls lack one.
        EXPECT_EQ(testsupport::UnnamedControls(&page).join(u'\n').toStdString(), "") << language.toStdString();
    }
}

TEST_F(GroupResdatum, LinksAndTicksFollowTheViewersLevel)
{
    struct Case {
        const char* name;
        int level;
        int restype;
        bool newLink;
        bool ticks;
        int separator;
    };
    // The separator stands at 18 without ticks and at 56 with them, so the check boxes take 38
    // pixels. The first caption follows 6 pixels after it, at 24 or 62. A member may add shares
    // but not notices.
    const Case cases[] = {
        {"member, shares", 0, kShare, true, false, 18},
        {"member, notices", 0, kNotice, false, false, 18},
        {"manager, notices", 10, kNotice, true, true, 56},
    };
    // Only shares are seeded. The notice cases need no rows, as the checks read links, captions
    // and column widths.
    SeedResources(standin, 2, kShare);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmGroupResdatum fresh;
        tagEnumGroupParam group;
        group.groupid = "G1";
        group.memlevel = c.level;
        fresh.show();
        fresh.SetGroup(group, c.restype, kOwnerGroup);
        EXPECT_EQ(fresh.NewLink()->isVisible(), c.newLink);
        EXPECT_EQ(fresh.DeleteLink()->isVisible(), c.ticks);
        EXPECT_EQ(fresh.SelectAllPicture()->isVisible(), c.ticks);
        EXPECT_EQ(fresh.Separator(0)->x(), c.separator);
        EXPECT_EQ(fresh.HeaderLabel(0)->x(), c.separator + 6);
        // The time and publisher values stand under their captions, with or without ticks.
        const int text = fresh.Look().TextOffset();
        EXPECT_EQ(fresh.Separator(0)->x(), text);
        // Each separator is the text offset plus the widths of the columns before it. The header
        // and the painted rows take them from the same Look, and a change to only one of them
        // shows here.
        EXPECT_EQ(fresh.Separator(1)->x(), text + fresh.Look().titleColumnWidth);
        EXPECT_EQ(fresh.Separator(2)->x(), text + fresh.Look().titleColumnWidth + fresh.Look().dateColumnWidth);
        EXPECT_EQ(fresh.HeaderLabel(0)->text(), KindName(c.restype));
        EXPECT_EQ(fresh.NewLink()->Caption()->text(), KindName(c.restype));
        EXPECT_EQ(fresh.DeleteLink()->Caption()->text(), LoadResText(113));
    }
}

// The service publishes the notice, and its answer is cut or names no notice: the compose
// window closes, so no second click publishes it twice; the list is read again and shows the
// notice once, and then the user hears the outcome.
TEST_F(GroupResdatum, ANoticeOfUnknownOutcomeRereadsTheList)
{
    const struct {
        const char* name;
        QJsonObject script;
        int code;
        QString title;
    } cases[] = {
        {"answer cut", {{"dropafter", true}}, kResultOutcomeUnknown, QStringLiteral("停电通知")},
        {"made without its id", {{"omit", QJsonArray{"datumid"}}}, kResultMadeWithoutId, QStringLiteral("停水通知")},
    };
    // Opened once for both cases, so the second starts from a list that already holds the first
    // notice. The titles differ, which lets each case count its own.
    Open(10, kNotice);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        // The case says how the answer goes wrong, and the path added here limits that to the
        // publishing request, so the list can still be read again.
        QJsonObject script = c.script;
        script["path"] = "addresource";
        standin.Admin("script", QJsonDocument(script));
        testsupport::ModalDriver driver;
        bool closedAfterOneClick = false;
        // The answer must be queued before the link is clicked, because the click returns only
        // when the modal window has closed.
        driver.AnswerWith<TfmAddGroupRes>([&](TfmAddGroupRes& d) {
            d.TitleEdit()->setFocus();
            d.TitleEdit()->setText(c.title);
            d.BodyEdit()->setFocus();
            d.BodyEdit()->setPlainText(QStringLiteral("周六"));
            QTest::mouseClick(d.PublishButton(), Qt::LeftButton);
            closedAfterOneClick = !d.isVisible();
            // If the window is still open, a second click is made on purpose: a second publication
            // then shows up in the request count below.
            if (!closedAfterOneClick)
                QTest::mouseClick(d.PublishButton(), Qt::LeftButton);
            // Closes a window that stayed open, as otherwise the click on the link would never
            // return and the test would hang instead of failing.
            if (d.isVisible())
                d.done(2);
        });
        // Requests add up over both cases, so the checks compare with the counts taken just before
        // the click.
        const int before = loads();
        const int published = int(Bodies("addresource").size());
        frame.NewLink()->click();
        // No answer left waiting means that the compose window did open.
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_TRUE(closedAfterOneClick) << "the window offered a second publication";
        EXPECT_EQ(Bodies("addresource").size(), published + 1);
        EXPECT_EQ(loads(), before + 1) << "the list was not read again";
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, UnknownOutcomeText(true, c.code));
        int shown = 0;
        // Each comparison adds 0 or 1. The sum must be exactly 1: 0 would mean a lost notice, 2 a
        // doubled one.
        for (int i = 0; i < frame.Rows()->rowCount(); ++i)
            shown += frame.Rows()->Row(i).title == c.title;
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(GroupResdatum, ThirteenResourcesMakeTwoPages)
{
    // At 12 a page, 13 resources fill the first page and leave R13 alone on the second.
    SeedResources(standin, 13, kShare);
    Open(10, kShare);
    EXPECT_EQ(frame.PageBar()->PageCount(), 2);
    EXPECT_EQ(frame.PageBar()->CurrentPage(), 1);
    EXPECT_EQ(frame.Rows()->rowCount(), 12);
    EXPECT_EQ(ShownIds().first(), "R01");
    frame.LoadPage(2, QString());
    EXPECT_EQ(ShownIds(), QStringList{"R13"});
    EXPECT_EQ(frame.PageBar()->CurrentPage(), 2);
    QTest::mouseClick(frame.RefreshButton(), Qt::LeftButton);
    EXPECT_EQ(Bodies("enumresource").last()["pageno"].toInt(), 2) << "a refresh reloads the page shown";
    EXPECT_EQ(frame.RefreshButton()->accessibleName(), LoadResText(128));
}

TEST_F(GroupResdatum, OddRepliesKeepTheBarSane)
{
    SeedResources(standin, 13, kShare);
    Open(10, kShare);
    frame.LoadPage(2, QString());
    ASSERT_EQ(frame.PageBar()->PageCount(), 2);

    // Items with a total of 0: one page.
    standin.Script("enumresource",
                   R"({"returnCode":0,"returnValue":{"datums":[{"datumid":"X1","title":"t"}],"tcount":0}})");
    // Page 2 was asked for, but a total of 0 with one item counts as a single page, and the
    // current page falls back to 1.
    frame.LoadPage(2, QString());
    EXPECT_EQ(frame.PageBar()->PageCount(), 1);
    EXPECT_EQ(frame.PageBar()->CurrentPage(), 1);

    // No items at all: the list empties, the bar stays as it was.
    frame.LoadPage(1, QString());
    ASSERT_EQ(frame.PageBar()->PageCount(), 2);
    standin.Script("enumresource", R"({"returnCode":0,"returnValue":{"tcount":0,"datums":[]}})");
    frame.LoadPage(2, QString());
    EXPECT_EQ(frame.Rows()->rowCount(), 0);
    EXPECT_EQ(frame.PageBar()->PageCount(), 2);
    // Page 2 was asked for, yet the bar still says 1: an empty reply clears the rows without
    // moving it.
    EXPECT_EQ(frame.PageBar()->CurrentPage(), 1);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(GroupResdatum, AFailedLoadShowsItsTextAndAnExpiredSessionAsksForTheLogin)
{
    SeedResources(standin, 3, kShare);
    Open(10, kShare);
    int prompts = 0;
    // The handler refers to the local counter, so it is taken out again after the last click that
    // may call it.
    SetReloginPrompt([&prompts](const ReloginRequest&) { ++prompts; });
    standin.Script("enumresource", R"({"returnCode":-2301})");
    frame.RefreshButton()->setFocus(Qt::TabFocusReason);
    // The first refresh goes by keyboard and the second by mouse, so both ways of pressing the
    // button are covered.
    QTest::keyClick(frame.RefreshButton(), Qt::Key_Space);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-2301));
    // An ordinary error code shows its text and does not lead to the login. Only the expired
    // session below does both.
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(frame.Rows()->rowCount(), 3) << "the rows stay";

    standin.Admin("expire");
    QTest::mouseClick(frame.RefreshButton(), Qt::LeftButton);
    SetReloginPrompt({});
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, ErrorCodeText(-903));
    EXPECT_EQ(prompts, 1);
}

TEST_F(GroupResdatum, ATitleOpensItsPaneAndBesideItTicks)
{
    SeedResources(standin, 3, kShare, 1);
    Open(10, kShare);
    ClickBeside(1);
    EXPECT_TRUE(frame.Rows()->Ticked(1));
    // Ticking is local to the list: it fetches no detail and opens no pane.
    EXPECT_TRUE(Bodies("getdatuminfo").isEmpty());
    EXPECT_FALSE(frame.DetailArea()->isVisible());

    ClickTitle(0);
    EXPECT_FALSE(frame.Rows()->Ticked(0)) << "the title does not tick";
    ASSERT_EQ(Bodies("getdatuminfo").size(), 1);
    EXPECT_EQ(Bodies("getdatuminfo")[0]["datumid"].toString(), "R01");
    EXPECT_TRUE(frame.DetailArea()->isVisible());
    EXPECT_EQ(frame.ListArea()->width(), TfmGroupResdatum::kDockedListWidth);
    TfrmShowGroupSAInfo* pane = frame.PaneOf("R01");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(frame.DetailArea()->currentWidget(), pane);
    EXPECT_EQ(pane->TitleLabel()->text(), QStringLiteral("资源 01"));

    // The same title again: fetched again, the same pane.
    ClickTitle(0);
    // Every click on a title asks the service again, but the answer goes into the pane already
    // kept under that id, so the number of panes does not grow.
    EXPECT_EQ(Bodies("getdatuminfo").size(), 2);
    EXPECT_EQ(frame.PaneOf("R01"), pane);
    EXPECT_EQ(frame.DetailArea()->count(), 1);

    // Another title, then back: each keeps its pane; a refresh keeps them too.
    ClickTitle(2);
    TfrmShowGroupSAInfo* third = frame.PaneOf("R03");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(frame.DetailArea()->currentWidget(), third);
    // A refresh replaces the rows, while the panes are found by resource id and not by row, so
    // they outlast it.
    QTest::mouseClick(frame.RefreshButton(), Qt::LeftButton);
    EXPECT_EQ(frame.PaneOf("R01"), pane);
    ClickTitle(0);
    EXPECT_EQ(frame.DetailArea()->currentWidget(), pane);
    EXPECT_EQ(frame.DetailArea()->count(), 2);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(GroupResdatum, EnterOpensTheCurrentRowAndSpaceTicksIt)
{
    SeedResources(standin, 3, kShare, 1);
    Open(10, kShare);
    // Both keys act on the current row, which is set here without a click, since a click would
    // tick or open by itself.
    frame.ResourceList()->setCurrentIndex(frame.Rows()->index(1, 0));
    QTest::keyClick(frame.ResourceList(), Qt::Key_Space);
    EXPECT_TRUE(frame.Rows()->Ticked(1));
    EXPECT_TRUE(Bodies("getdatuminfo").isEmpty());
    QTest::keyClick(frame.ResourceList(), Qt::Key_Return);
    ASSERT_EQ(Bodies("getdatuminfo").size(), 1);
    EXPECT_EQ(Bodies("getdatuminfo")[0]["datumid"].toString(), "R02");
    EXPECT_EQ(frame.DetailArea()->currentWidget(), frame.PaneOf("R02"));
    EXPECT_TRUE(frame.Rows()->Ticked(1)) << "opening keeps the tick";
}

// The open detail is read beside its list: Tab goes from the list into the detail's text and
// its attachments, and only then on to the pager below both.
TEST_F(GroupResdatum, TabGoesFromTheListIntoTheOpenDetailBeforeThePager)
{
    SeedResources(standin, 3, kShare, 1);
    Open(10, kShare);
    frame.window()->activateWindow();
    // Keyboard focus is given only in an active window, so the focus checks below mean nothing
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.window()));
    frame.ResourceList()->setFocus(Qt::TabFocusReason);
    frame.ResourceList()->setCurrentIndex(frame.Rows()->index(1, 0));
    QTest::keyClick(frame.ResourceList(), Qt::Key_Return);
    TfrmShowGroupSAInfo* pane = frame.PaneOf("R02");
    ASSERT_TRUE(pane);
    // Opening a detail leaves the focus in the list. A single Tab must therefore be enough to get
    // into the pane.
    ASSERT_TRUE(frame.ResourceList()->hasFocus());
    QTest::keyClick(frame.ResourceList(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    // Any control inside the pane will do: the test fixes the order of list, detail and pager, not
    // which control of the detail comes first.
    EXPECT_TRUE(pane->isAncestorOf(focused))
        << focused->metaObject()->className() << " " << focused->objectName().toStdString();
}

TEST(ResourceLink, MouseSpaceAndEnterClickTheLeftButtonOnly)
{
    TResourceLink link(QStringLiteral("IDB_PNG_ADDATTACHDEF"), QStringLiteral("IDB_PNG_ADDATTACHON"), nullptr);
    link.resize(120, 19);
    link.SetCaption(QStringLiteral("新建"));
    QSignalSpy clicks(&link, &TResourceLink::Clicked);
    QTest::mouseClick(&link, Qt::LeftButton);
    QTest::mouseClick(&link, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 1);
    link.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&link, Qt::Key_Space);
    QTest::keyClick(&link, Qt::Key_Return);
    // One left click and two keys make three, the right click adds nothing.
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(link.focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(link.accessibleName(), QStringLiteral("新建"));
    // Press and release are sent apart because the shift of the picture exists only while the
    // button is held.
    QTest::mousePress(&link, Qt::LeftButton);
    EXPECT_EQ(link.Picture()->x(), TResourceLink::kShift) << "held: shifted";
    QTest::mouseRelease(&link, Qt::LeftButton);
    EXPECT_EQ(link.Picture()->x(), 0);
}

// A page of resources is taken as it came, copying none of its records, and a new page starts
// with no tick, whatever the one before had ticked.
TEST(ResourceListModel, APageIsTakenWithoutCopiesAndStartsUnticked)
{
    TResourceListModel model;
    std::vector<tagGroupEnumResourceParam> page(3);
    for (int i = 0; i < 3; ++i)
        page[size_t(i)].datumid = QStringLiteral("R%1").arg(i);
    // Moving a vector hands over its buffer, so the first row keeps its address. A copy made
    // anywhere on the way would have another one.
    const tagGroupEnumResourceParam* records = page.data();
    model.SetRows(std::move(page));
    EXPECT_EQ(&model.Row(0), records) << "the page's records themselves, not copies";
    // Ticked in the order 2, 0 but listed as R0, R2: the ids come in row order, not in the order
    // of the clicks.
    model.Toggle(2);
    model.Toggle(0);
    EXPECT_EQ(model.TickedIds(), (QStringList{"R0", "R2"}));
    // Row 0 was ticked on the page before and exists on this one too, so a tick kept by row number
    // would show.
    model.SetRows(std::vector<tagGroupEnumResourceParam>(2));
    EXPECT_FALSE(model.Ticked(0));
    EXPECT_FALSE(model.Ticked(1));
    EXPECT_TRUE(model.TickedIds().isEmpty());
}

TEST_F(GroupResdatum, ADetailThatFailsOpensNothing)
{
    SeedResources(standin, 2, kShare);
    Open(10, kShare);
    standin.Script("getdatuminfo", R"({"returnCode":-2401})");
    ClickTitle(0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-2401));
    EXPECT_FALSE(frame.DetailArea()->isVisible());
    // No pane may be left under this id, empty or hidden, when its detail could not be fetched.
    EXPECT_EQ(frame.PaneOf("R01"), nullptr);
}

TEST_F(GroupResdatum, ViewDetailShowsTheFetchedResourceInTheDetailDialog)
{
    SeedResources(standin, 3, kNotice, 2);
    Open(10, kNotice);
    frame.ResourceList()->setCurrentIndex(frame.Rows()->index(1));
    testsupport::ModalDriver driver;
    QString shown;
    // Starts at -1, so a dialog that never ran cannot be taken for one without attachments.
    int files = -1;
    driver.AnswerWith<TfrmResourceDetail>([&](TfrmResourceDetail& d) {
        shown = d.RichEdit()->toPlainText();
        files = d.AttachmentList()->topLevelItemCount();
        d.done(2);
    });
    // Works on the current row, set to row 1 above, hence R02 in the request and in the text. The
    // call returns once the queued answer has closed the dialog.
    frame.ViewDetailClick();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("资源 02\n"))) << shown.toStdString();
    EXPECT_EQ(files, 2);
    ASSERT_EQ(Bodies("getdatuminfo").size(), 1);
    EXPECT_EQ(Bodies("getdatuminfo")[0]["datumid"].toString(), "R02");
}

TEST_F(GroupResdatum, HoverOverTheTitleShowsTheHand)
{
    SeedResources(standin, 2, kShare);
    // Level 0 gives a list without check boxes, which the click at the end of the test depends on.
    Open(0, kShare);
    QWidget* viewport = frame.ResourceList()->viewport();
    QTest::mouseMove(viewport, frame.TitleRect(1).center());
    EXPECT_TRUE(frame.Look().overTitle);
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(frame.Look().hot.row(), 1);
    const QRect title = frame.TitleRect(1);
    QTest::mouseMove(viewport, {title.right() + 30, title.center().y()});
    EXPECT_FALSE(frame.Look().overTitle);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    // Without check boxes a click beside the title does nothing.
    ClickBeside(1);
    EXPECT_FALSE(frame.Rows()->Ticked(1));
}

TEST_F(GroupResdatum, DeletingNothingOnlyAsks)
{
    SeedResources(standin, 2, kShare);
    Open(10, kShare);
    frame.DeleteClick();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, LoadResText(543));
    EXPECT_TRUE(Bodies("delgroupresource").isEmpty());

    // Ticked but not confirmed: nothing is sent.
    ClickBeside(0);
    // No answer is scripted for the question, and that counts as not confirmed.
    frame.DeleteClick();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, LoadResText(544));
    EXPECT_TRUE(Bodies("delgroupresource").isEmpty());
}

TEST_F(GroupResdatum, DeletingTwoTickedRowsSendsTheirIdsAndDropsTheirPanes)
{
    // Fourteen resources make two pages, and deleting two leaves 12, which fit on one. The page
    // count of 1 below shows that the bar follows the reload.
    SeedResources(standin, 14, kShare);
    Open(10, kShare);
    frame.LoadPage(2, QString());
    frame.LoadPage(1, QString());
    ClickTitle(0);
    ClickTitle(3);
    ClickTitle(1);
    ASSERT_EQ(frame.DetailArea()->count(), 3);
    // Row 3 is ticked before row 0, yet the request must name R01 before R04.
    ClickBeside(3);
    ClickBeside(0);
    // One answer for the question and one for the message that reports the success.
    prompter.infoAnswers = {1, 1};
    // Drops the loads made so far, so that the one list request found below is the reload after
    // the delete.
    ClearRequests();
    frame.DeleteClick();

    ASSERT_EQ(Bodies("delgroupresource").size(), 1);
    EXPECT_EQ(Bodies("delgroupresource")[0]["datumids"].toArray(), (QJsonArray{"R01", "R04"})) << "in row order";
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, LoadResText(146));
    ASSERT_EQ(Bodies("enumresource").size(), 1);
    EXPECT_EQ(Bodies("enumresource")[0]["pageno"].toInt(), 1);
    EXPECT_EQ(ShownIds().first(), "R02");
    EXPECT_EQ(frame.PageBar()->PageCount(), 1);
    EXPECT_EQ(frame.PaneOf("R01"), nullptr);
    EXPECT_EQ(frame.PaneOf("R04"), nullptr);
    ASSERT_NE(frame.PaneOf("R02"), nullptr);
    EXPECT_EQ(frame.DetailArea()->count(), 1);
    // R02 was not deleted and keeps its pane, but the area closes all the same, and the list
    // stands alone until a title is clicked again.
    EXPECT_FALSE(frame.DetailArea()->isVisible());
}

TEST_F(GroupResdatum, AFailedDeleteKeepsEverything)
{
    SeedResources(standin, 3, kShare);
    Open(10, kShare);
    // One click on the picture ticks all three rows, and the picture itself changes to its pressed
    // form.
    QTest::mouseClick(frame.SelectAllPicture(), Qt::LeftButton);
    EXPECT_EQ(frame.Rows()->TickedIds(), (QStringList{"R01", "R02", "R03"}));
    EXPECT_EQ(frame.SelectAllPicture()->ShownPicture(), QStringLiteral("IDB_PNG_RESOURCECHECKDOWN"));
    standin.Script("delgroupresource", R"({"returnCode":-1})");
    prompter.infoAnswers = {1};
    ClearRequests();
    frame.DeleteClick();
    // The question comes first, then the failure text. The rows and the list requests must stay as
    // they were, since nothing was deleted.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, LoadResText(147));
    EXPECT_TRUE(Bodies("enumresource").isEmpty()) << "nothing reloads";
    EXPECT_EQ(frame.Rows()->rowCount(), 3);
}

}  // namespace
