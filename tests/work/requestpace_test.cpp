// Every method the program sends by itself, refused with -903 while every other method answers,
// for ten minutes of the program's clock: signs to ask it again come every few seconds (each
// with another method's answer, which lifts the refusal and starts a changed-cards run, as the
// start window does), and still the method goes out a few times a minute at most, no run waits
// behind another one that waits, and once the service answers it again nothing is left queued.
// The methods are those scripts/background-methods finds in the code, so a new background caller
// joins the table by itself.
#include "core/data/userinfo.h"
#include "core/net/sessionstanding.h"
#include "core/store/cardcache.h"
#include "core/winmsg/winmsgids.h"
#include "service/base/basemethod.h"
#include "service/base/requestpace.h"
#include "service/base/sessionlogin.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/handclock.h"
#include "tests/common/testsupport.h"
#include "tests/message/connfixture.h"
#include "tests/work/winmsgtestutil.h"
#include "work/workers/threadgetupdate.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace requestpace {

using testsupport::FakeHttpTransport;
using testsupport::HandClock;

constexpr std::int64_t kMinuteMs = 60000;
constexpr std::int64_t kRefusedMs = 10 * kMinuteMs;
constexpr std::int64_t kSignEveryMs = 2000;
// The first minute of a failure may see a handful of tries (the stand-in's guard), later ones a
// few.
constexpr int kMostInFirstMinute = 6;
constexpr int kMostInAMinute = 4;
// A run that works and one that waits behind it.
constexpr int kMostRunsUnfinished = 2;

QStringList BackgroundMethods(QString* faults)
{
    QProcess script;
    script.start(testsupport::Python3(), {testsupport::SourcePath(QStringLiteral("scripts/background-methods"))});
    if (!script.waitForFinished(60000) || script.exitCode() != 0)
        *faults = QString::fromUtf8(script.readAllStandardError()) + script.errorString();
    return QString::fromUtf8(script.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A request of `path` without members, sent by a worker of the program's own.
class TSign final : public WorkerThread {
public:
    explicit TSign(QString path) : path_(std::move(path)) {}

protected:
    void Execute() override
    {
        TBaseMethod method(path_, QString());
        method.Execute();
    }

private:
    const QString path_;
};

// A service that answers every method but `refused`, which it answers -903 while it refuses.
class RefusingService {
public:
    explicit RefusingService(QString refused) : refused_(std::move(refused))
    {
        http_.SetHandler([this](const FakeHttpTransport::Call& call) -> FakeHttpTransport::Reply {
            std::lock_guard lock(mutex_);
            if (call.path != refused_)
                return {200, R"({"returnCode":0,"returnValue":{}})"};
            sentAt_[call.body].push_back(Clock().NowMs());
            if (refusing_)
                return {200, R"({"returnCode":-903})"};
            ++answered_;
            return {200, R"({"returnCode":0,"returnValue":{}})"};
        });
    }
    void StopRefusing()
    {
        std::lock_guard lock(mutex_);
        refusing_ = false;
        for (const auto& [body, at] : sentAt_)
            sentAtEnd_[body] = at.size();
    }
    // When each request (by its body) was sent.
    std::map<QByteArray, std::vector<std::int64_t>> SentAt() const
    {
        std::lock_guard lock(mutex_);
        return sentAt_;
    }
    // The most times one request was sent since the service answers it again.
    size_t MostSentAfterEnd() const
    {
        std::lock_guard lock(mutex_);
        size_t most = 0;
        for (const auto& [body, at] : sentAt_) {
            const auto end = sentAtEnd_.find(body);
            most = std::max(most, at.size() - (end == sentAtEnd_.cend() ? 0 : end->second));
        }
        return most;
    }
    int Answered() const
    {
        std::lock_guard lock(mutex_);
        return answered_;
    }

private:
    FakeHttpTransport http_;
    mutable std::mutex mutex_;
    const QString refused_;
    bool refusing_ = true;
    std::map<QByteArray, std::vector<std::int64_t>> sentAt_;
    std::map<QByteArray, size_t> sentAtEnd_;
    int answered_ = 0;
};

// The most tries in one minute, starting at each try: in the first minute, and in any later.
std::pair<int, int> MostInAMinute(const std::vector<std::int64_t>& at, std::int64_t start)
{
    int first = 0;
    int later = 0;
    for (size_t i = 0; i < at.size(); ++i) {
        const int n = int(std::count_if(at.cbegin() + std::ptrdiff_t(i), at.cend(),
                                        [&](std::int64_t t) { return t - at[i] < kMinuteMs; }));
        int& most = at[i] - start < kMinuteMs ? first : later;
        most = std::max(most, n);
    }
    return {first, later};
}

class RequestPace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        tagLoginParam user;
        user.userid = QStringLiteral("10001");
        user.aid = QStringLiteral("demo");
        g_UserInfo.Set(user);
        lifts_ = QObject::connect(
            &TSessionStanding::Instance(), &TSessionStanding::RefusedChanged, &listener_,
            [this](bool refused) {
                if (refused)
                    return;
                ++lifted_;
                // As the start window does at the end of a refusal.
                const auto run = std::make_shared<TThreadGetUpdate>(main_.Id(), cache_);
                {
                    std::lock_guard lock(runsMutex_);
                    runs_.push_back(run);
                }
                run->StartThread();
            },
            Qt::DirectConnection);
        main_.onMessage = [this](WinMsgEvent& m) {
            if (m.msg == winmsg::mainwnd::WM_MAIN_CARDSDELETED && m.lParam == 0)
                ++runsMade_;
        };
    }
    void TearDown() override
    {
        QObject::disconnect(lifts_);
        EXPECT_TRUE(conntest::Pump([this] { return Unfinished(runs_) == 0 && Unfinished(signs_) == 0; }));
        ClearSessionLogin();
        g_UserInfo.Clear();
        TSessionStanding::Instance().Reset();
    }

    template <class T>
    int Unfinished(const std::vector<std::shared_ptr<T>>& threads)
    {
        std::lock_guard lock(runsMutex_);
        return int(std::count_if(threads.cbegin(), threads.cend(), [](const auto& t) { return !t->Finished(); }));
    }
    void Sign(const QString& path)
    {
        const auto sign = std::make_shared<TSign>(path);
        {
            std::lock_guard lock(runsMutex_);
            signs_.push_back(sign);
        }
        sign->StartThread();
    }
    // Every sign has been sent and answered, but one that may wait for its turn (a run's request
    // may wait beside it), and the runs asked for meanwhile have ended but a working one and one
    // behind it. A backlog of runs never settles.
    bool Settled()
    {
        return conntest::Pump([this] {
            const int unfinished = Unfinished(signs_);
            return unfinished <= 1 && unfinished <= TRequestPace::Instance().Waiting()
                && Unfinished(runs_) <= kMostRunsUnfinished;
        });
    }

    void StartSession()
    {
        // What the runs of the last row posted is counted for that row.
        QCoreApplication::sendPostedEvents();
        TSessionStanding::Instance().Reset();
        tagLoginParam login;
        login.aid = QStringLiteral("demo");
        login.password = QStringLiteral("demo123");
        SetSessionLogin(login);
        cache_ = std::make_shared<TSqliteMethod>(QStringLiteral("10001"), dir_.path() + QLatin1Char('/'));
        lifted_ = 0;
        runsMade_ = 0;
    }

    QTemporaryDir dir_;
    HandClock clock_;
    QObject listener_;
    QMetaObject::Connection lifts_;
    TestReceiver main_;
    std::shared_ptr<TSqliteMethod> cache_;
    std::mutex runsMutex_;
    std::vector<std::shared_ptr<TThreadGetUpdate>> runs_;
    std::vector<std::shared_ptr<TSign>> signs_;
    std::atomic<int> lifted_{0};
    int runsMade_ = 0;
};

