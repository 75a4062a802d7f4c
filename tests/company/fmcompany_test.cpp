// The company page against the stand-in: its rows, the headers that open and close, load
// failures, the unread marks of notices and shares, the frames of the rows and the chat
// requests of the group rows.
#include "company/companykinds.h"
#include "company/companyrows.h"
#include "company/createdefgroup.h"
#include "company/defgroupframes.h"
#include "company/fmdefgrouppanel.h"
#include "company/resources/groupresource.h"
#include "core/base/globals.h"
#include "core/net/serviceaddress.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/resourcekinds.h"
#include "records/mainwindowrecords.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/richtext/richediturl.h"
#include "tests/common/modaldriver.h"
#include "tests/common/recordingopener.h"
#include "tests/company/companyfixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The rows of each company: the company, then its six sections.
QStringList SectionCaptions(const QString& company)
{
    return {company, "单位通讯录", "客户名片池", "审批", "通知", "共享", "讨论组"};
}

constexpr int kFirstHeader = 6;
constexpr int kCompanyPageSecondHeader = 13;

void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

using CompanyPage = CompanyFixture;

TEST_F(CompanyPage, TwoCompaniesGiveFourteenRowsInOrder)
{
    auto page = LoadedPage();
    EXPECT_EQ(Captions(*page), SectionCaptions("演示公司") + SectionCaptions("云帆科技"));
    const QList<int> kinds{1, 2, 3, 20, 18, 19, 12};
    EXPECT_EQ(Kinds(*page), kinds + kinds);
    ASSERT_EQ(page->Companies().size(), 2);
    EXPECT_EQ(page->Companies()[1].companygroups.size(), 1);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(Bodies("enumcompanygroup").size(), 2);
}

TEST_F(CompanyPage, AHeaderInsertsItsFixedThenItsDiscussionGroupsAndTakesExactlyThemAway)
{
    auto page = LoadedPage();
    const QStringList before = Captions(*page);

    ClickRow(*page, kCompanyPageSecondHeader);
    EXPECT_TRUE(page->Model()->Row(kCompanyPageSecondHeader)->expanded);
    EXPECT_EQ(Captions(*page).mid(kCompanyPageSecondHeader + 1),
              (QStringList{"我的部门", "平级和上下级", "", "云帆项目组"}));
    EXPECT_EQ(Kinds(*page).mid(kCompanyPageSecondHeader + 1), (QList<int>{5, 11, 0, 13}));
    EXPECT_TRUE(page->NewDiscussBar()->isVisible()) << "the header shows the new-group bar";

    ClickRow(*page, kFirstHeader);
    EXPECT_EQ(Captions(*page).mid(kFirstHeader + 1, 5),
              (QStringList{"我的单位", "我的部门", "销售部讨论组", "市场推广讨论组", "云帆科技"}));

    ClickRow(*page, kFirstHeader);
    ClickRow(*page, kCompanyPageSecondHeader);
    EXPECT_EQ(Captions(*page), before);
    EXPECT_FALSE(page->Model()->Row(kCompanyPageSecondHeader)->expanded);
}

TEST_F(CompanyPage, AHeaderWithoutGroupsOnlyToggles)
{
    standin.Script("enummycompany",
                   R"({"returnCode":0,"returnValue":{"tcount":1,"companys":[)"
                   R"({"companyid":"CO1","name":"演示公司","cardid":"CC1"}]}})");
    standin.Script("enumcompanygroup", R"({"returnCode":0,"returnValue":{"tcount":0,"groups":[]}})");
    auto page = LoadedPage();
    ASSERT_EQ(page->Model()->Count(), 7);
    ClickRow(*page, kFirstHeader);
    EXPECT_EQ(page->Model()->Count(), 7);
    EXPECT_TRUE(page->Model()->Row(kFirstHeader)->expanded);
    ClickRow(*page, kFirstHeader);
    EXPECT_EQ(page->Model()->Count(), 7);
    EXPECT_FALSE(page->Model()->Row(kFirstHeader)->expanded);
}

