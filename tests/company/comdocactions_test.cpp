// The actions of the document details page against the stand-in: submit, return, pass,
// delete; what reaches the service, what the host is told and which notices the main window
// is asked to drop.
#include "company/documents/comdocadddoc.h"
#include "company/documents/comdoccheckselbox.h"
#include "company/documents/comdoccheckuserlist.h"
#include "company/documents/comdocsubmit.h"
#include "core/text/restext.h"
#include "shell/boxes/inputbox.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/joiningrunner.h"
#include "tests/company/comdocdetailsfixture.h"
#include "tests/company/rememberedapprover.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Dropped = std::vector<std::pair<QString, int>>;

// The boxes these actions open are modal, so a click does not return until its box closes. The
// helpers therefore queue the answers before the click, in the order the boxes will come up. A
// test that checks driver->Pending() for 0 proves that the queued boxes really opened.
class ComdocActions : public ComdocDetailsFixture {
protected:
    // Queues one answer to the reason box: the text is typed in, then the box is closed with the
    // given result. A result of 1 confirms; the tests use 2 and 0 as the two ways of cancelling.
    // Two calls answer two boxes in turn.
    void AnswerReason(const QString& reason, int result = 1)
    {
        driver->AnswerWith<TfrmInputBox>([reason, result](TfrmInputBox& box) {
            box.Edit()->setText(reason);
            box.done(result);
        });
    }
    // Picks between handing the document on and ending the approval there. The radio button is set
    // before done(), because the page reads the choice after the box has closed.
    void AnswerPassChoice(bool passOn, int result = 1)
    {
        driver->AnswerWith<TfrmComdocCheckSelBox>([passOn, result](TfrmComdocCheckSelBox& box) {
            (passOn ? box.PassOnChoice() : box.EndChoice())->setChecked(true);
            box.done(result);
        });
    }
    // Writes the choice straight into the picker instead of clicking through its list. An empty id
    // with result 1 means confirmed with nobody chosen, which the page treats differently from a
    // cancel with result 2.
    void AnswerApprover(const QString& id, int result = 1)
    {
        RememberAnApprover();
        driver->AnswerWith<TfrmComdocCheckUserlist>([id, result](TfrmComdocCheckUserlist& picker) {
            picker.ChosenId = id;
            picker.done(result);
        });
    }
    // Lets the posted notices arrive.
    void Settle() { QCoreApplication::processEvents(); }
};

// Two reasons are queued for a single click. The first is blanks, so the page shows text 908 and
// opens the box again; the second loses its outer spaces and is sent. One request for two boxes
// shows that the blank answer went no further than the page.
TEST_F(ComdocActions, ReturnAsksUntilAReasonIsGivenThenSendsIt)
{
    auto frame = Frame();
    // The two numbers are the record's self flag and its status: 0 and 1 here stand for another
    // person's document that is under approval.
    frame->ShowDoc(Doc("DOC1", 0, 1));
    AnswerReason(QStringLiteral("   "));
    AnswerReason(QStringLiteral("  金额不对 "));
    frame->RejectClick();
    Settle();
    EXPECT_EQ(driver->Pending(), 0);
    EXPECT_EQ(InfoTexts(), (QStringList{LoadResText(908), LoadResText(146)})) << "blanks count as empty";
    const QList<QJsonObject> sent = Bodies("checkcompanydoc");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["flag"].toInt(), 0);
    EXPECT_EQ(sent[0]["remark"].toString(), "金额不对");
    // A return names no next approver. A missing key would read as an empty string here too.
    EXPECT_EQ(sent[0]["nextcheckcardid"].toString(), "");
    EXPECT_EQ(sent[0]["companyid"].toString(), "CO1");
    EXPECT_EQ(StoredDoc("DOC1")["status"].toInt(), 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].action, DocumentAction::Rejected);
    EXPECT_EQ(reports[0].docid, "DOC1");
    EXPECT_EQ(reports[0].text, "金额不对");
    // The main window is asked to drop the notice by document id and number; a return and a pass
    // use 70, a delete 72.
    EXPECT_EQ(mainWindow->dropped, (Dropped{{"DOC1", 70}}));
}

