// The conversation list over a temporary local store: which rows it shows and in what order,
// what a reload keeps, which box each kind of conversation opens, the menu and deleting.
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "chat/conversations/supportaccount.h"
#include "chat/sendmany/fmsendmultmsg.h"
#include "chat/sysmsg/systemmsgbox.h"
#include "core/base/inifile.h"
#include "core/data/settings.h"
#include "core/store/systemmsgstore.h"
#include "core/text/restext.h"
#include "shell/areas/mainrequest.h"
#include "shell/areas/recipienthooks.h"
#include "shell/richtext/richediturl.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/casename.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

int Shown(const QTextEdit* view, const QString& text)
{
    return int(view->toPlainText().count(text));
}

// The lines of the view that are exactly `text`.
int Lines(const QTextEdit* view, const QString& text)
{
    return int(view->toPlainText().split(QLatin1Char('\n')).count(text));
}

const TChatBox* BoxOf(const TConversationRow& row)
{
    return qobject_cast<const TChatBox*>(row.box.data());
}

class ConversationList : public ConversationStore {};

struct WelcomeCase {
    const char* name;
    bool systemConversation;
};

class ConversationWelcome : public ConversationStore, public ::testing::WithParamInterface<WelcomeCase> {};

TEST_P(ConversationWelcome, AUserWithoutConversationsIsGreetedBySupport)
{
    if (GetParam().systemConversation)
        Conversation(QStringLiteral("systemid"), 0, QStringLiteral("system"), 5);
    const QString support = QString::fromLatin1(TSettings::kDefaultSupportUserId);

    EXPECT_EQ(Order(), QStringList({QStringLiteral("systemid"), support}));
    const TConversationRow& row = RowOf(support);
    EXPECT_EQ(row.record.name, QStringLiteral("客服/Support"));
    EXPECT_EQ(row.record.senderid, QString::fromLatin1(TSettings::kDefaultSupportCardId));
    EXPECT_EQ(SelectedPeer(), support);
    EXPECT_EQ(row.preview, LoadResText(537));
    const auto* box = qobject_cast<TfmMsgBox*>(Frame().ShownBox());
    ASSERT_NE(box, nullptr) << "the welcome conversation is open";
    EXPECT_EQ(Shown(box->HistoryView(), LoadResText(537)), 1);
    testsupport::Screenshot(Frame(),
                            QStringLiteral("conversations_welcome_")
                                + QString::fromStdString(testsupport::CaseName(GetParam().name)));
    // Read by the sqlite3 shell, not by our store code.
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagedetail where fsStatus=0 and fsRemark='%1'")
                        .arg(LoadResText(537))),
              QStringLiteral("1"));
    EXPECT_EQ(Shell(QStringLiteral("select fsName from tbmessagelist where fsSenduserid='%1'").arg(support)),
              QStringLiteral("客服/Support"));
}

INSTANTIATE_TEST_SUITE_P(Stores, ConversationWelcome,
                         ::testing::Values(WelcomeCase{"empty store", false},
                                           WelcomeCase{"only the system conversation", true}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// A frame shown by a click paints before its list reads the stored rows, even when the read's
// time comes before the window could paint (the display server's expose comes late on a busy
// machine); then the rows come as in a frame never shown.
TEST_F(ConversationList, ShownFrameReadsItsRowsAfterItsFirstPaint)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("Alice"), 5);
    TfmMessage frame;
    frame.resize(900, 560);
    frame.setUpdatesEnabled(false);  // shown, but not painted yet
    frame.show();
    bool laterTimerRan = false;
    QTimer::singleShot(100, &frame, [&] { laterTimerRan = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterTimerRan; }, 5000));
    EXPECT_TRUE(frame.FirstLoadPending());
    EXPECT_EQ(frame.FindRow(QStringLiteral("p1")), -1);

    frame.setUpdatesEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.FirstLoadPending(); }, 5000));
    EXPECT_GE(frame.FindRow(QStringLiteral("p1")), 0);
}

