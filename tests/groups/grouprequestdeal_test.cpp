// Pending join applications and invitations against the stand-in: the list's captions, the
// bulk answer with its report, the single answer dialog, and the wait box while a call runs.
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/join/groupapplydeal.h"
#include "groups/join/groupjoindeal.h"
#include "groups/join/grouprequestdeal.h"
#include "groups/join/grouprequestpane.h"
#include "shell/areas/mainrequest.h"
#include "shell/waitbox/wait.h"
#include "tests/common/accessibletree.h"
#include "tests/common/casename.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/work/standinfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

QByteArray RequestDealCodeReply(int code)
{
    return QJsonDocument(QJsonObject{{"returnCode", code}}).toJson(QJsonDocument::Compact);
}

// The number goes into each field set here, so a text in the list shows which request it came
// from: 2 gives "A2", "申请人2", "群2". Fields not set here keep their defaults.
tagEnumApplyParam MakeRequest(int i)
{
    tagEnumApplyParam r;
    r.authid = QStringLiteral("A%1").arg(i);
    r.peer101 = QStringLiteral("申请人%1").arg(i);
    r.peer102 = QStringLiteral("公司%1").arg(i);
    r.groupname = QStringLiteral("群%1").arg(i);
    r.remark = QStringLiteral("留言%1").arg(i);
    return r;
}

// Numbering starts at 1 while rows start at 0, so row 1 holds "A2".
QList<tagEnumApplyParam> MakeRequests(int n)
{
    QList<tagEnumApplyParam> out;
    for (int i = 1; i <= n; ++i)
        out << MakeRequest(i);
    return out;
}

// The text the list shows in `column` of each row.
QStringList Shown(const TfmGroupRequestDeal& frame, int column)
{
    // Reads through the model, so it gives what a view would display. Authids below reads the
    // frame's stored requests; checking both shows that rows and requests stay in step.
    const QAbstractItemModel* model = frame.RequestList()->model();
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, column).data().toString();
    return out;
}

QStringList Authids(const TfmGroupRequestDeal& frame)
{
    QStringList out;
    for (const tagEnumApplyParam& r : frame.Requests())
        out << r.authid;
    return out;
}

class RequestDeal : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // The handler captures this fixture, so TearDown has to clear it before the fixture goes
        // away.
        SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
    }
    void TearDown() override
    {
        SetReloginPrompt(nullptr);
        StandinFixture::TearDown();
    }
    // Every call of `path` answered with `codes` in turn.
    void ScriptCodes(const QString& path, const QList<int>& codes)
    {
        // Each code is queued as a reply of its own: {0, -2304, 0} refuses the second call only.
        for (int c : codes)
            standin.Script(path, RequestDealCodeReply(c));
    }
    // The ids are in the order the calls arrived, so a comparison also catches a row sent twice or
    // out of turn.
    QStringList SentAuthids(const QString& path) const
    {
        QStringList out;
        for (const QJsonObject& b : Bodies(path))
            out << b["authid"].toString();
        return out;
    }

    // infoAnswers holds the buttons to press in advance and asked records the prompts that came
    // up. The tests pass 1 to go ahead and 2 to cancel.
    testsupport::ScriptedPrompter prompter;
    int relogins = 0;
};

TEST_F(RequestDeal, CaptionsAndRowsFollowTheMode)
{
    struct Case {
        TJoinRequestMode mode;
        int peer;
        int info;
    };
    // The third case casts a 3 to the mode: it gets the same captions as an invitation, so only
    // Application has captions of its own.
    for (const Case c : {Case{TJoinRequestMode::Application, 515, 516}, Case{TJoinRequestMode::Invitation, 517, 518},
                         Case{TJoinRequestMode(3), 517, 518}}) {
        TfmGroupRequestDeal frame;
        frame.SetRequests(MakeRequests(2), c.mode);
        const QAbstractItemModel* model = frame.RequestList()->model();
        QStringList header;
        for (int column = 0; column < model->columnCount(); ++column)
            header << model->headerData(column, Qt::Horizontal).toString();
        // Captions 519 and 520 stay the same in every mode; the second and fourth follow it.
        EXPECT_EQ(header, (QStringList{LoadResText(519), LoadResText(c.peer), LoadResText(520), LoadResText(c.info)}))
            << int(c.mode);
        // ASSERT, because the reads of row 1 below need that row to exist.
        ASSERT_EQ(model->rowCount(), 2);
        QStringList row;
        for (int column = 0; column < 4; ++column)
            row << model->index(1, column).data().toString();
        // The columns are group name, peer101, remark and peer102, which is not the order in which
        // MakeRequest fills them.
        EXPECT_EQ(row, (QStringList{"群2", "申请人2", "留言2", "公司2"}));
    }
}