// A company list that did not come is told over the list with Retry, never as "no company":
// neither the no-company text nor a row of an earlier read shows under it.
TEST_F(CompanyPage, AFailedCompanyListIsToldWithRetryAndNotAsNoCompany)
{
    const struct {
        const char* name;
        QJsonObject script;  // an admin "script", without its path
        int relogins;
    } cases[] = {
        {"service error", {{"status", 500}}, 0},
        {"error code", {{"reply", QJsonObject{{"returnCode", -1}}}}, 0},
        {"not JSON", {{"raw", "<html>busy</html>"}}, 0},
        // A refused session is asked again after the silent login, which is refused too.
        {"expired session the silent login cannot mend",
         {{"reply", QJsonObject{{"returnCode", -903}}}, {"times", 2}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        relogins = 0;
        QJsonObject script = c.script;
        script["path"] = "enummycompany";
        standin.Admin("script", QJsonDocument(script));
        auto page = LoadedPage();
        EXPECT_EQ(page->Model()->Count(), 0);
        EXPECT_EQ(relogins, c.relogins);
        EXPECT_TRUE(prompter.asked.empty()) << "told over the list, not in a box";
        EXPECT_FALSE(page->NoCompanyText()->isVisibleTo(page.get())) << "a failure is no empty company list";
        TListState& state = *page->CompanyListState();
        ASSERT_EQ(state.Shown(), ListRead::Failed);
        EXPECT_TRUE(state.TextLabel()->isVisibleTo(page.get()));

        // A refused session reads again once the user's login is in, not by a Retry meanwhile.
        if (c.relogins != 0)
            continue;
        QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
        EXPECT_EQ(state.Shown(), ListRead::Rows) << state.TextLabel()->text().toStdString();
        EXPECT_EQ(Captions(*page), SectionCaptions("演示公司") + SectionCaptions("云帆科技"));
    }
}

TEST_F(CompanyPage, TheLastCompanysGroupsFailingStillListsBothCompaniesWithOneBox)
{
    standin.Script("enumcompanygroup", R"({"returnCode":0,"returnValue":{"tcount":0,"groups":[]}})");
    standin.Script("enumcompanygroup", R"({"returnCode":-1})");
    auto page = LoadedPage();
    EXPECT_EQ(Captions(*page), SectionCaptions("演示公司") + SectionCaptions("云帆科技"));
    EXPECT_TRUE(page->Companies()[1].companygroups.isEmpty());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-1));
    EXPECT_EQ(relogins, 0);
    // The company whose groups failed reads them when its header opens; failing again, it
    // says so and shows its fixed groups, and the next opening tries once more.
    standin.Script("enumcompanygroup", R"({"returnCode":-1})");
    ClickRow(*page, kCompanyPageSecondHeader);
    EXPECT_EQ(Kinds(*page).mid(kCompanyPageSecondHeader + 1), (QList<int>{5, 11, 0}));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, ErrorCodeText(-1));
    ClickRow(*page, kCompanyPageSecondHeader);
    ClickRow(*page, kCompanyPageSecondHeader);
    EXPECT_EQ(Kinds(*page).mid(kCompanyPageSecondHeader + 1), (QList<int>{5, 11, 0, 13}));
    EXPECT_EQ(Bodies("enumcompanygroup").size(), 4);
    ClickRow(*page, kCompanyPageSecondHeader);
    ClickRow(*page, kCompanyPageSecondHeader);
    EXPECT_EQ(Bodies("enumcompanygroup").size(), 4) << "groups once read are not read again";
}

