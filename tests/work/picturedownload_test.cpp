/*
 * Runs picture downloads through the real pool against a fake HTTP transport and checks what lands
 * in the chatimg folder and what the chat box is told. Download starts one thread object per id
 * and pumps the event loop until all have finished, because part of their work runs on the main
 * thread. A good download leaves the picture, a GIF preview and one message. The other tests cover
 * replies that must leave no trace, views reloaded before or during the transfer, and the limit on
 * parallel transfers.
 */
#include "core/data/tdm.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/work/winmsgtestutil.h"
#include "work/workers/downloadpicthread.h"
#include "work/workers/downloadpool.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using Transport = testsupport::FakeHttpTransport;

// One flat colour, so a scaled preview can still be checked by a single pixel. Size and format are
// up to the caller because both decide what the download stores.
QByteArray Picture(int w, int h, const char* format)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// Pictures with no side over 100 keep their size. Otherwise the longer side becomes 100 and the
// shorter follows in proportion, rounded down: 300 x 150 gives 100 x 50, while 1000 x 3 gives 3 *
// 100 / 1000 = 0 for the height, so a result may have an empty side.
TEST(PictureDownloadPreviewTest, LongerSideBecomesHundred)
{
    const struct {
        QSize in, out;
    } cases[] = {{{300, 150}, {100, 50}},  {{60, 80}, {60, 80}},     {{150, 300}, {50, 100}},
                 {{100, 100}, {100, 100}}, {{101, 101}, {100, 100}}, {{1000, 3}, {100, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(PreviewSize(c.in.width(), c.in.height()), c.out) << c.in.width() << "x" << c.in.height();
}

class PictureDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_DataFolder = dir.path() + '/';
        // Copies the payload into results, so the tests can read it after the message is gone.
        // Messages with another payload show up only in box.seen, which is why tests expecting
        // silence look there.
        box.onMessage = [this](WinMsgEvent& m) {
            if (auto* p = m.payload.Get<tagDownloadedPicture>())
                results.push_back(*p);
        };
    }
    void TearDown() override { g_DataFolder.clear(); }

    // Starts one download per id on the pool and waits for all of them.
    void Download(const QStringList& ids, LoadTicket ticket = {})
    {
        std::vector<std::shared_ptr<TDownloadPicThread>> threads;
        for (int i = 0; i < ids.size(); ++i) {
            // The position is ten times the index and the length is always 5, so the third id is
            // reported with start 20. Both only pass through to the result.
            threads.push_back(std::make_shared<TDownloadPicThread>(box.Id(), ids[i], 10 * i, 5, ticket));
            StartDownload(threads.back());
        }
        // Pool threads start when a slot is free; their main-thread steps run in the event loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto allDone = [&] {
            return std::all_of(threads.begin(), threads.end(), [](const auto& t) { return t->Finished(); });
        };
        // Sleeping alone would never finish: the downloads need the main thread to process events
        // between their steps. The deadline turns a hang into a failure.
        while (!allDone() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(allDone());
        // A download can count as finished while its message is still queued, so the queue is
        // emptied once more before results are read.
        QCoreApplication::sendPostedEvents();
    }

    // With an empty name this is the folder itself, ending in a slash.
    QString ChatImg(const QString& name) const { return g_DataFolder + "chatimg/" + name; }

    QTemporaryDir dir;
    Transport http;
    TestReceiver box;
    std::vector<tagDownloadedPicture> results;
};

// The 300 x 150 source is stored byte for byte as R1.png, and its preview is the 100 x 50 GIF
// named after the same id with _1 added.
TEST_F(PictureDownloadTest, StoresPictureAndGifPreviewAndTellsChatBox)
{
    const QByteArray png = Picture(300, 150, "PNG");
    http.Push({200, png});
    Download({"R1"});

    ASSERT_EQ(http.Calls().size(), 1);
    EXPECT_TRUE(http.Calls()[0].path.startsWith("download.qo")) << http.Calls()[0].path.toStdString();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(box.seen[0].msg, winmsg::chatwnd::kPictureDownloadedMsg);
    EXPECT_EQ(results[0].resid, "R1");
    EXPECT_EQ(results[0].start, 0);
    EXPECT_EQ(results[0].length, 5);
    EXPECT_EQ(results[0].picturePath, ChatImg("R1.png"));
    EXPECT_EQ(results[0].previewPath, ChatImg("R1_1.gif"));
    EXPECT_EQ(testsupport::ReadFile(ChatImg("R1.png")), png);
    const QImage preview(ChatImg("R1_1.gif"), "GIF");
    EXPECT_EQ(preview.size(), QSize(100, 50));
    EXPECT_EQ(preview.pixel(50, 25), qRgb(255, 0, 0));
}

// Neither the id nor the reply names a format, so the .jpg ending has to come from the data. JPEG
// loses detail each time it is encoded, hence the check for equal bytes. At 40 x 60 the preview is
// not scaled.
TEST_F(PictureDownloadTest, JpegKeepsItsBytesAndExtension)
{
    const QByteArray jpg = Picture(40, 60, "JPG");
    http.Push({200, jpg});
    Download({"J1"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(ChatImg("J1.jpg")), jpg);
    EXPECT_EQ(QImage(ChatImg("J1_1.gif")).size(), QSize(40, 60));
}

TEST_F(PictureDownloadTest, PageOfFiftyRunsAtMostPoolSizeAtOnce)
{
    const QByteArray png = Picture(8, 8, "PNG");
    // The handler runs on several pool threads at once, so both counters are atomic.
    std::atomic<int> running{0}, most{0};
    http.SetHandler([&](const Transport::Call&) {
        const int now = ++running;
        int seen = most.load();
        // Raises the maximum without a lock. A failed exchange loads the current maximum into
        // seen, so the loop ends either when this thread's count is stored or when another has
        // stored one at least as high.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // pause on purpose: a transfer takes a while, so that transfers can overlap
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --running;
        return Transport::Reply{200, png};
    });
    QStringList ids;
    for (int i = 0; i < 50; ++i)
        ids << QString("P%1").arg(i);
    Download(ids);
    EXPECT_EQ(results.size(), 50u);
    EXPECT_EQ(http.Calls().size(), 50);
    EXPECT_LE(most.load(), kDownloadPoolSize);
    EXPECT_GE(most.load(), 1);
}

// A ticket remembers the generation at the time it was made. The first one is outdated before its
// download starts, so no request goes out; the second goes stale during the transfer, when the
// file is still worth keeping but the message is not.
TEST_F(PictureDownloadTest, StaleLoadGenerationDropsResults)
{
    auto history = std::make_shared<LoadGeneration>();
    const LoadTicket ticket = LoadTicket::Of(history);

    // Reloaded before the download began: nothing is fetched.
    history->Bump();
    Download({"S1"}, ticket);
    EXPECT_TRUE(http.Calls().isEmpty());

    // Reloaded while the download ran: the file is kept, the old view hears nothing.
    const LoadTicket second = LoadTicket::Of(history);
    const QByteArray png = Picture(8, 8, "PNG");
    http.SetHandler([&](const Transport::Call&) {
        history->Bump();
        return Transport::Reply{200, png};
    });
    Download({"S2"}, second);
    EXPECT_EQ(http.Calls().size(), 1);
    EXPECT_TRUE(box.seen.empty());
    EXPECT_TRUE(QFile::exists(ChatImg("S2.png")));
}

// The picture and its preview are both named after the MD5 of the id, so the path parts in the id
// have no effect and chatimg stays the only entry in the data folder.
TEST_F(PictureDownloadTest, HostileResourceIdNeverLeavesChatFolder)
{
    http.Push({200, Picture(8, 8, "PNG")});
    Download({"../../../outside"});
    ASSERT_EQ(results.size(), 1u);
    const QStringList files = QDir(ChatImg("")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2);
    for (const QString& f : files)
        EXPECT_TRUE(
            f.startsWith(QString(QCryptographicHash::hash("../../../outside", QCryptographicHash::Md5).toHex())))
            << f.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"chatimg"});
}

