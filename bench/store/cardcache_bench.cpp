// The card cache's search over 20,000 and 200,000 cards: page 1 and the last page of 20
// cards for the empty query, pinyin, a surname, a company word, digits and two words.
// Reference: the LIKE statement over the six columns that answered word searches before
// (count and page in one pass), run directly through the SQLite C API on a copy of the same
// database. Goals for word searches: under 2 ms a page at 20,000 cards, under 10 ms at
// 200,000, also right after a card was replaced or deleted, for the first search after
// login (the card update thread has read the cards into the index by then), and for a
// search whose data the processor no longer holds in its caches.
#include "bench/common/benchmain.h"
#include "core/store/cardcache.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPageSize = 20;
// The user's first word search after login: the pinyin case's query and page.
constexpr const char* kFirstQuery = "zhang";

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TSqliteMethod> cache;
    sqlite3* raw = nullptr;
    double warmSeconds = 0;
    double firstSearchSeconds = 0;
    double firstSearchCpuSeconds = 0;

    explicit Fixture(int count)
    {
        const QString folder = dir.path() + QStringLiteral("/");
        // The saved collection is written by a thread of its own, so that the many small
        // blocks it frees are no part of the searching thread's heap: in the program the
        // cards come and are stored on the update thread.
        std::thread([&] { WriteCollection(folder, count); }).join();
        cache = std::make_unique<TSqliteMethod>(QStringLiteral("bench"), folder);
        // The first word search reads every card into the index, on a thread of its own;
        // then the next search, on another thread. Each timed once here, so that the cases
        // below measure searches alone. The search's processor time is told beside its real
        // time, which on a busy machine also counts the time others had the processor.
        auto start = std::chrono::steady_clock::now();
        std::thread([this] {
            int found = 0;
            cache->SearchCards(found, 1, kPageSize, QString::fromUtf8(kFirstQuery));
        }).join();
        warmSeconds = Seconds(start);
        const double cpuStart = ThreadSeconds();
        start = std::chrono::steady_clock::now();
        int total = 0;
        cache->SearchCards(total, 1, kPageSize, QString::fromUtf8(kFirstQuery));
        firstSearchSeconds = Seconds(start);
        firstSearchCpuSeconds = ThreadSeconds() - cpuStart;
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

    static void WriteCollection(const QString& folder, int count)
    {
        static const char16_t* surnames[] = {u"张", u"王", u"李", u"赵", u"刘", u"陈", u"杨", u"黄", u"周", u"吴",
                                             u"徐", u"孙", u"马", u"朱", u"胡", u"郭", u"何", u"高", u"林", u"罗"};
        static const char16_t* given[] = {u"伟", u"芳", u"娜", u"敏", u"静", u"强", u"磊", u"军", u"洋", u"勇"};
        static const char16_t* cities[] = {u"北京", u"上海", u"广州", u"深圳", u"杭州", u"成都"};
        std::mt19937 random(7);
        QList<tagBrowcard_oParam> cards;
        for (int i = 0; i < count; ++i) {
            tagBrowcard_oParam card;
            card.cardid = QStringLiteral("card-%1").arg(i, 8, 10, QLatin1Char('0'));
            card.userid = QStringLiteral("user-%1").arg(i);
            card.exid = QStringLiteral("ex-%1").arg(i);
            card.name101 = QString::fromUtf16(surnames[random() % 20]) + QString::fromUtf16(given[random() % 10]);
            card.company102 = QString::fromUtf16(cities[random() % 6]) + QStringLiteral("科技有限公司 %1").arg(i % 500);
            card.receivetime = 1'600'000'000'000LL + static_cast<std::int64_t>(random() % 100'000'000);
            cards.append(card);
        }
        TSqliteMethod filler(QStringLiteral("bench"), folder);
        filler.InsertCards(cards);
    }
};

// Freed at the end of main, while the statics the cache uses still exist.
std::map<int, std::unique_ptr<Fixture>> g_fixtures;

Fixture& Data(int count)
{
    auto& f = g_fixtures[count];
    if (!f)
        f = std::make_unique<Fixture>(count);
    return *f;
}

const char* kFilter = "(fsName like ?1 escape '\\' or fsCompany like ?1 escape '\\' or fsNamePy like ?1 escape '\\'"
                      " or fsNameAllPy like ?1 escape '\\' or fsCompanyPy like ?1 escape '\\'"
                      " or fsCompanyAllPy like ?1 escape '\\') ";

