#include "app/start/programwindows.h"

#include "app/start/messageconnection.h"
#include "app/start/programareas.h"
#include "app/start/startdialogs.h"
#include "app/start/startheap.h"
#include "core/text/relogin.h"
#include "message/conn/tdmothertcp.h"
#include "shell/account/accountpanels.h"
#include "shell/login/frmlogin.h"
#include "shell/login/reloginprompt.h"
#include "work/facades/chatconnection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QTimer>

namespace {
// How long the start window stays unpainted before the main window is made: what a start on a
// busy machine still paints comes first, well below the time a person needs to read the
// window and click.
constexpr int kMainWindowAfterQuietMs = 1000;
}  // namespace

// Makes the main window, ready for its first show, once the start window, having painted, has
// gone without a paint for a while: the making costs about what the start window's own start
// does, and belongs after it. A start window that is never shown (a start with "1") leaves it to
// its first use (a login, which posts to its id and starts the threads that do, or anything the
// start window asks of it). A filter, because only a filter sees another widget's paint.
class TProgramWindows::FirstPaintWatch final : public QObject {
public:
    explicit FirstPaintWatch(TProgramWindows& windows) : w_(windows)
    {
        quiet_.setSingleShot(true);
        quiet_.setInterval(kMainWindowAfterQuietMs);
        connect(&quiet_, &QTimer::timeout, this, [this] {
            w_.funcs_->removeEventFilter(this);
            w_.MainWindow().PrepareFirstShow();
            SettleHeapAfterStart();
        });
        w_.funcs_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == w_.funcs_.get())
            quiet_.start();
        return false;
    }

private:
    TProgramWindows& w_;
    QTimer quiet_;
};

// The start window's link to a main window that may not exist yet.
class TProgramWindows::MainWindowLink final : public IMainWindowLink {
public:
    explicit MainWindowLink(TProgramWindows& windows) : w_(windows) {}
    QWidget* Window() override { return &w_.MainWindow(); }
    void SetUserName(const QString& text) override { w_.MainWindow().SetUserName(text); }
    void ShowArea(int area, int flags) override { w_.MainWindow().ShowArea(area, flags); }
    void OpenFirstUnread() override { w_.MainWindow().OpenFirstUnread(); }
    void ShowExchangeRequests() override { w_.MainWindow().ShowExchangeRequests(); }
    void OnAreaEvent(AreaEvent kind, bool sound, const QString& text) override
    {
        w_.MainWindow().OnAreaEvent(kind, sound, text);
    }
    // A main window not made yet has no areas to free or leave.
    void FreeAreas() override
    {
        if (w_.mainWindow_)
            w_.mainWindow_->FreeAreas();
    }
    void ClearCurrentArea() override
    {
        if (w_.mainWindow_)
            w_.mainWindow_->ClearCurrentArea();
    }
    void StartMsgBoxThread() override { w_.MainWindow().StartMsgBoxThread(); }
    void OpenCardFile(const QString& path) override { w_.MainWindow().OpenCardFile(path); }
    void PlayNotice() override { w_.MainWindow().PlayNotice(); }

private:
    TProgramWindows& w_;
};

TProgramWindows::TProgramWindows(Options options)
    : tcp_(CreateMessageConnection()), connection_(*tcp_), languages_(options.languageList),
      mainLink_(std::make_unique<MainWindowLink>(*this))
{
    RegisterProgramAreas();
    SetMessageConnection(&connection_);
    // The chat windows send on the program's one message connection.
    SetChatConnState(tcp_->State());
    SetReloginPrompt(ShowReloginDialog);
    TStartWindowParts parts;
    parts.tray = std::move(options.tray);
    parts.runLogin = [this](QWidget* owner, const QString& account, const QString& password, LoginPreset preset) {
        MainWindow();
        return RunLoginDialog(owner, account, password, preset);
    };
    parts.mainWindow = mainLink_.get();
    parts.languageList = std::move(options.languageList);
    parts.makeRegistration = MakeRegistrationPanel;
    parts.makeRecovery = MakeRecoveryPanel;
    parts.startConnection = [this](WinId window) {
        tcp_->StartTcpMsgService(window);
        // What an earlier session or run left unsaved or unanswered is settled once it logged in.
        CheckOwnMessagesAfterLogin();
    };
    parts.stopConnection = [this] { tcp_->StopTcpMsgService(); };
    parts.showUpdate = ShowUpdateDialog;
    parts.showAbout = ShowAboutBox;
    parts.releaseInstance = std::move(options.releaseInstance);
    parts.startProgram = options.startProgram ? std::move(options.startProgram) : [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    };
    parts.quit = std::move(options.quit);
    funcs_ = std::make_unique<TfrmFuncsWindow>(std::move(parts));
    firstPaint_ = std::make_unique<FirstPaintWatch>(*this);
}

TProgramWindows::~TProgramWindows()
{
    firstPaint_.reset();
    funcs_.reset();
    SetReloginPrompt(nullptr);
    CloseReloginDialog();
    SetChatConnState(nullptr);
    SetMessageConnection(nullptr);
}

TfrmMainWindow& TProgramWindows::MainWindow()
{
    if (mainWindow_)
        return *mainWindow_;
    mainWindow_ = std::make_unique<TfrmMainWindow>();
    // Pushes for the areas go to it from the receive thread, which starts only after a login.
    SetPushesMainWindow(*tcp_, mainWindow_->Id());
    TMainWindowHooks hooks;
    hooks.languages = languages_;
    hooks.onLanguage = [this](int languageId) { funcs_->OnLanguageClick(languageId); };
    hooks.onExit = [this] { funcs_->ExitClick(); };
    hooks.onChangeAccount = [this] { funcs_->ChangeAccountClick(); };
    hooks.hasSystemTray = [this] { return funcs_->HasTray(); };
    mainWindow_->SetHooks(std::move(hooks));
    return *mainWindow_;
}
