// A notice names one peer: the list reloads that conversation (and those the store changed
// since) instead of all of them, and must end exactly where a reload of every row ends.
#include "chat/boxes/chatbox.h"
#include "core/store/systemmsgstore.h"
#include "shell/richtext/richediturl.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/casename.h"

#include <QDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

// What the user sees of the list and what the store keeps of it.
struct ListState {
    QStringList rows;  // peer|count|box|open|preview|time, from the top
    QString selected;
    QString current;
    QString shown;         // the peer whose box the right pane shows
    QString boxTexts;      // each box's messages, by peer
    QString storedCounts;  // sqlite3: peer:count of every stored conversation
    QString unreadStored;  // sqlite3: messages still marked unread

    bool operator==(const ListState&) const = default;
};

void PrintTo(const ListState& s, std::ostream* os)
{
    *os << "\n  rows " << s.rows.join(QStringLiteral("\n       ")).toStdString() << "\n  selected "
        << s.selected.toStdString() << ", current " << s.current.toStdString() << ", shown " << s.shown.toStdString()
        << "\n  boxes " << s.boxTexts.toStdString() << "\n  stored " << s.storedCounts.toStdString() << ", unread "
        << s.unreadStored.toStdString();
}

class ConversationOneRow;

struct OneRowCase {
    const char* name;
    QString peerId;  // the notice's peer
    std::function<void(ConversationOneRow&)> change;
    QString top;  // the first conversation row afterwards
};

class ConversationOneRow : public ConversationStore, public ::testing::WithParamInterface<OneRowCase> {
public:
    // What the push store leaves for a person message: the conversation (made when new), the
    // unread message and the conversation's last line, marked unread.
    void Push(const QString& peerId, const QString& text, int minutesAfterNoon = 1)
    {
        if (DbMsgListGetId(peerId).isEmpty())
            Conversation(peerId, 0, QStringLiteral("新朋友 ") + peerId, 0);
        tagEnumChatParam m;
        m.id = ++sn_;
        m.chatid = QStringLiteral("push-%1").arg(sn_);
        m.remark = text;
        m.chatdate = Noon() + minutesAfterNoon * 60'000LL;
        m.chattype = 0;
        m.chatobj = 1;
        ASSERT_EQ(DbMsgAdd(peerId, m, 1), 1);
        ASSERT_EQ(DbMsgListSetLast(peerId, m.chatdate, m.remark, 1, m.id, 0), 1);
    }
    // The user's own message from a box: the conversation's last line, nothing unread, and no
    // notice.
    void Sent(const QString& peerId, const QString& text)
    {
        ASSERT_EQ(DbMsgListSetLast(peerId, Noon() + 30'000, text, 0, -1, -1), 1);
    }
    ManualClock& Time() { return clock_; }

protected:
    // The same list, in a store of its own, after the change and one of the two reloads.
    ListState Run(bool oneRow)
    {
        frame_.reset();
        store_.reset();
        folder_ = home_.Path() + (oneRow ? QStringLiteral("/one/") : QStringLiteral("/all/"));
        EXPECT_TRUE(QDir().mkpath(folder_));
        store_ = std::make_unique<TdmOtherStore>(folder_);
        EXPECT_TRUE(store_->OpenLocalDb());
        clock_.now = QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0));
        sn_ = 0;

        for (int i = 1; i <= 5; ++i)
            Conversation(QStringLiteral("p%1").arg(i), 0, QStringLiteral("联系人%1").arg(i), 60 - 10 * i);
        Conversation(QStringLiteral("g1"), 2, QStringLiteral("讨论组"), 25);
        Frame();
        Select(QStringLiteral("p3"));
        // A row with a box and an unseen message already.
        Push(QStringLiteral("p2"), QStringLiteral("早上好"), -5);
        Frame().ReloadConversations();

        GetParam().change(*this);
        if (oneRow)
            Frame().ReloadConversations(GetParam().peerId);
        else
            Frame().ReloadConversations();
        QCoreApplication::processEvents();
        return State();
    }

