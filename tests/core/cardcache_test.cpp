/*
 * Checks the local card cache through its own calls and through the database file it leaves
 * behind, which the sqlite3 command-line shell reads. The fixture gives each test a fresh
 * temporary home and a hand-set clock. Many tests open a cache in an inner block, because the file
 * is written when the cache is destroyed and can be examined only after that. Cards go in,
 * searches, replacements and deletes follow, and most results are compared as id lists, newest
 * first. Two larger search tests take SQLite's own LIKE on the saved file as the reference answer.
 */
#include "core/base/globals.h"
#include "core/base/serviceclock.h"
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/seams/clock.h"
#include "core/store/cardcache.h"
#include "tests/common/testsupport.h"
#include "tests/core/storefixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <random>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// The user id and exchange id are the card id behind a prefix, so a lookup by the wrong key cannot
// match by accident. The small fixed numbers end up in separate columns, which lets the first test
// compare a whole stored row.
tagBrowcard_oParam Card(const QString& id, const QString& name, const QString& company, std::int64_t received)
{
    tagBrowcard_oParam card;
    card.cardid = id;
    card.userid = QStringLiteral("owner-") + id;
    card.exid = QStringLiteral("ex-") + id;
    card.cardtype = 0x10;
    card.type = 2;
    card.source = 11;
    card.name101 = name;
    card.company102 = company;
    card.lasttime = 1;
    card.lastinteracttime = 2;
    card.receivetime = received;
    card.replytime = 3;
    card.signcount = 4;
    card.vpi = 5;
    return card;
}

// Holds what has to outlive the caches of a test: the temporary home, the data folder in it and
// the clock. A test makes its caches itself, since when one opens and closes is often what is
// being tested.
class CardCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = home_.Path() + QStringLiteral("/data/");
        QDir().mkpath(folder_);
        // A new cache derives its first stamp from the current time, so the exact stamps expected
        // below need a clock that stands still.
        SetClock(&clock_);
    }
    void TearDown() override
    {
        // The global clock pointer refers to a member of this fixture and must be dropped before
        // the fixture is destroyed. The account is global too and would otherwise stay logged in
        // for the next test.
        SetClock(nullptr);
        g_UserInfo.Clear();
    }
    // Fits only user ids that serve as file names unchanged; for a hashed id, ask the cache for
    // its path.
    QString FileOf(const QString& user) const { return folder_ + QStringLiteral("db/") + user + QStringLiteral(".db"); }
    // Runs SQL or a dot command on a file in a separate process, so it sees only what a cache has
    // already saved. A failing command marks the test as failed but still returns its output. The
    // ends are trimmed, so a single value compares without its newline.
    QString Shell(const QString& path, const QString& sql) const
    {
        const auto r = testsupport::Run(QStringLiteral("sqlite3"), {path, sql});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QString::fromUtf8(r.out).trimmed();
    }
    // A failed search gives the same empty list as one without matches; a test that must tell them
    // apart checks has_value() itself.
    static QStringList Ids(const std::optional<QList<tagBrowcard_oParam>>& cards)
    {
        QStringList ids;
        if (cards) {
            for (const auto& c : *cards)
                ids.append(c.cardid);
        }
        return ids;
    }
    // Cards c1..c<count>, receive time = number, so the newest is the highest.
    static QList<tagBrowcard_oParam> Numbered(int count)
    {
        // Receive times rise with the number, so Numbered(5) comes back from a search as c5, c4,
        // c3, c2, c1.
        QList<tagBrowcard_oParam> cards;
        for (int i = 1; i <= count; ++i)
            cards.append(Card(QStringLiteral("c%1").arg(i), QStringLiteral("name%1").arg(i), QStringLiteral("co"), i));
        return cards;
    }

    testsupport::TempHome home_;
    QString folder_;
    ManualClock clock_;
};

