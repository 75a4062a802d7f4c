#include "core/store/cardcache.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr int kManyCards = 50000;
constexpr std::int64_t kSavedStamp = 111;
constexpr std::int64_t kNewStamp = 222;

QList<tagBrowcard_oParam> ManyCards(int count)
{
    QList<tagBrowcard_oParam> cards;
    cards.reserve(count);
    for (int i = 0; i < count; ++i) {
        tagBrowcard_oParam card;
        card.cardid = QStringLiteral("card%1").arg(i);
        card.name101 = QStringLiteral("名片%1 name").arg(i);
        card.company102 = QStringLiteral("公司 company %1").arg(i % 97);
        card.receivetime = i;
        cards.append(card);
    }
    return cards;
}

// A forked child that the test ends with SIGKILL.
class KilledChild {
public:
    template <typename F>
    explicit KilledChild(F body) : pid_(::fork())
    {
        if (pid_ == 0) {
            body();
            ::_exit(0);
        }
    }
    ~KilledChild() { Kill(); }
    KilledChild(const KilledChild&) = delete;
    KilledChild& operator=(const KilledChild&) = delete;

    bool Started() const { return pid_ > 0; }
    // Blocks until the child stops itself (SIGSTOP); false when it ended instead.
    bool WaitUntilStopped()
    {
        int status = 0;
        return pid_ > 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
    void Kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_;
};

class CardCacheKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = home_.Path() + QStringLiteral("/data/");
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        ASSERT_TRUE(cache.Ready());
        auto cards = ManyCards(kManyCards);
        ASSERT_EQ(cache.InsertCards(cards), 1);
        cache.SetLastUpdate(kSavedStamp);
    }

    QString File() const { return folder_ + QStringLiteral("db/u1.db"); }

    // The cache opens, holds every card and carries one of the two stamps a save could leave.
    void ExpectUsable(const char* when)
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        ASSERT_TRUE(cache.Ready()) << when;
        const std::int64_t stamp = cache.GetLastUpdate();
        EXPECT_TRUE(stamp == kSavedStamp || stamp == kNewStamp) << when << ": " << stamp;
        int total = -1;
        ASSERT_TRUE(cache.SearchCards(total, 1, 1, QString()).has_value()) << when;
        EXPECT_EQ(total, kManyCards) << when;
    }

    testsupport::TempHome home_;
    QString folder_;
};

TEST_F(CardCacheKillTest, AKillDuringTheSaveLeavesTheLastSavedCacheUsable)
{
    // Killed as the save begins, then at growing delays into it.
    for (const int delayUs : {0, 1000, 5000, 20000, 50000, 100000, 200000}) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        KilledChild child([&] {
            TSqliteMethod cache(QStringLiteral("u1"), folder_);
            cache.SetLastUpdate(kNewStamp);
            (void)!::write(ready[1], "s", 1);
        });  // destroying the cache saves it
        ::close(ready[1]);
        char c = 0;
        const bool saving = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        ASSERT_TRUE(child.Started() && saving);
        QThread::usleep(delayUs);
        child.Kill();
        ExpectUsable(("killed " + std::to_string(delayUs) + " us into the save").c_str());
    }
    {
        TSqliteMethod cache(QStringLiteral("u1"), folder_);
        cache.SetLastUpdate(kNewStamp + 1);
    }
    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    EXPECT_EQ(cache.GetLastUpdate(), kNewStamp + 1) << "saving works again after the kills";
    EXPECT_EQ(QDir(folder_ + "db").entryList(QDir::Files), QStringList{"u1.db"});
}

TEST_F(CardCacheKillTest, AJournalLeftBesideTheFileIsRolledBack)
{
    // A save killed while it copied into the file itself (as saves were once made) leaves the
    // file half overwritten beside a hot journal; the cache must still open, with the file's
    // last saved state.
    const QByteArray file = File().toUtf8();
    KilledChild child([&] {
        sqlite3* copy = nullptr;
        sqlite3* target = nullptr;
        sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_open_v2(file.constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_backup* load = sqlite3_backup_init(copy, "main", target, "main");
        sqlite3_backup_step(load, -1);
        sqlite3_backup_finish(load);
        sqlite3_exec(copy, "update tblupdate set fdLastUpdate=999; delete from tblcard where rowid % 2 = 0;", nullptr,
                     nullptr, nullptr);
        // A small cache makes the copy spill into the file before the end, as a large save does.
        sqlite3_exec(target, "pragma cache_size=5;", nullptr, nullptr, nullptr);
        sqlite3_backup* save = sqlite3_backup_init(target, "main", copy, "main");
        sqlite3_backup_step(save, 1);  // the page count is known after the first step
        sqlite3_backup_step(save, sqlite3_backup_pagecount(save) / 2);
        ::raise(SIGSTOP);  // holds the save half done until the kill
    });
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitUntilStopped()) << "the save ended before it was half done";
    ASSERT_GT(QFile(File() + QStringLiteral("-journal")).size(), 0);
    child.Kill();
    ASSERT_TRUE(QFile::exists(File() + QStringLiteral("-journal")));
    ExpectUsable("after a hot journal");
    TSqliteMethod cache(QStringLiteral("u1"), folder_);
    EXPECT_EQ(cache.GetLastUpdate(), kSavedStamp);
}

}  // namespace
