// Person and group chat boxes over a stored conversation whose partner, member and file names
// are 20 characters, 100,000 and 1,000,000 characters long: opening the conversation to its
// first painted frame, and a hover tool tip's text of the name. Floor: the same boxes over
// conversations of 20-character names in the same store, opened in turn with them. Goal: a
// name of any length opens within 2x the floor and under 100 ms (ratio_to_floor, goal_ms):
// only a bounded part of a name is ever laid out.
//
// OpenLongWord: the person box over a conversation whose newest message is a single word of
// 40,000 and 1,000,000 characters (a message frame holds at most a megabyte): the first frame,
// and the longest turn of the event loop in the 1.5 s after it (turn_*_ms), which is how long
// the program is frozen while the word is laid out. Goal: no turn longer than a click's answer.
//
// OpenLongMessage: the same box over a conversation whose newest message holds 1,000,000
// characters, as one word and as words of eight letters, against the floor of the same
// conversation whose newest message is short: the first frame (open_median_ms) and the
// longest turn after it. Goal: within 2x the floor (ratio_to_floor): a view shows the head of
// a long message, so its length costs the first frame nothing.
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/text/outsidetext.h"
#include "shell/richtext/richediturl.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const QSize kBox(760, 560);
constexpr int kRows = 20;

QString Name(qsizetype length)
{
    return QString(length - 8, u'名') + QStringLiteral(".desktop");
}

// A data folder with the person conversation "p1" and the group "g1": each row names a file,
// each group row its sender, all with names of `length` characters. With `floorPeers`, the
// same again as "p0" and "g0" with names of 20 characters, for a floor read from the same store.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<TdmOtherStore> store;

    explicit Store(qsizetype length, bool floorPeers = false)
    {
        tagLoginParam user;
        user.userid = QStringLiteral("u1");
        g_UserInfo.Set(user);
        store = std::make_unique<TdmOtherStore>(dir.path() + QLatin1Char('/'));
        store->OpenLocalDb();
        Add(QStringLiteral("p1"), QStringLiteral("g1"), length);
        if (floorPeers)
            Add(QStringLiteral("p0"), QStringLiteral("g0"), 20);
    }
    ~Store() { g_UserInfo.Clear(); }

private:
    static void Add(const QString& person, const QString& group, qsizetype length)
    {
        const std::int64_t start = QDateTime::currentMSecsSinceEpoch() - 86'400'000;
        for (const QString& peer : {person, group}) {
            tagEnumChatPersonParam item;
            item.senduserid = peer;
            item.name = Name(length);
            DbMsgListSave(item, 1);
        }
        tagChatAttachment file;
        file.filename = Name(length);
        file.size = 2048;
        for (int sn = 1; sn <= kRows; ++sn) {
            tagEnumChatParam m;
            m.id = sn;
            m.chatid = person + QStringLiteral("c%1").arg(sn);
            m.chatdate = start + sn * 60'000LL;
            m.remark = QStringLiteral("text");
            m.chattype = 1;
            m.chatobj = 1;
            file.resid = person + QStringLiteral("r%1").arg(sn);
            m.attachfiles = {file};
            m.attachcount = 1;
            DbMsgAdd(person, m, 0);
            tagEnumGroupChatParam g;
            g.id = sn;
            g.chatid = group + QStringLiteral("g%1").arg(sn);
            g.chatdate = start + sn * 60'000LL;
            g.remark = QStringLiteral("text");
            g.chatobj = 1;
            g.senderuserid = QStringLiteral("u9");
            g.s101 = Name(length);
            DbGroupMsgAdd(group, g, 0);
        }
    }
};