TEST_F(CardCacheTest, FirstLoginCreatesTheTablesAndLogoutWritesTheFile)
{
    g_ServerTimeOffsetMs = 1000;
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        // The offset is put back right after the cache opens. The stamp below still has the 1000
        // ms taken off, so it was fixed at opening and not when it was asked for.
        g_ServerTimeOffsetMs = 0;
        ASSERT_TRUE(cache.Ready());
        EXPECT_TRUE(cache.NewFile());
        EXPECT_TRUE(QDir(folder_ + "db").exists());
        EXPECT_FALSE(QFile::exists(FileOf("u1"))) << "nothing reaches the file before logout";
        // The offset, and the second by which the login's offset may lead the service.
        EXPECT_EQ(cache.GetLastUpdate(), clock_.now.toMSecsSinceEpoch() - 1000 - kLoginClockLeadMs);
        auto cards = Numbered(3);
        EXPECT_EQ(cache.InsertCards(cards), 1);
    }
    const QString schema = Shell(FileOf("u1"), ".schema");
    EXPECT_TRUE(schema.contains("CREATE TABLE tblcard (fsCardID TEXT(40) NOT NULL,"));
    EXPECT_TRUE(schema.contains("CREATE TABLE tblupdate ("));
    EXPECT_TRUE(schema.contains("CREATE TABLE tbGetmsgerror ("));
    EXPECT_EQ(Shell(FileOf("u1"), "select count(*) from tblcard"), "3");
    EXPECT_EQ(Shell(FileOf("u1"), "select fsUserID||'|'||fnFreshclass||'|'||fdLastUpdate from tblupdate"),
              QStringLiteral("u1|2|%1").arg(clock_.now.toMSecsSinceEpoch() - 1000 - kLoginClockLeadMs));
    // One row, column by column, shows that no two values were swapped on the way to the file. The
    // card type 0x10 reads back as 16, and c2 has receive time 2 from its number.
    EXPECT_EQ(Shell(FileOf("u1"),
                    "select fsCardID||'|'||fsUserID||'|'||fsExtID||'|'||fnCardType||'|'||fnType||'|'||"
                    "fnSource||'|'||fsName||'|'||fsCompany||'|'||fnLastTime||'|'||fnLastInteractTime||'|'||"
                    "fnReceiveTime||'|'||fnReplyTime||'|'||fnSignCount||'|'||fnVpi from tblcard where fsCardID='c2'"),
              "c2|owner-c2|ex-c2|16|2|11|name2|co|1|2|2|3|4|5");
}

TEST_F(CardCacheTest, SecondLoginLoadsTheFileAndItsStamp)
{
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        auto cards = Numbered(5);
        cache.InsertCards(cards);
        cache.SetLastUpdate(1'500'000'000'123LL);
    }
    // Changed on disk by another tool between the logins: the cache must read the file.
    Shell(FileOf("u1"), "delete from tblcard where fsCardID='c5'");
    // This cache starts from the file alone: the stamp was set by the first cache, and c5 is
    // missing only on disk.
    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    ASSERT_TRUE(cache.Ready());
    EXPECT_FALSE(cache.NewFile());
    EXPECT_EQ(cache.GetLastUpdate(), 1'500'000'000'123LL);
    int total = 0;
    EXPECT_EQ(Ids(cache.SearchCards(total, 0, 0, "")), (QStringList{"c4", "c3", "c2", "c1"}));
    EXPECT_EQ(total, 4);
}

TEST_F(CardCacheTest, TheFileBelongsToTheUserItWasLoadedFor)
{
    LogInAs("u1");
    g_DataFolder = folder_;
    {
        // With no arguments the cache takes its user and folder from the globals set above, and it
        // has to remember both: the account is already empty when the cache is destroyed and
        // saves.
        TSqliteMethod cache;
        ASSERT_TRUE(cache.Ready());
        g_UserInfo.Clear();  // logout clears the account before the cache goes
    }
    g_DataFolder.clear();
    EXPECT_TRUE(QFile::exists(FileOf("u1")));
    // The full listing also rules out a second file, such as one saved under an empty user id.
    EXPECT_EQ(QDir(folder_ + "db").entryList(QDir::Files), QStringList{"u1.db"});
}

TEST_F(CardCacheTest, AUserIdThatIsNoFileNameIsHashed)
{
    {
        // Taken as a file name, this id would climb out of the db folder. The path must stay under
        // that folder and contain no "..".
        TSqliteMethod cache(QStringLiteral("../../evil"), folder_);
        ASSERT_TRUE(cache.Ready());
        EXPECT_TRUE(cache.FilePath().startsWith(folder_ + "db/"));
        EXPECT_FALSE(cache.FilePath().contains(".."));
    }
    EXPECT_EQ(QDir(folder_ + "db").entryList(QDir::Files).size(), 1);
    // An empty id gets no cache at all. The files were counted before this line, so the count
    // covers only the hashed one.
    TSqliteMethod nobody(QString(), folder_);
    EXPECT_FALSE(nobody.Ready());
}

