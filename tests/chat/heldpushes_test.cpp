// Pushes that arrive while the message store refuses to write (its log made unwritable, its
// folder read-only, its disk full) wait at the service unacknowledged, and follow on the same
// connection within one retry round of the store writing again, each stored once, whether or
// not the service keeps the connection busy by answering heartbeats. The chat windows' notice
// names the real cause meanwhile, and the conversation's row shows only what is stored.
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/seams/clock.h"
#include "core/store/localdb.h"
#include "core/store/storelock.h"
#include "message/chatjson.h"
#include "message/conn/tdmothertcp.h"
#include "message/pushes/recvstore.h"
#include "tests/common/datafolder.h"
#include "tests/common/immutablefile.h"
#include "tests/common/testsupport.h"
#include "tests/message/connfixture.h"
#include "work/facades/chatconnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

namespace {
namespace heldpushes {

using conntest::MsgStandin;

constexpr const char* kUser = "10001";
constexpr int kHeldPushes = 25;
// What "within seconds" of the store writing again allows, on the clock the program reads.
constexpr std::int64_t kWithinMs = 2000;

enum class Refusal { LogUnwritable, ReadOnlyFolder, FullDisk };

struct Case {
    Refusal refusal;
    bool beatsAnswered;
};

const char* RefusalName(Refusal refusal)
{
    switch (refusal) {
    case Refusal::LogUnwritable: return "LogUnwritable";
    case Refusal::ReadOnlyFolder: return "ReadOnlyFolder";
    case Refusal::FullDisk: return "FullDisk";
    }
    return "";
}

void PrintTo(const Case& c, std::ostream* out)
{
    *out << RefusalName(c.refusal) << (c.beatsAnswered ? ", heartbeats answered" : ", heartbeats not answered");
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(RefusalName(info.param.refusal))
        + (info.param.beatsAnswered ? "_BeatsAnswered" : "_BeatsUnanswered");
}

class ManualClock : public IClock {
public:
    QDateTime Now() const override { return QDateTime::fromMSecsSinceEpoch(ms); }
    std::int64_t NowMs() const override { return ms; }
    std::atomic<std::int64_t> ms{1'700'000'000'000};
};

// The store's folder and the refusal made on it: the immutable flag on the log, the folder
// bound over itself read-only, or a small file system of its own filled up.
class Fault {
public:
    Fault(Refusal refusal, QString folder) : refusal_(refusal), folder_(std::move(folder)) {}
    Fault(const Fault&) = delete;
    Fault& operator=(const Fault&) = delete;
    ~Fault()
    {
        if (made_)
            Lift();
        if (ownFileSystem_)
            ::umount2(Path().constData(), MNT_DETACH);
    }

    // Before the store opens.
    bool Prepare()
    {
        if (refusal_ != Refusal::FullDisk)
            return true;
        ownFileSystem_ = ::mount("tmpfs", Path().constData(), "tmpfs", 0, "size=8m,mode=0700") == 0;
        return ownFileSystem_;
    }

    bool Make()
    {
        switch (refusal_) {
        case Refusal::LogUnwritable: made_ = testsupport::SetImmutable(Store() + "-wal", true); break;
        case Refusal::ReadOnlyFolder:
            made_ = ::mount(Path().constData(), Path().constData(), nullptr, MS_BIND, nullptr) == 0;
            if (made_ && ::mount(nullptr, Path().constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                Lift();
            break;
        case Refusal::FullDisk: made_ = Fill(); break;
        }
        return made_;
    }

    bool Lift()
    {
        made_ = false;
        switch (refusal_) {
        case Refusal::LogUnwritable: return testsupport::SetImmutable(Store() + "-wal", false);
        case Refusal::ReadOnlyFolder: return ::umount2(Path().constData(), MNT_DETACH) == 0;
        case Refusal::FullDisk: return QFile::remove(folder_ + QStringLiteral("filler"));
        }
        return false;
    }

private:
    QByteArray Path() const { return QFile::encodeName(folder_); }
    QString Store() const { return folder_ + QStringLiteral("tsvwinpc.db"); }

    // Takes every byte the file system has left.
    bool Fill() const
    {
        QFile filler(folder_ + QStringLiteral("filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1 && filler.flush()) {
        }
        return true;
    }

    Refusal refusal_;
    QString folder_;
    bool made_ = false;
    bool ownFileSystem_ = false;
};

// A frame of the service that the client reads and lets pass, as an answer to a heartbeat.
QString BeatAnswerHex()
{
    QByteArray frame(13, '\0');
    qToLittleEndian<std::int32_t>(13, frame.data());
    frame[4] = char(0x28);
    qToLittleEndian<std::int32_t>(30004, frame.data() + 5);
    return QString::fromLatin1(frame.toHex());
}

std::int64_t StoredNumber(const char* sql)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().ReadNumber(sql, {});
}

QString StoredText(const char* sql)
{
    std::lock_guard lock(g_StoreLock);
    QString text;
    LocalDb().Read(sql, {}, [&](const TStoreRow& row) { text = row.Text(0); });
    return text;
}

constexpr const char* kCount = "select count(*) from tbmessagedetail";
constexpr const char* kDistinct = "select count(distinct fsChatid) from tbmessagedetail";
constexpr const char* kLastLine = "select fsLastchat from tbmessagelist where fsSenduserid='20001'";

class HeldPushes : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a folder and making a file immutable need root";
        TESV_NEED_TOOL("python3");
        folder_ = data_.Path() + QStringLiteral("held/");
        ASSERT_TRUE(QDir().mkpath(folder_));
        if (GetParam().refusal == Refusal::LogUnwritable && !testsupport::ImmutableFilesIn(folder_))
            GTEST_SKIP() << "no immutable flag on this file system";
        fault_ = std::make_unique<Fault>(GetParam().refusal, folder_);
        if (!fault_->Prepare())
            GTEST_SKIP() << "no small file system can be mounted here";
        store_ = std::make_unique<TdmOtherStore>(folder_);
        ASSERT_TRUE(store_->OpenLocalDb());
        tagLoginParam user;
        user.userid = QString::fromLatin1(kUser);
        g_UserInfo.Set(user);
        SetClock(&clock_);

        server_ = std::make_unique<MsgStandin>();
        ASSERT_TRUE(server_->Started());
        // Pushes not acknowledged are delivered again at a login, as the service does.
        server_->Control({{"op", "redeliver"}, {"on", true}});
        TcpConnOptions options;
        options.loginReadTimeoutMs = 5000;
        options.connectTimeoutMs = 3000;
        options.retryPauseMs = 100;
        auto config = std::make_shared<tagConfigParam>();
        config->msghost = QStringLiteral("msg://127.0.0.1");
        config->msgport = server_->standin.TcpPort();
        options.config = [config] { return config; };
        ctl_ = std::make_unique<TdmOtherTcp>(options);
        ctl_->State()->SetRecvStore(std::make_shared<TTcpRecvStore>(TPushServiceLookups{}));
        ctl_->State()->SetAuthCodeSource([server = server_.get()] {
            server->Control({{"op", "authcode"}, {"code", "CODE-1"}});
            return std::optional<TcpAuthCode>(TcpAuthCode{QStringLiteral("CODE-1"), 1234});
        });
        SetChatConnState(ctl_->State());
        ctl_->StartTcpMsgService(0);
    }

