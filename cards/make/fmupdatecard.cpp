/*
 * Takes a card from the host into the shared designer and sends the edited result back to the
 * service. SetParam keeps the host's data, and DoneClick reads the kind, name and card id from it,
 * so nothing can be sent before SetParam has run. Replacing the card by a template changes only
 * the designer: whatever it holds at DoneClick goes out under the id last given. SendCard picks
 * the requests by kind, and the host hears of the end through RaiseRequest.
 */
#include "cards/make/fmupdatecard.h"

#include "card/ecard.h"
#include "cards/designer/fmcard.h"
#include "cards/make/frmtempate.h"
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/boxes/inputbox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/cards.h"

#include <QPointer>

namespace {

constexpr int kUnreadableCardText = 5170;

}  // namespace

TfmUpdateCard::TfmUpdateCard(QWidget* owner) : TfmCardPage(owner)
{
    // The order of these calls fixes the indexes used in the connections below and the order of
    // the text ids in LoadTexts, so a button added or moved here needs the same change in both
    // places.
    AddToolButton(10);
    AddToolButton(6);
    AddToolButton(6);
    AddToolButton(30);
    AddToolButton(30);
    AddToolButton(30);
    const auto& buttons = ToolButtons();
    connect(buttons[0], &TButtonLabel::OnClick, this, &TfmUpdateCard::NewClick);
    connect(buttons[1], &TButtonLabel::OnClick, this, &TfmUpdateCard::TemplateClick);
    connect(buttons[2], &TButtonLabel::OnClick, this, &TfmUpdateCard::OpenClick);
    connect(buttons[3], &TButtonLabel::OnClick, this, &TfmUpdateCard::SaveAsClick);
    connect(buttons[4], &TButtonLabel::OnClick, this, &TfmUpdateCard::DoneClick);
    connect(buttons[5], &TButtonLabel::OnClick, this, &TfmUpdateCard::CancelClick);
    resize(822, 508);
    LoadTexts();
}

TfmUpdateCard::~TfmUpdateCard() = default;

void TfmUpdateCard::LoadTexts()
{
    SetToolCaptions({114, 116, 117, 118, 119, 101});
    SetDialogTitles(LoadResText(705), LoadResText(704));
}

void TfmUpdateCard::SetParam(const tagfmUpdateCardParam& param)
{
    param_ = param;
    if (param.cardxml.isEmpty())
        Designer()->ClearCard();
    else
        ReplaceCard(param.cardxml);
    // A card whose document did not arrive or holds no side would leave a blank canvas.
    const TECard* card = Designer()->CurrentCard();
    // The kept parameter stays whatever the answer is, so an empty card started here is still sent
    // under this card's id.
    if ((!card || card->Sides().empty()) && Box(LoadResText(kUnreadableCardText), 1) == 1)
        StartNewCard();
}

void TfmUpdateCard::TemplateClick()
{
    // exec() runs its own event loop, in which the dialog can be destroyed. The QPointer is then
    // null, so no XML is read from it and the delete does nothing.
    QPointer<TfrmTempate> dialog = new TfrmTempate(this);
    const int result = dialog->exec();
    const QString xml = dialog && result == 1 ? dialog->GetTemplateXml() : QString();
    delete dialog.data();
    if (xml.isEmpty()) {
        Box(LoadResText(536));
        return;
    }
    ReplaceCard(xml);
}

void TfmUpdateCard::DoneClick()
{
    QString xml;
    if (const int code = CheckCard(&xml); code != 0) {
        Box(CardCheckText(code));
        return;
    }
    // Without a parameter the kind is 0: no name is asked for, and SendCard returns false with the
    // code still 0.
    const int kind = param_ ? param_->kind : 0;
    QString name;
    if (kind == kOwnCard) {
        TfrmInputBox input(this);
        input.SetTexts(LoadResText(568), param_->cardname);
        if (input.exec() != 1)
            return;
        name = input.GetText();
        if (name.isEmpty()) {
            Box(LoadResText(533));
            return;
        }
    }
    int code = 0;
    const bool sent = SendCard(xml, name, code);
    if (code != 0) {
        Box(ErrorCodeText(code));
        ReloginIfSessionExpired(code);
    }
    if (!sent)
        return;
    Box(LoadResText(146));
    RaiseRequest(UpdateCardRequest::Updated, this);
}

bool TfmUpdateCard::SendCard(const QString& xml, const QString& name, int& code)
{
    if (!param_ || (param_->kind != kOwnCard && param_->kind != kOtherCard))
        return false;
    // The requests work on a copy, so a SetParam during the wait cannot change the id between
    // them.
    const tagfmUpdateCardParam param = *param_;
    bool sent = false;
    const bool returned = RunSubmitBehindWait(
        this, LoadResText(110),
        [&] {
            // The name goes first, and the card follows only when the name was accepted.
            if (param.kind == kOwnCard)
                sent = CtrlSetCardAlias(param.cardid, name) && CtrlUpdateCard_s(param.cardid, xml, 0);
            else
                sent = CtrlUpdateCard_c(param.cardid, xml, 0);
        },
        &code);
    return returned && sent;
}

void TfmUpdateCard::CancelClick()
{
    RaiseRequest(UpdateCardRequest::Cancelled, this);
}
