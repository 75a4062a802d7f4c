// The approvals frame and its document lists: status texts and colours by list, paging, the
// approval record fetched once per document, what the details frame's reports do, the
// company page's row maker, and the look of the rows.
#include "chat/sysmsg/documentstatus.h"
#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/documents/comdocadd.h"
#include "company/documents/comdocadddoc.h"
#include "company/documents/comdoccheckuserlist.h"
#include "company/documents/comdocdetails.h"
#include "company/documents/comdocflowview.h"
#include "company/documents/comdocitemautogen.h"
#include "company/documents/comdocrowdelegate.h"
#include "company/documents/comdocrows.h"
#include "company/documents/fmcomdocpanel.h"
#include "company/documents/fmcomdocviewpanel.h"
#include "core/base/globals.h"
#include "core/base/timeutil.h"
#include "core/data/tdm.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinpalette.h"
#include "shell/boxes/definfobox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/prompter/qtprompter.h"
#include "shell/tabs/deftabbtn.h"
#include "shell/tabs/pagebar.h"
#include "tests/common/casename.h"
#include "tests/common/drainqueue.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/taborder.h"
#include "tests/common/textcontrast.h"
#include "tests/company/comdoceditoranswer.h"
#include "tests/company/comdocstandin.h"
#include "tests/work/standinfixture.h"
#include "work/facades/templatedoc.h"
#include "work/operationrunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kT0 = 1'700'000'000'000;
constexpr DocumentListKind kBothLists[] = {DocumentListKind::Started, DocumentListKind::Approval};

struct Doc {
    QString docid;
    int status = 0;
    QString name = QStringLiteral("演示用户");
    QString type = QStringLiteral("报销单");
    QString remark = QStringLiteral("出差");
    int doctype = 2;
    QString data = QStringLiteral("[]");
    QJsonArray files = {};
};

