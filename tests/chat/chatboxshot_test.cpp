// The chat boxes as the user sees them, in every language.
#include "chat/emojipanel/emojipanel.h"
#include "chat/filerows/filerowlist.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"

#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace chatboxtest;

// Draws the person and group chat boxes in each window language and checks the picture by
// measuring it: captions against the width of their controls, areas by the share of one colour,
// scroll bars by their values. Each test sets the language, builds a box, loads made-up rows,
// shows it, and takes a screenshot named after the language. The colour checks need that
// screenshot together with areas mapped into the box's own coordinates, so the box must keep its
// size between the two.
class ChatBoxShot : public ChatBoxStore, public ::testing::WithParamInterface<QString> {};

// Every caption fits its control in the language shown.
void ExpectFits(const QWidget* label, const QString& text)
{
    // Measured with the label's own font, since the same text takes another width in another font.
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(text), label->width()) << text.toStdString();
}

void ExpectFits(const QLabel* label)
{
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
        << label->text().toStdString();
}

TEST_P(ChatBoxShot, PersonBoxWithMessagesFilesAndTheEmojiPanel)
{
    // Stands before the box, so the box is built and, as locals go in reverse order, also
    // destroyed while this language is set.
    testsupport::LanguageScope language(GetParam());
    TfmMsgBox box;
    box.resize(760, 560);
    auto own = Msg("c2", 2, Noon() - 60'000, 0);
    own.remark = QStringLiteral("好的，下午三点见。https://example.org/agenda");
    auto file = Msg("c3", 3, Noon() - 30'000);
    file.remark = QStringLiteral("会议材料在这里");
    tagChatAttachment offered;
    offered.filename = QStringLiteral("会议材料.pdf");
    offered.resid = QStringLiteral("r1");
    offered.size = 123456;
    file.attachfiles = {offered};
    file.attachcount = 1;
    // The rows are handed over newest first: c3 half a minute before noon, c2 a minute before, c1
    // more than six.
    box.LoadConversation({file, own, Msg("c1", 1, Noon() - 400'000)}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.InputEdit()->setPlainText(QStringLiteral("稍等"));
    box.show();
    QCoreApplication::processEvents();
    const QImage shot = testsupport::Screenshot(box, QStringLiteral("chatbox_person_") + GetParam());
    // The picture is in device pixels: at a ratio of 2, the 760 by 560 box gives 1520 by 1120.
    EXPECT_EQ(shot.size(), QSize(760, 560) * shot.devicePixelRatio());
    // The offered file opens the file column; the group box below, which is given no files,
    // reports a width of 8.
    EXPECT_EQ(box.FileColumnWidth(), 300);
    ASSERT_EQ(box.FileRows()->Count(), 1);
    ExpectFits(box.MoreMessagesLink(), box.MoreMessagesLink()->text());
    ExpectFits(box.SendButton(), box.SendButton()->text());
    EXPECT_LE(QFontMetrics(box.HistoryButton()->font()).horizontalAdvance(box.HistoryButton()->Caption()),
              box.HistoryButton()->width());
    // The history and the input are white; the send button's picture is drawn.
    const QRect history(box.HistoryView()->mapTo(&box, QPoint(0, 0)), box.HistoryView()->size());
    // A share and not the whole area, because text and icons cover part of the white.
    EXPECT_GT(testsupport::ColourShare(shot, history, Qt::white, 8), 0.6);
    const QRect send(box.SendButton()->mapTo(&box, QPoint(0, 0)), box.SendButton()->size());
    // A button whose picture failed to draw would leave the area mostly white.
    EXPECT_LT(testsupport::ColourShare(shot, send, Qt::white, 8), 0.5);

    // Opened only after the first picture has been taken and measured, as the panel covers part of
    // the history.
    box.ToggleEmojiPanel();
    ASSERT_TRUE(box.EmojiHolder()->isVisible());
    const QRect panel(box.EmojiHolder()->mapTo(&box, QPoint(0, 0)), box.EmojiHolder()->size());
    EXPECT_EQ(panel.size(), QSize(TfmEmojiPanel::FittingWidth(), TfmEmojiPanel::FittingHeight(8)))
        << "whole rows of pictures, each whole beside the scroll bar";
    EXPECT_EQ(panel.left(), 12);
    EXPECT_LE(panel.bottom(), box.InputEdit()->mapTo(&box, QPoint(0, 0)).y()) << "above the input";
    testsupport::Screenshot(box, QStringLiteral("chatbox_emoji_") + GetParam());
}

// A history longer than the box shows its scroll bar, drawn by the banded style, at the bottom.
TEST_P(ChatBoxShot, PersonBoxWithAScrolledHistory)
{
    testsupport::LanguageScope language(GetParam());
    TfmMsgBox box;
    box.resize(760, 560);
    QList<tagEnumChatParam> rows;
    for (int i = 40; i > 0; --i) {
        // Every third row is the user's own (0), so both sides of a conversation are in the
        // picture.
        auto row = Msg(QStringLiteral("c%1").arg(i), i, Noon() - i * 60'000, i % 3 == 0 ? 0 : 1);
        row.remark = QStringLiteral("第 %1 条消息 see you at ten").arg(i);
        rows.append(row);
    }
    box.LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
    box.show();
    QCoreApplication::processEvents();
    const QImage shot = testsupport::Screenshot(box, QStringLiteral("chatbox_scrolled_") + GetParam());
    const QScrollBar* bar = box.HistoryView()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // A maximum above 0 means the text is taller than the view; without it the next check would
    // compare 0 with 0 and prove nothing.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the newest message is in view";
    // The bar is drawn: its groove and its handle differ.
    const QRect area(bar->mapTo(&box, QPoint(0, 0)), bar->size());
    // The colour at the middle of the bar is the sample. A bar left as one flat area would match
    // it almost everywhere, so at least a twentieth must differ. The point is scaled because
    // pixelColor counts device pixels.
    EXPECT_LT(testsupport::ColourShare(shot, area, shot.pixelColor(area.center() * shot.devicePixelRatio()), 8), 0.95);
}

// Thousands of unread messages: the newest are shown at once; a scroll to the top brings the
// rows next to them, the reader still looking at what he scrolled to.
TEST_P(ChatBoxShot, PersonBoxWithThousandsOfUnreadMessagesScrolledUp)
{
    testsupport::LanguageScope language(GetParam());
    TfmMsgBox box;
    box.resize(760, 560);
    box.show();
    QList<tagEnumChatParam> rows;
    for (int i = 2000; i > 0; --i) {
        // The newest comes first: row 2000 is one minute before noon, row 1 is 2000 minutes before
        // it.
        auto row = Msg(QStringLiteral("c%1").arg(i), i, Noon() - (2001 - i) * 60'000LL, i % 3 == 0 ? 0 : 1);
        row.remark = QStringLiteral("第 %1 条消息 see you at ten").arg(i);
        rows.append(row);
    }
    box.LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
    // The box writes rows in portions from the event loop. The view may be read only when no
    // portion is due, or the first line could still change under the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.RowsAboveDue(); }, 20000));
    testsupport::Screenshot(box, QStringLiteral("chatbox_unread_newest_") + GetParam());
    QTextEdit* view = box.HistoryView();
    // Still true although nothing is due: older rows remain, and they wait for the reader to
    // scroll up.
    EXPECT_TRUE(box.WritingRowsAbove());
    // The text near the top is remembered, to be compared after the next portion has been put
    // above it.
    const QString top = view->document()->begin().next().text();
    // Reaching the top is what makes the next portion due.
    view->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.RowsAboveDue(); }, 20000));
    testsupport::Screenshot(box, QStringLiteral("chatbox_unread_scrolledup_") + GetParam());
    // Had the view not been moved along with the rows put in above, the bar would still stand at
    // 0.
    EXPECT_GT(view->verticalScrollBar()->value(), 0) << "the reader stays with the rows he scrolled to";
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("第 1960 条消息"))) << "the row next to the newest";
    EXPECT_FALSE(view->toPlainText().contains(QStringLiteral("第 1 条消息 "))) << "the oldest wait";
    EXPECT_NE(view->document()->begin().next().text(), top);
}

TEST_P(ChatBoxShot, GroupBoxWithASystemLine)
{
    testsupport::LanguageScope language(GetParam());
    TfmMsgGroupBox box;
    box.resize(760, 560);
    auto system = GroupMsg("c2", 2, Noon() - 50'000);
    // This sender id is what makes the row a system line instead of a message from a member.
    system.senderuserid = QStringLiteral("systemid");
    system.remark = QStringLiteral("李四 加入了讨论组");
    auto contact = GroupMsg("c3", 3, Noon() - 20'000);
    contact.sendertype = 1;
    contact.contactcard101 = QStringLiteral("赵六");
    box.LoadConversation({contact, system, GroupMsg("c1", 1, Noon() - 300'000, 0)}, QStringLiteral("项目讨论组"),
                         QStringLiteral("g1"));
    box.show();
    QCoreApplication::processEvents();
    const QImage shot = testsupport::Screenshot(box, QStringLiteral("chatbox_group_") + GetParam());
    // None of these rows is given a file, so the file column stays at its narrow width.
    EXPECT_EQ(box.FileColumnWidth(), 8);
    const QRect history(box.HistoryView()->mapTo(&box, QPoint(0, 0)), box.HistoryView()->size());
    EXPECT_GT(testsupport::ColourShare(shot, history, Qt::white, 8), 0.6);
    ExpectFits(box.NameLabel());
}

INSTANTIATE_TEST_SUITE_P(Chat, ChatBoxShot, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return testsupport::CaseName(info.param.toStdString());
                         });

}  // namespace
