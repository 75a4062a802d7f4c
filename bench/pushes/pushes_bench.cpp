// Storing pushed chat messages: 10,000 person pushes over 10 senders parsed, stored (with the
// duplicate check, the conversation row and its last line) and announced, against the floor
// of bare DbMsgAdd calls of the same messages into existing conversations. Pushes are stored
// one at a time and in bursts of 200, as the receive thread hands over what has arrived
// together. Goal: bursts at least 0.8 of the floor.
#include "bench/common/benchmain.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "message/chatjson.h"
#include "message/pushes/pushstore.h"
#include "message/tcpframe.h"

#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kPushes = 10000;
constexpr int kSenders = 10;
constexpr std::int64_t kDate = 1'700'000'000'000LL;

// Message i belongs to sender i % 10, so message 23 goes to sender-3. BareAdds relies on this: the
// conversations it saves for 0 to 9 cover the senders of all its messages.
QString Sender(int i)
{
    return QStringLiteral("sender-%1").arg(i % kSenders);
}

QString Text(int i)
{
    return QStringLiteral("message text number %1, a line of ordinary length for a chat").arg(i);
}

// Appends the fields in wire order behind a zero length, which can be filled in only once the two
// counted texts have fixed the size.
QByteArray PushFrame(int i)
{
    const QByteArray content = BuildChatContentJson(Text(i), {}, 0);
    QByteArray f;
    PutInt32(f, 0);
    PutInt8(f, kFrameKind);
    PutInt32(f, kCmdPushPerson);
    // The chat id differs for each i, so no two frames of a run carry the same message.
    PutFixedText(f, QStringLiteral("chat-%1").arg(i).toLatin1(), 40);
    PutInt32(f, i);
    PutInt8(f, 0);
    PutFixedText(f, Sender(i).toLatin1(), 40);
    PutInt64(f, kDate + i);
    PutInt8(f, 1);
    PutCountedText(f, content);
    PutCountedText(f, R"({"cardid":"card","s101":"Name"})");
    const std::int32_t n = std::int32_t(f.size());
    // The length counts the whole frame, its own four bytes included, and is written in the
    // machine's byte order.
    std::memcpy(f.data(), &n, 4);
    return f;
}

// Members are destroyed in reverse order, so the store goes before the temporary folder that holds
// its files. Keep dir declared first.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<TdmOtherStore> store;
    Store()
    {
        store = std::make_unique<TdmOtherStore>(dir.path() + QStringLiteral("/"));
        store->OpenLocalDb();
        tagLoginParam user;
        user.userid = QStringLiteral("bench-user");
        g_UserInfo.Set(user);
    }
};

void BareAdds(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        // Saving the ten conversations while the clock is paused leaves only the DbMsgAdd calls to
        // the floor.
        for (int s = 0; s < kSenders; ++s) {
            tagEnumChatPersonParam conversation;
            conversation.senduserid = Sender(s);
            DbMsgListSave(conversation, 1);
        }
        state.ResumeTiming();
        for (int i = 0; i < kPushes; ++i) {
            tagEnumChatParam m;
            m.id = i + 1;
            m.chatid = QStringLiteral("chat-%1").arg(i);
            m.chatdate = kDate + i;
            m.remark = Text(i);
            DbMsgAdd(Sender(i), m, 1);
        }
    }
    // kIsRate divides by the measured time, so the two iterations count as 20,000 messages over
    // their joint time.
    state.counters["messages_per_second"] =
        benchmark::Counter(double(kPushes) * state.iterations(), benchmark::Counter::kIsRate);
}

void StoredPushes(benchmark::State& state)
{
    // The frames are built once, ahead of the loop, so building them is not timed and each
    // iteration stores the same bytes.
    std::vector<QByteArray> frames;
    for (int i = 0; i < kPushes; ++i)
        frames.push_back(PushFrame(i));
    for (auto _ : state) {
        state.PauseTiming();
        // Unlike BareAdds, nothing saves the conversations beforehand, so creating their rows
        // falls into the timed part.
        Store store;
        TTcpPushStore pushes{TPushServiceLookups{}};
        state.ResumeTiming();
        for (const QByteArray& f : frames)
            pushes.StorePush(0, kCmdPushPerson, f);
    }
    state.counters["pushes_per_second"] =
        benchmark::Counter(double(kPushes) * state.iterations(), benchmark::Counter::kIsRate);
}

void StoredPushBursts(benchmark::State& state)
{
    constexpr int kBurst = 200;
    QList<QList<TPushFrame>> bursts;
    for (int i = 0; i < kPushes; ++i) {
        // A new burst starts at 0, 200, 400 and so on, giving 50 bursts. Because i = 0 opens the
        // first one, last() never meets an empty list.
        if (i % kBurst == 0)
            bursts.append(QList<TPushFrame>());
        bursts.last().append(TPushFrame{kCmdPushPerson, PushFrame(i)});
    }
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        TTcpPushStore pushes{TPushServiceLookups{}};
        state.ResumeTiming();
        for (const QList<TPushFrame>& burst : bursts)
            pushes.StorePushes(0, burst);
    }
    state.counters["pushes_per_second"] =
        benchmark::Counter(double(kPushes) * state.iterations(), benchmark::Counter::kIsRate);
}

// Iterations(2) and UseRealTime become part of the run names, as in
// "BareAdds/iterations:2/real_time". Report looks the runs up by these names, so change both
// places together.
BENCHMARK(BareAdds)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoredPushes)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoredPushBursts)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each run handles the same 10,000 messages, so floor time divided by push time is the relative
// speed: 400 ms against 500 ms gives 0.80, which just meets the goal. A time that is not positive
// prints no line, which also avoids dividing by zero. The result is 0 whether or not the goal is
// met.
int Report(const RatioReporter& reporter)
{
    const double floor = reporter.Seconds("BareAdds/iterations:2/real_time");
    const double pushes = reporter.Seconds("StoredPushes/iterations:2/real_time");
    const double bursts = reporter.Seconds("StoredPushBursts/iterations:2/real_time");
    if (floor > 0 && pushes > 0)
        std::printf("stored pushes one at a time / bare adds: %.2f\n", floor / pushes);
    if (floor > 0 && bursts > 0)
        std::printf("stored push bursts / bare adds: %.2f (goal: at least 0.8) %s\n", floor / bursts,
                    floor / bursts >= 0.8 ? "met" : "NOT MET");
    return 0;
}

const benchmain::Bench kBench({.app = benchmain::App::Core, .report = Report});

}  // namespace
