// 1,000 sequential text posts of 1 KiB to a loopback server answering 1 KiB, plain and TLS:
// the per-call transport against one persistent libcurl handle doing the same work (the limit).
#include "core/net/curltransport.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
// Measures what a text post costs through CurlHttpTransport, through one kept libcurl handle, and
// through a new handle each time. The servers run inside this process on detached threads, one
// plain and one TLS, created together on the first call of Servers::Get. That call also makes the
// certificate and sets SSL_CERT_FILE, which the libcurl handles here read, so each benchmark asks
// for its server address before it builds a client. The benchmark argument picks the server: 0
// plain, 1 TLS.
constexpr int kRequests = 1000;
const std::string kReply(1024, 'r');

// A keep-alive HTTP/1.1 server on loopback answering every POST with 1 KiB, one thread per
// connection; TLS when given a context.
class BenchServer {
public:
    explicit BenchServer(SSL_CTX* tls) : tls_(tls)
    {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in addr is 0, so the system picks a free one and getsockname reads it back. The
        // socket listens before the accept thread starts, so clients may connect as soon as the
        // constructor returns.
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 64);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The detached threads keep using this object, so it must not be destroyed while they run.
        std::thread([this] { Accept(); }).detach();
    }
    int Port() const { return port_; }

private:
    void Accept()
    {
        for (;;) {
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0)
                return;
            std::thread([this, fd] { Serve(fd); }).detach();
        }
    }

    // Answers requests one after another on a single connection until the peer closes or a call
    // fails. Bytes read past the end of one request stay in pending and count towards the next.
    void Serve(int fd)
    {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        SSL* ssl = nullptr;
        if (tls_) {
            ssl = SSL_new(tls_);
            SSL_set_fd(ssl, fd);
            // The handshake runs on the connection's own thread, so a slow or failed one does not
            // hold up accept.
            if (SSL_accept(ssl) <= 0) {
                SSL_free(ssl);
                close(fd);
                return;
            }
        }
        auto recv = [&](char* b, int n) { return ssl ? SSL_read(ssl, b, n) : static_cast<int>(read(fd, b, n)); };
        auto send = [&](const std::string& s) {
            return ssl ? SSL_write(ssl, s.data(), static_cast<int>(s.size()))
                       : static_cast<int>(write(fd, s.data(), s.size()));
        };
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
            + std::to_string(kReply.size()) + "\r\n\r\n" + kReply;
        std::string pending;
        char buffer[16384];
        for (;;) {
            size_t end;
            while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
                const int n = recv(buffer, sizeof buffer);
                if (n <= 0)
                    goto done;
                pending.append(buffer, static_cast<size_t>(n));
            }
            // Only a Content-Length that stands before the blank line counts, so body text is not
            // taken for it; without one the length is 0. The number starts 16 characters on, after
            // the name, colon and space.
            size_t length = 0;
            const size_t at = pending.find("Content-Length: ");
            if (at != std::string::npos && at < end)
                length = std::stoul(pending.substr(at + 16));
            // The body starts at end + 4. With end = 200 and length = 1024 the request is complete
            // at 1228 bytes, and the erase below removes exactly those.
            while (pending.size() < end + 4 + length) {
                const int n = recv(buffer, sizeof buffer);
                if (n <= 0)
                    goto done;
                pending.append(buffer, static_cast<size_t>(n));
            }
            pending.erase(0, end + 4 + length);
            if (send(response) <= 0)
                break;
        }
    done:
        // SSL_free does not close a descriptor set with SSL_set_fd, so the close below serves both
        // the plain and the TLS case.
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        close(fd);
    }

    SSL_CTX* tls_;
    int listen_ = -1;
    int port_ = 0;
};

struct Servers {
    QTemporaryDir dir;
    SSL_CTX* ctx = nullptr;
    BenchServer* plain = nullptr;
    BenchServer* tls = nullptr;

    Servers()
    {
        const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
        const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                                    " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -days 1 -keyout "
            + key.toStdString() + " -out " + cert.toStdString() + " 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            std::abort();
        // The certificate is self-signed, so it serves as its own CA file. Handles built before
        // this line would not find it.
        setenv("SSL_CERT_FILE", cert.toLocal8Bit().constData(), 1);
        ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(ctx, cert.toLocal8Bit().constData());
        SSL_CTX_use_PrivateKey_file(ctx, key.toLocal8Bit().constData(), SSL_FILETYPE_PEM);
        plain = new BenchServer(nullptr);
        tls = new BenchServer(ctx);
    }
    static Servers& Get()
    {
        // Allocated and not deleted, so the detached threads can use the servers until the process
        // ends.
        static Servers* servers = new Servers;
        return *servers;
    }
    std::string Base(bool withTls) const
    {
        return (withTls ? "https://127.0.0.1:" + std::to_string(tls->Port())
                        : "http://127.0.0.1:" + std::to_string(plain->Port()))
            + "/qo/";
    }
};

