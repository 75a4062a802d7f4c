// A company document's whole approval road against the stand-in, through the real windows:
// the approvals frame with its lists, the details pane and its actions, the editor, the
// pickers and boxes answered as a user would. The client holds one session, so the account
// logged in changes between the steps; each step checks what the lists show and what the
// service holds.
#include "chat/sysmsg/documentstatus.h"
#include "company/documents/comdocadd.h"
#include "company/documents/comdocadddoc.h"
#include "company/documents/comdocattachrow.h"
#include "company/documents/comdoccheckselbox.h"
#include "company/documents/comdoccheckuserlist.h"
#include "company/documents/comdocdetails.h"
#include "company/documents/comdocflowview.h"
#include "company/documents/comdocitemautogen.h"
#include "company/documents/comdocrows.h"
#include "company/documents/fmcomdocpanel.h"
#include "company/documents/fmcomdocviewpanel.h"
#include "core/base/globals.h"
#include "core/data/tdm.h"
#include "core/net/sessioncookie.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "records/accountrecords.h"
#include "service/account/loginmethod.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/definfobox.h"
#include "shell/boxes/inputbox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/prompter/qtprompter.h"
#include "shell/tabs/deftabbtn.h"
#include "tests/common/modaldriver.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/company/comdoceditoranswer.h"
#include "tests/company/comdocstandin.h"
#include "tests/work/standinfixture.h"
#include "work/operationrunner.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kBlue(0, 94, 189);
const QColor kGreen(0, 111, 59);
const QColor kRed(187, 33, 33);
const QColor kOrange(160, 69, 0);

QByteArray ComDocRoadPattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 37 + seed * 11 + i / 253) & 0xff);
    return bytes;
}

// The index of the form field `id` in the generated form.
int FieldIndex(const TfmComdocItemAutoGen& form, const QString& id)
{
    const auto& fields = form.Model().Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].id == id)
            return int(i);
    return -1;
}