TEST_F(RequestPace, EveryMethodTheProgramSendsByItselfIsAskedAFewTimesAMinuteWhileRefused)
{
    QString faults;
    const QStringList methods = BackgroundMethods(&faults);
    ASSERT_TRUE(faults.isEmpty()) << faults.toStdString();
    for (const char* known : {"getchatsoureinfo", "getdeletelist", "getreupdatelist", "getreupdateother"})
        ASSERT_TRUE(methods.contains(QLatin1String(known))) << known << " is sent by a background worker";

    for (const QString& path : methods) {
        SCOPED_TRACE(path.toStdString());
        StartSession();
        const QString other =
            path == QLatin1String("getuserinfo") ? QStringLiteral("enumfolder") : QStringLiteral("getuserinfo");
        RefusingService service(path);
        const std::int64_t start = clock_.NowMs();
        while (clock_.NowMs() - start < kRefusedMs) {
            Sign(path);
            Sign(path);
            Sign(other);
            ASSERT_TRUE(Settled()) << "signs or runs piled up";
            clock_.Advance(kSignEveryMs);
        }
        for (const auto& [body, at] : service.SentAt()) {
            SCOPED_TRACE(body.toStdString());
            const auto [first, later] = MostInAMinute(at, start);
            EXPECT_LE(first, kMostInFirstMinute);
            EXPECT_LE(later, kMostInAMinute);
        }
        EXPECT_LE(runsMade_, lifted_ + 1) << "more than one changed-cards run per lift";

        // The service answers it again: the sign that waits goes once its turn comes, and
        // nothing is left to drain.
        service.StopRefusing();
        Sign(path);
        ASSERT_TRUE(conntest::Pump([&] {
            clock_.Advance(1000);
            return service.Answered() > 0 && Unfinished(signs_) == 0 && Unfinished(runs_) == 0;
        }));
        EXPECT_LE(service.MostSentAfterEnd(), 2u) << "one waiting request and a new one";
        EXPECT_EQ(TRequestPace::Instance().Waiting(), 0);
        if (HasFatalFailure() || HasFailure())
            return;
    }
}

}  // namespace requestpace
