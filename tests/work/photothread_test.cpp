/*
 * Drives TThreadGetPhoto against a fake HTTP transport and checks the three things one logo
 * request can leave behind: the cached file, the record of the last check, and the thumbnail
 * message at the page that asked. The fixture redirects the global data folder to a temporary one
 * and installs an operation runner; both must be in place before a thread is resumed, and both are
 * globals that have to be reset afterwards. A test queues a reply, starts a thread, delivers the
 * posted events and then reads files and messages back. The remaining tests call the logo record
 * functions and the GIF writer directly, without a thread or HTTP.
 */
#include "core/data/tdm.h"
#include "core/seams/clock.h"
#include "core/winmsg/winmsgids.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/work/winmsgtestutil.h"
#include "work/operationrunner.h"
#include "work/workers/gifwriter.h"
#include "work/workers/loadgeneration.h"
#include "work/workers/logocache.h"
#include "work/workers/logocheck.h"
#include "work/workers/threadgetphoto.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The same size gives the same bytes and another size gives others. The tests rely on both,
// comparing cache files byte for byte with a picture they sometimes encode a second time.
QByteArray PngBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

class PhotoThreadTest : public ::testing::Test {
protected:
    // Paths are made by plain concatenation, as in g_DataFolder + "cache/card/logo/10001", so the
    // folder must end in a slash.
    void SetUp() override
    {
        g_DataFolder = dir.path() + '/';
        SetOperationRunner(&runner);
        // Runs while the message is being delivered, so a test sees thumbnails only after the
        // posted events have been sent.
        page.onMessage = [this](WinMsgEvent& m) { thumbnails.push_back(m.payload.Take<QImage>()); };
    }
    void TearDown() override
    {
        // The runner is a member of the fixture and dies with it, so the global pointer has to go
        // first.
        SetOperationRunner(nullptr);
        g_DataFolder.clear();
    }

    // Queues one answer for the next request. The stamp is fixed, so this helper suits tests that
    // don't look at the version; PhotoReply lets the caller choose the stamp.
    void ReplyPhoto(const QByteArray& picture)
    {
        http.PushText(QStringLiteral(R"({"returnCode":0,"returnValue":{"photo":"%1","addtime":1700000000000}})")
                          .arg(QString::fromLatin1(picture.toBase64())));
    }

    // Starts a logo thread for `id` as the conversation list does.
    void FetchLogo(const QString& id, int kind)
    {
        auto thread = std::make_shared<TThreadGetPhoto>();
        thread->SetRequest(id, PhotoRequest::ConversationLogo, kind);
        // The second value travels through the thread unchanged and comes back as the lParam of
        // the thumbnail message.
        thread->SetTarget(page.Id(), 7);
        // Taken just before the start, so the result counts as current unless something bumps the
        // generation while the request runs.
        thread->SetGeneration(g_MessageImgGeneration.Current());
        thread->Resume();
        // The thumbnail message waits in the Qt event queue. Without this call the page would have
        // seen nothing when the test looks.
        QCoreApplication::sendPostedEvents();
    }

    QTemporaryDir dir;
    SyncOperationRunner runner;
    testsupport::FakeHttpTransport http;
    TestReceiver page;
    std::vector<QImage> thumbnails;
};

// An 80 x 40 picture arrives as a 52 x 52 thumbnail, so the list gets a square whatever the shape
// of the source, while the cache keeps the service's bytes as they came, neither scaled nor
// encoded again.
TEST_F(PhotoThreadTest, PersonLogoIsCachedAndHandedOverAsThumbnail)
{
    const QByteArray picture = PngBytes(80, 40);
    ReplyPhoto(picture);
    FetchLogo("10001", 0);

    ASSERT_EQ(page.seen.size(), 1u);
    EXPECT_EQ(page.seen[0].msg, winmsg::thumbpage::WM_THUMBNAIL_READY);
    EXPECT_EQ(page.seen[0].lParam, 7);
    ASSERT_EQ(thumbnails.size(), 1u);
    EXPECT_EQ(thumbnails[0].size(), QSize(52, 52));
    EXPECT_EQ(testsupport::ReadFile(LogoCachePath("10001")), picture);
    EXPECT_EQ(LogoCachePath("10001"), g_DataFolder + "cache/card/logo/10001");
}