// An "enumcompanydoc" reply holding `docs` of `total`.
QByteArray DocsReply(const QList<Doc>& docs, int total)
{
    QJsonArray items;
    int n = 0;
    for (const Doc& d : docs)
        items.append(QJsonObject{{"docid", d.docid},
                                 {"doctype", d.doctype},
                                 {"doctypename", d.type},
                                 {"remark", d.remark},
                                 {"self", 1},
                                 {"status", d.status},
                                 {"title", ""},
                                 {"upload101", d.name},
                                 {"uploadcardid", "C10001"},
                                 {"uploaddate", double(kT0 + 60'000 * n++)},
                                 {"data", d.data},
                                 {"attachfiles", d.files}});
    const QJsonObject reply{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", total}, {"docs", items}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

class ComdocList : public ComdocStandin {
protected:
    // One of the lists of company CO1, shown at a size that leaves the rows room.
    std::unique_ptr<TfmComdocViewPanel> List(DocumentListKind kind)
    {
        auto list = std::make_unique<TfmComdocViewPanel>();
        list->SetList(kind);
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
        list.DocumentList()->setCurrentIndex(list.Model()->index(row));
        QCoreApplication::processEvents();
    }

    // A draft of demo's at the stand-in; its id.
    QString NewDraft(const QString& remark)
    {
        tagAddcompanydocParam p;
        p.companyid = "CO1";
        p.doctype = 1;
        p.remark = remark;
        const QString docid = CtrlAddcompanydoc(p);
        EXPECT_FALSE(docid.isEmpty());
        return docid;
    }
    // The stand-in's stored document, or an empty object when it has none.
    // The ids of the documents the stand-in holds.
    // The approver picker's next answer: `id` chosen, or cancelled when empty.
    // The editor's next answer: a leave of two days for 张三 (the picker's answer is queued
    // here too), saved; or the editor cancelled.
    // `again`: "确定" is clicked once more while the editor is still up after the first.
    void AnswerEditor(bool save, bool again = false)
    {
        driver.AnswerWith<TfrmComdocAdddoc>([save, again](TfrmComdocAdddoc& editor) {
            if (!save) {
                editor.done(2);
                return;
            }
            WhenEditorReady(*editor.Frame(), TypesLoaded, [again](TfmComdocAdd& frame) {
                frame.ReasonEdit()->setPlainText(QStringLiteral("探亲"));
                qobject_cast<QLineEdit*>(frame.ItemAutoGen()->InputOf(4))->setText("2");
                qobject_cast<QPlainTextEdit*>(frame.ItemAutoGen()->InputOf(5))->setPlainText(QStringLiteral("回家"));
                frame.ApproverClick();
                frame.OkClick();
                if (again && frame.window()->isVisible())
                    frame.OkClick();
                if (auto* stillUp = qobject_cast<QDialog*>(frame.window()); stillUp && stillUp->isVisible())
                    stillUp->done(2);
            });
        });
        if (save)
            AnswerApprover("P3");
    }
};

// Every status in every place: the lists' own texts and colours, the system box's colours,
// nothing for a status the lists do not know.
TEST(ComdocStatus, TextAndColourByStatusAndPlace)
{
    using P = DocumentStatusPlace;
    const QColor orange(160, 69, 0), blue(0, 94, 189), green(0, 111, 59), red(187, 33, 33);
    struct Case {
        int status;
        P place;
        const char16_t* text;
        QColor colour;
    };
    const Case cases[] = {
        {0, P::StartedList, u"未提交", orange},
        {1, P::StartedList, u"审批中", blue},
        {2, P::StartedList, u"通过", green},
        {3, P::StartedList, u"打回", red},
        {0, P::ApprovalList, u"未提交", orange},
        {1, P::ApprovalList, u"待审批", blue},
        {2, P::ApprovalList, u"通过", green},
        {3, P::ApprovalList, u"打回", red},
        {1, P::SystemMessages, u"审批中", QColor(0, 0, 255)},
        {-1, P::StartedList, u"", QColor()},
        {4, P::ApprovalList, u"", QColor()},
        {99, P::SystemMessages, u"", QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " place " << int(c.place));
        EXPECT_EQ(DocumentStatusText(c.status, c.place), QString::fromUtf16(c.text));
        EXPECT_EQ(DocumentStatusColour(c.status, c.place), c.colour);
    }
    // The approval list's "打回" is a text of its own (900), the same words as 897.
    EXPECT_EQ(DocumentListPlace(DocumentListKind::Approval), P::ApprovalList);
    EXPECT_EQ(DocumentListPlace(DocumentListKind::Started), P::StartedList);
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
    auto list = List(DocumentListKind::Started);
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

// The request of each list, and a page chosen in the bar.
TEST_F(ComdocList, RequestsThePageOfItsMode)
{
    for (const DocumentListKind kind : kBothLists) {
        const bool approval = kind == DocumentListKind::Approval;
        ClearRequests();
        standin.Script("enumcompanydoc", DocsReply({{"D1", 1}}, 40));
        standin.Script("enumcompanydoc", DocsReply({{"D16", 1}}, 40));
        auto list = List(kind);
        list->ReloadFirstPage();
        list->PageBar()->OnPageRequest(2);
        const QList<QJsonObject> bodies = Bodies("enumcompanydoc");
        ASSERT_EQ(bodies.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "approval " << approval << " request " << i);
            EXPECT_EQ(bodies[i]["companyid"].toString(), "CO1");
            EXPECT_EQ(bodies[i]["flag"].toInt(), approval ? 2 : 1);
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

// The rows carry the list's company, the date and the status of the list.
TEST_F(ComdocList, RowsTakeTheStatusTextsOfTheirList)
{
    for (const DocumentListKind kind : kBothLists) {
        standin.Script("enumcompanydoc", DocsReply({{"D0", 0}, {"D1", 1}, {"D2", 2}, {"D3", 3}, {"D9", 9}}, 5));
        auto list = List(kind);
        list->ReloadFirstPage();
        ASSERT_EQ(list->Model()->Count(), 5);
        const DocumentStatusPlace place = DocumentListPlace(kind);
        for (int i = 0; i < 5; ++i) {
            const TComdocRow& row = *list->Model()->Row(i);
            SCOPED_TRACE(row.doc->docid.toStdString());
            EXPECT_EQ(row.statusText, DocumentStatusText(row.doc->status, place));
            EXPECT_EQ(row.statusColour, DocumentStatusColour(row.doc->status, place));
            EXPECT_EQ(row.dateText, LongTimeText(kT0 + 60'000 * i));
            EXPECT_EQ(row.doc->companyid, "CO1");
            EXPECT_EQ(row.doc->companyname, QStringLiteral("演示公司"));
        }
        EXPECT_EQ(list->Model()->Row(1)->statusText,
                  kind == DocumentListKind::Approval ? QStringLiteral("待审批") : QStringLiteral("审批中"));
        EXPECT_TRUE(list->Model()->Row(4)->statusText.isEmpty());
    }
}

// A failed request empties the list and says so over it, with a link that asks for the failed
// page again; an expired session asks for the login. An empty list is no failure.
TEST_F(ComdocList, FailedLoadShowsAnEmptyFirstPageThatOffersARetry)
{
    standin.Script("enumcompanydoc", DocsReply({{"D1", 1}, {"D2", 1}}, 40));
    auto list = List(DocumentListKind::Started);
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
        standin.Script("enumcompanydoc", f.reply);
        list->PageBar()->OnPageRequest(2);
        EXPECT_EQ(list->Model()->Count(), 0);
        EXPECT_EQ(list->PageBar()->PageCount(), 1);
        EXPECT_EQ(list->PageBar()->CurrentPage(), 1);
        EXPECT_EQ(relogins, f.relogins);
        ASSERT_FALSE(list->LoadFailedState()->isHidden());

        ClearRequests();
        standin.Script("enumcompanydoc", DocsReply({{"D16", 1}}, 40));
        list->LoadFailedState()->RetryLink()->click();
        ASSERT_EQ(Bodies("enumcompanydoc").size(), 1);
        EXPECT_EQ(Bodies("enumcompanydoc")[0]["pageno"].toInt(), 2) << "the page that failed";
        EXPECT_EQ(Docids(*list), QStringList{"D16"});
        EXPECT_TRUE(list->LoadFailedState()->isHidden());
    }
    EXPECT_TRUE(prompter.asked.empty());
    standin.Script("enumcompanydoc", DocsReply({}, 0));
    list->ReloadFirstPage();
    EXPECT_EQ(list->Model()->Count(), 0);
    EXPECT_TRUE(list->LoadFailedState()->isHidden()) << "no documents is no failure";
}

// The approval record is asked for at a document's first selection, never for one not yet
// submitted, and again only after a failure; the pane shows the chosen document.
TEST_F(ComdocList, FlowsAreFetchedOncePerRecord)
{
    // DOC1 has a record at the stand-in; NOPE does not, so its request fails.
    standin.Script("enumcompanydoc", DocsReply({{"DOC1", 1}, {"NEW", 0}, {"NOPE", 2}}, 3));
    auto list = List(DocumentListKind::Started);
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
    auto list = List(DocumentListKind::Started);
    list->ReloadFirstPage();
    Select(*list, 0);
    ASSERT_TRUE(list->DetailPane()->isVisible());
    const QRect row = list->DocumentList()->visualRect(list->Model()->index(0));
    QTest::mouseClick(list->DocumentList()->viewport(), Qt::LeftButton, {},
                      QPoint(row.center().x(), row.bottom() + 40));
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->DetailPane()->isVisible());
    EXPECT_FALSE(list->DocumentList()->selectionModel()->hasSelection());
}

// What each report of the details frame does to the rows and the page.
TEST_F(ComdocList, DetailsReportsRemoveTheRowOrReloadPageOne)
{
    using A = DocumentAction;
    const struct {
        A action;
        QStringList rows;  // after the report
        int reloads;
    } cases[] = {{A::Deleted, {"A", "C"}, 0},
                 {A::Submitted, {"R"}, 1},
                 {A::Rejected, {"R"}, 1},
                 {A::Passed, {"R"}, 1},
                 {A::ModifiedAndSubmitted, {"R"}, 1},
                 {A::ModifiedOnly, {"R"}, 1},
                 {A::OutcomeUnknown, {"R"}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << static_cast<int>(c.action));
        standin.Script("enumcompanydoc", DocsReply({{"A", 0}, {"B", 0}, {"C", 0}}, 40));
        auto list = List(DocumentListKind::Started);
        list->ReloadFirstPage();
        standin.Script("enumcompanydoc", DocsReply({{"A", 0}, {"B", 0}, {"C", 0}}, 40));
        list->PageBar()->OnPageRequest(2);
        Select(*list, 1);
        ASSERT_TRUE(list->DetailPane()->isVisible());
        ClearRequests();
        prompter.asked.clear();
        // Scripted only where a reload is due: a script left over would answer the next case.
        if (c.reloads)
            standin.Script("enumcompanydoc", DocsReply({{"R", 1}}, 1));
        list->OnDetailsRequest(c.action, "B");
        EXPECT_EQ(Docids(*list), c.rows);
        const QList<QJsonObject> asked = Bodies("enumcompanydoc");
        ASSERT_EQ(asked.size(), c.reloads);
        if (c.reloads) {
            EXPECT_EQ(asked[0]["pageno"].toInt(), 1);
        }
        EXPECT_FALSE(list->DetailPane()->isVisible());
        // An unknown outcome is told once the list is read again.
        EXPECT_EQ(InfoTexts(), c.action == A::OutcomeUnknown ? QStringList{UnknownOutcomeText(true)} : QStringList{});
        // A deletion leaves the bar as it was.
        if (c.action == A::Deleted) {
            EXPECT_EQ(list->PageBar()->CurrentPage(), 2);
        }
    }
}

// A deleted document that is not the selected row is found by its id.
TEST_F(ComdocList, DeletionFindsItsRowById)
{
    standin.Script("enumcompanydoc", DocsReply({{"A", 0}, {"B", 0}, {"C", 0}}, 3));
    auto list = List(DocumentListKind::Started);
    list->ReloadFirstPage();
    Select(*list, 0);
    list->OnDetailsRequest(DocumentAction::Deleted, "C");
    EXPECT_EQ(Docids(*list), (QStringList{"A", "B"}));
    list->OnDetailsRequest(DocumentAction::Deleted, "GONE");
    EXPECT_EQ(Docids(*list), (QStringList{"A", "B"}));
}

// Deleting the last document of a later page shows the page before it, with the bar as the
// service counts now; an emptied first page stays as it is.
TEST_F(ComdocList, DeletingTheLastRowOfALaterPageShowsThePageBefore)
{
    standin.Script("enumcompanydoc", DocsReply({{"A", 0}}, 16));
    auto list = List(DocumentListKind::Started);
    list->ReloadFirstPage();
    standin.Script("enumcompanydoc", DocsReply({{"P", 0}}, 16));
    list->PageBar()->OnPageRequest(2);
    ASSERT_EQ(list->PageBar()->CurrentPage(), 2);
    ClearRequests();
    standin.Script("enumcompanydoc", DocsReply({{"A", 0}}, 15));
    list->OnDetailsRequest(DocumentAction::Deleted, "P");
    const QList<QJsonObject> asked = Bodies("enumcompanydoc");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0]["pageno"].toInt(), 1);
    EXPECT_EQ(Docids(*list), QStringList{"A"});
    EXPECT_EQ(list->PageBar()->CurrentPage(), 1);
    EXPECT_EQ(list->PageBar()->PageCount(), 1);

    ClearRequests();
    list->OnDetailsRequest(DocumentAction::Deleted, "A");
    EXPECT_TRUE(Docids(*list).isEmpty());
    EXPECT_TRUE(Requests("enumcompanydoc").isEmpty());
    EXPECT_EQ(list->PageBar()->CurrentPage(), 1);
}

// A details action reports once it has ended: the reload's wait runs with nothing of the
// action on the stack, so the company page may drop the list in that wait.
TEST_F(ComdocList, ADetailsActionsReloadRunsAfterTheActionAndMayLoseItsList)
{
    const QString draft = NewDraft(QStringLiteral("草稿"));
    auto owned = List(DocumentListKind::Started);
    owned->ReloadFirstPage();
    ASSERT_EQ(Docids(*owned).value(0), draft);
    Select(*owned, 0);
    QPointer<TfmComdocViewPanel> list = owned.release();
    TfmComdocDetails* details = list->DetailsFrame();
    ClearRequests();
    testsupport::JoiningOperationRunner threads;
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumcompanydoc"}, {"delay", 0.6}}));
    AnswerApprover("P3");
    bool actionEnded = false;
    bool endedBeforeTheReload = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!list || Requests("enumcompanydoc").isEmpty())
            return;
        endedBeforeTheReload = actionEnded;
        delete list.data();
    });
    watch.start();
    details->SubmitClick();
    actionEnded = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.isNull(); }));
    EXPECT_TRUE(endedBeforeTheReload);
    EXPECT_EQ(StoredDoc(draft)["status"].toInt(), 1);
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(146)});
    // The abandoned reload ends on its own before the runner goes.
    threads.WaitAll();
    SetOperationRunner(&sync_);
}

