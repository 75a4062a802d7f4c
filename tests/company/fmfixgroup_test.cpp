// A fixed group's panel and member view against the stand-in: which tabs a group gets, when
// the notices and members load, the member list cached for the next panel, departments opened
// in place, cards, and the grey second text after a name.
#include "company/companykinds.h"
#include "company/deptcarddelegate.h"
#include "company/fmfixgrouppanel.h"
#include "company/fmfixgrpcardview.h"
#include "company/panesplitter.h"
#include "company/resources/fmnotice.h"
#include "company/resources/resourcelistcore.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/tabs/deftabbtn.h"
#include "shell/tabs/pagebar.h"
#include "tests/company/companyfixture.h"
#include "tests/company/directoryfixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Filled by position, so the order of the fields matters: group id, scope, the user's role there
// and the company's id.
tagComFixgroupParam FixedGroup(const QString& id, int grouptype, int role = 0)
{
    return {id, grouptype, role, QStringLiteral("CO1")};
}

// The company goes into field "102", which the view shows as the grey second text. Type 0 is a
// person and 1 a department, as the mixed group below uses them.
QString FixGroupMember(const QString& id, const QString& name, const QString& company, int type = 0)
{
    return QStringLiteral(R"({"id":"%1","101":"%2","102":"%3","type":%4,"status":1})")
        .arg(id, name, company, QString::number(type));
}

// The total is taken from the list itself, so it always agrees with the rows sent.
QByteArray FixMembers(const QStringList& members)
{
    return QStringLiteral(R"({"returnCode":0,"returnValue":{"tcount":%1,"members":[%2]}})")
        .arg(QString::number(members.size()), members.join(QLatin1Char(',')))
        .toUtf8();
}

// FG112 with a person of the company, a department and a person whose company is not given.
QByteArray MixedGroup()
{
    return FixMembers({FixGroupMember(QStringLiteral("P3"), QStringLiteral("张三"), QStringLiteral("演示公司")),
                       FixGroupMember(QStringLiteral("DP1"), QStringLiteral("销售部"), QStringLiteral("演示公司"), 1),
                       FixGroupMember(QStringLiteral("P5"), QStringLiteral("钱七"), QString())});
}

QStringList MemberCaptions(const TfmMemberCardView& v)
{
    QStringList out;
    for (int i = 0; i < v.Model()->Count(); ++i)
        out << v.Model()->Row(i)->caption;
    return out;
}

// The result is -1 when the caption is missing, and the tests hand it on to OpenRow unchecked. The
// captions they use must therefore be in the list shown.
int FixGroupRowOf(const TfmMemberCardView& v, const QString& caption)
{
    return int(MemberCaptions(v).indexOf(caption));
}

class FixGroup : public DirectoryFixture {
protected:
    // Without a cache argument the view gets an empty pointer. A test that wants the members to
    // outlive the view passes its own shared cache and keeps a reference to it.
    std::unique_ptr<TfmFixgrpCardView> Shown(const tagComFixgroupParam& group,
                                             std::shared_ptr<TFixGroupCache> cache = {})
    {
        auto v = std::make_unique<TfmFixgrpCardView>();
        v->resize(680, 600);
        v->show();
        v->ShowFixedGroup(group, QStringLiteral("CO1"), std::move(cache));
        return v;
    }
    // SetGroup settles which tabs the panel has, and ShowMembers then brings the member list. A
    // test must script its member reply before calling this.
    std::unique_ptr<TfmFixGroupPanel> Panel(const tagComFixgroupParam& group,
                                            std::shared_ptr<TFixGroupCache> cache = {})
    {
        auto p = std::make_unique<TfmFixGroupPanel>();
        p->resize(784, 600);
        p->show();
        p->SetGroup(group, QStringLiteral("CO1"), std::move(cache));
        p->ShowMembers();
        return p;
    }
};