TEST_F(ConversationList, SupportAccountComesFromTheSettingsWhenSet)
{
    TIniFile config(ProgramSettings().FileName());
    ASSERT_TRUE(config.WriteString("SETTINGS", "SUPPORTUSERID", QStringLiteral("helpdesk-1")));
    ASSERT_TRUE(config.WriteString("SETTINGS", "SUPPORTCOMPANY", QStringLiteral("某某公司")));
    EXPECT_EQ(Order(), QStringList({QStringLiteral("systemid"), QStringLiteral("helpdesk-1")}));
    EXPECT_EQ(RowOf(QStringLiteral("helpdesk-1")).record.remark, QStringLiteral("某某公司"));
    EXPECT_EQ(RowOf(QStringLiteral("helpdesk-1")).record.senderid,
              QString::fromLatin1(TSettings::kDefaultSupportCardId));
}

TEST_F(ConversationList, DeletingTheOnlyConversationBringsTheWelcomeBackWithANewMessage)
{
    const QString support = QString::fromLatin1(TSettings::kDefaultSupportUserId);
    Frame();
    Select(support);
    Frame().DeleteSelectedRow();
    EXPECT_EQ(Order(), QStringList({QStringLiteral("systemid")}));
    Frame().ReloadConversations();
    EXPECT_EQ(Order(), QStringList({QStringLiteral("systemid"), support}));
    EXPECT_EQ(SelectedPeer(), support);
    const auto* box = qobject_cast<TfmMsgBox*>(Frame().ShownBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Shown(box->HistoryView(), LoadResText(537)), 1) << "a new box with the one new message";
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagedetail")), QStringLiteral("1"));
}

struct PinnedCase {
    const char* name;
    int companies;
    QStringList pinned;
};

class ConversationPinned : public ConversationStore, public ::testing::WithParamInterface<PinnedCase> {};