// Opens the stored conversations `person` and `group` in new boxes under `name`; the time to
// both first frames. The name is made before: the program is handed it, as it is handed the
// stored rows.
double OpenBoth(const QString& name, const QString& person, const QString& group)
{
    const auto start = std::chrono::steady_clock::now();
    {
        TfmMsgBox box;
        box.resize(kBox);
        box.show();
        box.LoadConversation(std::move(*DbMsgPage(person, 0, PageRows::All, -1)), name, person);
        QCoreApplication::sendPostedEvents();
        QImage frame(box.size(), QImage::Format_ARGB32_Premultiplied);
        box.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    {
        TfmMsgGroupBox box;
        box.resize(kBox);
        box.show();
        box.LoadConversation(std::move(*DbGroupMsgPage(group, 0, PageRows::All, -1)), name, group);
        QCoreApplication::sendPostedEvents();
        QImage frame(box.size(), QImage::Format_ARGB32_Premultiplied);
        box.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    return benchframe::MsSince(start);
}

// The floor and the long names are opened in turn, so a change of the machine's load between
// them weighs on both alike.
void BM_OpenLongNames(benchmark::State& state)
{
    const qsizetype length = state.range(0);
    Store store(length, true);
    const QString shortName = Name(20);
    const QString name = Name(length);
    const auto openFloor = [&] { return OpenBoth(shortName, QStringLiteral("p0"), QStringLiteral("g0")); };
    const auto openLong = [&] { return OpenBoth(name, QStringLiteral("p1"), QStringLiteral("g1")); };
    openFloor();
    openLong();
    std::vector<double> floors;
    std::vector<double> opens;
    for (auto _ : state) {
        floors.push_back(openFloor());
        opens.push_back(openLong());
    }
    std::sort(floors.begin(), floors.end());
    std::sort(opens.begin(), opens.end());
    const auto tip = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainToolTip(name));
    state.counters["tooltip_ms"] = benchframe::MsSince(tip);
    state.counters["open_min_ms"] = opens.front();
    state.counters["open_median_ms"] = opens[opens.size() / 2];
    state.counters["open_max_ms"] = opens.back();
    state.counters["floor_min_ms"] = floors.front();
    state.counters["floor_ms"] = floors[floors.size() / 2];
    state.counters["floor_max_ms"] = floors.back();
    state.counters["ratio_to_floor"] = opens[opens.size() / 2] / floors[floors.size() / 2];
    state.counters["goal_ms"] = 100;
}

// The person box over "p1" to its first frame, then the event loop for `settleMs`: the
// first frame's time and the longest single turn after it (the box writes older rows and Qt
// lays out the rest of the text in later turns; a long turn is the program frozen).
std::pair<double, double> OpenAndSettle(int settleMs)
{
    TfmMsgBox box;
    box.resize(kBox);
    box.show();
    const auto start = std::chrono::steady_clock::now();
    box.LoadConversation(std::move(*DbMsgPage(QStringLiteral("p1"), 0, PageRows::All, -1)), Name(20),
                         QStringLiteral("p1"));
    QCoreApplication::sendPostedEvents();
    QImage frame(box.size(), QImage::Format_ARGB32_Premultiplied);
    box.render(&frame);
    const double first = benchframe::MsSince(start);
    double longest = 0;
    const auto settle = std::chrono::steady_clock::now();
    while (benchframe::MsSince(settle) < settleMs) {
        const auto turn = std::chrono::steady_clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        box.HistoryView()->document()->size();
        longest = std::max(longest, benchframe::MsSince(turn));
    }
    return {first, longest};
}

// Adds `text` as the newest row of the person conversation; the others stay short.
void AddNewest(const QString& text)
{
    tagEnumChatParam m;
    m.id = kRows + 1;
    m.chatid = QStringLiteral("newest");
    m.chatdate = QDateTime::currentMSecsSinceEpoch();
    m.remark = text;
    m.chattype = 1;
    m.chatobj = 1;
    DbMsgAdd(QStringLiteral("p1"), m, 0);
}

void BM_OpenLongWord(benchmark::State& state)
{
    const qsizetype length = state.range(0);
    Store store(20);
    AddNewest(QString(length, u'a'));
    std::vector<double> opens;
    std::vector<double> turns;
    for (auto _ : state) {
        const auto [first, longest] = OpenAndSettle(1500);
        opens.push_back(first);
        turns.push_back(longest);
    }
    std::sort(opens.begin(), opens.end());
    std::sort(turns.begin(), turns.end());
    state.counters["open_median_ms"] = opens[opens.size() / 2];
    state.counters["turn_min_ms"] = turns.front();
    state.counters["turn_median_ms"] = turns[turns.size() / 2];
    state.counters["turn_max_ms"] = turns.back();
    state.counters["goal_ms"] = benchframe::kClickGoalMs;
}

// The median first frame and the longest turn over `runs` openings of "p1".
std::pair<double, double> MedianOpen(int runs)
{
    std::vector<double> opens;
    double longest = 0;
    for (int i = 0; i < runs; ++i) {
        const auto [first, turn] = OpenAndSettle(300);
        opens.push_back(first);
        longest = std::max(longest, turn);
    }
    std::sort(opens.begin(), opens.end());
    return {opens[opens.size() / 2], longest};
}

void BM_OpenLongMessage(benchmark::State& state)
{
    constexpr qsizetype kLength = 1'000'000;
    const bool words = state.range(0) != 0;
    double floorMs = 0;
    {
        Store normal(20);
        AddNewest(QStringLiteral("a message of a normal length"));
        OpenAndSettle(0);
        floorMs = MedianOpen(5).first;
    }
    Store store(20);
    AddNewest(words ? QStringLiteral("abcdefg ").repeated(kLength / 8) : QString(kLength, u'a'));
    std::vector<double> opens;
    double longest = 0;
    for (auto _ : state) {
        const auto [first, turn] = OpenAndSettle(300);
        opens.push_back(first);
        longest = std::max(longest, turn);
    }
    std::sort(opens.begin(), opens.end());
    state.counters["floor_ms"] = floorMs;
    state.counters["open_median_ms"] = opens[opens.size() / 2];
    state.counters["open_max_ms"] = opens.back();
    state.counters["turn_max_ms"] = longest;
    state.counters["ratio_to_floor"] = opens[opens.size() / 2] / floorMs;
    state.counters["goal_ratio"] = 2;
}

void Prepare()
{
    benchmark::RegisterBenchmark("OpenLongNames", BM_OpenLongNames)
        ->Arg(100'000)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    benchmark::RegisterBenchmark("OpenLongWord", BM_OpenLongWord)
        ->Arg(40'000)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("OpenLongMessage", BM_OpenLongMessage)
        ->ArgName("words")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
