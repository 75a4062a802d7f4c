/*
 * Lets push tests run TTcpPushStore against a real local store in a temporary folder. A builder
 * function returns a finished frame, Store() hands it to the push store, and two ArrivedWindow
 * objects record what is posted back: start_ is the window named in the call, main_ the one
 * registered as main window. The test then reads the resulting rows through Shell(). Lookups are
 * answered from sources_ and photo_, so a test fills these before it stores the push that needs
 * them.
 */
#pragma once
// A temporary local store with user "u1" logged in, a window that records the messages it
// gets, and builders of push frames (byte by byte, content JSON by the message layer).
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/store/storelock.h"
#include "core/winmsg/winmsg.h"
#include "message/chatjson.h"
#include "message/pushes/pushstore.h"
#include "message/tcpframe.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"
#include "tests/message/pushbuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pushtest {

// Records every window message with its 1028 payload (main thread).
class ArrivedWindow : public QObject {
public:
    struct Msg {
        int msg = 0;
        qintptr wParam = 0;
        qintptr lParam = 0;
        std::optional<tagMsgArrivedParam> arrived;
    };
    ArrivedWindow() : reg_(this) {}
    WinId Id() const { return reg_.Id(); }
    std::vector<Msg> msgs;

    bool event(QEvent* e) override
    {
        // From() gives null for ordinary Qt events. Those go on to QObject::event, which handles
        // timers and deferred deletes.
        WinMsgEvent* m = WinMsgEvent::From(e);
        if (!m)
            return QObject::event(e);
        Msg x{m->msg, m->wParam, m->lParam, {}};
        // The payload is copied because the event does not outlive its delivery. A message with
        // another kind of payload is still recorded, with arrived left empty.
        if (auto* a = m->payload.Get<tagMsgArrivedParam>())
            x.arrived = *a;
        msgs.push_back(x);
        return true;
    }

private:
    WinMsgRegistration reg_;
};

inline QByteArray Content(const QString& text, const QList<tagTcpJsonMsgattachfiles>& files = {})
{
    return BuildChatContentJson(text, files, 0);
}

inline QByteArray CardJson(const QByteArray& cardId, const QByteArray& name)
{
    // The arguments are pasted in without JSON escaping, so a quote or backslash in either one
    // breaks the object.
    return "{\"cardid\":\"" + cardId + "\",\"s101\":\"" + name + "\"}";
}

// 21001, 21101 (and with a company id 21007, 21008).
inline QByteArray PersonPush(std::int32_t command, const QByteArray& chatId, const QByteArray& sender,
                             std::int64_t date, const QByteArray& content, const QByteArray& card = {},
                             const QByteArray& companyId = {})
{
    // The company id goes between content and card. An empty card adds nothing to the frame, not
    // even a length of 0.
    PushBuilder b(command, chatId);
    b.u8(3).fixed(sender, 40).le64(date).u8(1).counted(content);
    if (command == 21007 || command == 21008)
        b.fixed(companyId, 40);
    if (!card.isEmpty())
        b.counted(card);
    return b.frame();
}

// 21002 (with the second id) and 21003.
inline QByteArray GroupPush(std::int32_t command, const QByteArray& chatId, const QByteArray& groupId,
                            const QByteArray& sender, std::int64_t date, const QByteArray& content,
                            const QByteArray& card = {})
{
    PushBuilder b(command, chatId);
    b.fixed(sender, 40).le64(date).u8(0).counted(content).fixed(groupId, 40);
    // The second 40-byte id exists for 21002 alone; the card follows whichever id comes last.
    if (command == 21002)
        b.fixed("extra", 40);
    if (!card.isEmpty())
        b.counted(card);
    return b.frame();
}

inline QByteArray SystemToUserPush(int msgType, const QByteArray& id1, const QByteArray& id2 = "x2",
                                   std::int64_t date = 1'700'000'000'000LL, int companyCount = 0)
{
    const QByteArray json = "{\"companycount\":" + QByteArray::number(companyCount) + ",\"id1\":\"" + id1
        + "\",\"id2\":\"" + id2 + "\",\"msgtype\":" + QByteArray::number(msgType) + "}";
    // The chat id is made from the type alone, sys-3 for type 3, so two pushes of one type share
    // it even when their ids and dates differ.
    return PushBuilder(21004, "sys-" + QByteArray::number(msgType)).fixed({}, 40).le64(date).counted(json).frame();
}

inline QByteArray SystemToGroupPush(const QByteArray& chatId, const QByteArray& groupId, const QByteArray& id1,
                                    const QByteArray& text, std::int64_t date)
{
    const QByteArray json = "{\"content\":\"" + text + "\",\"id1\":\"" + id1 + "\",\"msgtype\":1}";
    // Unlike the push to a user, nothing precedes the date, and the group id closes the frame.
    return PushBuilder(21005, chatId).le64(date).counted(json).fixed(groupId, 40).frame();
}

class PushStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = home_.Path() + QStringLiteral("/data/");
        QDir().mkpath(folder_);
        // If opening fails, the ASSERT leaves SetUp and gtest skips the test body but still runs
        // TearDown, where resetting a null store_ does nothing.
        db_ = std::make_unique<TdmOtherStore>(folder_);
        ASSERT_TRUE(db_->OpenLocalDb());
        tagLoginParam user;
        user.userid = QStringLiteral("u1");
        g_UserInfo.Set(user);
        // The query is recorded before it is answered, so lookedUp_ also shows ids that sources_
        // lacks.
        lookups_.chatSourceInfo = [this](const QString& id, int kind) -> std::optional<tagGetChatSoureinfoParam> {
            lookedUp_.push_back({id, kind});
            if (!sources_.contains(id))
                return std::nullopt;
            return sources_.value(id);
        };
        lookups_.cardPhoto = [this](const QString&) { return photo_; };
        store_ = std::make_unique<TTcpPushStore>(lookups_);
        store_->SetMainWindow(main_.Id());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the push store is gone before the database it
        // was built on.
        store_.reset();
        db_.reset();
        g_UserInfo.Clear();
    }

    int Store(const QByteArray& frame)
    {
        // The result of FrameCommand is used without a test, so the frame must be long enough to
        // hold a command.
        const int v = store_->StorePush(start_.Id(), *FrameCommand(frame), frame);
        // No event loop runs here, so posted window messages are delivered by hand; otherwise msgs
        // would still lack them when the test looks.
        QCoreApplication::sendPostedEvents();
        return v;
    }
    // One value (or several, "|"-separated columns, rows by line) read with the sqlite3 shell.
    QString Shell(const QString& sql) const
    {
        return testsupport::StoreShell(folder_ + QStringLiteral("tsvwinpc.db"), sql);
    }

    testsupport::TempHome home_;
    QString folder_;
    std::unique_ptr<TdmOtherStore> db_;
    TPushServiceLookups lookups_;
    QHash<QString, tagGetChatSoureinfoParam> sources_;
    std::vector<std::pair<QString, int>> lookedUp_;
    QString photo_;
    ArrivedWindow start_;
    ArrivedWindow main_;
    std::unique_ptr<TTcpPushStore> store_;
};

}  // namespace pushtest