// Both cancelling results are tried, with a reason that would otherwise be good enough to send.
// What stops the return is thus the result of the box and not an empty text.
TEST_F(ComdocActions, CancelledReturnSendsNothing)
{
    for (int answer : {2, 0}) {
        auto frame = Frame();
        frame->ShowDoc(Doc("DOC1", 0, 1));
        AnswerReason(QStringLiteral("理由"), answer);
        frame->RejectClick();
        Settle();
        // The box did open and take its answer, so the empty lists below come from the cancel and
        // not from a click that did nothing.
        EXPECT_EQ(driver->Pending(), 0);
    }
    EXPECT_TRUE(Requests("checkcompanydoc").isEmpty());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(mainWindow->dropped.empty());
}

// With the end choice no approver picker is queued, since none should open. The service moves the
// document to status 2, where a return gives 3 and a pass to another approver leaves it at 1.
TEST_F(ComdocActions, PassThatEndsTheApprovalSendsNoNextApprover)
{
    auto frame = Frame();
    frame->ShowDoc(Doc("DOC1", 0, 1));
    AnswerPassChoice(false);
    frame->PassClick();
    Settle();
    const QList<QJsonObject> sent = Bodies("checkcompanydoc");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["flag"].toInt(), 1);
    EXPECT_EQ(sent[0]["nextcheckcardid"].toString(), "");
    // A pass opens no reason box, so the remark goes out empty.
    EXPECT_EQ(sent[0]["remark"].toString(), "");
    EXPECT_EQ(StoredDoc("DOC1")["status"].toInt(), 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].action, DocumentAction::Passed);
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(146)});
    EXPECT_EQ(mainWindow->dropped, (Dropped{{"DOC1", 70}}));
}

// Three clicks on one page: picker cancelled, choice box cancelled, then a complete hand-over. The
// same frame is used throughout, so a cancelled attempt must leave the page able to start again.
TEST_F(ComdocActions, PassOnGoesToTheChosenApproverOrNowhere)
{
    auto frame = Frame();
    frame->ShowDoc(Doc("DOC1", 0, 1));
    // Handing on, the picker cancelled: nothing is sent.
    AnswerPassChoice(true);
    AnswerApprover(QString(), 2);
    frame->PassClick();
    // The choice box cancelled: nothing either.
    AnswerPassChoice(true, 2);
    // No picker answer is queued for this click: a cancelled choice box has to stop the action
    // before the picker, although the hand-on choice was set in it.
    frame->PassClick();
    Settle();
    // Checked before the third click, so that a request from a cancelled attempt cannot be
    // mistaken for the real one.
    EXPECT_TRUE(Requests("checkcompanydoc").isEmpty());
    EXPECT_TRUE(reports.empty());

    AnswerPassChoice(true);
    AnswerApprover(QStringLiteral("P5"));
    frame->PassClick();
    Settle();
    EXPECT_EQ(driver->Pending(), 0);
    const QList<QJsonObject> sent = Bodies("checkcompanydoc");
    ASSERT_EQ(sent.size(), 1);
    // The request carries the picker's id P5, while the stored record names the approver by the
    // card CP5; the service does the mapping.
    EXPECT_EQ(sent[0]["nextcheckcardid"].toString(), "P5");
    const QJsonObject stored = StoredDoc("DOC1");
    EXPECT_EQ(stored["status"].toInt(), 1) << "still under approval";
    EXPECT_EQ(stored["checker"].toString(), "CP5") << "approvers are matched by their company card";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].action, DocumentAction::Passed);
}

// The first pass ends the approval, but the test does not show the document again, so the page can
// still offer the decision. The second pass and the return are then refused by the service's own
// rules, without a scripted answer.
TEST_F(ComdocActions, RefusedDecisionShowsTheServicesReasonAndChangesNothing)
{
    auto frame = Frame();
    frame->ShowDoc(Doc("DOC1", 0, 1));
    AnswerPassChoice(false);
    frame->PassClick();
    Settle();
    // What the successful first pass told is cleared, so that the checks below see the two refused
    // attempts alone.
    reports.clear();
    mainWindow->dropped.clear();
    prompter.asked.clear();

    AnswerPassChoice(false);  // the second pass of the same document
    frame->PassClick();
    AnswerReason(QStringLiteral("晚了"));
    frame->RejectClick();
    Settle();
    // One text for each refusal: the pass and the return both end in 925, and the success text 146
    // does not appear.
    EXPECT_EQ(InfoTexts(), (QStringList{LoadResText(925), LoadResText(925)}));
    EXPECT_TRUE(reports.empty()) << "the host is not told";
    EXPECT_TRUE(mainWindow->dropped.empty()) << "no notice is dropped";
}

