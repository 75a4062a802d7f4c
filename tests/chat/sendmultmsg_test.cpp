// The send-to-many frame against the stand-in: one person message to many contacts, one group
// message per group, one to chosen members of a group; failures, late answers, files.
#include "cards/pickers/recipientpickers.h"
#include "cards/pickers/userlistview.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "chat/boxes/sendkey.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "chat/emoji/emojidict.h"
#include "chat/emojipanel/emojipanel.h"
#include "chat/emojipanel/emojisheet.h"
#include "chat/richtext/emojiobjects.h"
#include "chat/sendmany/fmsendmultmsg.h"
#include "chat/sendmany/sendmanyrules.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/base/timeutil.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/seams/clock.h"
#include "core/store/conversationstore.h"
#include "core/text/restext.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/pushes/recvstore.h"
#include "shell/areas/recipienthooks.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/richtext/richediturl.h"
#include "tests/chat/livechat.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <tuple>

#include <gtest/gtest.h>

namespace {

using conntest::Pump;

// Chips as a plain list, so the frame's tests need no card collection.
class FakeChips final : public IRecipientChips {
public:
    // The widget belongs to the parent it is given; the fake keeps a plain pointer and does not
    // delete it. FakePicker below does the same.
    explicit FakeChips(QWidget* parent) : widget_(new QWidget(parent)) {}
    QWidget* Widget() override { return widget_; }
    void SetColumns(int columns) override { this->columns = columns; }
    // Takes lines of the form "id=name" and keeps ids and names in step, so that one index serves
    // both lists. A line without an id and an id already there are dropped, which keeps the first
    // name given for an id.
    void AddUsers(const QStringList& lines) override
    {
        for (const QString& line : lines) {
            const QString id = line.section(u'=', 0, 0);
            if (!id.isEmpty() && !ids.contains(id)) {
                ids << id;
                // Taken from the first '=' to the end, so a name that holds a '=' itself stays
                // whole: "u1=a=b" gives the name "a=b".
                names << line.section(u'=', 1);
            }
        }
    }
    std::optional<QStringList> GetUserIds() const override
    {
        // No recipients is nullopt and not an empty list, so a caller tells the two states apart
        // by the optional alone.
        return ids.isEmpty() ? std::nullopt : std::optional<QStringList>(ids);
    }
    QString GetUserName(const QString& id) const override
    {
        const qsizetype i = ids.indexOf(id);
        return i < 0 ? QString() : names[i];
    }
    void Clear() override
    {
        // Both lists go together; clearing one would leave GetUserName pairing ids with the wrong
        // names.
        ids.clear();
        names.clear();
    }
    void Relayout() override {}

    // Public so that a test can read which recipients the frame has put in.
    QStringList ids;
    QStringList names;
    int columns = 0;

private:
    QWidget* widget_;
};

// Plays the field in which an account can be typed. A test sets both the verdict and the text
// before a send: the frame asks for the verdict with CheckTypedAccount and reads the text with
// GetTypedAccount.
class FakePicker final : public IRecipientPicker {
public:
    explicit FakePicker(QWidget* parent) : widget_(new QWidget(parent)) {}
    QWidget* Widget() override { return widget_; }
    int CheckTypedAccount() override { return typedResult; }
    QString GetTypedAccount() const override { return typed; }

    // As the tests use it, 0 leaves the send as it is, 1 has the typed account join the chips and
    // -1 stops the send.
    int typedResult = 0;
    QString typed;

private:
    QWidget* widget_;
};

// The pickers the frame makes, for the test to look at.
struct MadePickers {
    // Plain pointers to objects that the frame owns: they hang once the frame is gone. The
    // factories overwrite them, so a further frame made with the fakes takes them over from
    // frame_.
    FakeChips* chips = nullptr;
    FakePicker* picker = nullptr;
};

class SendToMany : public chattest::LiveChat {
protected:
    void SetUp() override
    {
        LiveChat::SetUp();
        // gtest goes on in a derived SetUp after the base has skipped or failed, so this has to
        // stop by itself before it touches the service.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Remembered only from here on; a null value tells TearDown that the folder was never
        // replaced.
        previousData_ = g_DataFolder;
        g_DataFolder = data_.path() + u'/';
        // The factories have to be in place before the frame is made, since the frame gets its
        // picker and chips from them.
        SetRecipientPickerFactories(
            [this](QWidget* parent) -> std::unique_ptr<IRecipientPicker> {
                auto p = std::make_unique<FakePicker>(parent);
                // The plain pointer is noted before ownership passes to the frame with the return.
                made_.picker = p.get();
                return p;
            },
            [this](QWidget* parent) -> std::unique_ptr<IRecipientChips> {
                auto c = std::make_unique<FakeChips>(parent);
                made_.chips = c.get();
                return c;
            });
        frame_ = std::make_unique<TfmSendMultMsg>();
    }
    void TearDown() override
    {
        // The frame goes first, while the service, the data folder and the fixture that the
        // factories captured are still there. The factories are then cleared, because they hold
        // this fixture's address and would outlive it.
        frame_.reset();
        SetRecipientPickerFactories(nullptr, nullptr);
        if (!previousData_.isNull())
            g_DataFolder = previousData_;
        LiveChat::TearDown();
    }

    void Type(const QString& text) { frame_->Input()->setPlainText(text); }
    QList<QJsonObject> Chats(int command) const
    {
        QList<QJsonObject> out;
        for (const QJsonValue& v : server_->Control({{"op", "events"}})["events"].toArray()) {
            if (v["type"].toString() == "chat" && v["command"].toInt() == command)
                out << v.toObject();
        }
        return out;
    }
    // The recipients text of a frame as Python's json reads it.
    static QString PythonJson(const QString& text)
    {
        const auto r = testsupport::Run(
            QStringLiteral("python3"),
            {"-c", "import json,sys; print(json.dumps(json.loads(sys.stdin.read()), sort_keys=True))"}, text.toUtf8());
        return QString::fromUtf8(r.out).trimmed();
    }
    // The texts of the information boxes so far. The list grows over the whole test, so a test
    // that wants just the next ones clears prompter_.asked first.
    QStringList InfoTexts() const
    {
        QStringList out;
        for (const auto& q : prompter_.asked) {
            if (q.kind == "info")
                out << q.text;
        }
        return out;
    }
    QString LogText() const { return frame_->Log()->toPlainText(); }

