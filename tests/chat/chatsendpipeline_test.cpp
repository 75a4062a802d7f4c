// The send pipeline apart from any chat box: the copy stored before the message goes out, the
// message on the wire, its outcome, the history asked when no answer came, and a fresh attempt
// at a failed one. The reports come to a recording window in the box's place.
#include "chat/boxes/chatsendpipeline.h"
#include "core/store/messagestore.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/livechatbox.h"
#include "tests/common/fullstore.h"
#include "tests/message/connfixture.h"
#include "work/facades/ownmessagecheck.h"

#include <gtest/gtest.h>

namespace sendpipelinetest {

using conntest::Pump;
using conntest::RecordingWindow;
using Outcome = TChatSendPipeline::Outcome;

// The window message that carries a send's report; the other messages the window records are
// ignored by comparing with it.
constexpr int kStatusMsg = winmsg::chatwnd::WM_TCPMSG_STATUS;

// Both callbacks capture the peer by value, because the writer outlives this call. The first
// writes the receivers as a JSON array with that single id, ["p1"] for p1; the second names the
// conversation that the stored copy belongs to.
TOwnCopyWriter WriterFor(const RecordingWindow& window, const QString& peer)
{
    return TOwnCopyWriter(
        window.Id(),
        [peer](tagNewTcpSendMsgParam& record) { record.recversJson = QString::fromUtf8(BuildStringArrayJson({peer})); },
        [peer] {
            return TOwnMessageTarget{peer, 0, QStringLiteral("张三"), false};
        });
}

// The report of `record` that came last to `window`, once it came; its lParam in `lParam`.
bool WaitStatus(const RecordingWindow& window, const TcpSendMsgRecord& record, qintptr* lParam, std::size_t after = 0)
{
    return Pump([&] {
        // Reports before `after` are skipped, so a caller can note the size of the list and wait
        // for a new one. Records are compared by pointer, so a report of another attempt with the
        // same text does not match. Without a match lParam keeps its value.
        for (std::size_t i = after; i < window.msgs.size(); ++i) {
            if (window.msgs[i].msg == kStatusMsg && window.msgs[i].record == record) {
                *lParam = window.msgs[i].lParam;
                return true;
            }
        }
        return false;
    });
}

// Without a connection: nothing goes out, and the store keeps what the user wrote.
class SendPipelineOffline : public chatboxtest::OwnCopyStore {
protected:
    // The order of these members matters, since they are initialised as declared: the writer needs
    // the window's id and the pipeline is given the writer.
    RecordingWindow window_;
    TOwnCopyWriter writer_ = WriterFor(window_, QStringLiteral("p1"));
    int sendKind_ = 0;
    // The kind is passed as a function, so the pipeline can read the member when it needs it
    // instead of keeping the value from construction.
    TChatSendPipeline sends_{writer_, [this] { return sendKind_; }};
};

TEST_F(SendPipelineOffline, AMessageThatCannotGoOutFailsWithItsCopyKept)
{
    const TChatSendPipeline::Started started =
        sends_.Send(writer_.Plan(Noon(), QStringLiteral("hello"), std::nullopt, QString(), 0));
    // copyStored has three states: true for a copy written, false for one the store refused, and
    // no value when there was none to write.
    ASSERT_EQ(started.copyStored, std::optional<bool>(true));
    EXPECT_EQ(OwnRows(), QStringLiteral("hello:%1").arg(kMsgStatusSending)) << "stored before it goes out";
    // A send counts as waiting from here until Status settles it.
    EXPECT_EQ(sends_.Waiting(), 1);

    qintptr lParam = -1;
    // The report merely arrives in the recording window; the test has to pass it on to Status
    // itself.
    ASSERT_TRUE(WaitStatus(window_, started.record, &lParam));
    const TChatSendPipeline::Settled settled = sends_.Status(started.record, lParam);
    EXPECT_EQ(settled.outcome, Outcome::Failed);
    EXPECT_EQ(settled.ticket, started.ticket);
    EXPECT_EQ(settled.record->status, kTcpMsgNotWritten);
    EXPECT_EQ(settled.copyStored, std::optional<bool>(true));
    EXPECT_EQ(sends_.Waiting(), 0);
    // Still one row with the same text, so the outcome changed the stored copy and did not add a
    // second.
    EXPECT_EQ(OwnRows(), QStringLiteral("hello:%1").arg(kMsgStatusFailed));

    // A second report of the same send, or one of a send the pipeline never had, changes nothing.
    EXPECT_EQ(sends_.Status(started.record, 0).outcome, Outcome::NotWaiting);
    EXPECT_EQ(sends_.Status(std::make_shared<tagNewTcpSendMsgParam>(), 0).outcome, Outcome::NotWaiting);
    EXPECT_EQ(sends_.Status(nullptr, 0).outcome, Outcome::NotWaiting);
}

TEST_F(SendPipelineOffline, SendingAgainIsAFreshAttemptOnTheSameCopy)
{
    const TChatSendPipeline::Started first =
        sends_.Send(writer_.Plan(Noon(), QStringLiteral("again"), std::nullopt, QString(), 0));
    qintptr lParam = -1;
    ASSERT_TRUE(WaitStatus(window_, first.record, &lParam));
    ASSERT_EQ(sends_.Status(first.record, lParam).outcome, Outcome::Failed);
    // Planted so that the check for an empty id below proves that the new attempt clears it.
    first.record->chatId = QStringLiteral("stale");

    const std::size_t seen = window_.msgs.size();
    const TChatSendPipeline::Started again = sends_.SendAgain(*first.record);
    EXPECT_NE(again.ticket, first.ticket);
    EXPECT_NE(again.record, first.record);
    // The local id ties an attempt to its stored row. Keeping it lets the new attempt reuse the
    // row, while the new record and ticket keep the two attempts apart.
    EXPECT_EQ(again.record->localChatId, first.record->localChatId);
    EXPECT_TRUE(again.record->chatId.isEmpty());
    EXPECT_EQ(again.record->window, window_.Id());
    EXPECT_EQ(again.copyStored, std::optional<bool>(true));
    EXPECT_EQ(OwnRows(), QStringLiteral("again:%1").arg(kMsgStatusSending)) << "one row, sending again";
    EXPECT_EQ(sends_.Status(first.record, 0).outcome, Outcome::NotWaiting) << "a late report of the old attempt";

    // Looks from the reports counted before the second attempt, so the first attempt's report is
    // passed over.
    ASSERT_TRUE(WaitStatus(window_, again.record, &lParam, seen));
    // The ticket of the new attempt comes back, so the caller can tell which of the two was
    // settled.
    EXPECT_EQ(sends_.Status(again.record, lParam).ticket, again.ticket);
}

// The receive thread could not store an accepted message (the store refused it then): the
// outcome writes it over the copy, under the service's id, instead of leaving it "sending".
TEST_F(SendPipelineOffline, AnAcceptedMessageTheReceiverCouldNotStoreIsStoredWithTheOutcome)
{
    const TChatSendPipeline::Started started =
        sends_.Send(writer_.Plan(Noon(), QStringLiteral("taken"), std::nullopt, QString(), 0));
    qintptr lParam = -1;
    // This report is waited for but not given to Status, so the send is still waiting when its
    // record is rewritten below.
    ASSERT_TRUE(WaitStatus(window_, started.record, &lParam));
    // As the receive thread leaves the record when the service took it and the store did not.
    started.record->status = 0;
    started.record->chatId = QStringLiteral("chat-41");
    started.record->chatDate = Noon() + 1000;
    // Tells the pipeline that it has to store the accepted message itself when the outcome
    // arrives.
    started.record->storeFailed = true;

    const TChatSendPipeline::Settled settled = sends_.Status(started.record, 0);
    EXPECT_EQ(settled.outcome, Outcome::Sent);
    EXPECT_EQ(settled.copyStored, std::optional<bool>(true));
    EXPECT_FALSE(settled.storedByReceiver);
    // One result line means one row: the copy took over the service's id and the status 0, and
    // kept its text.
    EXPECT_EQ(Shell(QStringLiteral("select fsChatid || ':' || fsStatus || ':' || fsRemark from tbmessagedetail")),
              QStringLiteral("chat-41:0:taken"));
}

TEST_F(SendPipelineOffline, AStoredRowWithoutACopyIsSentAgainWithoutWritingOne)
{
    // Built by hand without a local id, so there is no stored copy that the new attempt could
    // update.
    tagNewTcpSendMsgParam failed;
    failed.window = window_.Id();
    failed.status = kTcpMsgNotWritten;
    const TChatSendPipeline::Started again = sends_.SendAgain(failed);
    EXPECT_FALSE(again.copyStored.has_value());
    EXPECT_EQ(OwnRows(), QString());
    qintptr lParam = -1;
    ASSERT_TRUE(WaitStatus(window_, again.record, &lParam));
    const TChatSendPipeline::Settled settled = sends_.Status(again.record, lParam);
    EXPECT_EQ(settled.outcome, Outcome::Failed);
    EXPECT_FALSE(settled.copyStored.has_value()) << "nothing to mark failed";
}

TEST_F(SendPipelineOffline, ACopyTheStoreRefusesIsReported)
{
    testsupport::SetStoreFull(true);
    const TChatSendPipeline::Started started =
        sends_.Send(writer_.Plan(Noon(), testsupport::PageFillingText(), std::nullopt, QString(), 0));
    EXPECT_EQ(started.copyStored, std::optional<bool>(false));
    // A refused copy does not call off the send: it is still listed as waiting, and the caller
    // learns of the refusal from copyStored.
    EXPECT_TRUE(OutgoingChatWaiting(started.record->localChatId));
}

TEST_F(SendPipelineOffline, AWrittenReportOnlyFailsASendStillWaitingOnTheWire)
{
    // Never passed to Send, so the connection has no entry for it and neither report below may
    // touch it.
    auto record = std::make_shared<tagNewTcpSendMsgParam>();
    record->window = window_.Id();
    sends_.Written(record, 0);  // not in the connection's waiting list
    sends_.Written(record, 1);  // written
    // A report would reach the window through the event loop, so pending events are run before
    // counting none.
    QCoreApplication::processEvents();
    EXPECT_EQ(window_.Count(kStatusMsg), 0);
    EXPECT_EQ(record->status, 0);
}

// On the stand-in's message connection.
class SendPipelineLive : public chattest::LiveSendsOnTestClock {
protected:
    // Milliseconds of the test clock and not of the system, so the dates of planned messages agree
    // with the time the tests move forward.
    std::int64_t Now() const { return clock_.now.toMSecsSinceEpoch(); }

