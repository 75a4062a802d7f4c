// A save that meets a refused session tells the user so in a box before anything else: the
// re-login prompt that the refusal brought waits under the box, out of reach while the box is up,
// and comes forward with the focus once the box is answered. Nothing then tells the user who has
// logged in to log in.
#include "cards/designer/fmcard.h"
#include "cards/make/fmmakecard.h"
#include "core/text/resultcodes.h"
#include "shell/areas/arearegistry.h"
#include "shell/boxes/definfobox.h"
#include "shell/boxes/inputbox.h"
#include "shell/controls/buttonlabel.h"
#include "tests/app/loggedinprogram.h"
#include "tests/common/testsupport.h"

#include <QJsonObject>
#include <QLineEdit>

namespace relogin_box_order {

class ReloginBoxOrder : public LoggedInProgram {
protected:
    ReloginBoxOrder() : LoggedInProgram(Options{.ownBoxes = true}) {}

    void RefuseSessions(bool on) const { standin_.Admin("refusesessions", QJsonDocument(QJsonObject{{"on", on}})); }
    // The boxes on screen now.
    static int BoxesShown()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TfrmDefInfoBox*>(w) && w->isVisible();
        return n;
    }
};

TEST_F(ReloginBoxOrder, TheDesignersRefusedSaveShowsItsBoxBeforeThePromptAndNothingAfterTheLogin)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kMakeCard), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    auto* page = dynamic_cast<TfmMakecard*>(Main().AreaFrame(area::kMakeCard));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Settled());
    page->Designer()->LoadCardXml(QString::fromUtf8(
        testsupport::ReadFile(testsupport::SourcePath(QStringLiteral("tests/card/data/one_side.xml")))));
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));

    int boxes = 0;
    bool promptUnderTheBox = false;
    bool promptOutOfReach = false;
    driver_.AnswerWith<TfrmInputBox>([](TfrmInputBox& box) {
        box.Edit()->setText(QStringLiteral("销售名片"));
        QTest::mouseClick(box.OkButton(), Qt::LeftButton);
    });
    driver_.AnswerWith<TfrmDefInfoBox>([&](TfrmDefInfoBox& box) {
        ++boxes;
        EXPECT_EQ(box.Message(), ErrorCodeText(-903));
        if (TfrmLogin* prompt = OpenReloginDialog()) {
            promptUnderTheBox = prompt->windowHandle()->transientParent() != box.windowHandle();
            // A user's click on the prompt while the box is up.
            QLineEdit* password = prompt->LoginFrame()->PasswordEdit();
            QTest::mouseClick(prompt->windowHandle(), Qt::LeftButton, {},
                              password->mapTo(prompt, password->rect().center()));
            promptOutOfReach = !password->hasFocus();
        }
        QTest::mouseClick(box.FirstButton(), Qt::LeftButton);
    });
    RefuseSessions(true);
    QTest::mouseClick(page->ToolButtons()[4], Qt::LeftButton);
    ASSERT_EQ(driver_.Pending(), 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(promptUnderTheBox) << "the refusal's prompt stays under the box";
    EXPECT_TRUE(promptOutOfReach) << "the box is answered first";

    TfrmLogin* prompt = OpenReloginDialog();
    ASSERT_NE(prompt, nullptr) << "the box leads to the login";
    ASSERT_TRUE(HasFocus(*prompt)) << "with the focus";
    RefuseSessions(false);
    ASSERT_TRUE(LogInFromPrompt());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(BoxesShown(), 0) << "nothing about the session once it is back";
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

}  // namespace relogin_box_order
