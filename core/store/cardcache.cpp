/*
 * Holds one user's cards in an in-memory SQLite database that is loaded from the user's file and
 * saved back to it on destruction, with a search index beside it. Writes to tblcard reach the
 * index late: the row hook notes the row ids, and the next search by words brings the index up to
 * date before it looks anything up. The index answers with row ids, which are then read as cards.
 * g_StoreLock covers the writes, searchMutex_ the index and changesMutex_ the notes. When set-up
 * fails there is no connection, and the operations do nothing or report no result.
 */
#include "core/store/cardcache.h"

#include "core/base/globals.h"
#include "core/base/idfilename.h"
#include "core/base/pinyin.h"
#include "core/base/serviceclock.h"
#include "core/base/splittext.h"
#include "core/base/timeutil.h"
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/seams/clock.h"
#include "core/store/storelock.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int kIdsPerStatement = 500;

// InsertCards fills these 18 columns by position, so a change of order or number here must be made
// there too. The primary key is text, so SQLite keeps a separate integer rowid, and that is what
// the row hook and the search index work with.
const QString kCreateCard = QStringLiteral(
    "tblcard (fsCardID TEXT(40) NOT NULL,fsUserID TEXT(40),fsExtID TEXT(40),fnCardType INTEGER,fnType INTEGER,"
    "fnSource INTEGER,fsName TEXT(255),fsCompany TEXT(255),fsNamePy TEXT(255),fsNameAllPy TEXT(2000),"
    "fsCompanyPy TEXT(255),fsCompanyAllPy TEXT(2000),fnLastTime INTEGER,fnLastInteractTime INTEGER,"
    "fnReceiveTime INTEGER,fnReplyTime INTEGER,fnSignCount INTEGER,fnVpi INTEGER,PRIMARY KEY (fsCardID ASC))");
const QString kCreateReceiveIndex =
    QStringLiteral("create index if not exists tblcard_fnReceiveTime on tblcard (fnReceiveTime);");
const QString kCreateUpdate =
    QStringLiteral("tblupdate (fsUserID TEXT(40) NOT NULL,fnFreshclass INTEGER DEFAULT 0,fdLastUpdate INTEGER,"
                   "PRIMARY KEY (fsUserID ASC, fnFreshclass ASC))");
const QString kCreateMsgError =
    QStringLiteral("tbGetmsgerror (fsUserID TEXT(40) NOT NULL,fnType INTEGER,PRIMARY KEY (fsUserID ASC))");

// The version of the pinyin keys in a cache file (SQLite's user_version). Files of version 0
// keyed every ideograph outside GB2312's level 1 as "zuo".
constexpr int kPinyinKeysVersion = 1;

QString TextOf(const std::optional<QByteArray>& cell)
{
    return cell ? QString::fromUtf8(*cell) : QString();
}

// NULL and text that is not a whole number both give 0.
std::int64_t NumberOf(const std::optional<QByteArray>& cell)
{
    return cell ? cell->toLongLong() : 0;
}

// What a search gives of each card, after its row id.
const QString kCardColumns =
    QStringLiteral("fsCardID,fsUserID,fsExtID,fnCardType,fnType,fnSource,fsName,fsCompany,fnReceiveTime");

// The cards of a table whose columns are the row id and kCardColumns, by row id.
QList<std::pair<std::int64_t, tagBrowcard_oParam>> CardsOf(const TSqlTable& table)
{
    // Cell 0 is the row id and cells 1 to 9 follow the order of kCardColumns; the two must change
    // together.
    QList<std::pair<std::int64_t, tagBrowcard_oParam>> cards;
    cards.reserve(table.rows);
    for (int i = 0; i < table.rows; ++i) {
        tagBrowcard_oParam card;
        card.cardid = TextOf(table.Cell(i, 1));
        card.userid = TextOf(table.Cell(i, 2));
        card.exid = TextOf(table.Cell(i, 3));
        card.cardtype = static_cast<int>(NumberOf(table.Cell(i, 4)));
        card.type = static_cast<int>(NumberOf(table.Cell(i, 5)));
        card.source = static_cast<int>(NumberOf(table.Cell(i, 6)));
        card.name101 = TextOf(table.Cell(i, 7));
        card.company102 = TextOf(table.Cell(i, 8));
        card.receivetime = NumberOf(table.Cell(i, 9));
        cards.append({NumberOf(table.Cell(i, 0)), std::move(card)});
    }
    return cards;
}

