// Chat messages per second from AddPendingTcpMsg to their acknowledgement (1025 at the
// window), over the stand-in's message server on loopback, plain and TLS, against the floor:
// the same chat frames written on a bare socket and their answers read back. Goal: at least
// 0.6 of the floor's rate over plain TCP. Counters: ours and floor in messages per second, and
// the time of one of ours against the floor's (`ratio_to_floor` against `goal_ratio`, lower is
// better; each run measures both against the same server).
#include "core/data/userinfo.h"
#include "core/winmsg/winmsg.h"
#include "core/winmsg/winmsgids.h"
#include "message/chatjson.h"
#include "message/connactions.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/conn/tcpsendthreads.h"
#include "message/conn/tdmothertcp.h"
#include "message/sendchatactions.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kBatch = 200;
// Over plain TCP at least 0.6 of the floor's rate: a message takes at most 1/0.6 of its time.
constexpr double kGoalRatio = 1 / 0.6;

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "message_conn_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The main thread sleeps until an event comes, as the program's own event loop does: a
// loop that polls without pause keeps a CPU busy that the connection's threads need, which on
// a loaded machine cost our side, and only ours, a third of its rate. The timer wakes the
// loop to look at the deadline.
bool Pump(const std::function<bool()>& done, int ms = 30000)
{
    const QDeadlineTimer deadline(ms);
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

class Window final : public QObject {
public:
    Window() : reg_(this) {}
    WinId Id() const { return reg_.Id(); }
    int acked = 0;

protected:
    bool event(QEvent* e) override
    {
        if (auto* m = WinMsgEvent::From(e)) {
            acked += m->msg == winmsg::chatwnd::WM_TCPMSG_STATUS;
            return true;
        }
        return QObject::event(e);
    }

private:
    WinMsgRegistration reg_;
};

// msgserver.py on a free loopback port; codes AUTH-1..AUTH-9 open a first login.
class Server {
public:
    explicit Server(bool tls)
    {
        QStringList args{TESV_SOURCE_DIR "/tests/standin/msgserver.py", "--port", "0", "--exit-on-stdin-eof"};
        for (int i = 1; i < 10; ++i)
            args << "--auth-code" << QStringLiteral("AUTH-%1").arg(i);
        if (tls) {
            const QString d = dir.path();
            Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                     d + "/srv.key", "-out", d + "/srv.pem", "-days", "2", "-subj", "/CN=localhost", "-addext",
                     "subjectAltName=DNS:localhost"});
            args << "--tls" << d + "/srv.pem" << d + "/srv.key";
            caFile = d + "/srv.pem";  // self-signed: the certificate is its own CA
        }
        proc.start("python3", args);
        proc.waitForReadyRead(30000);
        for (const QByteArray& part : proc.readLine().trimmed().split(' '))
            if (part.startsWith("port="))
                port = part.mid(5).toInt();
    }
    ~Server()
    {
        proc.closeWriteChannel();
        if (!proc.waitForFinished(3000))
            proc.kill();
        proc.waitForFinished(3000);
    }
    static void Openssl(const QStringList& args)
    {
        QProcess p;
        p.start("openssl", args);
        p.waitForFinished(30000);
    }

    QTemporaryDir dir;
    QProcess proc;
    QString caFile;
    int port = 0;
};

TcpSendMsgRecord Record(WinId w, std::int64_t key)
{
    auto r = std::make_shared<tagNewTcpSendMsgParam>();
    r->window = w;
    r->msgKey = key;
    r->recversJson = QStringLiteral("[\"u2\"]\n");
    r->contentJson = QString::fromUtf8(BuildChatContentJson("hello", {}, 0));
    return r;
}

