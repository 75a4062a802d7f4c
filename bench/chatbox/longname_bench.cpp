// Person and group chat boxes over a stored conversation whose partner, member and file names
// are 20 characters, 100,000 and 1,000,000 characters long: opening the conversation to its
// first painted frame, and a hover tool tip's text of the name. Floor: the same box over the
// 20-character names. Goal: a name of any length opens within 2x the floor and under 100 ms
// (ratio_to_floor, goal_ms): only a bounded part of a name is ever laid out.
#include "bench/common/frametiming.h"
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/text/outsidetext.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

const QSize kBox(760, 560);
constexpr int kRows = 20;

QString Name(qsizetype length)
{
    return QString(length - 8, u'名') + QStringLiteral(".desktop");
}

// A data folder with the person conversation "p1" and the group "g1": each row names a file,
// each group row its sender, all with names of `length` characters.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<TdmOtherStore> store;

    explicit Store(qsizetype length)
    {
        tagLoginParam user;
        user.userid = QStringLiteral("u1");
        g_UserInfo.Set(user);
        store = std::make_unique<TdmOtherStore>(dir.path() + QLatin1Char('/'));
        store->OpenLocalDb();
        const std::int64_t start = QDateTime::currentMSecsSinceEpoch() - 86'400'000;
        for (const char* peer : {"p1", "g1"}) {
            tagEnumChatPersonParam item;
            item.senduserid = QString::fromLatin1(peer);
            item.name = Name(length);
            DbMsgListSave(item, 1);
        }
        tagChatAttachment file;
        file.filename = Name(length);
        file.size = 2048;
        for (int sn = 1; sn <= kRows; ++sn) {
            tagEnumChatParam m;
            m.id = sn;
            m.chatid = QStringLiteral("c%1").arg(sn);
            m.chatdate = start + sn * 60'000LL;
            m.remark = QStringLiteral("text");
            m.chattype = 1;
            m.chatobj = 1;
            file.resid = QStringLiteral("r%1").arg(sn);
            m.attachfiles = {file};
            m.attachcount = 1;
            DbMsgAdd(QStringLiteral("p1"), m, 0);
            tagEnumGroupChatParam g;
            g.id = sn;
            g.chatid = QStringLiteral("g%1").arg(sn);
            g.chatdate = start + sn * 60'000LL;
            g.remark = QStringLiteral("text");
            g.chatobj = 1;
            g.senderuserid = QStringLiteral("u9");
            g.s101 = Name(length);
            DbGroupMsgAdd(QStringLiteral("g1"), g, 0);
        }
    }
    ~Store() { g_UserInfo.Clear(); }
};

// Opens both stored conversations in new boxes; the time to both first frames.
double OpenBoth(qsizetype length)
{
    const auto start = std::chrono::steady_clock::now();
    {
        TfmMsgBox box;
        box.resize(kBox);
        box.show();
        box.LoadConversation(std::move(*DbMsgPage(QStringLiteral("p1"), 0, 1, -1)), Name(length), QStringLiteral("p1"));
        QCoreApplication::sendPostedEvents();
        QImage frame(box.size(), QImage::Format_ARGB32_Premultiplied);
        box.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    {
        TfmMsgGroupBox box;
        box.resize(kBox);
        box.show();
        box.LoadConversation(std::move(*DbGroupMsgPage(QStringLiteral("g1"), 0, 1, -1)), Name(length),
                             QStringLiteral("g1"));
        QCoreApplication::sendPostedEvents();
        QImage frame(box.size(), QImage::Format_ARGB32_Premultiplied);
        box.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    return benchframe::MsSince(start);
}

void BM_OpenLongNames(benchmark::State& state)
{
    const qsizetype length = state.range(0);
    double floorMs = 0;
    {
        Store shortNames(20);
        OpenBoth(20);
        for (int i = 0; i < 3; ++i)
            floorMs += OpenBoth(20) / 3;
    }
    Store store(length);
    std::vector<double> opens;
    for (auto _ : state)
        opens.push_back(OpenBoth(length));
    std::sort(opens.begin(), opens.end());
    const QString name = Name(length);
    const auto tip = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainToolTip(name));
    state.counters["tooltip_ms"] = benchframe::MsSince(tip);
    state.counters["open_min_ms"] = opens.front();
    state.counters["open_median_ms"] = opens[opens.size() / 2];
    state.counters["open_max_ms"] = opens.back();
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio_to_floor"] = opens[opens.size() / 2] / floorMs;
    state.counters["goal_ms"] = 100;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("OpenLongNames", BM_OpenLongNames)
        ->Arg(100'000)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