TEST_F(CardCacheTest, ANonDatabaseFileLeavesTheCacheNotReadyAndTheFileAlone)
{
    QDir().mkpath(folder_ + "db");
    // 22 bytes repeated 500 times make 11000 bytes of plain text without a database header.
    const QByteArray junk = QByteArray("not a database at all ").repeated(500);
    ASSERT_TRUE(WriteFile(FileOf("u1"), junk));
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        // Each call on a cache that is not ready reports failure in its own way: no list from a
        // search, 0 from an insert, 0 as the stamp.
        EXPECT_FALSE(cache.Ready());
        int total = -1;
        EXPECT_FALSE(cache.SearchCards(total, 1, 20, "").has_value());
        auto cards = Numbered(2);
        EXPECT_EQ(cache.InsertCards(cards), 0);
        EXPECT_EQ(cache.GetLastUpdate(), 0);
    }
    // Compared after the cache is gone, because saving happens on destruction and that is when the
    // file could have been overwritten.
    EXPECT_EQ(ReadFile(FileOf("u1")), junk);
}

TEST_F(CardCacheTest, InsertingAKnownCardReplacesItAndFillsThePinyinKeys)
{
    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    QList<tagBrowcard_oParam> first{Card("c1", "Old Name", "Acme", 1)};
    cache.InsertCards(first);
    QList<tagBrowcard_oParam> second{Card("c1", QStringLiteral("张伟"), QStringLiteral("北京公司"), 2)};
    // The insert writes the pinyin keys back into the caller's list, so the list has to be a
    // variable and can be inspected afterwards.
    EXPECT_EQ(cache.InsertCards(second), 1);
    EXPECT_EQ(second[0].name101py, "zhangwei");
    EXPECT_EQ(second[0].namepy, "zw");
    EXPECT_EQ(second[0].companyallpy, "beijinggongsi");
    EXPECT_EQ(second[0].companypy, "bjgs");
    int total = 0;
    const auto all = cache.SearchCards(total, 0, 0, "");
    // Both inserts used the id c1, so one row is left, with the name and receive time of the
    // second.
    ASSERT_EQ(total, 1);
    EXPECT_EQ(all->at(0).name101, QStringLiteral("张伟"));
    EXPECT_EQ(all->at(0).receivetime, 2);
    QList<tagBrowcard_oParam> none;
    // An empty list returns 0, the same value an insert into a cache that is not ready returns.
    EXPECT_EQ(cache.InsertCards(none), 0);
}

TEST_F(CardCacheTest, AFileWithOlderPinyinKeysIsKeyedAgainOnce)
{
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        QList<tagBrowcard_oParam> cards{Card("c1", QStringLiteral("李喆"), QStringLiteral("深圳公司"), 1),
                                        Card("c2", QStringLiteral("Ann"), QStringLiteral("Acme"), 2)};
        cache.InsertCards(cards);
    }
    EXPECT_EQ(Shell(FileOf("u1"), "pragma user_version"), "1") << "a new file has the current keys";
    // What the keys of a file written before looked like.
    Shell(FileOf("u1"),
          "update tblcard set fsNameAllPy='lizuo',fsNamePy='lz',fsCompanyAllPy='shenzuogongsi',"
          "fsCompanyPy='szgs' where fsCardID='c1'; pragma user_version=0;");
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        ASSERT_TRUE(cache.Ready());
        int total = 0;
        // These searches work on the new keys within the same session, before anything is saved.
        // The company is found by "shenzhen", while the old key "zuo" finds nothing.
        EXPECT_EQ(Ids(cache.SearchCards(total, 0, 0, "shenzhen")), QStringList{"c1"});
        EXPECT_EQ(Ids(cache.SearchCards(total, 0, 0, "lizhe")), QStringList{"c1"});
        EXPECT_EQ(Ids(cache.SearchCards(total, 0, 0, "zuo")), QStringList{});
        EXPECT_EQ(Ids(cache.SearchCards(total, 0, 0, "Acme")), QStringList{"c2"});
    }
    // The initials come out the same under old and new keys; the full spellings change from lizuo
    // to lizhe and from shenzuogongsi to shenzhengongsi.
    EXPECT_EQ(Shell(FileOf("u1"),
                    "select fsNamePy||'|'||fsNameAllPy||'|'||fsCompanyPy||'|'||fsCompanyAllPy "
                    "from tblcard where fsCardID='c1'"),
              "lz|lizhe|szgs|shenzhengongsi");
    // The version is saved along with the new keys. If it stayed 0, the next login would key the
    // whole file again.
    EXPECT_EQ(Shell(FileOf("u1"), "pragma user_version"), "1");

    // Keyed once: a file of the current version is read as it is.
    Shell(FileOf("u1"), "update tblcard set fsNameAllPy='marker' where fsCardID='c2'");
    {
        // Opening and closing is enough: a second keying would replace the marker with the key
        // made from the card's own name.
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
    }
    EXPECT_EQ(Shell(FileOf("u1"), "select fsNameAllPy from tblcard where fsCardID='c2'"), "marker");
}

