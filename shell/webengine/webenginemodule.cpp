#include "shell/webengine/webengineview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <unistd.h>

namespace {

const QByteArray kScheme = QByteArrayLiteral("tesvari");

// The bridge's addresses are messages to the client, never pages: any request that reaches
// the engine (a sub-frame's, a cancelled one's) fails.
class TFailingSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

class TWebEngineModule final : public IWebModule {
public:
    explicit TWebEngineModule(const TWebModuleSetup& setup) : downloads_(setup.downloadFolder)
    {
        profile_ = new QWebEngineProfile(QStringLiteral("tesvari"), qApp);
        profile_->setCachePath(setup.cacheFolder + "cache");
        profile_->setPersistentStoragePath(setup.cacheFolder + "storage");
        profile_->installUrlSchemeHandler(kScheme, new TFailingSchemeHandler(profile_));
        QObject::connect(profile_, &QWebEngineProfile::downloadRequested, profile_,
                         [this](QWebEngineDownloadRequest* download) { Accept(download); });
    }

    IWebView* CreateView(QWidget* parent, TWebViewHooks hooks) override
    {
        return new TWebEngineView(parent, profile_, std::move(hooks));
    }

    void SetCookie(const QUrl& origin, const QByteArray& name, const QByteArray& value) override
    {
        QNetworkCookie cookie(name, value);
        cookie.setPath(QStringLiteral("/"));
        cookie.setHttpOnly(true);
        cookie.setSecure(origin.scheme() == QLatin1String("https"));
        profile_->cookieStore()->setCookie(cookie, origin);
    }

private:
    // Saved under the suggested base name in the download folder; never opened.
    void Accept(QWebEngineDownloadRequest* download)
    {
        QString name = QFileInfo(download->suggestedFileName()).fileName();
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
            name = QStringLiteral("download");
        QDir().mkpath(downloads_);
        download->setDownloadDirectory(downloads_);
        download->setDownloadFileName(name);
        download->accept();
    }

    QString downloads_;
    QWebEngineProfile* profile_ = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT IWebModule* tesvOpenWebModule(const TWebModuleSetup* setup)
{
    static TWebEngineModule* module = nullptr;
    if (module || !setup || !qApp)
        return module;
    auto log = [setup](const QString& line) {
        if (setup->log)
            setup->log(line);
    };
    if (geteuid() == 0) {
        // Chromium's sandbox refuses to run as root.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        log(QStringLiteral("web module: running as root, the browser sandbox is off"));
    }
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
    module = new TWebEngineModule(*setup);
    return module;
}