// Both downloads aim at the same file, one answered with 404 and the other with no answer at all.
// The old picture must survive both, and no preview may appear.
TEST_F(PictureDownloadTest, FailedDownloadKeepsExistingFileAndPostsNothing)
{
    QDir().mkpath(ChatImg(""));
    const QByteArray old = Picture(8, 8, "PNG");
    ASSERT_TRUE(testsupport::WriteFile(ChatImg("F1.png"), old));
    http.Push({404, "not found"});
    http.Push({0, {}});
    Download({"F1", "F1"});
    EXPECT_TRUE(box.seen.empty());
    EXPECT_EQ(testsupport::ReadFile(ChatImg("F1.png")), old);
    EXPECT_EQ(QDir(ChatImg("")).entryList(QDir::Files), QStringList{"F1.png"});
}

// Status 200 is not enough: the body must also be a picture before anything is stored.
TEST_F(PictureDownloadTest, NonPictureStoresNothing)
{
    http.Push({200, "<html>an error page</html>"});
    Download({"N1"});
    EXPECT_TRUE(box.seen.empty());
    EXPECT_TRUE(QDir(ChatImg("")).entryList(QDir::Files).isEmpty());
}

TEST_F(PictureDownloadTest, APictureOverTheSizeCapIsNotKept)
{
    QDir().mkpath(ChatImg(""));
    const QByteArray old = Picture(8, 8, "PNG");
    ASSERT_TRUE(testsupport::WriteFile(ChatImg("B1.png"), old));
    // Pads the PNG with zero bytes to exactly 32 MiB, or 33554432 bytes. Data after the PNG's end
    // does not stop it from being read, so the first reply fails for its size alone, being one
    // byte longer.
    const QByteArray atCap = old + QByteArray(32 * 1024 * 1024 - old.size(), '\0');
    http.Push({200, atCap + 'x'});
    http.Push({200, atCap});
    Download({"B1"});
    EXPECT_TRUE(box.seen.empty());
    EXPECT_EQ(testsupport::ReadFile(ChatImg("B1.png")), old);
    EXPECT_EQ(QDir(ChatImg("")).entryList(QDir::Files), QStringList{"B1.png"}) << "no partial file left";
    // The second queued reply, exactly at the cap, replaces the old file, so the limit itself is
    // still allowed.
    Download({"B1"});
    ASSERT_EQ(results.size(), 1u) << "a picture of exactly the cap is kept";
    EXPECT_EQ(QFile(ChatImg("B1.png")).size(), atCap.size());
}

}  // namespace
