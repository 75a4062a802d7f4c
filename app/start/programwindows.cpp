#include "app/start/programwindows.h"

#include "app/start/messageconnection.h"
#include "app/start/startdialogs.h"
#include "core/text/relogin.h"
#include "message/conn/tdmothertcp.h"
#include "shell/account/accountpanels.h"
#include "shell/login/frmlogin.h"

#include <QCoreApplication>
#include <QProcess>

TProgramWindows::TProgramWindows(Options options)
    : tcp_(CreateMessageConnection()), connection_(*tcp_)
{
    SetMessageConnection(&connection_);
    SetReloginPrompt(ShowReloginDialog);
    TStartWindowParts parts;
    parts.tray = std::move(options.tray);
    parts.runLogin = RunLoginDialog;
    parts.mainWindow = &mainWindow_;
    parts.languageList = options.languageList;
    parts.makeRegistration = MakeRegistrationPanel;
    parts.makeRecovery = MakeRecoveryPanel;
    parts.startConnection = [this](WinId window) { tcp_->StartTcpMsgService(window); };
    parts.stopConnection = [this] { tcp_->StopTcpMsgService(); };
    parts.showUpdate = ShowUpdateDialog;
    parts.showAbout = ShowAboutBox;
    parts.releaseInstance = std::move(options.releaseInstance);
    parts.startProgram = options.startProgram ? std::move(options.startProgram) : [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    };
    parts.quit = std::move(options.quit);
    funcs_ = std::make_unique<TfrmFuncsWindow>(std::move(parts));

    TMainWindowHooks hooks;
    hooks.languages = std::move(options.languageList);
    TfrmFuncsWindow* funcs = funcs_.get();
    hooks.onLanguage = [funcs](int languageId) { funcs->OnLanguageClick(languageId); };
    hooks.onExit = [funcs] { funcs->popmnuexitClick(); };
    hooks.onChangeAccount = [funcs] { funcs->mnuchangeaccountClick(); };
    hooks.hasSystemTray = [funcs] { return funcs->HasTray(); };
    mainWindow_.SetHooks(std::move(hooks));
}

TProgramWindows::~TProgramWindows()
{
    funcs_.reset();
    SetReloginPrompt(nullptr);
    SetMessageConnection(nullptr);
}