// The details pane shows the selected row's own record; what its actions report reaches the
// list: a submission reloads page 1, a deletion takes the row away without a reload.
TEST_F(ComdocList, TheDetailsShowTheSelectedRecordAndTheirActionsReachTheList)
{
    const QString draft = NewDraft(QStringLiteral("草稿"));
    auto list = List(DocumentListKind::Started);
    list->ReloadFirstPage();
    // The new draft above the demo's own documents, newest first.
    ASSERT_EQ(Docids(*list), (QStringList{draft, "DOC1", "DOC2", "DOC3", "DOC4"}));
    TfmComdocDetails* details = list->DetailsFrame();

    Select(*list, 1);
    EXPECT_EQ(details->Document(), list->Model()->Row(1)->doc) << "the record is shared, not copied";
    EXPECT_EQ(details->TitleLabel()->text(), IsolatedName(QStringLiteral("演示用户")) + QStringLiteral(" : 请假单"));
    ASSERT_EQ(details->FlowView()->Entries().size(), 1u);
    EXPECT_EQ(details->FlowView()->Entries()[0].text, QStringLiteral("张三 : ") + LoadResText(896));
    EXPECT_FALSE(details->ButtonBar()->isVisible()) << "nothing to do on one's own document under approval";

    Select(*list, 0);
    EXPECT_EQ(details->Document()->docid, draft);
    EXPECT_EQ(details->ReasonLabel()->text(), QStringLiteral("草稿"));
    EXPECT_TRUE(details->Button(ComdocAction::Submit)->isVisible());
    EXPECT_TRUE(details->Button(ComdocAction::Delete)->isVisible());

    ClearRequests();
    AnswerApprover("P3");
    details->SubmitClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(StoredDoc(draft)["status"].toInt(), 1);
    const QList<QJsonObject> reloads = Bodies("enumcompanydoc");
    ASSERT_EQ(reloads.size(), 1);
    EXPECT_EQ(reloads[0]["pageno"].toInt(), 1);
    EXPECT_FALSE(list->DetailPane()->isVisible());
    ASSERT_EQ(list->Model()->Count(), 5);
    EXPECT_EQ(list->Model()->Row(0)->statusText, LoadResText(896));

    const QString second = NewDraft(QStringLiteral("再来一份"));
    list->ReloadFirstPage();
    ASSERT_EQ(Docids(*list), (QStringList{second, draft, "DOC1", "DOC2", "DOC3", "DOC4"}));
    Select(*list, 0);
    ClearRequests();
    prompter.asked.clear();
    prompter.infoAnswers.push_back(1);
    details->DeleteClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(544)});
    EXPECT_TRUE(StoredDoc(second).isEmpty());
    EXPECT_EQ(Docids(*list), (QStringList{draft, "DOC1", "DOC2", "DOC3", "DOC4"}));
    EXPECT_TRUE(Requests("enumcompanydoc").isEmpty()) << "no reload after a deletion";
    EXPECT_FALSE(list->DetailPane()->isVisible());
}

