// The member view of a discussion group against the stand-in: pages, departments opened in
// place with the arrows, the pointer's click targets, cards and the menu.
#include "card/imagecard.h"
#include "company/companyops.h"
#include "company/deptcarddelegate.h"
#include "company/fmdeptcardview.h"
#include "company/panesplitter.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/tabs/pagebar.h"
#include "tests/company/directoryfixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Fills the four places with one arg() call that takes several strings. That call replaces them in
// a single pass, so a name that itself holds "%1", such as "50%s %1 off" in a later test, goes in
// unchanged; chained arg() calls would substitute inside it. Nothing is escaped, so a quote or
// backslash in a name would break the JSON.
QString Member(const QString& id, const QString& name, int type, int level)
{
    return QStringLiteral(R"({"id":"%1","101":"%2","type":%3,"memlevel":%4,"groupid":"CG1"})")
        .arg(id, name, QString::number(type), QString::number(level));
}

// The event names the left button as the one that changed, while buttons is the state after the
// event: LeftButton for a press or double-click press, NoButton for a release. sendEvent delivers
// before it returns, so a test can check the outcome on the next line.
void Send(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(target, &e);
}

class DeptCardView : public DirectoryFixture {
protected:
    // Showing the group already sends the request for its first page, so a test that wants another
    // reply must script it before calling this. The view is shown first because isVisible() on a
    // child, as used for the navigation strip, is true only inside a shown window.
    std::unique_ptr<TfmDeptCardView> Shown(int myLevel = 10)
    {
        auto v = std::make_unique<TfmDeptCardView>();
        v->resize(784, 1300);
        v->show();
        v->ShowGroupMembers(Group(myLevel), QStringLiteral("CO1"));
        return v;
    }
    // Reads the captions from the model in row order, so the comparisons cover what the view lists
    // now, be it the group's page or an opened department, without depending on painting.
    static QStringList Captions(const TfmDeptCardView& v)
    {
        QStringList out;
        for (int i = 0; i < v.Model()->Count(); ++i)
            out << v.Model()->Row(i)->caption;
        return out;
    }
    // Gives the first row with the caption, or -1 when it is not listed. The removal test relies
    // on -1 to show that the member has gone.
    static int RowOf(const TfmDeptCardView& v, const QString& caption) { return int(Captions(v).indexOf(caption)); }
    // ASSERT_GE needs a function that returns void, and on failure it leaves only this helper. The
    // calling test goes on with whatever row was current before, so the first failure printed is
    // the one to read.
    static void Select(TfmDeptCardView& v, const QString& caption)
    {
        const int row = RowOf(v, caption);
        ASSERT_GE(row, 0) << caption.toStdString();
        v.MemberList()->setCurrentIndex(v.MemberList()->model()->index(row, 0));
    }
    // Looks the caption up in the list shown at this moment. The same name can therefore mean a
    // group member on one call and a department member on the next, after a department has been
    // opened.
    static void Open(TfmDeptCardView& v, const QString& caption)
    {
        const int row = RowOf(v, caption);
        ASSERT_GE(row, 0) << caption.toStdString();
        v.OpenRow(row);
    }
    // The current page comes first and the page count second, so (1, 2) reads as page 1 of 2.
    static std::pair<int, int> Pages(const TfmDeptCardView& v)
    {
        return {v.PageBar()->CurrentPage(), v.PageBar()->PageCount()};
    }
};