// What the search index reads of each card, after its row id.
const QString kSearchIndexColumns =
    QStringLiteral("fnReceiveTime,fsName,fsCompany,fsNamePy,fsNameAllPy,fsCompanyPy,fsCompanyAllPy");

// Rows by id come in one statement for any number of ids, bound as one JSON array: it is
// compiled once and kept, where a list of marks would make a statement for each length.
QString RowsOf(const QString& columns)
{
    // Ids without a row drop out of the join, and the rows come in no promised order.
    return QStringLiteral("select t.rowid,") + columns
        + QStringLiteral(" from json_each(?) as j join tblcard as t on t.rowid=j.value");
}
// These are built at start-up from the column lists above. Within one file such constants are
// initialised in the order of their definition, so they must stay below both lists.
const QString kCardsOfRows = RowsOf(kCardColumns);
const QString kSearchIndexRows = RowsOf(kSearchIndexColumns);

// The ids 3 and 17 give "[3,17]"; no ids give "[]", which joins to no row.
QString JsonArray(const std::vector<std::int64_t>& rowids)
{
    QString json;
    json.reserve(qsizetype(rowids.size()) * 8 + 2);
    json += QLatin1Char('[');
    for (size_t i = 0; i < rowids.size(); ++i) {
        if (i > 0)
            json += QLatin1Char(',');
        json += QString::number(rowids[i]);
    }
    json += QLatin1Char(']');
    return json;
}

void AppendSearchIndexCards(const TSqlTable& table, std::vector<TCardSearchIndex::Card>& cards)
{
    for (int i = 0; i < table.rows; ++i) {
        TCardSearchIndex::Card& card = cards.emplace_back();
        card.rowid = NumberOf(table.Cell(i, 0));
        card.receiveTime = NumberOf(table.Cell(i, 1));
        // The texts start at cell 2, after the row id and the receive time, in the order of
        // kSearchIndexColumns.
        for (int t = 0; t < TCardSearchIndex::kTexts; ++t)
            card.texts[size_t(t)] = TextOf(table.Cell(i, 2 + t));
    }
}

}  // namespace

TSqliteMethod::TSqliteMethod() : TSqliteMethod(g_UserInfo.UserId(), g_DataFolder)
{}

TSqliteMethod::TSqliteMethod(QString userId, QString dataFolder)
    : userId_(std::move(userId)), dataFolder_(std::move(dataFolder))
{
    ready_ = SetUp();
    // Without its connection the object stays usable but inert, and the destructor writes nothing:
    // a file that could not be loaded is left as it was.
    if (!ready_) {
        connection_.reset();
        return;
    }
    // Installed after SetUp, so loading and rekeying are not noted row by row. The hook runs in
    // the middle of a write and therefore just takes a note; the rows are read at the next search.
    // Without a table name it cannot tell which row changed, so the whole index counts as stale.
    // Changes to other tables do not concern it.
    connection_->SetRowChangeHook([this](const char* table, std::int64_t rowid) {
        if (!table)
            SearchIndexStale();
        else if (std::strcmp(table, "tblcard") == 0)
            CardRowChanged(rowid);
    });
}

QString TSqliteMethod::FilePath() const
{
    // The folder is joined as it stands, so dataFolder_ must end with a slash.
    return dataFolder_ + QStringLiteral("db/") + IdFileName(userId_) + QStringLiteral(".db");
}

