#pragma once
#include "core/winmsg/workerthread.h"
#include "records/cardrecords.h"

#include <QList>

#include <memory>

class TSqliteMethod;

// Payloads of the messages to the main window; an empty payload stands for a list whose
// request failed.
using DeletedCards = QList<tagGetdeletelistParam>;  // WM_MAIN_CARDSDELETED (lParam 0 card ids, 1 exchange ids)
using ChangedCards = QList<tagBrowcard_oParam>;     // WM_MAIN_CARDSUPDATED

// Brings the card cache up to date with what changed on the service since its last-update
// stamp: deleted cards and exchanges are removed, changed cards (completed from their card
// records) replaced, and the four lists posted to the main window in this order: deleted
// cards, deleted exchanges, changed cards, changed exchanged cards. The stamp moves on to the
// start of this run only when every list arrived, so a failed run is fetched again next time.
// Runs one at a time: a run started while another works waits for it, and one started while
// another waits ends at once, as the waiting one fetches the same: no backlog of runs.
class TThreadGetUpdate final : public WorkerThread {
public:
    TThreadGetUpdate(WinId mainWindow, std::shared_ptr<TSqliteMethod> cache);
    void Resume();

protected:
    void Execute() override;

private:
    WinId mainWindow_;
    std::shared_ptr<TSqliteMethod> cache_;
};

// Whether the card cache file was there before this login or has just been made.
enum class CardCacheFile { Existing, New };

// Started once after login. For an existing cache file: what TThreadGetUpdate does, on this
// thread. For a new one: the whole collection is loaded from the service into the cache, which
// is replaced only when the service gave cards; deletions are not asked for. Either way the cache's word-search index is then brought up to date, so that the
// user's first word search is as quick as the later ones.
class TThreadUpdateCard final : public WorkerThread {
public:
    TThreadUpdateCard(CardCacheFile cacheFile, WinId mainWindow, std::shared_ptr<TSqliteMethod> cache);
    void Resume();

protected:
    void Execute() override;

private:
    CardCacheFile cacheFile_;
    WinId mainWindow_;
    std::shared_ptr<TSqliteMethod> cache_;
};