// A change from the details whose answer was cut may or may not have been made: the list is
// read again first and then the user is told so, and the service got the request once.
TEST_F(ComdocList, ADetailsChangeWhoseAnswerWasCutReadsTheListAgainBeforeSayingSo)
{
    const struct {
        const char* name;
        const char* path;
        std::function<void(TfmComdocDetails&)> act;
    } cases[] = {
        {"submission", "submitcompanydoc",
         [this](TfmComdocDetails& d) {
             AnswerApprover("P3");
             d.SubmitClick();
         }},
        {"deletion", "delcompanydoc",
         [this](TfmComdocDetails& d) {
             prompter.infoAnswers.push_back(1);
             d.DeleteClick();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString draft = NewDraft(QStringLiteral("草稿"));
        auto list = List(DocumentListKind::Started);
        list->ReloadFirstPage();
        Select(*list, 0);
        ASSERT_EQ(list->DetailsFrame()->Document()->docid, draft);
        ClearRequests();
        prompter.asked.clear();
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", c.path}, {"dropafter", true}}));
        c.act(*list->DetailsFrame());
        QCoreApplication::processEvents();
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_EQ(Requests(c.path).size(), 1);
        EXPECT_EQ(Requests("enumcompanydoc").size(), 1) << "the list is read again";
        ASSERT_FALSE(InfoTexts().isEmpty());
        EXPECT_EQ(InfoTexts().last(), UnknownOutcomeText(true));
        const QJsonObject stored = StoredDoc(draft);
        EXPECT_EQ(Docids(*list).contains(draft), !stored.isEmpty()) << "the list shows what the service holds";
        if (!stored.isEmpty()) {
            EXPECT_EQ(list->Model()->Row(0)->statusText,
                      DocumentStatusText(stored["status"].toInt(), DocumentStatusPlace::StartedList));
        }
    }
}

// The company page may drop the list while one of its waits is up: nothing after the wait
// touches the list, and nothing is told on it.
TEST_F(ComdocList, AListClosedDuringAWaitTouchesNothingAfterIt)
{
    const struct {
        const char* name;
        const char* delayed;
        std::function<void(TfmComdocViewPanel&)> act;
    } cases[] = {
        {"a page loading", "enumcompanydoc", [](TfmComdocViewPanel& l) { l.ReloadFirstPage(); }},
        {"a reload after an action", "enumcompanydoc",
         [](TfmComdocViewPanel& l) { l.OnDetailsRequest(DocumentAction::Passed, "DOC1"); }},
        {"an approval record loading", "enumcompanydocflow", [](TfmComdocViewPanel& l) { l.SelectDocument(1); }},
        // A draft has no approval record: its form's field list is the only wait.
        {"a field list loading", "getdoctypeinfo", [](TfmComdocViewPanel& l) { l.SelectDocument(0); }},
    };
    tagAddcompanydocParam draft;
    draft.companyid = "CO1";
    draft.doctype = 1;
    draft.data = R"([{"id":"F5","value":3}])";
    ASSERT_FALSE(CtrlAddcompanydoc(draft).isEmpty());
    testsupport::JoiningOperationRunner threads;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetOperationRunner(&sync_);
        auto owned = List(DocumentListKind::Started);
        owned->ReloadFirstPage();
        ASSERT_EQ(owned->Model()->Count(), 5) << "the draft and the demo's four";
        QPointer<TfmComdocViewPanel> list = owned.release();
        prompter.asked.clear();
        relogins = 0;
        SetOperationRunner(&threads);
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", c.delayed}, {"delay", 0.6}}));
        QTimer::singleShot(150, [list] { delete list.data(); });
        c.act(*list);
        EXPECT_TRUE(list.isNull());
        EXPECT_TRUE(prompter.asked.empty());
        EXPECT_EQ(relogins, 0);
        // The abandoned operation ends on its own; wait for it so that it cannot touch the next case.
        threads.WaitAll();
    }
}

// "新建审批": the editor, then the submission, and the list of "我发起的" reloaded when it is
// shown and a document was saved, submitted or not, so a draft whose submission was cancelled
// is seen.
TEST_F(ComdocList, NewDocumentOutcomes)
{
    const struct {
        const char* name;
        bool save;
        bool refuseSubmission;  // the service refuses it once; the picker is then cancelled
        int tab;
        int status;  // of the stored new document; -1 none
        bool reloaded;
        // The service acts on this request and its answer is cut: the outcome is unknown.
        const char* cut = nullptr;
        // Instead of being cut, the answer names no document: made, but unnamed.
        bool unnamed = false;
    } cases[] = {
        {"editor cancelled", false, false, TfmComdocPanel::StartedTab, -1, false},
        {"saved, picker cancelled, started list shown", true, true, TfmComdocPanel::StartedTab, 0, true},
        {"saved, picker cancelled, approval list shown", true, true, TfmComdocPanel::ApprovalTab, 0, false},
        {"saved and submitted, started list shown", true, false, TfmComdocPanel::StartedTab, 1, true},
        {"saved and submitted, approval list shown", true, false, TfmComdocPanel::ApprovalTab, 1, false},
        {"save's answer cut, started list shown", true, false, TfmComdocPanel::StartedTab, 0, true, "addcompanydoc"},
        {"save's answer cut, approval list shown", true, false, TfmComdocPanel::ApprovalTab, 0, true, "addcompanydoc"},
        {"submission's answer cut", true, false, TfmComdocPanel::StartedTab, 1, true, "submitcompanydoc"},
        {"saved without its id, started list shown", true, false, TfmComdocPanel::StartedTab, 0, true, "addcompanydoc",
         true},
        {"saved without its id, approval list shown", true, false, TfmComdocPanel::ApprovalTab, 0, true,
         "addcompanydoc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfmComdocPanel panel;
        panel.resize(TfmComdocPanel::kDesignSize);
        panel.show();
        panel.SetCompanyId("CO1");
        panel.SetCompanyName(QStringLiteral("演示公司"));
        panel.Tabs()->SelectTabByIndex(c.tab);
        const QStringList before = Docids(*panel.List(TfmComdocPanel::StartedTab));
        const QStringList known = StoredIds();
        ClearRequests();
        prompter.asked.clear();
        AnswerEditor(c.save, true);
        if (c.refuseSubmission) {
            standin.Script("submitcompanydoc", R"({"returnCode":-3003})");
            AnswerApprover(QString());
        }
        if (c.cut && c.unnamed)
            standin.Admin("script", QJsonDocument(QJsonObject{{"path", c.cut}, {"omit", QJsonArray{"docid"}}}));
        else if (c.cut)
            standin.Admin("script", QJsonDocument(QJsonObject{{"path", c.cut}, {"dropafter", true}}));
        QTest::mouseClick(panel.NewDocumentButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Pending() == 0 && !QApplication::activeModalWidget(); }));
        QCoreApplication::processEvents();

        EXPECT_EQ(Requests("addcompanydoc").size(), c.save ? 1 : 0);
        QStringList made = StoredIds();
        for (const QString& id : known)
            made.removeAll(id);
        EXPECT_EQ(made.size(), c.save ? 1 : 0);
        if (made.size() != (c.save ? 1 : 0))
            continue;
        const QString docid = made.value(0);
        EXPECT_EQ(c.save ? StoredDoc(docid)["status"].toInt(-1) : -1, c.status);
        QStringList expectedTexts;
        if (c.cut)
            expectedTexts << UnknownOutcomeText(true, c.unnamed ? kResultMadeWithoutId : kResultOutcomeUnknown);
        else if (c.refuseSubmission)
            expectedTexts << LoadResText(920);
        else if (c.save)
            expectedTexts << LoadResText(146);
        EXPECT_EQ(InfoTexts(), expectedTexts);
        EXPECT_EQ(Requests("enumcompanydoc").size(), c.reloaded ? 1 : 0);
        TfmComdocViewPanel* started = panel.List(TfmComdocPanel::StartedTab);
        if (c.reloaded) {
            ASSERT_GE(started->Model()->Count(), 1);
            const TComdocRow& row = *started->Model()->Row(0);
            EXPECT_EQ(row.doc->docid, docid) << "the new document is seen";
            EXPECT_EQ(row.statusText, DocumentStatusText(c.status, DocumentStatusPlace::StartedList));
        } else {
            EXPECT_EQ(Docids(*started), before);
        }
    }
}