// A screen reader names the list after what it holds: "群申请" or "群邀请", in each language.
TEST_F(RequestDeal, TheListIsNamedByItsModeInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // The scope covers the frame and the expected texts alike, so LoadResText below looks up
        // the same language the frame was built in.
        testsupport::LanguageScope scope(language);
        for (const auto& [mode, name] :
             {std::pair{TJoinRequestMode::Application, 642}, std::pair{TJoinRequestMode::Invitation, 643}}) {
            TfmGroupRequestDeal frame;
            frame.SetRequests(MakeRequests(2), mode);
            frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
            EXPECT_EQ(frame.RequestList()->accessibleName(), LoadResText(name));
            // The names are joined into one string, so a failure prints which controls lack a name
            // and not just how many.
            EXPECT_EQ(testsupport::UnnamedControls(&frame).join(u'\n').toStdString(), "")
                << language.toStdString() << " " << name;
        }
    }
}

TEST_F(RequestDeal, TheFrameKeepsItsOwnCopiesOfTheRequests)
{
    TfmGroupRequestDeal frame;
    {
        QList<tagEnumApplyParam> list = MakeRequests(2);
        frame.SetRequests(list, TJoinRequestMode::Application);
        // Writing through list detaches it from any copy sharing its data. A frame holding its own
        // list still has "A1"; one that kept a reference would see the change, or a list already
        // gone after the block.
        list[0].authid = "changed";
    }
    EXPECT_EQ(Authids(frame), (QStringList{"A1", "A2"}));
}

TEST_F(RequestDeal, TheHostClosesOnlyOnItsFramesRequests)
{
    TfrmGroupjoindeal host(nullptr, TJoinRequestMode::Application, MakeRequests(2));
    host.show();
    // Requests of two kinds go through the same call. The host ignores a MainRequest kind but
    // closes with result 1 on a TJoinRequestMode kind, even when that mode is not the one it was
    // opened with.
    host.Frame()->RaiseRequest(MainRequest::ShowGroups, host.Frame());
    EXPECT_TRUE(host.isVisible()) << "a request of another family";
    host.Frame()->RaiseRequest(TJoinRequestMode::Invitation, host.Frame());
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(host.result(), 1);
}

// With no rows the bulk answer skips both the question and the report and raises its request at
// once, which closes the host with result 1. The window titles use the same two strings as the
// list's accessible name.
TEST_F(RequestDeal, AnEmptyListClosesTheHostAtOnceWithoutAQuestion)
{
    TfrmGroupjoindeal host(nullptr, TJoinRequestMode::Application, {});
    host.show();
    host.Frame()->AnswerAllClick(TJoinAnswer::Agree);
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(host.result(), 1);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(host.windowTitle(), LoadResText(642));
    EXPECT_EQ(TfrmGroupjoindeal(nullptr, TJoinRequestMode::Invitation, {}).windowTitle(), LoadResText(643));
}

TEST_F(RequestDeal, CancellingTheQuestionSendsNothing)
{
    TfmGroupRequestDeal frame;
    frame.SetRequests(MakeRequests(2), TJoinRequestMode::Application);
    // Button 2 cancels, so the bulk answer has to stop before its first call and leave both rows
    // alone.
    prompter.infoAnswers = {2};
    frame.AnswerAllClick(TJoinAnswer::Agree);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, LoadResText(512));
    EXPECT_EQ(prompter.asked[0].buttons, 3) << "Cancel on Enter";
    EXPECT_TRUE(Requests("agreegroup").isEmpty());
    EXPECT_EQ(Authids(frame), (QStringList{"A1", "A2"}));
}

