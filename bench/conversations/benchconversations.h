#pragma once
// What the conversation list benchmarks share: the bench user's message store in a temporary
// data folder, the push store's steps for one person push, and the messages area's frame as
// the main window shows it.
#include "chat/conversations/fmmessage.h"
#include "chat/emoji/emojidict.h"
#include "chat/emoji/emojiresources.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/skin/skinresources.h"
#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storelock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <mutex>

namespace benchconversations {

inline QString Peer(int i)
{
    return QStringLiteral("peer-%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The pictures and emoji the list and the chat boxes draw.
inline void LoadChatResources()
{
    InitSkinResources();
    InitEmojiResources();
    LoadEmojiTables();
}

// The bench user's store; the n-th message is dated `start` plus n times `step` milliseconds.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<TdmOtherStore> store;
    std::int64_t start;
    std::int64_t step;
    int sn = 0;

    Store(std::int64_t start, std::int64_t step) : start(start), step(step)
    {
        tagLoginParam user;
        user.userid = QStringLiteral("bench-user");
        g_UserInfo.Set(user);
        g_DataFolder = dir.path() + QLatin1Char('/');
        store = std::make_unique<TdmOtherStore>(g_DataFolder);
        store->OpenLocalDb();
    }
    ~Store() { g_UserInfo.Clear(); }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A person conversation's row, `unread` messages marked.
    static void SaveRow(int conversation, const QString& name, int unread)
    {
        tagEnumChatPersonParam row;
        row.senduserid = Peer(conversation);
        row.senderid = QStringLiteral("card-") + Peer(conversation);
        row.name = name;
        row.count = unread;
        DbMsgListSave(row, 1);
    }

    // What the push store does for a person push: the row of a new sender when `newSender` names
    // one, the message, then the row's last line and its unread mark, in one commit.
    void Push(int conversation, const QString& text, int status, const QString& newSender = {})
    {
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction transaction(LocalDb());
        ++sn;
        if (!newSender.isEmpty())
            SaveRow(conversation, newSender, 1);
        tagEnumChatParam m;
        m.id = sn;
        m.chatid = QStringLiteral("chat-%1").arg(sn);
        m.chatdate = start + sn * step;
        m.remark = text;
        m.chatobj = 1;
        DbMsgAdd(Peer(conversation), m, status);
        DbMsgListSetLast(Peer(conversation), m.chatdate, m.remark, status, sn, 0);
        transaction.Commit();
    }
};

// The messages area's frame at `size`, shown, after its first load.
inline std::unique_ptr<TfmMessage> ShownFrame(const QSize& size)
{
    auto frame = std::make_unique<TfmMessage>();
    frame->resize(size);
    frame->show();
    while (frame->FirstLoadPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return frame;
}

}  // namespace benchconversations
