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
    TWebModuleSetup setup;
    setup.cacheFolder = BrowserCacheFolder();
    setup.log = [](const QString& line) { WriteLog(line); };
    setup.openLink = [](const QUrl& url) { OpenSafeLink(url.toString(QUrl::FullyEncoded)); };
    setup.chooseDownload = ChooseDownloadPath;
    IWebModule* module = open(&setup);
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
        QLibrary(path).load();
        QMetaObject::invokeMethod(qApp, std::move(done), Qt::QueuedConnection);
    });
}