// The floor: a bare client that logs in, writes kBatch chat frames and reads kBatch answers.
double FloorRate(TTcpMsgClient& c, int code)
{
    TTcpHandShakeAction hs;
    hs.SetParams("123456", 0x0972D361);
    auto readFrame = [&c] {
        QByteArray f(4, '\0');
        c.Read(f.data(), 4);
        const int total = qFromLittleEndian<qint32>(f.constData());
        f.resize(total);
        c.Read(f.data() + 4, total - 4);
        return f;
    };
    c.Connect();
    c.Write(hs.FrameToBytes());
    readFrame();
    TTcpLoginAction login;
    login.userId = "u1";
    login.authCode = QStringLiteral("AUTH-%1").arg(code).toUtf8();
    c.Write(login.FrameToBytes());
    readFrame();
    std::vector<QByteArray> frames;
    for (int i = 0; i < kBatch; ++i) {
        TcpSendChatFields f;
        f.msgKey = i;
        f.recversJson = "[\"u2\"]\n";
        f.contentJson = BuildChatContentJson("hello", {}, 0);
        frames.push_back(BuildSendChatFrame(0, f));
    }
    // The best of a few passes: on a shared machine one slow pass would flatter the ratio.
    constexpr int kPasses = 3, kRounds = 10;
    double best = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round) {
            for (const QByteArray& f : frames)
                c.Write(f);
            for (int i = 0; i < kBatch; ++i)
                readFrame();
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::max(best, kRounds * kBatch / s);
    }
    c.Disconnect();
    return best;
}

void Run(benchmark::State& st, bool tls)
{
    App();
    Server server(tls);
    if (server.port == 0) {
        st.SkipWithError("stand-in did not start");
        return;
    }
    tagLoginParam user;
    user.userid = "u1";
    g_UserInfo.Set(user);
    auto config = std::make_shared<tagConfigParam>();
    config->msghost = (tls ? "msgs://localhost" : "msg://127.0.0.1");
    config->msgport = server.port;
    TcpConnOptions o = TdmOtherTcp::DefaultOptions();
    o.config = [config] { return config; };
    o.caFile = server.caFile;
    std::optional<TdmOtherTcp> ctl(std::in_place, o);
    ctl->State()->SetAuthCodeSource([] { return std::optional<TcpAuthCode>(TcpAuthCode{"AUTH-1", 0}); });
    Window start, w;
    ctl->StartTcpMsgService(start.Id());
    if (!Pump([&] { return !ctl->State()->SessionId().isEmpty(); })) {
        st.SkipWithError("no login");
        return;
    }
    std::int64_t sent = 0;
    // One batch sent and answered; false when the answers did not all come.
    auto batch = [&] {
        const int target = w.acked + kBatch;
        for (int i = 0; i < kBatch; ++i) {
            auto r = Record(w.Id(), 1000 + sent++);
            auto t = std::make_shared<TTcpNewSendMsgThread>(ctl->State());
            t->SetRecord(r);
            t->SetReplyWindow(w.Id());
            AddPendingTcpMsg(r);
            t->StartThread();
        }
        return Pump([&] { return w.acked >= target; });
    };
    // The first batch starts the worker threads that the later ones find waiting, as a program
    // that has sent messages before does; the floor's socket is likewise connected before its
    // clock runs.
    if (!batch()) {
        st.SkipWithError("answers missing");
        return;
    }
    double ours = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!batch()) {
            st.SkipWithError("answers missing");
            return;
        }
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ctl.reset();
    const double oursRate = double(st.iterations()) * kBatch / ours;
    TTcpMsgClient bare(tls ? "localhost" : "127.0.0.1", quint16(server.port), tls, server.caFile);
    const double floor = FloorRate(bare, 2);
    st.counters["ours_msgs_per_s"] = oursRate;
    st.counters["floor_msgs_per_s"] = floor;
    st.counters["ratio_to_floor"] = floor / oursRate;
    if (!tls)
        st.counters["goal_ratio"] = kGoalRatio;
}

void BM_MessageConnPlain(benchmark::State& st) { Run(st, false); }
void BM_MessageConnTls(benchmark::State& st) { Run(st, true); }

BENCHMARK(BM_MessageConnPlain)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MessageConnTls)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
