// A large answer to the group list, with the log on and off: the reply costs a small multiple of
// what the list may hold, one over the list's cap is refused before it is held and told as too
// large, and the log takes only the reply's head. The peaks it measures are the address
// sanitizer's own under it (red zones, freed blocks held back): scripts/test --asan leaves it out.
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/net/curltransport.h"
#include "core/net/serviceaddress.h"
#include "service/base/replycap.h"
#include "service/group/groupmethods.h"
#include "tests/common/testsupport.h"
#include "tests/core/http_testserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <malloc.h>

namespace {

constexpr qint64 kMB = 1024 * 1024;

qint64 StatusKb(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The resident memory now, in bytes, after the peak was set back to it.
qint64 ResetPeak()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        return -1;
    refs.close();
    return StatusKb("VmRSS") * 1024;
}

qint64 PeakSince(qint64 base)
{
    return StatusKb("VmHWM") * 1024 - base;
}

class ReplyMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Running());
        SetServerUrl(server_.Base());
        SetHttpTransport(&http_);
        QDir().mkpath(LogFolder());
    }
    void TearDown() override
    {
        SetHttpTransport(nullptr);
        g_PrintLog = 0;
    }

    qint64 LogSize() const { return QFileInfo(LogFolder() + "tesvariPersonClient.txt").size(); }

    testsupport::TempHome home_;
    HttpTestServer server_;
    CurlHttpTransport http_;
};

TEST_F(ReplyMemory, AGroupListCostsASmallMultipleOfWhatItMayHoldAndTheLogItsHead)
{
    const qint64 cap = MethodReplyCap(QStringLiteral("enumgroup"));
    // The transport's first call loads libcurl and TLS: not a cost of any reply.
    TEnumGroupMethod first;
    first.MethodPath = QStringLiteral("enumgroup?grouplist=1000");
    ASSERT_TRUE(first.Execute());
    const struct {
        qint64 megabytes;
        bool announced;  // Content-Length sent, or the reply ends when the connection closes
    } sizes[] = {{1, true}, {3, true}, {64, true}, {200, true}, {64, false}, {200, false}};
    for (const bool log : {false, true}) {
        for (const auto& c : sizes) {
            const qint64 bytes = c.megabytes * kMB;
            SCOPED_TRACE(QStringLiteral("%1 MB%2, log %3")
                             .arg(c.megabytes)
                             .arg(c.announced ? "" : " unannounced")
                             .arg(log ? "on" : "off")
                             .toStdString());
            g_PrintLog = log ? 1 : 0;
            const qint64 logBefore = LogSize();
            const qint64 base = ResetPeak();
            ASSERT_GT(base, 0) << "the peak of resident memory cannot be read";
            TEnumGroupMethod method;
            // A path with a query has the default cap, which is the group list's.
            method.MethodPath =
                QStringLiteral("enumgroup?grouplist=%1%2").arg(bytes).arg(c.announced ? "" : "&nolength=1");
            tagEnumGroupParam request;
            method.Params = &request;
            const bool read = method.Execute();
            const qint64 peak = PeakSince(base);

            const bool fits = bytes <= cap;
            EXPECT_EQ(read, fits);
            // Told for what it is: the service answered, with more than the list may take.
            EXPECT_EQ(method.LastFailure(), fits ? TBaseMethod::Failure::None : TBaseMethod::Failure::TooLarge);
            if (fits) {
                EXPECT_GT(method.GetItemCount(), bytes / 300);
                // The bytes once, their parsed values, and the records they became.
                // The bytes once and the records they became (their texts as UTF-16 strings):
                // never the reply parsed whole beside them.
                EXPECT_LT(peak, 5 * bytes + 4 * kMB) << peak / kMB << " MB";
            } else {
                // Refused at its announced length, or once its bytes passed the cap.
                EXPECT_LT(peak, (c.announced ? 0 : cap) + 4 * kMB) << peak / kMB << " MB";
            }
            const qint64 logged = LogSize() - logBefore;
            if (log)
                EXPECT_LT(logged, kLogHeadBytes + 4096) << "the log holds the reply's head and its length";
            else
                EXPECT_EQ(logged, 0);
        }
    }
}

}  // namespace