bool TSqliteMethod::SetUp()
{
    if (userId_.isEmpty())
        return false;
    QDir().mkpath(dataFolder_ + QStringLiteral("db"));
    const QString file = FilePath();
    connection_ = std::make_unique<TSQLiteHelper>();
    if (connection_->Open(QStringLiteral(":memory:")) != 0)
        return false;
    // Sorts of a whole collection stay in memory; the receive-time index serves the pages.
    connection_->Exec(QStringLiteral("pragma temp_store=memory;"));
    if (QFile::exists(file)) {
        if (connection_->LoadFromFile(file) != 0)
            return false;
        // Files saved without this index get it here; for the others the statement does nothing.
        connection_->Exec(kCreateReceiveIndex);
        RekeyOlderPinyin();
        return true;
    }

    newFile_ = true;
    // Cards added from now on get current keys, so a new cache is stamped at once and is not
    // rekeyed when it is next loaded.
    connection_->Exec(QStringLiteral("pragma user_version=%1;").arg(kPinyinKeysVersion));
    if (connection_->CreateTable(kCreateCard) != 0 || connection_->Exec(kCreateReceiveIndex) != 0
        || connection_->CreateTable(kCreateUpdate) != 0)
        return false;
    // The first sync asks for changes after this time: it must not be later than the service's
    // clock, or a change the service makes in between is never fetched.
    const std::int64_t now = DateTimeToUnixMs(Clock().Now()) - g_ServerTimeOffsetMs.load() - kLoginClockLeadMs;
    // SetLastUpdate changes existing rows and adds none: without this row the time would never be
    // kept and GetLastUpdate would go on giving 0.
    connection_->Insert(QStringLiteral("insert into tblupdate values(?,2,?)"), {userId_, now});
    return connection_->CreateTable(kCreateMsgError) == 0;
}

// Computes the pinyin keys again from the stored names and companies when the file carries an
// older version. If the version or the cards cannot be read, the version stays as it is, so the
// next load tries again.
void TSqliteMethod::RekeyOlderPinyin()
{
    TSqlTable version;
    if (connection_->GetTable(QStringLiteral("pragma user_version;"), version) != 0 || version.rows != 1
        || NumberOf(version.Cell(0, 0)) >= kPinyinKeysVersion)
        return;
    TSqlTable cards;
    if (connection_->GetTable(QStringLiteral("select rowid,fsName,fsCompany from tblcard"), cards) != 0)
        return;
    // The new keys and the version stamp go into one transaction, so they take effect together and
    // the rows are not committed one at a time.
    connection_->Exec(QStringLiteral("begin transaction;"));
    const QString update =
        QStringLiteral("update tblcard set fsNamePy=?,fsNameAllPy=?,fsCompanyPy=?,fsCompanyAllPy=? where rowid=?");
    for (int i = 0; i < cards.rows; ++i) {
        const QString name = TextOf(cards.Cell(i, 1));
        const QString company = TextOf(cards.Cell(i, 2));
        connection_->Exec(update,
                          {TextToPinyin(name, kPinyinInitials), TextToPinyin(name, kPinyinFull),
                           TextToPinyin(company, kPinyinInitials), TextToPinyin(company, kPinyinFull),
                           NumberOf(cards.Cell(i, 0))});
    }
    connection_->Exec(QStringLiteral("pragma user_version=%1;").arg(kPinyinKeysVersion));
    connection_->Exec(QStringLiteral("end transaction;"));
}

TSqliteMethod::~TSqliteMethod()
{
    if (!connection_)
        return;
    QDir().mkpath(dataFolder_ + QStringLiteral("db"));
    connection_->SaveToFile(FilePath());
}

void TSqliteMethod::ClearCards()
{
    if (!connection_)
        return;
    std::lock_guard lock(g_StoreLock);
    connection_->Delete(QStringLiteral("delete from tblcard"));
    // SQLite can empty a table without reporting the single rows to a hook, so the index is marked
    // stale by hand.
    SearchIndexStale();
}

