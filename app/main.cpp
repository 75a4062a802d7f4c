#include "app/start/messageconnection.h"
#include "app/start/singleinstance.h"
#include "app/start/startdialogs.h"
#include "app/start/startargs.h"
#include "app/start/tcpmessageconnection.h"
#include "app/start/tapplication.h"
#include "card/cardfonts.h"
#include "cards/view/viewcarddetail.h"
#include "core/base/paths.h"
#include "core/data/languageid.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/seams/prompter.h"
#include "core/skin/skinresources.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "message/conn/tdmothertcp.h"
#include "service/font/fontmanager.h"
#include "shell/account/accountpanels.h"
#include "shell/funcs/funcswindow.h"
#include "shell/login/frmlogin.h"
#include "shell/mainwindow/mainwindow.h"
#include "shell/prompter/qtprompter.h"

#include <QFile>
#include <QProcess>
#include <curl/curl.h>

namespace {
constexpr int kFileMissingText = 693;

int Run(int argc, char** argv)
{
    const QString argument = StartArgumentOf(argc, argv);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            ChromiumFlagsWithLocale(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                                    ReadLanguageId(DataFolderPath(), SystemUiLanguageId)));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tesvoffice"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ApplicationIcon());

    TSingleInstance instance(DataFolder);
    if (instance.CheckSingleInstance(argument))
        return 0;

    TQtPrompter prompter;
    SetPrompter(&prompter);
    TdmOptions options;
    options.createFontDb = CreateFontDb;
    Tdm dm(options);
    if (dm.TerminateRequested())
        return 0;
    SelectSkinLanguage(dm.LanguageId());
    if (!QFile::exists(g_DataFolder + "font.db")) {
        ShowInfoBox(nullptr, QString(), LoadResText(kFileMissingText), 0);
        return 0;
    }
    LoadFontTable();
    EnumInstalledFonts(g_InstalledFonts);
    TdmOtherStore store(g_DataFolder);
    store.OpenLocalDb();
    InstallCardFontSubstitutes();
    RegisterCardDetailView();

    // Made first and hidden: the connection and the update threads address it by its id.
    TfrmMainWindow mainWindow;
    std::unique_ptr<TdmOtherTcp> tcp = CreateMessageConnection();
    TTcpMessageConnection connection(*tcp);
    SetMessageConnection(&connection);
    SetReloginPrompt(ShowReloginDialog);
    TStartWindowParts parts;
    parts.runLogin = RunLoginDialog;
    parts.mainWindow = &mainWindow;
    parts.languageList = dm.LanguageList();
    parts.makeRegistration = MakeRegistrationPanel;
    parts.makeRecovery = MakeRecoveryPanel;
    parts.startConnection = [&tcp](WinId window) { tcp->StartTcpMsgService(window); };
    parts.stopConnection = [&tcp] { tcp->StopTcpMsgService(); };
    parts.showUpdate = ShowUpdateDialog;
    parts.showAbout = ShowAboutBox;
    parts.releaseInstance = [&instance] { instance.Release(); };
    parts.startProgram = [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); };
    TfrmFuncsWindow funcs(std::move(parts));
    TMainWindowHooks hooks;
    hooks.languages = dm.LanguageList();
    hooks.onLanguage = [&funcs](int languageId) { funcs.OnLanguageClick(languageId); };
    hooks.onExit = [&funcs] { funcs.popmnuexitClick(); };
    hooks.onChangeAccount = [&funcs] { funcs.mnuchangeaccountClick(); };
    hooks.hasSystemTray = [&funcs] { return funcs.HasTray(); };
    mainWindow.SetHooks(std::move(hooks));
    instance.SetStartWindow(funcs.Id());
    funcs.setVisible(StartWindowVisible(argument));

    app.exec();
    SetReloginPrompt(nullptr);
    SetMessageConnection(nullptr);
    SetPrompter(nullptr);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    try {
        Run(argc, argv);
    } catch (...) {
        // Nothing may end the program with another code; the event loop logged what it saw.
    }
    curl_global_cleanup();
    return 0;
}
