// Every chat view heads own and received messages alike: the writer, one blank and the time
// ("HH:mm:ss" today, else with the date), in one weight.
#include "chat/boxes/sendkey.h"
#include "chat/history/historypage.h"
#include "core/text/outsidetext.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/common/casename.h"

#include <QTest>
#include <QTextBlock>

#include <memory>

#include <gtest/gtest.h>

namespace chatheadertest {

using namespace chatboxtest;

// Runs one test body over eight combinations of chat kind, way of writing and day. Write() puts
// one received and one own message into a view, by loading stored rows, by typing and pressing
// Return, or through the history page's writer. HeadersOf() then finds the header lines in the
// finished document by the writer's name, and the test compares their text and weight. The clock
// is fixed before anything is written, so a typed message gets the same time as a stored one.
enum class Writes { StoredRows, TypedAndSent, HistoryPage };

// One row of the table at the end; name becomes the suffix of the test's name.
struct HeaderCase {
    const char* name;
    bool group;
    Writes writes;
    int ownDaysBack;  // the own message's day before today (stored rows only)
};

struct Header {
    QString text;
    int weight;
};

// The header lines of `doc` whose text starts with `writer`, without the state icon a sent
// message carries after its header.
QList<Header> HeadersOf(const QTextDocument* doc, const QString& writer)
{
    QList<Header> found;
    // Matches on the start of the block alone, so a message text beginning with the writer's name
    // would count as a header too; the texts used here must not.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!b.text().startsWith(writer))
            continue;
        QString text = b.text();
        // An embedded picture takes up one replacement character in the block's text. Removing it
        // leaves the blank before it, which trimmed() then takes off.
        text.remove(QChar::ObjectReplacementCharacter);
        found.append({text.trimmed(), chattest::FormatAt(doc, b.position()).fontWeight()});
    }
    return found;
}

class ChatHeaders : public ChatBoxStore, public ::testing::WithParamInterface<HeaderCase> {
protected:
    void SetUp() override
    {
        // The base runs first, so the clock and connection state set here are not overwritten by
        // its own setup.
        ChatBoxStore::SetUp();
        clock_.now = QDateTime(kToday, QTime(9, 5, 7));
        SetChatConnState(nullptr);
    }
    // QDateTime takes day and time as local time, so the expected hours hold when the header is
    // written in local time as well.
    static std::int64_t At(const QDate& day, const QTime& time) { return QDateTime(day, time).toMSecsSinceEpoch(); }

    // The received message at 08:55:07 today and the own one at 09:05:07 on its day, written
    // the way the case says; the view they were written into.
    QTextEdit* Write(const HeaderCase& c)
    {
        const std::int64_t received = At(kToday, QTime(8, 55, 7));
        // With one day back the own message is from 13 December, older than the received one, yet
        // it still comes first in the rows.
        const std::int64_t own = At(kToday.addDays(-c.ownDaysBack), QTime(9, 5, 7));
        if (c.writes == Writes::HistoryPage) {
            tagHistoryQueryParam page;
            if (c.group)
                page.groupRows = QList<tagEnumGroupChatParam>{GroupMsg("c2", 2, own, 0), GroupMsg("c1", 1, received)};
            else
                page.personRows = QList<tagEnumChatParam>{Msg("c2", 2, own, 0), Msg("c1", 1, received)};
            history_ = std::make_unique<QTextEdit>();
            FileActionList links;
            const QList<THistoryRow> rows = HistoryPageRows(page, QStringLiteral("张三"));
            // Writes all rows, from 0 to the size. This path is handed its "today" directly as
            // kToday.
            WriteHistoryRows(history_.get(), rows, 0, int(rows.size()), kToday, links);
            return history_.get();
        }
        const bool typed = c.writes == Writes::TypedAndSent;
        if (c.group) {
            // Held by its concrete type first, because group and person boxes load different row
            // types; box_ then takes it over as the common base.
            auto box = std::make_unique<TfmMsgGroupBox>();
            QList<tagEnumGroupChatParam> rows{GroupMsg("c1", 1, received)};
            // Left out when the message is to be typed, since typing adds it; with both, the view
            // would have two own headers.
            if (!typed)
                rows.prepend(GroupMsg("c2", 2, own, 0));
            box->LoadConversation(rows, QStringLiteral("项目组"), QStringLiteral("g1"));
            box_ = std::move(box);
        } else {
            auto box = std::make_unique<TfmMsgBox>();
            QList<tagEnumChatParam> rows{Msg("c1", 1, received)};
            if (!typed)
                rows.prepend(Msg("c2", 2, own, 0));
            box->LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
            box_ = std::move(box);
        }
        if (typed) {
            box_->InputEdit()->setPlainText(QStringLiteral("早上好"));
            QTest::keyClick(box_->InputEdit(), Qt::Key_Return);
        }
        // The view belongs to box_, which keeps it alive until the test object goes.
        return box_->HistoryView();
    }

    static inline const QDate kToday{2026, 12, 14};
    std::unique_ptr<TChatBox> box_;
    std::unique_ptr<QTextEdit> history_;
};

TEST_P(ChatHeaders, OwnAndReceivedReadAlike)
{
    const HeaderCase& c = GetParam();
    const QTextEdit* view = Write(c);
    // The received name is expected in the form IsolatedName gives it, while the own "我" is
    // expected bare.
    const QString receivedName = IsolatedName(QString::fromUtf8(c.group ? "王五" : "张三"));
    const QList<Header> received = HeadersOf(view->document(), receivedName);
    const QList<Header> own = HeadersOf(view->document(), QStringLiteral("我"));
    ASSERT_EQ(received.size(), 1) << view->toPlainText().toStdString();
    ASSERT_EQ(own.size(), 1) << view->toPlainText().toStdString();
    EXPECT_EQ(received[0].text, receivedName + QStringLiteral(" 08:55:07"));
    EXPECT_EQ(own[0].text,
              c.ownDaysBack == 0 ? QStringLiteral("我 09:05:07") : QStringLiteral("我 2026-12-13 09:05:07"));
    // Compared with each other and not with a fixed weight, so a change of style passes as long as
    // both headers share it.
    EXPECT_EQ(own[0].weight, received[0].weight);
}

// Typed cases have 0 days back, because a message sent now is always today's.
INSTANTIATE_TEST_SUITE_P(ChatViews, ChatHeaders,
                         ::testing::Values(HeaderCase{"person_stored", false, Writes::StoredRows, 0},
                                           HeaderCase{"person_stored_yesterday", false, Writes::StoredRows, 1},
                                           HeaderCase{"person_sent", false, Writes::TypedAndSent, 0},
                                           HeaderCase{"group_stored", true, Writes::StoredRows, 0},
                                           HeaderCase{"group_stored_yesterday", true, Writes::StoredRows, 1},
                                           HeaderCase{"group_sent", true, Writes::TypedAndSent, 0},
                                           HeaderCase{"person_history", false, Writes::HistoryPage, 0},
                                           HeaderCase{"group_history", true, Writes::HistoryPage, 1}),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) {
                             // GoogleTest needs a unique, valid name for each case, so the names
                             // in the table must differ.
                             return testsupport::CaseName(info.param.name);
                         });

}  // namespace chatheadertest
