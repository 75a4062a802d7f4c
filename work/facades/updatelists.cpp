/*
 * Fetches the lists of changed and deleted cards and turns card details into rows of export
 * columns. The full sync reads the user's own list and the exchanged list, removes duplicates
 * across both, then asks for details in batches and appends the converted rows. List and batch
 * requests in the sync are repeated a limited number of times. One that still fails, or a progress
 * callback that returns false, ends the sync without a result, so partial rows are not handed out.
 */
#include "work/facades/updatelists.h"

#include "service/card/cardcontentmethods.h"
#include "service/cardlist/cardlistmethods.h"
#include "work/facade.h"
#include "work/servertime.h"

#include <QSet>

#include <array>
#include <functional>

namespace {

constexpr int kPictureCardType = 16;

// The list form, then the clock from the reply.
template <class M>
auto ChangeList(M& method)
{
    auto items = facade::List(method);
    // A failed list leaves the clock as it was, since there is no good reply to take the time
    // from.
    if (items)
        SyncServerClockFromReply(0, method.GetCurrentTime());
    return items;
}

// Runs `request` until it gives a result, at most kUpdateListTries times.
template <class F>
auto Tried(F request)
{
    // The first call is made before the loop, so counting starts at 1. Only an empty optional is
    // tried again; a list without entries is a result.
    auto result = request();
    for (int tries = 1; !result && tries < kUpdateListTries; ++tries)
        result = request();
    return result;
}

int BatchCount(qsizetype ids)
{
    // Rounds up so that a short last batch counts: with batches of 50, 101 ids give (101 + 49) /
    // 50 = 3, and no ids give 0.
    return int((ids + kCardInfoBatch - 1) / kCardInfoBatch);
}

// Walks `ids` in batches of kCardInfoBatch, appending each batch's rows to `rows`; `done`
// counts the batches and `next` is told after each one (false stops the walk).
bool AppendInBatches(const QStringList& ids, const std::function<std::optional<ColumnRows>(const QStringList&)>& batch,
                     ColumnRows& rows, int& done, const std::function<bool(int)>& next)
{
    for (qsizetype from = 0; from < ids.size(); from += kCardInfoBatch) {
        // mid stops at the end of the list, so the last batch may be shorter.
        auto part = batch(ids.mid(from, kCardInfoBatch));
        if (!part)
            return false;
        rows.insert(rows.end(), std::make_move_iterator(part->begin()), std::make_move_iterator(part->end()));
        // The counter belongs to the caller and runs on through the second list, so progress does
        // not start again at zero.
        if (!next(++done))
            return false;
    }
    return true;
}

std::optional<ColumnRows> InfosToRows(const RecordList<tagGetCardInfosParam>& infos)
{
    if (!infos)
        return std::nullopt;
    return CardsToColumnLists(*infos);
}

}  // namespace

RecordList<tagBrowcard_oParam> CtrlGetReupdateList(std::int64_t starttime, int freshclass)
{
    tagGetreupdatelistParam p;
    p.starttime = starttime;
    p.freshclass = freshclass;
    TGetreupdatelistMethod m;
    m.Params = &p;
    return ChangeList(m);
}

RecordList<tagBrowcard_oParam> CtrlGetReupdateOther(std::int64_t starttime)
{
    tagGetreupdateotherParam p;
    p.starttime = starttime;
    TGetreupdateotherMethod m;
    m.Params = &p;
    return ChangeList(m);
}

RecordList<tagGetdeletelistParam> CtrlGetDeleteList(std::int64_t starttime, int freshclass)
{
    tagGetreupdatelistParam p;
    p.starttime = starttime;
    p.freshclass = freshclass;
    TGetdeletelistMethod m;
    m.Params = &p;
    return ChangeList(m);
}

RecordList<tagGetCardInfosParam> CtrlGetCardInfos(const QStringList& cardids)
{
    TGetCardInfosMethod m;
    m.Params = &cardids;
    return facade::List(m);
}

RecordList<tagGetCardInfosParam> CtrlGetExcardinfos(const QStringList& exids)
{
    TGetExcardinfosMethod m;
    m.Params = &exids;
    return facade::List(m);
}

