#include "shell/webengine/webengineview.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>

namespace {

bool IsBridgeAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("tesvari");
}

// Hands an address that leaves the page to the program, after the engine's navigation
// callback has returned (the opener may ask the desktop or show a box).
void OpenOutside(QObject* context, const std::function<void(const QUrl&)>& openLink, const QUrl& url)
{
    if (openLink)
        QTimer::singleShot(0, context, [openLink, url] { openLink(url); });
}

// A pop-up's page: its first navigation is loaded in the page that opened it instead, or,
// when it leaves the engine, handed to the program's opener.
class TPopupRedirect final : public QWebEnginePage {
public:
    TPopupRedirect(QWebEngineProfile* profile, QWebEnginePage* target, std::function<void(const QUrl&)> openLink)
        : QWebEnginePage(profile, target), target_(target), openLink_(std::move(openLink))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!StaysInEngine(url)) {
            OpenOutside(target_, openLink_, url);
            deleteLater();
        } else if (isMainFrame && url.isValid() && url != QUrl(QStringLiteral("about:blank"))) {
            target_->load(url);
            deleteLater();
        }
        return false;
    }

private:
    QWebEnginePage* target_;
    std::function<void(const QUrl&)> openLink_;
};

}  // namespace

bool StaysInEngine(const QUrl& url)
{
    static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("about"),
                                         QStringLiteral("data"), QStringLiteral("blob"), QStringLiteral("tesvari")};
    return kSchemes.contains(url.scheme(), Qt::CaseInsensitive);
}

TWebEnginePage::TWebEnginePage(QWebEngineProfile* profile, TWebViewHooks hooks,
                               std::function<void(const QUrl&)> openLink, QObject* parent)
    : QWebEnginePage(profile, parent), hooks_(std::move(hooks)), openLink_(std::move(openLink))
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
}

bool TWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (!StaysInEngine(url)) {
        OpenOutside(this, openLink_, url);
        return false;
    }
    if (!isMainFrame || !hooks_.navigation)
        return true;
    return !hooks_.navigation(url.toString(QUrl::FullyEncoded), this->url().toString(QUrl::FullyEncoded));
}

void TWebEnginePage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    if (hooks_.alert)
        hooks_.alert(msg);
    else
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

bool TWebEnginePage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    return hooks_.confirm ? hooks_.confirm(msg) : QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
}

QWebEnginePage* TWebEnginePage::createWindow(WebWindowType)
{
    return new TPopupRedirect(profile(), this, openLink_);
}

TWebEngineView::TWebEngineView(QWidget* parent, QWebEngineProfile* profile, TWebViewHooks hooks,
                               std::function<void(const QUrl&)> openLink)
    : QWebEngineView(parent), hooks_(std::move(hooks))
{
    auto* page = new TWebEnginePage(profile, hooks_, std::move(openLink), this);
    setPage(page);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // A cancelled bridge navigation still reports its start: it is no page load.
        if (IsBridgeAddress(info.url()))
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            if (hooks_.loadStarted)
                hooks_.loadStarted();
        } else if (hooks_.loadFinished) {
            hooks_.loadFinished(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
        }
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (hooks_.titleChanged)
            hooks_.titleChanged(title);
    });
    QWebEngineView::load(QUrl(QStringLiteral("about:blank")));
}

void TWebEngineView::Load(const QString& address)
{
    QWebEngineView::load(QUrl(address));
}

void TWebEngineView::Reload()
{
    QWebEngineView::reload();
}

void TWebEngineView::Back()
{
    QWebEngineView::back();
}

void TWebEngineView::Forward()
{
    QWebEngineView::forward();
}

void TWebEngineView::RunJavaScript(const QString& script)
{
    page()->runJavaScript(script);
}

QString TWebEngineView::Address() const
{
    return url().toString(QUrl::FullyEncoded);
}

void TWebEngineView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    const QList<QAction*> actions = menu->actions();
    if (!actions.isEmpty())
        menu->removeAction(actions.last());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}