// Tab reads the approval page as it stands: the two tabs, 新建审批 beside them, then the list
// and its page bar below.
TEST_F(ComdocList, TabReadsTheTabsBeforeTheList)
{
    standin.Script("enumcompanydoc", DocsReply({{"D1", 1}}, 40));
    TfmComdocPanel panel;
    panel.resize(TfmComdocPanel::kDesignSize);
    panel.show();
    panel.SetCompanyId("CO1");
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.Tabs()->TabLabel(0)->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walked{QApplication::focusWidget()};
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget());
    }
    ASSERT_EQ(walked.size(), 4);
    EXPECT_EQ(walked.mid(0, 3),
              (QList<QWidget*>{panel.Tabs()->TabLabel(0), panel.Tabs()->TabLabel(1), panel.NewDocumentButton()}));
    EXPECT_TRUE(panel.List(TfmComdocPanel::ApprovalTab)->isAncestorOf(walked[3]))
        << walked[3]->metaObject()->className();
    EXPECT_EQ(testsupport::TabOrderFault(&panel).toStdString(), "");
}

// "新建审批" closed with something typed asks first, and the question opens on keeping it:
// Escape then Enter, as a user leaving by habit presses them, keeps the form and its text;
// 确定 drops them and nothing is saved.
TEST_F(ComdocList, EscapeThenEnterOnANewDocumentKeepsWhatWasTyped)
{
    TfmComdocPanel panel;
    panel.resize(TfmComdocPanel::kDesignSize);
    panel.show();
    panel.SetCompanyId("CO1");
    panel.SetCompanyName(QStringLiteral("演示公司"));
    ClearRequests();
    TQtPrompter boxes;
    SetPrompter(&boxes);
    QString typed;
    QString kept;
    bool stayed = false;
    driver.AnswerWith<TfrmComdocAdddoc>([&](TfrmComdocAdddoc& editor) {
        WhenEditorReady(*editor.Frame(), TypesLoaded, [&](TfmComdocAdd& frame) {
            QPlainTextEdit* reason = frame.ReasonEdit();
            reason->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(reason, QStringLiteral("home visit"));
            typed = reason->toPlainText();
            QTest::keyClick(reason, Qt::Key_Escape);
            stayed = frame.window()->isVisible();
            kept = reason->toPlainText();
            QTest::keyClick(reason, Qt::Key_Escape);
        });
    });
    QStringList asked;
    driver.AnswerWith<TfrmDefInfoBox>([&asked](TfrmDefInfoBox& box) {
        asked << box.Message();
        QWidget* opened = box.focusWidget();
        ASSERT_NE(opened, nullptr);
        QTest::keyClick(opened, Qt::Key_Return);
    });
    driver.AnswerWith<TfrmDefInfoBox>([&asked](TfrmDefInfoBox& box) {
        asked << box.Message();
        QTest::mouseClick(box.FirstButton(), Qt::LeftButton);
    });
    QTest::mouseClick(panel.NewDocumentButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Pending() == 0 && !QApplication::activeModalWidget(); }));
    SetPrompter(&prompter);
    EXPECT_EQ(driver.Unexpected(), QStringList{});
    EXPECT_EQ(asked, QStringList(2, LoadResText(5409)));
    EXPECT_TRUE(typed.contains(QStringLiteral("home visit")));
    EXPECT_TRUE(stayed) << "Enter keeps the form";
    EXPECT_EQ(kept, typed);
    EXPECT_TRUE(Requests("addcompanydoc").isEmpty());
}

