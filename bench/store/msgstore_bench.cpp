// The message store: 100,000 DbMsgAdd calls into one conversation, then DbMsgPage of 10
// rows at the newest and at anchors deep in the history, and the unread page an open
// conversation reads on each push. Limit for the adds: raw prepared
// inserts of the same rows into the same tables in one transaction. Goals: at least 5,000
// adds per second with the store's durability settings (WAL, synchronous=NORMAL, a
// transaction per add); a page under 1 ms at 100,000 rows.
#include "bench/common/benchmain.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/store/conversationstore.h"
#include "core/store/guidkey.h"
#include "core/store/messagestore.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

// The benchmark names in Prepare and Report spell out 100000 as text, so a change here must be
// carried into both by hand.
constexpr int kMessages = 100000;

// Builds the row for sequence number sn. Number 1 gives chatid chat-00000001, chatobj 1 and
// generalid g1. Each message is dated 1000 after the one before, so number order and date order
// agree.
tagEnumChatParam Message(int sn)
{
    tagEnumChatParam m;
    m.id = sn;
    m.chatid = QStringLiteral("chat-%1").arg(sn, 8, 10, QLatin1Char('0'));
    m.chatdate = 1'600'000'000'000LL + 1000LL * sn;
    m.chattype = 1;
    m.chatobj = sn % 2;
    m.remark = QStringLiteral("message text number %1, a line of ordinary length for a chat").arg(sn);
    m.generalid = QStringLiteral("g%1").arg(sn);
    return m;
}

// A fresh database in its own temporary directory. Members are destroyed in reverse order, so dir
// must stay declared before store: the store goes first, then the directory holding its file is
// removed.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<TdmOtherStore> store;
    explicit Store(bool withConversation)
    {
        store = std::make_unique<TdmOtherStore>(dir.path() + QStringLiteral("/"));
        store->OpenLocalDb();
        tagLoginParam user;
        user.userid = QStringLiteral("bench-user");
        g_UserInfo.Set(user);
        if (withConversation) {
            tagEnumChatPersonParam conversation;
            conversation.senduserid = QStringLiteral("partner");
            DbMsgListSave(conversation, 1);
        }
    }
};

// Filled by Adds, read by the three page benchmarks and released by Report.
std::unique_ptr<Store> g_filled;

void Adds(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The old store is destroyed before the new one is built. The assignment alone would
        // construct the new store while the old one still existed.
        g_filled.reset();
        g_filled = std::make_unique<Store>(true);
        state.ResumeTiming();
        for (int sn = 1; sn <= kMessages; ++sn)
            DbMsgAdd(QStringLiteral("partner"), Message(sn), 0);
    }
    state.counters["adds_per_second"] =
        benchmark::Counter(static_cast<double>(kMessages) * state.iterations(), benchmark::Counter::kIsRate);
}

