// A chat box keeps what the user sends in the local store: a copy before the message goes out,
// the sent message once the service accepts it, and, while the store refuses, a mark on the
// message, a notice above the history and another try once there is room.
#include "chat/boxes/fmmsgbox.h"
#include "core/data/tdmother_store.h"
#include "core/store/messagestore.h"
#include "core/text/restext.h"
#include "message/pushes/recvstore.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/chattestview.h"
#include "tests/chat/livechatbox.h"
#include "tests/common/casename.h"
#include "tests/common/fullstore.h"
#include "tests/common/immutablefile.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/storeshell.h"
#include "work/facades/chatconnection.h"

#include <QLabel>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTextImageFormat>

#include <gtest/gtest.h>

namespace {

using chatboxtest::ChatBoxStore;
using conntest::Pump;

using chatboxtest::kFailedIcon;
using chatboxtest::kSentIcon;
using chatboxtest::SendIcons;

int UnsavedMarks(TChatBox& box)
{
    // Counts the mark's text in the current language, so it must be called under the same language
    // the box was written in.
    return int(box.HistoryView()->toPlainText().count(LoadResText(5241)));
}

// Replaces whatever the input held and goes through the button, so the message takes the same way
// as a user's.
void TypeAndSend(TChatBox& box, const QString& text)
{
    box.InputEdit()->setPlainText(text);
    QTest::mouseClick(box.SendButton(), Qt::LeftButton);
}

// The order in TearDown matters: room is given back first, then the waiting messages are written,
// and only then does the base class take the store down. A message left in the queue would be
// counted by the next test's RetryOutgoingChats.
class ChatBoxOwnCopy : public ChatBoxStore {
protected:
    void TearDown() override
    {
        testsupport::SetStoreFull(false);
        RetryOutgoingChats();
        ChatBoxStore::TearDown();
    }
};

TEST_F(ChatBoxOwnCopy, TheCopyIsStoredBeforeSendingAndOnlyUntilTheAnswer)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.show();
    TypeAndSend(box, QStringLiteral("hello"));
    // No connection here: the message fails, its copy is kept, marked, for the user to send again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SendIcons(box) == QStringList{kFailedIcon}; }, 5000));
    // The query has no condition: a second row, such as a copy left beside the message, would add
    // a line and fail the comparison.
    EXPECT_EQ(Shell(QStringLiteral("select fsRemark || ':' || fsChatobj || ':' || fsStatus from tbmessagedetail")),
              QStringLiteral("hello:0:%1").arg(kMsgStatusFailed));
    // The conversation list gets the text too, although the message failed.
    EXPECT_EQ(Shell(QStringLiteral("select fsLastchat from tbmessagelist where fsSenduserid='p1'")),
              QStringLiteral("hello"));
    EXPECT_FALSE(box.StoreNotice()->isVisible());
    EXPECT_EQ(UnsavedMarks(box), 0);
}

TEST_F(ChatBoxOwnCopy, AFullStoreMarksTheMessageAndStoresItOnceThereIsRoom)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.show();
    testsupport::SetStoreFull(true);
    // A short text might still find space in a page the store already has; one that needs a new
    // page is certain to be refused.
    const QString text = testsupport::PageFillingText();
    TypeAndSend(box, text);
    // The failed icon comes from the missing connection, not from the store. Icon and mark are
    // independent: with the service at hand a message can be sent and still carry the mark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SendIcons(box) == QStringList{kFailedIcon}; }, 5000));
    EXPECT_EQ(UnsavedMarks(box), 1);
    EXPECT_TRUE(box.StoreNotice()->isVisible());
    EXPECT_EQ(box.StoreNotice()->text(), LoadResText(5240));
    EXPECT_EQ(box.UnsavedMessages(), 1);
    // The result is the number of messages still waiting after the try, so 1 means that nothing
    // was written and nothing was lost.
    EXPECT_EQ(RetryOutgoingChats(), 1) << "still no room";

    testsupport::SetStoreFull(false);
    EXPECT_EQ(RetryOutgoingChats(), 0);
    // The box hears of the late write through the event loop, so its mark and notice may go a
    // little after the retry has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.UnsavedMessages() == 0; }, 5000));
    EXPECT_EQ(UnsavedMarks(box), 0);
    EXPECT_FALSE(box.StoreNotice()->isVisible());
    // The late write stores the message as failed, its state by then, and not as sending, its
    // state when the store first refused it.
    EXPECT_EQ(Shell(QStringLiteral("select length(fsRemark) || ':' || fsStatus from tbmessagedetail")),
              QStringLiteral("%1:%2").arg(text.size()).arg(kMsgStatusFailed))
        << "the copy as the send left it";
}