TEST_F(RequestDeal, ABulkAnswerKeepsTheFailedRowAndReportsIt)
{
    TfrmGroupjoindeal host(nullptr, TJoinRequestMode::Application, MakeRequests(3));
    host.show();
    ScriptCodes("agreegroup", {0, -2304, 0});
    // One answer is enough here, for the question. The report that follows as the second prompt
    // only has its text checked.
    prompter.infoAnswers = {1};
    host.Frame()->AnswerAllClick(TJoinAnswer::Agree);
    EXPECT_EQ(SentAuthids("agreegroup"), (QStringList{"A1", "A2", "A3"}));
    // The default of -1 makes a missing flag fail; without it a missing flag would read as 0, the
    // value that means agree.
    for (const QJsonObject& b : Bodies("agreegroup"))
        EXPECT_EQ(b["flag"].toInt(-1), 0);
    EXPECT_EQ(Authids(*host.Frame()), (QStringList{"A2"}));
    EXPECT_EQ(Shown(*host.Frame(), 1), QStringList{"申请人2"});
    ASSERT_EQ(prompter.asked.size(), 2u);
    // Each refused row adds a block to the report: a dashed line, the group and applicant, then
    // the text of its code. A1 and A3 succeeded and so don't appear.
    EXPECT_EQ(prompter.asked[1].text, QStringLiteral("\n--------------------\n群2 申请人2\n") + ErrorCodeText(-2304));
    EXPECT_TRUE(host.isVisible()) << "no success, so the host stays";
    EXPECT_EQ(relogins, 0);
}

// Answered rows leave the list in runs between the refused ones; each row left shows its
// own request and the report names the refused ones in the list's order.
TEST_F(RequestDeal, ABulkAnswerKeepsEachRefusedRowInItsPlace)
{
    // The code at position n - 1 answers request "An". In the first case positions 2 and 5 are
    // refused, so A3 and A6 stay while the runs A1-A2, A4-A5 and A7 go. The other cases put
    // refused rows at the start, at the end and everywhere.
    const struct {
        QList<int> codes;
        QStringList kept;
    } cases[] = {
        {{0, 0, -2304, 0, 0, -2305, 0}, {"A3", "A6"}},
        {{-2304, 0, 0}, {"A1"}},
        {{0, 0, -2304}, {"A3"}},
        {{-2304, -2305}, {"A1", "A2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept.join(u' ').toStdString());
        TfmGroupRequestDeal frame;
        frame.show();
        frame.SetRequests(MakeRequests(int(c.codes.size())), TJoinRequestMode::Application);
        ScriptCodes("agreegroup", c.codes);
        // A new prompter for each case, so asked starts empty and the count of 2, question and
        // report, holds for this case alone.
        testsupport::ScriptedPrompter local;
        local.infoAnswers = {1};
        frame.AnswerAllClick(TJoinAnswer::Agree);
        EXPECT_EQ(Authids(frame), c.kept);
        QString report;
        for (const QString& authid : c.kept) {
            // Turns the id back into its place in codes: "A6" gives 6, and codes[5] is -2305.
            const int n = authid.mid(1).toInt();
            report += QStringLiteral("\n--------------------\n群%1 申请人%1\n").arg(n) + ErrorCodeText(c.codes[n - 1]);
        }
        QStringList expectedShown;
        for (const QString& authid : c.kept)
            expectedShown << QStringLiteral("申请人") + authid.mid(1);
        EXPECT_EQ(Shown(frame, 1), expectedShown);
        ASSERT_EQ(local.asked.size(), 2u);
        EXPECT_EQ(local.asked[1].text, report);
    }
}

// Refusing works like agreeing except that flag 1 is sent. When each call succeeds the report is
// the single text 146, the list empties and the host closes.
TEST_F(RequestDeal, ABulkAnswerThatSucceedsClearsTheListAndClosesTheHost)
{
    TfrmGroupjoindeal host(nullptr, TJoinRequestMode::Application, MakeRequests(2));
    host.show();
    ScriptCodes("agreegroup", {0, 0});
    prompter.infoAnswers = {1};
    host.Frame()->AnswerAllClick(TJoinAnswer::Refuse);
    for (const QJsonObject& b : Bodies("agreegroup"))
        EXPECT_EQ(b["flag"].toInt(-1), 1);
    EXPECT_TRUE(host.Frame()->Requests().empty());
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, LoadResText(146));
    EXPECT_FALSE(host.isVisible());
}

// The default card is looked up once, after the question and before the first row is answered.
// When the lookup fails, its error text takes the place of the report, no invitation is answered
// and both rows stay.
TEST_F(RequestDeal, AcceptingInvitationsWithoutADefaultCardSendsNothing)
{
    TfmGroupRequestDeal frame;
    frame.SetRequests(MakeRequests(2), TJoinRequestMode::Invitation);
    standin.Script("getdefaultcard", RequestDealCodeReply(-2501));
    prompter.infoAnswers = {1};
    frame.AnswerAllClick(TJoinAnswer::Agree);
    EXPECT_EQ(Requests("getdefaultcard").size(), 1);
    EXPECT_TRUE(Requests("agreeinvitregroup").isEmpty());
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, ErrorCodeText(-2501));
    EXPECT_EQ(Authids(frame), (QStringList{"A1", "A2"}));
}

