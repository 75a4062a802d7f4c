#include "core/data/tdm.h"
#include "core/winmsg/winmsgids.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/work/winmsgtestutil.h"
#include "work/operationrunner.h"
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

namespace {

using Transport = testsupport::FakeHttpTransport;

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
class UserImgThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_DataFolder = dir.path() + '/';
        SetOperationRunner(&runner);
        http.SetHandler([this](const Transport::Call& call) {
            const bool logo = call.path.contains("getlogo");
            asked.push_back(QString(logo ? "getlogo " : "getphoto ") + QString::fromUtf8(call.body).trimmed());
            if (onRequest)
                onRequest();
            const QByteArray picture = logo ? logoBytes : photoBytes;
            const QString field = logo ? "logo" : "photo";
            QJsonObject value{{field, QString::fromLatin1(picture.toBase64())}};
            return Transport::Reply{
                200, QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", value}}).toJson(QJsonDocument::Compact)};
        });
    }
    void TearDown() override
    {
        SetOperationRunner(nullptr);
        g_DataFolder.clear();
    }

    void Fetch(int type, int kind, int generation)
    {
        auto thread = std::make_shared<TThreadGetUserImg>();
        thread->SetRequest("U1", "C2", page.Id(), 3, type, kind, "G3");
        thread->SetGeneration(generation);
        thread->Resume();
        QCoreApplication::sendPostedEvents();
    }

    QTemporaryDir dir;
    SyncOperationRunner runner;
    Transport http;
    TestReceiver page;
    QByteArray photoBytes, logoBytes;
    QStringList asked;
    std::function<void()> onRequest;
};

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
    const int generation = GetParam().kind == 0 ? g_CardListImgGeneration.Current() : g_GroupImgGeneration.Current();
    Fetch(0, GetParam().kind, generation);
    EXPECT_EQ(asked, QStringList{GetParam().expectedAsk});
    ASSERT_EQ(page.seen.size(), 1u);
    EXPECT_EQ(page.seen[0].msg, winmsg::thumbpage::WM_THUMBNAIL_READY);
    EXPECT_EQ(page.seen[0].lParam, 3);
    EXPECT_EQ(testsupport::ReadFile(LogoCachePath(GetParam().cacheId)), photoBytes);
}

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
    EXPECT_FALSE(QFile::exists(LogoCachePath("U1")));
}

TEST_F(UserImgThreadTest, TypeTenAsksOnlyForCardLogo)
{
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
    onRequest = [] { g_GroupImgGeneration.Bump(); };
    Fetch(0, 1, g_GroupImgGeneration.Current());
    EXPECT_TRUE(page.seen.empty());
    EXPECT_TRUE(QDir(LogoCacheFolder()).isEmpty());
}

TEST_F(UserImgThreadTest, ThirdKindIsNotGuardedByAnyPage)
{
    photoBytes = Png();
    onRequest = [] {
        g_CardListImgGeneration.Bump();
        g_GroupImgGeneration.Bump();
    };
    Fetch(0, 2, -1);
    EXPECT_EQ(page.seen.size(), 1u);
}

}  // namespace