// A store the system will not let the program write is met as a full disk, and the notice says
// so and why, in each language.
TEST_F(ChatBoxOwnCopy, AStoreThatCannotBeWrittenSaysWhyAndStoresTheMessageOnceItCan)
{
    // Setting the immutable flag takes root, and permission bits would not do instead, because
    // root writes past them.
    if (::geteuid() != 0 || !testsupport::ImmutableFilesIn(g_DataFolder))
        GTEST_SKIP() << "no immutable files here";
    const QString file = g_DataFolder + QStringLiteral("tsvwinpc.db");
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfmMsgBox box;
        box.resize(760, 560);
        box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
        box.show();
        ASSERT_TRUE(testsupport::SetImmutable(file, true));
        TypeAndSend(box, QStringLiteral("会议改到下午三点。"));
        // Kept in a variable and asserted only after the flag is off again: a failing ASSERT
        // leaves the test at once, and the file would stay immutable for the tests after it and
        // for the clean-up.
        const bool unsaved = QTest::qWaitFor([&] { return box.UnsavedMessages() == 1; }, 5000);
        QCoreApplication::processEvents();
        testsupport::Screenshot(box, QStringLiteral("chatbox_store_refused_") + language);
        // The notice is read while the store still refuses, and compared below once the file can
        // be written again.
        const QString shown = box.StoreNotice()->text();
        const bool visible = box.StoreNotice()->isVisible();
        EXPECT_EQ(RetryOutgoingChats(), 1) << "the store still refuses";
        ASSERT_TRUE(testsupport::SetImmutable(file, false));
        ASSERT_TRUE(unsaved);
        EXPECT_TRUE(visible);
        // Writing to an immutable file fails with EPERM, and the notice carries the system's own
        // words for it in place of %s.
        EXPECT_EQ(shown, LoadResText(5243).replace(QStringLiteral("%s"), QString::fromLocal8Bit(std::strerror(EPERM))));

        EXPECT_EQ(RetryOutgoingChats(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.UnsavedMessages() == 0; }, 5000));
        EXPECT_FALSE(box.StoreNotice()->isVisible());
    }
    // One message was sent for each language, so an equal count shows that none was lost and that
    // no retry stored one twice.
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagedetail")),
              QString::number(testsupport::WindowLanguages().size()))
        << "each once";
}

// The notice names what the store refused for as long as the refused message waits, also once
// other writes go through again: a folder the system will not let the program write is not a
// full disk.
TEST_F(ChatBoxOwnCopy, TheNoticeKeepsTheRefusalsCauseAfterLaterWritesGoThrough)
{
    if (::geteuid() != 0 || !testsupport::ImmutableFilesIn(g_DataFolder))
        GTEST_SKIP() << "no immutable files here";
    const QString file = g_DataFolder + QStringLiteral("tsvwinpc.db");
    const QString cause = LoadResText(5243).replace(QStringLiteral("%s"), QString::fromLocal8Bit(std::strerror(EPERM)));
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.show();
    ASSERT_TRUE(testsupport::SetImmutable(file, true));
    TypeAndSend(box, QStringLiteral("first"));
    const bool unsaved = QTest::qWaitFor([&] { return box.UnsavedMessages() == 1; }, 5000);
    // The flag goes off before anything is asserted, as an early return would leave the file
    // immutable.
    ASSERT_TRUE(testsupport::SetImmutable(file, false));
    ASSERT_TRUE(unsaved);
    EXPECT_EQ(box.StoreNotice()->text(), cause);

    TypeAndSend(box, QStringLiteral("second"));
    // One icon for each own message; the second appears when its send has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SendIcons(box).size() == 2; }, 5000));
    // Only the second message is there: a write that goes through does not bring the waiting one
    // along. That takes the retry further down, and until then the count stays 1 and the notice
    // stays up.
    EXPECT_EQ(Shell(QStringLiteral("select fsRemark from tbmessagedetail")), QStringLiteral("second"));
    EXPECT_EQ(box.UnsavedMessages(), 1);
    EXPECT_TRUE(box.StoreNotice()->isVisible());
    EXPECT_EQ(box.StoreNotice()->text(), cause) << "not the full disk's text";

    EXPECT_EQ(RetryOutgoingChats(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.UnsavedMessages() == 0; }, 5000));
    EXPECT_FALSE(box.StoreNotice()->isVisible());
}