TEST_F(CardCacheTest, SearchMatchesEveryWordInAnyOfTheSixColumns)
{
    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    // Receive times fall from 5 to 1 in the order listed, so every expected list below follows the
    // order of this table. In "both" the two query words match different columns, the name's key
    // and the company's key, while "ascii" has both words in its name.
    QList<tagBrowcard_oParam> cards{
        Card("both", QStringLiteral("张伟"), QStringLiteral("北京公司"), 5),
        Card("name-only", QStringLiteral("张三"), QStringLiteral("上海公司"), 4),
        Card("ascii", "Zhang Beijing", "", 3),
        Card("quote", "say \"hi\" 100%", "under_score", 2),
        Card("other", "Li", "Shenzhen", 1),
    };
    cache.InsertCards(cards);
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"zhang beijing", {"both", "ascii"}},
        {"zhang ", {"both", "name-only", "ascii"}},
        {"zhang", {"both", "name-only", "ascii"}},
        {"ZHANG", {"both", "name-only", "ascii"}},
        {"zw", {"both"}},
        {"bjgs", {"both"}},
        {"", {"both", "name-only", "ascii", "quote", "other"}},
        {"   ", {"both", "name-only", "ascii", "quote", "other"}},
        {"\"hi\"", {"quote"}},
        {"100%", {"quote"}},
        {"under_score", {"quote"}},
        {"r_s", {"quote"}},
        {"10_%", {}},         // as wildcards these would find "100%"
        {"under%score", {}},  // and "under_score"
        {"' OR 1=1 --", {}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Starting from -1 means a total that was never written cannot pass for the 0 expected of
        // queries without matches.
        int total = -1;
        const auto found = cache.SearchCards(total, 1, 20, QString::fromUtf8(c.query));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(Ids(found), c.expected);
        EXPECT_EQ(total, c.expected.size());
    }
}

TEST_F(CardCacheTest, PagesSliceTheNewestFirstListAndTotalCountsAll)
{
    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    auto cards = Numbered(45);
    cache.InsertCards(cards);
    const struct {
        int page, size;
        int first, count;
    } cases[] = {{1, 20, 45, 20}, {2, 20, 25, 20}, {3, 20, 5, 5}, {4, 20, 0, 0}, {0, 20, 45, 45}, {2, 0, 45, 45}};
    // With 45 cards, page 2 of 20 starts at c25 and page 3 holds the last five. Page 4 lies past
    // the end and is empty, yet its total is still 45. A page or a size of 0 returns the whole
    // list.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " size " << c.size);
        int total = 0;
        const auto page = cache.SearchCards(total, c.page, c.size, "name");
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(total, 45);
        ASSERT_EQ(page->size(), c.count);
        // Page 4 has no first or last card to read.
        if (c.count > 0) {
            EXPECT_EQ(page->first().cardid, QStringLiteral("c%1").arg(c.first));
            // The ids fall by one per card: page 2 starts at c25 and holds 20, so it ends at 25 -
            // 20 + 1 = c6.
            EXPECT_EQ(page->last().cardid, QStringLiteral("c%1").arg(c.first - c.count + 1));
        }
    }
}