// The draft is made through the service first, because the test ends by checking that the stored
// record is gone. The question is answered once with 2 (cancel) and once with 1 (go on).
TEST_F(ComdocActions, DeleteAsksFirstAndReportsCodeZeroWithoutABox)
{
    const QString docid = NewDoc(QStringLiteral("草稿"));
    auto frame = Frame();
    frame->ShowDoc(Doc(docid, 1, 0));
    prompter.infoAnswers = {2};
    frame->DeleteClick();
    EXPECT_TRUE(Requests("delcompanydoc").isEmpty()) << "cancelled";

    prompter.infoAnswers = {1};
    frame->DeleteClick();
    Settle();
    const QList<QJsonObject> sent = Bodies("delcompanydoc");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["docids"].toArray(), QJsonArray{docid});
    EXPECT_TRUE(StoredDoc(docid).isEmpty());
    // Both texts are the question itself, one from the cancelled click and one from the confirmed
    // click. A successful delete adds no text of its own, unlike a pass or a return.
    EXPECT_EQ(InfoTexts(), (QStringList{LoadResText(544), LoadResText(544)})) << "no box after the delete";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].action, DocumentAction::Deleted);
    EXPECT_EQ(reports[0].docid, docid);
    EXPECT_EQ(mainWindow->dropped, (Dropped{{docid, 72}}));
}

// The scripted -3010 stands in for the service's answer. The question 544 comes first, then the
// refusal's text 927, and neither the host nor the main window hears of the delete.
TEST_F(ComdocActions, RefusedDeleteShowsItsText)
{
    standin.Script("delcompanydoc", R"({"returnCode":-3010})");
    auto frame = Frame();
    frame->ShowDoc(Doc("DOC1", 1, 3));
    prompter.infoAnswers = {1};
    frame->DeleteClick();
    Settle();
    EXPECT_EQ(InfoTexts(), (QStringList{LoadResText(544), LoadResText(927)}));
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(mainWindow->dropped.empty());
}

// Three pickers lead to two requests. The first P3 meets the scripted -3003 and text 920; the
// empty choice sends nothing and shows no text; the second P3 reaches the service, whose script is
// used up by then, and succeeds.
TEST_F(ComdocActions, SubmitPicksAnApproverAndRetriesAfterARefusal)
{
    const QString docid = NewDoc(QStringLiteral("出差"));
    auto frame = Frame();
    frame->ShowDoc(Doc(docid, 1, 0));
    standin.Script("submitcompanydoc", R"({"returnCode":-3003})");
    AnswerApprover(QStringLiteral("P3"));
    AnswerApprover(QString());  // chosen nobody: asked again
    AnswerApprover(QStringLiteral("P3"));
    frame->SubmitClick();
    Settle();
    EXPECT_EQ(driver->Pending(), 0);
    const QList<QJsonObject> sent = Bodies("submitcompanydoc");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1]["checkcardid"].toString(), "P3");
    EXPECT_EQ(sent[1]["docid"].toString(), docid);
    EXPECT_EQ(InfoTexts(), (QStringList{LoadResText(920), LoadResText(146)}));
    const QJsonObject stored = StoredDoc(docid);
    EXPECT_EQ(stored["status"].toInt(), 1);
    EXPECT_EQ(stored["checker"].toString(), "CP3");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].action, DocumentAction::Submitted);
    EXPECT_TRUE(mainWindow->dropped.empty()) << "a submission drops no notice";
}

// Calls SubmitDocument directly to see its return value. With an empty approver it keeps opening
// the picker until the service accepts or the user cancels, and a cancel gives false.
TEST_F(ComdocActions, SubmitGivenUpEndsWithFalseAndLeavesTheDraft)
{
    const QString docid = NewDoc(QStringLiteral("出差"));
    auto frame = Frame();
    frame->ShowDoc(Doc(docid, 1, 0));
    // Submitting to oneself is refused by the service; the user then gives up.
    AnswerApprover(QStringLiteral("10001"));
    AnswerApprover(QString(), 2);
    EXPECT_FALSE(frame->SubmitDocument(docid, QString()));
    EXPECT_EQ(driver->Pending(), 0);
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(920)});
    // The refused attempt left the stored record at status 0, so the same draft can be submitted
    // again below.
    EXPECT_EQ(StoredDoc(docid)["status"].toInt(), 0);

    // With an approver given, no picker comes up.
    EXPECT_TRUE(frame->SubmitDocument(docid, QStringLiteral("P5")));
    EXPECT_EQ(StoredDoc(docid)["checker"].toString(), "CP5");
    EXPECT_TRUE(reports.empty()) << "only the buttons report";
}