TEST(FixGroupPanelTabs, TheNoticesTabFollowsTheScopeAndTheRoleThere)
{
    // Scope 113 is the one whose tab depends on the role in this table: 2 and 4 get the notices, 0
    // and 3 do not. Scopes 112, 114, 131 and 132 have the tab for the roles tried, while 130, 151,
    // 152 and the unknown 999 lack it even with role 2 or 4.
    const struct {
        int grouptype;
        int role;
        bool notices;
    } cases[] = {
        {112, 0, true}, {113, 2, true}, {113, 3, false}, {113, 4, true},  {113, 0, false}, {114, 0, true},
        {131, 1, true}, {132, 0, true}, {130, 2, false}, {151, 2, false}, {152, 4, false}, {999, 2, false},
    };
    for (const auto& c : cases) {
        TfmFixGroupPanel panel;
        panel.SetGroup(FixedGroup(QStringLiteral("FG"), c.grouptype, c.role), QStringLiteral("CO1"));
        const std::string name = std::to_string(c.grouptype) + "/" + std::to_string(c.role);
        // ASSERT stops the case here on a wrong count, before label 1 or the notice view is used
        // where there may be none.
        ASSERT_EQ(panel.TabStrip()->TabCount(), c.notices ? 2 : 1) << name;
        EXPECT_EQ(panel.TabStrip()->TabLabel(0)->text(), LoadResText(773)) << name;
        ASSERT_EQ(panel.NoticeView() != nullptr, c.notices) << name;
        if (c.notices) {
            EXPECT_EQ(panel.TabStrip()->TabLabel(1)->text(), LoadResText(427)) << name;
            EXPECT_EQ(panel.NoticeView()->Core()->Owner().kind, 2) << name;
            EXPECT_EQ(panel.NoticeView()->Core()->ResType(), 1) << name;
            EXPECT_FALSE(panel.NoticeView()->Loaded()) << name << ": nothing loads before the tab is chosen";
        }
    }
}

TEST_F(FixGroup, NoticesLoadAtTheirFirstChoiceAndRefreshReloadsTheTabShown)
{
    auto panel = Panel(FixedGroup(QStringLiteral("FG113"), 113, 2));
    const QList<QJsonObject> asked = Bodies("enumfixgroupmember");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0]["companyid"].toString(), "CO1");
    EXPECT_EQ(asked[0]["groupid"].toString(), "FG113");
    // Zero for both the page and the page size goes with the whole list arriving in one reply; the
    // 200-member test below shows the same without a page bar.
    EXPECT_EQ(asked[0]["pageno"].toInt(), 0);
    EXPECT_EQ(asked[0]["countperpage"].toInt(), 0);
    EXPECT_EQ(MemberCaptions(*panel->MemberView()), (QStringList{"演示用户", "张三"}));
    EXPECT_EQ(Count("enumfixgroupdatum"), 0);
    EXPECT_EQ(panel->CurrentTab(), 0);

    panel->TabStrip()->SelectTabByIndex(1);
    EXPECT_EQ(panel->CurrentTab(), 1);
    ASSERT_EQ(Count("enumfixgroupdatum"), 1);
    EXPECT_EQ(Bodies("enumfixgroupdatum")[0]["groupid"].toString(), "FG113");
    EXPECT_EQ(panel->NoticeView()->Core()->List()->topLevelItemCount(), 1);

    // Leaves the notices and comes back. Loading belongs to the first choice of the tab, so the
    // count must stay at 1.
    panel->TabStrip()->SelectTabByIndex(0);
    panel->TabStrip()->SelectTabByIndex(1);
    EXPECT_EQ(Count("enumfixgroupdatum"), 1) << "choosing the notices again does not reload them";

    // The button acts on the tab shown: the notices are read again from page 1, while the member
    // request count stays where it was.
    QTest::mouseClick(panel->RefreshButton(), Qt::LeftButton);
    EXPECT_EQ(Count("enumfixgroupdatum"), 2) << "refresh on the notices reloads their page";
    EXPECT_EQ(Bodies("enumfixgroupdatum")[1]["pageno"].toInt(), 1);
    EXPECT_EQ(Count("enumfixgroupmember"), 1);

    panel->TabStrip()->SelectTabByIndex(0);
    EXPECT_EQ(panel->CurrentTab(), 0);
    QTest::mouseClick(panel->RefreshButton(), Qt::LeftButton);
    EXPECT_EQ(Count("enumfixgroupmember"), 2) << "back on the members, refresh reloads them";
    EXPECT_EQ(Count("enumfixgroupdatum"), 2);
    EXPECT_EQ(MemberCaptions(*panel->MemberView()), (QStringList{"演示用户", "张三"}));
}

TEST_F(FixGroup, APanelWithoutNoticesRefreshesItsMembers)
{
    // The 2 makes the reply serve two requests, one for the first showing and one for the refresh.
    standin.Script("enumfixgroupmember", MixedGroup(), 2);
    auto panel = Panel(FixedGroup(QStringLiteral("FG112"), 130));
    // Scope 130 gives a single tab, so index 1 does not exist. Choosing it leaves the members
    // current, and refresh then still has something to reload.
    panel->TabStrip()->SelectTabByIndex(1);
    EXPECT_EQ(panel->CurrentTab(), 0);
    panel->RefreshButton()->click();
    EXPECT_EQ(Count("enumfixgroupmember"), 2);
    EXPECT_EQ(Count("enumfixgroupdatum"), 0);
}

