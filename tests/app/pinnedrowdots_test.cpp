// The company and system rows keep the dot of notices the user never opened, however the
// session ends: logged off, Exit, or the process killed. Only opening the row takes it away.
#include "tests/app/loggedinprogram.h"

#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "chat/sysmsg/systemmsgbox.h"
#include "core/store/systemmsgstore.h"
#include "core/text/restext.h"
#include "shell/areas/arearegistry.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>

#include <tuple>

namespace {

constexpr int kNoticePush = 21004;
constexpr int kExitItemText = 103;

enum class Ending {
    LogOff,  // the account changed: logged off, and the login window answered again
    Exit,    // the tray menu's Exit
    Killed,  // kill -9: only the files are left, as they were at that moment
};

struct PinnedRow {
    const char* name;
    const char* peer;  // the pinned row's id
    int msgtype;       // a notice of its class
    NoticeClass noticeClass;
};

const PinnedRow kCompanyRow{"company", "companyid", 70, NoticeClass::Company};
const PinnedRow kSystemRow{"system", "systemid", 5, NoticeClass::System};

class PinnedRowDots : public LoggedInProgram, public ::testing::WithParamInterface<std::tuple<Ending, PinnedRow>> {
protected:
    // The messages area on show after its first load; null when it did not come.
    TfmMessage* OpenMessages()
    {
        QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return Main().isVisible(); }, 5000))
            return nullptr;
        auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
        if (!frame || !QTest::qWaitFor([&] { return !frame->FirstLoadPending(); }, 10000))
            return nullptr;
        return frame;
    }
    static int Dot(TfmMessage& frame, const char* peer)
    {
        const int row = frame.Model()->FindRow(QString::fromLatin1(peer));
        return row < 0 ? -1 : frame.Model()->Row(row).record.count;
    }
    int NewInStore() const { return DbSystemMsgCount(static_cast<int>(std::get<1>(GetParam()).noticeClass)); }

    void End(Ending ending)
    {
        switch (ending) {
        case Ending::LogOff:
            driver_.AnswerWith<TfrmLogin>(&demoprogram::LogInAsDemoIn);
            Start().ChangeAccountItem()->trigger();
            ASSERT_EQ(driver_.Pending(), 0) << "the login window came up";
            ASSERT_TRUE(Start().LoggedIn());
            ASSERT_TRUE(WaitForEvents(QStringLiteral("login1"), 2)) << "logged in again";
            return;
        case Ending::Exit: {
            QAction* exit = nullptr;
            for (QAction* item : Start().TrayMenu()->actions())
                exit = item->text() == LoadResText(kExitItemText) ? item : exit;
            ASSERT_NE(exit, nullptr);
            exit->trigger();
            ASSERT_FALSE(Start().LoggedIn());
            ASSERT_NO_FATAL_FAILURE(StartAgain(g_DataFolder));
            return;
        }
        case Ending::Killed: {
            // What a kill leaves: the files as they are now, the store's log with them.
            const QDir old(g_DataFolder);
            for (const QString& name : old.entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(old.filePath(name), killed_.filePath(name))) << name.toStdString();
            ASSERT_NO_FATAL_FAILURE(StartAgain(killed_.path() + u'/'));
            return;
        }
        }
    }
    // The program started again on the data folder and logged in.
    void StartAgain(const QString& folder)
    {
        program_.reset();
        threads_.WaitAll();
        ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
        store_.reset();
        g_UserInfo.Clear();
        g_DataFolder = folder;
        store_ = std::make_unique<TdmOtherStore>(g_DataFolder);
        ASSERT_TRUE(store_->OpenLocalDb());
        program_ = demoprogram::MakeProgram();
        program_->StartWindow().show();
        ASSERT_NO_FATAL_FAILURE(LogIn(2));
    }

    QTemporaryDir killed_;
};

TEST_P(PinnedRowDots, TheDotOfANoticeNeverOpenedOutlastsTheSessionAndGoesWhenTheRowIsOpened)
{
    const auto& [ending, pinned] = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    {
        TfmMessage* shown = OpenMessages();
        ASSERT_NE(shown, nullptr);
        TfmMessage& frame = *shown;
        ASSERT_GT(Push(kNoticePush, {{"id1", "10002"}, {"msgtype", pinned.msgtype}, {"id2", "C10002"}}), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Dot(frame, pinned.peer) > 0; }, 20000)) << "the row's dot came";
        ASSERT_NE(frame.CurrentConversationId(), QString::fromLatin1(pinned.peer)) << "the user did not open it";
        EXPECT_EQ(NewInStore(), 1) << "the notice was taken as seen behind the list";
    }

    ASSERT_NO_FATAL_FAILURE(End(ending));

    TfmMessage* shown = OpenMessages();
    ASSERT_NE(shown, nullptr);
    TfmMessage& frame = *shown;
    EXPECT_GT(Dot(frame, pinned.peer), 0) << "the dot is there at the next login";
    EXPECT_EQ(NewInStore(), 1);

    QListView* list = frame.ConversationList();
    const QModelIndex index = frame.Model()->index(frame.Model()->FindRow(QString::fromLatin1(pinned.peer)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    ASSERT_EQ(frame.CurrentConversationId(), QString::fromLatin1(pinned.peer));
    auto* box = qobject_cast<TfmSystemMsgBox*>(frame.ShownBox());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->Panels().size() == 1; }, 5000)) << "the box shows the notice";
    EXPECT_EQ(Dot(frame, pinned.peer), 0) << "opened, the dot goes";
    EXPECT_EQ(NewInStore(), 0) << "and the notice is seen";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

std::string EndingCaseName(const ::testing::TestParamInfo<std::tuple<Ending, PinnedRow>>& info)
{
    const Ending ending = std::get<0>(info.param);
    const char* name = ending == Ending::LogOff ? "LogOff" : ending == Ending::Exit ? "Exit" : "Killed";
    return std::string(name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Endings, PinnedRowDots,
                         ::testing::Combine(::testing::Values(Ending::LogOff, Ending::Exit, Ending::Killed),
                                            ::testing::Values(kCompanyRow, kSystemRow)),
                         EndingCaseName);

}  // namespace
