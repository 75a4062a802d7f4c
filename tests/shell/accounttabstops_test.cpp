// The start window's account pages, registration and password recovery, in each of their kinds:
// Tab goes only to controls the user sees, so that what is typed after a Tab lands where it shows.
// The login window's own walk is in login_test.cpp.
#include "shell/account/findpassword.h"
#include "shell/account/regaccount.h"
#include "tests/common/keyboardwalk.h"
#include "tests/shell/accountframefixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

class AccountTabStops : public AccountFrameTest {
protected:
    // Walks Tab from the page's first control that takes it, in each kind of account.
    void ExpectEveryStopShows(TfmAccountFrame* page)
    {
        page->move(0, 0);
        ShowActive();
        for (int kind : {0, 1, 2}) {
            SCOPED_TRACE("kind " + std::to_string(kind));
            page->SelectTab(kind);
            QApplication::processEvents();
            QWidget* first = nullptr;
            for (QWidget* w = host.nextInFocusChain(); w && w != &host && !first; w = w->nextInFocusChain())
                if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                    first = w;
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(testsupport::UnseenTabStops(&host, first).toStdString(), "");
        }
    }
};

TEST_F(AccountTabStops, RegistrationStopsOnlyOnWhatShows)
{
    ExpectEveryStopShows(new TfmRegAccount(&host));
}

TEST_F(AccountTabStops, PasswordRecoveryStopsOnlyOnWhatShows)
{
    ExpectEveryStopShows(new TfmFindPassword(&host));
}

}  // namespace