TEST_F(FixGroup, AllMembersComeInOneRequestWithoutAPageBar)
{
    // 200 is far more than the thirty that a discussion group's page holds, so any paging carried
    // over from there would show up as missing rows or further requests.
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << FixGroupMember(QStringLiteral("X%1").arg(i), QStringLiteral("成员%1").arg(i),
                               QStringLiteral("演示公司"));
    standin.Script("enumfixgroupmember", FixMembers(many));
    auto v = Shown(FixedGroup(QStringLiteral("FG112"), 112));
    ASSERT_EQ(v->Model()->Count(), 200);
    EXPECT_EQ(Count("enumfixgroupmember"), 1);
    EXPECT_EQ(v->Model()->Row(199)->caption, "成员199");
    EXPECT_EQ(v->Model()->Row(0)->kind, deptview::kFixMemberRow);
    EXPECT_EQ(v->findChild<Tfmpagebar*>(), nullptr);
    EXPECT_EQ(v->RootKind(), rowkind::kFirstFixedGroup);
    EXPECT_EQ(v->History().Current(), "4");
    EXPECT_TRUE(v->NavStrip()->isVisible());
}

TEST_F(FixGroup, ANewPanelShowsTheCachedMembersAndOnlyReloadAsksAgain)
{
    standin.Script("enumfixgroupmember", MixedGroup(), 2);
    auto cache = std::make_shared<TFixGroupCache>();
    auto first = Panel(FixedGroup(QStringLiteral("FG112"), 112), cache);
    EXPECT_EQ(Count("enumfixgroupmember"), 1);
    // The first panel is destroyed before the second is made. The members can then come only from
    // the cache, which this test keeps alive through its own shared pointer.
    first.reset();

    auto second = Panel(FixedGroup(QStringLiteral("FG112"), 112), cache);
    EXPECT_EQ(Count("enumfixgroupmember"), 1) << "the second panel shows the cached list";
    EXPECT_EQ(MemberCaptions(*second->MemberView()), (QStringList{"张三", "销售部", "钱七"}));

    second->MemberView()->Reload();
    EXPECT_EQ(Count("enumfixgroupmember"), 2);
    EXPECT_EQ(MemberCaptions(*second->MemberView()), (QStringList{"张三", "销售部", "钱七"}));
}

TEST_F(FixGroup, AFailedFetchShowsTheBoxAndTheNextShowingAsksAgain)
{
    standin.Script("enumfixgroupmember", R"({"returnCode":-2402})");
    auto cache = std::make_shared<TFixGroupCache>();
    auto v = Shown(FixedGroup(QStringLiteral("FG112"), 112), cache);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-2402));
    EXPECT_EQ(v->Model()->Count(), 0);
    // The cache holds an optional list. Leaving it without a value after a failure keeps "not
    // fetched" apart from a group that really has no members, so the next showing asks again.
    EXPECT_FALSE(cache->members.has_value());

    auto again = Shown(FixedGroup(QStringLiteral("FG112"), 112), cache);
    EXPECT_EQ(Count("enumfixgroupmember"), 2);
    EXPECT_EQ(again->Model()->Count(), 3);
}

TEST_F(FixGroup, DepartmentsOpenInPlaceAndTheArrowsComeBackWithoutAsking)
{
    standin.Script("enumfixgroupmember", MixedGroup());
    auto v = Shown(FixedGroup(QStringLiteral("FG112"), 112));
    v->OpenRow(FixGroupRowOf(*v, "销售部"));
    const QList<QJsonObject> departs = Bodies("enumdepartmember");
    ASSERT_EQ(departs.size(), 1);
    EXPECT_EQ(departs[0]["departid"].toString(), "DP1");
    EXPECT_EQ(MemberCaptions(*v), (QStringList{"华东组", "演示用户", "张三"}));
    EXPECT_EQ(v->Model()->Row(1)->kind, deptview::kDepartMemberRow);
    // What the second text holds depends on the kind of row: the title for a department's member,
    // the company for a member of the group itself. It is empty where there is nothing to give, as
    // for a department here or the person without a company below.
    EXPECT_EQ(v->Model()->Row(1)->second, "经理") << "a colleague's title follows the name";
    EXPECT_EQ(v->Model()->Row(0)->second, "") << "a department has no second text";

    v->BackClick();
    EXPECT_EQ(MemberCaptions(*v), (QStringList{"张三", "销售部", "钱七"}));
    v->ForwardClick();
    v->BackClick();
    // Two steps back and one forward were taken, yet each list was requested once: the arrows move
    // between lists already held.
    EXPECT_EQ(Count("enumfixgroupmember"), 1);
    EXPECT_EQ(Count("enumdepartmember"), 1);
    EXPECT_EQ(v->Model()->Row(0)->second, "演示公司");
    EXPECT_EQ(v->Model()->Row(2)->second, "");

    // A reload starts afresh at the group. It drops the history in both directions, since the
    // departments in it belong to the list being replaced.
    v->Reload();
    EXPECT_FALSE(v->History().CanGoBack());
    EXPECT_FALSE(v->History().CanGoForward());
    EXPECT_EQ(Count("enumfixgroupmember"), 2);
}