TEST_P(ConversationPinned, PinnedRowsThenConversationsNewestFirstAndTheNewestOpen)
{
    g_CompanyCount = GetParam().companies;
    Conversation(QStringLiteral("a"), 0, QStringLiteral("A"), 30);
    Conversation(QStringLiteral("b"), 2, QStringLiteral("B"), 5);
    Conversation(QStringLiteral("c"), 0, QStringLiteral("C"), 60);
    EXPECT_EQ(Order(),
              GetParam().pinned + QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(Frame().PinnedRowCount(), GetParam().pinned.size());
    EXPECT_EQ(SelectedPeer(), QStringLiteral("b"));
    EXPECT_EQ(Frame().ShownBox(), RowOf(QStringLiteral("b")).box.data());
    EXPECT_TRUE(RowOf(QStringLiteral("b")).open);
    EXPECT_FALSE(RowOf(QStringLiteral("a")).box) << "a box is made only when its row opens";
}

INSTANTIATE_TEST_SUITE_P(
    Companies, ConversationPinned,
    ::testing::Values(PinnedCase{"no company", 0, {QStringLiteral("systemid")}},
                      PinnedCase{"one company", 1, {QStringLiteral("companyid"), QStringLiteral("systemid")}}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST_F(ConversationList, UnreadMessagesWaitInTheStoreUntilTheirRowOpensAndTheOpenBoxTakesItsOwnAtOnce)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 10);
    Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 5);
    ASSERT_EQ(SelectedPeer(), QStringLiteral("p2"));
    TfmBaseP* openBox = Frame().ShownBox();

    // A push for p1, never opened: its message stored unread and the row marked; then one for
    // the open p2.
    PersonMessage(QStringLiteral("p1"), QStringLiteral("m1"), 1, 1);
    ASSERT_EQ(DbMsgListSetLast(QStringLiteral("p1"), Noon() - 120'000, QStringLiteral("text of m1"), 1, -1, -1), 1);
    PersonMessage(QStringLiteral("p2"), QStringLiteral("m2"), 2, 1);
    ASSERT_EQ(DbMsgListSetLast(QStringLiteral("p2"), Noon() - 60'000, QStringLiteral("text of m2"), 1, -1, -1), 1);
    Frame().ReloadConversations();

    EXPECT_EQ(Order().mid(1), QStringList({QStringLiteral("p2"), QStringLiteral("p1")}));
    EXPECT_EQ(SelectedPeer(), QStringLiteral("p2")) << "the open row stays selected";
    EXPECT_EQ(Frame().ShownBox(), openBox);
    EXPECT_EQ(Shown(BoxOf(RowOf(QStringLiteral("p2")))->HistoryView(), QStringLiteral("text of m2")), 1)
        << "the box on show takes its messages at once";
    EXPECT_FALSE(RowOf(QStringLiteral("p1")).box) << "no box is made for a row the user has not opened";
    EXPECT_EQ(RowOf(QStringLiteral("p1")).record.count, 1) << "the dot comes from the stored count";
    EXPECT_EQ(Shell(QStringLiteral("select fsCount from tbmessagelist where fsSenduserid='p1'")), QStringLiteral("1"));
    EXPECT_EQ(Shell(QStringLiteral("select fsStatus from tbmessagedetail where fsChatid='m1'")), QStringLiteral("1"));

    // A restart finds the dot of the row never opened.
    frame_.reset();
    EXPECT_EQ(SelectedPeer(), QStringLiteral("p2"));
    EXPECT_EQ(RowOf(QStringLiteral("p1")).record.count, 1) << "still unread after a restart";
    EXPECT_FALSE(RowOf(QStringLiteral("p1")).box);

    Select(QStringLiteral("p1"));
    EXPECT_EQ(RowOf(QStringLiteral("p1")).record.count, 0);
    const TChatBox* p1Box = BoxOf(RowOf(QStringLiteral("p1")));
    ASSERT_NE(p1Box, nullptr);
    EXPECT_EQ(Frame().ShownBox(), p1Box);
    EXPECT_EQ(Shown(p1Box->HistoryView(), QStringLiteral("text of m1")), 1) << "built from the store";
    EXPECT_EQ(Shell(QStringLiteral("select fsCount from tbmessagelist where fsSenduserid='p1'")), QStringLiteral("0"));
    EXPECT_EQ(Shell(QStringLiteral("select fsStatus from tbmessagedetail where fsChatid='m1'")), QStringLiteral("0"));
    EXPECT_EQ(Frame().CurrentConversationId(), QStringLiteral("p1"));
    EXPECT_TRUE(RowOf(QStringLiteral("p1")).open);
    EXPECT_FALSE(RowOf(QStringLiteral("p2")).open);

    // Back to p2, a push for p1: its kept box takes the message when p1 opens again.
    Select(QStringLiteral("p2"));
    PersonMessage(QStringLiteral("p1"), QStringLiteral("m3"), 3, 1);
    ASSERT_EQ(DbMsgListSetLast(QStringLiteral("p1"), Noon(), QStringLiteral("text of m3"), 1, -1, -1), 1);
    Frame().ReloadConversations();
    EXPECT_EQ(RowOf(QStringLiteral("p1")).record.count, 1);
    Select(QStringLiteral("p1"));
    EXPECT_EQ(BoxOf(RowOf(QStringLiteral("p1"))), p1Box) << "the kept box";
    EXPECT_EQ(Shown(p1Box->HistoryView(), QStringLiteral("text of m3")), 1);
    EXPECT_EQ(Shown(p1Box->HistoryView(), QStringLiteral("text of m1")), 1);
    EXPECT_EQ(Shell(QStringLiteral("select fsStatus from tbmessagedetail where fsChatid='m3'")), QStringLiteral("0"));
}

TEST_F(ConversationList, OnlyTheRecentlyOpenedBoxesAndThoseWithWorkUnderWayAreKept)
{
    const int conversations = TfmMessage::kKeptBoxes + 4;
    for (int i = 0; i < conversations; ++i)
        Conversation(QStringLiteral("p%1").arg(i), 0, QStringLiteral("名%1").arg(i), 100 - i);
    // The newest (the last made) is open; open the others from the oldest up.
    ASSERT_EQ(SelectedPeer(), QStringLiteral("p%1").arg(conversations - 1));
    Select(QStringLiteral("p0"));
    auto* typedIn = qobject_cast<TChatBox*>(Frame().ShownBox());
    ASSERT_NE(typedIn, nullptr);
    QTest::keyClicks(typedIn->InputEdit(), QStringLiteral("draft"));
    for (int i = 1; i < conversations - 1; ++i)
        Select(QStringLiteral("p%1").arg(i));

    const QList<TfmBaseP*> boxes = Frame().ConversationBoxes();
    EXPECT_EQ(boxes.size(), TfmMessage::kKeptBoxes + 1) << "the kept ones and the one with typed text";
    EXPECT_EQ(boxes.first(), Frame().ShownBox());
    EXPECT_EQ(boxes.first(), RowOf(QStringLiteral("p%1").arg(conversations - 2)).box.data());
    EXPECT_TRUE(boxes.contains(typedIn)) << "a box with text not sent stays";
    EXPECT_FALSE(RowOf(QStringLiteral("p1")).box) << "the oldest opened went";
    EXPECT_FALSE(RowOf(QStringLiteral("p%1").arg(conversations - 1)).box);

    // A row whose box went opens again from the store.
    PersonMessage(QStringLiteral("p1"), QStringLiteral("m1"), 1, 0);
    Select(QStringLiteral("p1"));
    const TChatBox* again = BoxOf(RowOf(QStringLiteral("p1")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Shown(again->HistoryView(), QStringLiteral("text of m1")), 1);
    EXPECT_EQ(typedIn->InputEdit()->toPlainText(), QStringLiteral("draft"));
}

TEST_F(ConversationList, TheFirstOpenShowsEveryUnreadMessageWhenMoreThanAPage)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 10, 1);
    for (int sn = 1; sn <= 15; ++sn)
        PersonMessage(QStringLiteral("p1"), QStringLiteral("m%1").arg(sn), sn, 1);
    const auto* box = qobject_cast<TfmMsgBox*>(Frame().ShownBox());
    ASSERT_NE(box, nullptr);
    for (int sn = 1; sn <= 15; ++sn)
        EXPECT_EQ(Lines(box->HistoryView(), QStringLiteral("text of m%1").arg(sn)), 1) << sn;
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagedetail where fsStatus=1")), QStringLiteral("0"));
}

TEST_F(ConversationList, DeletingTheOpenRowOpensTheNewestAndAReloadKeepsIt)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 30);
    Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 20);
    Conversation(QStringLiteral("p3"), 0, QStringLiteral("王五"), 10);
    Select(QStringLiteral("p1"));
    const QPointer<TfmBaseP> box = RowOf(QStringLiteral("p1")).box;
    Frame().DeleteSelectedRow();
    EXPECT_FALSE(box);
    EXPECT_EQ(SelectedPeer(), QStringLiteral("p3")) << "the first conversation row";
    EXPECT_EQ(Frame().ShownBox(), RowOf(QStringLiteral("p3")).box.data());
    Frame().ReloadConversations();
    EXPECT_EQ(SelectedPeer(), QStringLiteral("p3"));
    EXPECT_EQ(Order(), QStringList({QStringLiteral("systemid"), QStringLiteral("p3"), QStringLiteral("p2")}));
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagelist where fsSenduserid='p1'")), QStringLiteral("0"));
}

