#pragma once
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "core/base/companycount.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "service/base/requestpace.h"
#include "tests/chat/chattestview.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/scriptedprompter.h"
#include "tests/core/storefixture.h"
#include "work/workers/downloadpool.h"

#include <QListView>
#include <QTest>

#include <algorithm>
#include <memory>

namespace conversationtest {

// A store of the logged-in user "u1" without conversations, the clock at noon of 2026-12-14,
// the emoji tables loaded, every question recorded and every service call failing (the photo
// threads find no logo).
class ConversationStore : public LocalStoreFixture {
protected:
    void SetUp() override
    {
        LocalStoreFixture::SetUp();
        chattest::LoadEmoji();
        clock_.now = QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0));
        asked_ = std::make_unique<testsupport::ScriptedPrompter>();
        http_ = std::make_unique<testsupport::FakeHttpTransport>();
        threads_ = std::make_unique<testsupport::JoiningOperationRunner>();
        g_CompanyCount = 0;
    }
    void TearDown() override
    {
        frame_.reset();
        // The photo downloads of the rows ask the fake transport and write into the data folder. A
        // repeat of a failed one waits its turn (TRequestPace), which the clock standing still
        // never brings: each is let go, as a login would.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                TRequestPace::Instance().Reset();
                return WaitForDownloads(std::chrono::milliseconds(100));
            },
            30000));
        threads_.reset();
        http_.reset();
        asked_.reset();
        g_CompanyCount = 0;
        LocalStoreFixture::TearDown();
    }

    std::int64_t Noon() const { return clock_.now.toMSecsSinceEpoch(); }

    // A stored conversation whose last message came `minutesAgo` before noon.
    static void Conversation(const QString& peerId, int kind, const QString& name, int minutesAgo, int count = 0,
                             const QString& lastChat = QString())
    {
        tagEnumChatPersonParam item;
        item.senduserid = peerId;
        item.senderid = QStringLiteral("card-") + peerId;
        item.sendertype = kind;
        item.name = name;
        item.count = count;
        item.lastchat = lastChat.isEmpty() ? QStringLiteral("last of ") + peerId : lastChat;
        item.lasttime = QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0)).toMSecsSinceEpoch() - minutesAgo * 60'000LL;
        ASSERT_EQ(DbMsgListSave(item, 1), 1);
    }
    // A message of a person conversation; status 1 is unread.
    static void PersonMessage(const QString& peerId, const QString& chatId, int sn, int status)
    {
        tagEnumChatParam m;
        m.id = sn;
        m.chatid = chatId;
        m.remark = QStringLiteral("text of ") + chatId;
        m.chatdate = QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0)).toMSecsSinceEpoch() + sn * 1000LL;
        m.chattype = 1;
        m.chatobj = 1;
        ASSERT_EQ(DbMsgAdd(peerId, m, status), 1);
    }

    // The frame after its first load, shown at the size of the main window's area.
    TfmMessage& Frame()
    {
        if (!frame_) {
            frame_ = std::make_unique<TfmMessage>();
            frame_->resize(900, 560);
            frame_->show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !frame_->FirstLoadPending(); }, 5000));
        }
        return *frame_;
    }
    TConversationModel& Rows() { return *Frame().Model(); }
    const TConversationRow& RowOf(const QString& peerId)
    {
        const int row = Rows().FindRow(peerId);
        EXPECT_GE(row, 0) << peerId.toStdString();
        return Rows().Row(std::max(row, 0));
    }
    // Peer ids of the rows from the top.
    QStringList Order()
    {
        QStringList ids;
        for (int row = 0; row < Rows().Count(); ++row)
            ids.append(Rows().Row(row).record.senduserid);
        return ids;
    }
    int SelectedRow()
    {
        const QModelIndexList rows = Frame().ConversationList()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    QString SelectedPeer()
    {
        const int row = SelectedRow();
        return row < 0 ? QString() : Rows().Row(row).record.senduserid;
    }
    void Select(const QString& peerId)
    {
        const int row = Rows().FindRow(peerId);
        ASSERT_GE(row, 0);
        Frame().ConversationList()->selectionModel()->setCurrentIndex(Rows().index(row),
                                                                      QItemSelectionModel::ClearAndSelect);
    }

    std::unique_ptr<testsupport::ScriptedPrompter> asked_;
    std::unique_ptr<testsupport::FakeHttpTransport> http_;
    std::unique_ptr<testsupport::JoiningOperationRunner> threads_;
    std::unique_ptr<TfmMessage> frame_;
};

}  // namespace conversationtest