class ComdocRoad : public ComdocStandin {
protected:
    // The client's one session becomes `aid`'s.
    static void LogInAs(const char* aid)
    {
        ClearSessionCookie();
        tagLoginParam p;
        p.aid = QString::fromLatin1(aid);
        p.password = "demo123";
        p.version = ClientVersionText();
        TLoginMethod login;
        login.Params = &p;
        ASSERT_TRUE(login.Execute() && login.GetReturnCode() == 0) << aid;
    }
    // The approvals frame of company CO1 as the company page makes it, on `tab`.
    std::unique_ptr<TfmComdocPanel> Open(int tab)
    {
        auto panel = std::make_unique<TfmComdocPanel>();
        panel->resize(1100, 700);
        panel->show();
        panel->SetCompanyId("CO1");
        panel->SetCompanyName(QStringLiteral("演示公司"));
        if (tab != TfmComdocPanel::ApprovalTab)
            panel->Tabs()->SelectTabByIndex(tab);
        return panel;
    }
    // The row of `docid` in the list shown, or null.
    static const TComdocRow* RowOf(TfmComdocPanel& panel, const QString& docid)
    {
        TfmComdocViewPanel* list = panel.List(panel.CurrentTab());
        return list->Model()->Row(list->Model()->RowOfDoc(docid));
    }
    // Selects the row of `docid` as a click does; its details are shown.
    static TfmComdocDetails* Select(TfmComdocPanel& panel, const QString& docid)
    {
        TfmComdocViewPanel* list = panel.List(panel.CurrentTab());
        const QModelIndex index = list->Model()->index(list->Model()->RowOfDoc(docid));
        QTest::mouseClick(list->DocumentList()->viewport(), Qt::LeftButton, {},
                          list->DocumentList()->visualRect(index).center());
        QCoreApplication::processEvents();
        EXPECT_TRUE(list->DetailPane()->isVisible());
        EXPECT_EQ(list->DetailsFrame()->Document() ? list->DetailsFrame()->Document()->docid : QString(), docid);
        return list->DetailsFrame();
    }
    // Clicks a button that runs modal dialogs, and waits until every queued answer is used and
    // no dialog is left up.
    void ClickThrough(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this] { return driver.Pending() == 0 && !QApplication::activeModalWidget(); }));
        QCoreApplication::processEvents();
    }
    // The information boxes' texts since the last call.
    QStringList TakeInfoTexts()
    {
        const QStringList texts = InfoTexts();
        prompter.asked.clear();
        return texts;
    }
    void AnswerPassChoice(bool passOn)
    {
        driver.AnswerWith<TfrmComdocCheckSelBox>([passOn](TfrmComdocCheckSelBox& box) {
            (passOn ? box.PassOnChoice() : box.EndChoice())->setChecked(true);
            box.done(1);
        });
    }
    void AnswerReason(const QString& reason)
    {
        driver.AnswerWith<TfrmInputBox>([reason](TfrmInputBox& box) {
            box.Edit()->setText(reason);
            box.done(1);
        });
    }
    // The editor's answer: `fill` on its form once the types are in, the approver 张三 chosen
    // in it, then "确定".
    void AnswerEditor(std::function<void(TfmComdocAdd&)> fill)
    {
        driver.AnswerWith<TfrmComdocAdddoc>([fill](TfrmComdocAdddoc& editor) {
            WhenEditorReady(*editor.Frame(), TypesLoaded, [fill](TfmComdocAdd& frame) {
                fill(frame);
                frame.ApproverClick();
                frame.OkClick();
            });
        });
        AnswerApprover("P3");
    }
    // Attaches `path` through "添加附件".
    void Attach(TfmComdocAdd& frame, const QString& path)
    {
        prompter.filesAnswers.push_back({path});
        QTest::mouseClick(frame.AddAttachmentLink(), Qt::LeftButton);
    }
    // An expense claim: 1280.5 in 人民币, a hospitality expense, its reason and `file`.
    void FillExpense(TfmComdocAdd& frame, const QString& file)
    {
        frame.TypeCombo()->setCurrentIndex(frame.TypeCombo()->findText(QStringLiteral("报销单")));
        TfmComdocItemAutoGen& form = *frame.ItemAutoGen();
        const int amount = FieldIndex(form, "E1");
        const int note = FieldIndex(form, "E3");
        const int kind = FieldIndex(form, "E5");
        ASSERT_TRUE(amount >= 0 && note >= 0 && kind >= 0);
        qobject_cast<QLineEdit*>(form.InputOf(amount))->setText("1280.5");
        QComboBox* currency = form.CurrencyListOf(amount);
        ASSERT_TRUE(currency);
        currency->setCurrentIndex(currency->findText(QStringLiteral("人民币")));
        qobject_cast<QPlainTextEdit*>(form.InputOf(note))->setPlainText(QStringLiteral("客户午餐"));
        auto* choice = qobject_cast<QComboBox*>(form.InputOf(kind));
        ASSERT_TRUE(choice);
        choice->setCurrentIndex(choice->findText(QStringLiteral("招待")));
        frame.ReasonEdit()->setPlainText(QStringLiteral("三月招待客户"));
        Attach(frame, file);
    }
    QString MakeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = files_.filePath(name);
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    static QString Md5sum(const QString& path)
    {
        const auto r = testsupport::Run("md5sum", {path});
        EXPECT_EQ(r.exitCode, 0);
        return QString::fromLatin1(r.out).section(' ', 0, 0);
    }
    // The md5 of the bytes the service took for `resid`, by the upload that sent them.
    QString UploadedMd5(const QString& resid) const
    {
        for (const QJsonValue& r : Requests("uploaddocfile.qo"))
            if (r["query"]["resid"].toString() == resid)
                return r["md5"].toString();
        return {};
    }

    QTemporaryDir files_;
};

