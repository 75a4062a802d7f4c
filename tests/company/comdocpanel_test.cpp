// The approvals frame and its document lists: status texts and colours by list, paging, the
// approval record fetched once per document, what the details frame's reports do, the
// company page's row maker, and the look of the rows.
#include "chat/sysmsg/documentstatus.h"
#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/documents/comdocrowdelegate.h"
#include "company/documents/comdocrows.h"
#include "company/documents/fmcomdocpanel.h"
#include "company/documents/fmcomdocviewpanel.h"
#include "core/base/globals.h"
#include "core/base/timeutil.h"
#include "core/text/relogin.h"
#include "shell/controls/buttonlabel.h"
#include "shell/tabs/deftabbtn.h"
#include "shell/tabs/pagebar.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kT0 = 1'700'000'000'000;

struct Doc {
    QString docid;
    int status = 0;
    QString name = QStringLiteral("演示用户");
    QString type = QStringLiteral("报销单");
    QString remark = QStringLiteral("出差");
};

// An "enumcompanydoc" reply holding `docs` of `total`.
QByteArray DocsReply(const QList<Doc>& docs, int total)
{
    QJsonArray items;
    int n = 0;
    for (const Doc& d : docs)
        items.append(QJsonObject{{"docid", d.docid},
                                 {"doctype", 2},
                                 {"doctypename", d.type},
                                 {"remark", d.remark},
                                 {"self", 1},
                                 {"status", d.status},
                                 {"title", ""},
                                 {"upload101", d.name},
                                 {"uploadcardid", "C10001"},
                                 {"uploaddate", double(kT0 + 60'000 * n++)},
                                 {"data", "[]"}});
    const QJsonObject reply{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", total}, {"docs", items}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

class ComdocList : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        SetOperationRunner(&sync_);
        SetReloginPrompt([this] { ++relogins; });
    }
    void TearDown() override
    {
        SetReloginPrompt(nullptr);
        SetOperationRunner(nullptr);
        StandinFixture::TearDown();
    }
    // A list of `mode` for company CO1, shown at a size that leaves the rows room.
    std::unique_ptr<TfmComdocViewPanel> List(int mode)
    {
        auto list = std::make_unique<TfmComdocViewPanel>();
        list->SetMode(mode);
        list->SetCompanyId("CO1");
        list->SetCompanyName(QStringLiteral("演示公司"));
        list->resize(1000, 600);
        list->show();
        return list;
    }
    QStringList Docids(const TfmComdocViewPanel& list) const
    {
        QStringList out;
        for (int i = 0; i < list.Model()->Count(); ++i)
            out << list.Model()->Row(i)->doc->docid;
        return out;
    }
    // Selects `row` as a click does and lets the queued selection handler run.
    static void Select(TfmComdocViewPanel& list, int row)
    {
        list.ListView1()->setCurrentIndex(list.Model()->index(row));
        QCoreApplication::processEvents();
    }

    SyncOperationRunner sync_;
    testsupport::ScriptedPrompter prompter;
    int relogins = 0;
};

// Every status in every place: the lists' own texts and colours, the system box's colours,
// nothing for a status the lists do not know.
TEST(ComdocStatus, TextAndColourByStatusAndPlace)
{
    using P = DocumentStatusPlace;
    const QColor orange(255, 128, 0), blue(69, 154, 247), green(28, 180, 114), red(220, 56, 55);
    struct Case {
        int status;
        P place;
        const char16_t* text;
        QColor colour;
    };
    const Case cases[] = {
        {0, P::StartedList, u"未提交", orange},  {1, P::StartedList, u"审批中", blue},
        {2, P::StartedList, u"通过", green},     {3, P::StartedList, u"打回", red},
        {0, P::ApprovalList, u"未提交", orange}, {1, P::ApprovalList, u"待审批", blue},
        {2, P::ApprovalList, u"通过", green},    {3, P::ApprovalList, u"打回", red},
        {1, P::SystemMessages, u"审批中", QColor(0, 0, 255)},
        {-1, P::StartedList, u"", QColor()},     {4, P::ApprovalList, u"", QColor()},
        {99, P::SystemMessages, u"", QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " place " << int(c.place));
        EXPECT_EQ(DocumentStatusText(c.status, c.place), QString::fromUtf16(c.text));
        EXPECT_EQ(DocumentStatusColour(c.status, c.place), c.colour);
    }
    // The approval list's "打回" is a text of its own (900), the same words as 897.
    EXPECT_EQ(DocumentListPlace(1), P::ApprovalList);
    EXPECT_EQ(DocumentListPlace(0), P::StartedList);
    EXPECT_EQ(DocumentListPlace(7), P::StartedList);
}

struct PagingCase {
    int total;
    int pages;
};

class ComdocPaging : public ComdocList, public testing::WithParamInterface<PagingCase> {};

// The page count the bar shows for a total, with one document on the page the service sent.
TEST_P(ComdocPaging, TotalGivesPageCount)
{
    const PagingCase c = GetParam();
    EXPECT_EQ(TfmComdocViewPanel::PageCountOf(c.total), c.pages);
    standin.Script("enumcompanydoc", DocsReply({{"D1", 1}}, c.total));
    auto list = List(0);
    list->ReloadFirstPage();
    EXPECT_EQ(list->Model()->Count(), c.total == 0 ? 0 : 1);
    EXPECT_EQ(list->PageBar()->PageCount(), c.pages);
    EXPECT_EQ(list->PageBar()->CurrentPage(), 1);
}

INSTANTIATE_TEST_SUITE_P(Totals, ComdocPaging,
                         testing::Values(PagingCase{0, 1}, PagingCase{15, 1}, PagingCase{16, 2}, PagingCase{31, 3}),
                         [](const testing::TestParamInfo<PagingCase>& info) {
                             return testsupport::CaseName("total " + std::to_string(info.param.total));
                         });

// The request of each list's mode, and a page chosen in the bar.
TEST_F(ComdocList, RequestsThePageOfItsMode)
{
    for (int mode : {0, 1}) {
        ClearRequests();
        standin.Script("enumcompanydoc", DocsReply({{"D1", 1}}, 40));
        standin.Script("enumcompanydoc", DocsReply({{"D16", 1}}, 40));
        auto list = List(mode);
        list->ReloadFirstPage();
        TFrameRequest page{list->PageBar(), 2, {}};
        list->PageBar()->OnRequest(page);
        const QList<QJsonObject> bodies = Bodies("enumcompanydoc");
        ASSERT_EQ(bodies.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " request " << i);
            EXPECT_EQ(bodies[i]["companyid"].toString(), "CO1");
            EXPECT_EQ(bodies[i]["flag"].toInt(), mode == 1 ? 2 : 1);
            EXPECT_EQ(bodies[i]["statuses"].toInt(-1), 0);
            EXPECT_EQ(bodies[i]["doctype"].toInt(-1), 0);
            EXPECT_EQ(bodies[i]["countperpage"].toInt(), 15);
            EXPECT_EQ(bodies[i]["pageno"].toInt(), i + 1);
            EXPECT_FALSE(bodies[i].contains("starttime") || bodies[i].contains("endtime"));
        }
        EXPECT_EQ(Docids(*list), QStringList{"D16"});
        EXPECT_EQ(list->PageBar()->CurrentPage(), 2);
        EXPECT_EQ(list->PageBar()->PageCount(), 3);
    }
}

// The rows carry the list's company, the date and the status of the list's mode.
TEST_F(ComdocList, RowsTakeTheStatusTextsOfTheirList)
{
    for (int mode : {0, 1}) {
        standin.Script("enumcompanydoc", DocsReply({{"D0", 0}, {"D1", 1}, {"D2", 2}, {"D3", 3}, {"D9", 9}}, 5));
        auto list = List(mode);
        list->ReloadFirstPage();
        ASSERT_EQ(list->Model()->Count(), 5);
        const DocumentStatusPlace place = DocumentListPlace(mode);
        for (int i = 0; i < 5; ++i) {
            const TComdocRow& row = *list->Model()->Row(i);
            SCOPED_TRACE(row.doc->docid.toStdString());
            EXPECT_EQ(row.statusText, DocumentStatusText(row.doc->status, place));
            EXPECT_EQ(row.statusColour, DocumentStatusColour(row.doc->status, place));
            EXPECT_EQ(row.dateText, LongTimeText(kT0 + 60'000 * i));
            EXPECT_EQ(row.doc->companyid, "CO1");
            EXPECT_EQ(row.doc->companyname, QStringLiteral("演示公司"));
        }
        EXPECT_EQ(list->Model()->Row(1)->statusText, mode == 1 ? QStringLiteral("待审批") : QStringLiteral("审批中"));
        EXPECT_TRUE(list->Model()->Row(4)->statusText.isEmpty());
    }
}

// A failed request empties the list without a word; an expired session asks for the login.
TEST_F(ComdocList, FailedLoadShowsAnEmptyFirstPage)
{
    standin.Script("enumcompanydoc", DocsReply({{"D1", 1}, {"D2", 1}}, 40));
    auto list = List(0);
    list->ReloadFirstPage();
    ASSERT_EQ(list->Model()->Count(), 2);
    const struct {
        const char* reply;
        int relogins;
    } failures[] = {{R"({"returnCode":-1})", 0}, {R"({"returnCode":-903})", 1}, {"{}", 0}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.reply);
        relogins = 0;
        standin.Script("enumcompanydoc", DocsReply({{"D1", 1}}, 40));
        list->ReloadFirstPage();
        TFrameRequest page{list->PageBar(), 2, {}};
        standin.Script("enumcompanydoc", f.reply);
        list->PageBar()->OnRequest(page);
        EXPECT_EQ(list->Model()->Count(), 0);
        EXPECT_EQ(list->PageBar()->PageCount(), 1);
        EXPECT_EQ(list->PageBar()->CurrentPage(), 1);
        EXPECT_EQ(relogins, f.relogins);
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// The approval record is asked for at a document's first selection, never for one not yet
// submitted, and again only after a failure; the pane shows the chosen document.
TEST_F(ComdocList, FlowsAreFetchedOncePerRecord)
{
    // DOC1 has a record at the stand-in; NOPE does not, so its request fails.
    standin.Script("enumcompanydoc", DocsReply({{"DOC1", 1}, {"NEW", 0}, {"NOPE", 2}}, 3));
    auto list = List(0);
    list->ReloadFirstPage();
    ClearRequests();
    const auto flowRequests = [this] { return int(Requests("enumcompanydocflow").size()); };

    Select(*list, 0);
    EXPECT_EQ(flowRequests(), 1);
    const TComdocRow& first = *list->Model()->Row(0);
    EXPECT_TRUE(first.flowsLoaded);
    ASSERT_EQ(first.doc->flows.size(), 1);
    EXPECT_EQ(first.doc->flows[0].check101, QStringLiteral("张三"));
    EXPECT_EQ(list->ShownDoc(), first.doc);
    EXPECT_TRUE(list->DetailPane()->isVisible());
    const QJsonObject asked = Bodies("enumcompanydocflow").value(0);
    EXPECT_EQ(asked["docid"].toString(), "DOC1");
    EXPECT_EQ(asked["companyid"].toString(), "CO1");

    Select(*list, 1);
    EXPECT_EQ(flowRequests(), 1);
    EXPECT_EQ(list->ShownDoc()->docid, "NEW");
    Select(*list, 0);
    EXPECT_EQ(flowRequests(), 1);

    Select(*list, 2);
    EXPECT_EQ(flowRequests(), 2);
    EXPECT_FALSE(list->Model()->Row(2)->flowsLoaded);
    EXPECT_EQ(list->ShownDoc()->docid, "NOPE");
    Select(*list, 0);
    Select(*list, 2);
    EXPECT_EQ(flowRequests(), 3);
    EXPECT_TRUE(prompter.asked.empty());

    // A reload makes new records, whose record is asked for again.
    standin.Script("enumcompanydoc", DocsReply({{"DOC1", 1}}, 1));
    list->ReloadFirstPage();
    EXPECT_FALSE(list->DetailPane()->isVisible());
    Select(*list, 0);
    EXPECT_EQ(flowRequests(), 4);
}

// A click below the rows clears the selection and hides the pane.
TEST_F(ComdocList, ClickBesideTheRowsHidesThePane)
{
    standin.Script("enumcompanydoc", DocsReply({{"NEW", 0}}, 1));
    auto list = List(0);
    list->ReloadFirstPage();
    Select(*list, 0);
    ASSERT_TRUE(list->DetailPane()->isVisible());
    const QRect row = list->ListView1()->visualRect(list->Model()->index(0));
    QTest::mouseClick(list->ListView1()->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.bottom() + 40));
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->DetailPane()->isVisible());
    EXPECT_FALSE(list->ListView1()->selectionModel()->hasSelection());
}

// What each report of the details frame does to the rows and the page.
TEST_F(ComdocList, DetailsReportsRemoveTheRowOrReloadPageOne)
{
    const struct {
        int code;
        QStringList rows;  // after the report
        int reloads;
    } cases[] = {{0, {"A", "C"}, 0}, {1, {"R"}, 1}, {2, {"R"}, 1}, {3, {"R"}, 1},
                 {4, {"R"}, 1},      {5, {"R"}, 1}, {6, {"A", "B", "C"}, 0}, {-1, {"A", "B", "C"}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        standin.Script("enumcompanydoc", DocsReply({{"A", 0}, {"B", 0}, {"C", 0}}, 40));
        auto list = List(0);
        list->ReloadFirstPage();
        TFrameRequest page{list->PageBar(), 2, {}};
        standin.Script("enumcompanydoc", DocsReply({{"A", 0}, {"B", 0}, {"C", 0}}, 40));
        list->PageBar()->OnRequest(page);
        Select(*list, 1);
        ASSERT_TRUE(list->DetailPane()->isVisible());
        ClearRequests();
        // Scripted only where a reload is due: a script left over would answer the next case.
        if (c.reloads)
            standin.Script("enumcompanydoc", DocsReply({{"R", 1}}, 1));
        list->OnDetailsRequest(c.code, "B");
        EXPECT_EQ(Docids(*list), c.rows);
        const QList<QJsonObject> asked = Bodies("enumcompanydoc");
        ASSERT_EQ(asked.size(), c.reloads);
        if (c.reloads) {
            EXPECT_EQ(asked[0]["pageno"].toInt(), 1);
        }
        const bool known = c.code >= 0 && c.code <= 5;
        EXPECT_EQ(list->DetailPane()->isVisible(), !known);
        // A deletion leaves the bar as it was.
        if (c.code == 0) {
            EXPECT_EQ(list->PageBar()->CurrentPage(), 2);
        }
    }
}

// A deleted document that is not the selected row is found by its id.
TEST_F(ComdocList, DeletionFindsItsRowById)
{
    standin.Script("enumcompanydoc", DocsReply({{"A", 0}, {"B", 0}, {"C", 0}}, 3));
    auto list = List(0);
    list->ReloadFirstPage();
    Select(*list, 0);
    list->OnDetailsRequest(TfmComdocViewPanel::DocDeleted, "C");
    EXPECT_EQ(Docids(*list), (QStringList{"A", "B"}));
    list->OnDetailsRequest(TfmComdocViewPanel::DocDeleted, "GONE");
    EXPECT_EQ(Docids(*list), (QStringList{"A", "B"}));
}

// The pane folds to its strip and opens again; a selection opens a folded pane.
TEST_F(ComdocList, ArrowFoldsAndOpensThePane)
{
    standin.Script("enumcompanydoc", DocsReply({{"A", 0}, {"B", 0}}, 2));
    auto list = List(0);
    list->ReloadFirstPage();
    EXPECT_TRUE(list->Expanded());
    EXPECT_FALSE(list->DetailPane()->isVisible());
    Select(*list, 0);
    EXPECT_EQ(list->DetailPane()->width(), TfmComdocViewPanel::kPaneWidth);
    const QImage open = list->Arrow()->pixmap().toImage();
    QTest::mouseClick(list->Arrow(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->Expanded());
    EXPECT_EQ(list->DetailPane()->width(), TfmComdocViewPanel::kStripWidth);
    EXPECT_FALSE(list->DetailsFrame()->isVisible());
    EXPECT_NE(list->Arrow()->pixmap().toImage(), open);
    Select(*list, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->Expanded());
    EXPECT_EQ(list->DetailPane()->width(), TfmComdocViewPanel::kPaneWidth);
    EXPECT_TRUE(list->DetailsFrame()->isVisible());
}

// The tabs load their lists; the page's maker makes the frame for the approvals row.
TEST_F(ComdocList, TabsLoadTheirListsAndTheRowMakerSetsTheCompany)
{
    RegisterComdocFrame();
    tagEnumMyCompanyParam company;
    company.companyid = "CO1";
    company.name = QStringLiteral("演示公司");
    TCompanyFrameContext context;
    context.kind = rowkind::kApprovals;
    context.company = &company;
    QWidget host;
    std::unique_ptr<TfmBaseP> made(MakeCompanyFrame(&host, context));
    RegisterCompanyFrame(rowkind::kApprovals, nullptr);
    auto* panel = qobject_cast<TfmComdocPanel*>(made.get());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->CompanyId(), "CO1");
    EXPECT_EQ(panel->CurrentTab(), TfmComdocPanel::ApprovalTab);
    const QList<QJsonObject> first = Bodies("enumcompanydoc");
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0]["flag"].toInt(), 2);
    // The name came after the first load; its records are named all the same.
    TfmComdocViewPanel* approvals = panel->List(TfmComdocPanel::ApprovalTab);
    for (int i = 0; i < approvals->Model()->Count(); ++i)
        EXPECT_EQ(approvals->Model()->Row(i)->doc->companyname, QStringLiteral("演示公司"));

    ClearRequests();
    panel->Tabs()->SelectTabByIndex(TfmComdocPanel::StartedTab);
    EXPECT_EQ(panel->CurrentTab(), TfmComdocPanel::StartedTab);
    TfmComdocViewPanel* started = panel->List(TfmComdocPanel::StartedTab);
    EXPECT_EQ(Docids(*started), QStringList{"DOC1"});
    EXPECT_EQ(started->Model()->Row(0)->doc->companyname, QStringLiteral("演示公司"));
    panel->Tabs()->SelectTabByIndex(TfmComdocPanel::ApprovalTab);
    const QList<QJsonObject> asked = Bodies("enumcompanydoc");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0]["flag"].toInt(), 1);
    EXPECT_EQ(asked[1]["flag"].toInt(), 2);

    context.company = nullptr;
    RegisterComdocFrame();
    EXPECT_EQ(MakeCompanyFrame(&host, context), nullptr);
    RegisterCompanyFrame(rowkind::kApprovals, nullptr);
}

