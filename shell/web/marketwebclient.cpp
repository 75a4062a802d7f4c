/*
 * Shows one web page under a loading bar and sorts its links: each navigation passes through
 * CheckLink, which lets it go on, drops it, or hands it to the owner. The page's alert and confirm
 * calls become the program's own message boxes.
 */
#include "shell/web/marketwebclient.h"

#include "core/base/log.h"
#include "core/text/infobox.h"
#include "shell/web/bridgecommands.h"
#include "shell/web/loadingbar.h"
#include "shell/web/webview.h"

#include <QTimer>
#include <QVBoxLayout>

TfmMarketWebClient::TfmMarketWebClient(QWidget* owner, IWebModule& web) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("TfmMarketWebClient"));
    TWebViewHooks hooks;
    hooks.navigation = [this](const QString& target, const QString&, bool) { return CheckLink(target); };
    hooks.loadStarted = [this] { loadingBar_->Start(); };
    hooks.loadFinished = [this](bool) { loadingBar_->Stop(); };
    hooks.alert = [this](const QString& message) { ShowInfoBox(this, QString(), message, 0); };
    hooks.confirm = [this](const QString& message) { return ShowInfoBox(this, QString(), message, 1) == 1; };
    view_ = web.CreateView(this, std::move(hooks));
    view_->Widget()->setObjectName(QStringLiteral("browserView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_->Widget());
    loadingBar_ = new TLoadingBar(this);
    loadingBar_->setGeometry(0, 0, width(), TLoadingBar::kHeight);
}

TfmMarketWebClient::~TfmMarketWebClient()
{
    // Deleted here and not left to the base class, because the view's hooks use this object and
    // its loading bar, which must still be whole.
    delete view_->Widget();
}

void TfmMarketWebClient::LoadUrl(const QString& address)
{
    view_->Load(address);
}

void TfmMarketWebClient::Reload()
{
    view_->Reload();
}

bool TfmMarketWebClient::CheckLink(const QString& address)
{
    switch (WebClientLinkKind(address)) {
    case 1: return true;
    // The address is copied into the lambda since the reference ends with this call, and `this` as
    // the timer's context drops the call if the widget is destroyed first.
    case 2:
        // The owner loads it in another view: not from inside the navigation callback.
        QTimer::singleShot(0, this, [this, address] {
            if (OnOpenLink)
                OnOpenLink(address);
        });
        return true;
    case 3: WriteLog(address); return true;
    default: return false;
    }
}

void TfmMarketWebClient::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    loadingBar_->setGeometry(0, 0, width(), TLoadingBar::kHeight);
    // The bar lies over the page, outside the layout, so its width and its place on top are set by
    // hand.
    loadingBar_->raise();
}
