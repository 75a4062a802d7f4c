#include "core/store/localdb.h"
#include "core/store/storelock.h"
#include "tests/chat/conversationfixture.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace conversationtest;

// A store of more conversations than the first load reads in one turn, two of each last
// message time.
class ConversationFirstLoad : public ConversationStore {
protected:
    static constexpr int kStored = 1'234;

    void SetUp() override
    {
        ConversationStore::SetUp();
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction transaction(LocalDb());
        for (int i = 0; i < kStored; ++i)
            Conversation(Peer(i), 0, QStringLiteral("name %1").arg(i), 5 + (kStored - i) / 2);
        transaction.Commit();
    }

    static QString Peer(int i) { return QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')); }

    // The frame shown; `atFirstRows` runs in the turn after the first stored rows came in.
    void Open(const std::function<void()>& atFirstRows)
    {
        frame_ = std::make_unique<TfmMessage>();
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(frame_->Model(), &QAbstractItemModel::rowsInserted, frame_.get(),
                                 [this, once, atFirstRows] {
                                     if (frame_->Model()->Count() <= frame_->PinnedRowCount())
                                         return;
                                     QObject::disconnect(*once);
                                     rowsAtFirst_ = frame_->Model()->Count() - frame_->PinnedRowCount();
                                     QTimer::singleShot(0, frame_.get(), atFirstRows);
                                 });
        frame_->resize(900, 560);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->FirstLoadPending(); }, 10000));
    }

    // The peers below the pinned rows, from the top.
    QStringList Conversations() { return Order().mid(Frame().PinnedRowCount()); }

    int rowsAtFirst_ = 0;
};

// The rows come a part at a time, newest first, and end as one list of every stored
// conversation in the store's order, the newest selected.
TEST_F(ConversationFirstLoad, EveryStoredConversationComesOnceNewestFirst)
{
    bool pendingAtFirstRows = false;
    Open([&] { pendingAtFirstRows = frame_->FirstLoadPending(); });

    EXPECT_TRUE(pendingAtFirstRows);
    EXPECT_GT(rowsAtFirst_, 0);
    EXPECT_LT(rowsAtFirst_, kStored);
    QStringList stored;
    for (const auto& item : DbMsgListFind(QString()))
        stored.prepend(item.senduserid);
    EXPECT_EQ(Conversations(), stored);
    EXPECT_EQ(SelectedPeer(), Peer(kStored - 1));
}

// A row the user clicks while the rest still comes stays the one selected, with its box shown.
TEST_F(ConversationFirstLoad, RowClickedWhileRowsComeStaysSelected)
{
    QString clicked;
    Open([&] {
        const int row = frame_->PinnedRowCount() + 3;
        clicked = frame_->Model()->Row(row).record.senduserid;
        QListView* list = frame_->ConversationList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(frame_->Model()->index(row)).center());
    });

    ASSERT_FALSE(clicked.isEmpty());
    EXPECT_EQ(SelectedPeer(), clicked);
    EXPECT_EQ(Frame().CurrentConversationId(), clicked);
    ASSERT_NE(Frame().ShownBox(), nullptr);
    EXPECT_EQ(Frame().ShownBox(), RowOf(clicked).box.data());
    EXPECT_EQ(Conversations().size(), kStored);
}

// A new sender's conversation stored and announced while the rows come is in the list once
// they are all in, at the top, and no row comes twice.
TEST_F(ConversationFirstLoad, ConversationAnnouncedWhileRowsComeJoinsTheList)
{
    Open([&] {
        Conversation(QStringLiteral("newcomer"), 0, QStringLiteral("Newcomer"), 1);
        frame_->ReloadConversations(QStringLiteral("newcomer"));
    });

    const QStringList rows = Conversations();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), QStringLiteral("newcomer"));
    EXPECT_EQ(rows.size(), kStored + 1);
    EXPECT_EQ(QSet<QString>(rows.cbegin(), rows.cend()).size(), rows.size());
}

}  // namespace