// A service listing ten thousand companies: the list comes with the groups of the first few,
// every company is listed, and another company's groups are read when its header first opens.
// A failure among the first few is told once, over every company read.
TEST_F(CompanyPage, ManyCompaniesCostAFewGroupReadsAndTheRestAreReadAsTheyOpen)
{
    constexpr int kCompanies = 10000;
    QStringList companies;
    for (int i = 0; i < kCompanies; ++i)
        companies << QStringLiteral(R"({"companyid":"CO%1","name":"公司%1","cardid":"CC%1"})").arg(i);
    const QByteArray list = R"({"returnCode":0,"returnValue":{"tcount":)" + QByteArray::number(kCompanies)
        + R"(,"companys":[)" + companies.join(',').toUtf8() + "]}}";
    const QByteArray oneGroup = R"({"returnCode":0,"returnValue":{"tcount":1,"groups":[)"
                                R"({"groupid":"G1","groupname":"项目组","memlevel":0}]}})";
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "the third company's groups fail" : "every read answered");
        standin.Admin("clear");
        prompter.asked.clear();
        standin.Script("enummycompany", list);
        standin.Script("enumcompanygroup", oneGroup, failing ? 2 : 10);
        if (failing) {
            standin.Script("enumcompanygroup", R"({"returnCode":-1})");
            standin.Script("enumcompanygroup", oneGroup, 7);
        }
        auto page = LoadedPage();
        ASSERT_EQ(page->Model()->Count(), 7 * kCompanies);
        const int reads = 10;
        EXPECT_EQ(Bodies("enumcompanygroup").size(), reads);
        EXPECT_EQ(prompter.asked.size(), failing ? 1u : 0u);
        if (failing) {
            EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-1));
        }

        const int header = 7 * 20 + kFirstHeader;
        page->CompanyList()->scrollTo(page->Model()->index(header));
        standin.Script("enumcompanygroup", oneGroup);
        ClickRow(*page, header);
        ASSERT_EQ(Bodies("enumcompanygroup").size(), reads + 1);
        EXPECT_EQ(Bodies("enumcompanygroup").last()["companyid"].toString(), "CO20");
        EXPECT_EQ(Captions(*page).value(header + 1), "项目组");
        ClickRow(*page, header);
        ClickRow(*page, header);
        EXPECT_EQ(Bodies("enumcompanygroup").size(), reads + 1);
    }
}

// Clicks the web address in the no-company text.
void ClickAddress(TRichEditURL& edit, const QString& address)
{
    const int at = edit.toPlainText().indexOf(address);
    ASSERT_GE(at, 0) << edit.toPlainText().toStdString();
    QTextCursor c(edit.document());
    c.setPosition(at + 3);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.cursorRect(c).center());
}

TEST_F(CompanyPage, NoCompanyShowsTheTextWhoseLinkOpensOnlyWebAddresses)
{
    const QByteArray none = R"({"returnCode":0,"returnValue":{"tcount":0,"companys":[]}})";
    const struct {
        QString weburl;
        QString shown;  // the address in the text
    } cases[] = {
        {"https://www.example.com/site/", "https://www.example.com/site/"},
        {"javascript:alert(1)", ServiceWebAddress()},
        {"file:///etc/passwd", ServiceWebAddress()},
    };
    for (const auto& c : cases) {
        SetServiceWebUrl(c.weburl);
        if (c.weburl.startsWith("https")) {
            ASSERT_EQ(ServiceWebAddress(), c.shown);
        }
        standin.Script("enummycompany", none);
        testsupport::RecordingOpener opener;
        auto page = LoadedPage();
        EXPECT_EQ(page->Model()->Count(), 0);
        EXPECT_TRUE(prompter.asked.empty());
        ASSERT_TRUE(page->NoCompanyText()->isVisible());
        const QString text = page->NoCompanyText()->toPlainText();
        EXPECT_TRUE(text.startsWith(LoadResText(500))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(LoadResText(5400))) << text.toStdString();
        EXPECT_FALSE(text.contains("javascript") || text.contains("file:")) << text.toStdString();
        ClickAddress(*page->NoCompanyText(), c.shown);
        ASSERT_EQ(opener.opened.size(), 1u) << c.weburl.toStdString();
        EXPECT_EQ(opener.opened[0], QUrl(c.shown));
        // A link text that is no web address never reaches the desktop.
        page->NoCompanyLinkClick(c.weburl);
        EXPECT_EQ(opener.opened.size(), c.weburl.startsWith("https") ? 2u : 1u) << c.weburl.toStdString();
    }
    SetServiceWebUrl(QString());
}