TEST_F(CardCacheTest, DeletesByCardIdOrExchangeId)
{
    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    auto cards = Numbered(1200);
    cache.InsertCards(cards);
    int total = 0;

    // No ids must mean no deletions; a condition left out for an empty list would clear the table.
    cache.DeleteCardsByIds({}, CardKey::CardId);
    cache.SearchCards(total, 1, 1, "");
    EXPECT_EQ(total, 1200);

    // Only "c1" is a card id here. "ex-c2" is an exchange id, and the text with the quote has to
    // be taken as a plain value, or its OR would match every row.
    cache.DeleteCardsByIds({"c1", "ex-c2", "c' OR 1=1 --"}, CardKey::CardId);
    cache.SearchCards(total, 1, 1, "");
    EXPECT_EQ(total, 1199) << "the card id key matches card ids only";

    cache.DeleteCardsOfList({{"ex-c2", 0}, {"ex-c3", 0}}, CardKey::ExchangeId);
    cache.SearchCards(total, 1, 1, "");
    EXPECT_EQ(total, 1197);

    // Skipping the first three leaves c4 to c1200, exactly the 1197 cards still stored.
    QList<tagBrowcard_oParam> rest = cards.mid(3);
    cache.DeleteListedCards(rest);
    cache.SearchCards(total, 1, 1, "");
    EXPECT_EQ(total, 0) << "a list longer than one statement's slice goes whole";

    // The same list goes in again, so ClearCards starts from a full table.
    cache.InsertCards(cards);
    cache.ClearCards();
    cache.SearchCards(total, 1, 1, "");
    EXPECT_EQ(total, 0);
}

TEST_F(CardCacheTest, MessageErrorsKeepOneRowPerId)
{
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        cache.AddMsgError("g1", 21);
        // The id g1 already has a row, and the first error wins: the file below shows 21, not 22.
        cache.AddMsgError("g1", 22);
        cache.AddMsgError("p1", 20);
        // A delete needs both the id and the type to match. The row of p1 has type 20, so asking
        // for 21 leaves it in place.
        cache.DeleteMsgError("p1", 21);
        cache.AddMsgError("x\"y", 24);
        // Here id and type both match, so the row goes, and the double quote in the id does no
        // harm on the way in or out.
        cache.DeleteMsgError("x\"y", 24);
    }
    EXPECT_EQ(Shell(FileOf("u1"),
                    "select group_concat(fsUserID||':'||fnType) from (select * from tbGetmsgerror order by fsUserID)"),
              "g1:21,p1:20");
}

}  // namespace

namespace {

// A LIKE pattern for the sqlite3 shell, as a quoted SQL literal: the word anywhere, with
// "%", "_" and "\" standing for themselves.
QString LikeLiteral(const QString& word)
{
    QString escaped = word;
    // The backslash has to be doubled first; done later, it would also double the ones put before
    // "%" and "_". The single quote is doubled for the SQL literal, not for LIKE. The word 50%
    // becomes '%50\%%', whose outer two signs are the wildcards.
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("%"), QStringLiteral("\\%"))
        .replace(QStringLiteral("_"), QStringLiteral("\\_"))
        .replace(QStringLiteral("'"), QStringLiteral("''"));
    return QStringLiteral("'%") + escaped + QStringLiteral("%'");
}

// What SQLite's own LIKE finds for the query in the cache file: the ids, newest first.
QString LikeQuery(const QString& query)
{
    // Each word yields one bracketed group joined by "or" over the six columns, and the groups are
    // joined by "and", so words may match in different columns. A query of spaces yields no
    // groups, and the where clause is left out.
    QStringList conditions;
    for (const QString& word : query.split(u' ', Qt::SkipEmptyParts)) {
        const QString p = LikeLiteral(word);
        QStringList columns;
        for (const char* column : {"fsName", "fsCompany", "fsNamePy", "fsNameAllPy", "fsCompanyPy", "fsCompanyAllPy"})
            columns.append(QString::fromLatin1(column) + QStringLiteral(" like ") + p + QStringLiteral(" escape '\\'"));
        conditions.append(QStringLiteral("(") + columns.join(QStringLiteral(" or ")) + QStringLiteral(")"));
    }
    // The leading 'q' gives every query its own line even when nothing matches: the shell prints
    // "q|". A blank line at either end would be lost when Shell trims the output, and answers
    // would shift against their queries.
    return QStringLiteral("select 'q', coalesce(group_concat(fsCardID, ','), '') from (select fsCardID from tblcard")
        + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")))
        + QStringLiteral(" order by fnReceiveTime desc);");
}

}  // namespace