    ListState State()
    {
        ListState s;
        for (int row = 0; row < Rows().Count(); ++row) {
            const TConversationRow& r = Rows().Row(row);
            s.rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                          .arg(r.record.senduserid)
                          .arg(r.record.count)
                          .arg(r.box ? 1 : 0)
                          .arg(r.open ? 1 : 0)
                          .arg(r.preview, r.timeText);
            if (r.box && r.box == Frame().ShownBox())
                s.shown = r.record.senduserid;
            if (const auto* box = qobject_cast<const TChatBox*>(r.box.data()))
                s.boxTexts +=
                    r.record.senduserid + QLatin1Char(':') + box->HistoryView()->toPlainText() + QLatin1Char(';');
        }
        s.selected = SelectedPeer();
        s.current = Frame().CurrentConversationId();
        s.storedCounts = Shell(QStringLiteral(
            "select group_concat(p, ',') from (select fsSenduserid||':'||fsCount as p from tbmessagelist order by 1)"));
        s.unreadStored = Shell(QStringLiteral("select count(*) from tbmessagedetail where fsStatus=1"));
        return s;
    }

    int sn_ = 0;
};

TEST_P(ConversationOneRow, EndsAsAReloadOfEveryRow)
{
    const ListState all = Run(false);
    const ListState one = Run(true);
    EXPECT_EQ(one, all);
    ASSERT_GT(one.rows.size(), 1);
    EXPECT_TRUE(one.rows[1].startsWith(GetParam().top + QLatin1Char('|'))) << one.rows[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Notices, ConversationOneRow,
    ::testing::Values(
        OneRowCase{"a new peer's first message", QStringLiteral("p9"),
                   [](ConversationOneRow& t) { t.Push(QStringLiteral("p9"), QStringLiteral("你好")); },
                   QStringLiteral("p9")},
        OneRowCase{"an older row moves up", QStringLiteral("p1"),
                   [](ConversationOneRow& t) { t.Push(QStringLiteral("p1"), QStringLiteral("在吗")); },
                   QStringLiteral("p1")},
        OneRowCase{"the open row", QStringLiteral("p3"),
                   [](ConversationOneRow& t) { t.Push(QStringLiteral("p3"), QStringLiteral("看到了")); },
                   QStringLiteral("p3")},
        OneRowCase{"the row with a dot already", QStringLiteral("p2"),
                   [](ConversationOneRow& t) { t.Push(QStringLiteral("p2"), QStringLiteral("再说一句")); },
                   QStringLiteral("p2")},
        OneRowCase{"a message of the system conversation", QStringLiteral("systemid"),
                   [](ConversationOneRow& t) { t.Push(QStringLiteral("systemid"), QStringLiteral("系统通知")); },
                   QStringLiteral("p2")},
        OneRowCase{"a system notice naming no conversation", QStringLiteral("u7"),
                   [](ConversationOneRow&) { ASSERT_EQ(DbSystemMsgSave(1, QStringLiteral("u7"), 1, 0, QString()), 1); },
                   QStringLiteral("p2")},
        OneRowCase{"the row deleted meanwhile", QStringLiteral("p4"),
                   [](ConversationOneRow&) { ASSERT_EQ(DbMsgListDelete(QStringLiteral("p4"), 0), 1); },
                   QStringLiteral("p2")},
        OneRowCase{"the user's own message, then another's push", QStringLiteral("p4"),
                   [](ConversationOneRow& t) {
                       t.Sent(QStringLiteral("p5"), QStringLiteral("我发的"));
                       t.Push(QStringLiteral("p1"), QStringLiteral("存了，通知还在路上"), -2);
                       t.Push(QStringLiteral("p4"), QStringLiteral("后到的话"), 2);
                   },
                   QStringLiteral("p4")},
        OneRowCase{"a message after midnight", QStringLiteral("p1"),
                   [](ConversationOneRow& t) {
                       t.Time().now = QDateTime(QDate(2026, 12, 15), QTime(0, 5, 0));
                       t.Push(QStringLiteral("p1"), QStringLiteral("新的一天"), 12 * 60 + 5);
                   },
                   QStringLiteral("p1")}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

}  // namespace
