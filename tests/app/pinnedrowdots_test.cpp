// The company and system rows keep the dot of notices the user never opened, however the
// session ends: logged off, Exit, or the process killed. Only opening the row takes it away.
#include "tests/app/sessionendings.h"

#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "chat/sysmsg/systemmsgbox.h"
#include "core/store/systemmsgstore.h"
#include "shell/areas/arearegistry.h"

#include <QListView>

#include <tuple>

namespace {

constexpr int kNoticePush = 21004;

// One parameter of the test: the row to watch, and the msgtype of a notice that belongs to that
// row and is counted in the store under noticeClass.
struct PinnedRow {
    const char* name;
    const char* peer;  // the pinned row's id
    int msgtype;       // a notice of its class
    NoticeClass noticeClass;
};

const PinnedRow kCompanyRow{"company", "companyid", 70, NoticeClass::Company};
const PinnedRow kSystemRow{"system", "systemid", 5, NoticeClass::System};

class PinnedRowDots : public SessionEndings, public ::testing::WithParamInterface<std::tuple<Ending, PinnedRow>> {
protected:
    // The messages area on show after its first load; null when it did not come.
    TfmMessage* OpenMessages()
    {
        QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return Main().isVisible(); }, 5000))
            return nullptr;
        auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
        // The first load has to be over, or a dot could be read before the rows are filled in.
        if (!frame || !QTest::qWaitFor([&] { return !frame->FirstLoadPending(); }, 10000))
            return nullptr;
        return frame;
    }
    // Gives -1 for a missing row, so a check for 0 passes only when the row is there without a
    // dot.
    static int Dot(TfmMessage& frame, const char* peer)
    {
        const int row = frame.Model()->FindRow(QString::fromLatin1(peer));
        return row < 0 ? -1 : frame.Model()->Row(row).record.count;
    }
    // Counts the notices of the tested row's class: 1 while the pushed one is unseen, 0 once its
    // row has been opened.
    int NewInStore() const { return DbSystemMsgCount(static_cast<int>(std::get<1>(GetParam()).noticeClass)); }
};

TEST_P(PinnedRowDots, TheDotOfANoticeNeverOpenedOutlastsTheSessionAndGoesWhenTheRowIsOpened)
{
    const auto& [ending, pinned] = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    {
        // The inner block keeps this session's frame from being used after End(), when its window
        // may be gone; the frame is fetched again below.
        TfmMessage* shown = OpenMessages();
        ASSERT_NE(shown, nullptr);
        TfmMessage& frame = *shown;
        ASSERT_GT(Push(kNoticePush, {{"id1", "10002"}, {"msgtype", pinned.msgtype}, {"id2", "C10002"}}), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Dot(frame, pinned.peer) > 0; }, 20000)) << "the row's dot came";
        // Were this row the current conversation, the notice would arrive in an open box and its
        // dot would prove nothing about unopened notices.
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
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    ASSERT_EQ(frame.CurrentConversationId(), QString::fromLatin1(pinned.peer));
    auto* box = qobject_cast<TfmSystemMsgBox*>(frame.ShownBox());
    ASSERT_NE(box, nullptr);
    // One notice was pushed before the session ended, so exactly one panel is due after the new
    // login.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->Panels().size() == 1; }, 5000)) << "the box shows the notice";
    EXPECT_EQ(Dot(frame, pinned.peer), 0) << "opened, the dot goes";
    EXPECT_EQ(NewInStore(), 0) << "and the notice is seen";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

// Puts the ending first and then the row, so a case name finishes in _company or _system.
// googletest wants these names unique and made of letters, digits and underscores.
std::string EndingCaseName(const ::testing::TestParamInfo<std::tuple<Ending, PinnedRow>>& info)
{
    return EndingName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

// Three endings by two rows give six cases.
INSTANTIATE_TEST_SUITE_P(Endings, PinnedRowDots,
                         ::testing::Combine(::testing::Values(Ending::LogOff, Ending::Exit, Ending::Killed),
                                            ::testing::Values(kCompanyRow, kSystemRow)),
                         EndingCaseName);

}  // namespace