TEST_F(ComdocRoad, AClaimGoesFromDemoThroughZhangsanAndQianqiBackAndIsPassed)
{
    ASSERT_TRUE(testsupport::HaveTool("cmp") && testsupport::HaveTool("md5sum")) << "the outside oracles";
    const QString invoice = MakeFile(QStringLiteral("发票.pdf"), ComDocRoadPattern(150001, 1));
    const QString itinerary = MakeFile(QStringLiteral("行程单.pdf"), ComDocRoadPattern(70003, 2));

    // 1. demo writes the claim and submits it to 张三.
    auto demo = Open(TfmComdocPanel::StartedTab);
    const QStringList before = StoredIds();
    AnswerEditor([&](TfmComdocAdd& f) { FillExpense(f, invoice); });
    ClickThrough(demo->NewDocumentButton());
    EXPECT_EQ(TakeInfoTexts(), QStringList{LoadResText(146)});
    QStringList made = StoredIds();
    for (const QString& id : before)
        made.removeAll(id);
    ASSERT_EQ(made.size(), 1);
    const QString docid = made[0];
    QJsonObject stored = StoredDoc(docid);
    EXPECT_EQ(stored["status"].toInt(), 1);
    EXPECT_EQ(stored["checker"].toString(), "CP3");
    EXPECT_EQ(stored["doctype"].toInt(), 2);
    EXPECT_EQ(stored["remark"].toString(), QStringLiteral("三月招待客户"));
    const QJsonArray values = QJsonDocument::fromJson(stored["data"].toString().toUtf8()).array();
    EXPECT_TRUE(values.contains(QJsonObject{{"id", "E1"}, {"value", 1280.5}, {"additional", "CNY"}}))
        << stored["data"].toString().toStdString();
    EXPECT_TRUE(values.contains(QJsonObject{{"id", "E5"}, {"value", "K2"}}));
    ASSERT_EQ(stored["attaches"].toArray().size(), 1);
    const QString firstFile = stored["attaches"].toArray()[0].toString();
    EXPECT_EQ(UploadedMd5(firstFile), Md5sum(invoice)) << "the service holds the whole file";
    const TComdocRow* row = RowOf(*demo, docid);
    ASSERT_TRUE(row) << "the started list was reloaded";
    EXPECT_EQ(row->statusText, QStringLiteral("审批中"));
    EXPECT_EQ(row->statusColour, kBlue);
    demo.reset();

    // 2. 张三 finds it to approve, reads it and saves the attachment.
    LogInAs("zhangsan");
    auto zhang = Open(TfmComdocPanel::ApprovalTab);
    row = RowOf(*zhang, docid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->statusText, QStringLiteral("待审批"));
    EXPECT_EQ(row->statusColour, kBlue);
    TfmComdocDetails* details = Select(*zhang, docid);
    ASSERT_EQ(details->FlowView()->Entries().size(), 1u);
    EXPECT_EQ(details->FlowView()->Entries()[0].text, QStringLiteral("张三 : 审批中"));
    const int amount = FieldIndex(*details->Fields(), "E1");
    auto* amountText = qobject_cast<QLabel*>(details->Fields()->InputOf(amount));
    ASSERT_TRUE(amountText);
    EXPECT_TRUE(amountText->text().endsWith(QStringLiteral(" 人民币"))) << amountText->text().toStdString();
    EXPECT_TRUE(amountText->text().startsWith("1280.5"));
    EXPECT_TRUE(details->Button(ComdocAction::Pass)->isVisible());
    EXPECT_TRUE(details->Button(ComdocAction::Reject)->isVisible());
    ASSERT_EQ(details->AttachmentLinks().size(), 1);
    const QString saved = files_.filePath(QStringLiteral("下载的发票.pdf"));
    prompter.fileAnswers.push_back(saved);
    QTest::mouseClick(details->AttachmentLinks()[0], Qt::LeftButton);
    // The save runs after the click and ends with its notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !InfoTexts().isEmpty(); }, 10000));
    EXPECT_EQ(TakeInfoTexts(), QStringList{LoadResText(647)});
    EXPECT_EQ(testsupport::Run("cmp", {invoice, saved}).exitCode, 0) << "byte for byte";

    // 3. 张三 hands it on to 钱七.
    AnswerPassChoice(true);
    AnswerApprover("P5");
    ClickThrough(details->Button(ComdocAction::Pass));
    EXPECT_EQ(TakeInfoTexts(), QStringList{LoadResText(146)});
    stored = StoredDoc(docid);
    EXPECT_EQ(stored["status"].toInt(), 1);
    EXPECT_EQ(stored["checker"].toString(), "CP5");
    EXPECT_EQ(RowOf(*zhang, docid), nullptr) << "no longer 张三's to approve";
    zhang.reset();

    // 4. 钱七 returns it with a reason; demo sees it returned.
    LogInAs("qianqi");
    auto qian = Open(TfmComdocPanel::ApprovalTab);
    ASSERT_TRUE(RowOf(*qian, docid));
    details = Select(*qian, docid);
    AnswerReason(QStringLiteral("发票不全"));
    ClickThrough(details->Button(ComdocAction::Reject));
    EXPECT_EQ(TakeInfoTexts(), QStringList{LoadResText(146)});
    EXPECT_EQ(StoredDoc(docid)["status"].toInt(), 3);
    row = RowOf(*qian, docid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->statusText, QStringLiteral("打回"));
    qian.reset();

    LogInAs("demo");
    demo = Open(TfmComdocPanel::StartedTab);
    row = RowOf(*demo, docid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->statusText, QStringLiteral("打回"));
    EXPECT_EQ(row->statusColour, kRed);
    details = Select(*demo, docid);
    QStringList steps;
    for (const ComdocFlowLook& e : details->FlowView()->Entries())
        steps << e.text;
    EXPECT_EQ(steps, (QStringList{QStringLiteral("张三 : 通过"), QStringLiteral("钱七 : 打回 (发票不全)")}));

    // 5. demo changes it: the invoice goes, the itinerary comes, and it goes to 张三 again.
    driver.AnswerWith<TfrmComdocAdddoc>([&](TfrmComdocAdddoc& editor) {
        const auto filled = [](const TfmComdocAdd& f) { return f.Rows().size() == 1; };
        WhenEditorReady(*editor.Frame(), filled, [&](TfmComdocAdd& frame) {
            frame.Rows()[0]->deleteImage->click();
            Attach(frame, itinerary);
            frame.ApproverClick();
            frame.OkClick();
        });
    });
    AnswerApprover("P3");
    ClickThrough(details->Button(ComdocAction::Modify));
    EXPECT_EQ(TakeInfoTexts(), QStringList{LoadResText(146)});
    stored = StoredDoc(docid);
    EXPECT_EQ(stored["status"].toInt(), 1);
    EXPECT_EQ(stored["checker"].toString(), "CP3");
    ASSERT_EQ(stored["attaches"].toArray().size(), 1) << "exactly the new attachment";
    const QString secondFile = stored["attaches"].toArray()[0].toString();
    EXPECT_NE(secondFile, firstFile);
    EXPECT_EQ(Store()["files"].toObject()[secondFile].toObject()["filename"].toString(), QStringLiteral("行程单.pdf"));
    EXPECT_EQ(UploadedMd5(secondFile), Md5sum(itinerary));
    row = RowOf(*demo, docid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->statusText, QStringLiteral("审批中"));
    demo.reset();

    // 6. 张三 passes it and ends the approval. A second pass from a page still showing it
    // (another window) is refused.
    LogInAs("zhangsan");
    zhang = Open(TfmComdocPanel::ApprovalTab);
    auto stale = Open(TfmComdocPanel::ApprovalTab);
    TfmComdocDetails* staleDetails = Select(*stale, docid);
    details = Select(*zhang, docid);
    ASSERT_EQ(details->AttachmentLinks().size(), 1);
    EXPECT_EQ(details->AttachmentLinks()[0]->text(), IsolatedName(QStringLiteral("行程单.pdf")));
    AnswerPassChoice(false);
    ClickThrough(details->Button(ComdocAction::Pass));
    EXPECT_EQ(TakeInfoTexts(), QStringList{LoadResText(146)});
    EXPECT_EQ(StoredDoc(docid)["status"].toInt(), 2);
    row = RowOf(*zhang, docid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->statusText, QStringLiteral("通过"));
    EXPECT_EQ(row->statusColour, kGreen);

    const int flowsBefore = StoredFlows(docid).size();
    AnswerPassChoice(false);
    ClickThrough(staleDetails->Button(ComdocAction::Pass));
    EXPECT_EQ(TakeInfoTexts(), QStringList{LoadResText(925)});
    EXPECT_EQ(StoredDoc(docid)["status"].toInt(), 2);
    EXPECT_EQ(StoredFlows(docid).size(), flowsBefore);
    stale.reset();
    zhang.reset();

    LogInAs("demo");
    demo = Open(TfmComdocPanel::StartedTab);
    row = RowOf(*demo, docid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->statusText, QStringLiteral("通过"));
    EXPECT_EQ(row->statusColour, kGreen);
    EXPECT_EQ(relogins, 0);
}