// The frame on "我发起的" with a document of every status, one selected and one under the
// mouse, in every language: the status colours, the row fills, and no caption cut.
TEST_F(ComdocList, LooksInEveryLanguage)
{
    using testsupport::BoundsOf;
    using testsupport::ColourShare;
    const QList<Doc> docs{{"D0", 0, QStringLiteral("演示用户"), QStringLiteral("报销单"), QStringLiteral("出差北京")},
                          {"D1", 1, QStringLiteral("演示用户"), QStringLiteral("请假单"), QStringLiteral("回家")},
                          {"D2", 2, QStringLiteral("演示用户"), QStringLiteral("报销单"), QStringLiteral("办公用品")},
                          {"D3", 3, QStringLiteral("演示用户"), QStringLiteral("报销单"), QStringLiteral("招待")}};
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        SCOPED_TRACE(language.toStdString());
        TfmComdocPanel panel;
        panel.show();
        panel.SetCompanyId("CO1");
        panel.SetCompanyName(QStringLiteral("演示公司"));
        standin.Script("enumcompanydoc", DocsReply(docs, 4));
        panel.Tabs()->SelectTabByIndex(TfmComdocPanel::StartedTab);
        TfmComdocViewPanel* list = panel.List(TfmComdocPanel::StartedTab);
        ASSERT_EQ(list->Model()->Count(), 4);
        Select(*list, 1);
        QListView* view = list->ListView1();
        const auto rowRect = [&](int row) {
            const QRect r = view->visualRect(list->Model()->index(row));
            return QRect(view->viewport()->mapTo(&panel, r.topLeft()), r.size());
        };
        list->ListViewHotTrack(view, view->visualRect(list->Model()->index(3)).center());
        const QImage shot = testsupport::Screenshot(panel, "comdoc_started_" + language);
        EXPECT_EQ(shot.size(), TfmComdocPanel::kDesignSize);

        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            const QRect r = rowRect(row);
            const QRect status(r.right() - 150, r.top() + 8, 150, 22);
            // Small text is smoothed: its darkest pixels are near the colour, not on it.
            const QRect ink = BoundsOf(shot, DocumentStatusColour(row, DocumentStatusPlace::StartedList), 40, status);
            EXPECT_FALSE(ink.isEmpty());
            EXPECT_LE(ink.right(), r.right() - 19);
        }
        const QRect selected = rowRect(1);
        EXPECT_EQ(shot.pixelColor(selected.left() + 6, selected.center().y()), TComdocRowDelegate::kHotOuter);
        EXPECT_GT(ColourShare(shot, QRect(selected.left() + 8, selected.top() + 2, 10, 56),
                              TComdocRowDelegate::kSelectedInner),
                  0.99);
        const QRect hot = rowRect(3);
        EXPECT_GT(ColourShare(shot, QRect(hot.left() + 8, hot.top() + 2, 10, 56), TComdocRowDelegate::kHotInner), 0.99);
        const QRect plain = rowRect(0);
        EXPECT_EQ(shot.pixelColor(plain.left() + 10, plain.bottom()), TComdocRowDelegate::kLineColour);
        EXPECT_EQ(shot.pixelColor(plain.left() + 10, plain.top() + 5), QColor(Qt::white));

        for (int tab = 0; tab < 2; ++tab) {
            const QLabel* caption = panel.Tabs()->TabLabel(tab);
            EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        }
        const TButtonLabel* button = panel.ButtonLabel6();
        EXPECT_GE(button->width(), button->Label()->fontMetrics().horizontalAdvance(button->Caption()));
        EXPECT_LE(button->mapTo(&panel, QPoint(button->width(), 0)).x(), panel.width() - 10);
        EXPECT_TRUE(list->DetailPane()->isVisible());
        EXPECT_EQ(list->DetailPane()->width(), TfmComdocViewPanel::kPaneWidth);
        EXPECT_EQ(rowRect(0).width(), view->viewport()->width());
    }
}

}  // namespace