const QString& Body()
{
    // The fixed text takes 11 characters, 9 before the filler and 2 after it, so 1013 letters
    // bring the body to 1024.
    static const QString body = QString(R"({"data":")") + QString(1024 - 11, QChar('b')) + QString(R"("})");
    return body;
}

// libcurl may deliver one reply in several pieces, so each is appended. Returning anything but the
// size received would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The limit: one libcurl handle kept for every request, the same options as the transport.
class PersistentHandle {
public:
    // libcurl copies the URL and the CA path but keeps plain pointers to the post body, the header
    // list and reply_. Those are members so that they last as long as the handle, and the object
    // must not be copied or moved.
    PersistentHandle(const std::string& url, const QByteArray& body) : body_(body)
    {
        caFile_ = qgetenv("SSL_CERT_FILE");
        h_ = curl_easy_init();
        headers_ = curl_slist_append(nullptr, "Content-Type: text/plain;charset=UTF-8");
        headers_ = curl_slist_append(headers_, "Accept: text/plain");
        // An empty Expect removes that header, so a post does not wait for a 100 Continue, which
        // BenchServer never sends.
        headers_ = curl_slist_append(headers_, "Expect:");
        curl_easy_setopt(h_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(h_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(h_, CURLOPT_CAINFO, caFile_.constData());
        curl_easy_setopt(h_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(h_, CURLOPT_POSTFIELDS, body_.constData());
        curl_easy_setopt(h_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
        curl_easy_setopt(h_, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(h_, CURLOPT_WRITEDATA, &reply_);
    }
    ~PersistentHandle()
    {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(h_);
    }
    bool Post()
    {
        // Without this the replies would pile up and the size check would fail from the second
        // post on.
        reply_.clear();
        return curl_easy_perform(h_) == CURLE_OK && reply_.size() == kReply.size();
    }

private:
    QByteArray body_, caFile_;
    CURL* h_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string reply_;
};

// Takes a copy because nth_element reorders its input. An even count gives the upper of the two
// middle values, so 1, 2, 3, 4 yields 3. The vector must not be empty.
double Median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Each iteration sends one text post through the program's transport (a fresh set of options
// per call, connections and TLS sessions reused behind it) and one through the persistent
// handle, so both see the same machine load; the ratio compares the median request times.
void BM_HttpPostText(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const bool tls = state.range(0) != 0;
    const std::string base = Servers::Get().Base(tls);
    CurlHttpTransport http;
    PersistentHandle limit(base + "bench", Body().toUtf8());
    auto perCall = [&] {
        return http.HttpPostText("bench", Body(), QString::fromStdString(base), HttpResend::IfUnanswered).size()
            == static_cast<qsizetype>(kReply.size());
    };
    if (!perCall() || !limit.Post()) {  // first connections and handshakes are not measured
        state.SkipWithError("request failed");
        return;
    }
    std::vector<double> perCallTimes, limitTimes;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool ok = perCall();
        const auto t1 = Clock::now();
        const bool okLimit = limit.Post();
        const auto t2 = Clock::now();
        if (!ok || !okLimit)
            state.SkipWithError("request failed");
        // Stored after t2, so the growth of the vectors is in neither time.
        perCallTimes.push_back(std::chrono::duration<double>(t1 - t0).count());
        limitTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    // Medians: a loaded machine's scheduling stalls should not decide the figure.
    const double perCallTime = Median(perCallTimes), limitTime = Median(limitTimes);
    state.counters["per_call_req_per_s"] = 1 / perCallTime;
    state.counters["limit_req_per_s"] = 1 / limitTime;
    // Equals the ratio of the two rates: 100 µs on the kept handle against 125 µs through the
    // transport gives 0.8.
    state.counters["ratio_to_limit"] = limitTime / perCallTime;
}

// What reuse buys: a new handle, connection and TLS handshake for every call.
void BM_FreshHandlePerCall(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    const std::string url = Servers::Get().Base(tls) + "bench";
    const QByteArray body = Body().toUtf8();
    const QByteArray caFile = qgetenv("SSL_CERT_FILE");
    for (auto _ : state) {
        CURL* h = curl_easy_init();
        std::string reply;
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
        // No size is set, so libcurl takes the length with strlen, which works because the body
        // holds no zero byte.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
        if (curl_easy_perform(h) != CURLE_OK)
            state.SkipWithError("request failed");
        curl_easy_cleanup(h);
    }
    // kIsRate divides by the elapsed time, and UseRealTime makes that the wall clock, which
    // includes waiting for the server's threads.
    state.counters["req_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_HttpPostText)->ArgName("tls")->Arg(0)->Arg(1)->Iterations(kRequests)->UseRealTime();
BENCHMARK(BM_FreshHandlePerCall)->ArgName("tls")->Arg(0)->Arg(1)->Iterations(200)->UseRealTime();
}  // namespace
