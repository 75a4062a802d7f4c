#include "shell/web/webmodule.h"

#include "core/base/log.h"
#include "core/base/paths.h"
#include "shell/links/safelink.h"
#include "shell/web/webdownload.h"
#include "shell/web/webview.h"

#include <QFileInfo>
#include <QLibrary>
#include <QUrl>

QString WebModulePath()
{
    return ProgramModuleFolder() + QStringLiteral("libtesvweb.so");
}

namespace {

IWebModule* OpenModule()
{
    if (const QString path = WebModulePath(); QFileInfo::exists(path)) {
        // Kept loaded, and kept where the leak checker finds it: the engine cannot be unloaded
        // once it ran. Never destroyed: Qt's own clean-up at exit frees the library's data.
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
    WriteLog(QStringLiteral("web module: not found"));
    return nullptr;
}

}  // namespace

IWebModule* LoadWebModule()
{
    static bool tried = false;
    static IWebModule* module = nullptr;
    if (!tried) {
        tried = true;
        module = OpenModule();
    }
    return module;
}