void TSqliteMethod::DeleteCardsByIds(const QStringList& ids, CardKey key)
{
    if (!connection_ || ids.isEmpty())
        return;
    // The column name is one of two fixed words; the ids themselves are bound as values and never
    // become part of the statement's text.
    const QString column = key == CardKey::CardId ? QStringLiteral("fsCardID") : QStringLiteral("fsExtID");
    std::lock_guard lock(g_StoreLock);
    // Long lists go in slices, each far below SQLite's limit of bound values.
    for (qsizetype start = 0; start < ids.size(); start += kIdsPerStatement) {
        // 1200 ids go as 500, 500 and 200.
        const qsizetype count = std::min<qsizetype>(kIdsPerStatement, ids.size() - start);
        TSqlParams params;
        params.reserve(static_cast<size_t>(count));
        for (qsizetype i = start; i < start + count; ++i)
            params.emplace_back(ids[i]);
        QString marks = QStringLiteral("?");
        // The loop condition makes `count` at least 1, so there is at least one mark; a count of 3
        // gives "?,?,?".
        marks += QStringLiteral(",?").repeated(count - 1);
        connection_->Delete(QStringLiteral("DELETE FROM tblcard WHERE  %1 IN ( %2 )").arg(column, marks), params);
    }
}

void TSqliteMethod::DeleteCardsOfList(const QList<tagGetdeletelistParam>& list, CardKey key)
{
    QStringList ids;
    ids.reserve(list.size());
    for (const tagGetdeletelistParam& item : list)
        ids.append(item.id);
    DeleteCardsByIds(ids, key);
}

void TSqliteMethod::DeleteListedCards(const QList<tagBrowcard_oParam>& list)
{
    QStringList ids;
    ids.reserve(list.size());
    for (const tagBrowcard_oParam& card : list)
        ids.append(card.cardid);
    DeleteCardsByIds(ids, CardKey::CardId);
}

// Replaces the listed cards: rows with the same card ids are deleted first, because the primary
// key would refuse the new ones. A card id that is listed twice keeps the first of the two. The
// result is 0 without a connection or with an empty list and otherwise 1, even when single rows
// failed.
int TSqliteMethod::InsertCards(QList<tagBrowcard_oParam>& list)
{
    if (!connection_ || list.isEmpty())
        return 0;
    DeleteListedCards(list);
    std::lock_guard lock(g_StoreLock);
    connection_->Exec(QStringLiteral("begin transaction;"));
    const QString insert = QStringLiteral("insert into tblcard values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (tagBrowcard_oParam& card : list) {
        // The keys are written into the caller's list as well as into the table. The full spelling
        // goes to fsNameAllPy and fsCompanyAllPy, the initials to fsNamePy and fsCompanyPy;
        // RekeyOlderPinyin must fill them the same way.
        card.name101py = TextToPinyin(card.name101, kPinyinFull);
        card.namepy = TextToPinyin(card.name101, kPinyinInitials);
        card.companyallpy = TextToPinyin(card.company102, kPinyinFull);
        card.companypy = TextToPinyin(card.company102, kPinyinInitials);
        // A failing row is logged by the connection and skipped.
        connection_->Exec(insert,
                          {card.cardid, card.userid, card.exid, card.cardtype, card.type, card.source, card.name101,
                           card.company102, card.namepy, card.name101py, card.companypy, card.companyallpy,
                           card.lasttime, card.lastinteracttime, card.receivetime, card.replytime, card.signcount,
                           card.vpi});
    }
    connection_->Exec(QStringLiteral("end transaction;"));
    return 1;
}

void TSqliteMethod::SetLastUpdate(std::int64_t serviceTime)
{
    if (!connection_)
        return;
    std::lock_guard lock(g_StoreLock);
    // There is no condition on the user because the file belongs to one user.
    connection_->Update(QStringLiteral("update tblupdate set fdLastUpdate=?"), {serviceTime});
}