// The rows marked after the entries were applied, as "row:mark".
QStringList Marks(const TfmCompany& page)
{
    QStringList out;
    for (int i = 0; i < page.Model()->Count(); ++i)
        if (page.Model()->Row(i)->mark != 0)
            out << QStringLiteral("%1:%2").arg(i).arg(page.Model()->Row(i)->mark);
    return out;
}

TEST_F(CompanyPage, KeptMarksLandOnTheirCompanysRowsAndThoseOfNoCompanyOfTheUserAreForgotten)
{
    struct Kept {
        int kind;
        const char* companyId;
    };
    const struct {
        const char* name;
        QList<Kept> marks;
        QStringList marked;
        QStringList keptAfterLoad;
    } cases[] = {
        {"a share of the first company", {{11, "CO1"}}, {"5:11"}, {"11:CO1"}},
        {"a notice of the second company", {{1, "CO2"}}, {"11:1"}, {"1:CO2"}},
        {"both kinds, both companies",
         {{11, "CO1"}, {1, "CO1"}, {11, "CO2"}},
         {"4:1", "5:11", "12:11"},
         {"11:CO1", "1:CO1", "11:CO2"}},
        {"a company the user is not in", {{1, "CO9"}, {11, " CO1"}}, {}, {}},
        {"an exchange request's mark", {{21, ""}}, {}, {"21:"}},
    };
    const auto forgetAll = [] {
        for (const tagUnreadMark& mark : DbUnreadMarks())
            DbUnreadMarkClear(mark);
    };
    for (const auto& c : cases) {
        forgetAll();
        for (const Kept& m : c.marks)
            Mark(m.kind, QString::fromLatin1(m.companyId));
        auto built = LoadedPage();
        EXPECT_EQ(Marks(*built), c.marked) << c.name << " (kept at the build)";
        EXPECT_EQ(KeptMarks(), c.keptAfterLoad) << c.name << ": kept until seen";

        forgetAll();
        auto page = LoadedPage();
        for (const Kept& m : c.marks)
            Mark(m.kind, QString::fromLatin1(m.companyId));
        page->ApplyNoticeShareFlags();
        EXPECT_EQ(Marks(*page), c.marked) << c.name << " (arriving later)";
    }
}

TEST_F(CompanyPage, SelectingOrClickingAMarkedRowReloadsItsListAndClearsThePoint)
{
    Mark(11, "CO1");
    auto page = LoadedPage();
    constexpr int kShares = 5;
    ClickRow(*page, kShares);
    ASSERT_EQ(frames.size(), 1u);
    TCountingFrame* shares = frames[0];
    EXPECT_EQ(shares->kind, rowkind::kShares);
    EXPECT_EQ(shares->reloads, 1) << "a new list loads at once";
    EXPECT_EQ(page->Model()->Row(kShares)->mark, 0);
    EXPECT_TRUE(KeptMarks().isEmpty()) << "seen, the mark is kept no more";
    EXPECT_EQ(page->CurrentCompanyId(), "CO1");

    ClickRow(*page, 1);
    ClickRow(*page, kShares);
    EXPECT_EQ(shares->reloads, 1) << "an unmarked row brings its list back as it was";

    ClickRow(*page, 1);
    Mark(11, "CO1");
    page->ApplyNoticeShareFlags();
    EXPECT_EQ(page->Model()->Row(kShares)->mark, 11);
    ClickRow(*page, kShares);
    EXPECT_EQ(shares->reloads, 2);
    EXPECT_EQ(page->Model()->Row(kShares)->mark, 0);

    // Marked while it is the selected row: a click on it reloads.
    Mark(11, "CO1");
    page->ApplyNoticeShareFlags();
    ClickRow(*page, kShares);
    EXPECT_EQ(shares->reloads, 3);
    EXPECT_EQ(page->Model()->Row(kShares)->mark, 0);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f->kind == rowkind::kShares; }),
              1);
}

