/*
 * Drives the curl transport against a live loopback server and checks both what the server
 * received and what the caller gets back. The query of a request tells the server how to reply
 * (echo it, stall, break off, set a cookie), and SeenRequest parses an echoed request for
 * comparison. The session cookie, the service address, the wait box and the installed transport
 * are global state, so the fixtures and tests set them before use and put them back. Later tests
 * cover certificates, the progress arithmetic and the fake transport, the last two without a
 * server.
 */
#include "core/net/curltransport.h"
#include "core/net/httpdownload.h"
#include "core/net/httpwork.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/core/http_testserver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

namespace {

// What the server saw, from an echo=1 reply or a saverequest file.
struct SeenRequest {
    QString requestLine;
    QList<std::pair<QString, QString>> headers;
    // Carried as base64 in the JSON, so bytes that are not valid text, zeros included, come
    // through unchanged.
    QByteArray body;

    // Text that is not JSON parses to an empty object, so a failed request gives empty fields and
    // shows up as a mismatch in the caller's checks.
    static SeenRequest From(const QByteArray& json)
    {
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        SeenRequest r{o["requestline"].toString(), {}, QByteArray::fromBase64(o["body"].toString().toLatin1())};
        for (const QJsonValue& h : o["headers"].toArray())
            r.headers.append({h.toArray()[0].toString(), h.toArray()[1].toString()});
        return r;
    }
    // Gives the first header of that name in any letter case. A missing header is nullopt, which a
    // test can tell from a header sent with an empty value.
    std::optional<QString> Header(const QString& name) const
    {
        for (const auto& [n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return std::nullopt;
    }
};

// "header=Name:Value" query items, percent-encoded.
QString HeaderQuery(const QStringList& headers)
{
    // Each header is encoded whole, so its own "&", "=", ";" and spaces stay inside one query
    // item: "Set-Cookie:JSESSIONID=a" becomes "&header=Set-Cookie%3AJSESSIONID%3Da". The result
    // starts with "&", so the caller's path must already hold a first query item.
    QString q;
    for (const QString& h : headers)
        q += "&header=" + QString::fromLatin1(QUrl::toPercentEncoding(h));
    return q;
}

// Stands in for a progress bar, its label and a wait box; remembers what reached it and on
// which thread.
class ProgressRecorder : public QObject {
    Q_OBJECT
public:
    // The bar's slots fill the first two lists and the wait box's slots the other two, so one
    // class can play either part and a test sees which set of slots was called.
    QList<int> maxima, values, waitMaxima, waitPositions;
    QStringList texts;
    bool offThread = false;

public slots:
    void setMaximum(int v)
    {
        Note();
        maxima.append(v);
    }
    void setValue(int v)
    {
        Note();
        values.append(v);
    }
    void setText(const QString& t)
    {
        Note();
        texts.append(t);
    }
    void SetProgressMax(int v)
    {
        Note();
        waitMaxima.append(v);
    }
    void SetProgressPosition(int v)
    {
        Note();
        waitPositions.append(v);
    }

private:
    // Compares the running thread with the one this object lives in. The flag stays set after the
    // first foreign call, so one check at the end of a test covers every slot call before it.
    void Note() { offThread = offThread || QThread::currentThread() != thread(); }
};

// The server is started once for the suite, because starting Python is slow, while the transports
// are made anew for each test. A test may therefore rely on the server but not on anything an
// earlier test left in the cookie, which is cleared on both sides.
class HttpTransportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new HttpTestServer; }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so a server that did not start is
        // reported once per test instead of as a run of odd replies.
        ASSERT_TRUE(server_->Running());
        SetServerUrl(server_->Base());
        ClearSessionCookie();
    }
    void TearDown() override
    {
        // A test that leaves early through an ASSERT skips its own detaching; without this its
        // local recorder would stay registered after it is gone.
        SetHttpWaitForm(nullptr);
        ClearSessionCookie();
    }

    static HttpTestServer* server_;
    CurlHttpTransport http_;
    // Limits short enough that a stalled server costs the test about a second.
    CurlHttpTransport impatient_{HttpLimits{5000, 300, 300}};
};
HttpTestServer* HttpTransportTest::server_ = nullptr;