TEST_F(PhotoThreadTest, ReloadWhileFetchingDropsThumbnail)
{
    const QByteArray picture = PngBytes(20, 20);
    // The handler runs inside the request, after the thread was given its generation and before
    // its result is handed over. That places the bump exactly in the window this test is about.
    http.SetHandler([&](const auto&) {
        g_MessageImgGeneration.Bump();  // the page reloads while the request runs
        return testsupport::FakeHttpTransport::Reply{
            200,
            QStringLiteral(R"({"returnCode":0,"returnValue":{"photo":"%1","addtime":1700000000000}})")
                .arg(QString::fromLatin1(picture.toBase64()))
                .toUtf8()};
    });
    auto thread = std::make_shared<TThreadGetPhoto>();
    thread->SetRequest("10002", PhotoRequest::ConversationLogo, 0);
    thread->SetTarget(page.Id(), 1);
    // Must be read before Resume. Read after the handler's bump, it would match the new generation
    // and the thumbnail would count as wanted.
    thread->SetGeneration(g_MessageImgGeneration.Current());
    thread->Resume();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(page.seen.empty());
}

// The group information of `groupid` as the service answers it, its logo `picture`.
QByteArray GroupReply(const QString& groupid, const QByteArray& picture)
{
    // Only the id and the logo matter to these tests. The loops below fill the other fields with
    // neutral values of the right JSON type, text or number.
    QJsonObject info{{"groupid", groupid}, {"grouplogo", QString::fromLatin1(picture.toBase64())}};
    for (const char* text : {"groupname", "groupremark", "groupno", "createname", "cardalias", "mycardid"})
        info[text] = "";
    for (const char* number : {"memlevel", "grouptype", "memtype", "addmode", "cansearch", "memvisual", "inviteauth",
                               "autoex", "contact", "contactcount", "config", "ismember", "memcount", "status"})
        info[number] = 0;
    return QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", info}}).toJson(QJsonDocument::Compact);
}

// Kinds 2 and 3 take the same route: one group information request each, whose logo goes to the
// cache and on to the page. Each kind has its own id, G2 or G3, so neither finds the other's
// cached file.
TEST_F(PhotoThreadTest, GroupLogoComesFromGroupInformation)
{
    const QByteArray picture = PngBytes(30, 30);
    for (int kind : {2, 3}) {
        http.Push({200, GroupReply(QString("G%1").arg(kind), picture)});
        FetchLogo(QString("G%1").arg(kind), kind);
        EXPECT_EQ(testsupport::ReadFile(LogoCachePath(QString("G%1").arg(kind))), picture);
    }
    ASSERT_EQ(http.Calls().size(), 2);
    EXPECT_TRUE(http.Calls()[0].path.contains("getgroupinfo")) << http.Calls()[0].path.toStdString();
    EXPECT_EQ(page.seen.size(), 2u);
}

// Kind 1 ends without any request, so no reply is queued here.
TEST_F(PhotoThreadTest, KindOneAsksNothing)
{
    FetchLogo("10003", 1);
    EXPECT_TRUE(http.Calls().isEmpty());
    EXPECT_TRUE(page.seen.empty());
}

// Storing does not depend on decoding: bytes that are no image still land in the cache as they
// came, and only the thumbnail message is left out.
TEST_F(PhotoThreadTest, NonPictureIsCachedButNoThumbnail)
{
    ReplyPhoto("not a picture");
    FetchLogo("10004", 0);
    EXPECT_TRUE(page.seen.empty());
    EXPECT_EQ(testsupport::ReadFile(LogoCachePath("10004")), QByteArray("not a picture"));
}

// A clock the logo tests set by hand.
class LogoClock final : public IClock {
public:
    QDateTime Now() const override { return QDateTime::fromMSecsSinceEpoch(nowMs); }
    // A fixed time lets the tests compare recorded check times for equality instead of within a
    // tolerance.
    std::int64_t nowMs = 1'765'000'000'000LL;
};

// What the service answers for a logo the cache holds (at version `kept`), and what stays of
// the cache, the list's picture and the logo's record afterwards.
struct LogoAnswerCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    int kind;
    const char* kept;  // the version recorded with the cached logo
    int status;        // HTTP status; 0: no answer
    const char* body;  // the answer; null: a photo unlike the cached one, stamped `addtime`
    std::int64_t addtime;
    bool rewritten;       // the cache holds the answer's picture and the list gets it
    bool noted;           // the record takes the answer's time
    const char* version;  // the record's version afterwards
};