    QTemporaryDir data_;
    QString previousData_;
    MadePickers made_;
    testsupport::ScriptedPrompter prompter_;
    // Declared last and so destroyed first, before the prompter and the folder it may use.
    std::unique_ptr<TfmSendMultMsg> frame_;
};

TEST_F(SendToMany, CardsGoOutAsOnePersonMessageAndTheUndeliveredAreNamed)
{
    // The service takes the message but reports u2 as not reached, which is a partial failure and
    // not a refused send.
    server_->Control({{"op", "fail_recipient"}, {"id", "u2"}});
    frame_->SetCardRecipients({"u1=张三", "u2=李四", "u3=王五"});
    Type(QStringLiteral("  大家好  "));
    frame_->SendInputText();

    const auto chats = Chats(31001);
    ASSERT_EQ(chats.size(), 1);
    EXPECT_EQ(PythonJson(chats[0]["recvers"].toString()), QStringLiteral(R"(["u1", "u2", "u3"])"));
    const QString content = PythonJson(chats[0]["content"].toString());
    // These escapes are 大家好 as Python writes it; the closing quote right after them shows that the
    // blanks around the typed text were cut off.
    EXPECT_TRUE(content.contains(QStringLiteral("\"content\": \"\\u5927\\u5bb6\\u597d\""))) << content.toStdString();
    ASSERT_EQ(InfoTexts().size(), 1);
    // The box holds a heading, a line of twenty dashes and then the names. The service knows the
    // recipient as u2, so the name 李四 has to come from the chips.
    EXPECT_EQ(InfoTexts()[0], LoadResText(5200) + "\n" + QString(20, u'-') + "\n李四");
    EXPECT_TRUE(LogText().startsWith(LoadResText(550))) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains(QStringLiteral("大家好")));
    // The input is emptied although one recipient was not reached: the message itself went out.
    EXPECT_TRUE(frame_->Input()->toPlainText().isEmpty());
}

TEST_F(SendToMany, GroupsGetOneMessageEachAndTheRefusedOneIsNamed)
{
    // One code for each message in turn: the first group's is refused, the other two are accepted.
    server_->Control({{"op", "results"}, {"codes", QJsonArray{-1, 0, 0}}});
    frame_->SetGroupList({"G1=产品讨论组", "G2=测试小组", "G3=公开交流群"});
    EXPECT_EQ(frame_->SendMode, TfmSendMultMsg::SendTo::Groups);
    frame_->SelectAll()->setChecked(true);
    // setChecked does not emit clicked, so the click's handler is called by hand. It ticks the
    // rows, and AddCheckedClick then turns the ticked rows into chips.
    frame_->SelectAllClick();
    frame_->AddCheckedClick();
    Type(QStringLiteral("通知"));
    frame_->SendInputText();

    const auto chats = Chats(31002);
    ASSERT_EQ(chats.size(), 3);
    QStringList groups;
    for (const auto& c : chats) {
        groups << c["group"].toString();
        // An empty list of recipients goes with the group's id: the message is for the whole group
        // and not for chosen members.
        EXPECT_EQ(PythonJson(c["recvers"].toString()), QStringLiteral("[]"));
    }
    EXPECT_EQ(groups, (QStringList{"G1", "G2", "G3"}));
    // The messages go out in one burst, yet their keys have to rise strictly, or two of them could
    // not be told apart when their answers come.
    EXPECT_LT(chats[0]["key"].toDouble(), chats[1]["key"].toDouble());
    EXPECT_LT(chats[1]["key"].toDouble(), chats[2]["key"].toDouble());
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(5200) + "\n" + QString(20, u'-') + "\n产品讨论组"});
    // The refusal of the first group neither stops the other two nor leads to another line in the
    // log.
    EXPECT_EQ(LogText().count(QStringLiteral("通知")), 1) << "logged once";
}

TEST_F(SendToMany, MembersOfTheHeldGroupGoInOneMessage)
{
    // The first line is the group itself and becomes the held group; the three lines after it are
    // the members, hence three rows in the list.
    frame_->SetGroupListKeepFirst({"G1=产品讨论组", "u1=甲", "u2=乙", "u3=丙"});
    EXPECT_EQ(frame_->SendMode, TfmSendMultMsg::SendTo::GroupMembers);
    EXPECT_EQ(frame_->HeldGroupId, QStringLiteral("G1"));
    ASSERT_EQ(frame_->ListModel()->rowCount(), 3);
    // Rows 0 and 2 are u1 and u3; row 1 stays unticked to show that AddCheckedClick takes over
    // just the ticked ones.
    frame_->ListModel()->item(0)->setCheckState(Qt::Checked);
    frame_->ListModel()->item(2)->setCheckState(Qt::Checked);
    frame_->AddCheckedClick();
    EXPECT_EQ(made_.chips->ids, (QStringList{"u1", "u3"}));
    Type(QStringLiteral("开会"));
    frame_->SendInputText();
    const auto chats = Chats(31002);
    ASSERT_EQ(chats.size(), 1);
    EXPECT_EQ(chats[0]["group"].toString(), QStringLiteral("G1"));
    // Members of a group are sent as objects with an id and a type, while a message to persons
    // carries plain ids.
    EXPECT_EQ(PythonJson(chats[0]["recvers"].toString()),
              QStringLiteral(R"([{"id": "u1", "type": 0}, {"id": "u3", "type": 0}])"));
    EXPECT_TRUE(LogText().contains(QStringLiteral("开会")));
    EXPECT_TRUE(InfoTexts().isEmpty());
}

TEST_F(SendToMany, ARoundOfGroupSendsLeavesTheHeldGroupAlone)
{
    // The first call leaves G1 as the held group, the second turns the frame to whole groups. The
    // sends must take their targets from the chips and neither use nor overwrite the held id.
    frame_->SetGroupListKeepFirst({"G1=产品讨论组", "u1=甲"});
    frame_->SetGroupList({"G2=测试小组", "G3=公开交流群"});
    ASSERT_EQ(frame_->SendMode, TfmSendMultMsg::SendTo::Groups);
    frame_->SelectAll()->setChecked(true);
    frame_->SelectAllClick();
    frame_->AddCheckedClick();
    Type(QStringLiteral("通知"));
    frame_->SendInputText();
    const auto chats = Chats(31002);
    ASSERT_EQ(chats.size(), 2);
    EXPECT_EQ(chats[0]["group"].toString(), QStringLiteral("G2"));
    EXPECT_EQ(chats[1]["group"].toString(), QStringLiteral("G3"));
    EXPECT_EQ(frame_->HeldGroupId, QStringLiteral("G1"));
}

// The local clock runs hours ahead of the service's: the log shows the service's time while
// the message key stays the local time.
class ShiftedClock final : public IClock {
public:
    // Adds a fixed shift to the real time, so the clock still runs while the test waits.
    explicit ShiftedClock(qint64 shiftMs) : shiftMs_(shiftMs) {}
    QDateTime Now() const override { return QDateTime::currentDateTime().addMSecs(shiftMs_); }

private:
    qint64 shiftMs_;
};