// The one-word LIKE search as one statement, prepared once, every cell of the page copied.
class RawSearch {
public:
    explicit RawSearch(sqlite3* db)
    {
        const std::string page = std::string("select fsCardID,fsUserID,fsExtID,fnCardType,fnType,fnSource,"
                                             "fsName,fsCompany,fnReceiveTime,count(*) over () as recordNum"
                                             " from tblcard where ")
            + kFilter + " order by +fnReceiveTime desc  limit ?2 offset ?3";
        sqlite3_prepare_v2(db, page.c_str(), -1, &page_, nullptr);
    }
    ~RawSearch() { sqlite3_finalize(page_); }
    void Run(const std::string& pattern, int page, std::vector<std::string>& cells)
    {
        sqlite3_bind_text(page_, 1, pattern.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(page_, 2, kPageSize);
        sqlite3_bind_int(page_, 3, (page - 1) * kPageSize);
        cells.clear();
        while (sqlite3_step(page_) == SQLITE_ROW) {
            for (int j = 0; j < 10; ++j) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(page_, j));
                cells.emplace_back(text ? text : "");
            }
        }
        sqlite3_reset(page_);
    }

private:
    sqlite3_stmt* page_ = nullptr;
};

// A page of 0 or less stands for the query's last page.
int PageOf(Fixture& data, const char* query, int page)
{
    if (page > 0)
        return page;
    int total = 0;
    data.cache->SearchCards(total, 1, kPageSize, QString::fromUtf8(query));
    return std::max(1, (total + kPageSize - 1) / kPageSize);
}

void Ours(benchmark::State& state, int count, const char* query, int page)
{
    Fixture& data = Data(count);
    const QString text = QString::fromUtf8(query);
    page = PageOf(data, query, page);
    for (auto _ : state) {
        int total = 0;
        auto cards = data.cache->SearchCards(total, page, kPageSize, text);
        benchmark::DoNotOptimize(cards);
        if (!cards || cards->size() > kPageSize)
            state.SkipWithError("search failed");
    }
}

void Like(benchmark::State& state, int count, const char* query, int page)
{
    Fixture& data = Data(count);
    RawSearch search(data.raw);
    page = PageOf(data, query, page);
    const std::string pattern = std::string("%") + query + "%";
    std::vector<std::string> cells;
    for (auto _ : state) {
        search.Run(pattern, page, cells);
        benchmark::DoNotOptimize(cells.data());
    }
}

// A word search right after one card was replaced or one deleted: the search follows the
// changed rows instead of reading every card again. The change itself is not timed.
void AfterChange(benchmark::State& state, int count, bool remove)
{
    Fixture& data = Data(count);
    tagBrowcard_oParam card;
    card.cardid = QStringLiteral("card-changed");
    card.name101 = QStringLiteral("张伟");
    card.company102 = QStringLiteral("北京科技有限公司");
    card.receivetime = 1'650'000'000'000LL;
    QList<tagBrowcard_oParam> one{card};
    const QString query = QStringLiteral("zhang");
    int total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data.cache->InsertCards(one);
        if (remove) {
            data.cache->SearchCards(total, 1, kPageSize, query);
            data.cache->DeleteCardsByIds({card.cardid}, CardKey::CardId);
        }
        state.ResumeTiming();
        auto cards = data.cache->SearchCards(total, 1, kPageSize, query);
        benchmark::DoNotOptimize(cards);
        if (!cards)
            state.SkipWithError("search failed");
    }
}

// A word search whose index and rows are no longer in the processor's caches, as for the
// user's first search after login (the index was read on another thread) or one made after
// other work: a buffer larger than the caches is written before each search, untimed.
void Cold(benchmark::State& state, int count)
{
    Fixture& data = Data(count);
    static std::vector<char> evict(256u << 20);
    const QString query = QString::fromUtf8(kFirstQuery);
    int total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < evict.size(); i += 64)
            ++evict[i];
        benchmark::DoNotOptimize(evict.data());
        state.ResumeTiming();
        auto cards = data.cache->SearchCards(total, 1, kPageSize, query);
        benchmark::DoNotOptimize(cards);
        if (!cards)
            state.SkipWithError("search failed");
    }
}

