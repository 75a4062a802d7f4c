// The logos of a long conversation list: fetched through the bounded download pool, the rows
// at the top of the list first, and the list filled and painted while they are on their way.
#include "core/store/localdb.h"
#include "core/store/storelock.h"
#include "tests/chat/conversationfixture.h"
#include "work/workers/logocache.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace conversationtest;

constexpr int kRows = 1000;

QString Peer(int i)
{
    return QStringLiteral("peer-%1").arg(i, 4, 10, QLatin1Char('0'));
}

int ThreadsAlive()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QByteArray LogoReply()
{
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return QStringLiteral(R"({"returnCode":0,"returnValue":{"photo":"%1"}})")
        .arg(QString::fromLatin1(png.toBase64()))
        .toUtf8();
}

// Holds the service's answers until opened.
class Gate {
public:
    void Open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool Wait()
    {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, std::chrono::seconds(30), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class ConversationPhotos : public ConversationStore {};

TEST_F(ConversationPhotos, AThousandRowsFetchTheirLogosInTheBoundedPoolTopRowsFirst)
{
    {
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction transaction(LocalDb());
        // peer-0000 is the newest, at the top of the list.
        for (int i = 0; i < kRows; ++i)
            Conversation(Peer(i), 0, QStringLiteral("联系人 %1").arg(i), i + 1);
        transaction.Commit();
    }
    Gate gate;
    std::mutex askedLock;
    QStringList asked;
    const QByteArray reply = LogoReply();
    http_->SetHandler([&](const testsupport::FakeHttpTransport::Call& call) {
        const QString peer = QRegularExpression(QStringLiteral("peer-\\d{4}")).match(QString::fromUtf8(call.body)).captured();
        {
            std::lock_guard lock(askedLock);
            asked.append(peer);
        }
        if (!gate.Wait())
            return testsupport::FakeHttpTransport::Reply{0, {}};
        return testsupport::FakeHttpTransport::Reply{200, reply};
    });

    const int before = ThreadsAlive();
    std::atomic<bool> sampling = true;
    std::atomic<int> most = before;
    std::thread sampler([&] {
        while (sampling) {
            most = std::max(most.load(), ThreadsAlive());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // The list fills and paints while every fetch waits for the service.
    TfmMessage& frame = Frame();
    ASSERT_EQ(Rows().Count(), kRows + frame.PinnedRowCount());
    const QImage shot = frame.ListView1()->viewport()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_FALSE(QFile::exists(LogoCachePath(Peer(0)))) << "no logo has come yet";

    gate.Open();
    EXPECT_TRUE(WaitForDownloads(std::chrono::seconds(60)));
    sampling = false;
    sampler.join();

    // The sampler is one thread of its own.
    EXPECT_LE(most - before - 1, 8) << "threads before " << before << ", at most " << most;
    {
        std::lock_guard lock(askedLock);
        ASSERT_EQ(asked.size(), kRows);
        // The pool starts the fetches in the order they were queued: the first few asked are of
        // the rows the list shows first.
        for (int i = 0; i < 12; ++i)
            EXPECT_LT(asked[i].mid(5).toInt(), 16) << asked[i].toStdString();
    }
    for (const int i : {0, kRows / 2, kRows - 1})
        EXPECT_TRUE(QFile::exists(LogoCachePath(Peer(i)))) << i;
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.RowPicture(Rows().FindRow(Peer(0))).pixel(26, 26) == QColor(Qt::darkCyan).rgb(); },
                                5000))
        << "the top row shows its logo";
    // Idle pool threads end: none of those the fill started stays (Qt keeps them 30 s unless
    // told otherwise).
    EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadsAlive() <= before; }, 15000))
        << "threads before " << before << ", now " << ThreadsAlive();
}

}  // namespace