TEST_F(RequestDeal, AcceptingInvitationsSendsTheDefaultCardAndRefusingSendsNone)
{
    struct Case {
        TJoinAnswer answer;
        int cardLookups;
        QString cardid;
    };
    standin.Script("getdefaultcard", R"({"returnCode":0,"returnValue":{"cardid":"C77","alias":"x"}})");
    for (const Case& c : {Case{TJoinAnswer::Agree, 1, "C77"}, Case{TJoinAnswer::Refuse, 0, ""}}) {
        ClearRequests();
        prompter.asked.clear();
        TfmGroupRequestDeal frame;
        frame.SetRequests(MakeRequests(2), TJoinRequestMode::Invitation);
        // The second row is answered with 202 and still has to leave the list, as the empty list
        // checked below shows.
        ScriptCodes("agreeinvitregroup", {0, 202});
        prompter.infoAnswers = {1};
        frame.AnswerAllClick(c.answer);
        EXPECT_EQ(Requests("getdefaultcard").size(), c.cardLookups) << int(c.answer);
        const QList<QJsonObject> sent = Bodies("agreeinvitregroup");
        ASSERT_EQ(sent.size(), 2) << int(c.answer);
        for (const QJsonObject& b : sent) {
            // Checked apart from the value, because a missing key would also read as an empty
            // string. A refusal must send cardid, but empty.
            EXPECT_TRUE(b.contains("cardid")) << int(c.answer);
            EXPECT_EQ(b["cardid"].toString(), c.cardid) << int(c.answer);
            EXPECT_EQ(b["flag"].toInt(-1), int(c.answer));
        }
        EXPECT_TRUE(frame.Requests().empty()) << "202 counts as success for invitations";
        EXPECT_EQ(prompter.asked.back().text, LoadResText(146));
    }
}

// The second of three calls answers -903. A1 is done and leaves the list; A2 was sent but stays;
// A3 is not sent at all. The relogin prompt takes the place of the report, and the frame raises no
// request, so a host would stay open.
TEST_F(RequestDeal, AnExpiredSessionStopsTheLoopAndKeepsTheRest)
{
    TfmGroupRequestDeal frame;
    frame.SetRequests(MakeRequests(3), TJoinRequestMode::Application);
    QList<TRequestKind> raised;
    frame.OnRequest = [&raised](TFrameRequest& r) { raised << r.kind; };
    ScriptCodes("agreegroup", {0, -903, 0});
    prompter.infoAnswers = {1};
    frame.AnswerAllClick(TJoinAnswer::Agree);
    EXPECT_EQ(SentAuthids("agreegroup"), (QStringList{"A1", "A2"}));
    EXPECT_EQ(Authids(frame), (QStringList{"A2", "A3"}));
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(prompter.asked.size(), 1u) << "only the question";
    EXPECT_TRUE(raised.isEmpty());
}