std::string ColdName(int count)
{
    return std::string("SearchCards/") + std::to_string(count) + "/pinyin cold";
}

struct Case {
    const char* name;
    const char* query;
    int page;
};
const Case kCases[] = {
    {"empty/page1", "", 1},       {"empty/last", "", 0},
    {"pinyin/page1", "zhang", 1}, {"pinyin/last", "zhang", 0},
    {"surname/page1", "张", 1},   {"company/page1", "科技", 1},
    {"digits/page1", "123", 1},   {"two words/page1", "zhang 科技", 1},
};
const int kCounts[] = {20000, 200000};

std::string Name(const char* kind, int count, const Case& c)
{
    return std::string(kind) + "/" + std::to_string(count) + "/" + c.name;
}

std::string AfterChangeName(int count, bool remove)
{
    return std::string("SearchCards/") + std::to_string(count) + (remove ? "/after delete" : "/after replace");
}

void Prepare()
{
    for (int count : kCounts) {
        for (const Case& c : kCases) {
            benchmark::RegisterBenchmark(Name("SearchCards", count, c).c_str(), Ours, count, c.query, c.page)
                ->Unit(benchmark::kMillisecond);
            // The empty query was and is one statement over the receive-time index.
            if (*c.query && !std::strchr(c.query, ' '))
                benchmark::RegisterBenchmark(Name("Like", count, c).c_str(), Like, count, c.query, c.page)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    for (int count : kCounts) {
        for (bool remove : {false, true}) {
            benchmark::RegisterBenchmark(AfterChangeName(count, remove).c_str(), AfterChange, count, remove)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (int count : kCounts)
        benchmark::RegisterBenchmark(ColdName(count).c_str(), Cold, count)->Unit(benchmark::kMillisecond);
}

int Report(const RatioReporter& reporter)
{
    for (int count : kCounts) {
        const double goal = count <= 20000 ? 0.002 : 0.010;
        for (const Case& c : kCases) {
            const double ours = reporter.Seconds(Name("SearchCards", count, c));
            const double like = reporter.Seconds(Name("Like", count, c));
            if (ours <= 0)
                continue;
            if (*c.query)
                std::printf("SearchCards %6d %-16s %.3f ms (goal < %.0f ms) %s", count, c.name, ours * 1e3, goal * 1e3,
                            ours < goal ? "met" : "NOT MET");
            else
                std::printf("SearchCards %6d %-16s %.3f ms", count, c.name, ours * 1e3);
            if (like > 0)
                std::printf(", LIKE over the six columns %.3f ms", like * 1e3);
            std::printf("\n");
        }
    }
    for (const auto& [count, data] : g_fixtures) {
        const double later = reporter.Seconds(std::string("SearchCards/") + std::to_string(count) + "/pinyin/page1");
        std::printf("SearchCards %6d first word search, every card read into the index: %.0f ms\n", count,
                    data->warmSeconds * 1e3);
        std::printf("SearchCards %6d next word search: %.3f ms (processor %.3f ms), later ones %.3f ms "
                    "(goal < %.0f ms) %s\n",
                    count, data->firstSearchSeconds * 1e3, data->firstSearchCpuSeconds * 1e3, later * 1e3,
                    count <= 20000 ? 2.0 : 10.0,
                    data->firstSearchSeconds < (count <= 20000 ? 0.002 : 0.010) ? "met" : "NOT MET");
    }
    for (int count : kCounts) {
        const double goal = count <= 20000 ? 0.002 : 0.010;
        if (const double cold = reporter.Seconds(ColdName(count)); cold > 0)
            std::printf("SearchCards %6d pinyin with nothing in the processor's caches: %.3f ms (goal < %.0f ms) %s\n",
                        count, cold * 1e3, goal * 1e3, cold < goal ? "met" : "NOT MET");
        for (bool remove : {false, true}) {
            const double ours = reporter.Seconds(AfterChangeName(count, remove));
            if (ours > 0)
                std::printf("SearchCards %6d pinyin right after one card %s: %.3f ms (goal < %.0f ms) %s\n", count,
                            remove ? "deleted " : "replaced", ours * 1e3, goal * 1e3, ours < goal ? "met" : "NOT MET");
        }
    }
    g_fixtures.clear();
    return 0;
}

const benchmain::Bench kBench({.app = benchmain::App::None, .prepare = Prepare, .report = Report});

}  // namespace
