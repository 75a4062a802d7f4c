/*
 * Holds at most one read-only TECard in a scroll box and turns the events of its sides into
 * actions. ShowXml replaces the card and wires its callbacks: clicks arrive in ItemClicked, mouse
 * releases in SideMouseUp, which may pop up the copy menu. card_ is null until the first ShowXml
 * and after ClearCard. Loading, zooming and resizing the box each end in Centre().
 */
#include "cards/view/viewcard.h"

#include "card/carditem.h"
#include "card/cardside.h"
#include "card/ecard.h"
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/canvas/cardsidewidget.h"
#include "cards/view/cardlinks.h"
#include "core/text/restext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QVBoxLayout>

namespace {

constexpr double kCentreShare = 0.5;

int ViewCardDpiOfZoom(double zoom)
{
    // Zoom 1.2 gives 115, cut from 115.2.
    return static_cast<int>(zoom * 96);
}

bool IsTextKind(int kind)
{
    // Both bounds are exclusive.
    return kind > kKindLeader && kind < kKindTextLast;
}

}  // namespace

TfmViewCard::TfmViewCard(QWidget* owner) : QFrame(owner), dpi_(TECard::kDefaultDpi)
{
    resize(456, 332);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scrollBox_ = new TCardScrollBox(this);
    scrollBox_->setObjectName(QStringLiteral("scrollBox"));
    layout->addWidget(scrollBox_);
    scrollBox_->OnBoxResized = [this] { Centre(); };

    copyMenu_ = new QMenu(this);
    copyText_ = copyMenu_->addAction(LoadCardResText(10122));
    copyText_->setObjectName(QStringLiteral("copyTextAction"));
    connect(copyText_, &QAction::triggered, this, [this] { CopyText(); });
}

TfmViewCard::~TfmViewCard()
{
    // The card has to leave the host panel while the panel still exists; the child widgets go only
    // later, in the base class destructor.
    ClearCard();
}

void TfmViewCard::SetZoom(double zoom)
{
    // Kept even without a card, since ShowXml gives dpi_ to the next one.
    dpi_ = ViewCardDpiOfZoom(zoom);
    if (!card_)
        return;
    card_->SetDpi(dpi_);
    card_->LayoutSides();
    card_->InvalidateSides();
    Centre();
}

void TfmViewCard::ShowXml(const QString& cardXml, CardSideLayout layout)
{
    // The old card is detached before a new one takes the host panel. Dpi, read-only state,
    // layout, panel and callbacks are then all set before LoadFromXml fills the new card.
    ClearCard();
    card_ = std::make_unique<TECard>();
    card_->SetDpi(dpi_);
    card_->SetReadOnly(true);
    card_->SideLayout = layout;
    card_->SetHostPanel(scrollBox_->HostPanel());
    card_->OnSideClick = [this](QObject* sender, int target) { ItemClicked(sender, TSideTarget(target)); };
    card_->OnSideMouseUp = [this](QObject* sender, int button, int shift, int x, int y) {
        SideMouseUp(sender, button, shift, x, y);
    };
    card_->LoadFromXml(cardXml, layout);
    card_->InvalidateSides();
    Centre();
}

void TfmViewCard::ClearCard()
{
    if (card_) {
        // Detaching comes before reset(), while the card can still be called.
        card_->SetHostPanel(nullptr);
        card_.reset();
    }
    scrollBox_->HostPanel()->resize(0, 0);
    scrollBox_->viewport()->update();
}

bool TfmViewCard::SaveFrontAsPng(QIODevice& device)
{
    if (!card_ || card_->Sides().empty())
        return false;
    return card_->Sides().front()->SaveAsPng(device);
}

void TfmViewCard::Centre()
{
    scrollBox_->CentreCard(kCentreShare);
}

void TfmViewCard::ItemClicked(QObject* sender, TSideTarget target)
{
    auto* item = dynamic_cast<TCardItem*>(sender);
    if (target != kTargetItem || !item)
        return;
    // Name and company never reach OpenCardItemLink: without an OnItemClick handler such a click
    // does nothing.
    if (item->Kind == kKindName || item->Kind == kKindCompany) {
        if (OnItemClick)
            OnItemClick(this, item->Kind);
        return;
    }
    OpenCardItemLink(item->Kind, item->GetText());
}

void TfmViewCard::SideMouseUp(QObject* sender, int button, int, int x, int y)
{
    auto* side = dynamic_cast<TCardSide*>(sender);
    if (button != kMouseRight || !side || !side->DownItem || !IsTextKind(side->DownItem->Kind))
        return;
    TCardSideWidget* widget = scrollBox_->HostPanel()->WidgetOf(side);
    if (!widget)
        return;
    // Set before exec(), because CopyText runs inside it. exec() also spins an event loop in which
    // the card may be replaced; the QPointer then turns null and CopyText copies nothing.
    menuSide_ = side;
    copyMenu_->exec(widget->mapToGlobal(QPoint(x, y)));
}

void TfmViewCard::CopyText()
{
    if (menuSide_ && menuSide_->DownItem)
        QGuiApplication::clipboard()->setText(menuSide_->DownItem->GetText());
}
