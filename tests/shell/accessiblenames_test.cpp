// What a screen reader finds in the account windows, the boxes and the about box, in each
// language: every control that takes the focus has a name and a role, frames take none, and
// each window is announced as a window or a dialog where it is shown.
#include "core/text/restext.h"
#include "shell/about/about.h"
#include "shell/account/findpassword.h"
#include "shell/account/modifypwd.h"
#include "shell/account/regaccount.h"
#include "shell/account/settings.h"
#include "shell/boxes/definfobox.h"
#include "shell/boxes/inputbox.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "tests/common/accessibletree.h"
#include "tests/common/languagescope.h"
#include "tests/shell/accountfixture.h"
#include "tests/shell/shelltestutil.h"

#include <QAccessible>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

const WindowCase kWindows[] = {
    {"info box",
     [] {
         auto box = std::make_unique<TfrmDefInfoBox>();
         box->Setup(QStringLiteral("TesVari"), QStringLiteral("确定上载吗?"), 1);
         return std::unique_ptr<QWidget>(std::move(box));
     }},
    {"login", [] { return std::unique_ptr<QWidget>(std::make_unique<TfrmLogin>()); }},
    {"settings",
     [] {
         auto settings = std::make_unique<TfrmSettings>();
         settings->ShowUserInfoPage();
         return std::unique_ptr<QWidget>(std::move(settings));
     }},
    {"about", [] { return std::unique_ptr<QWidget>(std::make_unique<TfrmAbout>()); }},
    {"password box",
     [] {
         auto box = std::make_unique<TfrmInputBox>();
         box->SetPasswordMode(InputEcho::Masked);
         box->SetTexts(LoadResText(460), QString());
         return std::unique_ptr<QWidget>(std::move(box));
     }},
    {"password change", [] { return std::unique_ptr<QWidget>(std::make_unique<TfrmModifyPwd>()); }},
    {"recovery", [] { return std::unique_ptr<QWidget>(std::make_unique<TfmFindPassword>()); }},
};

class AccessibleNames : public AccountWindowFixture {};

TEST_F(AccessibleNames, EveryFocusableControlOfTheAccountWindowsHasANameInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        for (const WindowCase& c : kWindows) {
            SCOPED_TRACE(std::string(c.name) + " " + language.toStdString());
            std::unique_ptr<QWidget> window = c.make();
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            DrainEvents();
            EXPECT_EQ(testsupport::UnnamedControls(window.get()).join(u'\n').toStdString(), "");
        }
    }
}

// Registration and recovery are walked at each of their steps: a step's controls are hidden,
// and so out of the walk, until the step shows.
TEST_F(AccessibleNames, EveryStepOfRegistrationAndRecoveryNamesItsControlsInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const auto expectNamed = [&](QWidget* window, const char* step) {
            DrainEvents();
            EXPECT_EQ(testsupport::UnnamedControls(window).join(u'\n').toStdString(), "")
                << step << " " << language.toStdString();
        };
        TfmRegAccount registration;
        registration.ResetView();
        registration.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&registration));
        expectNamed(&registration, "registration's SMS instruction");
        registration.SmsWaysPanel()->hide();
        registration.MobilePasswordPanel()->show();
        expectNamed(&registration, "registration's new password");
        registration.SelectTab(1);
        expectNamed(&registration, "registration by user name");
        registration.SelectTab(2);
        expectNamed(&registration, "registration by e-mail");

        TfmFindPassword recovery;
        recovery.ResetView();
        recovery.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&recovery));
        recovery.NumberStep()->hide();
        recovery.SmsStep()->show();
        expectNamed(&recovery, "recovery's SMS instruction");
        recovery.SmsStep()->hide();
        recovery.NewPasswordStep()->show();
        expectNamed(&recovery, "recovery's new password");
    }
}

// A screen reader places a dialog where it is shown: the position it reads is the dialog's
// own on the screen, not the corner of the screen.
TEST_F(AccessibleNames, ADialogIsFoundWhereItIsShown)
{
    QWidget owner;
    owner.setGeometry(300, 200, 1000, 700);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    TfrmSettings settings(&owner);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    DrainEvents();
    const QRect reported = QAccessible::queryAccessibleInterface(&settings)->rect();
    EXPECT_NE(reported.topLeft(), QPoint(0, 0));
    EXPECT_EQ(reported, QRect(settings.mapToGlobal(QPoint(0, 0)), settings.size()));
    EXPECT_EQ(reported, settings.geometry());
}

}  // namespace
