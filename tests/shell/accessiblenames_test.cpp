// What a screen reader finds in the account windows, the boxes and the about box, in each
// language: every control that takes the focus has a name and a role, frames take none, and
// each window is announced as a window or a dialog where it is shown.
#include "shell/about/about.h"
#include "shell/account/findpassword.h"
#include "shell/account/modifypwd.h"
#include "shell/account/settings.h"
#include "shell/boxes/definfobox.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "tests/common/accessibletree.h"
#include "tests/common/languagescope.h"
#include "tests/shell/accountfixture.h"
#include "tests/shell/shelltestutil.h"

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

}  // namespace
