#include "tests/cards/collectionfixture.h"

#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/store/accountstore.h"
#include "work/facades/cards.h"
#include "work/workers/logocache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonObject>
#include <QThread>

void CollectionFixture::SetUp()
{
    StandinFixture::SetUp();
    g_DataFolder = home.Path() + QStringLiteral("/data/");
    QDir().mkpath(g_DataFolder);
    SetKeyring(&keyring);
    store = std::make_unique<TdmOtherStore>(g_DataFolder);
    ASSERT_TRUE(store->OpenLocalDb());
    ASSERT_EQ(DbUserSave(QStringLiteral("demo"), QString(), 0), 1);
    ASSERT_EQ(standin.Admin("seedcollection", QJsonDocument(QJsonObject{{"count", 250}}))["count"].toInt(), 252);
    tagLoginParam user;
    user.aid = QStringLiteral("demo");
    user.userid = QStringLiteral("10001");
    g_UserInfo.Set(user);
    cache = std::make_unique<TSqliteMethod>(QStringLiteral("10001"), g_DataFolder);
    ASSERT_TRUE(cache->Ready());
    int total = 0;
    auto all = CtrlBrowseCards_o(&total, 0, 0, 3, {}, {}, 0);
    ASSERT_TRUE(all);
    QList<tagBrowcard_oParam> cards;
    for (const auto& c : *all)
        cards.append(*c);
    // Seeding 250 cards gives 252 in the collection, and the browse must return them all before
    // they are cached.
    ASSERT_EQ(cards.size(), 252);
    ASSERT_EQ(cache->InsertCards(cards), 1);
    SetBrowseCardCache(cache.get());
    ClearRequests();
    LastMethodResult = 0;
}

void CollectionFixture::TearDown()
{
    SetBrowseCardCache(nullptr);
    cache.reset();
    g_UserInfo.Clear();
    store.reset();
    SetKeyring(nullptr);
    StandinFixture::TearDown();
}

// A failed assertion here ends only this helper; the calling test goes on.
void CollectionFixture::CacheLogo(const QString& id, const QColor& colour, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QDir().mkpath(LogoCacheFolder());
    ASSERT_TRUE(image.save(LogoCachePath(id), "PNG"));
}

bool CollectionFixture::WaitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Asks once more, so a condition met in the last pass still counts after the deadline.
    return done();
}