TEST_F(HttpTransportTest, TextPostSendsExactRequestLineHeadersAndBody)
{
    // The stored text goes out whole as the Cookie header, attributes included, which is why the
    // check below expects "; Path=/qo" as well.
    SetSessionCookie("JSESSIONID=abc123; Path=/qo");
    // Big enough that libcurl would otherwise ask "Expect: 100-continue".
    const QString body = QStringLiteral("{\"名片\":\"ü\\n\"}") + QString(2 * 1024 * 1024, QChar('x'));
    const SeenRequest seen = SeenRequest::From(http_.HttpPostText("getcard?echo=1", body));

    EXPECT_EQ(seen.requestLine, "POST /qo/getcard?echo=1 HTTP/1.1");
    EXPECT_EQ(seen.Header("Content-Type"), "text/plain;charset=UTF-8");
    EXPECT_EQ(seen.Header("Accept"), "text/plain");
    EXPECT_EQ(seen.Header("Cookie"), "JSESSIONID=abc123; Path=/qo");
    // The length counts UTF-8 bytes, not QString characters. The JSON part has 12 characters but
    // 17 bytes (three bytes for each of the two ideographs, two for the umlaut), so 2097169 is
    // expected, not 2097164.
    EXPECT_EQ(seen.Header("Content-Length"), QString::number(body.toUtf8().size()));
    EXPECT_EQ(seen.Header("Expect"), std::nullopt);
    EXPECT_EQ(seen.body, body.toUtf8());
}

TEST_F(HttpTransportTest, TransfersSendTheirRequestLinesAndContentType)
{
    QTemporaryDir dir;
    // A stream post returns just the status, so its request cannot be read from an echo. The
    // server writes it to this file instead, and the file is parsed after the call.
    const QString saved = dir.filePath("request.json");
    QByteArray upload = "HEADER\x01\x00payload\xff";
    QBuffer source(&upload);
    source.open(QIODevice::ReadOnly);
    source.seek(6);  // the caller chose where the body starts
    ASSERT_EQ(http_.HttpPostStream("up?saverequest=" + saved, &source, {}, nullptr), 200);
    SeenRequest seen = SeenRequest::From(testsupport::ReadFile(saved));
    EXPECT_TRUE(seen.requestLine.startsWith("POST /qo/up?saverequest=")) << seen.requestLine.toStdString();
    EXPECT_TRUE(seen.requestLine.endsWith(" HTTP/1.1"));
    EXPECT_EQ(seen.Header("Content-Type"), "multipart/form-data");
    EXPECT_EQ(seen.Header("Cookie"), std::nullopt);
    EXPECT_EQ(seen.Header("Expect"), std::nullopt);
    EXPECT_EQ(seen.body, upload.mid(6));

    SetSessionCookie("JSESSIONID=z");
    QBuffer sink;
    sink.open(QIODevice::ReadWrite);
    taglistattachdownparam record;
    record.stream = &sink;
    // The three downloads take different arguments; wrapping them as calls without arguments lets
    // one loop make the same checks on all of them.
    const std::vector<std::pair<const char*, std::function<int()>>> downloads{
        {"GetToStream", [&] { return http_.HttpGetToStream("d?echo=1", &sink); }},
        {"GetToStreamWithProgress", [&] { return http_.HttpGetToStreamWithProgress("d?echo=1", &sink, {}, nullptr); }},
        {"GetWithCallback", [&] { return http_.HttpGetWithCallback("d?echo=1", &record, {}); }},
    };
    for (const auto& [name, download] : downloads) {
        SCOPED_TRACE(name);
        // The downloads share one sink. It is emptied and rewound first, or a second JSON text
        // would follow the previous one and the parse would fail.
        sink.buffer().clear();
        sink.seek(0);
        ASSERT_EQ(download(), 200);
        seen = SeenRequest::From(sink.data());
        EXPECT_EQ(seen.requestLine, "GET /qo/d?echo=1 HTTP/1.1");
        EXPECT_EQ(seen.Header("Content-Type"), "multipart/form-data");
        EXPECT_EQ(seen.Header("Cookie"), "JSESSIONID=z");
    }
}