TEST(DeptViewPageCount, BelowThirtyIsOnePageElseRoundedUp)
{
    // The values sit on both sides of each boundary: 30 members still fit one page and 31 need
    // two, 60 fill two and 61 need a third. No members at all still count as one page, so the bar
    // never gets a count of zero.
    const int cases[][2] = {{0, 1}, {1, 1}, {29, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(deptview::PageCount(c[0]), c[1]) << c[0];
}

TEST_F(DeptCardView, MemberCountsGiveThePageBar)
{
    QStringList thirty;
    for (int i = 0; i < 30; ++i)
        thirty << Member(QStringLiteral("X%1").arg(i), QStringLiteral("人%1").arg(i), 0, 0);
    // The bar follows the total given in the reply and not the number of rows that came with it:
    // the same thirty rows with a total of 31 give two pages.
    const struct {
        QByteArray reply;
        int rows;
        std::pair<int, int> pages;
    } cases[] = {
        {MemberPage({}, 0), 0, {1, 1}},
        {MemberPage(thirty, 30), 30, {1, 1}},
        {MemberPage(thirty, 31), 30, {1, 2}},
    };
    for (const auto& c : cases) {
        // A scripted reply serves one request, so each turn scripts its own, and does so before
        // Shown() sends that request.
        standin.Script("enumgroupmember", c.reply);
        auto v = Shown();
        EXPECT_EQ(v->Model()->Count(), c.rows);
        EXPECT_EQ(Pages(*v), c.pages) << c.rows;
    }
}

TEST_F(DeptCardView, GroupPagesComeThirtyAtATimeInTheOrderOfTheOperation)
{
    auto v = Shown();
    // The 30 rows here and the single row on page 2 make 31 members, the smallest total that needs
    // a second page. The removal test depends on that number too.
    ASSERT_EQ(v->Model()->Count(), 30);
    EXPECT_EQ(Captions(*v).mid(0, 6), (QStringList{"演示用户", "李四", "钱七", "销售部", "张三", "吴六"}));
    EXPECT_EQ(Pages(*v), std::make_pair(1, 2));
    const QList<QJsonObject> asked = Bodies("enumgroupmember");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0]["groupid"].toString(), "CG1");
    EXPECT_EQ(asked[0]["pageno"].toInt(), 1);
    EXPECT_EQ(asked[0]["countperpage"].toInt(), 30);
    EXPECT_TRUE(v->NavStrip()->isVisible());

    // Calls the bar's own request slot, so the path from the bar to the view is covered without
    // depending on where its buttons are drawn.
    v->PageBar()->OnPageRequest(2);
    EXPECT_EQ(Captions(*v), QStringList{"同事25"});
    EXPECT_EQ(Pages(*v), std::make_pair(2, 2));
}

TEST_F(DeptCardView, FailedPageShowsNothingAndIsAskedForAgain)
{
    standin.Script("enumgroupmember", R"({"returnCode":-2303})");
    auto v = Shown();
    EXPECT_EQ(v->Model()->Count(), 0);
    EXPECT_EQ(Pages(*v), std::make_pair(1, 1));
    // ASSERT rather than EXPECT, because the next line reads element 0, which must exist.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-2303));
    // A failed reply leaves no cached page. If one were stored, a way back to the group could show
    // an empty list as though the group had no members.
    EXPECT_FALSE(v->CachedPage());
    v->ReloadPage(1);
    EXPECT_EQ(v->Model()->Count(), 30);
}

TEST_F(DeptCardView, NavigationUsesTheCacheAndTheArrowsFollowTheHistory)
{
    auto v = Shown();
    // Drops the record of the request that Shown() made. From here a count of zero for the group's
    // members proves that each return to the group was served from the cache.
    ClearRequests();
    // The steps run in order on one view, and departFetches is a running total, not a count for
    // the step. It stays at 2 from the third step on, because both departments were fetched by
    // then. Inserting or moving a step changes the expected values of those after it.
    const struct {
        const char* step;
        std::function<void(TfmDeptCardView&)> act;
        int departFetches;  // "enumdepartmember" requests so far
        QString firstRow;
        bool back;
        bool forward;
    } steps[] = {
        {"enter the department member", [](TfmDeptCardView& w) { Open(w, "销售部"); }, 1, "华东组", true, false},
        {"enter its sub-department", [](TfmDeptCardView& w) { Open(w, "华东组"); }, 2, "钱七", true, false},
        {"back to the department", [](TfmDeptCardView& w) { w.LeftArrow()->click(); }, 2, "华东组", true, true},
        {"back to the group", [](TfmDeptCardView& w) { w.LeftArrow()->click(); }, 2, "演示用户", false, true},
        {"back with nothing behind", [](TfmDeptCardView& w) { w.LeftArrow()->click(); }, 2, "演示用户", false, true},
        {"forward", [](TfmDeptCardView& w) { w.RightArrow()->click(); }, 2, "华东组", true, true},
        {"forward again", [](TfmDeptCardView& w) { w.RightArrow()->click(); }, 2, "钱七", true, false},
    };
    for (const auto& s : steps) {
        // The fifth step clicks the left arrow when the step before has left it disabled. Nothing
        // moves: the group stays shown and the forward entry is kept for the sixth step.
        s.act(*v);
        EXPECT_EQ(Count("enumdepartmember"), s.departFetches) << s.step;
        EXPECT_EQ(Count("enumgroupmember"), 0) << s.step;
        ASSERT_GT(v->Model()->Count(), 0) << s.step;
        EXPECT_EQ(v->Model()->Row(0)->caption, s.firstRow) << s.step;
        EXPECT_EQ(v->LeftArrow()->isEnabled(), s.back) << s.step;
        EXPECT_EQ(v->RightArrow()->isEnabled(), s.forward) << s.step;
        EXPECT_EQ(Pages(*v), std::make_pair(1, 2)) << s.step << ": the page bar keeps the group's page";
    }
    const QList<QJsonObject> asked = Bodies("enumdepartmember");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0]["departid"].toString(), "DP1");
    EXPECT_EQ(asked[1]["departid"].toString(), "DP2");
}