// Two clicks on "新建审批" delivered in one batch (after a busy stretch, or input held back by
// a wait) open one editor: the second click reaches the panel inside the first editor's loop.
TEST_F(ComdocList, ASecondNewDocumentClickWhileTheEditorIsUpOpensNoSecondEditor)
{
    TfmComdocPanel panel;
    panel.resize(TfmComdocPanel::kDesignSize);
    panel.show();
    panel.SetCompanyId("CO1");
    panel.SetCompanyName(QStringLiteral("演示公司"));
    AnswerEditor(false);
    AnswerEditor(false);
    QTest::mouseClick(panel.NewDocumentButton(), Qt::LeftButton);
    QTest::mouseClick(panel.NewDocumentButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Answered() >= 1 && !QApplication::activeModalWidget(); }));
    // A second editor, opened by the second click or by a call it queued, is up once the queue
    // is through: the driver answers it, so it is counted.
    ASSERT_TRUE(testsupport::DrainQueued());
    EXPECT_EQ(driver.Answered(), 1);
    EXPECT_EQ(driver.Pending(), 1);

    // Once the editor is closed, the button works again.
    QTest::mouseClick(panel.NewDocumentButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Pending() == 0 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(driver.Answered(), 2);
}

// The list's own entry: saved and submitted are told apart.
TEST_F(ComdocList, AddDocumentTellsSavedAndSubmittedApart)
{
    auto list = List(DocumentListKind::Started);
    AnswerEditor(false);
    TComdocAddResult r = list->AddDocument();
    EXPECT_FALSE(r.saved || r.submitted);
    AnswerEditor(true);
    standin.Script("submitcompanydoc", R"({"returnCode":-3003})");
    AnswerApprover(QString());
    r = list->AddDocument();
    EXPECT_TRUE(r.saved);
    EXPECT_FALSE(r.submitted);
    AnswerEditor(true);
    r = list->AddDocument();
    EXPECT_TRUE(r.saved && r.submitted);
    EXPECT_EQ(driver.Pending(), 0);
}

// An editor whose form never becomes ready fails the test and is cancelled, instead of
// holding the test in its loop until the test run's time-out.
TEST_F(ComdocList, AnEditorThatNeverGetsReadyFailsInsteadOfHanging)
{
    auto list = List(DocumentListKind::Started);
    driver.AnswerWith<TfrmComdocAdddoc>([](TfrmComdocAdddoc& editor) {
        // pause on purpose: the helper's own time-out is what this test checks
        WhenEditorReady(
            *editor.Frame(), [](const TfmComdocAdd&) { return false; }, [](TfmComdocAdd&) {}, QDeadlineTimer(300));
    });
    TComdocAddResult r;
    EXPECT_NONFATAL_FAILURE(r = list->AddDocument(), "never became ready");
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(driver.Pending(), 0);
}