// The word search answers as SQLite's LIKE over the six columns does (ASCII letters without
// regard to case, everything else as it is; "%", "_" and "\" as plain characters), checked
// by the sqlite3 shell on the saved cache: a table of queries, then substrings of the cards.
TEST_F(CardCacheTest, SearchFindsWhatLikeFindsOverTheSixColumns)
{
    // These ten hold receive times 20 down to 11 and the random cards start at 1000, so no two
    // times are equal and the order is the same on both sides. They also occupy the first ten
    // places, which the choice of random cards below skips.
    QList<tagBrowcard_oParam> cards{
        Card("zw", QStringLiteral("张伟"), QStringLiteral("北京科技有限公司"), 20),
        Card("wf", QStringLiteral("王芳"), QStringLiteral("上海贸易 500 shares"), 19),
        Card("latin", "Zhang Wei", "ACME_Corp 50% off", 18),
        Card("slash", QStringLiteral("李娜"), "abc\\def", 17),
        Card("accent", QStringLiteral("Émile"), QStringLiteral("école"), 16),
        Card("digits", QStringLiteral("赵敏"), QStringLiteral("深圳 2024 科技"), 15),
        Card("emoji", QStringLiteral("陈静"), QStringLiteral("😀 emoji co"), 14),
        Card("upper", "ZHANGSAN", "Zhangjiakou", 13),
        Card("abc", "abc", "a.c", 12),
        Card("empty", "", "", 11),
    };
    // A fixed seed gives the same sequence of numbers on every run, so a failure can be repeated.
    std::mt19937 random(11);
    // The text is split at spaces, so a space can join the pool only by being appended afterwards.
    // It puts word breaks inside the random names and companies.
    const QStringList pool =
        QStringLiteral("张 王 李 赵 伟 芳 科 技 公 司 北 京 a A b B z Z 0 1 _ % \\ é 😀 · .").split(u' ')
        << QStringLiteral(" ");
    for (int i = 0; i < 300; ++i) {
        QString name, company;
        // Between 0 and 5 pieces, and up to 9 for the company; empty texts are meant to occur.
        for (int k = int(random() % 6); k > 0; --k)
            name += pool.at(qsizetype(random() % pool.size()));
        for (int k = int(random() % 10); k > 0; --k)
            company += pool.at(qsizetype(random() % pool.size()));
        cards.append(Card(QStringLiteral("r%1").arg(i), name, company, 1000 + i));
    }
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        cache.InsertCards(cards);
    }
    QStringList queries{"zhang",
                        "ZHANG",
                        QStringLiteral("张"),
                        QStringLiteral("张伟"),
                        QStringLiteral("科技"),
                        "kj",
                        "keji",
                        "bjkjyxgs",
                        "50%",
                        "500",
                        "%",
                        "_",
                        "a_c",
                        "acme_",
                        "\\",
                        "c\\d",
                        QStringLiteral("é"),
                        QStringLiteral("É"),
                        QStringLiteral("émile"),
                        QStringLiteral("ÉCOLE"),
                        "2024",
                        "20",
                        QStringLiteral("😀"),
                        "zhang wei",
                        "wei zhang",
                        "z",
                        "zw",
                        QStringLiteral("科技 深圳"),
                        "nothing",
                        "li",
                        "LI",
                        "a.c",
                        "'",
                        "  zhang  "};
    // Pieces of the random cards' own texts, whole characters each.
    for (int i = 0; i < 200; ++i) {
        // Picks from places 10 to 309, the 300 random cards.
        const tagBrowcard_oParam& card = cards[10 + qsizetype(random() % 300)];
        // The text is cut by code points, since the emoji takes two UTF-16 units and a cut between
        // them would leave half a character.
        const QList<uint> text = (random() % 2 ? card.name101 : card.company102).toUcs4();
        // A card with an empty text adds no query, so the list may grow by fewer than 200; the
        // later checks go by its real size.
        if (text.isEmpty())
            continue;
        const qsizetype from = qsizetype(random() % text.size());
        // Asks for 1 to 4 characters, and mid stops at the end of the text if fewer are left. A
        // piece may contain a space and then counts as several words.
        const QList<uint> piece = text.mid(from, qsizetype(1 + random() % 4));
        queries.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(piece.constData()), piece.size()));
    }
    QString script;
    for (const QString& q : queries)
        script += LikeQuery(q);
    // All queries go to the shell in one run, and its output lines stand in the order of the
    // queries.
    const QStringList expected = Shell(FileOf("u1"), script).split(u'\n');
    // The loop below indexes both lists with the same i, so a shell run that broke off early has
    // to end the test here.
    ASSERT_EQ(expected.size(), queries.size());

    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    for (qsizetype i = 0; i < queries.size(); ++i) {
        SCOPED_TRACE(queries[i].toStdString());
        int total = -1;
        const auto found = cache.SearchCards(total, 0, 0, queries[i]);
        ASSERT_TRUE(found.has_value());
        // The reference lines carry the "q|" mark, so the cache's answer gets it too. Joining the
        // ids compares their order as well as the set.
        EXPECT_EQ(QStringLiteral("q|") + Ids(found).join(u','), expected[i]);
        EXPECT_EQ(total, found->size());
    }
}