TEST_F(FixGroup, CardsAreColleagueCardsOfTheMembersCompanyAndNoMenuShows)
{
    standin.Script("enumfixgroupmember", MixedGroup());
    auto v = Shown(FixedGroup(QStringLiteral("FG112"), 112));
    v->OpenRow(FixGroupRowOf(*v, "张三"));
    v->OpenRow(FixGroupRowOf(*v, "张三"));
    const QList<QJsonObject> asked = Bodies("downcard");
    ASSERT_EQ(asked.size(), 1) << "a card is fetched once";
    EXPECT_EQ(asked[0]["cardid"].toString(), "P3");
    // Class 10 with the company's id is what a department member's card uses too. A fixed group's
    // member is never asked for with the group's id.
    EXPECT_EQ(asked[0]["cardclass"].toInt(), 10);
    EXPECT_EQ(asked[0]["addtioninfo"].toString(), "CO1");
    TRecordingCardView* view = Recorder(v->CardView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->cardId, "P3");
    EXPECT_TRUE(v->Splitter()->PaneShown());

    // The person has had his card opened and the department has not, so the empty menu is checked
    // for both kinds of row.
    for (const QString& who : {QStringLiteral("张三"), QStringLiteral("销售部")}) {
        v->MemberList()->setCurrentIndex(v->MemberList()->model()->index(FixGroupRowOf(*v, who), 0));
        EXPECT_FALSE(v->PrepareMemberMenu()) << who.toStdString();
        for (QAction* a : v->MemberMenu()->actions())
            EXPECT_FALSE(a->isVisible()) << who.toStdString();
    }
    EXPECT_EQ(Count("getgroupinfo"), 0);
    EXPECT_EQ(Count("requestex"), 0);
}

TEST(FixGroupSecondText, ShortNamesShareAColumnAndLongerOnesPushItRight)
{
    // The text starts at 150 or 60 right of the name's width, whichever is greater. A width of 90
    // gives 90 + 60 = 150, the last that stays in the column; 120 gives 180 and 300 gives 360.
    const int cases[][2] = {{0, 150}, {40, 150}, {89, 150}, {90, 150}, {120, 180}, {300, 360}};
    for (const auto& c : cases)
        EXPECT_EQ(TDeptCardDelegate::SecondTextLeft(c[0]), c[1]) << c[0];
}

// The fixed-group rows on the company page: one panel per row, and the members it fetched stay
// with the page when the header collapses and the panel goes.
class FixGroupOnCompanyPage : public CompanyFixture {
protected:
    // The base fixture is set up first, then the panels are registered. That comes before any test
    // body loads the page, so the page can make a panel when a fixed-group row is clicked.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        RegisterFixGroupPanels();
    }
    int Count(const QString& path) const { return int(Requests(path).size()); }
};

TEST_F(FixGroupOnCompanyPage, TheMembersSurviveTheirPanelUntilThePageReloads)
{
    constexpr int kHeader = 6;
    constexpr int kMyUnit = kHeader + 1;  // FG112
    auto page = LoadedPage();
    ClickRow(*page, kHeader);
    ClickRow(*page, kMyUnit);
    auto* panel = page->RightPages()->currentWidget()->findChild<TfmFixGroupPanel*>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(MemberCaptions(*panel->MemberView()), (QStringList{"演示用户", "张三", "钱七"}));
    EXPECT_EQ(panel->TabStrip()->TabCount(), 2);
    EXPECT_EQ(Count("enumfixgroupmember"), 1);

    // QPointer turns null when its object is destroyed, so it can tell whether the panel is really
    // gone; the plain pointer would just dangle.
    const QPointer<TfmFixGroupPanel> gone(panel);
    ClickRow(*page, kHeader);
    // An object released with deleteLater() lives until its deferred-delete event is handled, and
    // no event loop runs here to do that. Without this call the old panel could still exist, and
    // the cache would not be shown to outlive it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    ClickRow(*page, kHeader);
    ClickRow(*page, kMyUnit);
    panel = page->RightPages()->currentWidget()->findChild<TfmFixGroupPanel*>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Count("enumfixgroupmember"), 1) << "the new panel shows the page's cached members";
    EXPECT_EQ(MemberCaptions(*panel->MemberView()), (QStringList{"演示用户", "张三", "钱七"}));

    page->RefreshClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ClickRow(*page, kHeader);
    ClickRow(*page, kMyUnit);
    EXPECT_EQ(Count("enumfixgroupmember"), 2) << "the page's reload drops the cache";
}

}  // namespace