// The pane folds to its strip and opens again; a selection opens a folded pane.
TEST_F(ComdocList, ArrowFoldsAndOpensThePane)
{
    standin.Script("enumcompanydoc", DocsReply({{"A", 0}, {"B", 0}}, 2));
    auto list = List(DocumentListKind::Started);
    list->ReloadFirstPage();
    EXPECT_TRUE(list->Expanded());
    EXPECT_FALSE(list->DetailPane()->isVisible());
    Select(*list, 0);
    EXPECT_EQ(list->DetailPane()->width(), TfmComdocViewPanel::kPaneWidth);
    const QString open = list->Arrow()->ShownPicture();
    QTest::mouseClick(list->Arrow(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->Expanded());
    EXPECT_EQ(list->DetailPane()->width(), TfmComdocViewPanel::kStripWidth);
    EXPECT_FALSE(list->DetailsFrame()->isVisible());
    EXPECT_NE(list->Arrow()->ShownPicture(), open);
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
    EXPECT_EQ(Docids(*started), (QStringList{"DOC1", "DOC2", "DOC3", "DOC4"}));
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

// The frame on "我发起的" with a document of every status, one selected with its details
// shown and one under the mouse, in every language: the status colours, the row fills, the
// details beside the list, and no caption cut.
TEST_F(ComdocList, LooksInEveryLanguage)
{
    using testsupport::BoundsOf;
    using testsupport::ColourShare;
    const QString values = QStringLiteral(
        R"([{"id":"E1","value":1280.5,"additional":"CNY"},{"id":"E3","value":"客户午餐"},{"id":"E5","value":"K2"}])");
    const QJsonArray files{QJsonObject{{"resid", "R1"}, {"filename", QStringLiteral("发票.pdf")}, {"size", 20480}},
                           QJsonObject{{"resid", "R2"}, {"filename", QStringLiteral("行程单.xlsx")}, {"size", 4096}}};
    const QList<Doc> docs{
        {"D0", 0, QStringLiteral("演示用户"), QStringLiteral("报销单"), QStringLiteral("出差北京")},
        {"D1", 1, QStringLiteral("演示用户"), QStringLiteral("请假单"), QStringLiteral("回家"), 1},
        {"D2", 2, QStringLiteral("演示用户"), QStringLiteral("报销单"), QStringLiteral("办公用品")},
        {"D3", 3, QStringLiteral("演示用户"), QStringLiteral("报销单"), QStringLiteral("招待"), 2, values, files}};
    const QJsonArray flows{QJsonObject{{"docid", "D3"},
                                       {"check101", QStringLiteral("钱七")},
                                       {"checkcardid", "CP5"},
                                       {"remark", QStringLiteral("发票不全")},
                                       {"starttime", double(kT0 + 7'200'000)},
                                       {"endtime", double(kT0 + 9'000'000)},
                                       {"status", 3}},
                           QJsonObject{{"docid", "D3"},
                                       {"check101", QStringLiteral("张三")},
                                       {"checkcardid", "CP3"},
                                       {"remark", ""},
                                       {"starttime", double(kT0 + 3'600'000)},
                                       {"endtime", double(kT0 + 7'200'000)},
                                       {"status", 2}}};
    const QByteArray flowReply =
        QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", 2}, {"flows", flows}}}})
            .toJson(QJsonDocument::Compact);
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
        standin.Script("enumcompanydocflow", flowReply);
        Select(*list, 3);
        TfmComdocDetails* details = list->DetailsFrame();
        ASSERT_EQ(details->Document()->docid, "D3");
        ASSERT_EQ(details->FlowView()->Entries().size(), 2u);
        QListView* view = list->DocumentList();
        const auto rowRect = [&](int row) {
            const QRect r = view->visualRect(list->Model()->index(row));
            return QRect(view->viewport()->mapTo(&panel, r.topLeft()), r.size());
        };
        list->ListViewHotTrack(view, view->visualRect(list->Model()->index(1)).center());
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
        const QRect selected = rowRect(3);
        EXPECT_EQ(shot.pixelColor(selected.left() + 6, selected.center().y()), TComdocRowDelegate::kHotOuter);
        EXPECT_GT(ColourShare(shot, QRect(selected.left() + 8, selected.top() + 2, 10, 56),
                              TComdocRowDelegate::kSelectedInner),
                  0.99);
        const QRect hot = rowRect(1);
        EXPECT_GT(ColourShare(shot, QRect(hot.left() + 8, hot.top() + 2, 10, 56), TComdocRowDelegate::kHotInner), 0.99);
        const QRect plain = rowRect(0);
        EXPECT_EQ(shot.pixelColor(plain.left() + 10, plain.bottom()), TComdocRowDelegate::kLineColour);
        EXPECT_EQ(shot.pixelColor(plain.left() + 10, plain.top() + 5), QColor(Qt::white));

        for (int tab = 0; tab < 2; ++tab) {
            const TLinkLabel* caption = panel.Tabs()->TabLabel(tab);
            EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        }
        const TButtonLabel* button = panel.NewDocumentButton();
        EXPECT_GE(button->width(), button->Label()->fontMetrics().horizontalAdvance(button->Caption()));
        EXPECT_LE(button->mapTo(&panel, QPoint(button->width(), 0)).x(), panel.width() - 10);
        EXPECT_TRUE(list->DetailPane()->isVisible());
        EXPECT_EQ(list->DetailPane()->width(), TfmComdocViewPanel::kPaneWidth);
        EXPECT_EQ(rowRect(0).width(), view->viewport()->width());

        // The details of the selected document fill the pane beside the strip, with the
        // actions left on a returned document of one's own.
        const QRect frame(details->mapTo(&panel, QPoint(0, 0)), details->size());
        EXPECT_EQ(frame.left(), panel.width() - TfmComdocViewPanel::kPaneWidth + TfmComdocViewPanel::kStripWidth);
        EXPECT_EQ(frame.right(), panel.width() - 1);
        EXPECT_TRUE(details->Button(ComdocAction::Modify)->isVisible());
        EXPECT_TRUE(details->Button(ComdocAction::Delete)->isVisible());
        EXPECT_FALSE(details->Button(ComdocAction::Submit)->isVisible());
        for (ComdocAction action : {ComdocAction::Modify, ComdocAction::Delete}) {
            const TButtonLabel* b = details->Button(action);
            EXPECT_GE(b->width(), b->Label()->fontMetrics().horizontalAdvance(b->Caption()));
            EXPECT_TRUE(frame.contains(QRect(b->mapTo(&panel, QPoint(0, 0)), b->size())));
        }
        ASSERT_EQ(details->AttachmentLinks().size(), 2);
        EXPECT_EQ(details->AttachmentLinks()[0]->text(), IsolatedName(QStringLiteral("发票.pdf")));
        EXPECT_EQ(details->FlowView()->Entries()[0].text,
                  QStringLiteral("钱七 : ") + LoadResText(911) + QStringLiteral(" (发票不全)"));
        const QRect title(details->TitleLabel()->mapTo(&panel, QPoint(0, 0)), details->TitleLabel()->size());
        EXPECT_FALSE(BoundsOf(shot, QColor(Qt::black), 80, title).isEmpty()) << "the title is drawn";
        EXPECT_TRUE(frame.contains(title));
    }
}

// The grey texts of the approval list (type and reason, date) and of the document's details
// (captions, the form's labels, the later approval steps, the attachments' links) read at 4.5:1 or more on every ground
// they are painted on: a plain row, the row under the mouse, the selected row, the details'
// cards; under a light and a dark desktop palette.
TEST_F(ComdocList, TheGreyTextsReadOnEveryRowAndInTheDetails)
{
    const QString values = QStringLiteral(
        R"([{"id":"E1","value":1280.5,"additional":"CNY"},{"id":"E3","value":"客户午餐"},{"id":"E5","value":"K2"}])");
    const QJsonArray files{QJsonObject{{"resid", "R1"}, {"filename", QStringLiteral("发票.pdf")}, {"size", 20480}}};
    const QList<Doc> docs{
        {"D0", 1, QStringLiteral("演示用户"), QStringLiteral("报销单"), QStringLiteral("出差北京")},
        {"D1", 1, QStringLiteral("演示用户"), QStringLiteral("请假单"), QStringLiteral("回家"), 1},
        {"D2", 1, QStringLiteral("演示用户"), QStringLiteral("报销单"), QStringLiteral("招待"), 2, values, files}};
    const auto step = [](const char* who, int status, std::int64_t at) {
        return QJsonObject{{"docid", "D2"},           {"check101", QString::fromUtf8(who)},
                           {"checkcardid", "CP3"},    {"remark", ""},
                           {"starttime", double(at)}, {"endtime", double(at)},
                           {"status", status}};
    };
    const QByteArray flowReply =
        QJsonDocument(
            QJsonObject{{"returnCode", 0},
                        {"returnValue",
                         QJsonObject{{"tcount", 2},
                                     {"flows", QJsonArray{step("钱七", 1, kT0 + 7'200'000), step("张三", 2, kT0)}}}}})
            .toJson(QJsonDocument::Compact);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark palette" : "light palette");
        std::optional<testsupport::DarkDesktopPalette> palette;
        if (dark)
            palette.emplace(InstallSkinPalette);
        standin.Script("enumcompanydoc", DocsReply(docs, 3));
        auto list = List(DocumentListKind::Approval);
        list->ReloadFirstPage();
        ASSERT_EQ(list->Model()->Count(), 3);
        standin.Script("enumcompanydocflow", flowReply);
        Select(*list, 2);
        TfmComdocDetails* details = list->DetailsFrame();
        ASSERT_EQ(details->FlowView()->Entries().size(), 2u);
        QListView* view = list->DocumentList();
        list->ListViewHotTrack(view, view->visualRect(list->Model()->index(1)).center());
        const QImage shot = testsupport::Screenshot(*list, dark ? "comdoc_grey_dark" : "comdoc_grey_light");

        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            const QRect r = view->visualRect(list->Model()->index(row));
            // The second line: "type : reason" on the left, the date on the right.
            const QRect line(
                view->viewport()->mapTo(list.get(), r.topLeft() + QPoint(8, TComdocRowDelegate::kBottomLine)),
                QSize(r.width() - 16, QFontMetrics(list->Delegate()->Font()).height()));
            const QList<testsupport::InkRun> runs = testsupport::InkRuns(shot, line);
            ASSERT_FALSE(runs.isEmpty());
            for (const testsupport::InkRun& run : runs)
                EXPECT_GE(run.contrast, 4.5) << testsupport::PixelText(shot, run.rect.center()).toStdString();
        }

        const QPoint origin = details->mapTo(list.get(), QPoint(0, 0));
        EXPECT_EQ(testsupport::FaintTexts(shot.copy(QRect(origin, details->size())), details).join(u'\n').toStdString(),
                  "");
        TComdocFlowView* flows = details->FlowView();
        const QPoint flowsAt = flows->mapTo(list.get(), QPoint(0, 0));
        for (const QRect& text : {flows->TextRect(1), flows->TimeRect(1)}) {
            const QList<testsupport::InkRun> runs = testsupport::InkRuns(shot, text.translated(flowsAt));
            ASSERT_FALSE(runs.isEmpty());
            for (const testsupport::InkRun& run : runs)
                EXPECT_GE(run.contrast, 4.5)
                    << "a later step " << testsupport::PixelText(shot, run.rect.center()).toStdString();
        }
        ASSERT_EQ(details->AttachmentLinks().size(), 1);
        const QWidget* link = details->AttachmentLinks()[0];
        const QList<testsupport::InkRun> linkRuns =
            testsupport::InkRuns(shot, QRect(link->mapTo(list.get(), QPoint(0, 0)), link->size()));
        ASSERT_FALSE(linkRuns.isEmpty());
        for (const testsupport::InkRun& run : linkRuns)
            EXPECT_GE(run.contrast, 4.5) << "the attachment's link";
    }
}