TEST_F(SendToMany, TheLogShowsTheServicesTimeAndTheKeyTheLocalClock)
{
    constexpr qint64 shift = 5 * 3600 * 1000;
    // The seam keeps a pointer to this local object, so it has to be taken out again before the
    // test returns.
    const ShiftedClock clock(shift);
    const std::int64_t offset = g_ServerTimeOffsetMs.load();
    SetClock(&clock);
    // The offset equals the shift, so the local time less the offset is the real time. With 5
    // hours, or 18,000,000 ms, a mix-up of the two cannot hide in the time the send takes.
    g_ServerTimeOffsetMs = shift;
    frame_->SetCardRecipients({"u1=张三"});
    Type(QStringLiteral("对时"));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    frame_->SendInputText();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Both globals are put back before the first assertion, since a failed ASSERT returns at once
    // and would leave them shifted for later tests.
    SetClock(nullptr);
    g_ServerTimeOffsetMs = offset;

    const auto chats = Chats(31001);
    ASSERT_EQ(chats.size(), 1);
    const auto key = static_cast<qint64>(chats[0]["key"].toDouble());
    // before and after are real times, so the key, which follows the shifted clock, must lie
    // between them once the shift is added.
    EXPECT_GE(key, before + shift);
    EXPECT_LE(key, after + shift);
    // The header reads as the chat boxes' own headers do: "我 ", the time, and the text below.
    const auto header = [](qint64 ms) { return LoadResText(550) + UnixMsToDateTime(ms).toString("HH:mm:ss") + u'\n'; };
    // The log shows whole seconds. The second may turn during the send, so the header may match
    // the time before it or the time after it.
    EXPECT_TRUE(LogText().startsWith(header(before)) || LogText().startsWith(header(after))) << LogText().toStdString();
}

// The first send's wait times out; its answer comes while the second waits and must neither
// end that wait nor make it fail.
TEST_F(SendToMany, ALateAnswerDoesNotEndTheNextWait)
{
    frame_->SetCardRecipients({"u1=张三"});
    // The wait ends after 300 ms while the answer takes a whole second, so the first send is sure
    // to time out. The default is static and holds beyond this frame, which is why it is raised
    // again before the second send.
    TfrmShowInfo::SetDefaultTimeoutMs(300);
    Delay(1.0);
    Type(QStringLiteral("first"));
    frame_->SendInputText();
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(558)}) << "the wait ended without an answer";
    Delay(0);
    TfrmShowInfo::SetDefaultTimeoutMs(30000);
    // Drops the first send's notice, so that an empty list below speaks for the second send alone.
    prompter_.asked.clear();
    Type(QStringLiteral("second"));
    frame_->SendInputText();
    EXPECT_TRUE(InfoTexts().isEmpty()) << InfoTexts().join(" | ").toStdString();
    // The service received both messages: the timeout ended the wait for the first, not the
    // message.
    EXPECT_EQ(Chats(31001).size(), 2);
    // The late answer still found its own entry and removed it, so nothing is left waiting.
    EXPECT_EQ(PendingTcpMsgCount(), 0);
}

// The frame closed while its message waits for the answer: the message went out, so the
// answer still stores it, once, and nothing runs on in the gone frame.
TEST_F(SendToMany, AMessageAnsweredAfterTheFrameClosedIsStillStored)
{
    TESV_NEED_TOOL(QStringLiteral("sqlite3"));
    TdmOtherStore store(g_DataFolder);
    ASSERT_TRUE(store.OpenLocalDb());
    // Without a receiving store an answer would have nowhere to put the message. It works on the
    // local store opened just above, in the fixture's temporary folder.
    ctl_->State()->SetRecvStore(std::make_shared<TTcpRecvStore>(TPushServiceLookups{}));
    // Counts the rows with this text through the sqlite3 program, so the check sees what has
    // reached the file and not what the application holds in memory.
    const auto stored = [] {
        return testsupport::StoreShell(g_DataFolder + QStringLiteral("tsvwinpc.db"),
                                       QStringLiteral("select count(*) from tbmessagedetail where fsRemark='还在吗'"));
    };
    frame_->SetCardRecipients({"u1=张三"});
    // One second leaves the timer, which looks every 20 ms, ample time to close the frame before
    // the answer arrives.
    Delay(1.0);
    Type(QStringLiteral("还在吗"));
    QTimer closer;
    closer.setInterval(20);
    // SendInputText runs an event loop while it waits, and this timer fires inside it. Once the
    // service has seen the chat, the frame is destroyed under its own running method, as when a
    // user closes it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (server_->CountEvents("chat") == 1) {
            // Stopped before the frame goes, so that the timer cannot fire again during the
            // destruction or after it.
            closer.stop();
            frame_.reset();
        }
    });
    closer.start();
    // When this call returns the frame no longer exists, and the pointers in made_ hang as well,
    // so nothing below may use them.
    frame_->SendInputText();

    ASSERT_EQ(frame_, nullptr) << "the frame went during the wait";
    EXPECT_TRUE(Pump([&] { return stored() == QStringLiteral("1"); })) << stored().toStdString();
    Delay(0);
    // Looked at once more after the row first appeared: the answer must not have stored a second
    // one.
    EXPECT_EQ(stored(), QStringLiteral("1"));
    EXPECT_EQ(PendingTcpMsgCount(), 0);
    EXPECT_TRUE(InfoTexts().isEmpty()) << InfoTexts().join(" | ").toStdString();
}