// The second arg call searches the text that already holds the picture. That works because base64
// has no percent sign which could be taken for a marker.
QByteArray PhotoReply(const QByteArray& picture, std::int64_t addtime)
{
    return QStringLiteral(R"({"returnCode":0,"returnValue":{"photo":"%1","addtime":%2}})")
        .arg(QString::fromLatin1(picture.toBase64()))
        .arg(addtime)
        .toUtf8();
}

// Each row of the table gets a fresh fixture, with its own data folder, reply queue and message
// list, so the rows may reuse the same ids.
class PhotoThreadAnswer : public PhotoThreadTest, public ::testing::WithParamInterface<LogoAnswerCase> {};

// Starts from a cached logo and a record of the version kept, lets the service answer once, then
// checks file, message and record. File and message go together: either both are new or neither
// is.
TEST_P(PhotoThreadAnswer, KeepsOrReplacesTheCachedLogoByItsVersion)
{
    const LogoAnswerCase& c = GetParam();
    LogoClock clock;
    SetClock(&clock);
    // Declared after the clock, so it runs before the clock is destroyed, also when an ASSERT
    // leaves the test early.
    const auto restoreClock = qScopeGuard([] { SetClock(nullptr); });
    const QString id = c.kind == 0 ? QStringLiteral("10001") : QStringLiteral("G1");
    const QByteArray cached = PngBytes(30, 30);
    ASSERT_TRUE(SaveLogoCache(id, cached));
    // One millisecond past the interval, so a check is due. It also differs from the clock's
    // present time, which lets the test below tell a record that was renewed from one left alone.
    const std::int64_t earlier = clock.nowMs - kLogoCheckIntervalMs - 1;
    ASSERT_TRUE(SaveLogoCheck(id, {earlier, QString::fromLatin1(c.kept)}));
    const QByteArray other = PngBytes(44, 44);
    // A null body means a picture of another size, 44 x 44 against the cached 30 x 30, so replaced
    // and kept files can't be confused. The group reply has no stamp, so addtime counts for kind 0
    // alone.
    const QByteArray body = c.body ? QByteArray(c.body)
        : c.kind == 0              ? PhotoReply(other, c.addtime)
                                   : GroupReply("G1", other);
    http.Push({c.status, body});

    FetchLogo(id, c.kind);

    ASSERT_EQ(http.Calls().size(), 1);
    if (c.rewritten) {
        EXPECT_EQ(testsupport::ReadFile(LogoCachePath(id)), other);
        EXPECT_EQ(page.seen.size(), 1u) << "the list shows the new logo";
    } else {
        EXPECT_EQ(testsupport::ReadFile(LogoCachePath(id)), cached) << "the cached logo stays";
        EXPECT_TRUE(page.seen.empty()) << "nothing new to show";
    }
    const tagLogoCheck after = ReadLogoCheck(id);
    EXPECT_EQ(after.answeredMs, c.noted ? clock.nowMs : earlier);
    // The table can't spell out a group's new version, because it is a digest made from the base64
    // text of the logo and not from the decoded bytes. For that case the expected value is
    // computed here and the version column is ignored.
    if (c.kind == 0 || !c.rewritten)
        EXPECT_EQ(after.version, QString::fromLatin1(c.version));
    else
        EXPECT_EQ(after.version, LogoDigestVersion(QString::fromLatin1(other.toBase64())));
}

