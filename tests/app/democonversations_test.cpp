// Each demo account's first login against the stand-in's demo data: every conversation the
// user opens shows both sides, the messages the reader wrote among those he received, in the
// order they were written.
#include "tests/app/loggedinprogram.h"

#include "chat/boxes/chatbox.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "core/text/restext.h"
#include "shell/areas/arearegistry.h"
#include "shell/richtext/richediturl.h"

#include <QListView>

#include <algorithm>
#include <vector>

namespace {

// Trimmed before the comparison, because HeaderAbove trims the line it returns; a header holding
// nothing but this text still matches.
constexpr int kOwnHeaderText = 550;  // "我 "

// The test searches the history line by line, so a text has to lie within one shown line; one that
// spans a line break would never be found.
struct DemoLine {
    const char* text;  // a part of the message without its emoji
    bool own;          // the reader wrote it
};

// `name` becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores. `lines` is listed in the order written, which the test checks.
struct DemoConversationCase {
    const char* name;
    const char* email;
    const char* conversation;  // the id the reader keeps it under
    std::vector<DemoLine> lines;
};

class DemoConversations : public LoggedInProgram, public ::testing::WithParamInterface<DemoConversationCase> {
protected:
    DemoConversations() : LoggedInProgram({"--demo-conversations"}) {}
};

// The line above `at` that is not empty: the message's header.
QString HeaderAbove(const QStringList& lines, qsizetype at)
{
    while (--at >= 0)
        if (!lines[at].trimmed().isEmpty())
            return lines[at].trimmed();
    return {};
}

TEST_P(DemoConversations, OpenedConversationHoldsBothSidesInOrder)
{
    const DemoConversationCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogIn(1, QString::fromUtf8(c.email)));
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
    ASSERT_NE(frame, nullptr);
    TConversationModel& rows = *frame->Model();
    const QString conversation = QString::fromUtf8(c.conversation);
    // FindRow gives a negative number until the conversation is listed, so the click below must
    // wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.FindRow(conversation) >= 0; }, 20000));

    QListView* list = frame->ConversationList();
    const QModelIndex index = rows.index(rows.FindRow(conversation));
    // Scrolled into view first: the click goes to the row's centre in viewport coordinates, which
    // would miss a row outside the visible part.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    // Checked without a wait, so the click itself has to make the conversation current.
    ASSERT_EQ(frame->CurrentConversationId(), conversation);
    // Finds the row and its box afresh on each call, since the box may not exist yet while the
    // test polls. Without a box the text is empty, which simply keeps the wait going.
    const auto boxText = [&] {
        auto* box = qobject_cast<TChatBox*>(rows.Row(rows.FindRow(conversation)).box.data());
        return box ? box->HistoryView()->toPlainText() : QString();
    };
    const auto holdsAll = [&] {
        const QString text = boxText();
        for (const DemoLine& line : c.lines)
            if (!text.contains(QString::fromUtf8(line.text)))
                return false;
        return true;
    };
    // Does not end the test on a timeout, so the loop below can still name the first line that is
    // missing.
    EXPECT_TRUE(QTest::qWaitFor(holdsAll, 20000)) << boxText().toStdString();

    const QStringList shown = boxText().split(QLatin1Char('\n'));
    const QString ownHeader = LoadResText(kOwnHeaderText).trimmed();
    // One below the first index, so a message on row 0 passes the order check.
    qsizetype previous = -1;
    for (const DemoLine& line : c.lines) {
        SCOPED_TRACE(line.text);
        // Takes the first line that contains the text. A short one such as "收到" must therefore not
        // occur in an earlier message of the same conversation.
        const auto at = std::find_if(shown.cbegin(), shown.cend(),
                                     [&](const QString& l) { return l.contains(QString::fromUtf8(line.text)); });
        ASSERT_NE(at, shown.cend());
        const qsizetype row = at - shown.cbegin();
        EXPECT_GT(row, previous) << "in the order written";
        // Compares in both directions: the reader's message must have the own header, and a
        // message received must not.
        EXPECT_EQ(HeaderAbove(shown, row).startsWith(ownHeader), line.own) << HeaderAbove(shown, row).toStdString();
        previous = row;
    }
}

// The two accounts mirror each other: the talk between demo and zhangsan appears in both with
// every `own` flag reversed, and in G1 "本周例会议程见附件" is demo's own line but a received one for
// zhangsan.
INSTANTIATE_TEST_SUITE_P(
    Accounts, DemoConversations,
    ::testing::Values(
        DemoConversationCase{
            "demo_person_zhangsan",
            "demo@example.com",
            "P3",
            {{"明天的客户拜访资料准备好了吗", false}, {"准备好了，晚点发给你", true}, {"好的，谢谢！", false}}},
        DemoConversationCase{
            "demo_person_lisi",
            "demo@example.com",
            "10002",
            {{"我们想订一批展台", false}, {"收到，价格没问题", true}, {"周五下午方便通个电话吗", false}}},
        DemoConversationCase{
            "demo_group",
            "demo@example.com",
            "G1",
            {{"新版产品手册已经上传", false}, {"本周例会议程见附件", true}, {"周五的例会改到三点", false}}},
        DemoConversationCase{
            "zhangsan_person_demo",
            "zhangsan@example.com",
            "10001",
            {{"明天的客户拜访资料准备好了吗", true}, {"准备好了，晚点发给你", false}, {"好的，谢谢！", true}}},
        DemoConversationCase{"zhangsan_group",
                             "zhangsan@example.com",
                             "G1",
                             {{"新版产品手册已经上传", false}, {"收到", true}, {"本周例会议程见附件", false}}},
        DemoConversationCase{"zhangsan_fixed_group",
                             "zhangsan@example.com",
                             "FG113",
                             {{"部门例会纪要已发到邮箱", true}, {"收到，辛苦了", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
