#pragma once
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "shell/richtext/richediturl.h"
#include "tests/chat/chattestview.h"
#include "tests/common/fullstore.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/scriptedprompter.h"
#include "tests/core/storefixture.h"
#include "work/facades/chatconnection.h"

#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTextImageFormat>

#include <optional>

namespace chatboxtest {

inline tagEnumChatParam Msg(const QString& chatId, int sn, std::int64_t date, int chatObj = 1)
{
    tagEnumChatParam m;
    m.id = sn;
    m.chatid = chatId;
    m.chatdate = date;
    m.remark = QStringLiteral("text of ") + chatId;
    m.chattype = 1;
    m.chatobj = chatObj;
    return m;
}

inline tagEnumGroupChatParam GroupMsg(const QString& chatId, int sn, std::int64_t date, int chatObj = 1)
{
    tagEnumGroupChatParam m;
    m.id = sn;
    m.chatid = chatId;
    m.chatdate = date;
    m.remark = QStringLiteral("text of ") + chatId;
    m.chatobj = chatObj;
    m.senderuserid = QStringLiteral("u9");
    m.s101 = QStringLiteral("王五");
    return m;
}

inline QStringList Lines(const QTextEdit* view)
{
    return view->toPlainText().split(QLatin1Char('\n'));
}

// The picture file names of the view's objects, in text order.
inline QStringList ObjectPictures(QTextEdit* view)
{
    QStringList names;
    for (int at : chattest::ObjectPositions(view->document())) {
        const QString url = chattest::FormatAt(view->document(), at).toImageFormat().name();
        names.append(url.section(QLatin1Char('/'), -1));
    }
    return names;
}

// The pictures of an own message's send state.
inline const QString kSentIcon = QStringLiteral("icon_msgbox_state_succ.gif");
inline const QString kFailedIcon = QStringLiteral("icon_msgbox_state_err.gif");
inline const QString kWaitingIcon = QStringLiteral("icon_progress_waiting.gif");

// The send-state pictures of the box's received view, in text order.
inline QStringList SendIcons(TChatBox& box)
{
    QStringList icons;
    for (const QString& name : ObjectPictures(box.HistoryView()))
        if (name.startsWith(QStringLiteral("icon_")))
            icons.append(name);
    return icons;
}

// A store with the conversations "p1" (a person) and "g1" (a group), the clock at noon of
// 2026-12-14, the emoji tables loaded and every question recorded. Every operation thread a
// box starts (an upload) has ended before the store and the data folder go.
class ChatBoxStore : public LocalStoreFixture {
protected:
    void SetUp() override
    {
        threads_.emplace();
        LocalStoreFixture::SetUp();
        chattest::LoadEmoji();
        clock_.now = QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0));
        for (const char* partner : {"p1", "g1"}) {
            tagEnumChatPersonParam item;
            item.senduserid = QString::fromLatin1(partner);
            DbMsgListSave(item, 1);
        }
        asked_ = std::make_unique<testsupport::ScriptedPrompter>();
    }
    void TearDown() override
    {
        threads_.reset();
        asked_.reset();
        LocalStoreFixture::TearDown();
    }
    std::int64_t Noon() const { return clock_.now.toMSecsSinceEpoch(); }
    // The texts of the info boxes asked so far.
    QStringList InfoTexts() const
    {
        QStringList texts;
        for (const auto& q : asked_->asked)
            if (q.kind == QStringLiteral("info"))
                texts.append(q.text);
        return texts;
    }

    std::unique_ptr<testsupport::ScriptedPrompter> asked_;
    std::optional<testsupport::JoiningOperationRunner> threads_;
};

// The same for tests of the copies of the user's own messages: a test may fill the store, and
// what it refused is written before the next test.
class OwnCopyStore : public ChatBoxStore {
protected:
    void TearDown() override
    {
        testsupport::SetStoreFull(false);
        RetryOutgoingChats();
        ChatBoxStore::TearDown();
    }
    // The own rows of the conversation: remark, status.
    QString OwnRows() const
    {
        return Shell(QStringLiteral("select fsRemark || ':' || fsStatus from tbmessagedetail"
                                    " where fsChatobj=0 order by fsChatsn"));
    }
};

// The reader scrolls to the top again and again until the box has written every row.
inline bool ReadToTheTop(const TChatBox& box)
{
    QScrollBar* bar = box.HistoryView()->verticalScrollBar();
    return QTest::qWaitFor(
        [&] {
            if (!box.RowsAboveDue()) {
                bar->setValue(bar->maximum());
                bar->setValue(0);
            }
            return !box.WritingRowsAbove();
        },
        20000);
}

}  // namespace chatboxtest