// The question is still asked for mode 5. After that there is no call and no report, so the one
// prompt counted is the question.
TEST_F(RequestDeal, AnUnknownModeSendsAndShowsNothing)
{
    TfmGroupRequestDeal frame;
    frame.SetRequests(MakeRequests(2), TJoinRequestMode(5));
    prompter.infoAnswers = {1};
    frame.AnswerAllClick(TJoinAnswer::Agree);
    EXPECT_TRUE(Requests("agreegroup").isEmpty());
    EXPECT_TRUE(Requests("agreeinvitregroup").isEmpty());
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(Authids(frame).size(), 2);
}

// A single answer through the dialog: what is sent, what is shown, whether the row goes and
// the host closes.
struct SingleCase {
    const char* name;
    TJoinRequestMode mode;
    bool refuse;
    int code;
    // Also decides whether the host closes, as the test expects the two to go together.
    bool rowGone;
    int shown;  // string id, -1 the code's text, 0 nothing
    int relogins;
};

class SingleAnswer : public RequestDeal, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SingleAnswer, RowAndHostFollowTheAnswer)
{
    const SingleCase& c = GetParam();
    const QString path = c.mode == TJoinRequestMode::Application ? "agreegroup" : "agreeinvitregroup";
    // Only agreeing to an invitation looks up the default card, so only then is a reply queued for
    // it.
    if (c.mode == TJoinRequestMode::Invitation && !c.refuse)
        standin.Script("getdefaultcard", R"({"returnCode":0,"returnValue":{"cardid":"C77","alias":"x"}})");
    standin.Script(path, RequestDealCodeReply(c.code));
    TfrmGroupjoindeal host(nullptr, c.mode, MakeRequests(2));
    host.show();
    QTreeView* list = host.Frame()->RequestList();
    // The second row is made current, so sending "A2" shows that the dialog got the selected
    // request and not simply the first.
    list->setCurrentIndex(list->model()->index(1, 0));
    testsupport::ModalDriver modals;
    // Has to be set up before OpenSelectedRequest: the checks right after that call rely on the
    // dialog having been answered by then.
    modals.AnswerWith<TfrmGroupApplydeal>([&c](TfrmGroupApplydeal& d) {
        if (c.refuse)
            d.DeclineClick();
        else
            d.AcceptClick();
    });
    host.Frame()->OpenSelectedRequest();

    EXPECT_EQ(SentAuthids(path), QStringList{"A2"});
    EXPECT_EQ(Bodies(path)[0]["flag"].toInt(-1), c.refuse ? 1 : 0);
    EXPECT_EQ(Authids(*host.Frame()), c.rowGone ? QStringList{"A1"} : (QStringList{"A1", "A2"}));
    // One successful answer closes the host even though A1 is still waiting. This differs from the
    // bulk answer, which keeps the host open while rows remain.
    EXPECT_EQ(host.isVisible(), !c.rowGone);
    if (c.shown == 0) {
        EXPECT_TRUE(prompter.asked.empty());
    } else {
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, c.shown > 0 ? LoadResText(c.shown) : ErrorCodeText(c.code));
    }
    EXPECT_EQ(relogins, c.relogins);
}