// The index follows inserts, replacements and deletes row by row between searches; what the
// cache then answers is what the sqlite3 shell's LIKE finds in the table the changes left.
TEST_F(CardCacheTest, SearchAfterChangesFindsWhatLikeFinds)
{
    std::mt19937 random(3);
    const QStringList pool = QStringLiteral("张 王 科 技 北 京 a B z 1 _ %").split(u' ');
    const auto text = [&] {
        QString t;
        for (int k = int(random() % 6); k > 0; --k)
            t += pool.at(qsizetype(random() % pool.size()));
        return t;
    };
    int received = 1000;  // every card newer than the last: one order for both sides
    // Every call makes new texts and a newer time, so a card put in again under a known number
    // moves to the front of the results.
    const auto card = [&](int number) { return Card(QStringLiteral("c%1").arg(number), text(), text(), ++received); };
    const QStringList queries{"z",
                              "b",
                              "zhang",
                              "wang keji",
                              QStringLiteral("张"),
                              QStringLiteral("科技"),
                              "_",
                              "%",
                              "a1",
                              QStringLiteral("北京 z"),
                              "zw",
                              "kj"};
    // Collected while the cache is open and compared after the block, when the file holds the same
    // final state.
    QStringList found;
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        QList<tagBrowcard_oParam> cards;
        for (int i = 0; i < 200; ++i)
            cards.append(card(i));
        cache.InsertCards(cards);
        int total = 0;
        cache.SearchCards(total, 1, 20, "z");  // the index is read whole here, then follows
        // Numbers are drawn from 0 to 259 while the cache began with 0 to 199. Inserts therefore
        // both replace and add, and some deletes name cards that are not there.
        for (int round = 0; round < 8; ++round) {
            QList<tagBrowcard_oParam> changed;
            for (int k = 0; k < 10; ++k)
                changed.append(card(int(random() % 260)));  // replaced, or new
            cache.InsertCards(changed);
            QStringList byId, byExchange;
            for (int k = 0; k < 5; ++k) {
                byId << QStringLiteral("c%1").arg(random() % 260);
                byExchange << QStringLiteral("ex-c%1").arg(random() % 260);
            }
            cache.DeleteCardsByIds(byId, CardKey::CardId);
            cache.DeleteCardsByIds(byExchange, CardKey::ExchangeId);
            // Searching in every round makes the index take in each set of changes separately, not
            // all eight at once at the end.
            cache.SearchCards(total, 1, 20, queries[round]);
        }
        for (const QString& q : queries) {
            const auto cards = cache.SearchCards(total, 0, 0, q);
            ASSERT_TRUE(cards.has_value());
            found << QStringLiteral("q|") + Ids(cards).join(u',');
        }
    }
    QString script;
    for (const QString& q : queries)
        script += LikeQuery(q);
    EXPECT_EQ(found, Shell(FileOf("u1"), script).split(u'\n'));
}