std::optional<ColumnRows> CtrlGetCardInfosBatch(const QStringList& cardids)
{
    return InfosToRows(Tried([&] { return CtrlGetCardInfos(cardids); }));
}

std::optional<ColumnRows> CtrlGetExcardInfosBatch(const QStringList& exids)
{
    return InfosToRows(Tried([&] { return CtrlGetExcardinfos(exids); }));
}

std::optional<ColumnRows> CtrlSyncUpdatedCards(const SyncProgress& progress)
{
    constexpr int kAllChangedCards = 102;
    const auto own = Tried([] { return CtrlGetReupdateList(0, kAllChangedCards); });
    if (!own)
        return std::nullopt;
    const auto exchanged = Tried([] { return CtrlGetReupdateOther(0); });
    if (!exchanged)
        return std::nullopt;
    // A card received by exchange is in the user's collection too, so the service may list it
    // in both lists: each card is asked for once, by card id where it has one.
    QSet<QString> cardIds;
    QStringList ownIds;
    for (const auto& item : *own)
        if (!cardIds.contains(item->cardid)) {
            cardIds.insert(item->cardid);
            ownIds << item->cardid;
        }
    QSet<QString> exIds;
    QStringList exchangeIds;
    // If the own list holds C1, the exchanged entry E1 with C1 is dropped. E2 with C2 is kept and
    // records C2, so a later E3 with C2 is dropped too. An entry without a card id is judged by
    // its exid alone.
    for (const auto& item : *exchanged)
        if (!exIds.contains(item->exid) && (item->cardid.isEmpty() || !cardIds.contains(item->cardid))) {
            exIds.insert(item->exid);
            if (!item->cardid.isEmpty())
                cardIds.insert(item->cardid);
            exchangeIds << item->exid;
        }
    // Each list is rounded up by itself because batches do not mix the two: with batches of 50, 60
    // own and 10 exchanged cards make 2 + 1 = 3.
    const int all = BatchCount(ownIds.size()) + BatchCount(exchangeIds.size());
    const auto next = [&](int done) { return !progress || progress(done, all); };
    int done = 0;
    // Reports zero before the first batch, so the caller can stop early. When nothing changed the
    // total is 0 as well, which a callback that divides by it must allow for.
    if (!next(done))
        return std::nullopt;
    ColumnRows rows;
    // The exchanged cards are not requested once the own ones failed or were stopped.
    if (!AppendInBatches(ownIds, CtrlGetCardInfosBatch, rows, done, next)
        || !AppendInBatches(exchangeIds, CtrlGetExcardInfosBatch, rows, done, next))
        return std::nullopt;
    return rows;
}

int CardItemTypeColumn(int itemtype)
{
    // The position in the array is the column number, so reordering it moves the columns: 135
    // gives 7, while 134 gives 11.
    static constexpr std::array<int, kExportColumns> kTypes = {101, 102, 103, 104, 131, 132, 133, 135, 179, 181, 182,
                                                               134, 137, 138, 139, 140, 141, 142, 143, 144, 106};
    for (int column = 0; column < kExportColumns; ++column)
        if (kTypes[column] == itemtype)
            return column;
    return -1;
}

ColumnRows CardsToColumnLists(const std::vector<std::unique_ptr<tagGetCardInfosParam>>& cards)
{
    ColumnRows rows;
    for (const auto& card : cards) {
        // Skipped cards leave no row, so a row's index does not match the index of its card or id.
        if (!card || card->cardtype == kPictureCardType || card->items.isEmpty())
            continue;
        ColumnRow row(kExportColumns);
        for (const tagCardItemParam& item : card->items) {
            const int column = CardItemTypeColumn(item.itemtype);
            if (column < 0 || item.nospacevalue.isEmpty())
                continue;
            // Several items of one type share a cell in item order: two of type 104 with "a" and
            // "b" give "a<br>b" in column 3. Empty values were skipped above, so no separator
            // stands without a value.
            if (!row[column].isEmpty())
                row[column] += QStringLiteral("<br>");
            row[column] += item.nospacevalue;
        }
        // A card whose items all lack a column or a value still adds a row of empty cells.
        rows.push_back(std::move(row));
    }
    return rows;
}
