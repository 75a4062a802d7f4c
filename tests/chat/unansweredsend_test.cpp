// A send the service never answers, on a connection whose reads time out because the service
// answers no heartbeat either, and whose session the service dropped: the connection breaks
// with the send unanswered, logs in afresh, and only then is the service's history asked, once;
// it decides. A send the history lacks fails, and "Send again" from its icon, by a click or a
// double click, live or in a box made afresh from the store, sends one fresh frame.
#include "chat/boxes/fmmsgbox.h"
#include "core/store/messagestore.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/chattestview.h"
#include "tests/chat/livechatbox.h"
#include "tests/common/storeshell.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

namespace unansweredsend {

using conntest::Pump;

const QString kPeer = QStringLiteral("20001");
using chatboxtest::kFailedIcon;
using chatboxtest::kSentIcon;
using chatboxtest::kWaitingIcon;
using chatboxtest::SendIcons;

class UnansweredSend : public chattest::LiveSendsOnTestClock {
protected:
    UnansweredSend() { readTimeoutMs_ = 1500; }

    QString Shell(const QString& sql) const
    {
        return testsupport::StoreShell(g_DataFolder + QStringLiteral("tsvwinpc.db"), sql);
    }
    // The own messages of the conversation: service id or not, status, text.
    QString OwnRows()
    {
        return Shell(QStringLiteral("select (fsChatid like 'chat-%') || ':' || fsStatus || ':' || fsRemark"
                                    " from tbmessagedetail where fsChatobj=0 order by fsChatsn"));
    }
    // The types of the stand-in's events, in order, of the kinds this test follows.
    QStringList Events() const
    {
        QStringList types;
        for (const QJsonValue& v : server_->Control({{"op", "events"}})["events"].toArray()) {
            const QJsonObject e = v.toObject();
            const QString type = e["type"].toString();
            if ((type == QStringLiteral("login1") && e["ok"].toBool()) || type == QStringLiteral("history")
                || type == QStringLiteral("chat"))
                types.append(type);
        }
        return types;
    }

    // Sends `text` from a shown box; the stand-in's session is dropped before, so the
    // connection that breaks on the read time-out must log in afresh.
    void SendUnanswered(TfmMsgBox& box, const char* treatment, const QString& text)
    {
        server_->Control({{"op", treatment}, {"count", 1}});
        server_->Control({{"op", "expire_sessions"}});
        box.InputEdit()->setPlainText(text);
        QTest::mouseClick(box.SendButton(), Qt::LeftButton);
        ASSERT_FALSE(server_->WaitEvent("chat").isEmpty());
        ASSERT_TRUE(Pump([&] { return SendIcons(box) != QStringList{kWaitingIcon}; }, 30000));
    }

    // Clicks the failure icon and "Send again" in its menu, or double-clicks the icon, as the
    // window system delivers the clicks (to the menu once it is up).
    static void SendAgainFromIcon(TChatBox& box, bool doubleClick)
    {
        const QPoint icon = chattest::ObjectCentre(*box.HistoryView(), 2);
        ASSERT_FALSE(icon.isNull());
        QWindow* window = box.window()->windowHandle();
        const QPoint at = window->mapFromGlobal(box.HistoryView()->viewport()->mapToGlobal(icon));
        QMenu* menu = box.ResendMenu();
        if (doubleClick) {
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
            return;
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        ASSERT_EQ(menu->actions().size(), 1);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                          menu->actionGeometry(menu->actions().first()).center());
    }
};

TEST_F(UnansweredSend, ADeliveredSendIsLookedUpOnceAfterTheNewLoginAndShowsSent)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), kPeer);
    box.show();
    SendUnanswered(box, "unanswered", QStringLiteral("报价单"));

    EXPECT_EQ(SendIcons(box), QStringList{kSentIcon});
    EXPECT_EQ(box.WaitingSends(), 0);
    EXPECT_EQ(OwnRows(), QStringLiteral("1:0:报价单"));
    const QStringList events = Events();
    EXPECT_EQ(events.count(QStringLiteral("history")), 1) << events.join(' ').toStdString();
    EXPECT_GT(events.indexOf(QStringLiteral("history")), events.lastIndexOf(QStringLiteral("login1")))
        << "asked once the connection logged in again: " << events.join(' ').toStdString();
}

struct SendAgainCase {
    const char* name;
    bool doubleClick;
    bool restart;  // the icon of a box made afresh from the store
};

class UnansweredSendAgain : public UnansweredSend, public ::testing::WithParamInterface<SendAgainCase> {};

TEST_P(UnansweredSendAgain, ALostSendFailsAfterTheHistoryAndItsIconSendsOneFreshFrame)
{
    const SendAgainCase& c = GetParam();
    auto live = std::make_unique<TfmMsgBox>();
    live->resize(640, 480);
    live->LoadConversation({}, QStringLiteral("张三"), kPeer);
    live->show();
    SendUnanswered(*live, "silent", QStringLiteral("报价单"));
    ASSERT_EQ(SendIcons(*live), QStringList{kFailedIcon});
    EXPECT_EQ(server_->CountEvents("history", {{"ok", true}}), 1) << "the history decided";
    EXPECT_EQ(OwnRows(), QStringLiteral("0:%1:报价单").arg(kMsgStatusFailed));

    std::unique_ptr<TfmMsgBox> again;
    if (c.restart) {
        live.reset();
        again = std::make_unique<TfmMsgBox>();
        again->resize(640, 480);
        again->LoadConversation(DbMsgPage(kPeer, 20, PageRows::Newest, -1).value_or(QList<tagEnumChatParam>()),
                                QStringLiteral("张三"), kPeer);
        again->show();
        ASSERT_EQ(SendIcons(*again), QStringList{kFailedIcon});
    }
    TfmMsgBox& box = again ? *again : *live;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    SendAgainFromIcon(box, c.doubleClick);
    // Each send the box starts shows an icon of its own and waits until it is settled.
    ASSERT_TRUE(Pump([&] { return SendIcons(box) == QStringList{kSentIcon} && box.WaitingSends() == 0; }));
    EXPECT_EQ(server_->CountEvents("chat"), 2) << "the first send and one fresh frame";
    EXPECT_EQ(OwnRows(), QStringLiteral("1:0:报价单")) << "once, under the service's id";
}

INSTANTIATE_TEST_SUITE_P(Chat, UnansweredSendAgain,
                         ::testing::Values(SendAgainCase{"Click", false, false},
                                           SendAgainCase{"DoubleClick", true, false},
                                           SendAgainCase{"ClickAfterRestart", false, true},
                                           SendAgainCase{"DoubleClickAfterRestart", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace unansweredsend