    RecordingWindow window_;
    TOwnCopyWriter writer_ = WriterFor(window_, QStringLiteral("20001"));
    TChatSendPipeline sends_{writer_, [] { return 0; }};
};

TEST_F(SendPipelineLive, AnAcceptedMessageIsStoredByTheReceiverUnderTheServiceId)
{
    const TChatSendPipeline::Started started =
        sends_.Send(writer_.Plan(Now(), QStringLiteral("报价单"), std::nullopt, QString(), 0));
    const QJsonObject frame = server_->WaitEvent("chat");
    ASSERT_FALSE(frame.isEmpty());
    qintptr lParam = -1;
    ASSERT_TRUE(WaitStatus(window_, started.record, &lParam));
    const TChatSendPipeline::Settled settled = sends_.Status(started.record, lParam);
    EXPECT_EQ(settled.outcome, Outcome::Sent);
    EXPECT_TRUE(settled.storedByReceiver);
    // The receiver had already written the message, so the outcome had no copy to write and
    // reports no value here.
    EXPECT_FALSE(settled.copyStored.has_value());
    EXPECT_FALSE(settled.record->chatId.isEmpty());
    const auto page = DbMsgPage(QStringLiteral("20001"), 20, PageRows::Newest, -1);
    // Up to 20 rows were asked for, so finding exactly one shows that no separate copy was left
    // beside the sent message.
    ASSERT_TRUE(page && page->size() == 1);
    EXPECT_EQ(page->first().chatid, settled.record->chatId) << "the copy became the sent message";
}

TEST_F(SendPipelineLive, WithoutAnAnswerTheHistoryIsAskedBeforeTheSendFails)
{
    server_->Control({{"op", "silent"}, {"count", 1}});
    const TChatSendPipeline::Started started =
        sends_.Send(writer_.Plan(Now(), QStringLiteral("没人答"), std::nullopt, QString(), 0));
    // The message must be out before time moves on, so that the send expires for want of an answer
    // and not while still unsent.
    ASSERT_FALSE(server_->WaitEvent("chat").isEmpty());

    SendTimeOutPasses();
    qintptr lParam = -1;
    ASSERT_TRUE(WaitStatus(window_, started.record, &lParam));
    ASSERT_EQ(started.record->status, kTcpMsgExpired);
    // Noted before Status is called, because that call asks for the history and its result comes
    // as a second report on the same record. Waiting from the start of the list would find the
    // first report again.
    const std::size_t seen = window_.msgs.size();
    EXPECT_EQ(sends_.Status(started.record, lParam).outcome, Outcome::Checking);
    EXPECT_EQ(sends_.Waiting(), 1) << "still waiting for the history";

    ASSERT_TRUE(WaitStatus(window_, started.record, &lParam, seen));
    // This value marks the report that follows the history check, so Status settles the send now
    // instead of asking once more.
    EXPECT_EQ(lParam, kSendOutcomeChecked);
    EXPECT_EQ(server_->CountEvents("history"), 1);
    const TChatSendPipeline::Settled settled = sends_.Status(started.record, lParam);
    EXPECT_EQ(settled.outcome, Outcome::Failed);
    EXPECT_EQ(sends_.Waiting(), 0);
}

}  // namespace sendpipelinetest
