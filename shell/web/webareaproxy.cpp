/*
 * Shows a placeholder until the web module can be loaded, then puts the real frame in its place.
 * Showing the area and asking for a card's products both lead to Ensure, which picks its step from
 * tried_, missing_, preloading_ and preloaded_. With a preload the first pass ends early, and the
 * preload's callback calls Ensure again to finish.
 */
#include "shell/web/webareaproxy.h"

#include "core/text/restext.h"
#include "shell/controls/areatitle.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int kWebModuleNotInstalledText = 5040;
constexpr int kWebEngineDidNotStartText = 5041;
constexpr int kWebAreaOpeningText = 5028;
}  // namespace

TWebAreaProxy::TWebAreaProxy(QWidget* owner, int titleId, ModuleLoader load, FrameMaker make, ModuleCheck installed,
                             ModulePreload preload)
    : TfmBaseP(owner), titleId_(titleId), load_(std::move(load)), make_(std::move(make)),
      installed_(std::move(installed)), preload_(std::move(preload))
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
    // A made frame and an engine that did not start are both final; only a missing module is tried
    // again.
    if (tried_ && !missing_)
        return;
    const bool installed = !installed_ || installed_();
    if (tried_ && !installed)
        return;
    if (installed && preload_ && !preloaded_) {
        if (!preloading_) {
            preloading_ = true;
            ShowPlaceholder(kWebAreaOpeningText);
            // The proxy may be deleted while the preload runs, so the callback holds a QPointer
            // and does nothing once it is null.
            preload_([self = QPointer<TWebAreaProxy>(this)] {
                if (!self)
                    return;
                self->preloaded_ = true;
                self->Ensure();
            });
        }
        return;
    }
    // Set before the loader and the maker run, so an Ensure call arriving meanwhile returns at
    // once instead of making a second frame.
    tried_ = true;
    missing_ = !installed;
    if (IWebModule* web = installed && load_ ? load_() : nullptr)
        frame_ = make_(this, *web);
    if (!frame_) {
        ShowPlaceholder(installed ? kWebEngineDidNotStartText : kWebModuleNotInstalledText);
        return;
    }
    delete placeholder_;
    placeholder_ = nullptr;
    frame_->OnRequest = [this](TFrameRequest& r) {
        if (OnRequest)
            OnRequest(r);
    };
    layout()->addWidget(frame_);
    // The card is emptied before the call, and the nested Ensure returns at once because tried_ is
    // set and missing_ is not.
    if (!pendingCard_.isEmpty())
        ShowCardProducts(std::exchange(pendingCard_, QString()));
}

void TWebAreaProxy::ShowPlaceholder(int whyText)
{
    delete placeholder_;
    placeholder_ = new QWidget(this);
    placeholder_->setObjectName(QStringLiteral("AreaPlaceholder"));
    auto* column = new QVBoxLayout(placeholder_);
    column->addStretch(1);

    auto* title = NewAreaTitle(LoadResText(titleId_), placeholder_);
    column->addWidget(title);

    // Says what to do, and can be selected with the mouse to copy the command in it.
    auto* why = new QLabel(LoadResText(whyText), placeholder_);
    why->setObjectName(QStringLiteral("AreaPlaceholderWhy"));
    why->setTextFormat(Qt::PlainText);
    why->setAlignment(Qt::AlignCenter);
    why->setWordWrap(true);
    why->setTextInteractionFlags(Qt::TextSelectableByMouse);
    why->setStyleSheet(QStringLiteral("color: rgb(64,64,64);"));
    column->addWidget(why);
    column->addStretch(2);
    layout()->addWidget(placeholder_);
}

void TWebAreaProxy::ShowCardProducts(const QString& cardId)
{
    Ensure();
    // Without a frame the cast gives null; the card is then kept only while a preload runs, and a
    // later card replaces it.
    if (auto* market = dynamic_cast<IMarketArea*>(frame_))
        market->ShowCardProducts(cardId);
    else if (preloading_ && !preloaded_)
        pendingCard_ = cardId;
}