// A box opened in the moment between two rounds of holding incoming messages still shows the
// notice once they are held again.
TEST_F(ChatBoxOwnCopy, ABoxOpenedBetweenTwoHoldsShowsTheNoticeOfTheSecond)
{
    // A bare connection state with no connection behind it, so the test alone decides when
    // incoming messages count as held.
    const auto state = std::make_shared<TTcpConnState>(TcpConnOptions{});
    SetChatConnState(state);
    TfmMsgBox first;
    first.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    first.show();
    state->pushesHeld = true;
    const bool firstShown = Pump([&] { return first.StoreNotice()->isVisible(); });
    // No events are handled between this and the opening of the second box, so the first box may
    // not yet have noticed the release.
    state->pushesHeld = false;
    TfmMsgBox second;
    second.LoadConversation({}, QStringLiteral("李四"), QStringLiteral("g1"));
    second.show();
    // Read before events run again, so it tells how the new box starts and not what it learns
    // later.
    const bool secondHidden = !second.StoreNotice()->isVisible();
    state->pushesHeld = true;
    const bool secondShown = Pump([&] { return second.StoreNotice()->isVisible(); });
    state->pushesHeld = false;
    // Both boxes follow the same state, so a single release has to clear both notices.
    const bool bothGone = Pump([&] { return !first.StoreNotice()->isVisible() && !second.StoreNotice()->isVisible(); });
    // The shared state is taken away before the outcomes are checked, so no later box finds it.
    SetChatConnState(nullptr);
    EXPECT_TRUE(firstShown);
    EXPECT_TRUE(secondHidden);
    EXPECT_TRUE(secondShown);
    EXPECT_TRUE(bothGone);
}

class ChatBoxOwnCopyShot : public ChatBoxOwnCopy, public ::testing::WithParamInterface<QString> {};

// The mark after the message and the notice above the history, in each language.
TEST_P(ChatBoxOwnCopyShot, AMessageNotStoredIsMarkedAndTheNoticeFitsOneLine)
{
    testsupport::LanguageScope language(GetParam());
    TfmMsgBox box;
    box.resize(760, 560);
    box.LoadConversation({chatboxtest::Msg("c1", 1, Noon() - 60'000)}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.show();
    testsupport::SetStoreFull(true);
    // Longer than a page of the store, so that it needs room the store has not got.
    TypeAndSend(box, QStringLiteral("会议改到下午三点。").repeated(200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return SendIcons(box) == QStringList{kFailedIcon}; }, 5000));
    QCoreApplication::processEvents();
    // The long message leaves the view scrolled down; the picture is taken from the top of the
    // history.
    box.HistoryView()->verticalScrollBar()->setValue(0);
    const QImage shot = testsupport::Screenshot(box, QStringLiteral("chatbox_unsaved_") + GetParam());
    QLabel* notice = box.StoreNotice();
    ASSERT_TRUE(notice->isVisible());
    const QRect area(notice->mapTo(&box, QPoint(0, 0)), notice->size());
    EXPECT_GT(testsupport::ColourShare(shot, area, QColor(0xfd, 0xec, 0xea), 6), 0.5) << "the notice's colour";
    // Twice the font's height leaves room for one line and its margins, but not for two lines with
    // margins.
    EXPECT_LE(notice->height(), 2 * QFontMetrics(notice->font()).height()) << "one line";
    EXPECT_EQ(UnsavedMarks(box), 1);
    EXPECT_TRUE(box.HistoryView()->toPlainText().contains(LoadResText(550).trimmed() + QLatin1Char(' ')));
}

INSTANTIATE_TEST_SUITE_P(Chat, ChatBoxOwnCopyShot, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return testsupport::CaseName(info.param.toStdString());
                         });

// The whole road with the service: the stand-in accepts, the receive thread stores.
class ChatBoxStoredLive : public chattest::LiveChatBoxWithStore {
protected:
    void SetUp() override
    {
        LiveChatBoxWithStore::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before going on without a working service.
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreAnsweredSends();
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that ended early, when there may be no store to write
        // to.
        if (store_) {
            testsupport::SetStoreFull(false);
            RetryOutgoingChats();
        }
        LiveChatBoxWithStore::TearDown();
    }
    QString Shell(const QString& sql) const
    {
        return testsupport::StoreShell(g_DataFolder + QStringLiteral("tsvwinpc.db"), sql);
    }
};

TEST_F(ChatBoxStoredLive, AnAcceptedMessageIsStoredOnceUnderTheServicesId)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("20001"));
    box.show();
    TypeAndSend(box, QStringLiteral("报价单"));
    ASSERT_TRUE(Pump([&] { return SendIcons(box) == QStringList{kSentIcon}; }));
    // The shell parts columns with a bar, and the like test gives 1 when the id is the service's.
    // A single row shows that the local copy was turned into the sent message and not joined by a
    // second one.
    EXPECT_EQ(Shell(QStringLiteral("select fsChatid like 'chat-%', fsRemark, fsChatobj, fsStatus"
                                   " from tbmessagedetail")),
              QStringLiteral("1|报价单|0|0"))
        << "the copy became the sent message";
    EXPECT_EQ(UnsavedMarks(box), 0);
}