TEST_F(DeptCardView, BackAtTheGroupShowsTheCachedPageNumber)
{
    auto v = Shown();
    Open(*v, "销售部");
    // Puts the bar at page 4 of 5, values that match nothing the view has loaded. Seeing 1 of 2
    // after the click proves that the view writes its cached page back to the bar rather than
    // leaving the bar alone.
    v->PageBar()->SetPageCount(5);  // as if the bar had been left elsewhere
    v->PageBar()->SetCurrentPage(4);
    v->LeftArrow()->click();
    EXPECT_EQ(v->Model()->Count(), 30);
    EXPECT_EQ(Pages(*v), std::make_pair(1, 2));
    EXPECT_EQ(Count("enumgroupmember"), 1);
}

TEST_F(DeptCardView, PageChangeReturnsToTheGroupWithEmptyStacks)
{
    auto v = Shown();
    Open(*v, "销售部");
    Open(*v, "华东组");
    // Two departments deep and one step back leaves an entry on each side, the group behind and
    // the sub-department ahead. Without this step the forward stack would be empty anyway and its
    // check would prove nothing.
    v->LeftArrow()->click();
    ClearRequests();
    // Asks for the page that is already the current one. It still sends a request, so the cache
    // serves the arrows and not the page bar.
    v->PageBar()->OnPageRequest(1);
    EXPECT_TRUE(v->History().BackStack().isEmpty());
    EXPECT_TRUE(v->History().ForwardStack().isEmpty());
    EXPECT_FALSE(v->LeftArrow()->isEnabled());
    EXPECT_FALSE(v->RightArrow()->isEnabled());
    EXPECT_EQ(Count("enumgroupmember"), 1) << "every page change asks the server";
    Open(*v, "销售部");
    EXPECT_EQ(Count("enumdepartmember"), 1) << "the reload forgot the departments";
}

TEST_F(DeptCardView, CardsAreFetchedOncePerRecordWithTheirClass)
{
    auto v = Shown();
    // Four opens lead to two downloads. The second open finds the card on the group's record; the
    // fourth comes after the department was opened, so it acts on the department's own record of
    // the same person, which has no card yet.
    Open(*v, "张三");
    Open(*v, "张三");
    Open(*v, "销售部");
    Open(*v, "张三");
    const QList<QJsonObject> asked = Bodies("downcard");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0]["cardid"].toString(), "P3");
    EXPECT_EQ(asked[0]["cardclass"].toInt(), 9);
    EXPECT_EQ(asked[0]["addtioninfo"].toString(), "CG1");
    // The card id is the same as in the first request, but the class and the extra id differ: 9
    // with the group's id for a group member, 10 with the company's id for a department member. A
    // cache keyed by card id alone would mix the two.
    EXPECT_EQ(asked[1]["cardid"].toString(), "P3");
    EXPECT_EQ(asked[1]["cardclass"].toInt(), 10) << "a department's member is a colleague";
    EXPECT_EQ(asked[1]["addtioninfo"].toString(), "CO1");
    TRecordingCardView* view = Recorder(v->CardView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->cardId, "P3");
    EXPECT_TRUE(v->Splitter()->PaneShown());
}

