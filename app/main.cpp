#include "app/start/commandline.h"
#include "app/start/programwindows.h"
#include "app/start/quitdeadline.h"
#include "app/start/quitsignals.h"
#include "app/start/singleinstance.h"
#include "app/start/startargs.h"
#include "app/start/startheap.h"
#include "app/start/tapplication.h"
#include "card/cardfonts.h"
#include "core/base/paths.h"
#include "core/base/quietwarnings.h"
#include "core/base/sharedthreadpool.h"
#include "core/data/languageid.h"
#include "core/data/settings.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/seams/opener.h"
#include "core/seams/prompter.h"
#include "core/skin/skinresources.h"
#include "core/text/filefailuretext.h"
#include "core/text/infobox.h"
#include "core/text/qttranslations.h"
#include "core/winmsg/workerexit.h"
#include "service/font/fontdb.h"
#include "shell/base/skinpalette.h"
#include "shell/base/skinstyle.h"
#include "shell/funcs/funcswindow.h"
#include "shell/links/desktopopener.h"
#include "shell/prompter/qtprompter.h"

#include <QFile>
#include <QLocale>

#include <utility>

namespace {
constexpr int kFileMissingText = 693;

int Run(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const CommandLineRequest request = CommandLineRequestOf(arguments); request != CommandLineRequest::None)
        return AnswerCommandLine(request, CommandLineTexts(DataFolderPath()));
    const QString argument = StartArgumentOf(argc, argv);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            ChromiumFlagsWithLocale(QuietChromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")),
                                    ReadLanguageId(DataFolderPath(), SystemUiLanguageId)));
    TApplication app(argc, argv);
    BoundSharedThreadPool();
    QuietExpectedQtWarnings();
    QApplication::setApplicationName(QStringLiteral("tesvoffice"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tesvoffice"));
    QApplication::setQuitOnLastWindowClosed(false);
    InstallSkinStyle();
    InstallSkinPalette();
    // The start makes no thread of its own: on a busy machine each thread's start and the memory
    // map changes every other thread then has to see cost more CPU time than they save. The
    // font database is read with the first text laid out.
    InstallCardFontSubstitutes();

    TSingleInstance instance(DataFolder);
    if (instance.CheckSingleInstance(argument))
        return 0;
    // A session that ends, or a user's Ctrl+C, quits as the program's own quit does.
    TQuitSignals quitSignals([&instance] { instance.RequestQuit(); });
    QApplication::setWindowIcon(ApplicationIcon());

    // The last folders of the file dialogs are kept beside the other settings.
    TQtPrompter prompter([] { return g_DataFolder.isEmpty() ? nullptr : &ProgramSettings(); });
    SetPrompter(&prompter);
    TDesktopOpener opener;
    SetDesktopOpener(&opener);
    TdmOptions options;
    options.createFontDb = CreateFontDb;
    Tdm dm(options);
    if (dm.TerminateRequested())
        return 1;
    SelectSkinLanguage(dm.LanguageId());
    SelectQtTranslations(QLocale());
    // Said in the chosen language, which the settings have just given.
    if (const QString failure = FolderWriteFailureText(g_DataFolder); !failure.isEmpty()) {
        ShowInfoBox(nullptr, QString(), failure, 0);
        return 1;
    }
    if (!QFile::exists(g_DataFolder + "font.db")) {
        ShowInfoBox(nullptr, QString(), FileFailureText(g_DataFolder, kFileMissingText), 0);
        return 1;
    }
    TdmOtherStore store(g_DataFolder);
    store.OpenLocalDb();

    {
        TQuitDeadline quit([] { ExitLeavingWorkers(0); });
        TProgramWindows::Options windowOptions;
        windowOptions.languageList = dm.LanguageList();
        windowOptions.releaseInstance = [&instance] { instance.Release(); };
        windowOptions.quit = [&quit] { quit.Quit(); };
        TProgramWindows windows(std::move(windowOptions));
        TfrmFuncsWindow& funcs = windows.StartWindow();
        instance.SetStartWindow(funcs.Id());
        funcs.setVisible(StartWindowVisible(argument));
        app.exec();
        quit.Disarm();
    }
    // A worker may still be inside what the user left (an upload, a picture, a name): it is
    // ended while the store, the settings and the application it may use are still there.
    // One that does not end in time keeps them: the process ends without taking them down.
    if (!EndWorkersForExit(kWorkerExitLimit))
        ExitLeavingWorkers(0);
    SetDesktopOpener(nullptr);
    SetPrompter(nullptr);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    PrepareStartHeap();
    KeepOpenSslThroughExit();
    int code = 0;
    try {
        code = Run(argc, argv);
    } catch (...) {
        // The event loop logged what it saw; the user's session ended as a quit does.
    }
    // An early end, or one the event loop's exception cut short, may leave workers too: none
    // may run on into the teardown of the static objects it uses. A bounded wait: quitting
    // never hangs.
    if (!EndWorkersForExit(kWorkerExitLimit))
        ExitLeavingWorkers(code);
    return code;
}