// Here 202 counts as success for an invitation: agreeing shows nothing, while refusing shows
// string 618. An expired session (-903) keeps the row, shows the code's text and asks for a
// relogin once, whereas the bulk answer shows no text for it.
INSTANTIATE_TEST_SUITE_P(
    Codes, SingleAnswer,
    ::testing::Values(SingleCase{"apply_agree_ok", TJoinRequestMode::Application, false, 0, true, 0, 0},
                      SingleCase{"apply_agree_fails", TJoinRequestMode::Application, false, -2304, false, -1, 0},
                      SingleCase{"apply_refuse_expired", TJoinRequestMode::Application, true, -903, false, -1, 1},
                      SingleCase{"invite_agree_202", TJoinRequestMode::Invitation, false, 202, true, 0, 0},
                      SingleCase{"invite_refuse_202", TJoinRequestMode::Invitation, true, 202, true, 618, 0},
                      SingleCase{"invite_refuse_fails", TJoinRequestMode::Invitation, true, -2, false, -1, 0}),
    [](const auto& i) { return testsupport::CaseName(i.param.name); });

// A double click on a row opens that row's own dialog; answering it sends that request and
// takes that row out of the list.
TEST_F(RequestDeal, DoubleClickingARowAnswersThatRow)
{
    TfmGroupRequestDeal frame;
    frame.resize(500, 274);
    frame.show();
    frame.SetRequests(MakeRequests(3), TJoinRequestMode::Application);
    // The click position below comes from the list's layout, so the window has to be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    standin.Script("agreegroup", RequestDealCodeReply(0));
    QList<QObject*> raised;
    frame.OnRequest = [&raised](TFrameRequest& r) { raised << r.sender; };
    testsupport::ModalDriver modals;
    modals.AnswerWith<TfrmGroupApplydeal>([](TfrmGroupApplydeal& d) { d.AcceptClick(); });
    QTreeView* list = frame.RequestList();
    const QPoint second = list->visualRect(list->model()->index(1, 1)).center();
    // A plain click comes first, as with a real mouse, so the row is already current when the
    // double click arrives.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(modals.Answered(), 1);
    EXPECT_EQ(SentAuthids("agreegroup"), QStringList{"A2"});
    EXPECT_EQ(Authids(frame), (QStringList{"A1", "A3"}));
    EXPECT_EQ(Shown(frame, 1), (QStringList{"申请人1", "申请人3"}));
    // The frame raises exactly one request, naming itself as sender, although two rows are left.
    EXPECT_EQ(raised, QList<QObject*>{&frame});
}

TEST_F(RequestDeal, ClosingTheSingleDialogByItsTitleBarKeepsTheRow)
{
    TfrmGroupjoindeal host(nullptr, TJoinRequestMode::Application, MakeRequests(2));
    host.show();
    QTreeView* list = host.Frame()->RequestList();
    list->setCurrentIndex(list->model()->index(0, 0));
    testsupport::ModalDriver modals;
    modals.AnswerWith<TfrmGroupApplydeal>([](TfrmGroupApplydeal& d) { d.reject(); });
    host.Frame()->OpenSelectedRequest();
    // Shows that the dialog did open. Without this check the unchanged list would also pass if it
    // had never appeared.
    EXPECT_EQ(modals.Answered(), 1);
    EXPECT_EQ(Authids(*host.Frame()).size(), 2);
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(Requests("agreegroup").isEmpty());
}

TEST_F(RequestDeal, AccepingAnInvitationAloneWithoutACardSendsNothing)
{
    standin.Script("getdefaultcard", RequestDealCodeReply(-2501));
    tagEnumApplyParam r = MakeRequest(1);
    // The dialog is used on its own here, without a frame or host, so the card lookup and the
    // error prompt must come from the dialog itself.
    TfrmGroupApplydeal d(nullptr, TJoinRequestMode::Invitation, r);
    d.AcceptClick();
    EXPECT_TRUE(Requests("agreeinvitregroup").isEmpty());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-2501));
    // A new QDialog has result 0, so the 2 was set by AcceptClick when the lookup failed.
    EXPECT_EQ(d.result(), 2);
}