TEST_F(DeptCardView, PictureCardIsShownConvertedAndCachedAsFetched)
{
    auto v = Shown();
    Open(*v, "吴六");
    // This second open is served from the cache, which makes shown[1] the card that went from the
    // cache to the view. Conversion must therefore happen at each showing and not only after a
    // download.
    Open(*v, "吴六");
    EXPECT_EQ(Count("downcard"), 1);
    const TDeptCardRow* row = v->Model()->Row(RowOf(*v, "吴六"));
    ASSERT_TRUE(row && row->groupMember);
    EXPECT_TRUE(IsImageCardXml(row->groupMember->cardXml)) << "the cache keeps the card as fetched";
    EXPECT_EQ(row->groupMember->cardType, 16);
    TRecordingCardView* view = Recorder(v->CardView());
    ASSERT_TRUE(view);
    ASSERT_EQ(view->shown.size(), 2);
    EXPECT_FALSE(IsImageCardXml(view->shown[1]));
    EXPECT_EQ(view->shown[1], ConvertImageCardXml(row->groupMember->cardXml));
}

TEST_F(DeptCardView, PersonWithoutCardClearsTheViewButKeepsThePane)
{
    auto v = Shown();
    Open(*v, "张三");
    ASSERT_TRUE(v->Splitter()->PaneShown());
    // Scripted after the first card has been shown, so the pane is open with a card in it when the
    // failure arrives.
    standin.Script("downcard", R"({"returnCode":-1401})");
    Open(*v, "吴六");
    TRecordingCardView* view = Recorder(v->CardView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->shown.last(), QString());
    EXPECT_TRUE(v->Splitter()->PaneShown());
    EXPECT_TRUE(prompter.asked.empty()) << "a failed card fetch shows no box";
    Open(*v, "吴六");
    // One request for the first person, one that failed and one for the repeated open: a failure
    // is not remembered as an answer.
    EXPECT_EQ(Count("downcard"), 3) << "the next open asks again";
}

TEST_F(DeptCardView, MenuItemsFollowLevelsTypeAndExchangeFlag)
{
    // Removal needs the user's level 10 and a member below it: 10 over 5 shows the item, 10 over
    // 10 and 9 over 0 do not. Exchange ignores the levels and follows type 0 with hasex 0, so a
    // user at level 0 still gets it.
    const struct {
        int myLevel;
        int memberLevel;
        int type;
        int hasex;
        bool remove;
        bool exchange;
    } cases[] = {
        {10, 0, 0, 0, true, true}, {10, 5, 0, 0, true, true},   {10, 10, 0, 0, false, true}, {9, 0, 0, 0, false, true},
        {0, 0, 0, 0, false, true}, {10, 0, 10, 0, true, false}, {10, 0, 0, 1, true, false},  {9, 0, 0, 1, false, false},
    };
    for (const auto& c : cases) {
        standin.Script("enumgroupmember", MemberPage({Member("P3", "张三", c.type, c.memberLevel)}, 1));
        auto v = Shown(c.myLevel);
        // Only the rows of type 0 are opened here, so that the card with the case's hasex is on
        // the record before the menu is prepared.
        if (c.type == 0) {
            standin.Script(
                "downcard",
                QStringLiteral(R"({"returnCode":0,"returnValue":{"carddata":"<C/>","cardtype":0,"hasex":%1}})")
                    .arg(c.hasex)
                    .toUtf8());
            v->OpenRow(0);
        }
        Select(*v, "张三");
        const bool any = v->PrepareMemberMenu();
        const std::string name = std::to_string(c.myLevel) + "/" + std::to_string(c.memberLevel) + "/"
            + std::to_string(c.type) + "/" + std::to_string(c.hasex);
        EXPECT_EQ(v->RemoveAction()->isVisible(), c.remove) << name;
        EXPECT_EQ(v->ExchangeAction()->isVisible(), c.exchange) << name;
        EXPECT_EQ(any, c.remove || c.exchange) << name;
    }
}

TEST_F(DeptCardView, DepartmentMembersGetNoMenu)
{
    auto v = Shown();
    // The list now holds the department's record of a person who is also in the group. His group
    // row does offer items to this level 10 user, so it is the kind of row that decides here, not
    // the person.
    Open(*v, "销售部");
    Select(*v, "张三");
    EXPECT_FALSE(v->PrepareMemberMenu());
    EXPECT_FALSE(v->RemoveAction()->isVisible());
    EXPECT_FALSE(v->ExchangeAction()->isVisible());
}

