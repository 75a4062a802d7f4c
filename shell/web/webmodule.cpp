#include "shell/web/webmodule.h"

#include "core/base/log.h"
#include "core/base/paths.h"
#include "shell/links/safelink.h"
#include "shell/web/webdownload.h"
#include "shell/web/webview.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <utility>

QString WebModulePath()
{
    return ProgramModuleFolder() + QStringLiteral("libtesvweb.so");
}

bool WebModuleInstalled()
{
    return QFileInfo::exists(WebModulePath());
}

namespace {

const TWebModuleSetup& ModuleSetup()
{
    static const TWebModuleSetup setup = [] {
        TWebModuleSetup made;
        made.cacheFolder = BrowserCacheFolder();
        made.log = [](const QString& line) { WriteLog(line); };
        made.openLink = [](const QUrl& url) { OpenSafeLink(url.toString(QUrl::FullyEncoded)); };
        made.chooseDownload = ChooseDownloadPath;
        return made;
    }();
    return setup;
}

// Runs `step` on a later turn of the event loop, after what waits meanwhile (input, paints,
// timers): a posted call would run in the same pass as further posted calls, before timers.
void OnLaterTurn(std::function<void()> step)
{
    auto* timer = new QTimer(qApp);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        timer->deleteLater();
        step();
    });
    timer->start(0);
}

IWebModule* OpenModule()
{
    const QString path = WebModulePath();
    // Kept loaded, and kept where the leak checker finds it: the engine cannot be unloaded once
    // it ran. Never destroyed: Qt's own clean-up at exit frees the library's data.
    static QLibrary* library = nullptr;
    library = new QLibrary(path);
    auto open = reinterpret_cast<OpenWebModuleFn>(library->resolve(kOpenWebModuleSymbol));
    if (!open) {
        WriteLog("web module: cannot load " + path + ": " + library->errorString());
        delete library;
        library = nullptr;
        return nullptr;
    }
    IWebModule* module = open(&ModuleSetup());
    if (!module)
        WriteLog("web module: the browser engine did not start");
    return module;
}

}  // namespace

IWebModule* LoadWebModule()
{
    static bool tried = false;
    static IWebModule* module = nullptr;
    if (!tried && WebModuleInstalled()) {
        tried = true;
        module = OpenModule();
    } else if (!tried) {
        WriteLog(QStringLiteral("web module: not installed (%1)").arg(WebModulePath()));
    }
    return module;
}

void PreloadWebModule(std::function<void()> done)
{
    QThreadPool::globalInstance()->start([path = WebModulePath(), done = std::move(done)]() mutable {
        // A QLibrary leaves its library loaded when it goes: LoadWebModule's finds it in.
        QLibrary library(path);
        auto prepare = reinterpret_cast<PrepareWebModuleFn>(library.resolve(kPrepareWebModuleSymbol));
        if (!prepare) {
            QMetaObject::invokeMethod(qApp, std::move(done), Qt::QueuedConnection);
            return;
        }
        // Each a turn of the window's thread of its own, the longest the engine's start: what
        // reads the OpenGL driver in, what starts the engine (and waits for its helper
        // processes), and what the caller then does with the module.
        QMetaObject::invokeMethod(
            qApp,
            [prepare, done = std::move(done)]() mutable {
                prepare(&ModuleSetup());
                OnLaterTurn([done = std::move(done)]() mutable {
                    LoadWebModule();
                    OnLaterTurn(std::move(done));
                });
            },
            Qt::QueuedConnection);
    });
}