// A frame's reload waits for the service, and the list may be rebuilt meanwhile: the mark
// that came with the rebuilt list stays, whether the row was chosen anew or clicked again.
TEST_F(CompanyPage, AListRebuiltWhileAMarkedRowReloadsKeepsTheMarkThatCameMeanwhile)
{
    constexpr int kShares = 5;
    for (const bool clickedAgain : {false, true}) {
        frames.clear();
        auto page = LoadedPage();
        ClickRow(*page, kShares);
        ASSERT_EQ(frames.size(), 1u);
        if (!clickedAgain)
            ClickRow(*page, 1);
        int rebuilt = 0;
        whileReloading = [&] {
            ++rebuilt;
            Mark(11, "CO1");
            page->RefreshButton()->click();
        };
        Mark(11, "CO1");
        page->ApplyNoticeShareFlags();
        if (clickedAgain)
            ClickRow(*page, kShares);
        else
            page->SelectRow(kShares);
        whileReloading = nullptr;
        EXPECT_EQ(rebuilt, 1) << clickedAgain;
        ASSERT_EQ(page->Model()->Count(), 14) << clickedAgain;
        EXPECT_EQ(page->Model()->Row(kShares)->mark, 11) << clickedAgain;
        RunDeferredDeletes();
        EXPECT_TRUE(frames[0].isNull()) << clickedAgain;
    }
}

TEST_F(CompanyPage, TheGroupDialogsChangeReachesAListRebuiltWhileItWasUp)
{
    std::unique_ptr<TfmCompany> page;
    RegisterDefGroupInfoDialog([&](QWidget*, tagEnumGroupParam& group) {
        page->RefreshButton()->click();
        group.groupname = "云帆项目组（新）";
        return 1;
    });
    page = LoadedPage();
    ClickRow(*page, kCompanyPageSecondHeader);
    constexpr int kGroup = kCompanyPageSecondHeader + 4;
    ASSERT_EQ(page->Model()->Row(kGroup)->itemId, "CG2");
    page->ShowDefGroupInfo(page->Model()->Row(kGroup)->itemId);
    ASSERT_EQ(page->Model()->Count(), 14) << "rebuilt with its headers closed";
    ClickRow(*page, kCompanyPageSecondHeader);
    EXPECT_EQ(page->Model()->Row(kGroup)->caption, "云帆项目组（新）");
}

TEST_F(CompanyPage, EachRowGetsOneFrameThatDiesWithTheRow)
{
    auto page = LoadedPage();
    ClickRow(*page, 1);
    ClickRow(*page, 2);
    ClickRow(*page, 1);
    ASSERT_EQ(frames.size(), 2u) << "a row chosen again shows the frame it has";
    EXPECT_EQ(frames[0]->kind, rowkind::kDirectory);
    EXPECT_EQ(frames[1]->kind, rowkind::kClientPool);
    EXPECT_EQ(page->RightPages()->currentWidget(), frames[0]->parentWidget());

    ClickRow(*page, kCompanyPageSecondHeader);
    ClickRow(*page, kCompanyPageSecondHeader + 1);  // 我的部门
    ClickRow(*page, kCompanyPageSecondHeader + 4);  // the discussion group
    ClickRow(*page, kCompanyPageSecondHeader + 3);  // an unknown scope: no frame
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[2]->itemId, "FG2113");
    EXPECT_EQ(frames[2]->companyId, "CO2");
    EXPECT_EQ(frames[3]->itemId, "CG2");
    EXPECT_EQ(page->RightPages()->currentWidget(), page->CaptionPage());
    EXPECT_EQ(page->CurrentCompanyId(), "CO2");

    ClickRow(*page, kCompanyPageSecondHeader);  // collapse
    RunDeferredDeletes();
    EXPECT_TRUE(frames[2].isNull());
    EXPECT_TRUE(frames[3].isNull());
    EXPECT_FALSE(frames[0].isNull());

    ClickRow(*page, kCompanyPageSecondHeader);  // expand again: fresh rows, frames made anew
    ClickRow(*page, kCompanyPageSecondHeader + 4);
    ASSERT_EQ(frames.size(), 5u);

    page->RefreshButton()->click();
    RunDeferredDeletes();
    for (const auto& f : frames)
        EXPECT_TRUE(f.isNull());
    EXPECT_EQ(page->Model()->Count(), 14);
}

