// Messages that share one millisecond (a burst the service wrote at once) show in the order the
// store keeps them, by sequence number: in the open box as they arrive, and in a box built
// from the store after a restart, for a person and for a group.
#include "chat/boxes/chatbox.h"
#include "shell/richtext/richediturl.h"
#include "tests/chat/conversationfixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

constexpr int kBurst = 30;

struct BurstCase {
    const char* name;
    int kind;  // the conversation's: 0 a person, 2 a group
};

class SameMillisecond : public ConversationStore, public ::testing::WithParamInterface<BurstCase> {
protected:
    bool Group() const { return GetParam().kind == 2; }

    // `count` messages "burst N" of one millisecond, numbered from `firstSn` up, stored unread
    // as the push store stores them, and the row's last line set.
    void StoreBurst(const QString& peerId, int firstSn, int count, std::int64_t date)
    {
        for (int sn = firstSn; sn < firstSn + count; ++sn) {
            const QString chatId = QStringLiteral("burst-%1").arg(sn);
            const QString text = QStringLiteral("burst %1").arg(sn);
            if (Group()) {
                tagEnumGroupChatParam m;
                m.id = sn;
                m.chatid = chatId;
                m.chatdate = date;
                m.remark = text;
                m.chatobj = 1;
                m.senderuserid = QStringLiteral("u9");
                m.s101 = QStringLiteral("王五");
                ASSERT_EQ(DbGroupMsgAdd(peerId, m, 1), 1);
            } else {
                tagEnumChatParam m;
                m.id = sn;
                m.chatid = chatId;
                m.chatdate = date;
                m.remark = text;
                m.chatobj = 1;
                ASSERT_EQ(DbMsgAdd(peerId, m, 1), 1);
            }
        }
        ASSERT_EQ(DbMsgListSetLast(peerId, date, QStringLiteral("burst %1").arg(firstSn + count - 1), count, -1, -1),
                  1);
    }

    // The numbers of the burst lines the open box shows, top to bottom.
    QList<int> ShownBurst()
    {
        const auto* box = qobject_cast<const TChatBox*>(Frame().ShownBox());
        EXPECT_NE(box, nullptr);
        QList<int> numbers;
        if (!box)
            return numbers;
        static const QRegularExpression line(QStringLiteral("^burst (\\d+)$"));
        for (const QString& text : box->HistoryView()->toPlainText().split(QLatin1Char('\n')))
            if (const auto m = line.match(text.trimmed()); m.hasMatch())
                numbers.append(m.captured(1).toInt());
        return numbers;
    }
};

QList<int> Rising(int from, int to)
{
    QList<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers.append(n);
    return numbers;
}

TEST_P(SameMillisecond, ShowInSequenceOrderLiveAndAfterARestart)
{
    const QString peer = QStringLiteral("c1");
    Conversation(peer, GetParam().kind, QStringLiteral("报价组"), 10);
    ASSERT_EQ(SelectedPeer(), peer);
    const std::int64_t burst = Noon() - 60'000;

    // Two pushes' worth arrive at the open box, as the start window's notice reloads the list.
    StoreBurst(peer, 1, kBurst / 2, burst);
    Frame().ReloadConversations(peer);
    StoreBurst(peer, kBurst / 2 + 1, kBurst / 2, burst);
    Frame().ReloadConversations(peer);
    EXPECT_EQ(ShownBurst(), Rising(1, kBurst)) << "live";

    // The first page of a box made afresh is the newest few of them.
    frame_.reset();
    ASSERT_EQ(SelectedPeer(), peer);
    const QList<int> page = ShownBurst();
    ASSERT_GE(page.size(), 2);
    EXPECT_EQ(page, Rising(kBurst - int(page.size()) + 1, kBurst)) << "built from the store";
}

INSTANTIATE_TEST_SUITE_P(Chat, SameMillisecond, ::testing::Values(BurstCase{"Person", 0}, BurstCase{"Group", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