void RawInserts(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Store store(true);
        // The raw rows need the list id of the conversation the Store constructor saved, so that
        // they land in the same conversation DbMsgAdd would fill.
        const QString conversation = DbMsgListGetId(QStringLiteral("partner"));
        sqlite3* db = nullptr;
        sqlite3_open((store.dir.path() + QStringLiteral("/tsvwinpc.db")).toUtf8().constData(), &db);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into tbmessagedetail(fsID,fsListID,fsChatsn,fsChatid,fsChatdate,fsChattype,"
                           "fsChatobj,fsRemark,fsGeneralid,fsAttachcount,fsStatus)values(?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &insert, nullptr);
        state.ResumeTiming();
        // Without an explicit transaction SQLite would commit after every insert, and this would
        // no longer be the one-transaction limit.
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        for (int sn = 1; sn <= kMessages; ++sn) {
            const tagEnumChatParam m = Message(sn);
            // These arrays must live until the step below. SQLITE_STATIC makes SQLite keep the
            // bare pointers without copying, and the length -1 makes it read up to the terminating
            // zero.
            const QByteArray key = NewGuidKey().toUtf8(), list = conversation.toUtf8(), chat = m.chatid.toUtf8(),
                             text = m.remark.toUtf8(), general = m.generalid.toUtf8();
            sqlite3_bind_text(insert, 1, key.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, list.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 3, m.id);
            sqlite3_bind_text(insert, 4, chat.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 5, m.chatdate);
            sqlite3_bind_int(insert, 6, m.chattype);
            sqlite3_bind_int(insert, 7, m.chatobj);
            sqlite3_bind_text(insert, 8, text.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 9, general.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 10, 0);
            sqlite3_bind_int(insert, 11, 0);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can take new bindings. Reset keeps the
            // old pointers, but the next round binds all eleven parameters again before stepping.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["adds_per_second"] =
        benchmark::Counter(static_cast<double>(kMessages) * state.iterations(), benchmark::Counter::kIsRate);
}

void Page(benchmark::State& state, int before)
{
    // The store is missing when the DbMsgAdd benchmark was left out of the run, so the case
    // reports an error instead of timing a page.
    if (!g_filled) {
        state.SkipWithError("the adds did not run");
        return;
    }
    for (auto _ : state) {
        auto page = DbMsgPage(QStringLiteral("partner"), 10, PageRows::Newest, before);
        if (!page || page->size() != 10)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

// A push to the open conversation: one new unread message, then the page of unread ones
// (which marks it read) behind 100,000 read messages.
void UnreadPage(benchmark::State& state)
{
    if (!g_filled) {
        state.SkipWithError("the adds did not run");
        return;
    }
    // Numbering continues after the stored history: the first push is 100001 and, with 200
    // iterations, the last is 100200.
    int sn = kMessages;
    for (auto _ : state) {
        state.PauseTiming();
        DbMsgAdd(QStringLiteral("partner"), Message(++sn), 1);
        state.ResumeTiming();
        auto page = DbMsgPage(QStringLiteral("partner"), 1, PageRows::Unread, -1);
        if (!page || page->size() != 1)
            state.SkipWithError("no unread message");
        benchmark::DoNotOptimize(page);
    }
}

// The same pages of a conversation listed as one whose numbers and times disagree: the
// general way, as every anchored page went before that list existed.
void MixedPage(benchmark::State& state, int before)
{
    if (!g_filled) {
        state.SkipWithError("the adds did not run");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open((g_filled->dir.path() + QStringLiteral("/tsvwinpc.db")).toUtf8().constData(), &db);
    // The store holds a single conversation, so the list id of any row will do. The library may
    // call this function several times while it settles on an iteration count, and "or ignore"
    // lets the insert be repeated.
    sqlite3_exec(db, "insert or ignore into tbmixedorder select fsListID from tbmessagedetail limit 1", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    Page(state, before);
}

struct PageCase {
    const char* name;
    int before;
};
// An anchor of -1 asks for the newest rows. Those are 99991 to 100000 after the adds, so "second"
// is anchored at 99991, the oldest of them. Even "deep", at 100, has more than ten older messages,
// enough for the full page that Page insists on.
const PageCase kPages[] = {{"newest", -1}, {"second", kMessages - 9}, {"middle", kMessages / 2}, {"deep", 100}};

void Prepare()
{
    // The raw inserts run first: the store filled by the adds must stay installed for the pages.
    benchmark::RegisterBenchmark("RawInsertsOneTransaction/100000", RawInserts)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DbMsgAdd/100000", Adds)->Iterations(1)->Unit(benchmark::kMillisecond);
    for (const PageCase& c : kPages)
        benchmark::RegisterBenchmark((std::string("DbMsgPage/") + c.name).c_str(), Page, c.before)
            ->Unit(benchmark::kMicrosecond);
    // A fixed count makes the library call UnreadPage once. Left to find its own count, it would
    // call again, and each call would restart the numbers at 100001.
    benchmark::RegisterBenchmark("DbMsgPage/unread", UnreadPage)->Unit(benchmark::kMicrosecond)->Iterations(200);
    // Registered last because MixedPage leaves its mark in the shared database: plain DbMsgPage
    // cases run afterwards would be timed the general way too.
    for (const PageCase& c : kPages)
        benchmark::RegisterBenchmark((std::string("DbMsgPageMixedOrder/") + c.name).c_str(), MixedPage, c.before)
            ->Unit(benchmark::kMicrosecond);
}

int Report(const RatioReporter& reporter)
{
    // The library appends "/iterations:N" to the name when the count is set explicitly, so these
    // lookups must follow the counts in Prepare. The page cases set none and have no suffix.
    const double adds = reporter.Seconds("DbMsgAdd/100000/iterations:1");
    const double raw = reporter.Seconds("RawInsertsOneTransaction/100000/iterations:1");
    // Both times must be positive because each is used as a divisor. With 10 s for the adds and 2
    // s raw, this prints 10000 adds/s, ratio 0.200 and 5.0x.
    if (adds > 0 && raw > 0) {
        const double rate = kMessages / adds;
        std::printf("DbMsgAdd: %.0f adds/s (goal >= 5000) %s; ratio raw one-transaction time / ours %.3f "
                    "(ours takes %.1fx as long)\n",
                    rate, rate >= 5000 ? "met" : "NOT MET", raw / adds, adds / raw);
    }
    for (const PageCase& c : kPages) {
        const double page = reporter.Seconds(std::string("DbMsgPage/") + c.name);
        const double mixed = reporter.Seconds(std::string("DbMsgPageMixedOrder/") + c.name);
        if (page > 0)
            std::printf("DbMsgPage %-7s %.3f ms (goal < 1 ms) %s; the general way (mixed order) %.3f ms\n", c.name,
                        page * 1e3, page < 0.001 ? "met" : "NOT MET", mixed * 1e3);
    }
    const double unread = reporter.Seconds("DbMsgPage/unread/iterations:200");
    if (unread > 0)
        std::printf("DbMsgPage unread  %.3f ms (goal < 1 ms) %s\n", unread * 1e3, unread < 0.001 ? "met" : "NOT MET");
    // Released here so that the store does not survive into static destruction, where the order
    // across source files is unspecified.
    g_filled.reset();
    return 0;
}

const benchmain::Bench kBench({.app = benchmain::App::None, .prepare = Prepare, .report = Report});

}  // namespace