TEST_F(HttpTransportTest, TextRepliesAreTakenUpToTheirFirstZeroByte)
{
    // In the first row five bytes are sent with a zero in third place, and just the two before it
    // come back. A reply that starts with a zero byte therefore looks the same as one with no
    // body.
    const struct {
        const char* query;
        QByteArray expected;
    } cases[] = {
        {"bodyhex=6162006364", "ab"},
        {"bodyhex=e5908de78987", "名片"},
        {"bodyhex=00", ""},
        {"body=", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(http_.HttpPostText(QString("r?") + c.query, "{}"), c.expected);
    }
}

TEST_F(HttpTransportTest, EveryStatusOutside2xxFailsTheTextPostAndIsReturnedByTransfers)
{
    // 301 is in the list because the rule is "outside 2xx", not "an error status": a redirect also
    // fails the text post and is handed back as 301 by the transfers.
    for (int status : {301, 404, 500}) {
        SCOPED_TRACE(status);
        const QString path = QStringLiteral("f?status=%1&body=error%20page").arg(status)
            + HeaderQuery({"Set-Cookie:JSESSIONID=from-error"});
        // Set again in each round because the download below replaces it. The text post has to
        // come before that download, while the old cookie is still there to be kept.
        SetSessionCookie("JSESSIONID=old");
        EXPECT_EQ(http_.HttpPostText(path, "{}"), "");
        EXPECT_EQ(SessionCookie(), "JSESSIONID=old") << "a failed text post leaves the cookie";

        QBuffer sink;
        sink.open(QIODevice::ReadWrite);
        EXPECT_EQ(http_.HttpGetToStream(path, &sink), status);
        EXPECT_EQ(sink.size(), 0) << "an error page is not a download";
        EXPECT_EQ(SessionCookie(), "JSESSIONID=from-error") << "a failed download still takes the cookie";

        QByteArray bytes = "data";
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        EXPECT_EQ(http_.HttpPostStream(path, &source, {}, nullptr), status);

        QBuffer font;
        font.open(QIODevice::ReadWrite);
        // This check goes by the stream: the error page's body must not have been written to it.
        http_.HttpPostTextToStream(path, "{}", {}, &font);
        EXPECT_EQ(font.size(), 0);
    }
    // The text post returns the same empty text here as for a failure, so a caller cannot tell the
    // two apart by the result alone.
    EXPECT_EQ(http_.HttpPostText("f?status=204", "{}"), "") << "2xx without a body is an empty reply";
}

TEST_F(HttpTransportTest, SessionCookieTable)
{
    // "before" is the cookie stored ahead of the call, "headers" are sent with the reply, and
    // "after" is what must be stored then. In the last row one name is longer at the end, one is
    // longer at the front and one has no "=", so none of them replaces the old cookie.
    const struct {
        const char* what;
        QStringList headers;
        QByteArray before, after;
    } cases[] = {
        {"the JSESSIONID header after another cookie, attributes kept",
         {"Set-Cookie:theme=dark", "Set-Cookie:JSESSIONID=s1; Path=/qo"},
         "",
         "JSESSIONID=s1; Path=/qo"},
        {"a header name in lower case is not looked at",
         {"set-cookie:JSESSIONID=s2"},
         "JSESSIONID=old",
         "JSESSIONID=old"},
        {"a cookie name in lower case is accepted", {"Set-Cookie:jsessionid=s3; Path=/"}, "", "jsessionid=s3; Path=/"},
        {"no JSESSIONID keeps the cookie in force", {"Set-Cookie:theme=dark"}, "JSESSIONID=old", "JSESSIONID=old"},
        {"no Set-Cookie at all keeps it", {}, "JSESSIONID=old", "JSESSIONID=old"},
        {"the first JSESSIONID wins", {"Set-Cookie:JSESSIONID=a", "Set-Cookie:JSESSIONID=b"}, "", "JSESSIONID=a"},
        {"only the whole name matches",
         {"Set-Cookie:JSESSIONIDX=1", "Set-Cookie:XJSESSIONID=2", "Set-Cookie:JSESSIONID"},
         "JSESSIONID=old",
         "JSESSIONID=old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetSessionCookie(c.before);
        EXPECT_EQ(http_.HttpPostText("c?body=ok" + HeaderQuery(c.headers), "{}"), "ok");
        EXPECT_EQ(SessionCookie(), c.after);
        // A second request shows that the stored cookie is also the one sent. With nothing stored
        // the Cookie header must be absent, not present and empty.
        const SeenRequest next = SeenRequest::From(http_.HttpPostText("n?echo=1", "{}"));
        EXPECT_EQ(next.Header("Cookie"), c.after.isEmpty() ? std::nullopt : std::optional(QString(c.after)));
    }
}

TEST_F(HttpTransportTest, SessionCookieStaysWithTheServiceOrigin)
{
    const QString otherHost = QStringLiteral("http://localhost:%1/qo/").arg(server_->Port());
    const QString path = "o?echo=1" + HeaderQuery({"Set-Cookie:JSESSIONID=theirs"});
    SetSessionCookie("JSESSIONID=mine");

    SeenRequest seen = SeenRequest::From(http_.HttpPostText(path, "{}", otherHost));
    EXPECT_EQ(seen.Header("Cookie"), std::nullopt) << "not sent to another host";
    EXPECT_EQ(SessionCookie(), "JSESSIONID=mine") << "not taken from another host";

    QBuffer sink;
    sink.open(QIODevice::ReadWrite);
    // This post goes to the service's own address, so the missing cookie is a property of the call
    // and not of the origin. The cookie in the reply is not taken either.
    http_.HttpPostTextToStream(path, "{}", {}, &sink);
    EXPECT_EQ(SeenRequest::From(sink.data()).Header("Cookie"), std::nullopt) << "the font post never carries it";
    EXPECT_EQ(SeenRequest::From(sink.data()).Header("Content-Type"), "text/plain");
    EXPECT_EQ(SessionCookie(), "JSESSIONID=mine");

    // This comes last because it is the one call here that changes the stored cookie; the checks
    // above depend on "mine" still being in force.
    seen = SeenRequest::From(http_.HttpPostText(path, "{}", server_->Base()));
    EXPECT_EQ(seen.Header("Cookie"), "JSESSIONID=mine") << "an override naming the service is the service";
    EXPECT_EQ(SessionCookie(), "JSESSIONID=theirs");
}

// One byte a second never trips the inactivity limit: the floor on progress or the overall
// deadline ends the transfer, long before the reply would have come whole.
TEST_F(HttpTransportTest, ATrickleEndsAtTheFloorOrTheDeadline)
{
    // At one byte a second a window of 1500 ms sees one or two bytes, far below the 64 asked for,
    // so the floor ends this transfer.
    HttpLimits floor;
    floor.textFloorWindowMs = floor.fileFloorWindowMs = 1500;
    floor.floorBytesPerWindow = 64;
    HttpLimits deadline;
    // A floor of 0 bytes can never be missed, which leaves the 2500 ms deadline as the limit that
    // ends this one.
    deadline.floorBytesPerWindow = 0;
    deadline.textDeadlineMs = deadline.fileDeadlineMs = 2500;
    const struct {
        const char* name;
        HttpLimits limits;
    } cases[] = {{"floor", floor}, {"deadline", deadline}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurlHttpTransport http(c.limits);
        QElapsedTimer clock;
        clock.start();
        // 600 bytes at one a second: ten minutes each.
        EXPECT_EQ(http.HttpPostText("t?trickle=1000&body=" + QString(600, 'x'), "{}"), "");
        QBuffer sink;
        sink.open(QIODevice::ReadWrite);
        EXPECT_EQ(http.HttpGetToStream("t?trickle=1000&body=" + QString(600, 'x'), &sink), 0);
        // The bound is wide so that a loaded machine does not fail the test. It still proves the
        // point, since both trickles in full would take about 1200 seconds.
        EXPECT_LT(clock.elapsed(), 120000) << "both ended, far sooner than the trickle";
    }
    // The 1200 ms stall spans more than two windows of 500 ms in which no byte arrives. The reply
    // must still come whole, so silent windows before it begins must not count against the floor.
    HttpLimits quick;
    quick.textFloorWindowMs = 500;
    CurlHttpTransport http(quick);
    EXPECT_EQ(http.HttpPostText("t?stall=1200&body=" + QString(5000, 'y'), "{}").size(), 5000)
        << "a slow start with a quick reply is no crawl: nothing moved while the service thought";
}

// A reply longer than the caller can use is refused as soon as its announced length, or its
// bytes, pass the caller's cap; one that fits comes whole.
TEST_F(HttpTransportTest, AReplyOverTheCallersCapIsRefused)
{
    // The body is 5000 bytes, so caps of 4999 and 5000 test both sides of the limit: a reply
    // exactly as long as the cap is accepted. The "nolength" calls announce no size, so there the
    // excess can be noticed only from the bytes as they arrive.
    const QString body = QStringLiteral("&body=") + QString(5000, 'z');
    EXPECT_EQ(http_.HttpPostText("c?x=1" + body, "{}", {}, HttpResend::Never, 4999), "");
    EXPECT_EQ(http_.HttpPostText("c?nolength=1" + body, "{}", {}, HttpResend::Never, 4999), "");
    EXPECT_EQ(http_.HttpPostText("c?x=1" + body, "{}", {}, HttpResend::Never, 5000).size(), 5000);
    EXPECT_EQ(http_.HttpPostText("c?nolength=1" + body, "{}", {}, HttpResend::Never, 5000).size(), 5000);
}

TEST_F(HttpTransportTest, StalledOrBrokenTransfersEndAtTheLimitsAndFail)
{
    QBuffer sink;
    sink.open(QIODevice::ReadWrite);
    // The server would keep silent for 60 seconds, so the short limits of impatient_ have to end
    // these calls. A text post reports that as an empty reply, a transfer as status 0.
    EXPECT_EQ(impatient_.HttpPostText("s?stall=60000&body=late", "{}"), "");
    EXPECT_EQ(impatient_.HttpGetToStream("s?stall=60000&size=10", &sink), 0);
    QByteArray bytes(1000, 'u');
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    EXPECT_EQ(impatient_.HttpPostStream("s?stall=60000", &source, {}, nullptr), 0);
    EXPECT_EQ(sink.size(), 0);

    // Here the normal limits will do, because the server itself breaks off after 1000 of the
    // 100000 announced bytes.
    EXPECT_EQ(http_.HttpGetToStream("b?size=100000&cut=1000", &sink), 0)
        << "a reply that breaks off is not a 200, whatever its status line said";
}

// The server reads a request on a kept-open connection and closes it without answering, as a
// server does that acted on the request and then went away.
TEST_F(HttpTransportTest, AnUnansweredRequestIsSentAgainOnlyWhenItMayBe)
{
    struct Case {
        const char* name;
        HttpResend resend;
        // A range and not one number, because how often a request is repeated depends on how many
        // kept-open connections there are at that moment.
        int fewestSeen;
        int mostSeen;
    };
    // libcurl sends again on each further kept connection the request dies on, then once
    // on a fresh one.
    const Case cases[] = {
        {"a request the service must not take twice goes out once", HttpResend::Never, 1, 1},
        {"one it may take twice is sent again", HttpResend::IfUnanswered, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString seen = dir.filePath("seen");
        // This call sets up the case: libcurl repeats an unanswered request when it died on a
        // reused connection. On a fresh connection both rows would be seen once and the difference
        // between them would not show.
        ASSERT_EQ(http_.HttpPostText("read?body=ok", "{}", {}, HttpResend::IfUnanswered), "ok")
            << "a read leaves a kept-open connection";
        EXPECT_EQ(http_.HttpPostText("act?hangup=" + seen, "{\"remark\":\"x\"}", {}, c.resend), "");
        // The file is filled by the server, so this counts the requests that arrived, not the
        // calls made. The caller gets an empty reply in both rows.
        const auto seenCount = testsupport::ReadFile(seen).count("request");
        EXPECT_GE(seenCount, c.fewestSeen);
        EXPECT_LE(seenCount, c.mostSeen);
        // The transport must still be usable after its connection was closed under it.
        EXPECT_EQ(http_.HttpPostText("after?body=ok", "{}", {}, c.resend), "ok");
    }
}

TEST_F(HttpTransportTest, UnusableAddressesFailWithoutHanging)
{
    // The bases cover other schemes, a port where no server is expected, text that is no address
    // and an empty host. Joined with "passwd", the first one names a file that exists on Unix
    // systems, so a file address that got through would give a reply that is not empty.
    for (const QString base : {"file:///etc/", "ftp://127.0.0.1/", "http://127.0.0.1:1/", "no address", "http:///x/"}) {
        SCOPED_TRACE(base.toStdString());
        EXPECT_EQ(http_.HttpPostText("passwd", "{}", base), "");
        QBuffer sink;
        sink.open(QIODevice::ReadWrite);
        EXPECT_EQ(http_.HttpGetToStream("passwd", &sink, base), 0);
        EXPECT_EQ(sink.size(), 0);
    }
}

TEST_F(HttpTransportTest, DownloadToFileReplacesTheTargetOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("doc.bin");
    testsupport::WriteFile(target, "old contents");
    // HttpDownloadToFile takes no transport and uses the installed one. http_ is a member of the
    // fixture, so it has to be uninstalled again before the test ends.
    SetHttpTransport(&http_);
    // The failures come first: the old contents must outlive a reply that breaks off and a 404
    // before the complete download may replace them.
    EXPECT_EQ(HttpDownloadToFile("b?size=100000&cut=5000", target), 0);
    EXPECT_EQ(testsupport::ReadFile(target), "old contents");
    EXPECT_EQ(HttpDownloadToFile("b?status=404&body=gone", target), 404);
    EXPECT_EQ(testsupport::ReadFile(target), "old contents");
    EXPECT_EQ(HttpDownloadToFile("b?size=70000", target), 200);
    const QByteArray got = testsupport::ReadFile(target);
    ASSERT_EQ(got.size(), 70000);
    // The server's filler byte at position i is i % 251, so the last one must be 69999 - 278 * 251
    // = 221. This shows that the bytes are in their places, not just that the length is right. The
    // cast is needed because 221 does not fit a signed char.
    EXPECT_EQ(static_cast<unsigned char>(got[69999]), 69999 % 251);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.bin"}) << "no temporary file left";
    SetHttpTransport(nullptr);
}

TEST_F(HttpTransportTest, ProgressReachesBarLabelRecordAndWaitBox)
{
    ProgressRecorder bar, label;
    // The bar carries its label in a dynamic property. The value is stored explicitly as QObject*,
    // so the recorder can take the place of a real label widget.
    bar.setProperty(TIDHttpWork::kLabelProperty, QVariant::fromValue<QObject*>(&label));
    QBuffer sink;
    sink.open(QIODevice::ReadWrite);
    ASSERT_EQ(http_.HttpGetToStreamWithProgress("p?size=300000", &sink, {}, &bar), 200);
    EXPECT_EQ(bar.maxima, QList<int>{300000});
    ASSERT_FALSE(bar.values.isEmpty());
    EXPECT_EQ(bar.values.last(), 300000);
    // Repeated values are allowed, but the bar must never move back.
    EXPECT_TRUE(std::is_sorted(bar.values.begin(), bar.values.end()));
    ASSERT_FALSE(label.texts.isEmpty());
    EXPECT_EQ(label.texts.last(), "100.00%");
    // The label shows whole percents, and 0 to 100 makes 101 different texts. More than that would
    // mean that it is also set when its text has not changed.
    EXPECT_LE(label.texts.size(), 101);

    // The texts are cleared but the bar's lists are not, so the next check looks at the last
    // maximum. Without an announced size the total is 0 and the label gets one "0.00%" however
    // many bytes arrive.
    label.texts.clear();
    ASSERT_EQ(http_.HttpGetToStreamWithProgress("p?size=1000&nolength=1", &sink, {}, &bar), 200);
    EXPECT_EQ(bar.maxima.last(), 0) << "no size announced";
    EXPECT_EQ(label.texts, QStringList{"0.00%"});

    QBuffer target;
    target.open(QIODevice::ReadWrite);
    taglistattachdownparam record;
    record.stream = &target;
    QList<std::pair<std::int64_t, std::int64_t>> seen;
    ASSERT_EQ(http_.HttpGetWithCallback("p?size=200000", &record,
                                        [&](taglistattachdownparam* r) {
                                            // The numbers are copied out at each call because the
                                            // record is updated as the transfer goes on. The first
                                            // pair must be {200000, 0}: the callback hears the
                                            // total before any data.
                                            seen.append({r->total, r->received});
                                        }),
              200);
    EXPECT_EQ(target.size(), 200000);
    EXPECT_EQ(record.total, 200000);
    EXPECT_EQ(record.received, 200000);
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.first(), std::make_pair(std::int64_t{200000}, std::int64_t{0}));
    EXPECT_EQ(seen.last(), std::make_pair(std::int64_t{200000}, std::int64_t{200000}));

    ProgressRecorder wait;
    SetHttpWaitForm(&wait);
    // One text post moves the wait box through two phases, each with its own maximum: the 300
    // bytes sent and then the 5000 bytes received.
    EXPECT_EQ(http_.HttpPostText("w?body=" + QString(5000, 'b'), QString(300, 'a')).size(), 5000);
    EXPECT_EQ(wait.waitMaxima, (QList<int>{300, 5000})) << "request, then reply";
    ASSERT_FALSE(wait.waitPositions.isEmpty());
    EXPECT_EQ(wait.waitPositions.last(), 5000);
    SetHttpWaitForm(nullptr);
    // Emptied after detaching, so any entry found below must come from the download that follows.
    wait.waitMaxima.clear();
    EXPECT_EQ(http_.HttpGetToStream("w?size=10", &sink), 200);
    EXPECT_TRUE(wait.waitMaxima.isEmpty()) << "a detached wait box hears nothing";
    EXPECT_FALSE(bar.offThread || label.offThread || wait.offThread);
}

TEST_F(HttpTransportTest, AWorkerMovesOnlyABarOfItsOwnThread)
{
    // A bar that lives on the worker (as the relays of the operation threads do) moves there.
    int status = 0;
    // The recorders live on the worker's stack and are gone when it ends, so their results are
    // copied to these variables. They are read after the join and need no lock. offThread starts
    // as true so that a worker that never filled it in fails the test.
    QList<int> maxima, values;
    QStringList texts;
    bool offThread = true;
    std::thread worker([&] {
        ProgressRecorder bar, label;
        bar.setProperty(TIDHttpWork::kLabelProperty, QVariant::fromValue<QObject*>(&label));
        QBuffer sink;
        sink.open(QIODevice::ReadWrite);
        status = http_.HttpGetToStreamWithProgress("p?size=100000", &sink, {}, &bar);
        maxima = bar.maxima;
        values = bar.values;
        texts = label.texts;
        offThread = bar.offThread || label.offThread;
    });
    worker.join();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(maxima, QList<int>{100000});
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.last(), 100000);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), "100.00%");
    EXPECT_FALSE(offThread);

    // A widget of the main thread handed to a worker is neither read nor moved.
    ProgressRecorder widget, label;
    widget.setProperty(TIDHttpWork::kLabelProperty, QVariant::fromValue<QObject*>(&label));
    std::thread([&] {
        QBuffer sink;
        sink.open(QIODevice::ReadWrite);
        status = http_.HttpGetToStreamWithProgress("p?size=100000", &sink, {}, &widget);
    }).join();
    // Calls queued to the main thread would not have run yet, and the lists would be empty for the
    // wrong reason. Delivering the waiting events first makes such calls show.
    QCoreApplication::processEvents();
    EXPECT_EQ(status, 200) << "the transfer itself still runs";
    EXPECT_TRUE(widget.maxima.isEmpty() && widget.values.isEmpty() && label.texts.isEmpty());
}