// The group's box is open behind the frame when the user writes to some of its members: the box
// shows the own message once, as it shows the user's own sends, and still once after the row is
// opened again.
TEST_F(SendToMany, AMessageToMembersShowsOnceInTheGroupsOpenBox)
{
    TdmOtherStore store(g_DataFolder);
    ASSERT_TRUE(store.OpenLocalDb());
    ctl_->State()->SetRecvStore(std::make_shared<TTcpRecvStore>(TPushServiceLookups{}));
    // The group's last message is one minute old and the person's two, so the group comes first in
    // the list and is the row opened at the start.
    for (const auto& [peer, kind, name] : {std::tuple{"G1", 2, "产品讨论组"}, std::tuple{"20001", 0, "张三"}}) {
        tagEnumChatPersonParam row;
        row.senduserid = QString::fromUtf8(peer);
        row.sendertype = kind;
        row.name = QString::fromUtf8(name);
        row.lasttime = QDateTime::currentMSecsSinceEpoch() - (kind == 2 ? 60'000 : 120'000);
        ASSERT_EQ(DbMsgListSave(row, 1), 1);
    }
    TfmMessage messages;
    messages.resize(900, 600);
    messages.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.FirstLoadPending(); }));
    ASSERT_EQ(messages.CurrentConversationId(), QStringLiteral("G1"));
    // The box is kept by pointer, and the checks at the end compare against it, so a box made anew
    // in between would not pass unnoticed.
    auto* box = qobject_cast<TfmMsgGroupBox*>(messages.ShownBox());
    ASSERT_NE(box, nullptr);

    // New message, the groups tab, the group, two of its members.
    QTest::mouseClick(messages.SendToManyButton(), Qt::LeftButton, {}, messages.SendToManyButton()->rect().center());
    TfmSendMultMsg* frame = messages.SendToMany();
    ASSERT_TRUE(frame && frame->isVisible());
    QTest::mouseClick(frame->TabLabel(1), Qt::LeftButton, {}, frame->TabLabel(1)->rect().center());
    // The first root holds the groups the user manages, the second those the user only belongs to.
    QTreeWidgetItem* managed = frame->Tree()->topLevelItem(0);
    ASSERT_NE(managed, nullptr);
    // Found by its caption, so the test does not depend on the order in which the service lists
    // the groups.
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < managed->childCount(); ++i)
        if (managed->child(i)->text(0) == QStringLiteral("产品讨论组"))
            group = managed->child(i);
    ASSERT_NE(group, nullptr);
    // The click in the tree chooses the group; the button beside it then opens the list of its
    // members, with the group as the held one.
    QTest::mouseClick(frame->Tree()->viewport(), Qt::LeftButton, {}, frame->Tree()->visualItemRect(group).center());
    QTest::mouseClick(frame->SendToTreeNodeButton(), Qt::LeftButton, {},
                      frame->SendToTreeNodeButton()->rect().center());
    ASSERT_EQ(frame->HeldGroupId, QStringLiteral("G1"));
    ASSERT_GE(frame->ListModel()->rowCount(), 2);
    // A click on a row ticks it, as for a user; AddCheckedClick then makes chips of the two.
    for (int member : {0, 1})
        QTest::mouseClick(frame->List()->viewport(), Qt::LeftButton, {},
                          frame->List()->visualRect(frame->ListModel()->index(member, 0)).center());
    frame->AddCheckedClick();
    frame->Input()->setPlainText(QStringLiteral("下午开会"));
    QTest::mouseClick(frame->SendButton(), Qt::LeftButton);
    ASSERT_EQ(Chats(31002).size(), 1);
    // Leaves the frame again, so that the box behind it is the one shown.
    frame->BackClick();

    // Counts the text in the box's history: 0 would mean that the own message was lost to the box,
    // 2 that the send and the stored row both showed it.
    const auto shown = [&] { return box->HistoryView()->toPlainText().count(QStringLiteral("下午开会")); };
    EXPECT_EQ(messages.ShownBox(), box);
    EXPECT_EQ(shown(), 1) << "in the open box";
    QListView* list = messages.ConversationList();
    // Going to the other conversation and back opens the group's row again, which is when a stored
    // message might be added next to the one already shown.
    for (const char* peer : {"20001", "G1"}) {
        const QModelIndex row = messages.Model()->index(messages.Model()->FindRow(QString::fromLatin1(peer)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    }
    ASSERT_EQ(messages.ShownBox(), box);
    EXPECT_EQ(shown(), 1) << "opened again";
}

TEST_F(SendToMany, BlankInputSendsNothingAndNoRecipientsIsSaid)
{
    // Text without recipients: the frame says so and keeps the text, so the user can choose
    // someone and send again.
    Type(QStringLiteral("hello"));
    frame_->SendInputText();
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(547)});
    EXPECT_EQ(frame_->Input()->toPlainText(), QStringLiteral("hello")) << "input kept";

    frame_->SetCardRecipients({"u1=张三"});
    // With recipients but nothing except blanks, the order is the reverse: the input is emptied
    // without a word, and nothing is logged or sent.
    Type(QStringLiteral("   \n  "));
    frame_->SendInputText();
    EXPECT_TRUE(frame_->Input()->toPlainText().isEmpty());
    EXPECT_TRUE(LogText().isEmpty());
    EXPECT_TRUE(Chats(31001).isEmpty());

    // A typed account joins the chips once; a refused one stops the send.
    made_.picker->typedResult = 1;
    // The blanks around the account have to be cut off, or " u1 " would count as another id beside
    // the u1 already among the chips.
    made_.picker->typed = QStringLiteral(" u1 ");
    Type(QStringLiteral("hi"));
    frame_->SendInputText();
    EXPECT_EQ(made_.chips->ids, QStringList{"u1"});
    // The refusal comes before the send: the service still has one chat, the "hi", and the text
    // stays in the input.
    made_.picker->typedResult = -1;
    Type(QStringLiteral("again"));
    frame_->SendInputText();
    EXPECT_EQ(Chats(31001).size(), 1);
    EXPECT_EQ(frame_->Input()->toPlainText(), QStringLiteral("again"));
}

TEST_F(SendToMany, AFileGoesWithTheTextUpToTenMegabytes)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("报告.bin"));
    // The limit itself is still allowed; the second file is one byte longer and has to be refused.
    ASSERT_TRUE(testsupport::WriteFile(big, QByteArray(TfmSendMultMsg::kMaxFileSize, 'z')));
    const QString tooBig = dir.filePath(QStringLiteral("big.bin"));
    ASSERT_TRUE(testsupport::WriteFile(tooBig, QByteArray(TfmSendMultMsg::kMaxFileSize + 1, 'z')));

    frame_->SetCardRecipients({"u1=张三"});
    Type(QStringLiteral("见附件"));
    frame_->UploadAndSendFile(big, {"u1"});
    auto chats = Chats(31001);
    ASSERT_EQ(chats.size(), 1);
    // The content is read by Python first and then taken apart with Qt, so a spelling that Qt
    // alone would accept does not pass.
    const QJsonObject content = QJsonDocument::fromJson(PythonJson(chats[0]["content"].toString()).toUtf8()).object();
    EXPECT_EQ(content["content"].toString(), QStringLiteral("见附件"));
    ASSERT_EQ(content["attachfiles"].toArray().size(), 1);
    const QJsonObject file = content["attachfiles"].toArray()[0].toObject();
    EXPECT_EQ(file["filename"].toString(), QStringLiteral("报告.bin"));
    // JSON numbers come back as double, which holds a size of this order exactly.
    EXPECT_EQ(qint64(file["size"].toDouble()), TfmSendMultMsg::kMaxFileSize);
    // The id comes from the upload, so it being there shows that the file was stored before the
    // message went out.
    EXPECT_FALSE(file["resid"].toString().isEmpty());
    EXPECT_TRUE(LogText().contains(LoadResText(395) + QStringLiteral(" :报告.bin"))) << LogText().toStdString();

    // The same file again: the service holds it already (203) and the message still goes.
    frame_->UploadAndSendFile(big, {"u1"});
    EXPECT_EQ(Chats(31001).size(), 2);

    prompter_.asked.clear();
    frame_->UploadAndSendFile(tooBig, {"u1"});
    // The text has a placeholder for the limit in megabytes, which the frame has to fill in.
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(556).replace("%d", "10")});
    frame_->UploadAndSendFile(dir.filePath("none.bin"), {"u1"});
    EXPECT_EQ(InfoTexts().last(), LoadResText(610));
    // Neither the file that is too big nor the one that does not exist led to a message, not even
    // one with the text alone.
    EXPECT_EQ(Chats(31001).size(), 2);

    // The service cannot be reached: the failure is said and the typed text stays.
    UseUnreachableService();
    prompter_.asked.clear();
    Type(QStringLiteral("留着"));
    // A file the service has not seen, so the failure here cannot be mistaken for the answer about
    // a file it already holds.
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    ASSERT_TRUE(testsupport::WriteFile(other, "x"));
    frame_->UploadAndSendFile(other, {"u1"});
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(147)});
    // The input is emptied only after a send that worked; here the user can try again without
    // typing the text anew.
    EXPECT_EQ(frame_->Input()->toPlainText(), QStringLiteral("留着"));
}

