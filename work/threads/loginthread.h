#pragma once
#include "core/winmsg/workerthread.h"
#include "records/accountrecords.h"

#include <QString>

// One login attempt: fetches the service configuration while this run has none, sends
// "login", sets the server clock offset on the first success and LastMethodResult, then
// posts WM_LOGIN_RESULT to the frame: lParam the code, the payload the reply record
// (std::unique_ptr<tagLoginParam>, null when the reply had none). A failure is named for what
// it was: -404505 a network that failed, kResultServiceStatus a service that answered with an
// HTTP error (wParam its status), kResultUnreadableAnswer an answer that is no login reply (not
// JSON, a value that is no account object, a success without a user id). A terminated thread
// skips what is left and posts nothing, so a closed frame never hears of its login.
class TLoginThread final : public WorkerThread {
public:
    TLoginThread(WinId frame, const QString& account, const QString& password);

    // Hands the thread to the operation runner.
    void Resume();

protected:
    void Execute() override;
    RequestOrigin Origin() const override { return RequestOrigin::User; }

private:
    WinId frame_;
    tagLoginParam request_;
};

// After a successful login, on the main thread: g_UserInfo from the reply with `account`
// (the text that was sent) as its account, and the session password for silent re-login.
void InstallLoggedInAccount(const QString& account, const QString& password, const tagLoginParam& reply);