// The page opens on a line saying what to choose, not on an empty right side; choosing a row
// replaces it.
TEST_F(CompanyPage, OpensOnALineSayingWhatToChoose)
{
    auto page = LoadedPage();
    EXPECT_EQ(page->RightPages()->currentWidget(), page->CaptionPage());
    EXPECT_EQ(page->CaptionLabel()->text(), LoadResText(5480));
    EXPECT_TRUE(page->CaptionLabel()->isVisibleTo(page.get()));
    ClickRow(*page, 4);  // 通知
    EXPECT_FALSE(page->RightPages()->currentWidget() == page->CaptionPage()
                 && page->CaptionLabel()->text() == LoadResText(5480))
        << "the chosen row's side replaces the line";
}

TEST_F(CompanyPage, AKindWithoutAMakerShowsTheEmptyPanelWithTheRowsCaption)
{
    RegisterCompanyFrame(rowkind::kClientPool, nullptr);
    auto page = LoadedPage();
    ClickRow(*page, 2);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(page->RightPages()->currentWidget(), page->CaptionPage());
    EXPECT_EQ(page->CaptionLabel()->text(), "客户名片池");
    EXPECT_FALSE(page->NewDiscussBar()->isVisible());
}

TEST_F(CompanyPage, APanelThatReportsItsGroupGoneIsRemovedOnlyAfterItsHandler)
{
    auto page = LoadedPage();
    ClickRow(*page, kCompanyPageSecondHeader);
    ClickRow(*page, kCompanyPageSecondHeader + 4);
    ASSERT_EQ(frames.size(), 1u);
    QPointer<TCountingFrame> panel = frames[0];
    ClearRequests();
    // As the panel's own click handler would: raise the request, then go on using itself.
    panel->RaiseRequestText(DefGroupRequest::GroupGone, panel, QString());
    EXPECT_EQ(panel->objectName(), QString()) << "still alive inside its handler";
    EXPECT_TRUE(Bodies("enumcompanygroup").isEmpty()) << "the reload waits for the handler to return";

    QCoreApplication::processEvents();
    RunDeferredDeletes();
    EXPECT_TRUE(panel.isNull());
    ASSERT_EQ(Bodies("enumcompanygroup").size(), 1);
    EXPECT_EQ(Bodies("enumcompanygroup")[0]["companyid"].toString(), "CO2");
    EXPECT_TRUE(page->Model()->Row(kCompanyPageSecondHeader)->expanded);
    EXPECT_EQ(Captions(*page).mid(kCompanyPageSecondHeader + 1),
              (QStringList{"我的部门", "平级和上下级", "", "云帆项目组"}));
}

TEST_F(CompanyPage, ANewDiscussionGroupLeavesItsHeaderExpandedWithTheNewList)
{
    const QByteArray twoGroups =
        R"({"returnCode":0,"returnValue":{"tcount":2,"groups":[{"groupid":"CG2","groupname":"云帆项目组","memlevel":10},)"
        R"({"groupid":"CG9","groupname":"新的讨论组","memlevel":10}]}})";
    const struct {
        const char* name;
        bool expandedBefore;
        int dialogResult;
        QStringList after;  // below the header
    } cases[] = {
        {"collapsed before", false, 1, {"我的部门", "平级和上下级", "", "云帆项目组", "新的讨论组"}},
        {"expanded before", true, 1, {"我的部门", "平级和上下级", "", "云帆项目组", "新的讨论组"}},
        {"cancelled while collapsed", false, 2, {}},
        {"cancelled while expanded", true, 2, {"我的部门", "平级和上下级", "", "云帆项目组"}},
    };
    for (const auto& c : cases) {
        QString askedFor;
        RegisterCreateDefGroupDialog([&](QWidget*, const QString& companyId) {
            askedFor = companyId;
            return c.dialogResult;
        });
        auto page = LoadedPage();
        ClickRow(*page, kCompanyPageSecondHeader);
        if (!c.expandedBefore)
            ClickRow(*page, kCompanyPageSecondHeader);
        ClearRequests();
        if (c.dialogResult == 1)
            standin.Script("enumcompanygroup", twoGroups);
        page->NewDiscussionClick();
        EXPECT_EQ(askedFor, "CO2") << c.name;
        EXPECT_EQ(Captions(*page).mid(kCompanyPageSecondHeader + 1), c.after) << c.name;
        if (c.dialogResult == 1) {
            EXPECT_TRUE(page->Model()->Row(kCompanyPageSecondHeader)->expanded) << c.name;
            EXPECT_EQ(Bodies("enumcompanygroup").size(), 1) << c.name;
        } else {
            EXPECT_EQ(page->Model()->Row(kCompanyPageSecondHeader)->expanded, c.expandedBefore) << c.name;
            EXPECT_TRUE(Bodies("enumcompanygroup").isEmpty()) << c.name;
        }
    }
    // Only a header offers the dialog.
    int asked = 0;
    RegisterCreateDefGroupDialog([&](QWidget*, const QString&) { return ++asked; });
    auto page = LoadedPage();
    ClickRow(*page, 1);
    page->NewDiscussionClick();
    EXPECT_EQ(asked, 0);
}