// Groups that did not come are no "no groups": the tree tells the failure with Retry, and only
// the service's empty list says the user has none.
TEST_F(SendToMany, AGroupTreeThatDidNotComeIsToldWithRetry)
{
    frame_->resize(900, 600);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    const struct {
        const char* name;
        // Three ways of failing that the frame must treat alike: an HTTP error, a proper answer
        // with an error code, and an answer that is not JSON at all.
        QJsonObject script;  // an admin "script", without its path
    } failures[] = {
        {"service error", {{"status", 500}}},
        {"error code", {{"reply", QJsonObject{{"returnCode", -1}}}}},
        {"not JSON", {{"raw", "<html>busy</html>"}}},
    };
    QTest::mouseClick(frame_->TabLabel(1), Qt::LeftButton, {}, frame_->TabLabel(1)->rect().center());
    auto* refresh = frame_->findChild<QAbstractButton*>(QStringLiteral("RefreshButton"));
    ASSERT_NE(refresh, nullptr);
    TListState& state = *frame_->TreeState();
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        prompter_.asked.clear();
        // A copy, since the table is const and the path is added here.
        QJsonObject script = f.script;
        script["path"] = "enumgroup";
        // Put in before the click, so that the refresh meets the bad answer. The Retry further
        // down expects the usual groups again, so one request has to use the script up.
        server_->standin.Admin("script", QJsonDocument(script));
        QTest::mouseClick(refresh, Qt::LeftButton);
        // The failure is told in the tree's own place, not in a box the user has to close.
        EXPECT_TRUE(InfoTexts().isEmpty()) << InfoTexts().join(", ").toStdString();
        ASSERT_EQ(state.Shown(), ListRead::Failed);
        EXPECT_TRUE(state.RetryLink()->isVisibleTo(frame_.get()));
        // Groups of an earlier reading must not stay under a tree that says it failed. Retry then
        // has to bring them back and with them the normal state.
        EXPECT_EQ(frame_->Tree()->topLevelItem(0)->childCount(), 0);

        QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
        EXPECT_EQ(state.Shown(), ListRead::Rows);
        EXPECT_GT(frame_->Tree()->topLevelItem(0)->childCount(), 0);
    }

    prompter_.asked.clear();
    // A good answer with no groups in it: this is the one case that opens the box, and the state
    // counts as a successful reading although no rows came.
    server_->standin.Script("enumgroup", R"({"returnCode":0,"returnValue":{"tcount":0,"groups":[]}})");
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(503)});
    EXPECT_EQ(state.Shown(), ListRead::Rows);
}

TEST_F(SendToMany, GroupTreeSendsToAGroupsMembers)
{
    frame_->resize(900, 600);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    QTest::mouseClick(frame_->TabLabel(1), Qt::LeftButton, {}, frame_->TabLabel(1)->rect().center());
    // The two roots stand for the groups the user manages and those the user only belongs to.
    ASSERT_EQ(frame_->Tree()->topLevelItemCount(), 2);
    QTreeWidgetItem* managed = frame_->Tree()->topLevelItem(0);
    EXPECT_EQ(managed->text(0), LoadResText(418));
    EXPECT_FALSE(managed->icon(0).isNull());
    ASSERT_GT(managed->childCount(), 0);
    QTreeWidgetItem* g1 = nullptr;
    for (int i = 0; i < managed->childCount(); ++i) {
        EXPECT_FALSE(managed->child(i)->icon(0).isNull()) << "each group has its picture";
        if (managed->child(i)->text(0) == QStringLiteral("产品讨论组"))
            g1 = managed->child(i);
    }
    ASSERT_TRUE(g1);
    TButtonLabel* send = frame_->SendToTreeNodeButton();
    ASSERT_TRUE(send->isVisible());
    EXPECT_GE(send->width(), send->fontMetrics().horizontalAdvance(send->Caption())) << "the button shows its caption";
    // Used three times below, each time after another tree node was chosen, because what the
    // button does depends on that node.
    const auto clickSend = [send] { QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center()); };

    QTest::mouseClick(frame_->Tree()->viewport(), Qt::LeftButton, {}, frame_->Tree()->visualItemRect(g1).center());
    clickSend();
    EXPECT_EQ(frame_->SendMode, TfmSendMultMsg::SendTo::GroupMembers);
    EXPECT_EQ(frame_->HeldGroupId, QStringLiteral("G1"));
    EXPECT_TRUE(frame_->ListPage()->isVisibleTo(frame_.get()));
    QStringList members;
    for (int r = 0; r < frame_->ListModel()->rowCount(); ++r)
        members << frame_->ListModel()->item(r)->text();
    // Sorted so that the order of the service does not matter; by code, 张 (U+5F20) comes before 李
    // (U+674E).
    members.sort();
    // 演示用户, the logged-in user, is a member too: he is not offered as his own recipient.
    EXPECT_EQ(members, QStringList({QStringLiteral("张三"), QStringLiteral("李四")})) << "the other members of G1";

    // Closes the list and brings the tree back for the next choice.
    frame_->CloseListClick();
    // A root instead of a group: the list then offers the groups below it, one row for each, and
    // the mode changes from members to groups.
    QTest::mouseClick(frame_->Tree()->viewport(), Qt::LeftButton, {},
                      frame_->Tree()->visualItemRect(frame_->Tree()->topLevelItem(0)).center());
    clickSend();
    EXPECT_EQ(frame_->SendMode, TfmSendMultMsg::SendTo::Groups);
    ASSERT_EQ(frame_->ListModel()->rowCount(), managed->childCount());

    // A row ticks by a click on its box as well as on its name, once per click.
    const QRect row = frame_->List()->visualRect(frame_->ListModel()->index(0, 0));
    const auto checked = [this] { return frame_->ListModel()->item(0)->checkState() == Qt::Checked; };
    // 15 pixels in from the row's left edge: 8 to the tick box and 7 more to its middle.
    const QPoint box(row.left() + 8 + 7, row.center().y());
    // Box and name take turns, two rounds each, so ticking and unticking are both tried. A click
    // handled by the box and again by the row would toggle twice and leave the state as it was,
    // which the check after each click catches.
    for (const QPoint at : {box, row.center(), box, row.center()}) {
        const bool before = checked();
        QTest::mouseClick(frame_->List()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_NE(checked(), before) << at.x();
    }

    frame_->CloseListClick();
    QTreeWidgetItem* joined = frame_->Tree()->topLevelItem(1);
    // Making the root current is enough here; the button goes by the current node and not by the
    // click.
    frame_->Tree()->setCurrentItem(joined);
    clickSend();
    EXPECT_EQ(frame_->SendMode, TfmSendMultMsg::SendTo::Groups);
    ASSERT_GT(joined->childCount(), 0) << "the groups the user only belongs to";
    EXPECT_EQ(frame_->ListModel()->rowCount(), joined->childCount());
}

