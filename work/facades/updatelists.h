#pragma once
#include "records/cardrecords.h"
#include "work/facades/facadelist.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The lists of cards changed or deleted on the service since a time, the card records behind
// them, and the download of every card of the user as rows of the spreadsheet export.
// The requesting functions write LastMethodResult (a failure code when no usable reply came); the three
// change lists also set g_ServerTimeOffsetMs from a successful reply's "currenttime".

template <class T>
using RecordList = FacadeList<T>;

// One exported card: exactly kExportColumns texts, column n holding the values of its item types.
using ColumnRow = QStringList;
using ColumnRows = std::vector<ColumnRow>;
constexpr int kExportColumns = 21;

// How often a failing list request or batch is tried before the download gives up.
constexpr int kUpdateListTries = 3;
// Card ids per info request of the download.
constexpr int kCardInfoBatch = 10;

// "getreupdatelist": the user's cards changed after `starttime` (ms, service clock).
RecordList<tagBrowcard_oParam> CtrlGetReupdateList(std::int64_t starttime, int freshclass);
// "getreupdateother": exchanged cards changed after `starttime`, "id" being the exchange id.
RecordList<tagBrowcard_oParam> CtrlGetReupdateOther(std::int64_t starttime);
// "getdeletelist": cards (freshclass 2) or exchanges (3) deleted after `starttime`.
RecordList<tagGetdeletelistParam> CtrlGetDeleteList(std::int64_t starttime, int freshclass);

// "getcardinfos" / "getexcardinfos": the full records of the cards (exchanges) named.
RecordList<tagGetCardInfosParam> CtrlGetCardInfos(const QStringList& cardids);
RecordList<tagGetCardInfosParam> CtrlGetExcardinfos(const QStringList& exids);

// The export rows of the cards (exchanges) named, trying up to kUpdateListTries times.
std::optional<ColumnRows> CtrlGetCardInfosBatch(const QStringList& cardids);
std::optional<ColumnRows> CtrlGetExcardInfosBatch(const QStringList& exids);

// Told after each batch of card infos: batches done, batches in all. False stops the download.
using SyncProgress = std::function<bool(int done, int all)>;

// Every card of the user once, own cards first and then exchanged cards, each in the service's
// order (an exchange whose card the first list named already, or an id listed twice, is left
// out); nullopt when any list or batch still failed after its tries, or `progress` stopped it.
// Both change lists are asked before the first batch, so `all` is known from the start.
std::optional<ColumnRows> CtrlSyncUpdatedCards(const SyncProgress& progress = {});

// The export column of a card item type, 0 to 20, or -1 for a type without a column.
int CardItemTypeColumn(int itemtype);
// One row per card that has items and is not a picture-only card (type 16); values of one
// column are joined by "<br>", empty values left out.
ColumnRows CardsToColumnLists(const std::vector<std::unique_ptr<tagGetCardInfosParam>>& cards);