TEST_F(HttpTransportTest, ConcurrentCallsEachGetTheirOwnReply)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Eight threads make 25 calls each on one transport object. t is captured by value because the
    // loop goes on changing it while the threads run.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // The text is different for each of the 200 calls, "3-17" for example, so a reply
                // given to the wrong caller cannot match by chance. Mismatches are counted and
                // checked once after the joins.
                const QString body = QStringLiteral("%1-%2").arg(t).arg(i);
                if (SeenRequest::From(http_.HttpPostText("e?echo=1", body)).body != body.toUtf8())
                    ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The three servers use the same key and differ in their certificate alone. Which CA is trusted is
// decided by SSL_CERT_FILE, a setting of the whole process, so each test saves it, points it at
// the test CA and puts the saved value back.
class HttpTransportTlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        certs_ = new TestCertificates;
        // On this return the server pointers stay null. SetUp checks the certificates before it
        // touches a server, and deleting a null pointer does nothing, so both cope with it.
        if (!certs_->Ok())
            return;
        signed_ = new HttpTestServer(certs_->SignedCert(), certs_->Key());
        wrongHost_ = new HttpTestServer(certs_->WrongHostCert(), certs_->Key());
        selfSigned_ = new HttpTestServer(certs_->SelfSignedCert(), certs_->Key());
    }
    static void TearDownTestSuite()
    {
        delete signed_;
        delete wrongHost_;
        delete selfSigned_;
        delete certs_;
    }
    void SetUp() override
    {
        ASSERT_TRUE(certs_->Ok());
        ASSERT_TRUE(signed_->Running() && wrongHost_->Running() && selfSigned_->Running());
        oldCaFile_ = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", certs_->CaCert().toLocal8Bit());
    }
    void TearDown() override { qputenv("SSL_CERT_FILE", oldCaFile_); }

    static TestCertificates* certs_;
    static HttpTestServer *signed_, *wrongHost_, *selfSigned_;
    QByteArray oldCaFile_;
    // Constructed before SetUp changes SSL_CERT_FILE, so these tests need the variable to be read
    // when a call is made and not when the transport is built.
    CurlHttpTransport http_;
};
TestCertificates* HttpTransportTlsTest::certs_ = nullptr;
HttpTestServer* HttpTransportTlsTest::signed_ = nullptr;
HttpTestServer* HttpTransportTlsTest::wrongHost_ = nullptr;
HttpTestServer* HttpTransportTlsTest::selfSigned_ = nullptr;