TEST_F(DeptCardView, ExchangeHidesOnceTheCardSaysItWasExchanged)
{
    auto v = Shown();
    Select(*v, "李四");
    ASSERT_TRUE(v->PrepareMemberMenu());
    EXPECT_TRUE(v->ExchangeAction()->isVisible());
    // Before a card has been fetched nothing says that it was exchanged, so the item is offered.
    // Opening the row brings the card and its flag, and the menu has to be prepared again to take
    // the flag into account.
    Open(*v, "李四");
    Select(*v, "李四");
    v->PrepareMemberMenu();
    EXPECT_FALSE(v->ExchangeAction()->isVisible());
}

TEST_F(DeptCardView, RemovingAnAdministratorSendsNothing)
{
    auto v = Shown();
    Select(*v, "李四");
    v->RemoveMemberClick();
    // The one box is the refusal itself; no question comes before it and no request follows.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, LoadResText(509));
    EXPECT_EQ(Count("outgroup"), 0);
}

TEST_F(DeptCardView, RemovingAMemberAsksSendsAndReloadsTheCurrentPage)
{
    auto v = Shown();
    Select(*v, "张三");
    prompter.infoAnswers = {2};
    v->RemoveMemberClick();
    EXPECT_EQ(Count("outgroup"), 0) << "cancelled";
    ClearRequests();
    prompter.asked.clear();
    // The first answer confirms the question and the second closes the box that reports success.
    // The record and the boxes are cleared just before, so the counts below belong to this attempt
    // and not to the cancelled one.
    prompter.infoAnswers = {1, 1};
    v->RemoveMemberClick();
    const QList<QJsonObject> sent = Bodies("outgroup");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["groupid"].toString(), "CG1");
    EXPECT_EQ(sent[0]["generalid"].toString(), "P3");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, LoadResText(510).replace("%s", IsolatedName(QStringLiteral("张三"))));
    EXPECT_EQ(prompter.asked[0].buttons, 1);
    EXPECT_EQ(prompter.asked[1].text, LoadResText(146));
    const QList<QJsonObject> reloaded = Bodies("enumgroupmember");
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_EQ(reloaded[0]["pageno"].toInt(), 1);
    EXPECT_EQ(RowOf(*v, "张三"), -1);
    // One of 31 members is gone, which leaves 30, so the second page disappears with him.
    EXPECT_EQ(Pages(*v), std::make_pair(1, 1)) << "30 members are one page";
}

TEST_F(DeptCardView, RemovalQuestionTakesANameWithPercentSignsAsItIs)
{
    standin.Script("enumgroupmember", MemberPage({Member("P3", "50%s %1 off", 0, 0)}, 1));
    auto v = Shown();
    v->MemberList()->setCurrentIndex(v->MemberList()->model()->index(0, 0));
    prompter.infoAnswers = {2};
    v->RemoveMemberClick();
    ASSERT_EQ(prompter.asked.size(), 1u);
    // The name holds both "%s" and "%1", the marks used for substitution. Finding it whole between
    // the brackets shows that nothing is substituted a second time after the name has gone in.
    EXPECT_TRUE(prompter.asked[0].text.contains("[ " + IsolatedName(QStringLiteral("50%s %1 off")) + " ]"))
        << prompter.asked[0].text.toStdString();
}

TEST_F(DeptCardView, ExchangeAsksFromTheUsersCardInTheGroup)
{
    auto v = Shown();
    Select(*v, "张三");
    v->ExchangeCardClick();
    // The group's details are asked for once on the way, and the request then carries the user's
    // card as cardid and the selected member's as peercardid.
    ASSERT_EQ(Count("getgroupinfo"), 1);
    const QList<QJsonObject> sent = Bodies("requestex");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["cardid"].toString(), "C10001");
    EXPECT_EQ(sent[0]["peercardid"].toString(), "P3");
    EXPECT_EQ(sent[0]["source"].toInt(), 2);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, LoadResText(146));
}