// The service makes the discussion group, and its answer is cut or names no group: the dialog
// closes, so a second "确定" makes none; the header shows the groups read again, the new one
// once, and the user hears the outcome.
TEST_F(CompanyPage, ADiscussionGroupOfUnknownOutcomeIsMadeOnceAndTheGroupsReadAgain)
{
    const struct {
        const char* name;
        QJsonObject script;
        int code;
        QString groupName;
    } cases[] = {
        {"answer cut", {{"dropafter", true}}, kResultOutcomeUnknown, QStringLiteral("采购讨论组")},
        {"made without its id", {{"omit", QJsonArray{"groupid"}}}, kResultMadeWithoutId, QStringLiteral("销售讨论组")},
    };
    RegisterDefGroupFrames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = LoadedPage();
        ClickRow(*page, kCompanyPageSecondHeader);
        ClearRequests();
        prompter.asked.clear();
        QJsonObject script = c.script;
        script["path"] = "createcompanygroup";
        standin.Admin("script", QJsonDocument(script));
        testsupport::ModalDriver modals;
        bool closedAfterOneClick = false;
        modals.AnswerWith<TfrmCreateDefGroup>([&](TfrmCreateDefGroup& d) {
            d.NameEdit()->setText(c.groupName);
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
            closedAfterOneClick = !d.isVisible();
            if (!closedAfterOneClick)
                QTest::mouseClick(d.OkButton(), Qt::LeftButton);
            if (d.isVisible())
                d.done(2);
        });
        QTest::mouseClick(page->NewDiscussButton(), Qt::LeftButton);
        EXPECT_EQ(modals.Pending(), 0);
        EXPECT_TRUE(closedAfterOneClick) << "the dialog offered a second creation";
        EXPECT_EQ(Bodies("createcompanygroup").size(), 1);
        EXPECT_EQ(Bodies("enumcompanygroup").size(), 1) << "the groups were not read again";
        QStringList told;
        for (const auto& asked : prompter.asked)
            told << asked.text;
        EXPECT_EQ(told, QStringList{UnknownOutcomeText(true, c.code)});
        EXPECT_TRUE(page->Model()->Row(kCompanyPageSecondHeader)->expanded);
        EXPECT_EQ(Captions(*page).count(c.groupName), 1);
    }
}