// Three outcomes appear. A new version replaces the logo and renews the record, as when t500 meets
// addtime 600 and becomes t600. An answer without a new logo, such as code -402 for a person or
// -301 for a group, renews only the time. No answer, a garbled one or a refused session leaves the
// record as it was, so the old check time stands.
INSTANTIATE_TEST_SUITE_P(
    Answers, PhotoThreadAnswer,
    ::testing::Values(
        // The same stamp time with other bytes: the stamp says unchanged, the bytes are not read.
        LogoAnswerCase{"PersonUnchanged", 0, "t500", 200, nullptr, 500, false, true, "t500"},
        LogoAnswerCase{"PersonChanged", 0, "t500", 200, nullptr, 600, true, true, "t600"},
        LogoAnswerCase{"PersonWithoutPhotoAtTheService", 0, "t500", 200, R"({"returnCode":-402})", 0, false, true,
                       "t500"},
        LogoAnswerCase{"PersonNoAnswer", 0, "t500", 0, "", 0, false, false, "t500"},
        // A refused session is no answer about the logo: the list asks again after the login.
        LogoAnswerCase{"PersonSessionRefused", 0, "t500", 200, R"({"returnCode":-903})", 0, false, false, "t500"},
        LogoAnswerCase{"GroupSessionRefused", 3, "h00", 200, R"({"returnCode":-903})", 0, false, false, "h00"},
        LogoAnswerCase{"PersonGarbledAnswer", 0, "t500", 200, "<html>busy</html>", 0, false, false, "t500"},
        LogoAnswerCase{"GroupChanged", 2, "h00", 200, nullptr, 0, true, true, ""},
        LogoAnswerCase{"GroupRefused", 3, "h00", 200, R"({"returnCode":-301})", 0, false, true, "h00"},
        LogoAnswerCase{"GroupNoAnswer", 3, "h00", 0, "", 0, false, false, "h00"},
        LogoAnswerCase{"GroupGarbledAnswer", 3, "h00", 200, "<html>busy</html>", 0, false, false, "h00"}),
    [](const auto& info) { return std::string(info.param.name); });

// A group logo has no stamp time: its digest is its version, and the same logo a day later is
// not stored or shown again.
TEST_F(PhotoThreadTest, AGroupLogoOfTheVersionCachedIsNotStoredAgain)
{
    const QByteArray picture = PngBytes(30, 30);
    http.Push({200, GroupReply("G1", picture)});
    FetchLogo(QStringLiteral("G1"), 2);
    ASSERT_EQ(page.seen.size(), 1u);
    const tagLogoCheck first = ReadLogoCheck(QStringLiteral("G1"));
    EXPECT_TRUE(first.version.startsWith(QLatin1Char('h'))) << first.version.toStdString();

    // Changes the cached file behind the record's back. The version on record still matches the
    // next answer, so these bytes survive only if the thread compares versions and skips the
    // store.
    ASSERT_TRUE(SaveLogoCache(QStringLiteral("G1"), "kept bytes"));
    http.Push({200, GroupReply("G1", picture)});
    FetchLogo(QStringLiteral("G1"), 2);
    EXPECT_EQ(page.seen.size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(LogoCachePath(QStringLiteral("G1"))), QByteArray("kept bytes"));

    // A 31 x 31 picture has another digest, so this time the file is replaced and a second message
    // arrives.
    http.Push({200, GroupReply("G1", PngBytes(31, 31))});
    FetchLogo(QStringLiteral("G1"), 2);
    EXPECT_EQ(page.seen.size(), 2u) << "another logo shows";
    EXPECT_EQ(testsupport::ReadFile(LogoCachePath(QStringLiteral("G1"))), PngBytes(31, 31));
}

