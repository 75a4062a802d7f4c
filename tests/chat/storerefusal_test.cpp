// A message store whose files cannot be written is met as a full disk is: nothing ends the
// program, a push stays unacknowledged and the own copy waits, the chat windows' notice says why,
// and once the store can be written again both are stored, once each, and survive a crash.
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "message/pushes/pushstore.h"
#include "tests/common/datafolder.h"
#include "tests/common/immutablefile.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"
#include "tests/message/pushstorefixture.h"
#include "work/facades/chatconnection.h"

#include <QFile>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {
namespace storerefusal {

// Child exit codes naming what went wrong.
enum Outcome {
    kFine = 0,
    kNoStore = 10,
    kFirstPushNotStored,
    kFaultNotMade,
    kPushAcknowledged,
    kPushRefused,
    kCopyStored,
    kCopyRefused,
    kNoReason,
    kFaultNotLifted,
    kPushNotStoredAgain,
    kCopyStillWaits,
};

const char* OutcomeName(int code)
{
    switch (code) {
    case kNoStore: return "the store did not open";
    case kFirstPushNotStored: return "the first push was not stored";
    case kFaultNotMade: return "the fault could not be made";
    case kPushAcknowledged: return "the push was acknowledged while the store could not be written";
    case kPushRefused: return "the push was refused";
    case kCopyStored: return "the own copy counted as stored while the store could not be written";
    case kCopyRefused: return "the own copy was refused";
    case kNoReason: return "the notice gives no reason";
    case kFaultNotLifted: return "the fault could not be lifted";
    case kPushNotStoredAgain: return "the push was not stored once the store worked again";
    case kCopyStillWaits: return "the own copy still waits once the store worked again";
    default: return "";
    }
}

// The store's files that exist, of those named.
QStringList Existing(const QString& store, const QStringList& suffixes)
{
    QStringList files;
    for (const QString& suffix : suffixes)
        if (QFile::exists(store + suffix))
            files << store + suffix;
    return files;
}

struct Fault {
    const char* name;
    // Whether the store can no longer take a write (a deleted log is made again at once).
    bool refused;
    std::function<bool(const QString& folder, const QString& store)> make;
    std::function<bool(const QString& folder, const QString& store)> lift;
};

bool AllImmutable(const QStringList& files, bool on)
{
    bool ok = !files.isEmpty();
    for (const QString& file : files)
        ok = testsupport::SetImmutable(file, on) && ok;
    return ok;
}

const Fault kFaults[] = {
    {"shared memory file (and every other store file)", true,
     [](const QString&, const QString& store) {
         return AllImmutable(Existing(store, {"-shm", "", "-wal"}), true);
     },
     [](const QString&, const QString& store) {
         return AllImmutable(Existing(store, {"-shm", "", "-wal"}), false);
     }},
    {"log", true, [](const QString&, const QString& store) { return testsupport::SetImmutable(store + "-wal", true); },
     [](const QString&, const QString& store) { return testsupport::SetImmutable(store + "-wal", false); }},
    {"database file", true, [](const QString&, const QString& store) { return testsupport::SetImmutable(store, true); },
     [](const QString&, const QString& store) { return testsupport::SetImmutable(store, false); }},
    {"folder remounted read-only", true,
     [](const QString& folder, const QString&) {
         const QByteArray path = QFile::encodeName(folder);
         return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
             && ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
             && ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
     },
     [](const QString& folder, const QString&) { return ::umount(QFile::encodeName(folder).constData()) == 0; }},
    {"log deleted", false, [](const QString&, const QString& store) { return QFile::remove(store + "-wal"); },
     [](const QString&, const QString&) { return true; }},
};

// Runs `body` in a child process; its exit code, or 128 + the signal that ended it.
int InChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

QByteArray Push(const QByteArray& chatId, std::int64_t date)
{
    return pushtest::PersonPush(21001, chatId, "20001", date, pushtest::Content(QString::fromLatin1(chatId)));
}

// What the program does around the fault; the process then ends without closing anything, as
// a crash would.
int MeetTheFault(const Fault& fault, const QString& folder)
{
    const QString store = folder + QStringLiteral("tsvwinpc.db");
    TdmOtherStore db(folder);
    if (!db.OpenLocalDb())
        return kNoStore;
    tagLoginParam user;
    user.userid = QStringLiteral("10001");
    g_UserInfo.Set(user);
    TTcpPushStore pushes{TPushServiceLookups{}};
    const pushtest::ArrivedWindow start;
    const auto storePush = [&](const QByteArray& chatId, std::int64_t date) {
        return pushes.StorePushes(start.Id(), {TPushFrame{21001, Push(chatId, date)}});
    };
    if (storePush("push-before", 1'700'000'000'000LL) != 1)
        return kFirstPushNotStored;

    if (!fault.make(folder, store))
        return kFaultNotMade;
    // Whatever happens next, the files are left as they were found for the parent to read.
    struct Lift {
        const Fault& fault;
        const QString& folder;
        const QString& store;
        bool done = false;
        ~Lift()
        {
            if (!done)
                fault.lift(folder, store);
        }
    } lift{fault, folder, store};

    const int stored = storePush("push-during", 1'700'000'000'900LL);
    if (fault.refused && stored != 0)
        return kPushAcknowledged;
    if (!fault.refused && stored != 1)
        return kPushRefused;
    tagNewTcpSendMsgParam own;
    own.localChatId = QStringLiteral("local-own");
    own.msgKey = 1'700'000'000'500LL;
    own.contentJson = QString::fromUtf8(pushtest::Content(QStringLiteral("own words")));
    const TOwnMessageTarget target{QStringLiteral("20001"), 0, QStringLiteral("张三"), false};
    const bool copyStored = StoreOutgoingChat(own, target);
    if (fault.refused && copyStored)
        return kCopyStored;
    if (!fault.refused && !copyStored)
        return kCopyRefused;
    if (fault.refused && StoreRefusalReason().isEmpty())
        return kNoReason;

    lift.done = true;
    if (!fault.lift(folder, store))
        return kFaultNotLifted;
    if (storePush("push-during", 1'700'000'000'900LL) != 1)
        return kPushNotStoredAgain;
    if (RetryOutgoingChats() != 0)
        return kCopyStillWaits;
    // Ended as by a crash: nothing is closed.
    ::_exit(kFine);
}

TEST(StoreRefusal, AStoreThatCannotBeWrittenHoldsThePushAndTheOwnCopyUntilItCanAgain)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file immutable and remounting a folder need root";
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        const testsupport::ScopedDataFolder data;
        const QString folder = data.Path();
        if (!testsupport::ImmutableFilesIn(folder))
            GTEST_SKIP() << "no immutable flag on this file system";
        const int code = InChild([&] { return MeetTheFault(fault, folder); });
        // A child that died with the fault in place leaves it.
        fault.lift(folder, folder + QStringLiteral("tsvwinpc.db"));
        EXPECT_EQ(code, kFine) << (code > 128 ? "ended by a signal" : OutcomeName(code));
        if (code != kFine)
            continue;

        TdmOtherStore db(folder);
        ASSERT_TRUE(db.OpenLocalDb());
        EXPECT_EQ(testsupport::StoreShell(folder + QStringLiteral("tsvwinpc.db"),
                                          QStringLiteral("select fsChatid from tbmessagedetail order by fsChatdate")),
                  QStringLiteral("push-before\nlocal-own\npush-during"))
            << "each once, after a crash";
    }
}

}  // namespace storerefusal
}  // namespace