struct KindCase {
    const char* name;
    int kind;
    const char* box;  // "person", "group" or "" for none
    int boxKind;      // the person box's chat kind or the group box's group kind
};

class ConversationKinds : public ConversationStore, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ConversationKinds, EachKindOpensItsBox)
{
    Conversation(QStringLiteral("x"), GetParam().kind, QStringLiteral("名字"), 5);
    ASSERT_EQ(SelectedPeer(), QStringLiteral("x"));
    TfmBaseP* box = RowOf(QStringLiteral("x")).box.data();
    const QString expected = QString::fromLatin1(GetParam().box);
    if (expected == QStringLiteral("person")) {
        auto* person = qobject_cast<TfmMsgBox*>(box);
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->ChatKind(), GetParam().boxKind);
        EXPECT_EQ(person->PeerId(), QStringLiteral("x"));
    } else if (expected == QStringLiteral("group")) {
        auto* group = qobject_cast<TfmMsgGroupBox*>(box);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GroupKind(), GetParam().boxKind);
    } else {
        EXPECT_EQ(box, nullptr);
        EXPECT_EQ(Frame().ShownBox(), nullptr);
    }
    EXPECT_EQ(Frame().ShownBox(), box);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConversationKinds,
                         ::testing::Values(KindCase{"person", 0, "person", 0}, KindCase{"department", 1, "group", 1},
                                           KindCase{"group", 2, "group", 2},
                                           KindCase{"company discussion", 3, "group", 2},
                                           KindCase{"fixed group", 4, "group", 4},
                                           KindCase{"organisation member", 10, "person", 10},
                                           KindCase{"group member", 11, "person", 11},
                                           KindCase{"card view", 12, "person", 12}, KindCase{"unknown kind", 7, "", 0}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST_F(ConversationList, TheMenuOffersDeletingOnlyForConversationsAndAllOnlyAboveTwoRows)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 30);
    Frame();
    const auto offered = [&] {
        Frame().RowMenuPopup();
        return std::pair(Frame().DeleteRowAction()->isVisible(), Frame().DeleteAllRowsAction()->isVisible());
    };
    Select(QStringLiteral("systemid"));
    EXPECT_EQ(offered(), std::pair(false, false));
    Select(QStringLiteral("p1"));
    EXPECT_EQ(offered(), std::pair(true, false)) << "two rows";
    Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 20);
    Frame().ReloadConversations();
    Select(QStringLiteral("p1"));
    EXPECT_EQ(offered(), std::pair(true, true));
    Frame().ConversationList()->selectionModel()->clearSelection();
    EXPECT_EQ(offered(), std::pair(false, false));
}

