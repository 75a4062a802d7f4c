#include "shell/webengine/webengineview.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>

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
// when it leaves the engine, handed to the program's opener. Only a frame of the opening
// page's own origin may open one: the request shows which frame asked.
class TPopupRedirect final : public QWebEnginePage {
public:
    TPopupRedirect(QWebEngineProfile* profile, TWebEnginePage* target, TPageShared& shared)
        : QWebEnginePage(profile, target), target_(target), shared_(shared)
    {
        setUrlRequestInterceptor(new TRequestWatcher([this](QWebEngineUrlRequestInfo& info) { Judge(info); }, this));
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!StaysInEngine(url)) {
            OpenOutside(target_, shared_.openLink, url);
            deleteLater();
            return false;
        }
        if (!isMainFrame || !url.isValid() || url == QUrl(QStringLiteral("about:blank")))
            return false;
        if (IsBridgeAddress(url))
            shared_.bridge.Expect(url, target_, this);
        else if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            return false;
        return true;
    }

private:
    // Nothing a pop-up asks for is loaded here: its page goes to the opener, when the frame
    // that opened it is of the opener's origin.
    void Judge(QWebEngineUrlRequestInfo& info)
    {
        info.block(true);
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        const QString opener = target_ ? OriginOf(target_->url()) : QString();
        if (!opener.isEmpty() && OriginOf(info.initiator()) == opener)
            QTimer::singleShot(0, target_, [target = target_, url = info.requestUrl()] { target->load(url); });
        else if (shared_.log)
            shared_.log(QStringLiteral("web page: a pop-up from a frame of another origin refused: %1")
                            .arg(OriginOf(info.initiator())));
        deleteLater();
    }

    QPointer<TWebEnginePage> target_;
    TPageShared& shared_;
};

}  // namespace

bool StaysInEngine(const QUrl& url)
{
    static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("about"),
                                         QStringLiteral("data"), QStringLiteral("blob"),  QStringLiteral("tesvari")};
    return kSchemes.contains(url.scheme(), Qt::CaseInsensitive);
}

TWebEnginePage::TWebEnginePage(QWebEngineProfile* profile, TPageShared& shared, TWebViewHooks hooks, QObject* parent)
    : QWebEnginePage(profile, parent), shared_(shared), hooks_(std::move(hooks))
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    setUrlRequestInterceptor(new TRequestWatcher(
        [this](QWebEngineUrlRequestInfo& info) { requesters_.Note(info.requestUrl(), info.initiator()); }, this));
}

bool TWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (retired_)
        return false;
    if (!StaysInEngine(url)) {
        OpenOutside(this, shared_.openLink, url);
        return false;
    }
    if (IsBridgeAddress(url)) {
        // Judged where the engine tells which frame asked: the scheme handler.
        if (isMainFrame)
            shared_.bridge.Expect(url, this);
        return isMainFrame;
    }
    if (!isMainFrame || !hooks_.navigation)
        return true;
    return !hooks_.navigation(url.toString(QUrl::FullyEncoded), this->url().toString(QUrl::FullyEncoded),
                              HasUserGesture());
}

void TWebEnginePage::RunBridge(const QUrl& url, const QUrl& initiator)
{
    if (hooks_.navigation)
        hooks_.navigation(url.toString(QUrl::FullyEncoded), OriginOf(initiator), HasUserGesture());
}

void TWebEnginePage::NoteUserInput()
{
    lastInput_.start();
    dialogsSinceInput_ = 0;
    dialogsRefusedNoted_ = false;
}

bool TWebEnginePage::HasUserGesture() const
{
    return lastInput_.isValid() && lastInput_.elapsed() < kGestureMs;
}

bool TWebEnginePage::RunDialog(const std::function<void()>& show)
{
    if (retired_)
        return false;
    if (dialogUp_ || dialogsSinceInput_ >= kDialogsWithoutInput) {
        if (!dialogsRefusedNoted_ && shared_.log)
            shared_.log(QStringLiteral("web page: its dialogs refused until the user acts on it"));
        dialogsRefusedNoted_ = true;
        return false;
    }
    ++dialogsSinceInput_;
    dialogUp_ = true;
    QPointer<TWebEnginePage> alive(this);
    show();
    if (alive)
        dialogUp_ = false;
    return true;
}

QString TWebEnginePage::RequesterOf(const QUrl& url) const
{
    if (url.scheme() == QLatin1String("blob"))
        return OriginOf(url);
    return requesters_.RequesterOf(url);
}

void TWebEnginePage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    RunDialog([&] {
        if (hooks_.alert)
            hooks_.alert(msg);
        else
            QWebEnginePage::javaScriptAlert(securityOrigin, msg);
    });
}

bool TWebEnginePage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    bool yes = false;
    RunDialog(
        [&] { yes = hooks_.confirm ? hooks_.confirm(msg) : QWebEnginePage::javaScriptConfirm(securityOrigin, msg); });
    return yes;
}

void TWebEnginePage::Retire()
{
    retired_ = true;
    hooks_ = {};
    setParent(shared_.retired);
    triggerAction(Stop);
    // Frozen, it runs no script of its own; once its view has let it go, as a page shown cannot
    // be frozen.
    QTimer::singleShot(0, this, [this] {
        setVisible(false);
        setLifecycleState(LifecycleState::Frozen);
    });
}

QWebEnginePage* TWebEnginePage::createWindow(WebWindowType)
{
    if (retired_)
        return nullptr;
    return new TPopupRedirect(profile(), this, shared_);
}

TWebEngineView::TWebEngineView(QWidget* parent, QWebEngineProfile* profile, TPageShared& shared, TWebViewHooks hooks)
    : QWebEngineView(parent), hooks_(std::move(hooks))
{
    page_ = new TWebEnginePage(profile, shared, hooks_, this);
    setPage(page_);
    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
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
    connect(page_, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (hooks_.titleChanged)
            hooks_.titleChanged(title);
    });
    QWebEngineView::load(QUrl(QStringLiteral("about:blank")));
}

TWebEngineView::~TWebEngineView()
{
    page_->Retire();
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

// The engine draws into a child widget that takes the input: its clicks and keys are the
// user's acts on the page.
void TWebEngineView::childEvent(QChildEvent* e)
{
    QWebEngineView::childEvent(e);
    if (e->added() && e->child()->isWidgetType())
        e->child()->installEventFilter(this);
}

bool TWebEngineView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::TouchBegin: page_->NoteUserInput(); break;
    default: break;
    }
    return QWebEngineView::eventFilter(watched, event);
}
