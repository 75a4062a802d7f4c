// Messages the service took while the store refused them are not lost when the session ends:
// after a forced log-off the copies kept with the account are stored at its next login, and
// after the program ended (however it ended, also on a disk where no file can be written) the
// login fills them in from the service's history.
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/livechatbox.h"
#include "tests/common/fullstore.h"
#include "tests/common/storeshell.h"
#include "work/facades/chatconnection.h"
#include "work/facades/ownmessagecheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using conntest::Pump;

struct SessionEndCase {
    const char* name;
    bool restart;  // the program ends and starts again, else a forced log-off and a new login
    bool group;
};

class OwnMessagesOutliveTheSession : public chattest::LiveChatBoxWithStore,
                                     public ::testing::WithParamInterface<SessionEndCase> {
protected:
    void SetUp() override
    {
        LiveChatBoxWithStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreAnsweredSends();
    }
    void TearDown() override
    {
        if (store_)
            testsupport::SetStoreFull(false);
        LiveChatBoxWithStore::TearDown();
    }
    QString Shell(const QString& sql) const
    {
        return testsupport::StoreShell(g_DataFolder + QStringLiteral("tsvwinpc.db"), sql);
    }
    QString OwnRows()
    {
        const char* table = GetParam().group ? "tbmessagegroupdetail" : "tbmessagedetail";
        return Shell(
            QStringLiteral("select substr(fsRemark, 1, 1) || length(fsRemark) || ':' || (fsChatid like 'chat-%')"
                           " || ':' || fsStatus from %1 where fsChatobj=0 order by fsRemark")
                .arg(QLatin1String(table)));
    }
    std::unique_ptr<TChatBox> OpenBox()
    {
        if (GetParam().group) {
            auto box = std::make_unique<TfmMsgGroupBox>();
            box->SetGroupKind(2);
            box->LoadConversation({}, QStringLiteral("项目组"), QStringLiteral("g1"));
            return box;
        }
        auto box = std::make_unique<TfmMsgBox>();
        box->LoadConversation({}, QStringLiteral("张三"), QStringLiteral("20001"));
        return box;
    }
    // The program ends: only its files are left, and the next run opens them.
    void Restart()
    {
        store_.reset();
        const QDir old(g_DataFolder);
        for (const QString& name : old.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(old.filePath(name), restarted_.filePath(name))) << name.toStdString();
        g_DataFolder = restarted_.path() + u'/';
        store_ = std::make_unique<TdmOtherStore>(g_DataFolder);
        ASSERT_TRUE(store_->OpenLocalDb());
    }

    QTemporaryDir restarted_;
};

