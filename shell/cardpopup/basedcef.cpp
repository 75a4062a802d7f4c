/*
 * Runs service operations behind a wait box and turns their outcome into a plain return value.
 * Each call fills a shared record, runs the thread made for it, reads the record only after a
 * successful run, and then passes the result code to one common failure report.
 */
#include "shell/cardpopup/basedcef.h"

#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "work/operations/orgops.h"

namespace {

WaitBoxRun Loading()
{
    WaitBoxRun run;
    run.text = LoadResText(109);
    return run;
}

}  // namespace

Tfmbasedcef::Tfmbasedcef(QWidget* owner) : TfmBaseP(owner)
{}

Tfmbasedcef::~Tfmbasedcef() = default;

void Tfmbasedcef::ShowFailure(int code)
{
    if (code == 0)
        return;
    ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
    // The failure text comes first, so the user has read the reason before any new login.
    ReloginIfSessionExpired(code);
}

std::unique_ptr<tagEnumcard_sParam> Tfmbasedcef::GetDefaultCard()
{
    auto record = std::make_shared<tagDefaultCard>();
    auto thread = OrgOps::DefaultCard(record);
    std::unique_ptr<tagEnumcard_sParam> card;
    if (RunOperation(thread, Loading()))
        card = std::move(record->result);
    ShowFailure(thread->ResultCode());
    return card;
}

bool Tfmbasedcef::RequestCardExchange(const QString& myCardId, const QString& peerCardId, int source)
{
    auto record = std::make_shared<tagRequestExchange>();
    record->request.cardid = myCardId;
    record->request.peercardid = peerCardId;
    record->request.source = source;
    auto thread = OrgOps::RequestExchange(record);
    // A refusal that comes with code 0 returns false without a failure box.
    const bool accepted = RunOperation(thread, Loading()) && record->result != 0;
    ShowFailure(thread->ResultCode());
    return accepted;
}