TEST_F(DeptCardView, NameRectangleIsTheDrawnCaption)
{
    auto v = Shown();
    const int row = RowOf(*v, "张三");
    const QRect name = v->NameRect(row);
    const QFontMetrics metrics(boxlook::YaHei(13));
    EXPECT_EQ(name.left(), TDeptCardDelegate::kCaptionLeft);
    // The rectangle is as wide as the text in the font used here, not as wide as the row. That is
    // what lets a click to the right of the name count as beside it.
    EXPECT_EQ(name.width(), metrics.horizontalAdvance("张三"));
    const QRect rowRect = v->MemberList()->visualRect(v->MemberList()->model()->index(row, 0));
    EXPECT_EQ(rowRect.height(), TDeptCardDelegate::kRowHeight);
    // One pixel of slack, since the centre of a QRect is rounded to whole pixels and the two
    // heights may differ in parity.
    EXPECT_NEAR(name.center().y(), rowRect.center().y(), 1);
}

TEST_F(DeptCardView, ClicksAndDoubleClicksOpenOnlyWhereTheyShould)
{
    enum Where { kOnName, kBesideName, kNoRow };
    const struct {
        const char* what;
        bool dbl;
        Where where;
        bool opens;      // the card is fetched
        bool paneAfter;  // the pane was shown before
    } cases[] = {
        {"click on the name", false, kOnName, true, true},
        {"click beside the name", false, kBesideName, false, false},
        {"click below the rows", false, kNoRow, false, false},
        {"double click on the name", true, kOnName, true, true},
        {"double click beside the name", true, kBesideName, true, true},
        {"double click below the rows", true, kNoRow, false, false},
    };
    for (const auto& c : cases) {
        standin.Script("enumgroupmember", MemberPage({Member("P3", "张三", 0, 0), Member("P5", "钱七", 0, 0)}, 2));
        auto v = Shown();
        // Opens the other member first so that the pane is visible before the click. A false
        // paneAfter then means that the click closed it, and row 0 still has no card, so opening
        // it must show up as a download.
        v->OpenRow(1);
        ASSERT_TRUE(v->Splitter()->PaneShown()) << c.what;
        ClearRequests();
        const QRect name = v->NameRect(0);
        // The second row of points lies 40 pixels right of the name but in the same row. The third
        // lies three row heights down, past the two rows listed.
        const QPoint at = c.where == kOnName ? name.center()
            : c.where == kBesideName         ? QPoint(name.right() + 40, name.center().y())
                                             : QPoint(name.center().x(), 3 * TDeptCardDelegate::kRowHeight);
        // The sequence a pointer delivers: a double click is a click, then the double-click
        // press and its release.
        QWidget* viewport = v->MemberList()->viewport();
        Send(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
        // For a double click beside the name the first click closes the pane and the double click
        // opens it again with the card, hence true at the end. On the name both may open the card,
        // yet only one download is counted.
        if (c.dbl) {
            Send(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
            Send(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
        }
        EXPECT_EQ(Count("downcard"), c.opens ? 1 : 0) << c.what;
        EXPECT_EQ(v->Splitter()->PaneShown(), c.paneAfter) << c.what;
    }
}

TEST_F(DeptCardView, HoverOverTheNameUnderlinesAndShowsTheHand)
{
    auto v = Shown();
    const QRect name = v->NameRect(1);
    QWidget* viewport = v->MemberList()->viewport();
    // Right of the name but inside row 1: the row counts as hot while the name does not, so the
    // ordinary pointer stays.
    v->MemberListMouseMove(QPoint(name.right() + 40, name.center().y()));
    EXPECT_EQ(v->Delegate()->HotRow(), 1);
    EXPECT_FALSE(v->Delegate()->OverName());
    EXPECT_NE(viewport->cursor().shape(), Qt::PointingHandCursor);
    v->MemberListMouseMove(name.center());
    EXPECT_TRUE(v->Delegate()->OverName());
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    // Leaving resets both states and the pointer; a hot row left over would stay highlighted with
    // the pointer elsewhere. The value -1 stands for no row.
    v->MemberListMouseLeave();
    EXPECT_EQ(v->Delegate()->HotRow(), -1);
    EXPECT_FALSE(v->Delegate()->OverName());
    EXPECT_NE(viewport->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
