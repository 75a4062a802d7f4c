// The keys of the group dialogs: Enter takes the default button, Escape the cancel one, a
// multi-line text keeps its Enter, and Tab goes through the dialog in reading order.
#include "groups/join/groupjoinmessage.h"
#include "shell/controls/buttonlabel.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sends single keys to a chosen widget of the join-message dialog and checks whether it closes,
// with which result, and what became of the text. A table of cases drives the first test with a
// new dialog each time, because a closing key ends the dialog; the second test follows Tab from
// the message through the two buttons.
struct KeyCase {
    const char* name;
    int focus;  // 0 the message, 1 the OK button, 2 the cancel button
    Qt::Key key;
    int result;  // -1: the dialog stays open
};

TEST(GroupJoinMessageKeys, EnterAndEscapeAnswerAsTheButtonsDo)
{
    // Escape must give 2, the cancel button's result, and not the 0 of QDialog's own reject.
    const KeyCase cases[] = {
        {"Enter in the message breaks the line", 0, Qt::Key_Return, -1},
        {"Escape in the message cancels", 0, Qt::Key_Escape, 2},
        {"Enter on OK sends", 1, Qt::Key_Return, 1},
        {"keypad Enter on OK sends", 1, Qt::Key_Enter, 1},
        {"Enter on cancel cancels", 2, Qt::Key_Return, 2},
        {"Space on cancel cancels", 2, Qt::Key_Space, 2},
        {"Escape on OK cancels", 1, Qt::Key_Escape, 2},
    };
    for (const KeyCase& c : cases) {
        TfrmGroupjoinmessage dlg(nullptr);
        dlg.show();
        dlg.activateWindow();
        dlg.MessageEdit()->setPlainText(QStringLiteral("我是"));
        // setPlainText leaves the cursor at the start; at the end, Enter gives "我是\n" as checked
        // below.
        dlg.MessageEdit()->moveCursor(QTextCursor::End);
        QWidget* focus = c.focus == 0 ? static_cast<QWidget*>(dlg.MessageEdit())
                                      : (c.focus == 1 ? static_cast<QWidget*>(dlg.OkButton()) : dlg.CancelButton());
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, c.key);
        if (c.result < 0) {
            EXPECT_TRUE(dlg.isVisible()) << c.name;
            EXPECT_EQ(dlg.Message(), QStringLiteral("我是\n")) << c.name;
        } else {
            EXPECT_FALSE(dlg.isVisible()) << c.name;
            EXPECT_EQ(dlg.result(), c.result) << c.name;
            // A key that closes the dialog must not also type into the message.
            EXPECT_EQ(dlg.MessageEdit()->toPlainText(), QStringLiteral("我是")) << c.name;
        }
    }
}

TEST(GroupJoinMessageKeys, TabGoesFromTheMessageToOkThenCancel)
{
    TfrmGroupjoinmessage dlg(nullptr);
    dlg.show();
    dlg.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, 5000));
    dlg.MessageEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dlg.MessageEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg.OkButton());
    EXPECT_EQ(dlg.MessageEdit()->toPlainText(), QString()) << "no tab character typed";
    QTest::keyClick(dlg.OkButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg.CancelButton());
}

}  // namespace