TEST_F(RequestDeal, TheWaitBoxIsUpAndItsOwnerDisabledWhileACallRuns)
{
    // Runs with a success and a refusal, since the frame has to be enabled again after either.
    for (int code : {0, -2304}) {
        TfmGroupRequestDeal frame;
        frame.show();
        frame.SetRequests(MakeRequests(1), TJoinRequestMode::Application);
        standin.Admin("script",
                      QJsonDocument(QJsonObject{
                          {"path", "agreegroup"}, {"delay", 0.4}, {"reply", QJsonObject{{"returnCode", code}}}}));
        prompter.infoAnswers = {1};
        bool boxSeen = false;
        // Both flags start at the value that fails, so the test can't pass if the timer doesn't
        // fire during the call.
        bool ownerEnabled = true;
        // Fires while the delayed reply is still awaited. This works only because AnswerAllClick
        // keeps handling events during the call.
        QTimer::singleShot(150, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TfrmWait*>(w) && w->isVisible())
                    boxSeen = true;
            ownerEnabled = frame.isEnabled();
        });
        frame.AnswerAllClick(TJoinAnswer::Agree);
        EXPECT_TRUE(boxSeen) << code;
        EXPECT_FALSE(ownerEnabled) << code;
        EXPECT_TRUE(frame.isEnabled()) << code;
    }
}

TEST_F(RequestDeal, ThePaneForwardsTheFramesRequests)
{
    // Declared outside the block so that it outlives the pane; the frame is its child and is
    // looked up through it afterwards.
    QWidget parent;
    QList<std::pair<QObject*, TJoinRequestMode>> seen;
    {
        TGroupRequestPane pane(&parent);
        pane.OnRequest = [&seen](QObject* s, TJoinRequestMode mode) { seen.append({s, mode}); };
        pane.SetRequests({}, TJoinRequestMode::Invitation);
        EXPECT_EQ(pane.Widget(), pane.Frame());
        pane.Frame()->AnswerAllClick(TJoinAnswer::Agree);
        ASSERT_EQ(seen.size(), 1);
        // The pane passes on the mode but nullptr as the sender, not its frame.
        EXPECT_EQ(seen[0], (std::pair<QObject*, TJoinRequestMode>{nullptr, TJoinRequestMode::Invitation}));
    }
    // The frame stays with its parent and reports to nobody.
    auto* frame = parent.findChild<TfmGroupRequestDeal*>();
    ASSERT_NE(frame, nullptr);
    // The list is still empty, so this raises a request at once, as the first click did. With the
    // pane gone its callback must not run, or seen would grow to 2.
    frame->AnswerAllClick(TJoinAnswer::Agree);
    EXPECT_EQ(seen.size(), 1);
}

// The bulk answer's calls run on a worker that stays alive between answers. Each row is sent
// once, in the list's order, and its own answer decides whether it stays; a second bulk
// answer, on a worker that has answered before, does the same for the rows left.
TEST(RequestDealOnAWorker, EachRowsOwnAnswerDecidesItsRowInTheListsOrder)
{
    testsupport::FakeHttpTransport http;
    QSet<QString> refusedOnce{"A2", "A5"};
    http.SetHandler([&refusedOnce](const testsupport::FakeHttpTransport::Call& call) {
        const QString authid = QJsonDocument::fromJson(call.body).object()["authid"].toString();
        // remove is true only the first time an id is taken out, so A2 and A5 get -2304 in the
        // first round and 0 in the second.
        const int code = refusedOnce.remove(authid) ? -2304 : 0;
        return testsupport::FakeHttpTransport::Reply{200, RequestDealCodeReply(code)};
    });
    // Also checks the path of each call, so a stray request to another path fails the test here.
    auto sent = [&http] {
        QStringList out;
        for (const testsupport::FakeHttpTransport::Call& c : http.Calls()) {
            EXPECT_EQ(c.path, "agreegroup");
            out << QJsonDocument::fromJson(c.body).object()["authid"].toString();
        }
        return out;
    };
    TfmGroupRequestDeal frame;
    frame.show();
    frame.SetRequests(MakeRequests(6), TJoinRequestMode::Application);
    QList<TRequestKind> raised;
    frame.OnRequest = [&raised](TFrameRequest& r) { raised << r.kind; };

    testsupport::ScriptedPrompter first;
    // Two answers, one for the question and one for the report.
    first.infoAnswers = {1, 1};
    frame.AcceptAllButton()->click();
    EXPECT_EQ(sent(), (QStringList{"A1", "A2", "A3", "A4", "A5", "A6"}));
    EXPECT_EQ(Authids(frame), (QStringList{"A2", "A5"}));
    EXPECT_EQ(Shown(frame, 1), (QStringList{"申请人2", "申请人5"}));
    ASSERT_EQ(first.asked.size(), 2u);
    EXPECT_EQ(first.asked[1].text,
              "\n--------------------\n群2 申请人2\n" + ErrorCodeText(-2304) + "\n--------------------\n群5 申请人5\n"
                  + ErrorCodeText(-2304));
    // Rows are left over, so the frame must not yet report that it is finished.
    EXPECT_TRUE(raised.isEmpty());

    // Empties the log, so that sent() gives only the calls of the second round.
    http.ClearCalls();
    testsupport::ScriptedPrompter second;
    second.infoAnswers = {1, 1};
    frame.AcceptAllButton()->click();
    EXPECT_EQ(sent(), (QStringList{"A2", "A5"}));
    EXPECT_TRUE(frame.Requests().empty());
    EXPECT_EQ(frame.RequestList()->model()->rowCount(), 0);
    ASSERT_EQ(second.asked.size(), 2u);
    EXPECT_EQ(second.asked[1].text, LoadResText(146));
    // One request over both rounds, raised when the list became empty and carrying the list's
    // mode.
    EXPECT_EQ(raised, (QList<TRequestKind>{TJoinRequestMode::Application}));
}