TEST_F(CompanyPage, GroupRowsSendTheChatRequestOfTheirKind)
{
    auto page = LoadedPage();
    std::vector<tagOneSendMsgParam> sent;
    page->OnRequest = [&sent](TFrameRequest& r) {
        ASSERT_EQ(r.kind, MainRequest::OpenChat);
        auto* chat = r.PayloadOf<MainRequest::OpenChat, std::unique_ptr<tagOneSendMsgParam>>();
        ASSERT_TRUE(chat && *chat);
        sent.push_back(**chat);
    };
    ClickRow(*page, kFirstHeader);
    ClickRow(*page, kCompanyPageSecondHeader + 4);  // the second header moved down by CO1's four rows
    const struct {
        int row;
        bool menu;
        QString peer;
        QString name;
        int chatKind;
    } cases[] = {
        {kFirstHeader + 1, true, "FG112", "我的单位", 4},
        {kFirstHeader + 2, true, "FG113", "我的部门", 4},
        {kFirstHeader + 3, true, "CG1", "销售部讨论组", 3},
        {kFirstHeader + 4, true, "CG3", "市场推广讨论组", 3},
        {kCompanyPageSecondHeader + 4 + 2, true, "FG2130", "平级和上下级", 4},
        {kCompanyPageSecondHeader + 4 + 3, false, {}, {}, 0},  // a scope the page does not know
        {kCompanyPageSecondHeader + 4 + 4, true, "CG2", "云帆项目组", 3},
        {1, false, {}, {}, 0},
        {kFirstHeader, false, {}, {}, 0},
    };
    for (const auto& c : cases) {
        sent.clear();
        page->CompanyList()->setCurrentIndex(page->Model()->index(c.row));
        EXPECT_EQ(page->RowMenuPopup(), c.menu) << c.row;
        page->SendMessageClick();
        if (!c.menu) {
            EXPECT_TRUE(sent.empty()) << c.row;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.row;
        EXPECT_EQ(sent[0].peerId, c.peer);
        EXPECT_EQ(sent[0].displayName, c.name);
        EXPECT_EQ(sent[0].chatKind, c.chatKind);
        // A department goes with its scope, so its conversation's name follows the language.
        EXPECT_EQ(sent[0].deptScope != 0, c.chatKind == 4) << c.row;
        EXPECT_EQ(sent[0].mode, ChatRequestMode::Open);
        EXPECT_TRUE(sent[0].recipients.isEmpty());
    }
    // A double click on a group row does the same.
    sent.clear();
    const QRect r = page->CompanyList()->visualRect(page->Model()->index(kFirstHeader + 3));
    QTest::mouseClick(page->CompanyList()->viewport(), Qt::LeftButton, {}, QPoint(100, r.center().y()));
    QTest::mouseDClick(page->CompanyList()->viewport(), Qt::LeftButton, {}, QPoint(100, r.center().y()));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].peerId, "CG1");
}

}  // namespace

namespace {

TEST_F(CompanyPage, NoticeAndShareItemsShowOnRowsWithResources)
{
    auto page = LoadedPage();
    ClickRow(*page, kFirstHeader);
    ClickRow(*page, kCompanyPageSecondHeader + 4);
    const auto visible = [&page](const char* name) {
        const QAction* a = page->RowMenu()->findChild<QAction*>(QString::fromLatin1(name));
        return a && a->isVisible();
    };
    const struct {
        int row;
        bool items;
        const char* why;
    } cases[] = {
        {0, true, "a company"},
        {1, false, "the directory"},
        {4, false, "the notices row"},
        {kFirstHeader, false, "a header"},
        {kFirstHeader + 1, true, "the whole unit"},
        {kFirstHeader + 2, true, "the department its head"},
        {kFirstHeader + 3, true, "a discussion group"},
        {kCompanyPageSecondHeader + 4 + 1, false, "a department without its head's role"},
        {kCompanyPageSecondHeader + 4 + 2, false, "a scope without notices"},
        {kCompanyPageSecondHeader + 4 + 3, false, "a scope the page does not know"},
        {kCompanyPageSecondHeader + 4 + 4, true, "another discussion group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        page->CompanyList()->setCurrentIndex(page->Model()->index(c.row));
        page->RowMenuPopup();
        EXPECT_EQ(visible("Notices"), c.items);
        EXPECT_EQ(visible("Shares"), c.items);
    }

    // "通知" on the discussion group opens its notices, titled with its name.
    testsupport::ModalDriver driver;
    QString title;
    driver.AnswerWith<TfrmGroupResource>([&title](TfrmGroupResource& d) {
        title = d.windowTitle();
        d.done(2);
    });
    page->CompanyList()->setCurrentIndex(page->Model()->index(kFirstHeader + 3));
    page->ResourcesClick(resourcekind::kNotice);
    EXPECT_EQ(title, LoadResText(427) + QStringLiteral(" - [销售部讨论组]"));
}

}  // namespace