// A submission the service refuses brings the picker up again; cancelled there, the new
// document stays a draft that the started list shows, and its deletion takes the row away
// without a reload.
// 张三 approves by the keyboard alone: Enter on a row of his list opens the document, Tab
// reaches 通过, and once it is passed the keyboard is back on the list, on the document's row,
// not on whatever follows the details (the page bar's 第一页).
TEST_F(ComdocRoad, ZhangsanApprovesByTheKeyboardAlone)
{
    QStringList submitted;
    for (const char* reason : {"探亲", "看病"}) {
        tagAddcompanydocParam doc;
        doc.companyid = "CO1";
        doc.doctype = 1;
        doc.remark = QString::fromUtf8(reason);
        doc.data = R"([{"id":"F5","value":1},{"id":"F6","value":"家事"}])";
        const QString docid = CtrlAddcompanydoc(doc);
        ASSERT_FALSE(docid.isEmpty());
        ASSERT_TRUE(CtrlSubmitcompanydoc({"CO1", docid, "P3"}));
        submitted << docid;
    }
    LogInAs("zhangsan");
    auto zhang = Open(TfmComdocPanel::ApprovalTab);
    zhang->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(zhang.get()));
    TfmComdocViewPanel* list = zhang->List(TfmComdocPanel::ApprovalTab);
    QListView* rows = list->DocumentList();
    const int row = list->Model()->RowOfDoc(submitted[0]);
    ASSERT_GE(row, 0);
    rows->setFocus(Qt::TabFocusReason);
    rows->selectionModel()->setCurrentIndex(list->Model()->index(row), QItemSelectionModel::NoUpdate);
    QTest::keyClick(rows, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->DetailPane()->isVisible()) << "Enter opens the document";
    TfmComdocDetails* details = list->DetailsFrame();
    ASSERT_EQ(details->Document()->docid, submitted[0]);

    TButtonLabel* pass = details->Button(ComdocAction::Pass);
    for (int tabs = 0; tabs < 30 && !pass->hasFocus(); ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(pass->hasFocus()) << "Tab reaches 通过";
    // The program's own boxes, each answered by Enter as the user does: 确定 in the choice
    // (the approval ends there), then 确定 in the box that tells it is done.
    TQtPrompter boxes;
    SetPrompter(&boxes);
    QString told;
    auto enter = [](QWidget& box) { QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return); };
    driver.AnswerWith<TfrmComdocCheckSelBox>([enter](TfrmComdocCheckSelBox& box) { enter(box); });
    // A window manager gives the activation back some time after the box has gone: until
    // then another window is active.
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    driver.AnswerWith<TfrmDefInfoBox>([enter, &told, &elsewhere](TfrmDefInfoBox& box) {
        told = box.Message();
        enter(box);
        elsewhere.activateWindow();
    });
    QTest::keyClick(pass, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([this] { return driver.Pending() == 0 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(driver.Unexpected(), QStringList{});
    EXPECT_EQ(told, LoadResText(146));
    EXPECT_EQ(StoredDoc(submitted[0])["status"].toInt(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->DetailPane()->isVisible(); })) << "the list is read again";

    // Once the window is active again, the keyboard is on the document's row, not on whatever
    // follows the closed details.
    zhang->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(zhang.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == rows; }))
        << "the keyboard is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing")
        << ", not back on the list";
    SetPrompter(&prompter);
    const int after = list->Model()->RowOfDoc(submitted[0]);
    EXPECT_EQ(rows->currentIndex().row(), after >= 0 ? after : std::min(row, list->Model()->Count() - 1));
    EXPECT_FALSE(rows->selectionModel()->hasSelection()) << "the details stay closed until asked for";

    // The next one opens on Enter too, from where the keyboard was left.
    const int next = list->Model()->RowOfDoc(submitted[1]);
    ASSERT_GE(next, 0);
    while (rows->currentIndex().row() != next) {
        const int before = rows->currentIndex().row();
        QTest::keyClick(rows, rows->currentIndex().row() < next ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
        ASSERT_NE(rows->currentIndex().row(), before);
    }
    QTest::keyClick(rows, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->DetailPane()->isVisible());
    EXPECT_EQ(details->Document()->docid, submitted[1]);
}

