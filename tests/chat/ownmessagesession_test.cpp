// Messages the service took while the store refused them are not lost when the session ends:
// after a forced log-off the copies kept with the account are stored at its next login, and
// after the program ended the login fills them in from the service's history.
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
            box->RichEditSend()->setPlainText(QString(40'000, QLatin1Char(letter)));
            QTest::mouseClick(box->ImageSendmsg(), Qt::LeftButton);
        }
        ASSERT_TRUE(Pump([&] {
            return chatboxtest::ObjectPictures(box->RichEditRecv())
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

INSTANTIATE_TEST_SUITE_P(Chat, OwnMessagesOutliveTheSession,
                         ::testing::Values(SessionEndCase{"ForcedLogOffPerson", false, false},
                                           SessionEndCase{"ForcedLogOffGroup", false, true},
                                           SessionEndCase{"QuitAndRestartPerson", true, false},
                                           SessionEndCase{"QuitAndRestartGroup", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