// The status of a document (未提交, 审批中 or 待审批, 通过, 打回) reads at 4.5:1 or more in its
// colour on every ground a row takes: plain, under the mouse and selected, in both lists.
TEST_F(ComdocList, TheStatusTextsReadOnEveryRow)
{
    const QByteArray noFlows =
        QJsonDocument(
            QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", 0}, {"flows", QJsonArray{}}}}})
            .toJson(QJsonDocument::Compact);
    constexpr int kStatuses = 4;
    for (const DocumentListKind kind : kBothLists) {
        const QString listName =
            kind == DocumentListKind::Approval ? QStringLiteral("approval") : QStringLiteral("started");
        standin.Script("enumcompanydoc", DocsReply({{"D0", 0}, {"D1", 1}, {"D2", 2}, {"D3", 3}}, kStatuses));
        auto list = List(kind);
        list->ReloadFirstPage();
        ASSERT_EQ(list->Model()->Count(), kStatuses);
        QListView* view = list->DocumentList();
        const QFontMetrics fm(list->Delegate()->Font());
        // Each status is selected once and under the mouse once, and plain in the other shots.
        for (int selected = 0; selected < kStatuses; ++selected) {
            const int hot = (selected + 1) % kStatuses;
            standin.Script("enumcompanydocflow", noFlows);
            Select(*list, selected);
            list->ListViewHotTrack(view, view->visualRect(list->Model()->index(hot)).center());
            const QImage shot =
                testsupport::Screenshot(*list, QStringLiteral("comdoc_status_%1_%2").arg(listName).arg(selected));
            for (int row = 0; row < kStatuses; ++row) {
                const TComdocRow& shown = *list->Model()->Row(row);
                SCOPED_TRACE(testing::Message() << listName.toStdString() << ", " << shown.statusText.toStdString()
                                                << (row == selected  ? " selected"
                                                        : row == hot ? " hot"
                                                                     : " plain"));
                const QRect r = view->visualRect(list->Model()->index(row));
                const int column = list->Delegate()->ColumnWidth(shown.statusText, shown.dateText);
                const QRect status(
                    view->viewport()->mapTo(list.get(),
                                            QPoint(r.left() + r.width() - TComdocRowDelegate::kRightMargin - column,
                                                   r.top() + TComdocRowDelegate::kTopLine)),
                    QSize(column, fm.height()));
                const QList<testsupport::InkRun> runs = testsupport::InkRuns(shot, status);
                ASSERT_FALSE(runs.isEmpty());
                for (const testsupport::InkRun& run : runs)
                    EXPECT_GE(run.contrast, 4.5) << testsupport::PixelText(shot, run.rect.center()).toStdString();
            }
        }
    }
}

TEST_F(ComdocList, TheCurrentDocumentShowsTheFocusMark)
{
    standin.Script("enumcompanydoc", DocsReply({{"D0", 0}, {"D1", 1}, {"D2", 2}}, 3));
    auto list = List(DocumentListKind::Started);
    list->ReloadFirstPage();
    ASSERT_EQ(list->Model()->Count(), 3);
    EXPECT_EQ(testsupport::RowFocusMarkFault(list->DocumentList()).toStdString(), "");
}

}  // namespace
