// The emoji panel of a chat box from the keyboard alone: Enter or Space on 表情 hands the
// keyboard to the panel's tabs, Tab goes on to the pictures and then to the box's next
// control, Enter puts the framed picture into the input, Escape gives the keyboard back to
// 表情, and a panel the focus has left closes.
#include "chat/emoji/emojidict.h"
#include "chat/emojipanel/emojipanel.h"
#include "chat/emojipanel/emojisheet.h"
#include "chat/richtext/emojiobjects.h"
#include "shell/base/focusframebutton.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace emojikeys {

using namespace chatboxtest;

// The characters of an emoji key ("1f600", "0030_20e3").
QString Characters(const QString& key)
{
    // "0030_20e3" gives the digit zero followed by U+20E3, two code points; "1f600" gives one. The
    // keys must be valid hex, as nothing checks them here.
    QString text;
    for (const QString& point : key.split(u'_'))
        text += QString::fromUcs4(std::u32string(1, char32_t(point.toUInt(nullptr, 16))).c_str());
    return text;
}

// Sets up a shown box with one message, its window active. The panel is looked up inside the box
// and belongs to it, so panel_ is not deleted here.
class EmojiKeys : public ChatBoxStore {
protected:
    void SetUp() override
    {
        ChatBoxStore::SetUp();
        box_.LoadConversation({Msg("c1", 1, Noon())}, QStringLiteral("张三"), QStringLiteral("p1"));
        box_.resize(800, 600);
        box_.show();
        box_.activateWindow();
        // Fatal: without an active window QApplication::focusWidget() is null, and the key presses
        // below go to it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box_));
        panel_ = box_.EmojiHolder()->findChild<TfmEmojiPanel*>();
        ASSERT_TRUE(panel_);
    }

    // Tab from the input to 表情, then `key` on it.
    void OpenFromTheKeyboard(Qt::Key key = Qt::Key_Return)
    {
        box_.InputEdit()->setFocus(Qt::MouseFocusReason);
        // tabs_ is not reset between calls, so one test may press Tab 40 times in all here; the
        // limit ends the loop if the button is never reached.
        while (!box_.EmojiButton()->hasFocus() && tabs_++ < 40)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(box_.EmojiButton()->hasFocus()) << "Tab reaches 表情";
        QTest::keyClick(box_.EmojiButton(), key);
        ASSERT_TRUE(box_.EmojiHolder()->isVisible());
    }
    bool PanelOpen() const { return box_.EmojiHolder()->isVisible(); }
    static QWidget* Focus() { return QApplication::focusWidget(); }

    TfmMsgBox box_;
    TfmEmojiPanel* panel_ = nullptr;
    int tabs_ = 0;
};

TEST_F(EmojiKeys, EnterOnTheButtonHandsTheKeyboardToTheTabsThenThePicturesWhichEnterInserts)
{
    // Both rounds use the same box, so the second also shows that the panel opens again after an
    // insertion.
    for (const Qt::Key opener : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(opener == Qt::Key_Return ? "Enter" : "Space");
        // Leaves the picture as the only content for the comparison at the end of the round.
        box_.InputEdit()->clear();
        OpenFromTheKeyboard(opener);
        ASSERT_EQ(Focus(), panel_->TabImage(panel_->SelectedTab())) << "the focus is on the chosen tab";

        QTest::keyClick(Focus(), Qt::Key_Right);
        EXPECT_EQ(panel_->SelectedTab(), 1) << "the arrows choose the tabs";
        EXPECT_EQ(Focus(), panel_->TabImage(1));
        // From tab 1 the first press goes to tab 0 and the second wraps round to tab 4.
        QTest::keyClick(Focus(), Qt::Key_Left);
        QTest::keyClick(Focus(), Qt::Key_Left);
        EXPECT_EQ(panel_->SelectedTab(), 4) << "left of the first tab is the last";
        // Also puts the first tab back, from which the next round counts and in whose table the
        // inserted key is looked up.
        QTest::keyClick(Focus(), Qt::Key_Home);
        EXPECT_EQ(panel_->SelectedTab(), 0);

        QTest::keyClick(Focus(), Qt::Key_Tab);
        ASSERT_EQ(Focus(), panel_->Sheet()) << "one Tab from the tabs to the pictures";
        EXPECT_EQ(panel_->Sheet()->HoverCell(), QPoint(0, 0)) << "the keyboard starts on the first picture";
        QTest::keyClick(Focus(), Qt::Key_Right);
        QTest::keyClick(Focus(), Qt::Key_Down);
        // The picture the keyboard is on shows the focus mark.
        const QImage shot = testsupport::Screenshot(box_, QStringLiteral("chatbox_emoji_keyboard"));
        // Right and Down have led from cell (0, 0) to (1, 1), one cell in from the sheet's left
        // and top; the screenshot is of the box, hence the mapping.
        const QRect cell(panel_->Sheet()->mapTo(&box_, QPoint(TEmojiSheet::kCell, TEmojiSheet::kCell)),
                         QSize(TEmojiSheet::kCell, TEmojiSheet::kCell));
        EXPECT_FALSE(testsupport::BoundsOf(shot, kFocusRingDark, 0, cell).isEmpty());
        QTest::keyClick(Focus(), Qt::Key_Return);

        // Cells run row by row, so column 1 of row 1 is one full row plus one.
        const QString key = EmojiTables()[0][TEmojiSheet::kColumns + 1];
        // Compares the input's whole text, with the picture turned back into the characters it
        // stands for.
        EXPECT_EQ(ReplaceEmojiObjects(box_.InputEdit()), Characters(key));
        EXPECT_FALSE(PanelOpen());
        EXPECT_TRUE(box_.InputEdit()->hasFocus()) << "the keyboard goes on typing after the picture";
    }
}