TEST_F(ConversationList, DeleteAllAsksFirstAndLeavesOnlyThePinnedRows)
{
    g_CompanyCount = 1;
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 30);
    Conversation(QStringLiteral("g1"), 2, QStringLiteral("群"), 20);
    PersonMessage(QStringLiteral("p1"), QStringLiteral("m1"), 1, 0);
    Frame();
    const QPointer<TfmBaseP> groupBox = RowOf(QStringLiteral("g1")).box;
    ASSERT_TRUE(groupBox);

    asked_->infoAnswers = {2};
    Frame().DeleteAllRows();
    ASSERT_EQ(asked_->asked.size(), 1u);
    EXPECT_EQ(asked_->asked[0].text, LoadResText(538));
    EXPECT_EQ(Rows().Count(), 4) << "Cancel changes nothing";

    asked_->infoAnswers = {1};
    Frame().DeleteAllRows();
    EXPECT_EQ(Order(), QStringList({QStringLiteral("companyid"), QStringLiteral("systemid")}));
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_FALSE(groupBox) << "the boxes go with their rows";
    EXPECT_NE(qobject_cast<TfmSystemMsgBox*>(Frame().ShownBox()), nullptr);
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagelist")), QStringLiteral("0"));
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbmessagedetail")), QStringLiteral("0"));
}

