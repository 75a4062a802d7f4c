// The state over a list: a read refused for an expired session is read again by itself once the
// user's login is accepted, as Retry would; any other failure, or rows, wait for the user.
#include "core/net/sessionstanding.h"
#include "core/text/resultcodes.h"
#include "shell/controls/liststate.h"

#include <QListView>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(ListState, ARefusalForTheSessionIsReadAgainOnceTheUsersLoginIsAccepted)
{
    TSessionStanding& standing = TSessionStanding::Instance();
    standing.Reset();
    QListView list;
    TListState state(&list);
    QSignalSpy retries(&state, &TListState::RetryClicked);
    const struct {
        const char* name;
        std::function<void()> show;
        int retries;
    } cases[] = {
        {"expired session", [&] { state.ShowFailed(-903); }, 1},
        {"no answer", [&] { state.ShowFailed(-404505); }, 0},
        {"HTTP 500", [&] { state.ShowFailed(ServiceStatusCode(500)); }, 0},
        {"rows", [&] { state.ShowRows(); }, 0},
        {"expired, then rows",
         [&] {
             state.ShowFailed(-903);
             state.ShowRows();
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        retries.clear();
        c.show();
        standing.UserLoggedIn();
        EXPECT_EQ(retries.size(), c.retries);
    }
    standing.Reset();
}

}  // namespace
