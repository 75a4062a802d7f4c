#include "work/workers/threadgetupdate.h"

#include "card/imagecard.h"
#include "core/base/serviceclock.h"
#include "core/store/cardcache.h"
#include "core/winmsg/winmsgids.h"
#include "work/facades/cards.h"
#include "work/facades/updatelists.h"
#include "work/operationrunner.h"
#include "work/servertime.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace {

std::mutex g_updateRun;
// A run waits behind the one that works: it fetches whatever changed until it starts, so a
// further run asked for meanwhile has nothing left to do.
std::atomic<bool> g_runWaiting{false};

template <class T>
std::optional<QList<T>> ToList(RecordList<T>&& records)
{
    if (!records)
        return std::nullopt;
    QList<T> out;
    out.reserve(static_cast<qsizetype>(records->size()));
    for (auto& r : *records)
        out.push_back(std::move(*r));
    return out;
}

constexpr int kPictureCard = 0x10;

// The card type, name and company of each listed card from its card record; a card whose
// record cannot be fetched stays as listed.
void Complete(QList<tagBrowcard_oParam>& cards)
{
    for (tagBrowcard_oParam& card : cards) {
        const auto record = CtrlDownCardNew(card.cardid, 0, QString(), 0);
        if (!record)
            continue;
        card.cardtype = record->cardtype;
        if (record->carddata.isEmpty())
            continue;
        const QString xml = (card.cardtype & kPictureCard) ? ConvertImageCardXml(record->carddata) : record->carddata;
        card.name101 = GetCardItemText(xml, QStringLiteral("101"));
        card.company102 = GetCardItemText(xml, QStringLiteral("102"));
    }
}

template <class T>
WinPayload Payload(std::optional<QList<T>>&& list)
{
    return list ? WinPayload::Of(std::move(*list)) : WinPayload{};
}

// The card sync of TThreadGetUpdate, on the calling thread.
void UpdateCards(WinId mainWindow, TSqliteMethod& cache)
{
    if (g_runWaiting.exchange(true))
        return;
    std::lock_guard run(g_updateRun);
    g_runWaiting = false;
    const std::int64_t since = cache.GetLastUpdate();
    // Changes made while this run works are fetched by the next one. The stamp leans back by the
    // most the clock offset may lead the service: a stamp ahead of the service's clock would
    // hide its changes of that moment for good, one behind only fetches a few of them again.
    const std::int64_t stamp = ServerNowMs() - kLoginClockLeadMs;

    auto deleted = ToList(CtrlGetDeleteList(since, 2));
    auto deletedEx = ToList(CtrlGetDeleteList(since, 3));
    if (deleted)
        cache.DeleteCardsOfList(*deleted, CardKey::CardId);
    if (deletedEx)
        cache.DeleteCardsOfList(*deletedEx, CardKey::ExchangeId);

    auto changed = ToList(CtrlGetReupdateList(since, 102));
    auto changedOther = ToList(CtrlGetReupdateOther(since));
    for (auto* list : {&changed, &changedOther}) {
        if (*list) {
            Complete(**list);
            cache.InsertCards(**list);
        }
    }
    if (deleted && deletedEx && changed && changedOther)
        cache.SetLastUpdate(stamp);

    using namespace winmsg::mainwnd;
    PostWinMessage(mainWindow, WM_MAIN_CARDSDELETED, 0, 0, Payload(std::move(deleted)));
    PostWinMessage(mainWindow, WM_MAIN_CARDSDELETED, 0, 1, Payload(std::move(deletedEx)));
    PostWinMessage(mainWindow, WM_MAIN_CARDSUPDATED, 0, 0, Payload(std::move(changed)));
    PostWinMessage(mainWindow, WM_MAIN_CARDSUPDATED, 0, 0, Payload(std::move(changedOther)));
}

}  // namespace

TThreadGetUpdate::TThreadGetUpdate(WinId mainWindow, std::shared_ptr<TSqliteMethod> cache)
    : mainWindow_(mainWindow), cache_(std::move(cache))
{}

void TThreadGetUpdate::Resume()
{
    OperationRunner().Start(*this);
}

void TThreadGetUpdate::Execute()
{
    UpdateCards(mainWindow_, *cache_);
}

TThreadUpdateCard::TThreadUpdateCard(CardCacheFile cacheFile, WinId mainWindow, std::shared_ptr<TSqliteMethod> cache)
    : cacheFile_(cacheFile), mainWindow_(mainWindow), cache_(std::move(cache))
{}

void TThreadUpdateCard::Resume()
{
    OperationRunner().Start(*this);
}

void TThreadUpdateCard::Execute()
{
    if (cacheFile_ == CardCacheFile::Existing) {
        UpdateCards(mainWindow_, *cache_);
    } else {
        int total = 0;
        auto cards = ToList(CtrlBrowseCards_o(&total, 0, 0, 3, QString(), QString(), 0));
        if (cards && !cards->isEmpty()) {
            cache_->ClearCards();
            cache_->InsertCards(*cards);
        }
    }
}