TEST_F(HttpTransportTlsTest, CertificateOfTheTrustedCaIsAcceptedWhateverTheSchemeCase)
{
    // The base has two leading spaces and its scheme in capitals; it must still be taken as a TLS
    // address and reach the server.
    const QString base = QStringLiteral("  HTTPS://127.0.0.1:%1/qo/").arg(signed_->Port());
    EXPECT_EQ(http_.HttpPostText("t?body=secure", "{}", base), "secure");
    QBuffer sink;
    sink.open(QIODevice::ReadWrite);
    EXPECT_EQ(http_.HttpGetToStream("t?size=50000", &sink, base), 200);
    EXPECT_EQ(sink.size(), 50000);
    EXPECT_EQ(http_.HttpPostText("t?body=plain", "{}", QStringLiteral("http://127.0.0.1:%1/qo/").arg(signed_->Port())),
              "")
        << "a plain http address never speaks TLS";
}

TEST_F(HttpTransportTlsTest, UntrustedOrMisnamedCertificatesAreRefused)
{
    // Each row has one thing wrong. The certificate for another host is signed by the trusted CA,
    // so just its name can fail it; the last row's certificate is right in itself and lacks
    // nothing but a trusted signer.
    const struct {
        const char* what;
        HttpTestServer* server;
        bool trustTestCa;
    } cases[] = {
        {"self-signed", selfSigned_, true},
        {"signed for another host name", wrongHost_, true},
        {"test CA not in the trust store", signed_, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.trustTestCa)
            qputenv("SSL_CERT_FILE", "/nonexistent/ca.pem");
        EXPECT_EQ(http_.HttpPostText("t?body=secure", "{}", c.server->Base()), "");
        QBuffer sink;
        sink.open(QIODevice::ReadWrite);
        EXPECT_EQ(http_.HttpGetToStream("t?size=10", &sink, c.server->Base()), 0);
        EXPECT_EQ(sink.size(), 0);
        // Put back within the loop so that a row after this one starts with the test CA trusted
        // again.
        qputenv("SSL_CERT_FILE", certs_->CaCert().toLocal8Bit());
    }
}

