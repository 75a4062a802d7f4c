#include "core/store/cardcache.h"

#include "core/base/globals.h"
#include "core/base/idfilename.h"
#include "core/base/splittext.h"
#include "core/base/pinyin.h"
#include "core/base/timeutil.h"
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/seams/clock.h"
#include "core/store/conversationstore.h"
#include "core/store/storelock.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

constexpr int kIdsPerDelete = 500;

const QString kCreateCard = QStringLiteral(
    "tblcard (fsCardID TEXT(40) NOT NULL,fsUserID TEXT(40),fsExtID TEXT(40),fnCardType INTEGER,fnType INTEGER,"
    "fnSource INTEGER,fsName TEXT(255),fsCompany TEXT(255),fsNamePy TEXT(255),fsNameAllPy TEXT(2000),"
    "fsCompanyPy TEXT(255),fsCompanyAllPy TEXT(2000),fnLastTime INTEGER,fnLastInteractTime INTEGER,"
    "fnReceiveTime INTEGER,fnReplyTime INTEGER,fnSignCount INTEGER,fnVpi INTEGER,PRIMARY KEY (fsCardID ASC))");
const QString kCreateReceiveIndex =
    QStringLiteral("create index if not exists tblcard_fnReceiveTime on tblcard (fnReceiveTime);");
const QString kCreateUpdate = QStringLiteral(
    "tblupdate (fsUserID TEXT(40) NOT NULL,fnFreshclass INTEGER DEFAULT 0,fdLastUpdate INTEGER,"
    "PRIMARY KEY (fsUserID ASC, fnFreshclass ASC))");
const QString kCreateMsgError =
    QStringLiteral("tbGetmsgerror (fsUserID TEXT(40) NOT NULL,fnType INTEGER,PRIMARY KEY (fsUserID ASC))");

// The condition that a word bound to parameter `n` occurs in one of the six columns.
QString WordCondition(int n)
{
    const QString p = QStringLiteral("?%1").arg(n);
    return QStringLiteral("(fsName like %1 or fsCompany like %1 or fsNamePy like %1 or fsNameAllPy like %1"
                          " or fsCompanyPy like %1 or fsCompanyAllPy like %1) ")
        .arg(p);
}

QString TextOf(const std::optional<QByteArray>& cell)
{
    return cell ? QString::fromUtf8(*cell) : QString();
}

std::int64_t NumberOf(const std::optional<QByteArray>& cell)
{
    return cell ? cell->toLongLong() : 0;
}

}  // namespace

TSqliteMethod::TSqliteMethod() : TSqliteMethod(g_UserInfo.UserId(), g_DataFolder) {}

TSqliteMethod::TSqliteMethod(QString userId, QString dataFolder)
    : userId_(std::move(userId)), dataFolder_(std::move(dataFolder))
{
    ready_ = SetUp();
    if (!ready_)
        connection_.reset();
}

QString TSqliteMethod::FilePath() const
{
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
        connection_->Exec(kCreateReceiveIndex);
        return true;
    }

    newFile_ = true;
    if (connection_->CreateTable(kCreateCard) != 0 || connection_->Exec(kCreateReceiveIndex) != 0
        || connection_->CreateTable(kCreateUpdate) != 0)
        return false;
    const std::int64_t now = DateTimeToUnixMs(Clock().Now()) - g_ServerTimeOffsetMs.load();
    connection_->Insert(QStringLiteral("insert into tblupdate values(?,2,?)"), {userId_, now});
    return connection_->CreateTable(kCreateMsgError) == 0;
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
}

void TSqliteMethod::DeleteCardsByIds(const QStringList& ids, int mode)
{
    if (!connection_ || ids.isEmpty())
        return;
    const QString column = mode == 0 ? QStringLiteral("fsCardID") : QStringLiteral("fsExtID");
    std::lock_guard lock(g_StoreLock);
    // Long lists go in slices, each far below SQLite's limit of bound values.
    for (qsizetype start = 0; start < ids.size(); start += kIdsPerDelete) {
        const qsizetype count = std::min<qsizetype>(kIdsPerDelete, ids.size() - start);
        TSqlParams params;
        params.reserve(static_cast<size_t>(count));
        for (qsizetype i = start; i < start + count; ++i)
            params.emplace_back(ids[i]);
        QString marks = QStringLiteral("?");
        marks += QStringLiteral(",?").repeated(count - 1);
        connection_->Delete(QStringLiteral("DELETE FROM tblcard WHERE  %1 IN ( %2 )").arg(column, marks), params);
    }
}

void TSqliteMethod::DeleteCardsOfList(const QList<tagGetdeletelistParam>& list, int mode)
{
    QStringList ids;
    ids.reserve(list.size());
    for (const tagGetdeletelistParam& item : list)
        ids.append(item.id);
    DeleteCardsByIds(ids, mode);
}

void TSqliteMethod::DeleteListedCards(const QList<tagBrowcard_oParam>& list)
{
    QStringList ids;
    ids.reserve(list.size());
    for (const tagBrowcard_oParam& card : list)
        ids.append(card.cardid);
    DeleteCardsByIds(ids, 0);
}