TEST_F(ComdocActions, ModifyOpensTheEditorOnTheDocumentAndACancelChangesNothing)
{
    const QString docid = NewDoc(QStringLiteral("出差"));
    auto frame = Frame();
    frame->ShowDoc(Doc(docid, 1, 3));
    QString title;
    // The handler runs inside ModifyClick, while the editor's modal loop is up. The title is
    // copied out there, because the test has no access to the editor after the click returns.
    driver->AnswerWith<TfrmComdocAdddoc>([&title](TfrmComdocAdddoc& editor) {
        title = editor.windowTitle();
        editor.done(2);
    });
    frame->ModifyClick();
    Settle();
    EXPECT_EQ(driver->Pending(), 0);
    EXPECT_EQ(title, LoadResText(909)) << "the editor in its change mode";
    EXPECT_TRUE(Requests("submitcompanydoc").isEmpty());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(mainWindow->dropped.empty());
}

TEST_F(ComdocActions, TheHostMayReplaceTheRecordWhileAnActionWaits)
{
    auto frame = Frame();
    auto first = Doc("DOC1", 0, 1);
    frame->ShowDoc(first);
    // A weak pointer watches the record without keeping it alive. After first is reset below, only
    // the page and the running action can still hold it.
    std::weak_ptr<tagEnumcompanydocResults> watch = first;
    AnswerPassChoice(false);
    // The host reloads while the choice box is up: it hands over another record and lets
    // go of its own.
    QTimer::singleShot(0, frame.get(), [&] { frame->ShowDoc(Doc("OTHER", 0, 1)); });
    first.reset();
    frame->PassClick();
    Settle();
    ASSERT_EQ(Bodies("checkcompanydoc").size(), 1);
    EXPECT_EQ(Bodies("checkcompanydoc")[0]["docid"].toString(), "DOC1") << "the action's own document";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].docid, "DOC1");
    EXPECT_EQ(frame->Document()->docid, "OTHER");
    EXPECT_TRUE(watch.expired()) << "freed once the action let go";
}

// A change the service takes slowly, past the time-out other wait boxes have: it is told once
// as done, never taken for a failure and sent again.
TEST_F(ComdocActions, ASlowChangeIsWaitedForAndToldOnceAsDone)
{
    // The default time-out is a process-wide setting, so it is saved here and put back after the
    // loop. The answers are delayed by 0.6 s, three times the 200 ms set here, so a change that
    // kept to the default would give up early.
    const int savedTimeout = TfrmShowInfo::DefaultTimeoutMs();
    TfrmShowInfo::SetDefaultTimeoutMs(200);
    testsupport::JoiningOperationRunner threads;
    SetOperationRunner(&sync);
    const struct {
        const char* name;
        const char* path;
        int self;
        int status;
        std::function<void(TfmComdocDetails&)> act;
        DocumentAction action;
        QStringList infos;
    } cases[] = {
        {"a pass",
         "checkcompanydoc",
         0,
         1,
         [this](TfmComdocDetails& f) {
             AnswerPassChoice(false);
             f.PassClick();
         },
         DocumentAction::Passed,
         {LoadResText(146)}},
        {"a submission",
         "submitcompanydoc",
         1,
         0,
         [this](TfmComdocDetails& f) {
             AnswerApprover("P3");
             f.SubmitClick();
         },
         DocumentAction::Submitted,
         {LoadResText(146)}},
        {"a delete",
         "delcompanydoc",
         1,
         0,
         [this](TfmComdocDetails& f) {
             prompter.infoAnswers = {1};
             f.DeleteClick();
         },
         DocumentAction::Deleted,
         {LoadResText(544)}},
    };
    // The synchronous runner prepares the document and the page, and the threaded one is in place
    // just for the action. That way the wait box really waits while the request runs beside it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A document of the user's own is made anew, since the submission and the delete use it
        // up; the pass takes the existing DOC1.
        const QString docid = c.self ? NewDoc(QStringLiteral("出差")) : QStringLiteral("DOC1");
        prompter.asked.clear();
        reports.clear();
        auto frame = Frame();
        frame->ShowDoc(Doc(docid, c.self, c.status));
        SetOperationRunner(&threads);
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", c.path}, {"delay", 0.6}}));
        c.act(*frame);
        SetOperationRunner(&sync);
        EXPECT_EQ(driver->Pending(), 0);
        // A page that took the time-out for a failure and tried again would show two requests
        // here.
        EXPECT_EQ(Requests(QString::fromLatin1(c.path)).size(), 1) << "sent once";
        EXPECT_EQ(InfoTexts(), c.infos);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].action, c.action);
        // Empties the request log, so that the count of the next case starts from zero.
        ClearRequests();
    }
    TfrmShowInfo::SetDefaultTimeoutMs(savedTimeout);
}

