#include "shell/webengine/retiredpages.h"
#include "shell/webengine/webengineview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <unistd.h>

// Qt's own global share context, exported by Qt Gui for the modules that draw with it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace {

const QByteArray kScheme = QByteArrayLiteral("tesvari");

// The bridge's addresses are messages to the client, never pages: every request ends here
// without a page (aborted, so the page that asked stays as it is). A main-frame navigation
// that a page let start goes to that page's owner with the origin of the frame that asked.
class TBridgeSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    TBridgeSchemeHandler(TBridgeRouter& router, QObject* parent) : QWebEngineUrlSchemeHandler(parent), router_(router)
    {}
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        const QUrl initiator = job->initiator();
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
        const TBridgeRouter::TWaiting waiting = router_.Take(url);
        if (waiting.carrier)
            waiting.carrier->deleteLater();
        if (auto* page = qobject_cast<TWebEnginePage*>(waiting.page.data()))
            page->RunBridge(url, initiator);
    }

private:
    TBridgeRouter& router_;
};

// Takes the execute bits off a finished download: a script or a launcher saved over an
// executable file must not stay runnable.
void ClearExecuteBits(const QString& path)
{
    constexpr QFile::Permissions kExecute = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions permissions = QFile::permissions(path);
    if (permissions & kExecute)
        QFile::setPermissions(path, permissions & ~kExecute);
}

// Qt's engine places a named profile below the application's data location (the program's
// name below the user's data home) as it constructs it, and writes there before it can be told
// where the profile lives. For that moment the application's data location is the folder the
// profile moves to, so nothing of the program is made outside its data folder.
QWebEngineProfile* NewProfileIn(const QString& storageName, const QString& folder)
{
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QCoreApplication::setOrganizationName({});
    QCoreApplication::setApplicationName(QDir(dataHome).relativeFilePath(folder));
    auto* profile = new QWebEngineProfile(storageName, qApp);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
    profile->setCachePath(folder + "cache");
    profile->setPersistentStoragePath(folder + "storage");
    return profile;
}

// What OpenGL draws with when it is not a GPU: Mesa's software rasterisers, or no OpenGL at
// all; empty when a GPU draws.
QString SoftwareRenderer(QOpenGLContext& context)
{
    if (!context.isValid())
        return QStringLiteral("none");
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return QStringLiteral("no current context");
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.contains(QLatin1String(software), Qt::CaseInsensitive))
            return renderer;
    return renderer.isEmpty() ? QStringLiteral("unnamed") : QString();
}

class TWebEngineModule final : public IWebModule {
public:
    explicit TWebEngineModule(const TWebModuleSetup& setup) : setup_(setup)
    {
        shared_.openLink = setup.openLink;
        shared_.log = setup.log;
        profile_ = NewProfileIn(QStringLiteral("tesvari"), setup.cacheFolder);
        shared_.retired = new TRetiredPages(qApp);
        profile_->installUrlSchemeHandler(kScheme, new TBridgeSchemeHandler(shared_.bridge, profile_));
        // Only a user's click reaches a page's navigation check with an address the engine
        // does not show itself; the pages refuse every such navigation and hand it to
        // openLink, so the engine never passes one to the desktop.
        profile_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
        QObject::connect(profile_, &QWebEngineProfile::downloadRequested, profile_,
                         [this](QWebEngineDownloadRequest* download) { Offer(download); });
    }

    IWebView* CreateView(QWidget* parent, TWebViewHooks hooks) override
    {
        return new TWebEngineView(parent, profile_, shared_, std::move(hooks));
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
    // Saved where the program's question put it, or not at all; never opened. Decided here
    // and now: a download neither accepted nor cancelled when the signal returns is dropped.
    // The program judges the origin of the frame that asked for it, not the page's; the
    // question is the page's one dialog, and a page whose view has gone asks nothing.
    void Offer(QWebEngineDownloadRequest* download)
    {
        auto* page = qobject_cast<TWebEnginePage*>(download->page());
        QString path;
        if (page && !page->Retired() && setup_.chooseDownload) {
            QWidget* view = QWebEngineView::forPage(page);
            const QUrl requester(page->RequesterOf(download->url()));
            const QString name = download->suggestedFileName();
            const bool asked = page->RunDialog(
                [&] { path = setup_.chooseDownload(view ? view->window() : nullptr, requester, name); });
            if (!asked)
                Log(QStringLiteral("web download not offered: the page's dialogs are refused"));
        }
        if (path.isEmpty()) {
            download->cancel();
            return;
        }
        const QFileInfo target(path);
        download->setDownloadDirectory(target.absolutePath());
        download->setDownloadFileName(target.fileName());
        QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged, download, [download] {
            if (download->state() == QWebEngineDownloadRequest::DownloadCompleted)
                ClearExecuteBits(QDir(download->downloadDirectory()).filePath(download->downloadFileName()));
        });
        download->accept();
    }

    void Log(const QString& line) const
    {
        if (setup_.log)
            setup_.log(line);
    }

    TWebModuleSetup setup_;
    TPageShared shared_;
    QWebEngineProfile* profile_ = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT void tesvPrepareWebModule(const TWebModuleSetup* setup)
{
    static bool prepared = false;
    if (prepared || !setup || !qApp)
        return;
    prepared = true;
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
    // The program starts without the shared OpenGL context the engine draws with: made at
    // start-up, it would load the whole GL stack into every start. It is made here instead,
    // before the engine starts, as Qt makes it for a program that asks for it at start-up:
    // kept even when it cannot be created, which tells the engine to draw without the GPU.
    QOpenGLContext* shared = qt_gl_global_share_context();
    if (!shared) {
        shared = new QOpenGLContext(qApp);
        if (!shared->create())
            log(QStringLiteral("web module: no OpenGL context; pages are drawn without the GPU"));
        qt_gl_set_global_share_context(shared);
    }
    // Drawn through OpenGL, a page turns the whole window it is in into an OpenGL surface: the
    // window is made again, black until its next frame, and with OpenGL on the processor every
    // frame of the window is then drawn that way, seconds of a black window on a computer
    // without a GPU (virtual machines, remote desktops). There the engine draws in software
    // into the window as it is.
    if (const QString renderer = SoftwareRenderer(*shared); !renderer.isEmpty()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu");
        log(QStringLiteral("web module: OpenGL without a GPU (%1); pages are drawn in software").arg(renderer));
    }
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

extern "C" Q_DECL_EXPORT IWebModule* tesvOpenWebModule(const TWebModuleSetup* setup)
{
    static TWebEngineModule* module = nullptr;
    if (module || !setup || !qApp)
        return module;
    tesvPrepareWebModule(setup);
    module = new TWebEngineModule(*setup);
    return module;
}
