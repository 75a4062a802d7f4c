// The conversation list end to end: the program's windows in-process, logged in as demo
// against a stand-in whose message server pushes chat and system messages. Run under Xvfb
// (each case is started again in a child on a display of its own by the wrapper at the end), so
// the pictures kept are the windows as a screen shows them.
#include "tests/app/loggedinprogram.h"
#include "tests/common/drainqueue.h"
#include "tests/common/storeshell.h"

#include "chat/boxes/chatbox.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "chat/sysmsg/systemmsgbox.h"
#include "chat/wholemessage/frmwholemessage.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/text/restext.h"
#include "shell/areas/arearegistry.h"
#include "shell/controls/linklabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListView>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kPushPerson = 21001;
constexpr int kPushGroup = 21002;
constexpr int kPushSystemToUser = 21004;
constexpr int kSystemFriendNotice = 5;  // a system notice stored for the system row
constexpr const char* kPeer = "10002";
constexpr const char* kGroup = "G1";

class ConversationsEndToEnd : public LoggedInProgram {
protected:
    // Logged in, the messages area on show after its first load.
    void OpenMessages()
    {
        LogIn();
        QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
        frame_ = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
        ASSERT_NE(frame_, nullptr) << "the messages area is the conversation list";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->FirstLoadPending(); }, 10000));
    }

    TConversationModel& Rows() { return *frame_->Model(); }
    int RowOf(const QString& peerId) { return Rows().FindRow(peerId); }
    // The text of the peer's chat box; empty while it has none.
    QString BoxText(const QString& peerId)
    {
        const int row = RowOf(peerId);
        auto* box = row < 0 ? nullptr : qobject_cast<TChatBox*>(Rows().Row(row).box.data());
        return box ? box->HistoryView()->toPlainText() : QString();
    }
    // A reader scrolling to the top of the row's box: the older unread rows a box writes only
    // as they are reached come in.
    void ScrollToTheTop(const QString& peerId)
    {
        const int row = RowOf(peerId);
        if (auto* box = row < 0 ? nullptr : qobject_cast<TChatBox*>(Rows().Row(row).box.data()))
            box->HistoryView()->verticalScrollBar()->setValue(0);
    }
    QStringList Order()
    {
        QStringList ids;
        for (int row = 0; row < Rows().Count(); ++row)
            ids.append(Rows().Row(row).record.senduserid);
        return ids;
    }
    void Select(const QString& peerId)
    {
        const int row = RowOf(peerId);
        ASSERT_GE(row, 0) << peerId.toStdString();
        frame_->ConversationList()->selectionModel()->setCurrentIndex(Rows().index(row),
                                                                      QItemSelectionModel::ClearAndSelect);
    }
    // The row's rectangle in the main window's picture.
    QRect RowRect(const QString& peerId)
    {
        const QRect inViewport = frame_->ConversationList()->visualRect(Rows().index(RowOf(peerId)));
        return inViewport.translated(frame_->ConversationList()->viewport()->mapTo(&Main(), QPoint()));
    }
    // Red-dot pixels in the right end of the row.
    static int RedPixels(const QImage& shot, const QRect& row)
    {
        int red = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.right() - 40; x <= row.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 110 && c.blue() < 110;
            }
        return red;
    }
    // Waits until the message server has seen the client acknowledge push `sequence`: the
    // client stored it before.
    bool WaitForAcknowledged(int sequence)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QJsonValue& e : standin_.TcpControl({{"op", "events"}})["events"].toArray())
                    if (e["type"].toString() == "heartbeat" && e["sequence"].toInt() >= sequence)
                        return true;
                return false;
            },
            20000);
    }
    // A person push from `sender`; its sequence value.
    int PushPerson(const QString& sender, const QString& text, const QString& chatId = {})
    {
        return Push(kPushPerson,
                    {{"sender", sender},
                     {"text", text},
                     {"cardid", QStringLiteral("C") + sender},
                     {"name", QStringLiteral("用户 ") + sender},
                     {"chatobj", 1}},
                    chatId);
    }
    int PushGroup(const QString& text)
    {
        return Push(kPushGroup,
                    {{"sender", kPeer},
                     {"text", text},
                     {"group", kGroup},
                     {"cardid", "C10002"},
                     {"name", QStringLiteral("李四")},
                     {"chatobj", 1}});
    }
    // One value read from the message store with the sqlite3 shell.
    QString Shell(const QString& sql) const
    {
        return testsupport::StoreShell(g_DataFolder + QStringLiteral("tsvwinpc.db"), sql);
    }

    TfmMessage* frame_ = nullptr;
};