// The page's owner goes while a wait box is up: the page goes with it, and nothing afterwards
// touches it or tells anything on it.
TEST_F(ComdocActions, AnOwnerClosedDuringAWaitTakesThePageAndNothingIsToldOnIt)
{
    // Each case names the request that is slowed and the call that waits for it. The act gets the
    // record as well, because in the first case ShowDoc is itself the call that waits, while the
    // others show the document first and then click.
    const struct {
        const char* name;
        const char* delayed;
        int self;
        int status;
        std::function<void(TfmComdocDetails&, const std::shared_ptr<tagEnumcompanydocResults>&)> act;
    } cases[] = {
        {"the form's field list loading", "getdoctypeinfo", 0, 1,
         [](TfmComdocDetails& f, const auto& doc) {
             doc->data = R"([{"id":"F6","value":"回家"}])";
             doc->attachfiles = {tagChatAttachment{}};
             f.ShowDoc(doc);
         }},
        {"a pass", "checkcompanydoc", 0, 1,
         [this](TfmComdocDetails& f, const auto& doc) {
             f.ShowDoc(doc);
             AnswerPassChoice(false);
             f.PassClick();
         }},
        {"a submission", "submitcompanydoc", 1, 0,
         [this](TfmComdocDetails& f, const auto& doc) {
             f.ShowDoc(doc);
             AnswerApprover("P3");
             f.SubmitClick();
         }},
        {"a delete", "delcompanydoc", 1, 0,
         [this](TfmComdocDetails& f, const auto& doc) {
             f.ShowDoc(doc);
             prompter.infoAnswers = {1};
             f.DeleteClick();
         }},
    };
    testsupport::JoiningOperationRunner threads;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetOperationRunner(&sync);
        const QString docid = c.self ? NewDoc(QStringLiteral("出差")) : QStringLiteral("DOC1");
        // QPointer turns null when its widget is destroyed, which lets the test ask afterwards
        // whether the owner and the page are gone without touching them.
        QPointer<QWidget> owner = new QWidget;
        owner->show();
        QPointer<TfmComdocDetails> frame = new TfmComdocDetails(owner);
        frame->OnDocumentRequest = [this](DocumentAction action, const auto&, const QString&) {
            reports.push_back({action});
        };
        prompter.asked.clear();
        reports.clear();
        relogins = 0;

        SetOperationRunner(&threads);
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", c.delayed}, {"delay", 0.6}}));
        // The owner goes after 150 ms, well within the 0.6 s the answer takes, so the deletion
        // falls into the wait. The timer holds its own QPointer, and deleting a null one does
        // nothing.
        QTimer::singleShot(150, [owner] { delete owner.data(); });
        c.act(*frame, Doc(docid, c.self, c.status));
        EXPECT_TRUE(owner.isNull() && frame.isNull()) << "the wait was cut short by the owner";
        const QStringList told = InfoTexts();
        // The delete asks its question 544 before the wait begins, so that text alone may have
        // been shown.
        EXPECT_TRUE(told.isEmpty() || told == QStringList{LoadResText(544)}) << told.join('|').toStdString();
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(relogins, 0);
        // The abandoned operation ends on its own; wait for it so that it cannot touch the next case.
        threads.WaitAll();
        // Does nothing when the timer has already deleted the owner; otherwise it clears the
        // window away before the next case.
        delete owner.data();
    }
    // The threaded runner is a local of this test, so the synchronous one is put back before it
    // goes out of scope.
    SetOperationRunner(&sync);
}

}  // namespace
