/*
 * Wraps a TfmViewCard in a frame that other areas can create through a registered factory, and
 * adds the id of the card. Display calls pass straight to the inner view; clicks on name or
 * company come back through OnItemClick and end in OpenCardProducts, which sends CardId to the
 * main window. The id is independent of the shown XML, so callers update both.
 */
#include "cards/view/viewcarddetail.h"

#include "card/imagecard.h"
#include "cards/view/viewcard.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/windowids.h"

#include <QVBoxLayout>

TfmViewCardDetail::TfmViewCardDetail(QWidget* owner) : TfmBaseP(owner)
{
    resize(264, 281);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new TfmViewCard(this);
    view_->setObjectName(QStringLiteral("view"));
    layout->addWidget(view_);
    view_->OnItemClick = [this](QObject* sender, int kind) { OpenCardProducts(sender, kind); };
}

TfmViewCardDetail::~TfmViewCardDetail() = default;

void TfmViewCardDetail::ShowCardXml(const QString& xml, double zoom, CardSideLayout layout)
{
    // With the old card gone, SetZoom merely stores the dpi and lays out nothing that is about to
    // be replaced. Empty text leaves the view cleared.
    ClearCard();
    SetZoom(zoom);
    if (!xml.isEmpty())
        view_->ShowXml(ConvertImageCardXml(xml), layout);
}

void TfmViewCardDetail::SetCardId(const QString& cardId)
{
    CardId = cardId;
}

void TfmViewCardDetail::ClearCard()
{
    view_->ClearCard();
}

void TfmViewCardDetail::SetZoom(double zoom)
{
    view_->SetZoom(zoom);
}

bool TfmViewCardDetail::SaveFrontAsPng(QIODevice& device)
{
    return view_->SaveFrontAsPng(device);
}

void TfmViewCardDetail::OpenCardProducts(QObject*, int)
{
    const WinId mainWindow = MainWindowId();
    // A click does nothing while no id is set or no main window is known.
    if (CardId.isEmpty() || mainWindow == 0)
        return;
    // The card id travels as the payload (a QString) of the sent message.
    SendWinMessage(mainWindow, winmsg::mainwnd::WM_MAIN_OPENMARKET, 0, 0, WinPayload::Of(CardId));
}

void RegisterCardDetailView()
{
    // The factory returns a plain pointer: a given parent owns the view by Qt's rules, while
    // without one it belongs to the caller.
    SetCardDetailViewFactory([](QWidget* parent) -> ICardDetailView* { return new TfmViewCardDetail(parent); });
}
