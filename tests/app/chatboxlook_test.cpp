// The chat box in the program's own style and palette, as the messages area opens it.
#include "chat/boxes/chatbox.h"
#include "shell/areas/arearegistry.h"
#include "shell/base/skinpalette.h"
#include "shell/base/skinstyle.h"
#include "shell/controls/buttonlabel.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/app/loggedinprogram.h"

#include <QTextEdit>

namespace {

class ChatBoxLook : public LoggedInProgram {
protected:
    ChatBoxLook() : LoggedInProgram({"--demo-conversations"}) {}
};

// The bars of the box colour only their own ground: the button on the title bar is drawn as the
// button it is from the start, not first as part of the bar and then, once the keyboard has
// passed it, as a button.
TEST_F(ChatBoxLook, TheHistoryButtonLooksTheSameBeforeAndAfterTheKeyboardPassesIt)
{
    InstallSkinStyle();
    InstallSkinPalette();
    LogIn();
    driver_.AnswerWith<QDialog>([](QDialog& d) { d.reject(); });
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 10000));
    TChatBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (TChatBox* b : Main().findChildren<TChatBox*>())
                if (b->isVisible() && b->HistoryButton()->isVisible())
                    box = b;
            return box != nullptr;
        },
        10000));
    TButtonLabel* history = box->HistoryButton();
    const QImage before = history->grab().toImage();
    const QColor bar = history->parentWidget()->grab().toImage().pixelColor(1, 1);
    EXPECT_NE(before.pixelColor(0, before.height() / 2), bar) << "the button's border shows against the bar";

    history->setFocus(Qt::TabFocusReason);
    box->findChild<QTextEdit*>()->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(history->hasFocus());
    EXPECT_EQ(history->grab().toImage(), before);
}

}  // namespace