TEST_F(ConversationList, APinnedRowKeepsItsDotAfterABackgroundOpenUntilSelected)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 30);
    ASSERT_EQ(DbSystemMsgSave(1, QStringLiteral("u7"), 1, 0, QString()), 1);
    Frame();
    const int system = Rows().FindRow(QStringLiteral("systemid"));
    EXPECT_GT(Rows().Row(system).record.count, 0);
    auto* box = qobject_cast<TfmSystemMsgBox*>(Rows().Row(system).box.data());
    ASSERT_NE(box, nullptr) << "loaded in the background";
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(Rows().Row(system).open);

    Frame().ReloadConversations();
    EXPECT_GT(Rows().Row(system).record.count, 0) << "the unseen dot stays";
    EXPECT_EQ(DbSystemMsgCount(1), 1) << "and the notice is still new in the store";
    EXPECT_EQ(SelectedPeer(), QStringLiteral("p1"));

    Select(QStringLiteral("systemid"));
    EXPECT_EQ(Rows().Row(system).record.count, 0);
    EXPECT_EQ(DbSystemMsgCount(1), 0) << "shown, the notice is seen";
    EXPECT_EQ(Frame().ShownBox(), box);
    Frame().ReloadConversations();
    EXPECT_EQ(SelectedPeer(), QStringLiteral("systemid")) << "a reload keeps the open pinned row";
}

// A pinned row counts its new notices however they came: pushed while the list is shown, or
// stored before the login and waiting when the list is first made, which the main window asks
// at once for its first unread conversation. The row keeps its dot until the user selects it.
TEST_F(ConversationList, APinnedRowCountsItsNewNoticesPushedOrWaitingAtTheLogin)
{
    struct Case {
        const char* name;
        bool company;   // company notices (an approval) or system notices
        bool waiting;   // stored before the list was made, or pushed while it is shown
        int companies;  // the user's companies: with none, the system row is the top row
    };
    const Case cases[] = {
        {"company notices waiting at the login", true, true, 1},
        {"company notices pushed while logged in", true, false, 1},
        {"system notices waiting at the login, no company", false, true, 0},
        {"system notices waiting at the login, with a company", false, true, 1},
        {"system notices pushed while logged in", false, false, 1},
    };
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 30);
    int batch = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_.reset();
        g_CompanyCount = c.companies;
        ++batch;
        const auto store = [&] {
            for (int i = 0; i < 3; ++i) {
                const QString id = QStringLiteral("D%1-%2").arg(batch).arg(i);
                ASSERT_EQ(DbSystemMsgSave(c.company ? 70 : 2, id, c.company ? 2 : 1, Noon() - i * 1000, QString()), 1);
            }
        };
        if (c.waiting) {
            store();
            frame_ = std::make_unique<TfmMessage>();
            frame_->resize(900, 560);
            frame_->show();
            frame_->OpenUnreadConversation();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->FirstLoadPending(); }, 5000));
        } else {
            Frame();
            store();
            Frame().ReloadConversations(QStringLiteral("D%1-0").arg(batch));
        }
        const QString pinned = c.company ? QStringLiteral("companyid") : QStringLiteral("systemid");
        EXPECT_EQ(RowOf(pinned).record.count, 3) << "the row shows no dot";
        EXPECT_EQ(SelectedPeer(), QStringLiteral("p1"));
        if (c.companies > 0) {
            EXPECT_EQ(RowOf(c.company ? QStringLiteral("systemid") : QStringLiteral("companyid")).record.count, 0);
        }

        Frame().ReloadConversations();
        EXPECT_EQ(RowOf(pinned).record.count, 3) << "a reload takes the dot";
        EXPECT_EQ(DbSystemMsgCount(c.company ? 2 : 1), 3) << "a reload behind the list marked them seen";
        Select(pinned);
        EXPECT_EQ(RowOf(pinned).record.count, 0);
        EXPECT_EQ(DbSystemMsgCount(c.company ? 2 : 1), 0) << "the notices are still new in the store";
    }
}