TEST_F(ChatBoxStoredLive, AMessageTheServiceTookWhileTheDiskWasFullIsStoredWhenRoomReturns)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("20001"));
    box.show();
    testsupport::SetStoreFull(true);
    const QString text = testsupport::PageFillingText();
    TypeAndSend(box, text);
    ASSERT_TRUE(Pump([&] { return SendIcons(box) == QStringList{kSentIcon}; })) << "delivered all the same";
    // Delivered and yet marked: the mark speaks only of the local store.
    EXPECT_EQ(UnsavedMarks(box), 1);
    EXPECT_TRUE(box.StoreNotice()->isVisible());
    // Neither the copy made before sending nor the accepted message found room, so the text exists
    // only in memory until the retry.
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagedetail")), QStringLiteral("0"));

    testsupport::SetStoreFull(false);
    EXPECT_EQ(RetryOutgoingChats(), 0);
    ASSERT_TRUE(Pump([&] { return box.UnsavedMessages() == 0; }));
    EXPECT_FALSE(box.StoreNotice()->isVisible());
    EXPECT_EQ(UnsavedMarks(box), 0);
    // The retry writes the message as it is now, sent and with the service's id, although its
    // first refused write was that of the unsent copy.
    EXPECT_EQ(Shell(QStringLiteral("select length(fsRemark), fsChatobj, fsStatus, fsChatid like 'chat-%'"
                                   " from tbmessagedetail")),
              QStringLiteral("%1|0|0|1").arg(text.size()))
        << "once, under the service's id";
}

}  // namespace

namespace {

// Incoming messages the full store refused wait at the service: the notice says so, in an open
// box as well, even when none of the user's own messages waits.
TEST_F(ChatBoxStoredLive, IncomingMessagesHeldForTheStoreShowTheNotice)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("20001"));
    box.show();
    ctl_->State()->SetRecvStore(std::make_shared<TTcpRecvStore>(TPushServiceLookups{}));
    // Checked before the store is filled, so the notice seen later can only come from the refused
    // push.
    EXPECT_FALSE(box.StoreNotice()->isVisible());
    testsupport::SetStoreFull(true);
    server_->Control(
        {{"op", "push"},
         {"user", kUser},
         {"command", 21001},
         {"msg",
          QJsonObject{{"sender", "20001"},
                      {"content", QString::fromUtf8(BuildChatContentJson(testsupport::PageFillingText(), {}, 0))}}}});
    ASSERT_TRUE(Pump([&] { return box.StoreNotice()->isVisible(); }));
    EXPECT_EQ(box.StoreNotice()->text(), LoadResText(5240));
    // None of the user's own messages waits, so the notice is due to the held incoming one alone.
    EXPECT_EQ(box.UnsavedMessages(), 0);
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagedetail")), QStringLiteral("0"));
}

