#include "work/operations/cardops.h"
#include "work/operations/recordoperation.h"

#include "core/base/globals.h"
#include "core/net/requestorigin.h"
#include "work/facades/cards.h"
#include "work/facades/company.h"
#include "work/facades/folders.h"
#include "work/threads/resultflag.h"

#include <QList>

#include <utility>

namespace CardOps {
namespace {

// Range of browcards_o meaning "the whole collection".
constexpr int kBrowseWholeCollection = 3;
// Download arguments of a card shown in full: card class 0, no additional info, flag 1.
constexpr int kDownCardClass = 0;
constexpr int kDownCardFlag = 1;
// Recipient codes that forwarding accepts beside 0.
constexpr int kAlreadyHeld = -1001;
constexpr int kForwardAccepted = -706;
// Source of a card the user made for the collection.
constexpr int kMadeCardSource = 11;

// The thread of operation `name`.
template <class R, class Run>
Operation On(const char* name, std::shared_ptr<R> record, Run run)
{
    return OnRecord("card", name, std::move(record), std::move(run));
}

std::unique_ptr<tagDownCardNewParam> DownCard(const QString& cardid)
{
    return CtrlDownCardNew(cardid, kDownCardClass, QString(), kDownCardFlag);
}

// The service's refusal of the session, which trying again at once cannot change.
constexpr int kSessionRefused = -903;

// `step` tried up to `tries` times while it brings nothing and the session stands; `code` gets
// the last try's code.
template <class Step>
auto TryDefaultCardStep(Step step, int tries, int& code)
{
    decltype(step()) got;
    for (int i = 0; i < tries && !got && code != kSessionRefused; ++i) {
        ThreadMethodResult = 0;
        got = step();
        code = got ? 0 : ListReadCode(false);
    }
    return got;
}

// The default card's XML into `r`, with the code that tells a card, none and a failure apart;
// each of its two requests tried up to `tries` times.
void ReadDefaultCard(tagDefaultCardRead& r, int tries = kDefaultCardTries)
{
    r.xml.clear();
    r.code = 0;
    const std::unique_ptr<tagEnumcard_sParam> def =
        TryDefaultCardStep([] { return CtrlGetDefaultCard(); }, tries, r.code);
    if (!def)
        return;
    const std::unique_ptr<tagDownCardNewParam> card =
        TryDefaultCardStep([&def] { return DownCard(def->cardid); }, tries, r.code);
    if (card)
        r.xml = card->carddata;
}

}  // namespace

Operation Download(std::shared_ptr<tagDownloadCard> p)
{
    return On("Download", std::move(p), [](tagDownloadCard& r) {
        ThreadMethodResult = 0;
        r.result = DownCard(r.cardId);
        r.code = r.result ? 0 : ThreadMethodResult;
    });
}

Operation DownloadWithRemarks(std::shared_ptr<tagDownloadCardWithRemarks> p)
{
    return On("DownloadWithRemarks", std::move(p), [](tagDownloadCardWithRemarks& r) {
        r.remarks = CtrlViewCardRemarknew(&r.remarkTotal, 0, 0, r.cardId, QString());
        r.remarksCode = ListReadCode(r.remarks.has_value());
        // A refused remark list leaves the card to tell its own outcome.
        ThreadMethodResult = 0;
        r.card = DownCard(r.cardId);
    });
}

Operation BrowseCards(std::shared_ptr<tagBrowseCards> p)
{
    return On("BrowseCards", std::move(p), [](tagBrowseCards& r) {
        // The default card is a courtesy beside the page: failing to get it leaves its XML
        // empty and the page is fetched all the same.
        if (r.withDefault) {
            tagDefaultCardRead def;
            ReadDefaultCard(def);
            r.defaultCardXml = def.xml;
            r.defaultCardCode = def.code;
        }
        r.result =
            CtrlBrowseCards_o(&r.total, r.pageNo, r.pageSize, kBrowseWholeCollection, r.foldId, r.like, r.listMode);
    });
}

PostingOperation DefaultCardRead(std::shared_ptr<tagDefaultCardRead> p)
{
    return std::make_shared<TPostingOperationThread>(0, p, [p] { ReadDefaultCard(*p); });
}

PostingOperation DefaultCardReadOnce(std::shared_ptr<tagDefaultCardRead> p)
{
    return std::make_shared<TPostingOperationThread>(0, p, [p] {
        const TRequestOriginScope byItself(RequestOrigin::Background);
        ReadDefaultCard(*p, 1);
    });
}

Operation EnumFolds(std::shared_ptr<tagEnumFolds> p)
{
    return On("EnumFolds", std::move(p), [](tagEnumFolds& r) { r.result = CtrlEnumfold(); });
}

Operation DeleteFold(std::shared_ptr<tagDeleteFold> p)
{
    return On("DeleteFold", std::move(p),
              [](tagDeleteFold& r) { r.result = ResultFlag(CtrlDeletefold(r.request.foldid)); });
}

Operation CreateFold(std::shared_ptr<tagCreateFold> p)
{
    return On("CreateFold", std::move(p), [](tagCreateFold& r) { r.result = CtrlCreatefold(r.request.foldname); });
}

Operation RenameFold(std::shared_ptr<tagRenameFold> p)
{
    return On("RenameFold", std::move(p), [](tagRenameFold& r) {
        r.result = ResultFlag(CtrlUpdatefoldname(r.request.foldid, r.request.foldname));
    });
}

Operation AssignFolds(std::shared_ptr<tagAssignFolds> p)
{
    return On("AssignFolds", std::move(p), [](tagAssignFolds& r) {
        // A reply alone is no success: the service may refuse the folder or the cards.
        r.result = ResultFlag(CtrlAssignCardfolds(r.request.foldid, r.request.cardids) && ThreadMethodResult == 0);
    });
}

Operation OwnCards(std::shared_ptr<tagOwnCards> p)
{
    return On("OwnCards", std::move(p), [](tagOwnCards& r) { r.result = CtrlEnumcard_s(&r.total, 0, 0); });
}

Operation DeleteCards(std::shared_ptr<tagDeleteCards> p)
{
    return On("DeleteCards", std::move(p), [](tagDeleteCards& r) {
        r.notDeleted = r.cardIds;
        r.result = ResultFlag(CtrlDeleteCards_o(r.notDeleted));
    });
}

Operation ReplyCard(std::shared_ptr<tagReplyCard> p)
{
    return On("ReplyCard", std::move(p),
              [](tagReplyCard& r) { r.result = ResultFlag(CtrlReplyCard(r.request.cardid, r.request.pcardid)); });
}

Operation ForwardCards(std::shared_ptr<tagForwardCards> p)
{
    return On("ForwardCards", std::move(p), [](tagForwardCards& r) {
        // One request per card, each reading its recipients' codes. A recipient line keeps the
        // first code that failed it over the cards, else the last card's code; the operation
        // succeeds only when every card reached every recipient.
        r.recipientCodes = r.recipients;
        QList<bool> failed(r.recipients.size(), false);
        bool all = !r.cardIds.isEmpty();
        for (const QString& card : r.cardIds) {
            QStringList lines = r.recipients;
            const bool sent = CtrlForwardCards(card, lines, true);
            all = all && sent;
            for (qsizetype i = 0; i < r.recipients.size(); ++i) {
                if (failed[i])
                    continue;
                // Without a reply the lines carry no code: the request's own code stands for them.
                const int code = lines[i].contains(QLatin1Char('=')) ? lines[i].section(QLatin1Char('='), -1).toInt()
                                                                     : ThreadMethodResult;
                r.recipientCodes[i] = r.recipients[i] + QLatin1Char('=') + QString::number(code);
                failed[i] = code != 0 && code != kAlreadyHeld && code != kForwardAccepted;
            }
        }
        r.result = ResultFlag(all);
    });
}

Operation Upload(std::shared_ptr<tagUploadMadeCard> p)
{
    return On("Upload", std::move(p), [](tagUploadMadeCard& r) {
        r.result = r.ownCard ? CtrlUploadCard_s(r.cardXml, r.alias, QString(), 0)
                             : CtrlUploadCard_c(r.cardXml, kMadeCardSource, 0);
    });
}

}  // namespace CardOps
