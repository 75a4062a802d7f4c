#pragma once
#include "core/store/cardsearchindex.h"
#include "core/store/sqlitehelper.h"
#include "records/cardrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// The id a card is deleted by: its own card id, or the id of the exchange it came with.
enum class CardKey { CardId, ExchangeId };

// The local copy of one user's card collection: an in-memory SQLite database loaded from
// db/<user id>.db in the data folder when the cache is made at login and written back
// to that file when it is destroyed. Nothing reaches the file in between. A cache that
// could not be set up is "not ready" and every operation does nothing.
// Changing operations take g_StoreLock; searches and the last-update read do not.
class TSqliteMethod {
public:
    // The cache of the logged-in user (g_UserInfo) in g_DataFolder.
    TSqliteMethod();
    // `dataFolder` ends in '/'. The file is always saved under `userId`, also when the
    // logged-in user has been cleared by the time the cache is destroyed.
    TSqliteMethod(QString userId, QString dataFolder);
    ~TSqliteMethod();
    TSqliteMethod(const TSqliteMethod&) = delete;
    TSqliteMethod& operator=(const TSqliteMethod&) = delete;

    bool Ready() const { return ready_; }
    // True when no file existed and the tables were made anew.
    bool NewFile() const { return newFile_; }
    QString FilePath() const;

    void ClearCards();
    void DeleteCardsByIds(const QStringList& ids, CardKey key);
    void DeleteCardsOfList(const QList<tagGetdeletelistParam>& list, CardKey key);
    void DeleteListedCards(const QList<tagBrowcard_oParam>& list);
    // Replaces or adds the cards in one transaction; fills their pinyin keys in `list`.
    // 1, or 0 when not ready or the list is empty.
    int InsertCards(QList<tagBrowcard_oParam>& list);
    void SetLastUpdate(std::int64_t serviceTime);
    // The service time the last synchronisation started; 0 when unknown.
    std::int64_t GetLastUpdate();
    // Cards in which every blank-separated word of `query` occurs in the name, the company
    // or their pinyin keys (ASCII letters without regard to case; "%" and "_" are plain
    // characters), newest receive time first. `page` and `pageSize` count from 1;
    // either 0 gives every match. `total` is the full count. std::nullopt when not ready or
    // the query fails. Words are found through an index that the first word search reads
    // whole (about a kilobyte a card, seconds at 200,000 cards) and that then follows every
    // change: a program that never searches by word never pays for it.
    std::optional<QList<tagBrowcard_oParam>> SearchCards(int& total, int page, int pageSize, const QString& query);
    // True when the index holds every change of the table: a word search reads nothing first.
    bool SearchIndexCurrent();
    // The notice worker's failed fetches: one row per id.
    // No worker records its failed fetches yet.
    void AddMsgError(const QString& id, int kind);
    void DeleteMsgError(const QString& id, int kind);

private:
    bool SetUp();
    // A file written before the keys read every ideograph gets its pinyin keys again, once.
    void RekeyOlderPinyin();
    // SQLite tells of every changed card row; the next word search reads those rows again.
    void CardRowChanged(std::int64_t rowid);
    // After ClearCards (whose delete SQLite does not tell of row by row), the next word
    // search reads every card into a new index.
    void SearchIndexStale();
    // Brings the index up to the table: the changed rows, or every row when it is stale.
    bool FollowCardChanges();
    bool RebuildSearchIndex();
    bool ReadChangedRows(const std::vector<std::int64_t>& rowids);
    // The cards of these row ids, in this order (those gone meanwhile left out).
    std::optional<QList<tagBrowcard_oParam>> CardsOfRows(const std::vector<std::int64_t>& rowids);

    QString userId_;
    QString dataFolder_;
    std::unique_ptr<TSQLiteHelper> connection_;
    bool ready_ = false;
    bool newFile_ = false;
    // Lock order: searchMutex_, then the connection; changesMutex_ is taken alone (the hook
    // takes it while the connection is locked).
    std::mutex searchMutex_;
    TCardSearchIndex search_;
    std::mutex changesMutex_;
    std::vector<std::int64_t> changedRows_;
    bool searchStale_ = true;
};
