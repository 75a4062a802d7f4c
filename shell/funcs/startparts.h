#pragma once
#include "core/winmsg/winmsg.h"
#include "shell/funcs/areaevent.h"
#include "shell/funcs/trayicon.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TSettings;

// How a run of the login dialog ended: the dialog's modal result (1 OK) and its result code
// (>= 0 logged in, 100 logged in with a newer version out, -1 recovery chosen, -2
// registration chosen, -4 this version may no longer log in, other values failures).
struct LoginRun {
    int modalResult = 0;
    int code = 0;
};
// How the login dialog takes the account it is opened with. The numbers are those of the
// remembered-account record's remember field, which the preset goes through.
enum class LoginPreset {
    // The remembered accounts load and the newest one replaces the given account.
    RememberedAccounts = 0,
    // An account just registered or given a new password: its plain password is filled in and
    // no remembered accounts are listed.
    NewPassword = 1,
};
// Runs the login dialog modally over `owner`, preset with the account and password.
using LoginDialogRunner =
    std::function<LoginRun(QWidget* owner, const QString& account, const QString& password, LoginPreset preset)>;

// The registration or password-recovery frame the start window hosts on a panel.
class IAccountPanel {
public:
    virtual ~IAccountPanel() = default;
    // The frame, owned by the parent it was made for.
    virtual QWidget* Widget() = 0;
    virtual void ResetView() = 0;
    // Asked for while it shows: it keeps what it holds (a code the user may have sent, the step
    // reached, the texts typed); only a step holding nothing to lose starts again.
    virtual void ShowAgain() = 0;
    // Called when the user has registered or reset the password; the start window sets it.
    virtual void SetOnDone(std::function<void()> done) = 0;
    // The account and (plain) password to log in with afterwards.
    virtual QString Account() const = 0;
    virtual QString Password() const = 0;
};
using AccountPanelFactory = std::function<std::unique_ptr<IAccountPanel>(QWidget* parent)>;

// What the start window asks of the main window.
class IMainWindowLink {
public:
    virtual ~IMainWindowLink() = default;
    virtual QWidget* Window() = 0;
    virtual void SetUserName(const QString& text) = 0;
    virtual void ShowArea(int area, int flags) = 0;
    virtual void OpenFirstUnread() = 0;
    virtual void ShowExchangeRequests() = 0;
    virtual void OnAreaEvent(AreaEvent kind, bool sound, const QString& text) = 0;
    virtual void FreeAreas() = 0;
    // Leaves the current area (area 0).
    virtual void ClearCurrentArea() = 0;
    // The own photo was stored: redraw it.
    virtual void StartMsgBoxThread() = 0;
    virtual void OpenCardFile(const QString& path) = 0;
    virtual void PlayNotice() = 0;
};

// The start window's collaborators, installed by the program's composition root (tests give
// fakes). Every part may be left empty; the window then does without it.
struct TStartWindowParts {
    std::unique_ptr<ITrayIcon> tray;  // null: the desktop's tray
    LoginDialogRunner runLogin;
    AccountPanelFactory makeRegistration;
    AccountPanelFactory makeRecovery;
    IMainWindowLink* mainWindow = nullptr;  // not owned; outlives the start window
    // The message connection: started after a login with the window that gets 1027 and 1028,
    // stopped (never waiting) at log-out.
    std::function<void(WinId startWindow)> startConnection;
    std::function<void()> stopConnection;
    // The update dialog for login result 100 or -4; the about box.
    std::function<void(QWidget* owner, int code)> showUpdate;
    std::function<void(QWidget* owner)> showAbout;
    // One line per language: hex id, "=", name.
    std::optional<QStringList> languageList;
    // Lets a new process become the program's instance (before a restart).
    std::function<void()> releaseInstance;
    // Starts the program anew, without arguments.
    std::function<void()> startProgram;
    // Ends the program's event loop; empty: QCoreApplication::exit(0).
    std::function<void()> quit;
    // The first-start desktop integration; empty: the desktop of this session.
    std::function<void(TSettings& settings)> firstStart;
};