// The store writes again while the user types: the held message is stored and the notice goes,
// and what is typed, the caret and the focus stay as they were.
TEST_F(ChatBoxStoredLive, TheStoreWritingAgainWhileTheUserTypesTakesTheHeldMessageAndLeavesTheTyping)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("20001"));
    box.show();
    box.activateWindow();
    testsupport::SetStoreFull(true);
    server_->Control(
        {{"op", "push"},
         {"user", kUser},
         {"command", 21001},
         {"msg",
          QJsonObject{{"sender", "20001"},
                      {"content", QString::fromUtf8(BuildChatContentJson(testsupport::PageFillingText(), {}, 0))}}}});
    ASSERT_TRUE(Pump([&] { return box.StoreNotice()->isVisible(); }));
    // The click goes to the viewport, the child widget in which a text edit takes its mouse
    // events; it gives the input the focus.
    QTest::mouseClick(box.InputEdit()->viewport(), Qt::LeftButton, {}, box.InputEdit()->viewport()->rect().center());
    QTest::keyClicks(box.InputEdit(), QStringLiteral("See you"));

    // Room returns between two bursts of typing. Handling the keys also runs events, so the held
    // message may be stored and the notice may go in the middle of the text.
    testsupport::SetStoreFull(false);
    QTest::keyClicks(box.InputEdit(), QStringLiteral(" at ten"));
    ASSERT_TRUE(Pump([&] { return !box.StoreNotice()->isVisible(); })) << "the notice goes once nothing is held";
    QTest::keyClicks(box.InputEdit(), QStringLiteral("?"));
    EXPECT_EQ(box.InputEdit()->toPlainText(), QStringLiteral("See you at ten?"));
    EXPECT_TRUE(box.InputEdit()->hasFocus());
    // "See you" and " at ten" are seven characters each and the question mark is one more, so an
    // undisturbed caret stands at 15.
    EXPECT_EQ(box.InputEdit()->textCursor().position(), 15);
    // One row of the full length: the held message was stored whole, and not a second time.
    EXPECT_EQ(Shell(QStringLiteral("select count(*), length(fsRemark) from tbmessagedetail")),
              QStringLiteral("1|%1").arg(testsupport::PageFillingText().size()));
}

}  // namespace

namespace {

// A message connection that fails again and again is told on the same band, in each language,
// with the failure in the system's words; once it carries messages again the band goes.
TEST_F(ChatBoxOwnCopy, AConnectionThatKeepsFailingIsToldOnTheBand)
{
    const auto state = std::make_shared<TTcpConnState>(TcpConnOptions{});
    SetChatConnState(state);
    // The guard also runs when an ASSERT leaves the test early, so the shared state never outlives
    // it.
    const auto restore = qScopeGuard([] { SetChatConnState(nullptr); });
    const QString cause = QStringLiteral("Connection closed gracefully.");
    // Each kind of trouble has a text of its own, and each text takes the failure's words in place
    // of %s.
    struct Case {
        TcpTrouble kind;
        int text;
    } cases[] = {{kTcpReadFailed, 5226}, {kTcpLoginFailed, 5227}, {kTcpCertificateRefused, 5228}};
    for (const QString& language : testsupport::WindowLanguages()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << language.toStdString() << " " << c.text);
            testsupport::LanguageScope scope(language);
            TfmMsgBox box;
            box.resize(760, 560);
            box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
            box.show();
            // The band needs a second failure in a row; this first one must leave it hidden.
            state->Failed(c.kind, cause);
            EXPECT_FALSE(box.StoreNotice()->isVisible()) << "one failure is no trouble";
            state->Failed(c.kind, cause);
            ASSERT_TRUE(Pump([&] { return box.StoreNotice()->isVisible(); }));
            EXPECT_EQ(box.StoreNotice()->text(), LoadResText(c.text).replace(QStringLiteral("%s"), cause));
            if (c.kind == kTcpReadFailed)
                testsupport::Screenshot(box, QStringLiteral("chatbox_connection_trouble_") + language);
            // Clearing the count of failures takes the band away, and it also prepares the next
            // case: the state is shared by all of them, and without the reset the next first
            // failure would count as a repeated one.
            state->LoginBackOff().Reset();
            EXPECT_TRUE(Pump([&] { return !box.StoreNotice()->isVisible(); }));
        }
    }
}

}  // namespace