TEST(HttpTransportWorkTest, PercentTextTable)
{
    // The percentage is cut down to a whole number and the decimals are always "00": 2 of 3 is
    // 66.67 and reads "66.00%". A total of zero or less gives "0.00%", a count above the total
    // stops at "100.00%", and the last row needs 64-bit arithmetic.
    const struct {
        std::int64_t count, total;
        const char* text;
    } cases[] = {
        {0, 0, "0.00%"},   {5, 0, "0.00%"},  {5, -1, "0.00%"},
        {1, 3, "33.00%"},  {2, 3, "66.00%"}, {3, 3, "100.00%"},
        {7, 3, "100.00%"}, {0, 10, "0.00%"}, {5'000'000'000, 10'000'000'000, "50.00%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TIDHttpWork::PercentText(c.count, c.total), c.text) << c.count << "/" << c.total;
}

TEST(HttpTransportWorkTest, BarGetsTheLow32BitsAndNoLabelWithoutTheProperty)
{
    // The bar's slots take an int, so 5000000000 arrives as 5000000000 - 4294967296 = 705032704,
    // while Total() keeps the full value. The recorder also has a setText slot, so it would show
    // if the bar were wrongly used as its own label.
    ProgressRecorder bar;
    TIDHttpWork work;
    work.Bind(&bar);
    work.OnWorkBegin(5'000'000'000);
    work.OnWork(5'000'000'000);
    EXPECT_EQ(bar.maxima, QList<int>{705032704});
    EXPECT_EQ(bar.values, QList<int>{705032704});
    EXPECT_TRUE(bar.texts.isEmpty());
    EXPECT_EQ(work.Total(), 5'000'000'000);
}

TEST(HttpTransportFakeTest, RecordsCallsAndRepliesInOrderWhileInstalled)
{
    {
        // The fake is in force from its construction to the end of this block. Queued replies are
        // used up in the order they were pushed: the first answers the login post, the second the
        // download.
        testsupport::FakeHttpTransport fake;
        EXPECT_EQ(&HttpTransport(), &fake);
        fake.PushText(QStringLiteral("{\"returnCode\":0}"));
        fake.Push({404, "not found"});
        EXPECT_EQ(HttpTransport().HttpPostText("login", QStringLiteral("{\"aid\":\"名\"}")), "{\"returnCode\":0}");
        QBuffer sink;
        sink.open(QIODevice::ReadWrite);
        EXPECT_EQ(HttpTransport().HttpGetToStream("res.qo?id=1", &sink), 404);
        // As with the real transport, the body of an error reply does not reach the stream.
        EXPECT_EQ(sink.size(), 0);
        EXPECT_EQ(HttpTransport().HttpPostText("more", "{}"), "") << "nothing queued: the call fails";
        const auto calls = fake.Calls();
        // The call that found nothing queued is recorded too, so there are three calls for two
        // replies.
        ASSERT_EQ(calls.size(), 3);
        EXPECT_EQ(calls[0].op, testsupport::FakeHttpTransport::Op::PostText);
        EXPECT_EQ(calls[0].body, QStringLiteral("{\"aid\":\"名\"}").toUtf8());
        EXPECT_EQ(calls[1].path, "res.qo?id=1");
    }
    // When the fake goes out of scope, the curl transport must be the one in use again, or later
    // tests would call a destroyed object.
    EXPECT_NE(dynamic_cast<CurlHttpTransport*>(&HttpTransport()), nullptr);
}

}  // namespace

#include "http_transport_test.moc"