// The send key as the user picks it from the arrow beside the send button: stored, its key
// sends, the other breaks the line, and a frame made afterwards reads the choice back.
TEST_F(SendToMany, EnterOrCtrlEnterAsChosenAndStored)
{
    frame_->SetCardRecipients({"u1=张三"});
    // One key press: the choice made in the menu, the modifier held with Return, and whether that
    // sends.
    struct KeyCase {
        bool ctrlChosen;
        Qt::KeyboardModifiers modifiers;
        bool sends;
    };
    // Both choices with both keys. The last two rows choose Ctrl+Enter, which is what a new frame
    // has to find at the end.
    const KeyCase cases[] = {
        {false, Qt::NoModifier, true},
        {false, Qt::ControlModifier, false},
        {true, Qt::NoModifier, false},
        {true, Qt::ControlModifier, true},
    };
    // The running number of chats the service should have seen; the events are not cleared between
    // the cases.
    int sent = 0;
    for (const KeyCase& c : cases) {
        QTest::mouseClick(frame_->SendKeyButton(), Qt::LeftButton);
        QMenu* menu = frame_->SendKey()->Menu();
        // The menu opens through the event loop, and a click before it is visible would hit
        // nothing.
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        QAction* item = c.ctrlChosen ? frame_->SendKey()->CtrlEnterAction() : frame_->SendKey()->EnterAction();
        // The click goes to the place of the item in the open menu, the way a user picks it, so
        // that the wiring of the menu is tested along with the choice.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        // Read from the file by a separate reader right after the click: the choice is saved at
        // once and not when the frame closes.
        EXPECT_EQ(TIniFile(g_DataFolder + "config.ini").ReadString("SETTINGS", "SENDCTRLENTER"),
                  c.ctrlChosen ? QStringLiteral("1") : QStringLiteral("0"));
        Type(QStringLiteral("k"));
        // With the cursor at the end the line break falls behind the letter, which gives "k\n".
        frame_->Input()->moveCursor(QTextCursor::End);
        QTest::keyClick(frame_->Input(), Qt::Key_Return, c.modifiers);
        // The bool adds 1 or 0, so after the four cases the sum is 2.
        sent += c.sends;
        EXPECT_EQ(Chats(31001).size(), sent) << c.ctrlChosen << " " << int(c.modifiers);
        if (!c.sends) {
            EXPECT_EQ(frame_->Input()->toPlainText(), QStringLiteral("k\n")) << c.ctrlChosen << " " << int(c.modifiers);
        }
    }
    // Read back at construction.
    TfmSendMultMsg again;
    EXPECT_TRUE(again.SendKey()->CtrlEnterAction()->isChecked());
    EXPECT_FALSE(again.SendKey()->EnterAction()->isChecked());
}

// The frame in each language, on its card tab and on its group list: the frame's colour, the
// chosen tab's colour and underline, the log's grey, no text cut.
TEST_F(SendToMany, LooksRightInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        // A frame of its own for each language, made after the scope has set it; the fixture's
        // frame was built before and keeps its first language.
        TfmSendMultMsg frame;
        frame.resize(TfmSendMultMsg::kWidth, TfmSendMultMsg::kHeight);
        frame.SetCardRecipients({"u1=张三"});
        frame.Input()->setPlainText(QStringLiteral("大家好，明天上午九点开会。"));
        const QImage cards = testsupport::Screenshot(frame, QStringLiteral("sendmultmsg_cards_%1").arg(language));
        ASSERT_FALSE(cards.isNull());
        // The top five rows hold nothing but the frame's ground. Nine tenths within a tolerance of
        // 2 per channel leaves room for an edge line or rounding.
        EXPECT_GT(testsupport::ColourShare(cards, QRect(0, 0, TfmSendMultMsg::kWidth, 5), QColor(236, 241, 245), 2),
                  0.9)
            << language.toStdString();
        // The underline's place is in its parent's coordinates, the screenshot's in the frame's,
        // so it is mapped before the picture is read. The log, the input and the list below need
        // the same.
        const QRect line(frame.Underline()->mapTo(&frame, QPoint(0, 0)), frame.Underline()->size());
        EXPECT_GT(testsupport::ColourShare(cards, line, QColor(13, 111, 184), 2), 0.9) << language.toStdString();
        EXPECT_EQ(frame.Underline()->width(), frame.TabLabel(0)->width());
        const QRect log(frame.Log()->viewport()->mapTo(&frame, QPoint(4, 4)), QSize(40, 40));
        EXPECT_GT(testsupport::ColourShare(cards, log, QColor(232, 232, 232), 2), 0.9) << language.toStdString();
        // A patch to the right of and below the typed line, so that no letters fall into it.
        const QRect input(frame.Input()->viewport()->mapTo(&frame, QPoint(300, 60)), QSize(40, 30));
        EXPECT_GT(testsupport::ColourShare(cards, input, Qt::white, 2), 0.9) << "the input box is white";
        for (int tag : {0, 1})
            EXPECT_GE(frame.TabLabel(tag)->width(), frame.TabLabel(tag)->sizeHint().width());
        // Two captions that grow with the language must not run into each other.
        EXPECT_LT(frame.TabLabel(0)->geometry().right(), frame.TabLabel(1)->x());

        // One name far too long for a row and one short one; the first is ticked too, so the
        // picture shows the tick beside the cut name.
        frame.SetGroupListKeepFirst({"G1=产品讨论组", "u1=一个名字非常非常非常非常非常长的成员", "u2=乙"});
        frame.ListModel()->item(0)->setCheckState(Qt::Checked);
        const QImage list = testsupport::Screenshot(frame, QStringLiteral("sendmultmsg_list_%1").arg(language));
        ASSERT_FALSE(list.isNull());
        EXPECT_GE(frame.SelectAll()->width(), frame.SelectAll()->sizeHint().width());
        // 80 pixels down lies below the two rows, where nothing but the list's ground can show.
        const QRect rows(frame.List()->viewport()->mapTo(&frame, QPoint(0, 80)), QSize(100, 40));
        EXPECT_GT(testsupport::ColourShare(list, rows, Qt::white, 2), 0.9) << "the list is white below its rows";
    }
}

