/*
 * Runs picture-fetching threads on the download pool against a fake transport and checks three
 * outcomes: what was asked, which file was cached and which thumbnail message reached the page. A
 * thread asks for a photo by an id chosen by kind and falls back to the card logo if there is
 * none. It carries the generation number of the page load it belongs to, and once that number is
 * outdated its work is dropped. The handler runs on pool threads while Fetch pumps the main
 * thread's events, so the list of requests is guarded by a mutex. The generation counters are
 * globals, so tests read the current value instead of assuming one.
 */
#include "core/data/tdm.h"
#include "core/winmsg/winmsgids.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/work/winmsgtestutil.h"
#include "work/workers/downloadpool.h"
#include "work/workers/loadgeneration.h"
#include "work/workers/logocache.h"
#include "work/workers/threadgetuserimg.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

using Transport = testsupport::FakeHttpTransport;

// A real encoded image, so the cached file can be compared with it byte for byte.
QByteArray Png()
{
    QImage img(30, 60, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Answers getphoto with `photo` and getlogo with `logo` (empty: a reply without a picture).
// The threads run on the download pool, so requests arrive on pool threads.
class UserImgThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own temporary data folder, so the checks for an empty cache do not
        // see files of another test.
        g_DataFolder = dir.path() + '/';
        http.SetHandler([this](const Transport::Call& call) {
            const bool logo = call.path.contains("getlogo");
            {
                // Held only while the request is noted. onRequest runs after it is released;
                // otherwise a hook that sleeps would force the transfers to run one at a time, and
                // the pool limit test would measure nothing.
                std::lock_guard lock(m);
                asked.push_back(QString(logo ? "getlogo " : "getphoto ") + QString::fromUtf8(call.body).trimmed());
            }
            if (onRequest)
                onRequest();
            // With no bytes set the field is an empty string in a reply that still has returnCode
            // 0: a success without a picture, not a failed request.
            const QByteArray picture = logo ? logoBytes : photoBytes;
            const QString field = logo ? "logo" : "photo";
            QJsonObject value{{field, QString::fromLatin1(picture.toBase64())}};
            if (!logo)
                value["addtime"] = qint64{1700000000000};
            return Transport::Reply{
                200,
                QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", value}}).toJson(QJsonDocument::Compact)};
        });
    }
    void TearDown() override { g_DataFolder.clear(); }

    // Starts one row per tag and waits until every thread has ended; the main-thread steps run
    // meanwhile.
    void Fetch(int type, int kind, int generation, int rows = 1)
    {
        std::vector<std::shared_ptr<TThreadGetUserImg>> threads;
        // Tags start at 3, which is why a single row is expected to report lParam 3.
        for (int tag = 3; tag < 3 + rows; ++tag) {
            threads.push_back(std::make_shared<TThreadGetUserImg>());
            threads.back()->SetRequest("U1", "C2", page.Id(), tag, type, kind, "G3");
            threads.back()->SetGeneration(generation);
            threads.back()->Resume();
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        const auto allDone = [&] {
            return std::all_of(threads.begin(), threads.end(), [](const auto& t) { return t->Finished(); });
        };
        // The main thread must keep handling events here, since part of each fetch runs on it; a
        // plain wait for the threads could hang until the deadline.
        while (!allDone() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves only Fetch, not the test that called it.
        ASSERT_TRUE(allDone());
        // Delivers messages posted just before the last thread ended, so page.seen is complete
        // when Fetch returns.
        QCoreApplication::sendPostedEvents();
    }

    QTemporaryDir dir;
    Transport http;
    TestReceiver page;
    QByteArray photoBytes, logoBytes;
    std::mutex m;
    QStringList asked;
    std::function<void()> onRequest;
};

// A kind with the request it should send and the id its file should be cached under.
struct PhotoCase {
    const char* name;
    int kind;
    const char* expectedAsk;
    const char* cacheId;
};

void PrintTo(const PhotoCase& c, std::ostream* os)
{
    *os << c.name;
}

class UserImgPhotoTest : public UserImgThreadTest, public ::testing::WithParamInterface<PhotoCase> {};

TEST_P(UserImgPhotoTest, PhotoOfTheKindsIdIsCachedAndShown)
{
    photoBytes = Png();
    // Kind 2 is handed the group generation too, but the number has no effect there, as
    // ThirdKindIsNotGuardedByAnyPage shows with -1.
    const int generation = GetParam().kind == 0 ? g_CardListImgGeneration.Current() : g_GroupImgGeneration.Current();
    Fetch(0, GetParam().kind, generation);
    EXPECT_EQ(asked, QStringList{GetParam().expectedAsk});
    ASSERT_EQ(page.seen.size(), 1u);
    EXPECT_EQ(page.seen[0].msg, winmsg::thumbpage::WM_THUMBNAIL_READY);
    EXPECT_EQ(page.seen[0].lParam, 3);
    EXPECT_EQ(testsupport::ReadFile(LogoCachePath(GetParam().cacheId)), photoBytes);
}

// SetRequest gets the same three ids each time and the kind picks one: 0 the user U1, 1 the card
// C2, 2 the group G3.
INSTANTIATE_TEST_SUITE_P(Kinds, UserImgPhotoTest,
                         ::testing::Values(PhotoCase{"CardList", 0, R"(getphoto {"userid":"U1"})", "U1"},
                                           PhotoCase{"Groups", 1, R"(getphoto {"cardid":"C2"})", "C2"},
                                           PhotoCase{"Unguarded", 2, R"(getphoto {"groupid":"G3"})", "G3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserImgThreadTest, WithoutPhotoFallsBackToCardLogoOfSecondId)
{
    logoBytes = Png();
    Fetch(0, 0, g_CardListImgGeneration.Current());
    EXPECT_EQ(asked, (QStringList{R"(getphoto {"userid":"U1"})", R"(getlogo {"cardid":"C2"})"}));
    ASSERT_EQ(page.seen.size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(LogoCachePath("C2")), logoBytes);
    // The logo is stored under the card it belongs to; a file under U1 would pass it off as the
    // user's photo.
    EXPECT_FALSE(QFile::exists(LogoCachePath("U1")));
}

TEST_F(UserImgThreadTest, TypeTenAsksOnlyForCardLogo)
{
    // A photo is available as well, so a wrongly sent getphoto would succeed and show up in the
    // list of requests.
    photoBytes = logoBytes = Png();
    Fetch(10, 0, g_CardListImgGeneration.Current());
    EXPECT_EQ(asked, QStringList{R"(getlogo {"cardid":"C2"})"});
    EXPECT_EQ(page.seen.size(), 1u);
}

TEST_F(UserImgThreadTest, NothingOnServerShowsNothing)
{
    Fetch(0, 0, g_CardListImgGeneration.Current());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(page.seen.empty());
    EXPECT_TRUE(QDir(LogoCacheFolder()).isEmpty());
}

TEST_F(UserImgThreadTest, PageReloadDuringFetchLeavesNoFileAndNoThumbnail)
{
    photoBytes = Png();
    // The reload happens while the request is being answered: the row was current when it started
    // and is outdated when its picture arrives.
    onRequest = [] { g_GroupImgGeneration.Bump(); };
    Fetch(0, 1, g_GroupImgGeneration.Current());
    EXPECT_TRUE(page.seen.empty());
    EXPECT_TRUE(QDir(LogoCacheFolder()).isEmpty());
}

TEST_F(UserImgThreadTest, ARowOfAnOlderLoadAsksNothing)
{
    photoBytes = logoBytes = Png();
    for (int kind : {0, 1}) {
        LoadGeneration& generation = kind == 0 ? g_CardListImgGeneration : g_GroupImgGeneration;
        // Taken before the bump, so each row starts one generation behind its page and must stop
        // before its first request.
        const int started = generation.Current();
        generation.Bump();  // the page reloaded before a pool thread took the row up
        Fetch(0, kind, started);
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
    EXPECT_TRUE(page.seen.empty());
    EXPECT_TRUE(QDir(LogoCacheFolder()).isEmpty());
}

TEST_F(UserImgThreadTest, AReloadAfterThePhotoAsksNoLogo)
{
    logoBytes = Png();
    // The photo reply is empty, which would normally lead to the logo. The bump during that first
    // request must stop the fallback, although a logo is there to be found.
    onRequest = [] { g_CardListImgGeneration.Bump(); };
    Fetch(0, 0, g_CardListImgGeneration.Current());
    EXPECT_EQ(asked, QStringList{R"(getphoto {"userid":"U1"})"});
    EXPECT_TRUE(page.seen.empty());
}

TEST_F(UserImgThreadTest, APageOfRowsRunsAtMostPoolSizeAtOnce)
{
    photoBytes = Png();
    std::atomic<int> running{0}, most{0};
    onRequest = [&] {
        const int now = ++running;
        int seen = most.load();
        // Raises the maximum without a lock: when another thread changed it first, the failed
        // exchange reloads `seen` and the loop tries again only if `now` is still larger.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // pause on purpose: a transfer takes a while, so that transfers can overlap
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --running;
    };
    Fetch(0, 0, g_CardListImgGeneration.Current(), 40);
    EXPECT_EQ(asked.size(), 40);
    EXPECT_EQ(page.seen.size(), 40u);
    EXPECT_LE(most.load(), kDownloadPoolSize);
    // At least one request must have been counted, or the upper limit above would hold for a hook
    // that never ran.
    EXPECT_GE(most.load(), 1);
}

TEST_F(UserImgThreadTest, ThirdKindIsNotGuardedByAnyPage)
{
    photoBytes = Png();
    onRequest = [] {
        g_CardListImgGeneration.Bump();
        g_GroupImgGeneration.Bump();
    };
    // Generation -1 and a bump of both counters during the request: the picture must still be
    // shown.
    Fetch(0, 2, -1);
    EXPECT_EQ(page.seen.size(), 1u);
}

}  // namespace