TEST_F(ConversationList, DownAndUpMoveTheSelectionAndOpenTheRowAsAClickDoes)
{
    Conversation(QStringLiteral("a"), 0, QStringLiteral("A"), 30);
    Conversation(QStringLiteral("b"), 2, QStringLiteral("B"), 5);
    Conversation(QStringLiteral("c"), 0, QStringLiteral("C"), 60);
    QListView* list = Frame().ConversationList();
    ASSERT_EQ(SelectedPeer(), QStringLiteral("b"));
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    // The keys go where the user's click left the focus.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(Rows().index(Rows().FindRow(QStringLiteral("b")))).center());

    const struct {
        Qt::Key key;
        const char* peer;
    } steps[] = {
        {Qt::Key_Down, "a"}, {Qt::Key_Down, "c"}, {Qt::Key_Down, "c"},  // the last row stays
        {Qt::Key_Up, "a"},   {Qt::Key_Up, "b"},   {Qt::Key_Up, "systemid"}, {Qt::Key_Up, "systemid"},
    };
    for (const auto& step : steps) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        const QString peer = QString::fromLatin1(step.peer);
        ASSERT_EQ(SelectedPeer(), peer);
        EXPECT_EQ(Frame().CurrentConversationId(), peer);
        EXPECT_TRUE(RowOf(peer).open) << step.peer;
        EXPECT_EQ(Frame().ShownBox(), RowOf(peer).box.data()) << step.peer;
        EXPECT_NE(Frame().ShownBox(), nullptr) << step.peer;
    }
}

TEST_F(ConversationList, OpenChatAddsOrUpdatesTheRowAndOpensOneBoxPerConversation)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("旧名"), 30);
    PersonMessage(QStringLiteral("p1"), QStringLiteral("m1"), 1, 0);
    const auto open = [&](const QString& peer, int kind, const QString& name) {
        auto chat = std::make_unique<tagOneSendMsgParam>();
        chat->peerId = peer;
        chat->displayName = name;
        chat->chatKind = kind;
        chat->text1 = QStringLiteral("card-new");
        Frame().OpenChat(std::move(chat));
        return Frame().ShownBox();
    };
    Frame();
    auto* person = qobject_cast<TfmMsgBox*>(open(QStringLiteral("p1"), 10, QStringLiteral("张三")));
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->ChatKind(), 10);
    EXPECT_EQ(person->DisplayName(), QStringLiteral("张三"));
    EXPECT_EQ(Shown(person->HistoryView(), QStringLiteral("text of m1")), 1);
    EXPECT_EQ(Shell(QStringLiteral("select fsName||','||fsSenderid||','||fsSendertype from tbmessagelist where "
                                   "fsSenduserid='p1'")),
              QStringLiteral("张三,card-new,10"));

    auto* group = qobject_cast<TfmMsgGroupBox*>(open(QStringLiteral("g9"), 3, QStringLiteral("新群")));
    ASSERT_NE(group, nullptr) << "a peer without a row gets one, at the top";
    EXPECT_EQ(group->GroupKind(), 2);
    EXPECT_EQ(Order(), QStringList({QStringLiteral("systemid"), QStringLiteral("g9"), QStringLiteral("p1")}));
    EXPECT_EQ(SelectedPeer(), QStringLiteral("g9"));
    EXPECT_EQ(open(QStringLiteral("p1"), 10, QStringLiteral("张三")), person) << "kept and brought to the front";

    // A dropped file goes to the box on show, and only a person box takes files.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(10485761));
    f.close();
    open(QStringLiteral("g9"), 3, QStringLiteral("新群"));
    Frame().SendDroppedFile(path);
    EXPECT_TRUE(asked_->asked.empty());
    open(QStringLiteral("p1"), 10, QStringLiteral("张三"));
    Frame().SendDroppedFile(path);
    EXPECT_EQ(asked_->asked.size(), 1u) << "the person box took it (and refused its size)";
}

// Chips that only keep the lines they were given.
class LineChips final : public IRecipientChips {
public:
    LineChips(QWidget* parent, QStringList& lines) : widget_(new QWidget(parent)), lines_(lines) {}
    QWidget* Widget() override { return widget_; }
    void SetColumns(int) override {}
    void AddUsers(const QStringList& lines) override { lines_ << lines; }
    std::optional<QStringList> GetUserIds() const override { return std::nullopt; }
    QString GetUserName(const QString&) const override { return {}; }
    void Clear() override { lines_.clear(); }
    void Relayout() override {}

private:
    QWidget* widget_;
    QStringList& lines_;
};