// With the card area's own picker and chips, as the program has them: the picker's tabs show
// whole, the chips flow along their rows, and the group tab offers its button and pictures.
TEST_F(SendToMany, TheRealPickerAndChipsInEachLanguage)
{
    // Replaces the fakes set in SetUp, so made_ says nothing about the frames made here. TearDown
    // clears these factories like the fakes.
    RegisterRecipientPickers();
    for (const QString& language : testsupport::WindowLanguages()) {
        const std::string lang = language.toStdString();
        testsupport::LanguageScope scope(language);
        TfmSendMultMsg frame;
        frame.resize(TfmSendMultMsg::kWidth, TfmSendMultMsg::kHeight);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        frame.SetCardRecipients({"u1=张三", "u2=李四", "u3=王五", "u4=赵六", "u5=孙七"});
        // Lets the layout settle before the picture is taken and the chips are measured.
        QCoreApplication::processEvents();
        const QImage cards = testsupport::Screenshot(frame, QStringLiteral("sendmultmsg_chips_%1").arg(language));
        ASSERT_FALSE(cards.isNull());
        auto* chips = frame.ChipsPanel()->findChild<TfmUserListView*>();
        ASSERT_TRUE(chips) << lang;
        ASSERT_EQ(chips->ChipCount(), 5) << lang;
        // The same y for the first two chips: a layout that puts one chip on each row would fail
        // here.
        EXPECT_EQ(chips->ChipRect(1).y(), chips->ChipRect(0).y()) << lang << ": the second chip beside the first";
        // The account kinds' captions end before the picker's OK button.
        TButtonLabel* ok = nullptr;
        // The OK button has no accessor, so it is found by its caption in the current language.
        for (TButtonLabel* b : frame.PickerColumn()->findChildren<TButtonLabel*>())
            if (b->Caption() == LoadResText(100))
                ok = b;
        ASSERT_TRUE(ok) << lang;
        const int okLeft = ok->mapTo(&frame, QPoint(0, 0)).x();
        int kinds = 0;
        for (TLinkLabel* label : frame.PickerColumn()->findChildren<TLinkLabel*>()) {
            // The column has other links as well; these three texts are the captions of the
            // account kinds.
            if (label->text() != LoadResText(136) && label->text() != LoadResText(137)
                && label->text() != LoadResText(138))
                continue;
            ++kinds;
            // A kind's caption sits centred in its link, with room for the focus frame around it.
            const int advance = label->fontMetrics().horizontalAdvance(label->text());
            // Half of what the link is wider than its text. With a hint of 60 and a text of 48
            // this gives 6, and the text ends at 54, which has to lie left of the OK button.
            const int room = (label->sizeHint().width() - advance) / 2;
            const int right = label->mapTo(&frame, QPoint(room + advance, 0)).x();
            EXPECT_LT(right, okLeft) << lang << ": " << label->text().toStdString();
            // Nothing it sits in cuts it short either.
            const int shown = label->visibleRegion().boundingRect().width();
            EXPECT_GE(shown, room + advance) << lang << ": " << label->text().toStdString();
        }
        // Guards the loop: if no link matched, its checks would not run and the test would pass on
        // nothing.
        EXPECT_EQ(kinds, 3) << lang;

        frame.TabClick(1);
        const QImage groups = testsupport::Screenshot(frame, QStringLiteral("sendmultmsg_groups_%1").arg(language));
        ASSERT_FALSE(groups.isNull());
    }
}

TEST(SendManyRules, ChipsPanelHeight)
{
    // Pairs of argument and expected height. The panel knows three heights: up to 35 it stays at
    // 35, from 36 to 84 it takes 60, and from 85 on it is 85, however much larger the argument.
    const int cases[][2] = {{0, 35}, {35, 35}, {36, 60}, {60, 60}, {84, 60}, {85, 85}, {400, 85}};
    for (const auto& c : cases)
        EXPECT_EQ(UserListPanelHeight(c[0]), c[1]) << c[0];
}

TEST(SendManyRules, GroupsByMemberLevel)
{
    // Level 10 belongs to kind 1 and level 0 to kind 2; C with level 5 must turn up in neither,
    // and a kind the function does not know gives an empty list.
    QList<tagEnumGroupParam> groups(4);
    groups[0].groupid = "A";
    groups[0].memlevel = 10;
    groups[1].groupid = "B";
    groups[1].memlevel = 0;
    groups[2].groupid = "C";
    groups[2].memlevel = 5;
    groups[3].groupid = "D";
    groups[3].memlevel = 10;
    // Reduces the groups to their ids in the order returned, so that the comparison also covers
    // the order.
    auto ids = [](const QList<tagEnumGroupParam>& g) {
        QStringList out;
        for (const auto& x : g)
            out << x.groupid;
        return out;
    };
    EXPECT_EQ(ids(GroupsOfKind(groups, 1)), (QStringList{"A", "D"}));
    EXPECT_EQ(ids(GroupsOfKind(groups, 2)), QStringList{"B"});
    EXPECT_TRUE(GroupsOfKind(groups, 3).isEmpty());
}

TEST(SendManyRules, CaptionsAreCutToFitWithDots)
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    const QFontMetrics m(f);
    // Emoji are two UTF-16 units: a cut between them would leave half a character.
    const QStringList names = {
        QStringLiteral("一个名字非常非常非常非常非常长的产品讨论组"),
        QStringLiteral("😀🎉组😀🎉😀🎉讨论😀🎉😀🎉😀🎉😀🎉😀🎉"),
    };
    for (const QString& name : names) {
        // Every width tried is smaller than the whole name needs, so a cut with dots is due each
        // time. Steps of 5 move the cut across the text and across the middle of the emoji.
        for (int width = 30; width < m.horizontalAdvance(name); width += 5) {
            const QString fitted = FitCaption(name, m, width);
            const std::string where = name.toStdString() + " @" + std::to_string(width);
            ASSERT_TRUE(fitted.endsWith("...")) << where;
            EXPECT_LE(m.horizontalAdvance(fitted), width) << where;
            const QString kept = fitted.chopped(3);
            // What stands before the dots has to be the beginning of the name, unchanged.
            EXPECT_TRUE(name.startsWith(kept)) << where;
            // A high surrogate at the end would be the first half of an emoji whose second half
            // was cut off.
            EXPECT_FALSE(!kept.isEmpty() && kept.back().isHighSurrogate()) << where;
            // One character more would not fit.
            const qsizetype next = name.at(kept.size()).isHighSurrogate() ? 2 : 1;
            EXPECT_GT(m.horizontalAdvance(name.left(kept.size() + next) + QStringLiteral("...")), width) << where;
        }
    }
    // A caption that fits comes back as it is, without dots.
    EXPECT_EQ(FitCaption(QStringLiteral("短"), m, 200), QStringLiteral("短"));
}

