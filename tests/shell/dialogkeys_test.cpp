/*
 * Checks which button a dialog built on TBaseForm presses for Enter and Escape, by sending key
 * clicks to its controls and reading click counts afterwards. KeyDialog supplies the controls and
 * two counters that its buttons raise. One test runs a table of focus, key and modifiers against
 * expected counts; the other covers a disabled default button and a dialog with no buttons
 * assigned. The button handlers close nothing, so a dialog that has gone was closed by the key
 * itself.
 */
#include "shell/base/baseform.h"
#include "shell/controls/buttonlabel.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A dialog with a line edit, a list, a memo, "确定" and "取消"; the buttons count their clicks.
class KeyDialog : public TBaseForm {
public:
    KeyDialog()
    {
        resize(300, 200);
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 200, 24);
        list = new QListWidget(this);
        list->addItems({QStringLiteral("一"), QStringLiteral("二")});
        list->setGeometry(10, 40, 200, 50);
        memo = new QPlainTextEdit(this);
        memo->setGeometry(10, 95, 200, 50);
        ok = new TButtonLabel(this);
        ok->setGeometry(10, 160, 80, 26);
        ok->SetCaption(QStringLiteral("确定"));
        cancel = new TButtonLabel(this);
        cancel->setGeometry(100, 160, 80, 26);
        cancel->SetCaption(QStringLiteral("取消"));
        // The handlers only count, so a test can tell a pressed button from a dialog that closed
        // by itself.
        connect(ok, &QAbstractButton::clicked, this, [this] { ++okClicks; });
        connect(cancel, &QAbstractButton::clicked, this, [this] { ++cancelClicks; });
    }

    QLineEdit* edit;
    QListWidget* list;
    QPlainTextEdit* memo;
    TButtonLabel* ok;
    TButtonLabel* cancel;
    int okClicks = 0;
    int cancelClicks = 0;
};

TEST(DialogKeys, EnterPressesTheDefaultButtonAndEscapeTheCancelOne)
{
    const struct {
        const char* name;
        // Index into the focus array built in the loop; both must keep the same order.
        int focus;  // 0 edit, 1 list, 2 memo, 3 the cancel button
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int ok;
        int cancel;
    } cases[] = {
        {"Return in the edit", 0, Qt::Key_Return, {}, 1, 0},
        {"keypad Enter in the edit", 0, Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        {"Return in the list", 1, Qt::Key_Return, {}, 1, 0},
        {"Return in the memo is a new line", 2, Qt::Key_Return, {}, 0, 0},
        {"Return on the cancel button presses it", 3, Qt::Key_Return, {}, 0, 1},
        {"Ctrl+Return is no Enter", 0, Qt::Key_Return, Qt::ControlModifier, 0, 0},
        {"Escape in the edit", 0, Qt::Key_Escape, {}, 0, 1},
        {"Escape in the memo", 2, Qt::Key_Escape, {}, 0, 1},
    };
    for (const auto& c : cases) {
        // A new dialog for each case starts both counters at 0, so the expected numbers are those
        // of one key press.
        KeyDialog dialog;
        dialog.SetDefaultButton(dialog.ok);
        dialog.SetCancelButton(dialog.cancel);
        dialog.show();
        QWidget* focus[] = {dialog.edit, dialog.list, dialog.memo, dialog.cancel};
        focus[c.focus]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus[c.focus], c.key, c.modifiers);
        EXPECT_EQ(dialog.okClicks, c.ok) << c.name;
        EXPECT_EQ(dialog.cancelClicks, c.cancel) << c.name;
        EXPECT_TRUE(dialog.isVisible()) << c.name << ": the buttons' own handlers decide";
    }
}

TEST(DialogKeys, GreyedOrMissingButtonsLeaveTheKeysToTheDialog)
{
    KeyDialog greyed;
    greyed.SetDefaultButton(greyed.ok);
    greyed.SetCancelButton(greyed.cancel);
    // The button is still the default one but disabled, so Return must neither click it nor close
    // the dialog.
    greyed.ok->setEnabled(false);
    greyed.show();
    QTest::keyClick(greyed.edit, Qt::Key_Return);
    EXPECT_EQ(greyed.okClicks, 0);
    EXPECT_TRUE(greyed.isVisible());

    // Without a cancel button Escape closes the dialog as its close button does.
    KeyDialog plain;
    // No SetDefaultButton or SetCancelButton call here: Return leaves the dialog open, and the
    // Escape after it closes it without a click on cancel.
    plain.show();
    QTest::keyClick(plain.edit, Qt::Key_Return);
    EXPECT_EQ(plain.okClicks, 0);
    QTest::keyClick(plain.edit, Qt::Key_Escape);
    EXPECT_EQ(plain.cancelClicks, 0);
    EXPECT_FALSE(plain.isVisible());
}

}  // namespace