TEST_F(EmojiKeys, EscapeClosesThePanelAndGivesTheKeyboardBackToTheButton)
{
    OpenFromTheKeyboard();
    QTest::keyClick(Focus(), Qt::Key_Escape);
    EXPECT_FALSE(PanelOpen()) << "Escape on the tabs";
    EXPECT_TRUE(box_.EmojiButton()->hasFocus());

    // Works without tabbing again because Escape left the focus on the button.
    QTest::keyClick(Focus(), Qt::Key_Return);
    ASSERT_TRUE(PanelOpen());
    QTest::keyClick(Focus(), Qt::Key_Tab);
    ASSERT_EQ(Focus(), panel_->Sheet());
    QTest::keyClick(Focus(), Qt::Key_Down);
    QTest::keyClick(Focus(), Qt::Key_Escape);
    EXPECT_FALSE(PanelOpen()) << "Escape on the pictures";
    EXPECT_TRUE(box_.EmojiButton()->hasFocus());
    EXPECT_TRUE(box_.isVisible()) << "Escape closed the panel only";
    EXPECT_TRUE(box_.InputEdit()->document()->isEmpty());
}

TEST_F(EmojiKeys, APanelTheFocusHasLeftCloses)
{
    OpenFromTheKeyboard();
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QTest::keyClick(Focus(), Qt::Key_Tab);
    EXPECT_EQ(Focus(), box_.FileButton()) << "after the pictures Tab goes on to 发送文件";
    EXPECT_FALSE(PanelOpen());

    // The closed panel is out of the tab order, so one step back from the file button lands on 表情.
    QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(box_.EmojiButton()->hasFocus());
    QTest::keyClick(Focus(), Qt::Key_Space);
    ASSERT_TRUE(PanelOpen());
    QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(box_.EmojiButton()->hasFocus()) << "Shift+Tab from the tabs goes back to 表情";
    EXPECT_FALSE(PanelOpen());

    QTest::keyClick(Focus(), Qt::Key_Space);
    ASSERT_TRUE(PanelOpen());
    box_.InputEdit()->setFocus(Qt::MouseFocusReason);
    // No event loop runs in between: the panel has to close while the focus changes.
    EXPECT_FALSE(PanelOpen()) << "the focus went elsewhere, as to a dialog";
}

// A click leaves the keyboard where the user types; the panel waits for the mouse.
TEST_F(EmojiKeys, AClickOnTheButtonLeavesTheFocusInTheInput)
{
    box_.InputEdit()->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(box_.EmojiButton(), Qt::LeftButton);
    ASSERT_TRUE(PanelOpen());
    EXPECT_TRUE(box_.InputEdit()->hasFocus());
    QTest::mouseClick(panel_->TabImage(2), Qt::LeftButton);
    // Losing the focus is what closes the panel; never having had it does not.
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(panel_->SelectedTab(), 2);
}

}  // namespace emojikeys