int TSqliteMethod::InsertCards(QList<tagBrowcard_oParam>& list)
{
    if (!connection_ || list.isEmpty())
        return 0;
    DeleteListedCards(list);
    std::lock_guard lock(g_StoreLock);
    connection_->Exec(QStringLiteral("begin transaction;"));
    const QString insert = QStringLiteral("insert into tblcard values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (tagBrowcard_oParam& card : list) {
        card.name101py = TextToPinyin(card.name101, kPinyinFull);
        card.namepy = TextToPinyin(card.name101, kPinyinInitials);
        card.companyallpy = TextToPinyin(card.company102, kPinyinFull);
        card.companypy = TextToPinyin(card.company102, kPinyinInitials);
        // A failing row is logged by the connection and skipped.
        connection_->Exec(insert, {card.cardid, card.userid, card.exid, card.cardtype, card.type, card.source,
                                   card.name101, card.company102, card.namepy, card.name101py, card.companypy,
                                   card.companyallpy, card.lasttime, card.lastinteracttime, card.receivetime,
                                   card.replytime, card.signcount, card.vpi});
    }
    connection_->Exec(QStringLiteral("end transaction;"));
    return 1;
}

void TSqliteMethod::SetLastUpdate(std::int64_t serviceTime)
{
    if (!connection_)
        return;
    std::lock_guard lock(g_StoreLock);
    connection_->Update(QStringLiteral("update tblupdate set fdLastUpdate=?"), {serviceTime});
}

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

std::optional<QList<tagBrowcard_oParam>> TSqliteMethod::SearchCards(int& total, int page, int pageSize,
                                                                    const QString& query)
{
    if (!connection_)
        return std::nullopt;

    // Every word is a bound pattern; a query of blanks alone lists every card, as the
    // empty query does.
    TSqlParams params;
    QStringList conditions;
    for (const QString& word : SplitText(query, QStringLiteral(" "))) {
        if (word.isEmpty())
            continue;
        params.emplace_back(ContainsPattern(word));
        conditions.append(WordCondition(static_cast<int>(params.size())));
    }
    QString sql = QStringLiteral("select fsCardID,fsUserID,fsExtID,fnCardType,fnType,fnSource,"
                                 "fsName,fsCompany,fnReceiveTime");
    TSqlTable table;
    if (conditions.isEmpty()) {
        // Without words every card matches (the columns are never NULL): the count needs no
        // row's texts and the page walks the receive-time index.
        if (connection_->GetTable(QStringLiteral("select count(*) as recordNum from tblcard"), table) != 0)
            return std::nullopt;
        total = table.rows > 0 ? static_cast<int>(NumberOf(table.Cell(0, 0))) : 0;
        sql += QStringLiteral(" from tblcard order by fnReceiveTime desc ");
    } else {
        // One pass over the texts gives both the page and the count of all matches; the
        // matches are sorted rather than the whole collection walked in time order.
        sql += QStringLiteral(",count(*) over () as recordNum from tblcard where ")
               + conditions.join(QStringLiteral(" and ")) + QStringLiteral(" order by +fnReceiveTime desc ");
    }
    if (page > 0 && pageSize > 0) {
        sql += QStringLiteral(" limit ? offset ?");
        params.emplace_back(std::int64_t{pageSize});
        params.emplace_back(std::int64_t{page - 1} * pageSize);
    }
    if (connection_->GetTable(sql, table, params) != 0)
        return std::nullopt;
    if (!conditions.isEmpty()) {
        if (table.rows > 0) {
            total = static_cast<int>(NumberOf(table.Cell(0, 9)));
        } else if (page > 1 && pageSize > 0) {
            // A page past the end: count the matches on their own.
            params.resize(params.size() - 2);
            TSqlTable count;
            if (connection_->GetTable(QStringLiteral("select count(*) as recordNum from tblcard where ")
                                          + conditions.join(QStringLiteral(" and ")),
                                      count, params)
                != 0)
                return std::nullopt;
            total = count.rows > 0 ? static_cast<int>(NumberOf(count.Cell(0, 0))) : 0;
        } else {
            total = 0;
        }
    }

    QList<tagBrowcard_oParam> cards;
    cards.reserve(table.rows);
    for (int i = 0; i < table.rows; ++i) {
        tagBrowcard_oParam card;
        card.cardid = TextOf(table.Cell(i, 0));
        card.userid = TextOf(table.Cell(i, 1));
        card.exid = TextOf(table.Cell(i, 2));
        card.cardtype = static_cast<int>(NumberOf(table.Cell(i, 3)));
        card.type = static_cast<int>(NumberOf(table.Cell(i, 4)));
        card.source = static_cast<int>(NumberOf(table.Cell(i, 5)));
        card.name101 = TextOf(table.Cell(i, 6));
        card.company102 = TextOf(table.Cell(i, 7));
        card.receivetime = NumberOf(table.Cell(i, 8));
        cards.append(std::move(card));
    }
    return cards;
}

void TSqliteMethod::AddMsgError(const QString& id, int kind)
{
    if (!connection_)
        return;
    std::lock_guard lock(g_StoreLock);
    connection_->Insert(QStringLiteral("insert into tbGetmsgerror values(?,?)"), {id, kind});
}

void TSqliteMethod::DeleteMsgError(const QString& id, int kind)
{
    if (!connection_)
        return;
    std::lock_guard lock(g_StoreLock);
    connection_->Delete(QStringLiteral("DELETE FROM tbGetmsgerror WHERE fsUserID=? AND fnType=?"), {id, kind});
}