// Gives 0 without a connection, after a failed read and when there is no row, so 0 does not tell
// these cases apart.
std::int64_t TSqliteMethod::GetLastUpdate()
{
    if (!connection_)
        return 0;
    TSqlTable table;
    if (connection_->GetTable(QStringLiteral("select fdLastUpdate from tblupdate limit 1"), table) != 0
        || table.rows == 0)
        return 0;
    return NumberOf(table.Cell(0, 0));
}

// Pages count from 1, and a page or page size of 0 or less asks for all matches at once. `total`
// is the number of all matches, not of the cards returned. A failed read gives nullopt, which
// differs from an empty list, where nothing matched.
std::optional<QList<tagBrowcard_oParam>> TSqliteMethod::SearchCards(int& total, int page, int pageSize,
                                                                    const QString& query)
{
    if (!connection_)
        return std::nullopt;

    QStringList words = SplitText(query, QStringLiteral(" "));
    // Empty pieces are dropped so that extra blanks between words do not count as words.
    words.removeAll(QString());
    const bool paged = page > 0 && pageSize > 0;
    if (words.isEmpty()) {
        // A query of blanks alone lists every card, as the empty query does. Every card
        // matches (the columns are never NULL): the count needs no row's texts and the page
        // walks the receive-time index.
        TSqlTable count;
        if (connection_->GetTable(QStringLiteral("select count(*) as recordNum from tblcard"), count) != 0)
            return std::nullopt;
        total = count.rows > 0 ? static_cast<int>(NumberOf(count.Cell(0, 0))) : 0;
        QString sql = QStringLiteral("select rowid,") + kCardColumns
            + QStringLiteral(" from tblcard order by fnReceiveTime desc");
        TSqlParams params;
        if (paged) {
            sql += QStringLiteral(" limit ? offset ?");
            // Page 3 of 20 cards skips 40 and gives cards 41 to 60. The product is formed in 64
            // bits, so a high page number does not overflow.
            params = {std::int64_t{pageSize}, std::int64_t{page - 1} * pageSize};
        }
        TSqlTable table;
        if (connection_->GetTable(sql, table, params) != 0)
            return std::nullopt;
        QList<tagBrowcard_oParam> cards;
        cards.reserve(table.rows);
        for (auto& [rowid, card] : CardsOf(table))
            cards.append(std::move(card));
        return cards;
    }

    std::vector<std::int64_t> matches;
    size_t all = 0;
    {
        // Held over both the catching up and the lookup, so that no other search changes the index
        // between them. The cards are read after it is released.
        std::lock_guard lock(searchMutex_);
        if (!FollowCardChanges())
            return std::nullopt;
        matches = paged ? search_.Find(words, size_t(page - 1) * size_t(pageSize), size_t(pageSize), &all)
                        : search_.Find(words, 0, SIZE_MAX, &all);
    }
    // Counted from the index: a card deleted before the read below is still in `total` but missing
    // from the list.
    total = static_cast<int>(all);
    return CardsOfRows(matches);
}

// The answer holds for the moment of the call; a write on another thread can outdate it at once.
bool TSqliteMethod::SearchIndexCurrent()
{
    std::lock_guard lock(changesMutex_);
    return !searchStale_ && changedRows_.empty();
}

// Called by the row hook for each change to tblcard. The same row may be noted several times;
// FollowCardChanges removes the repeats.
void TSqliteMethod::CardRowChanged(std::int64_t rowid)
{
    std::lock_guard lock(changesMutex_);
    // An index still to be read whole (none has been built yet) takes every row then.
    if (!searchStale_)
        changedRows_.push_back(rowid);
}

void TSqliteMethod::SearchIndexStale()
{
    std::lock_guard lock(changesMutex_);
    searchStale_ = true;
    // A full read covers the single rows, so their notes are no longer needed.
    changedRows_.clear();
}