TEST_F(RequestDeal, Screens)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        QList<tagEnumApplyParam> list = MakeRequests(4);
        // A long message in the second row, so the pictures show how the list, and the single
        // dialog given the same request, cope with it.
        list[1].remark = QStringLiteral("我们是同一个行业的，希望加入贵群交流经验，谢谢管理员通过");
        TfrmGroupjoindeal host(nullptr, TJoinRequestMode::Application, list);
        const QImage shot = testsupport::Screenshot(host, QStringLiteral("groupjoindeal_%1").arg(language));
        QTreeView* tree = host.Frame()->RequestList();
        EXPECT_EQ(tree->visualRect(tree->model()->index(0, 0)).height(), TfmGroupRequestDeal::kRowHeight);
        const QRect row3 = tree->visualRect(tree->model()->index(3, 0));
        // The picture is of the host, so the row's position is mapped from the list's viewport to
        // the host. Two pixels are taken off the height to stay clear of the row's lower edge.
        const QRect inHost(tree->viewport()->mapTo(&host, row3.topLeft()), QSize(40, row3.height() - 2));
        // The sample is a strip 40 pixels wide, moved 160 to the right; more than 0.6 of it must
        // have the pale yellow colour.
        EXPECT_GT(testsupport::ColourShare(shot, inHost.translated(160, 0), QColor(255, 255, 225)), 0.6);
        QLabel* note = host.Frame()->HintLabel();
        // A size hint no wider than the label means that the hint text fits in this language
        // without being cut.
        EXPECT_LE(note->sizeHint().width(), note->width()) << language.toStdString();
        // Every caption fits its column, and the message has the widest one.
        const QFontMetrics captions(tree->header()->font());
        for (int c = 0; c < 4; ++c)
            EXPECT_GT(tree->header()->sectionSize(c),
                      captions.horizontalAdvance(tree->model()->headerData(c, Qt::Horizontal).toString()))
                << language.toStdString() << " column " << c;
        // Column 2 holds the message, so it is compared with each of the other three.
        for (const int c : {0, 1, 3})
            EXPECT_GT(tree->header()->sectionSize(2), tree->header()->sectionSize(c)) << language.toStdString();

        TfrmGroupApplydeal single(nullptr, TJoinRequestMode::Invitation, list[1]);
        testsupport::Screenshot(single, QStringLiteral("groupapplydeal_%1").arg(language));
        for (QLabel* l : {single.RequesterCaption(), single.GroupCaption()})
            EXPECT_TRUE(l->toolTip().isEmpty()) << language.toStdString() << " " << l->text().toStdString();
    }
}

}  // namespace