    void TearDown() override
    {
        SetChatConnState(nullptr);
        ctl_.reset();  // ends the connection's threads before the store and the server go
        server_.reset();
        store_.reset();
        fault_.reset();
        SetClock(nullptr);
        g_UserInfo.Clear();
    }

    // Waits for `done`, answering the client's heartbeats meanwhile when the service does.
    bool Until(const std::function<bool()>& done)
    {
        const QJsonObject answer{{"op", "raw"}, {"user", kUser}, {"hex", BeatAnswerHex()}};
        return conntest::Pump([&] {
            if (GetParam().beatsAnswered)
                server_->Control(answer);
            return done();
        });
    }
    int Logins() const
    {
        return server_->CountEvents("login1", {{"ok", true}}) + server_->CountEvents("login2", {{"ok", true}});
    }
    int Push(int n) const
    {
        const QJsonObject msg{{"sender", "20001"},
                              {"content", QString::fromUtf8(BuildChatContentJson(QString::number(n), {}, 0))}};
        return server_->Control({{"op", "push"}, {"user", kUser}, {"command", 21001}, {"msg", msg}})["sequence"]
            .toInt();
    }
    bool Acknowledged(int sequence) const { return server_->CountEvents("heartbeat", {{"sequence", sequence}}) > 0; }

    testsupport::ScopedDataFolder data_;
    QString folder_;
    ManualClock clock_;
    std::unique_ptr<Fault> fault_;
    std::unique_ptr<TdmOtherStore> store_;
    std::unique_ptr<MsgStandin> server_;
    std::unique_ptr<TdmOtherTcp> ctl_;
};

TEST_P(HeldPushes, AreStoredOnceAndAcknowledgedWithinSecondsOfTheStoreWritingAgain)
{
    const bool diskFull = GetParam().refusal == Refusal::FullDisk;
    ASSERT_TRUE(Until([&] { return Logins() == 1; }));
    const int before = Push(0);
    ASSERT_TRUE(Until([&] { return Acknowledged(before) && StoredNumber(kCount) == 1; }));

    ASSERT_TRUE(fault_->Make());
    QList<int> held;
    for (int n = 1; n <= kHeldPushes; ++n)
        held.append(Push(n));
    ASSERT_TRUE(Until([] { return IncomingChatsHeld(); }));
    // A round passes with the store still refusing: the retry fails and goes on.
    clock_.ms += kWithinMs;
    EXPECT_EQ(StoredNumber(kCount), 1);
    EXPECT_EQ(StoredText(kLastLine), QStringLiteral("0")) << "the row shows what is stored";
    EXPECT_TRUE(std::none_of(held.cbegin(), held.cend(), [&](int sequence) { return Acknowledged(sequence); }));
    EXPECT_EQ(StoreRefusalReason().isEmpty(), diskFull) << "the disk-full text only for a full disk";

    ASSERT_TRUE(fault_->Lift());
    clock_.ms += kWithinMs;
    ASSERT_TRUE(Until([&] { return Acknowledged(held.last()); }));
    EXPECT_EQ(StoredNumber(kCount), 1 + kHeldPushes);
    EXPECT_EQ(StoredNumber(kDistinct), 1 + kHeldPushes) << "each once";
    EXPECT_EQ(StoredText(kLastLine), QString::number(kHeldPushes));
    EXPECT_FALSE(IncomingChatsHeld());
    EXPECT_EQ(Logins(), 1) << "no new login";
    EXPECT_EQ(StoreRefusalReason().isEmpty(), diskFull) << "the cause stays named after the first write";
}

INSTANTIATE_TEST_SUITE_P(Refusals, HeldPushes,
                         ::testing::Values(Case{Refusal::LogUnwritable, false}, Case{Refusal::LogUnwritable, true},
                                           Case{Refusal::ReadOnlyFolder, false}, Case{Refusal::ReadOnlyFolder, true},
                                           Case{Refusal::FullDisk, false}, Case{Refusal::FullDisk, true}),
                         CaseName);

}  // namespace heldpushes
}  // namespace