// Brings search_ up to date with the table; the caller holds searchMutex_, as SearchCards does.
// Returns false when the table could not be read.
bool TSqliteMethod::FollowCardChanges()
{
    std::vector<std::int64_t> changed;
    bool whole;
    {
        std::lock_guard lock(changesMutex_);
        // The notes are taken out before the table is read: a change made during the read is noted
        // afresh and handled by the next call instead of being lost.
        changed.swap(changedRows_);
        whole = std::exchange(searchStale_, false);
    }
    if (!whole && changed.empty())
        return true;
    std::sort(changed.begin(), changed.end());
    // Repeats would count twice in the comparison below and make the join return their rows twice.
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // A change of most cards (the first synchronisation) is read faster as a whole.
    whole = whole || qsizetype(changed.size()) > search_.Size() / 2;
    const bool ok = whole ? RebuildSearchIndex() : ReadChangedRows(changed);
    if (!ok)
        SearchIndexStale();
    return ok;
}

bool TSqliteMethod::RebuildSearchIndex()
{
    TSqlTable table;
    const QString sql = QStringLiteral("select rowid,") + kSearchIndexColumns + QStringLiteral(" from tblcard");
    // A failed read leaves the index with its former contents.
    if (connection_->GetTable(sql, table) != 0)
        return false;
    std::vector<TCardSearchIndex::Card> cards;
    cards.reserve(size_t(table.rows));
    AppendSearchIndexCards(table, cards);
    // Frees the rows read before the index is built, so that the two do not take up memory
    // together.
    table = {};
    search_.Build(std::move(cards));
#ifdef __GLIBC__
    // Reading every card freed a few hundred thousand small strings; glibc merges such frees
    // at the next large allocation, which would be the user's first search (60 ms at 200,000
    // cards). Merging them here keeps that work on the thread that rebuilds, and gives the
    // memory back.
    malloc_trim(0);
#endif
    return true;
}

bool TSqliteMethod::ReadChangedRows(const std::vector<std::int64_t>& rowids)
{
    TSqlTable table;
    if (connection_->GetTable(kSearchIndexRows, table, {JsonArray(rowids)}) != 0)
        return false;
    std::vector<TCardSearchIndex::Card> cards;
    cards.reserve(size_t(table.rows));
    AppendSearchIndexCards(table, cards);
    // A changed row that is no longer there was deleted; one that is there is put anew.
    search_.Update(std::move(cards), rowids);
    return true;
}

// Returns the cards in the order of `rowids`, which is the order the index found them in. The
// statement promises no order, so the rows are first gathered by row id: for 7 and 3 they may
// arrive as 3 and 7 and still come out as 7 and 3.
std::optional<QList<tagBrowcard_oParam>> TSqliteMethod::CardsOfRows(const std::vector<std::int64_t>& rowids)
{
    TSqlTable table;
    if (connection_->GetTable(kCardsOfRows, table, {JsonArray(rowids)}) != 0)
        return std::nullopt;
    QHash<std::int64_t, tagBrowcard_oParam> found;
    found.reserve(table.rows);
    for (auto& [rowid, card] : CardsOf(table))
        found.insert(rowid, std::move(card));
    table = {};
    // Cards deleted since the index was read are left out.
    QList<tagBrowcard_oParam> cards;
    cards.reserve(found.size());
    for (std::int64_t rowid : rowids) {
        // The card is moved out of the table of found rows, so each row id should occur once in
        // `rowids`.
        if (auto it = found.find(rowid); it != found.end())
            cards.append(std::move(*it));
    }
    return cards;
}

void TSqliteMethod::AddMsgError(const QString& id, int kind)
{
    if (!connection_)
        return;
    std::lock_guard lock(g_StoreLock);
    // The id alone is the primary key, so an id that is already listed keeps the kind it was first
    // stored with.
    connection_->Insert(QStringLiteral("insert into tbGetmsgerror values(?,?)"), {id, kind});
}

void TSqliteMethod::DeleteMsgError(const QString& id, int kind)
{
    if (!connection_)
        return;
    std::lock_guard lock(g_StoreLock);
    // Both values must match: an id listed under another kind stays.
    connection_->Delete(QStringLiteral("DELETE FROM tbGetmsgerror WHERE fsUserID=? AND fnType=?"), {id, kind});
}