TEST(SendManyRules, MessageKeysNeverRepeat)
{
    qint64 last = 0;
    // A thousand calls run through in far fewer than a thousand milliseconds, so a bare clock
    // reading would repeat. The keys must rise strictly even then.
    for (int i = 0; i < 1000; ++i) {
        const qint64 key = NextMessageKey();
        ASSERT_GT(key, last);
        last = key;
    }
}

// The emoji panel from the keyboard alone, as in a chat box: Enter or Space on 表情 hands the
// keyboard to the panel's tabs and Tab goes on to the pictures; Escape on either closes the
// panel back to 表情; a panel the focus has left closes; Enter on a picture puts it into the
// input, where the keyboard goes on.
class SendToManyEmoji : public SendToMany {
protected:
    void SetUp() override
    {
        SendToMany::SetUp();
        // The base SetUp may have skipped before it made the frame, and frame_ would then be null.
        if (IsSkipped() || HasFatalFailure())
            return;
        frame_->resize(TfmSendMultMsg::kWidth, TfmSendMultMsg::kHeight);
        frame_->show();
        // Keyboard focus exists only in an active window, so the frame is shown and activated
        // before a test sends its first key.
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
        panel_ = frame_->EmojiHolder()->findChild<TfmEmojiPanel*>();
        ASSERT_TRUE(panel_);
    }
    void OpenFromTheKeyboard(Qt::Key key)
    {
        // Puts the focus on the button as Tab would, then opens the panel by key. The assertions
        // end just this helper when they fail, not the test that called it.
        frame_->EmojiButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(frame_->EmojiButton()->hasFocus());
        QTest::keyClick(frame_->EmojiButton(), key);
        ASSERT_TRUE(PanelOpen());
        // Keys that follow go to Focus(), so the tests rely on the keyboard having landed on the
        // chosen tab.
        ASSERT_EQ(Focus(), panel_->TabImage(panel_->SelectedTab())) << "the focus is on the chosen tab";
    }
    bool PanelOpen() const { return frame_->EmojiHolder()->isVisible(); }
    // Asked afresh for each key, since a key may move the focus, and the next one has to go where
    // a real keyboard would send it.
    static QWidget* Focus() { return QApplication::focusWidget(); }

    TfmEmojiPanel* panel_ = nullptr;
};

TEST_F(SendToManyEmoji, EscapeClosesThePanelBackToTheButtonAndAPanelTheFocusLeftCloses)
{
    for (const Qt::Key opener : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(opener == Qt::Key_Return ? "Enter" : "Space");
        OpenFromTheKeyboard(opener);
        QTest::keyClick(Focus(), Qt::Key_Escape);
        EXPECT_FALSE(PanelOpen()) << "Escape on the tabs";
        EXPECT_TRUE(frame_->EmojiButton()->hasFocus());

        OpenFromTheKeyboard(opener);
        QTest::keyClick(Focus(), Qt::Key_Tab);
        ASSERT_EQ(Focus(), panel_->Sheet()) << "one Tab from the tabs to the pictures";
        // Moves the choice among the pictures first, so Escape is tried on a sheet in use and not
        // on a fresh one.
        QTest::keyClick(Focus(), Qt::Key_Down);
        QTest::keyClick(Focus(), Qt::Key_Escape);
        EXPECT_FALSE(PanelOpen()) << "Escape on the pictures";
        EXPECT_TRUE(frame_->EmojiButton()->hasFocus());
        // Escape closes the panel alone; it must not travel on and close the frame.
        EXPECT_TRUE(frame_->isVisible());
    }

    OpenFromTheKeyboard(Qt::Key_Return);
    // The first Tab goes from the tabs to the pictures, the second one out of the panel, which
    // then closes since the focus has left it.
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QTest::keyClick(Focus(), Qt::Key_Tab);
    EXPECT_EQ(Focus(), frame_->FileButton()) << "after the pictures Tab goes on to 发送文件";
    EXPECT_FALSE(PanelOpen());

    OpenFromTheKeyboard(Qt::Key_Return);
    frame_->Input()->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(PanelOpen()) << "the focus went elsewhere";
    // After all this opening and closing nothing may have been typed into the input by the way.
    EXPECT_TRUE(frame_->Input()->document()->isEmpty());
}

TEST_F(SendToManyEmoji, EnterOnAPictureTypesItIntoTheInputWhereTheKeyboardGoesOn)
{
    OpenFromTheKeyboard(Qt::Key_Return);
    QTest::keyClick(Focus(), Qt::Key_Right);
    EXPECT_EQ(panel_->SelectedTab(), 1) << "the arrows choose the tabs";
    QTest::keyClick(Focus(), Qt::Key_Tab);
    ASSERT_EQ(Focus(), panel_->Sheet());
    // From the first picture to the second; together with the tab chosen above this is table 1,
    // entry 1.
    QTest::keyClick(Focus(), Qt::Key_Right);
    QTest::keyClick(Focus(), Qt::Key_Return);

    const QString key = EmojiTables()[1][1];
    QString characters;
    // The entry's key is a list of code points in hex, joined by underscores. Each is turned into
    // UTF-16, so 1f600 becomes the two units D83D DE00, and a key of several points gives one
    // string.
    for (const QString& point : key.split(u'_'))
        characters += QString::fromUcs4(std::u32string(1, char32_t(point.toUInt(nullptr, 16))).c_str());
    // The input holds the picture as an object; this call gives the text in which it is replaced
    // by its characters, as needed for a send.
    EXPECT_EQ(ReplaceEmojiObjects(frame_->Input()), characters);
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(frame_->Input()->hasFocus());

    // A click leaves the keyboard where it was; the panel waits for the mouse.
    QTest::mouseClick(frame_->EmojiButton(), Qt::LeftButton);
    ASSERT_TRUE(PanelOpen());
    // Unlike the opening by key, the click must not take the focus, or the user's typing would go
    // to the panel.
    EXPECT_TRUE(frame_->Input()->hasFocus());
    const QImage shot = testsupport::Screenshot(*frame_, QStringLiteral("sendmultmsg_emoji"));
    // If the frame were too small for the panel, part of the holder would lie outside the picture.
    const QRect holder(frame_->EmojiHolder()->geometry());
    EXPECT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(holder)) << "the panel shows whole";
}

TEST_F(SendToMany, TheCurrentMemberShowsTheFocusMark)
{
    TfmSendMultMsg frame;
    frame.resize(TfmSendMultMsg::kWidth, TfmSendMultMsg::kHeight);
    frame.show();
    // The list with its member rows shows once the frame has a group and its members.
    frame.SetGroupListKeepFirst({"G1=产品讨论组", "u1=甲", "u2=乙", "u3=丙"});
    ASSERT_TRUE(frame.List()->isVisible());
    // The helper returns a description of what is wrong and an empty text when the mark is right,
    // so a failure prints the reason.
    EXPECT_EQ(testsupport::RowFocusMarkFault(frame.List()).toStdString(), "");
}

}  // namespace
