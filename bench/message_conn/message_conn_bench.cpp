// Chat messages per second from AddPendingTcpMsg to their acknowledgement (1025 at the
// window), over the stand-in's message server on loopback, plain and TLS, against the floor:
// the same chat frames written on a bare socket and their answers read back. Goal: at least
// 0.6 of the floor's rate over plain TCP.
//
// Ours and the floor take turns batch by batch, each against a stand-in process of its own,
// and which goes first alternates: the stand-in (Python) is most of the cost of both, and its
// speed drifts with the machine's load and with what it served just before, so a floor timed
// in other minutes, or by the same server right after our batch, is no yardstick.
// Counters: ours and floor in messages per second (median batch); `ratio_to_floor` is the
// median of the per-pair ratios of batch times (lower is better; against `goal_ratio`), with
// `ratio_min` and `ratio_max`; the client process's CPU (all threads) per message, ours and the
// floor's, and `cpu_ratio` between them; `server_cpu_ratio` is the same for the two stand-in
// processes (their CPU is read in clock ticks, so it is coarse).
#include "core/data/userinfo.h"
#include "core/winmsg/winmsg.h"
#include "core/winmsg/winmsgids.h"
#include "message/chatjson.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/conn/tcpsendthreads.h"
#include "message/conn/tdmothertcp.h"
#include "message/connactions.h"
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
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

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
        QStringList args{QCoreApplication::applicationDirPath() + "/" TESV_SOURCE_DIR "/tests/standin/msgserver.py",
                         "--port", "0", "--exit-on-stdin-eof"};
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

// CPU seconds of this process, all threads.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU seconds of another process (user and system), from /proc; 0 when it cannot be read.
double ProcessCpuSeconds(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold spaces.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n >= 14)
            ticks += std::stod(field);
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The floor: a bare client, logged in, that writes kBatch chat frames and reads kBatch answers.
class BareClient {
public:
    BareClient(const Server& server, bool tls)
        : client_(tls ? "localhost" : "127.0.0.1", quint16(server.port), tls, server.caFile)
    {
        for (int i = 0; i < kBatch; ++i) {
            TcpSendChatFields f;
            f.msgKey = i;
            f.recversJson = "[\"u2\"]\n";
            f.contentJson = BuildChatContentJson("hello", {}, 0);
            frames_.push_back(BuildSendChatFrame(0, f));
        }
    }
    ~BareClient() { client_.Disconnect(); }

    void LogIn(int code)
    {
        TTcpHandShakeAction hs;
        hs.SetParams("123456", 0x0972D361);
        client_.Connect();
        client_.Write(hs.FrameToBytes());
        ReadFrame();
        TTcpLoginAction login;
        login.userId = "u1";
        login.authCode = QStringLiteral("AUTH-%1").arg(code).toUtf8();
        client_.Write(login.FrameToBytes());
        ReadFrame();
    }

    void Batch()
    {
        for (const QByteArray& f : frames_)
            client_.Write(f);
        for (int i = 0; i < kBatch; ++i)
            ReadFrame();
    }

private:
    void ReadFrame()
    {
        QByteArray f(4, '\0');
        client_.Read(f.data(), 4);
        const int total = qFromLittleEndian<qint32>(f.constData());
        f.resize(total);
        client_.Read(f.data() + 4, total - 4);
    }

    TTcpMsgClient client_;
    std::vector<QByteArray> frames_;
};

// The wall and CPU time of one batch: of this process, and of the stand-in that served it.
struct BatchCost {
    double wall = 0;
    double cpu = 0;
    double serverCpu = 0;
};

template <typename Fn>
BatchCost Measure(const Server& server, Fn&& batch)
{
    const qint64 pid = server.proc.processId();
    const double cpu0 = ProcessCpuSeconds();
    const double server0 = ProcessCpuSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    if (!batch())
        return {};
    BatchCost c;
    c.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    c.cpu = ProcessCpuSeconds() - cpu0;
    c.serverCpu = ProcessCpuSeconds(pid) - server0;
    return c;
}

void Run(benchmark::State& st, bool tls)
{
    App();
    Server server(tls);
    Server floorServer(tls);
    if (server.port == 0 || floorServer.port == 0) {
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
    BareClient bare(floorServer, tls);
    bare.LogIn(2);
    std::int64_t sent = 0;
    // One batch sent and answered; false when the answers did not all come.
    auto ours = [&] {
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
    auto floor = [&] {
        bare.Batch();
        return true;
    };
    // The first batch starts the worker threads that the later ones find waiting, as a program
    // that has sent messages before does; the floor's first batch likewise finds its socket
    // connected and its server warm.
    if (!ours()) {
        st.SkipWithError("answers missing");
        return;
    }
    floor();
    std::vector<double> oursWall, floorWall, pairRatios;
    double oursCpu = 0, floorCpu = 0, oursServerCpu = 0, floorServerCpu = 0;
    bool oursFirst = true;
    for (auto _ : st) {
        BatchCost a, b;
        if (oursFirst) {
            a = Measure(server, ours);
            b = Measure(floorServer, floor);
        } else {
            b = Measure(floorServer, floor);
            a = Measure(server, ours);
        }
        oursFirst = !oursFirst;
        if (a.wall <= 0) {
            st.SkipWithError("answers missing");
            return;
        }
        oursWall.push_back(a.wall);
        floorWall.push_back(b.wall);
        pairRatios.push_back(a.wall / b.wall);
        oursCpu += a.cpu;
        floorCpu += b.cpu;
        oursServerCpu += a.serverCpu;
        floorServerCpu += b.serverCpu;
    }
    ctl.reset();
    st.counters["ours_msgs_per_s"] = kBatch / Median(oursWall);
    st.counters["floor_msgs_per_s"] = kBatch / Median(floorWall);
    st.counters["ratio_to_floor"] = Median(pairRatios);
    st.counters["ratio_min"] = *std::min_element(pairRatios.begin(), pairRatios.end());
    st.counters["ratio_max"] = *std::max_element(pairRatios.begin(), pairRatios.end());
    const double messages = double(kBatch) * double(st.iterations());
    st.counters["ours_cpu_us_per_msg"] = oursCpu / messages * 1e6;
    st.counters["floor_cpu_us_per_msg"] = floorCpu / messages * 1e6;
    st.counters["cpu_ratio"] = floorCpu > 0 ? oursCpu / floorCpu : 0;
    st.counters["server_cpu_ratio"] = floorServerCpu > 0 ? oursServerCpu / floorServerCpu : 0;
    if (!tls)
        st.counters["goal_ratio"] = kGoalRatio;
}

void BM_MessageConnPlain(benchmark::State& st)
{
    Run(st, false);
}
void BM_MessageConnTls(benchmark::State& st)
{
    Run(st, true);
}

BENCHMARK(BM_MessageConnPlain)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_MessageConnTls)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