// Person, group and system pushes each give their row, newest first below the pinned rows,
// with a red dot from the stored count; no box is made for a conversation the user has not
// opened, and opening it shows its message from the store.
TEST_F(ConversationsEndToEnd, DISABLED_PushesGiveRowsInOrderWithDotsAndNoHiddenBoxes)
{
    ASSERT_NO_FATAL_FAILURE(OpenMessages());
    ASSERT_EQ(Rows().Count(), frame_->PinnedRowCount() + 1) << "the welcome conversation";
    const QString welcome = Rows().Row(frame_->PinnedRowCount()).record.senduserid;
    const auto unread = [&](const char* peer) { return RowOf(peer) >= 0 && Rows().Row(RowOf(peer)).record.count > 0; };

    ASSERT_TRUE(WaitForAcknowledged(PushPerson(kPeer, QStringLiteral("你好，我是李四"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unread(kPeer); }, 20000));
    ASSERT_TRUE(WaitForAcknowledged(PushGroup(QStringLiteral("群里的第一条"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unread(kGroup); }, 20000));
    EXPECT_FALSE(Rows().Row(RowOf(kPeer)).box);
    EXPECT_FALSE(Rows().Row(RowOf(kGroup)).box);
    const int systemRow = Order().indexOf(QStringLiteral("systemid"));
    ASSERT_GE(systemRow, 0);
    ASSERT_TRUE(WaitForAcknowledged(
        Push(kPushSystemToUser, {{"id1", kPeer}, {"msgtype", kSystemFriendNotice}, {"id2", "C10002"}})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows().Row(systemRow).record.count > 0; }, 20000));
    auto* systemBox = qobject_cast<TfmSystemMsgBox*>(Rows().Row(systemRow).box.data());
    ASSERT_NE(systemBox, nullptr) << "the system row's box is made in the background";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !systemBox->Entries().empty(); }, 5000));

    const QStringList order = Order();
    EXPECT_GE(order.indexOf(kGroup), frame_->PinnedRowCount());
    EXPECT_LT(order.indexOf(kGroup), order.indexOf(kPeer)) << "the newer push above";
    EXPECT_LT(order.indexOf(kPeer), order.indexOf(welcome)) << "the welcome came before both pushes";
    EXPECT_GT(Rows().Row(RowOf(kPeer)).record.count, 0);
    EXPECT_GT(Rows().Row(RowOf(kGroup)).record.count, 0);
    EXPECT_EQ(Rows().Row(RowOf(welcome)).record.count, 0) << "the open row has no dot";
    EXPECT_EQ(frame_->CurrentConversationId(), welcome) << "the open row stays open";
    EXPECT_EQ(Rows().Row(RowOf(kGroup)).record.name, QStringLiteral("产品讨论组")) << "the group's own name";

    const QStringList dotted{kPeer, kGroup, QStringLiteral("systemid")};
    const auto dotsShown = [&] {
        const QImage shown = Main().grab().toImage();
        return std::all_of(dotted.begin(), dotted.end(),
                           [&](const QString& peer) { return RedPixels(shown, RowRect(peer)) > 20; });
    };
    EXPECT_TRUE(QTest::qWaitFor(dotsShown, 10000));
    const QImage shot = testsupport::Screenshot(Main(), QStringLiteral("endtoend_conversations_pushes"));
    for (const QString& peer : dotted)
        EXPECT_GT(RedPixels(shot, RowRect(peer)), 20) << "red dot on " << peer.toStdString();
    EXPECT_EQ(RedPixels(shot, RowRect(welcome)), 0);
    EXPECT_GT(testsupport::ColourShare(shot, RowRect(welcome).adjusted(0, 0, -60, 0), QColor(204, 220, 231), 2), 0.4)
        << "the open row's colour";

    // Opening a pushed row shows its box with the message once and takes the dot away.
    Select(kPeer);
    EXPECT_EQ(frame_->ShownBox(), Rows().Row(RowOf(kPeer)).box.data());
    EXPECT_EQ(Rows().Row(RowOf(kPeer)).record.count, 0);
    EXPECT_EQ(BoxText(kPeer).count(QStringLiteral("你好，我是李四")), 1);
    EXPECT_EQ(DbMsgUnreadCount(DbMsgListGetId(kPeer)), 0);
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

