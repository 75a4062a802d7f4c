#include "work/threads/cardmethodthread.h"

#include "core/base/globals.h"
#include "work/facade.h"
#include "work/facades/accountcard.h"
#include "work/facades/company.h"

namespace {

// Range of browcards_o meaning "the whole collection".
constexpr int kBrowseWholeCollection = 3;
// Download arguments of a card shown in full: card class 0, no additional info, flag 1.
constexpr int kDownCardClass = 0;
constexpr int kDownCardFlag = 1;
// Recipient codes that forwarding accepts beside 0.
constexpr int kAlreadyHeld = -1001;
constexpr int kForwardAccepted = -706;

std::unique_ptr<tagDownCardNewParam> DownCard(const QString& cardid)
{
    return CtrlDownCardNew(cardid, kDownCardClass, QString(), kDownCardFlag);
}

}  // namespace

TCardMethodThread::TCardMethodThread(CardOp op, std::shared_ptr<getCardParam> record, WinId replyWindow)
    : card_(std::move(record)), op_(op)
{
    SetReplyWindow(replyWindow);
}

TCardMethodThread::TCardMethodThread(CardOp op, std::shared_ptr<getCardListParam> record, WinId replyWindow)
    : list_(std::move(record)), op_(op)
{
    SetReplyWindow(replyWindow);
}

void TCardMethodThread::Execute()
{
    Run();
    NotifyDone();
}

void TCardMethodThread::Run()
{
    if (op_ == CardOp::Download || op_ == CardOp::DownloadWithRemarks) {
        if (!card_)
            return;
        if (op_ == CardOp::DownloadWithRemarks)
            card_->remarks = CtrlViewCardRemarknew(&card_->remarktotal, 0, 0, card_->cardid, QString());
        ThreadMethodResult = 0;
        card_->card = DownCard(card_->cardid);
        card_->code = card_->card ? 0 : ThreadMethodResult;
        return;
    }
    if (!list_)
        return;
    getCardListParam& p = *list_;
    switch (op_) {
    case CardOp::Download:
    case CardOp::DownloadWithRemarks: break;
    case CardOp::BrowseCards: BrowseCards(p); break;
    case CardOp::EnumFolds: p.folds = CtrlEnumfold(); break;
    case CardOp::DeleteFold: p.count = CtrlDeletefold(p.id) ? 1 : 0; break;
    case CardOp::CreateFold: p.text = CtrlCreatefold(p.text2); break;
    case CardOp::RenameFold: p.count = CtrlUpdatefoldname(p.id, p.text2) ? 1 : 0; break;
    case CardOp::AssignFolds:
        // A reply alone is no success: the service may refuse the folder or the cards.
        p.count = CtrlAssignCardfolds(p.id, p.ids) && ThreadMethodResult == 0 ? 1 : 0;
        break;
    case CardOp::OwnCards: p.owncards = CtrlEnumcard_s(&p.count, 0, 0); break;
    case CardOp::DeleteCards: p.count = CtrlDeleteCards_o(p.ids) ? 1 : 0; break;
    case CardOp::ReplyCard: p.count = CtrlReplyCard(p.id, p.text2) ? 1 : 0; break;
    case CardOp::ForwardCards: ForwardCards(p); break;
    }
}

void TCardMethodThread::BrowseCards(getCardListParam& p)
{
    // The default card is a courtesy beside the page: failing to get it leaves the text empty
    // and the page is fetched all the same.
    if (p.withdefault == 1) {
        std::unique_ptr<tagEnumcard_sParam> def;
        for (int i = 0; i < kDefaultCardTries && !def; ++i)
            def = CtrlGetDefaultCard();
        if (def) {
            std::unique_ptr<tagDownCardNewParam> card;
            for (int i = 0; i < kDefaultCardTries && !card; ++i)
                card = DownCard(def->cardid);
            if (card)
                p.text = card->carddata;
        }
    }
    p.cards = CtrlBrowseCards_o(&p.count, p.pageno, p.pagesize, kBrowseWholeCollection, p.id, p.text2, p.listmode);
}

void TCardMethodThread::ForwardCards(getCardListParam& p)
{
    // One request per card, each reading its recipients' codes. A recipient line keeps the
    // first code that failed it over the cards, else the last card's code; the operation
    // succeeds only when every card reached every recipient.
    const QStringList recipients = p.ids;
    QStringList merged = recipients;
    QList<bool> failed(recipients.size(), false);
    bool all = !p.cardlines.isEmpty();
    for (const QString& card : p.cardlines) {
        QStringList lines = recipients;
        const bool sent = CtrlForwardCards(card, lines, true);
        all = all && sent;
        for (qsizetype r = 0; r < recipients.size(); ++r) {
            if (failed[r])
                continue;
            // Without a reply the lines carry no code: the request's own code stands for them.
            const int code = lines[r].contains(QLatin1Char('=')) ? lines[r].section(QLatin1Char('='), -1).toInt()
                                                                 : ThreadMethodResult;
            merged[r] = recipients[r] + QLatin1Char('=') + QString::number(code);
            failed[r] = code != 0 && code != kAlreadyHeld && code != kForwardAccepted;
        }
    }
    p.ids = merged;
    p.count = all ? 1 : 0;
}