// A search after inserting, replacing or deleting cards sees the change.
TEST_F(CardCacheTest, SearchFollowsEveryChangeOfTheCards)
{
    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    int total = 0;
    // The lambda writes the total of its latest search into the outer variable, which the last
    // check of this test reads.
    const auto find = [&](const char* query) { return Ids(cache.SearchCards(total, 1, 20, QString::fromUtf8(query))); };
    QList<tagBrowcard_oParam> first{Card("a", "alpha", "acme", 1), Card("b", "beta", "acme", 2)};
    cache.InsertCards(first);
    EXPECT_EQ(find("acme"), (QStringList{"b", "a"}));
    // Card a leaves "acme" for "other", so its old company must stop matching. Card c has receive
    // time 0 and so comes after b.
    QList<tagBrowcard_oParam> replaced{Card("a", "alpha", "other", 3), Card("c", "gamma", "acme", 0)};
    cache.InsertCards(replaced);
    EXPECT_EQ(find("acme"), (QStringList{"b", "c"}));
    EXPECT_EQ(find("other"), (QStringList{"a"}));
    cache.DeleteCardsByIds({"b"}, CardKey::CardId);
    EXPECT_EQ(find("acme"), (QStringList{"c"}));
    cache.DeleteCardsByIds({"ex-c"}, CardKey::ExchangeId);
    EXPECT_TRUE(find("acme").isEmpty());
    cache.ClearCards();
    EXPECT_TRUE(find("alpha").isEmpty());
    EXPECT_EQ(total, 0);
}

TEST_F(CardCacheTest, SearchReadsAnyNumberOfMatchingRowsInOrder)
{
    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    auto cards = Numbered(1200);
    cache.InsertCards(cards);
    int total = 0;
    const auto all = cache.SearchCards(total, 0, 0, "name");
    ASSERT_TRUE(all.has_value());
    // Checked before the loop, which reads 1200 places by index.
    ASSERT_EQ(all->size(), 1200);
    for (int i = 0; i < 1200; ++i) {
        const tagBrowcard_oParam& card = all->at(i);
        // Place 0 holds the newest card, c1200, and place 1199 holds c1. Comparing several fields
        // shows that each row was read whole and not mixed with its neighbour.
        const int number = 1200 - i;
        ASSERT_EQ(card.cardid, QStringLiteral("c%1").arg(number));
        ASSERT_EQ(card.name101, QStringLiteral("name%1").arg(number));
        ASSERT_EQ(card.exid, QStringLiteral("ex-c%1").arg(number));
        ASSERT_EQ(card.receivetime, number);
    }

    // Fewer than half the cards change: the index reads just those rows, more than a few
    // hundred at once, and the moved cards come first by their new times.
    QList<tagBrowcard_oParam> moved;
    for (int i = 1; i <= 550; ++i)
        moved.append(Card(QStringLiteral("c%1").arg(i), QStringLiteral("name%1").arg(i), "moved", 2000 + i));
    // 550 of 1200 is under half. Their new times, 2001 to 2550, all lie above the 1200 that is the
    // newest among the others.
    cache.InsertCards(moved);
    const auto movedFound = cache.SearchCards(total, 0, 0, "moved");
    ASSERT_EQ(total, 550);
    EXPECT_EQ(movedFound->first().cardid, "c550");
    EXPECT_EQ(movedFound->last().cardid, "c1");
    // Page 2 covers places 501 to 1000. The moved cards fill places 1 to 550, so the page opens
    // with c50 down to c1 and goes on with 450 others, from c1200 down to c751.
    const auto page = cache.SearchCards(total, 2, 500, "name");
    EXPECT_EQ(total, 1200);
    ASSERT_EQ(page->size(), 500);
    EXPECT_EQ(page->first().cardid, "c50") << "the last 50 moved cards, then the others";
    EXPECT_EQ(page->at(50).cardid, "c1200");
    EXPECT_EQ(page->at(50).company102, "co");
    EXPECT_EQ(page->last().cardid, "c751");
    // The moved cards no longer have the company "co", which leaves 1200 - 550 = 650 matches with
    // c1200 as the newest.
    EXPECT_EQ(cache.SearchCards(total, 1, 20, "co")->first().cardid, "c1200");
    EXPECT_EQ(total, 650);
}
