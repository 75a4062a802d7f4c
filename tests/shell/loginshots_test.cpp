/*
 * Renders the login window once for each interface language and checks the picture against the
 * live layout. One dialog is shot twice, first on its input view and then on its progress view.
 * Colour shares are measured in the shot at rectangles that RectIn takes from the widgets, so a
 * shot and the rectangles used on it must come from the same view.
 */
#include "card/cardfonts.h"
#include "core/skin/skinresources.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::ColourShare;

class LoginShots : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        InstallCardFontSubstitutes();
        InitSkinResources();
    }
};

QRect RectIn(const QWidget* w, const QWidget* top)
{
    return {w->mapTo(top, QPoint(0, 0)), w->size()};
}

// Both views of the login window as the user sees them.
TEST_P(LoginShots, InputAndProgressViews)
{
    // Declared before the dialog, so the language is set before the dialog is built and is
    // restored only after the dialog is destroyed.
    testsupport::LanguageScope language(GetParam());
    TfrmLogin dialog;
    TfmLogin& frame = *dialog.LoginFrame();
    frame.LoginNameEdit()->setText(QStringLiteral("13800000000"));
    QImage shot = testsupport::Screenshot(dialog, "login_input_" + GetParam());
    // The rectangles below are in dialog coordinates, so they fit the shot only at one pixel per
    // unit; at a scale of two the shot would be 744 by 704 and the test stops here.
    ASSERT_EQ(shot.size(), QSize(372, 352));
    EXPECT_GT(ColourShare(shot, RectIn(dialog.TitlePanel(), &dialog), TfrmLogin::kTitleColour, 8), 0.6)
        << "the blue title strip";
    const QRect button = RectIn(frame.LoginButtonHolder(), &dialog);
    // Both bounds are needed: a blank white button gives a share near 1 and fails this one, while
    // a picture without any white words gives 0 and fails the next.
    EXPECT_LT(ColourShare(shot, button, Qt::white, 8), 0.5) << "the login button's picture, under white words";
    EXPECT_GT(ColourShare(shot, button, Qt::white, 8), 0.0);
    EXPECT_GE(frame.RememberPasswordBox()->width(), frame.RememberPasswordBox()->sizeHint().width());
    EXPECT_GE(RectIn(frame.RememberPasswordBox(), &dialog).top(), RectIn(frame.PasswordField(), &dialog).bottom())
        << "the check box sits under the password field";
    EXPECT_GE(RectIn(frame.LoginButtonHolder(), &dialog).top(), RectIn(frame.RememberPasswordBox(), &dialog).bottom());
    // Each field leads with its icon, the two icons one above the other.
    const QRect accountIcon = RectIn(frame.AccountKindIcon(), &dialog);
    const QRect passwordIcon = RectIn(frame.PasswordIcon(), &dialog);
    EXPECT_EQ(passwordIcon.x(), accountIcon.x());
    EXPECT_EQ(passwordIcon.size(), accountIcon.size());
    EXPECT_LT(ColourShare(shot, accountIcon, Qt::white, 8), 0.95) << "the account's kind icon is drawn";
    EXPECT_LT(ColourShare(shot, passwordIcon, Qt::white, 8), 0.95) << "the password's icon is drawn";
    EXPECT_EQ(dialog.TitleLabel()->text(), LoadResText(315));
    EXPECT_EQ(dialog.windowTitle(), LoadResText(5000));
    // A caption that is longer in one language must still fit, or it would be cut off.
    EXPECT_GE(frame.ForgotPasswordLink()->width(), frame.ForgotPasswordLink()->sizeHint().width());
    EXPECT_GE(frame.SubmitButton()->width(), frame.SubmitButton()->sizeHint().width());

    frame.ProgressAccountLabel()->setText(QStringLiteral("(+86)13800000000"));
    frame.Views()->setCurrentWidget(frame.ProgressView());
    // The first shot is a finished image that still shows the input view, so a new one is taken
    // after the switch.
    shot = testsupport::Screenshot(dialog, "login_progress_" + GetParam());
    EXPECT_GT(ColourShare(shot, RectIn(frame.ProgressLabel(), &dialog), TfmLogin::kProgressColour, 8), 0.6)
        << "the green progress bar with its words";
    EXPECT_GE(frame.ProgressLabel()->width(), frame.ProgressLabel()->sizeHint().width());
    EXPECT_GE(frame.ProgressAccountLabel()->width(), frame.ProgressAccountLabel()->sizeHint().width());
}

INSTANTIATE_TEST_SUITE_P(Languages, LoginShots, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const auto& info) { return testsupport::CaseName(info.param.toStdString()); });

}  // namespace