TEST_F(ComdocRoad, ARefusedSubmissionLeavesAVisibleDraftThatCanBeDeleted)
{
    const QString invoice = MakeFile(QStringLiteral("发票.pdf"), ComDocRoadPattern(2000, 3));
    auto demo = Open(TfmComdocPanel::StartedTab);
    const QStringList before = StoredIds();
    AnswerEditor([&](TfmComdocAdd& f) { FillExpense(f, invoice); });
    standin.Script("submitcompanydoc", R"({"returnCode":-3003})");
    AnswerApprover(QString());
    ClickThrough(demo->NewDocumentButton());
    EXPECT_EQ(TakeInfoTexts(), QStringList{LoadResText(920)});
    QStringList made = StoredIds();
    for (const QString& id : before)
        made.removeAll(id);
    ASSERT_EQ(made.size(), 1);
    const QString docid = made[0];
    EXPECT_EQ(StoredDoc(docid)["status"].toInt(), 0);
    const TComdocRow* row = RowOf(*demo, docid);
    ASSERT_TRUE(row) << "the draft is shown";
    EXPECT_EQ(row->statusText, QStringLiteral("未提交"));
    EXPECT_EQ(row->statusColour, kOrange);

    TfmComdocDetails* details = Select(*demo, docid);
    const int rows = demo->List(TfmComdocPanel::StartedTab)->Model()->Count();
    ClearRequests();
    prompter.infoAnswers.push_back(1);
    ClickThrough(details->Button(ComdocAction::Delete));
    EXPECT_EQ(TakeInfoTexts(), QStringList{LoadResText(544)});
    EXPECT_TRUE(StoredDoc(docid).isEmpty());
    EXPECT_EQ(RowOf(*demo, docid), nullptr);
    EXPECT_EQ(demo->List(TfmComdocPanel::StartedTab)->Model()->Count(), rows - 1);
    EXPECT_TRUE(Requests("enumcompanydoc").isEmpty()) << "no reload";
}

}  // namespace