class ConversationSendToMany : public ConversationStore {
protected:
    void SetUp() override
    {
        ConversationStore::SetUp();
        SetRecipientPickerFactories(nullptr, [this](QWidget* parent) -> std::unique_ptr<IRecipientChips> {
            ++chipsMade_;
            return std::make_unique<LineChips>(parent, chipLines_);
        });
    }
    void TearDown() override
    {
        ConversationStore::TearDown();
        SetRecipientPickerFactories(nullptr, nullptr);
    }
    bool FrameShown() { return Frame().SendToMany() && Frame().SendToMany()->isVisible(); }
    QStringList ListedGroups()
    {
        QStringList ids;
        const QStandardItemModel* model = Frame().SendToMany()->ListModel();
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->item(row)->text();
        return ids;
    }

    QStringList chipLines_;
    int chipsMade_ = 0;
};

TEST_F(ConversationSendToMany, EachAskShowsTheOneFrameInPlaceOfTheList)
{
    ASSERT_EQ(Frame().SendToMany(), nullptr) << "made only when first asked";
    Frame().ShowSendToCards({QStringLiteral("u1=张三"), QStringLiteral("u2=李四")});
    ASSERT_TRUE(FrameShown());
    EXPECT_FALSE(Frame().MainPane()->isVisible());
    TfmSendMultMsg* frame = Frame().SendToMany();
    EXPECT_EQ(frame->SendMode, TfmSendMultMsg::SendTo::Contacts);
    EXPECT_EQ(chipLines_, QStringList({QStringLiteral("u1=张三"), QStringLiteral("u2=李四")}));

    Frame().ShowSendToGroups({QStringLiteral("G1=产品组"), QStringLiteral("G2=测试组")});
    EXPECT_EQ(Frame().SendToMany(), frame);
    EXPECT_EQ(frame->SendMode, TfmSendMultMsg::SendTo::Groups);
    EXPECT_EQ(ListedGroups(), QStringList({QStringLiteral("产品组"), QStringLiteral("测试组")}));

    Frame().ShowSendToGroupsKeepFirst(
        {QStringLiteral("G1=产品组"), QStringLiteral("m1=王五"), QStringLiteral("m2=赵六")});
    EXPECT_EQ(Frame().SendToMany(), frame);
    EXPECT_EQ(frame->SendMode, TfmSendMultMsg::SendTo::GroupMembers);
    EXPECT_EQ(frame->HeldGroupId, QStringLiteral("G1"));
    EXPECT_EQ(ListedGroups(), QStringList({QStringLiteral("王五"), QStringLiteral("赵六")}));
    EXPECT_EQ(chipsMade_, 1);
}

TEST_F(ConversationSendToMany, BackShowsTheListReloadedAndClearsTheDot)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 30);
    QList<TRequestKind> kinds;
    Frame().OnRequest = [&](TFrameRequest& r) { kinds.append(r.kind); };
    TfmBaseP* open = Frame().ShownBox();
    Frame().OpenSendToMany();
    ASSERT_TRUE(FrameShown());
    Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 5, 1);
    Frame().ReloadConversations();
    EXPECT_EQ(kinds, QList<TRequestKind>({MainRequest::ShowMessagesDot}))
        << "a message while the frame shows lights the dot";
    Frame().SendToMany()->BackClick();
    EXPECT_FALSE(FrameShown());
    EXPECT_TRUE(Frame().MainPane()->isVisible());
    EXPECT_EQ(kinds, QList<TRequestKind>({MainRequest::ShowMessagesDot, MainRequest::ClearMessagesDot}));
    EXPECT_EQ(Frame().ShownBox(), open);

    // A chat asked for brings the list back too.
    Frame().OpenSendToMany();
    auto chat = std::make_unique<tagOneSendMsgParam>();
    chat->peerId = QStringLiteral("p2");
    chat->displayName = QStringLiteral("李四");
    Frame().OpenChat(std::move(chat));
    EXPECT_FALSE(FrameShown());
    EXPECT_EQ(SelectedPeer(), QStringLiteral("p2"));
}

}  // namespace
