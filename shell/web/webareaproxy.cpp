#include "shell/web/webareaproxy.h"

#include "core/text/restext.h"

#include <QLabel>
#include <QVBoxLayout>

TWebAreaProxy::TWebAreaProxy(QWidget* owner, int titleId, ModuleLoader load, FrameMaker make)
    : TfmBaseP(owner), titleId_(titleId), load_(std::move(load)), make_(std::move(make))
{
    setObjectName(QStringLiteral("TWebAreaProxy"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TWebAreaProxy::~TWebAreaProxy() = default;

void TWebAreaProxy::showEvent(QShowEvent* e)
{
    TfmBaseP::showEvent(e);
    Ensure();
}

void TWebAreaProxy::Ensure()
{
    if (tried_)
        return;
    tried_ = true;
    if (IWebModule* web = load_ ? load_() : nullptr)
        frame_ = make_(this, *web);
    if (!frame_) {
        auto* title = new QLabel(LoadResText(titleId_), this);
        title->setObjectName(QStringLiteral("AreaPlaceholderTitle"));
        title->setAlignment(Qt::AlignCenter);
        QFont f = title->font();
        f.setPixelSize(24);
        title->setFont(f);
        title->setStyleSheet(QStringLiteral("color: rgb(148,148,148);"));
        layout()->addWidget(title);
        return;
    }
    frame_->OnRequest = [this](TFrameRequest& r) {
        if (OnRequest)
            OnRequest(r);
    };
    layout()->addWidget(frame_);
}

void TWebAreaProxy::ShowCardProducts(const QString& cardId)
{
    Ensure();
    if (auto* market = dynamic_cast<IMarketArea*>(frame_))
        market->ShowCardProducts(cardId);
}
