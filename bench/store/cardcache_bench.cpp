// The card cache's search: page 1 and the last page of 20 cards out of 20,000, with the
// empty query and a name query. Limit: the same two statements (count, page) that the
// cache runs, run directly through the SQLite C API on a copy of the same database (with
// the same in-memory sorting). Goal: within 1.3x of that, and
// under 5 ms per page.
#include "bench/store/benchratio.h"
#include "core/store/cardcache.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kCards = 20000;
constexpr int kPageSize = 20;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TSqliteMethod> cache;
    sqlite3* raw = nullptr;

    Fixture()
    {
        const QString folder = dir.path() + QStringLiteral("/");
        static const char16_t* surnames[] = {u"张", u"王", u"李", u"赵", u"刘", u"陈", u"杨", u"黄", u"周", u"吴",
                                             u"徐", u"孙", u"马", u"朱", u"胡", u"郭", u"何", u"高", u"林", u"罗"};
        static const char16_t* given[] = {u"伟", u"芳", u"娜", u"敏", u"静", u"强", u"磊", u"军", u"洋", u"勇"};
        static const char16_t* cities[] = {u"北京", u"上海", u"广州", u"深圳", u"杭州", u"成都"};
        std::mt19937 random(7);
        QList<tagBrowcard_oParam> cards;
        for (int i = 0; i < kCards; ++i) {
            tagBrowcard_oParam card;
            card.cardid = QStringLiteral("card-%1").arg(i, 8, 10, QLatin1Char('0'));
            card.userid = QStringLiteral("user-%1").arg(i);
            card.exid = QStringLiteral("ex-%1").arg(i);
            card.name101 = QString::fromUtf16(surnames[random() % 20]) + QString::fromUtf16(given[random() % 10]);
            card.company102 = QString::fromUtf16(cities[random() % 6]) + QStringLiteral("科技有限公司 %1").arg(i % 500);
            card.receivetime = 1'600'000'000'000LL + static_cast<std::int64_t>(random() % 100'000'000);
            cards.append(card);
        }
        {
            TSqliteMethod filler(QStringLiteral("bench"), folder);
            filler.InsertCards(cards);
        }
        cache = std::make_unique<TSqliteMethod>(QStringLiteral("bench"), folder);
        sqlite3_open(":memory:", &raw);
        sqlite3_exec(raw, "pragma temp_store=memory", nullptr, nullptr, nullptr);
        sqlite3* file = nullptr;
        sqlite3_open_v2((folder + QStringLiteral("db/bench.db")).toUtf8().constData(), &file, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(raw, "main", file, "main");
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        sqlite3_close(file);
    }
    ~Fixture() { sqlite3_close(raw); }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

const char* kFilter = "(fsName like ?1 or fsCompany like ?1 or fsNamePy like ?1 or fsNameAllPy like ?1"
                      " or fsCompanyPy like ?1 or fsCompanyAllPy like ?1) ";

// The statements of a search as the cache runs them, prepared once, with every cell of
// the page copied out: with words one pass that also counts; without, a count and a page.
class RawSearch {
public:
    RawSearch(sqlite3* db, bool words) : words_(words)
    {
        const std::string columns = "select fsCardID,fsUserID,fsExtID,fnCardType,fnType,fnSource,"
                                    "fsName,fsCompany,fnReceiveTime";
        const std::string page =
            words ? columns + ",count(*) over () as recordNum from tblcard where " + kFilter
                        + " order by +fnReceiveTime desc  limit ?2 offset ?3"
                  : columns + " from tblcard order by fnReceiveTime desc  limit ?1 offset ?2";
        sqlite3_prepare_v2(db, "select count(*) as recordNum from tblcard", -1, &count_, nullptr);
        sqlite3_prepare_v2(db, page.c_str(), -1, &page_, nullptr);
    }
    ~RawSearch()
    {
        sqlite3_finalize(count_);
        sqlite3_finalize(page_);
    }
    int Run(const std::string& pattern, int page, std::vector<std::string>& cells)
    {
        int total = 0;
        int next = 1;
        if (words_) {
            sqlite3_bind_text(page_, next++, pattern.c_str(), -1, SQLITE_STATIC);
        } else {
            total = sqlite3_step(count_) == SQLITE_ROW ? sqlite3_column_int(count_, 0) : 0;
            sqlite3_reset(count_);
        }
        sqlite3_bind_int(page_, next++, kPageSize);
        sqlite3_bind_int(page_, next, (page - 1) * kPageSize);
        cells.clear();
        const int columns = words_ ? 10 : 9;
        while (sqlite3_step(page_) == SQLITE_ROW) {
            for (int j = 0; j < columns; ++j) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(page_, j));
                cells.emplace_back(text ? text : "");
            }
        }
        sqlite3_reset(page_);
        if (words_ && !cells.empty())
            total = std::stoi(cells[9]);
        return total;
    }

private:
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* page_ = nullptr;
    bool words_;
};

// A page of 0 or less stands for the query's last page.
int PageOf(const char* query, int page)
{
    if (page > 0)
        return page;
    int total = 0;
    Data().cache->SearchCards(total, 1, kPageSize, QString::fromUtf8(query));
    return (total + kPageSize - 1) / kPageSize;
}

void Ours(benchmark::State& state, const char* query, int page)
{
    Fixture& data = Data();
    const QString text = QString::fromUtf8(query);
    page = PageOf(query, page);
    for (auto _ : state) {
        int total = 0;
        auto cards = data.cache->SearchCards(total, page, kPageSize, text);
        benchmark::DoNotOptimize(cards);
        if (!cards || cards->size() > kPageSize)
            state.SkipWithError("search failed");
    }
}

void Raw(benchmark::State& state, const char* query, int page)
{
    Fixture& data = Data();
    RawSearch search(data.raw, *query != 0);
    page = PageOf(query, page);
    const std::string pattern = std::string("%") + query + "%";
    std::vector<std::string> cells;
    for (auto _ : state) {
        const int total = search.Run(pattern, page, cells);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(cells.data());
    }
}

struct Case {
    const char* name;
    const char* query;
    int page;
};
const Case kCases[] = {
    {"empty/page1", "", 1},
    {"empty/last", "", 0},
    {"name/page1", "zhang", 1},
    {"name/last", "zhang", 0},
};

}  // namespace

int main(int argc, char** argv)
{
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("SearchCards/") + c.name).c_str(), Ours, c.query, c.page)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("DirectSql/") + c.name).c_str(), Raw, c.query, c.page)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Data();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Case& c : kCases) {
        const double ours = reporter.Seconds(std::string("SearchCards/") + c.name);
        const double raw = reporter.Seconds(std::string("DirectSql/") + c.name);
        if (ours <= 0 || raw <= 0)
            continue;
        std::printf("SearchCards %-11s %.3f ms, ratio ours/direct SQL %.2f (goal <= 1.30, < 5 ms) %s\n", c.name,
                    ours * 1e3, ours / raw, ours / raw <= 1.3 && ours < 0.005 ? "met" : "NOT MET");
    }
    benchmark::Shutdown();
    return 0;
}