// The record is ours to read back, whatever a damaged or foreign file holds.
TEST(LogoCheckTest, RecordsReadBackAndDamagedOnesReadAsNeverAnswered)
{
    QTemporaryDir dir;
    g_DataFolder = dir.path() + '/';
    // This test has no fixture, so it must reset the global folder itself, even when an ASSERT
    // ends it early.
    const auto restore = qScopeGuard([] { g_DataFolder.clear(); });
    ASSERT_TRUE(SaveLogoCheck(QStringLiteral("p1"), {1'765'000'000'000LL, QStringLiteral("t42")}));
    EXPECT_EQ(ReadLogoCheck(QStringLiteral("p1")).answeredMs, 1'765'000'000'000LL);
    EXPECT_EQ(ReadLogoCheck(QStringLiteral("p1")).version, QStringLiteral("t42"));
    EXPECT_EQ(ReadLogoCheck(QStringLiteral("never")).answeredMs, 0);
    // Each entry breaks the "time version" form in its own way: nothing at all, a time that is no
    // number, a negative time, a third word, a version with foreign characters, and a run of 4096
    // digits. All must read as time 0 with no version, which LogoCheckDue treats as due.
    for (const QByteArray& damaged : {QByteArray(), QByteArray("abc t1"), QByteArray("-5 t1"),
                                      QByteArray("17 t1 extra"), QByteArray("17 <b>"), QByteArray(4096, '7')}) {
        // Written past SaveLogoCheck, which would not produce such content. QFile creates no
        // folders, so this relies on the calls above having made the one for the records.
        QFile file(LogoCheckPath(QStringLiteral("p2")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        // Closing flushes the buffered bytes; ReadLogoCheck opens the file on its own and could
        // otherwise find it empty.
        file.close();
        const tagLogoCheck read = ReadLogoCheck(QStringLiteral("p2"));
        EXPECT_EQ(read.answeredMs, 0) << damaged.left(20).toStdString();
        EXPECT_TRUE(read.version.isEmpty()) << damaged.left(20).toStdString();
    }
    const std::int64_t now = 1'765'000'000'000LL;
    // The limits of the rule: never answered is due, one millisecond short of the interval is not,
    // exactly the interval is. A recorded time a whole interval ahead of now is due as well, or a
    // clock set back would hold up checks until it caught up.
    EXPECT_TRUE(LogoCheckDue(0, now));
    EXPECT_FALSE(LogoCheckDue(now - kLogoCheckIntervalMs + 1, now));
    EXPECT_TRUE(LogoCheckDue(now - kLogoCheckIntervalMs, now));
    EXPECT_TRUE(LogoCheckDue(now + kLogoCheckIntervalMs, now)) << "a clock set back a day";
}

// Joined to cache/card/logo/ as it stands, this id would climb three folders and name a file
// "escaped" directly in the data folder. The cache uses the id's MD5 as file name instead, so
// nothing but the cache folder appears there.
TEST_F(PhotoThreadTest, HostileIdStaysInsideLogoFolder)
{
    ReplyPhoto(PngBytes(10, 10));
    FetchLogo("../../../escaped", 0);
    const QStringList inFolder = QDir(LogoCacheFolder()).entryList(QDir::Files);
    ASSERT_EQ(inFolder.size(), 1);
    EXPECT_EQ(inFolder[0].size(), 32);  // hex MD5 of the id
    EXPECT_FALSE(QFile::exists(dir.path() + "/escaped"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"cache"});
}

TEST(GifWriterTest, WritesGifThatQtReadsBack)
{
    QTemporaryDir dir;
    QImage img(100, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Paints the left half red, x from 0 to 49. With just two flat colours the palette can hold
    // both exactly, so the pixels below are compared for equality.
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y)
            img.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = dir.filePath("p_1.gif");
    ASSERT_TRUE(WriteGifFile(img, path));
    EXPECT_TRUE(testsupport::ReadFile(path).startsWith("GIF89a"));
    QImage back(path, "GIF");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(100, 50));
    EXPECT_EQ(back.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(90, 40), qRgb(255, 255, 255));
    // The writer must leave no helper file beside the result.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p_1.gif"});
}

// A picture of more than 256 colours (a screenshot's preview): every row of a horizontal
// gradient comes back alike and near its source, with no dithering grain between rows.
TEST(GifWriterTest, ManyColoursAreMatchedWithoutDithering)
{
    QTemporaryDir dir;
    QImage img(600, 20, QImage::Format_RGB32);
    // Colour depends on x alone, so all 20 rows are equal. Across the width red runs from 0 to
    // 255, green from 128 to 247 and blue from 200 down to 1, which gives more colours than the
    // 256 a GIF palette holds.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 255 / 599, 128 + x / 5, 200 - x / 3));
    const QString path = dir.filePath("grad_1.gif");
    ASSERT_TRUE(WriteGifFile(img, path));
    const QImage back = QImage(path, "GIF").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), img.size());
    int worst = 0;
    int unlikeFirstRow = 0;
    for (int y = 0; y < back.height(); ++y) {
        for (int x = 0; x < back.width(); ++x) {
            const QRgb got = back.pixel(x, y);
            const QRgb want = img.pixel(x, y);
            // Keeps the largest error of a single channel over the whole picture, not an average,
            // so one badly matched column is enough to fail.
            worst = std::max({worst, std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                              std::abs(qBlue(got) - qBlue(want))});
            // Compares with the first row of the picture read back, not with the source. A wrong
            // but even colour passes here and is caught by the error limit; dithering would make
            // rows differ.
            unlikeFirstRow += got != back.pixel(x, 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(unlikeFirstRow, 0);
    EXPECT_LE(worst, 8);
}

// Both failures are reported by the return value. The writer does not create the missing folder,
// and the final check shows that neither call left a file.
TEST(GifWriterTest, NullImageOrBadFolderWritesNothing)
{
    QTemporaryDir dir;
    EXPECT_FALSE(WriteGifFile(QImage(), dir.filePath("a.gif")));
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::black);
    EXPECT_FALSE(WriteGifFile(img, dir.filePath("missing/a.gif")));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