// The service delivers a message again after a broken connection: it is stored once and
// shown once.
TEST_F(ConversationsEndToEnd, DISABLED_AMessageDeliveredTwiceIsStoredAndShownOnce)
{
    ASSERT_NO_FATAL_FAILURE(OpenMessages());
    const QString text = QStringLiteral("只应出现一次");
    ASSERT_TRUE(WaitForAcknowledged(PushPerson(kPeer, text, QStringLiteral("dup-1"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(kPeer) >= 0; }, 20000));
    Select(kPeer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoxText(kPeer).contains(text); }, 20000));

    const int logins = CountEvents(QStringLiteral("login1")) + CountEvents(QStringLiteral("login2"));
    standin_.TcpControl({{"op", "drop"}, {"user", kDemoUser}});
    int again = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (CountEvents(QStringLiteral("login1")) + CountEvents(QStringLiteral("login2")) <= logins)
                return false;
            again = PushPerson(kPeer, text, QStringLiteral("dup-1"));
            return again > 0;
        },
        60000))
        << "the connection came back and took the message again";
    ASSERT_TRUE(WaitForAcknowledged(again));
    // A message pushed after it shows once the box has taken what came before it: the notice
    // of the second delivery, had there been one.
    const QString after = QStringLiteral("在重复之后");
    ASSERT_TRUE(WaitForAcknowledged(PushPerson(kPeer, after)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoxText(kPeer).contains(after); }, 20000));

    EXPECT_EQ(Shell("select count(*) from tbmessagedetail where fsChatid='dup-1'"), "1");
    EXPECT_EQ(BoxText(kPeer).count(text), 1);
    Select(kPeer);
    EXPECT_EQ(BoxText(kPeer).count(text), 1) << "opening the row adds nothing";
    testsupport::Screenshot(Main(), QStringLiteral("endtoend_conversations_redelivered"));
}

// 1,000 pushes over three conversations while the user switches between them: the open box
// takes its texts as they come, the others when they are opened again (older unread rows as the
// reader scrolls up to them); every text in its own box exactly once, and the last row opened
// ends with nothing unread.
TEST_F(ConversationsEndToEnd, DISABLED_AThousandPushesWhileSwitchingRows)
{
    ASSERT_NO_FATAL_FAILURE(OpenMessages());
    constexpr int kPushes = 1000;
    const QString third = QStringLiteral("10003");
    const QStringList peers{kPeer, kGroup, third};
    const auto tag = [](int i) { return QStringLiteral("[m%1]").arg(i, 4, 10, QLatin1Char('0')); };
    int last = 0;
    for (int i = 0; i < kPushes; ++i) {
        const int conversation = i % 3;
        if (conversation == 0)
            last = PushPerson(kPeer, tag(i));
        else if (conversation == 1)
            last = PushGroup(tag(i));
        else
            last = PushPerson(third, tag(i));
        ASSERT_GT(last, 0) << i;
        // The pushes come while the window's timers run, as on a busy line.
        if (i % 10 == 9) {
            ASSERT_TRUE(testsupport::PassTimerOf(1));
        } else {
            QCoreApplication::processEvents();
        }
        if (i % 50 == 49 && RowOf(peers[(i / 50) % 3]) >= 0)
            Select(peers[(i / 50) % 3]);
    }
    ASSERT_TRUE(WaitForAcknowledged(last));
    ASSERT_TRUE(testsupport::DrainQueued());
    // As a reader: each conversation opened in turn and scrolled up until its first text shows.
    // Only the box on show writes the older rows of a long batch (how long depends on how far
    // the list's reloads fell behind the pushes), so a box hidden behind another is not waited on.
    // A box left at its newest rows while another conversation showed kept only a screenful of
    // them: once nothing is left to write above, "更多消息" reads the older ones back.
    for (int c = 0; c < 3; ++c) {
        Select(peers[c]);
        const auto complete = [&] {
            ScrollToTheTop(peers[c]);
            const QString text = BoxText(peers[c]);
            auto* box = qobject_cast<TChatBox*>(Rows().Row(RowOf(peers[c])).box.data());
            if (box && !text.contains(tag(c)) && !box->WritingRowsAbove())
                QTest::mouseClick(box->MoreMessagesLink(), Qt::LeftButton);
            for (int i = c; i < kPushes; i += 3)
                if (!text.contains(tag(i)))
                    return false;
            return true;
        };
        ASSERT_TRUE(QTest::qWaitFor(complete, 60000)) << peers[c].toStdString();
    }
    // A text written twice by mistake comes from what the pushes queued, or from the rows above
    // the open box written a slice per turn.
    auto* openBox = qobject_cast<TChatBox*>(Rows().Row(RowOf(frame_->CurrentConversationId())).box.data());
    ASSERT_NE(openBox, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openBox->RowsAboveDue(); }, 20000));
    ASSERT_TRUE(testsupport::DrainQueued());

    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(peers[c].toStdString());
        const QString text = BoxText(peers[c]);
        for (int i = 0; i < kPushes; ++i)
            ASSERT_EQ(text.count(tag(i)), i % 3 == c ? 1 : 0) << tag(i).toStdString();
    }
    const QString open = frame_->CurrentConversationId();
    ASSERT_TRUE(peers.contains(open));
    EXPECT_EQ(Rows().Row(RowOf(open)).record.count, 0);
    const QString openId = DbMsgListGetId(open);
    EXPECT_EQ(DbMsgUnreadCount(openId) + DbGroupMsgUnreadCount(openId), 0);
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail").toInt()
                  + Shell("select count(*) from tbmessagegroupdetail").toInt(),
              kPushes + 1)
        << "and the welcome message";
}