TEST_P(OwnMessagesOutliveTheSession, EveryAcknowledgedMessageIsStoredOnce)
{
    // Copies an earlier case of this process left behind with its ended run.
    const int before = OutgoingChatsWaiting();
    testsupport::SetStoreFull(true);
    {
        const std::unique_ptr<TChatBox> box = OpenBox();
        box->show();
        for (const char letter : {'a', 'b', 'c'}) {
            box->InputEdit()->setPlainText(QString(40'000, QLatin1Char(letter)));
            QTest::mouseClick(box->SendButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(Pump([&] {
            return chatboxtest::ObjectPictures(box->HistoryView())
                == QStringList(3, QStringLiteral("icon_msgbox_state_succ.gif"));
        })) << "the service took every one";
        EXPECT_EQ(box->UnsavedMessages(), 3);
    }
    // The session ends with them; no account is logged in until the next login.
    g_UserInfo.Clear();
    EXPECT_EQ(OutgoingChatsWaiting(), before + 3);
    if (GetParam().restart)
        Restart();
    else
        testsupport::SetStoreFull(false);
    RetryOutgoingChats();
    EXPECT_EQ(OwnRows(), QString()) << "nothing goes into the store without its account";

    tagLoginParam user;
    user.userid = kUser;
    g_UserInfo.Set(user);
    CheckOwnMessagesAfterLogin();
    ASSERT_TRUE(Pump([&] { return OwnRows().count(QLatin1Char('\n')) == 2 && OwedOwnMessages().isEmpty(); }, 20000))
        << OwnRows().toStdString();
    EXPECT_EQ(OwnRows(), QStringLiteral("a40000:1:0\nb40000:1:0\nc40000:1:0")) << "each once, under the service's id";
    if (!GetParam().restart) {
        EXPECT_EQ(OutgoingChatsWaiting(), before);
    }
}

enum class Ending {
    ExitAnyway,  // Exit, and Yes to "messages could not be saved... quit anyway?": a log-off, then the end
    Terminated,  // SIGTERM: the end without a question
    Killed,      // kill -9: nothing is closed
};

struct FullDiskEndCase {
    const char* name;
    Ending ending;
    bool group;
};

// The data folder on a small file system of its own that fills up after the login: the store,
// the settings and every other file of the folder refuse to grow.
class OwnMessagesOnAFullDisk : public chattest::LiveChatBox, public ::testing::WithParamInterface<FullDiskEndCase> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        LiveChatBox::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder_ = QFile::encodeName(data_.path());
        ASSERT_EQ(::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=4m,mode=0700"), 0);
        mounted_ = true;
        store_ = std::make_unique<TdmOtherStore>(g_DataFolder);
        ASSERT_TRUE(store_->OpenLocalDb());
        ctl_->State()->SetRecvStore(std::make_shared<TTcpRecvStore>(TPushServiceLookups{}));
        // As the program's login does.
        CheckOwnMessagesAfterLogin();
        const int filler =
            ::open(QFile::encodeName(g_DataFolder + QStringLiteral("filler")).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(filler, 0);
        static const char block[4096] = {};
        for (size_t size = sizeof block; size > 0; size /= 2) {
            while (::write(filler, block, size) == static_cast<ssize_t>(size)) {
            }
        }
        ASSERT_EQ(::write(filler, block, 1), -1) << "the disk is full";
        ::close(filler);
    }
    void TearDown() override
    {
        store_.reset();
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
        LiveChatBox::TearDown();
    }
    QString OwnRows() const
    {
        const char* table = GetParam().group ? "tbmessagegroupdetail" : "tbmessagedetail";
        return testsupport::StoreShell(
            g_DataFolder + QStringLiteral("tsvwinpc.db"),
            QStringLiteral("select substr(fsRemark, 1, 1) || length(fsRemark) || ':' || (fsChatid like 'chat-%')"
                           " || ':' || fsStatus from %1 where fsChatobj=0 order by fsRemark")
                .arg(QLatin1String(table)));
    }
    std::unique_ptr<TChatBox> OpenBox() const
    {
        if (GetParam().group) {
            auto box = std::make_unique<TfmMsgGroupBox>();
            box->SetGroupKind(2);
            box->LoadConversation({}, QStringLiteral("项目组"), QStringLiteral("g1"));
            return box;
        }
        auto box = std::make_unique<TfmMsgBox>();
        box->LoadConversation({}, QStringLiteral("张三"), QStringLiteral("20001"));
        return box;
    }

    QByteArray folder_;
    bool mounted_ = false;
    std::unique_ptr<TdmOtherStore> store_;
    QTemporaryDir restarted_;
};

TEST_P(OwnMessagesOnAFullDisk, EveryAcknowledgedMessageIsStoredOnceAfterTheNextStart)
{
    {
        const std::unique_ptr<TChatBox> box = OpenBox();
        box->show();
        for (const char letter : {'a', 'b', 'c'}) {
            box->InputEdit()->setPlainText(QString(40'000, QLatin1Char(letter)));
            QTest::mouseClick(box->SendButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(Pump([&] {
            return chatboxtest::ObjectPictures(box->HistoryView())
                == QStringList(3, QStringLiteral("icon_msgbox_state_succ.gif"));
        })) << "the service took every one";
        EXPECT_EQ(box->UnsavedMessages(), 3);
    }
    if (GetParam().ending == Ending::ExitAnyway)
        g_UserInfo.Clear();
    // The program ends; what it kept in memory goes with it. Only its files are left, on a disk
    // that has room again, and the next run opens them.
    if (GetParam().ending != Ending::Killed)
        store_.reset();
    const QDir old(g_DataFolder);
    for (const QString& name : old.entryList(QDir::Files)) {
        if (name == QStringLiteral("filler"))
            continue;
        ASSERT_TRUE(QFile::copy(old.filePath(name), restarted_.filePath(name))) << name.toStdString();
    }
    store_.reset();
    g_DataFolder = restarted_.path() + u'/';
    store_ = std::make_unique<TdmOtherStore>(g_DataFolder);
    ASSERT_TRUE(store_->OpenLocalDb());
    EXPECT_EQ(OwnRows(), QString()) << "the store never took them";

    tagLoginParam user;
    user.userid = kUser;
    g_UserInfo.Set(user);
    CheckOwnMessagesAfterLogin();
    ASSERT_TRUE(Pump([&] { return OwnRows().count(QLatin1Char('\n')) == 2 && OwedOwnMessages().isEmpty(); }, 20000))
        << OwnRows().toStdString();
    EXPECT_EQ(OwnRows(), QStringLiteral("a40000:1:0\nb40000:1:0\nc40000:1:0")) << "each once, under the service's id";
}

INSTANTIATE_TEST_SUITE_P(Chat, OwnMessagesOnAFullDisk,
                         ::testing::Values(FullDiskEndCase{"ExitAnywayPerson", Ending::ExitAnyway, false},
                                           FullDiskEndCase{"ExitAnywayGroup", Ending::ExitAnyway, true},
                                           FullDiskEndCase{"TerminatedPerson", Ending::Terminated, false},
                                           FullDiskEndCase{"TerminatedGroup", Ending::Terminated, true},
                                           FullDiskEndCase{"KilledPerson", Ending::Killed, false},
                                           FullDiskEndCase{"KilledGroup", Ending::Killed, true}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Chat, OwnMessagesOutliveTheSession,
                         ::testing::Values(SessionEndCase{"ForcedLogOffPerson", false, false},
                                           SessionEndCase{"ForcedLogOffGroup", false, true},
                                           SessionEndCase{"QuitAndRestartPerson", true, false},
                                           SessionEndCase{"QuitAndRestartGroup", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