// A message of a megabyte: its box shows the head and a link; a click on the link opens the
// whole message with the keyboard in it, so Escape typed next closes it, and the main window
// has the keyboard again.
TEST_F(ConversationsEndToEnd, DISABLED_TheWholeOfALongMessageOpensWithTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(OpenMessages());
    const QString text = QStringLiteral("开头 ") + QStringLiteral("abcdefg ").repeated(120'000);
    ASSERT_TRUE(WaitForAcknowledged(PushPerson(kPeer, text)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(kPeer) >= 0; }, 20000));
    Select(kPeer);
    const auto* box = qobject_cast<TChatBox*>(Rows().Row(RowOf(kPeer)).box.data());
    ASSERT_NE(box, nullptr);
    TRichEditURL* view = box->HistoryView();
    const QString caption = LoadResText(5244).section(u'%', 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->toPlainText().contains(caption); }, 20000));
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isActiveWindow(); }, 5000));

    const auto wholeWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TfrmWholeMessage*>(w); window && window->isVisible())
                return window;
        }
        return static_cast<TfrmWholeMessage*>(nullptr);
    };
    QTextCursor at(view->document());
    at.setPosition(int(view->toPlainText().indexOf(caption)) + 1);
    // The box scrolls to its newest row once laid out: the link is then in sight.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->viewport()->rect().contains(view->cursorRect(at).center()); }, 5000));
    testsupport::Screenshot(Main(), QStringLiteral("endtoend_wholemessage_link"));
    const QPoint point = view->viewport()->mapToGlobal(view->cursorRect(at).center());
    const auto clicked = testsupport::Run(
        "xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1"});
    ASSERT_EQ(clicked.exitCode, 0) << clicked.err.constData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wholeWindow() != nullptr; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeWindow()->isActiveWindow(); }, 5000))
        << "the whole message has the keyboard";
    const auto typed = testsupport::Run("xdotool", {"key", "Escape"});
    ASSERT_EQ(typed.exitCode, 0) << typed.err.constData();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeWindow() == nullptr; }, 5000)) << "Escape closed it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Main().isActiveWindow(); }, 5000));
    if (TfrmWholeMessage* left = wholeWindow())
        left->close();
}

}  // namespace

// The cases above run only under Xvfb: each is started again in a child of this program.
namespace {

void RunUnderXvfb(const char* name)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("sqlite3");
    const auto r = testsupport::RunOnOwnDisplay(
        QStringList{"QT_QPA_PLATFORM=xcb"}
            + testsupport::ThisProgramWith(
                QStringLiteral("ConversationsEndToEnd.DISABLED_%1").arg(QLatin1String(name))),
        240000, {1280, 900});
    EXPECT_EQ(r.exitCode, 0) << r.out.right(4000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(4000).constData();
}

}  // namespace

TEST(ConversationsUnderXvfb, PushesGiveRowsInOrderWithDotsAndNoHiddenBoxes)
{
    RunUnderXvfb("PushesGiveRowsInOrderWithDotsAndNoHiddenBoxes");
}

TEST(ConversationsUnderXvfb, AMessageDeliveredTwiceIsStoredAndShownOnce)
{
    RunUnderXvfb("AMessageDeliveredTwiceIsStoredAndShownOnce");
}

TEST(ConversationsUnderXvfb, TheWholeOfALongMessageOpensWithTheKeyboard)
{
    TESV_NEED_TOOL("xdotool");
    RunUnderXvfb("TheWholeOfALongMessageOpensWithTheKeyboard");
}

TEST(ConversationsUnderXvfb, AThousandPushesWhileSwitchingRows)
{
    RunUnderXvfb("AThousandPushesWhileSwitchingRows");
}
