// What a reload of the conversation list changes: each row the store changed, and nothing else;
// the time texts on a new day; and a double click whose card download outlasts a reload.
#include "cards/view/showonecard.h"
#include "chat/conversations/conversationpictures.h"
#include "chat/conversations/supportaccount.h"
#include "chat/emoji/emojidict.h"
#include "core/base/globals.h"
#include "core/base/timeutil.h"
#include "core/data/settings.h"
#include "core/data/tdm.h"
#include "core/seams/clock.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/workerthread.h"
#include "shell/waitbox/showinfo.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "work/servertime.h"
#include "work/workers/logocache.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

class ConversationReload : public ConversationStore {
protected:
    // The stored record of a conversation, changed by `change` and written back.
    static void Restore(const QString& peerId, const std::function<void(tagEnumChatPersonParam&)>& change)
    {
        QList<tagEnumChatPersonParam> found = DbMsgListFind(peerId);
        ASSERT_EQ(found.size(), 1);
        change(found.first());
        ASSERT_EQ(DbMsgListUpdate(found.first(), 1), 1);
    }
    // Peer ids of the rows, pinned ones too, repainted while `step` runs.
    QSet<QString> Repainted(const std::function<void()>& step)
    {
        QSet<QString> peers;
        const auto c = QObject::connect(&Rows(), &QAbstractItemModel::dataChanged,
                                        [&](const QModelIndex& from, const QModelIndex& to) {
                                            for (int row = from.row(); row <= to.row(); ++row)
                                                peers.insert(Rows().Row(row).record.senduserid);
                                        });
        step();
        QObject::disconnect(c);
        return peers;
    }
};

TEST_F(ConversationReload, EachStoredChangeShowsAndUnchangedRowsAreLeftAlone)
{
    for (int i = 1; i <= 6; ++i)
        Conversation(QStringLiteral("p%1").arg(i), 0, QStringLiteral("联系人%1").arg(i), 70 - 10 * i);
    // Below every row that changes or moves.
    Conversation(QStringLiteral("p7"), 0, QStringLiteral("联系人7"), 90);
    ASSERT_EQ(SelectedPeer(), QStringLiteral("p6"));
    const std::int64_t p2Time = RowOf(QStringLiteral("p2")).record.lasttime;

    Restore(QStringLiteral("p1"), [](auto& r) { r.name = QStringLiteral("改过的名字"); });
    Restore(QStringLiteral("p2"), [](auto& r) { r.lastchat = QString::fromUcs4(U"\U0001F600 新的一条"); });
    Restore(QStringLiteral("p3"), [&](auto& r) { r.lasttime = Noon(); });
    Restore(QStringLiteral("p4"), [](auto& r) { r.sendertype = 2; });
    Restore(QStringLiteral("p5"), [](auto& r) { r.comid = QStringLiteral("company-9"); });
    const QSet<QString> repainted = Repainted([&] { Frame().ReloadConversations(); });

    EXPECT_EQ(repainted, (QSet<QString>{"p1", "p2", "p3", "p4", "p5", "p6"}))
        << "p6 moves down a place under p3; p7 and the pinned row neither change nor move";
    EXPECT_EQ(RowOf(QStringLiteral("p1")).record.name, QStringLiteral("改过的名字"));
    EXPECT_EQ(RowOf(QStringLiteral("p2")).preview, QStringLiteral("[%1] 新的一条").arg(LoadResText(394)));
    EXPECT_EQ(RowOf(QStringLiteral("p2")).record.lasttime, p2Time);
    EXPECT_EQ(RowOf(QStringLiteral("p3")).timeText, QStringLiteral("12:00"));
    EXPECT_EQ(Order().mid(1, 2), QStringList({QStringLiteral("p3"), QStringLiteral("p6")}));
    EXPECT_EQ(RowOf(QStringLiteral("p4")).record.sendertype, 2);
    EXPECT_EQ(RowOf(QStringLiteral("p5")).record.comid, QStringLiteral("company-9"));
    EXPECT_EQ(SelectedPeer(), QStringLiteral("p6")) << "the open row stays open";

    // A second reload without changes repaints no row.
    EXPECT_TRUE(Repainted([&] { Frame().ReloadConversations(); }).isEmpty());
    // A larger stored count alone is a change.
    ASSERT_EQ(DbMsgListSetLast(QStringLiteral("p1"), RowOf(QStringLiteral("p1")).record.lasttime,
                               RowOf(QStringLiteral("p1")).record.lastchat, 1, -1, -1),
              1);
    EXPECT_EQ(Repainted([&] { Frame().ReloadConversations(); }), (QSet<QString>{"p1"}));
    EXPECT_EQ(RowOf(QStringLiteral("p1")).record.count, 1);
}

// The rows a load brings come in one insertion, so the list lays them out once however many
// the store holds: the first load's, and those of a reload after several new senders.
TEST_F(ConversationReload, TheRowsALoadBringsComeInOneInsertion)
{
    constexpr int kStored = 40;
    for (int i = 1; i <= kStored; ++i)
        Conversation(QStringLiteral("p%1").arg(i), 0, QStringLiteral("联系人%1").arg(i), i);
    frame_ = std::make_unique<TfmMessage>();
    const int pinned = frame_->Model()->Count();
    QSignalSpy inserted(frame_->Model(), &QAbstractItemModel::rowsInserted);
    frame_->resize(900, 560);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->FirstLoadPending(); }, 5000));
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), pinned);
    EXPECT_EQ(inserted[0][2].toInt(), pinned + kStored - 1);
    ASSERT_EQ(Rows().Count(), pinned + kStored);
    EXPECT_EQ(Order().mid(pinned, 2), QStringList({QStringLiteral("p1"), QStringLiteral("p2")}));
    EXPECT_EQ(Order().last(), QStringLiteral("p40"));

    inserted.clear();
    for (int i = 1; i <= 3; ++i)
        Conversation(QStringLiteral("new%1").arg(i), 0, QStringLiteral("新联系人%1").arg(i), -i);
    Frame().ReloadConversations(QStringLiteral("new3"));
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][2].toInt() - inserted[0][1].toInt(), 2);
    EXPECT_EQ(
        Order().mid(pinned, 4),
        QStringList({QStringLiteral("new3"), QStringLiteral("new2"), QStringLiteral("new1"), QStringLiteral("p1")}));
    EXPECT_EQ(Rows().FindRow(QStringLiteral("new1")), pinned + 2);
}

// A list read whole at login makes the preview and time of the rows in or near the view only;
// a row scrolled to has them before it is painted.
TEST_F(ConversationReload, RowTextsAreMadeForTheRowsNearTheView)
{
    constexpr int kStored = 400;
    for (int i = 1; i <= kStored; ++i)
        Conversation(QStringLiteral("p%1").arg(i), 0, QStringLiteral("联系人%1").arg(i), i, 0,
                     QStringLiteral("[微笑] 第%1条").arg(i));
    const int top = Frame().PinnedRowCount();
    EXPECT_EQ(RowOf(QStringLiteral("p1")).timeText, QStringLiteral("11:59"));
    EXPECT_EQ(RowOf(QStringLiteral("p1")).preview, BuildEmojiPreview(QStringLiteral("[微笑] 第1条")));
    const auto made = [&] {
        int n = 0;
        for (int row = top; row < Rows().Count(); ++row)
            n += Rows().Row(row).timeText.isEmpty() ? 0 : 1;
        return n;
    };
    EXPECT_LT(made(), kStored / 4);

    Frame().ConversationList()->scrollToBottom();
    const TConversationRow& last = RowOf(QStringLiteral("p400"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !last.timeText.isEmpty(); }, 5000));
    EXPECT_EQ(last.timeText, ShortTimeText(last.record.lasttime));
    EXPECT_EQ(last.preview, BuildEmojiPreview(QStringLiteral("[微笑] 第400条")));
    EXPECT_LT(made(), kStored / 2);
}

// A row named by its id only, or by nothing (file pushes without card data), asks the service
// for its name once and shows it when it comes; a row with a name asks nothing. A look-up that
// failed is asked once more when another one is answered (the service answers again), and no
// more until the next answer.
TEST_F(ConversationReload, ARowWithoutANameLooksItUpAndKeepsIt)
{
    Conversation(QStringLiteral("named"), 0, QStringLiteral("张三"), 40);
    Conversation(QStringLiteral("10002"), 0, QStringLiteral("10002"), 30);
    std::mutex m;
    QStringList asked;
    const auto askedNow = [&] {
        std::lock_guard lock(m);
        return asked;
    };
    http_->SetHandler([&](const testsupport::FakeHttpTransport::Call& call) {
        if (call.path != QStringLiteral("getchatsoureinfo"))
            return testsupport::FakeHttpTransport::Reply{0, {}};
        const QString body = QString::fromUtf8(call.body);
        {
            std::lock_guard lock(m);
            asked.append(body.contains(QStringLiteral("\"10002\"")) ? QStringLiteral("10002")
                                                                    : QStringLiteral("20001"));
        }
        if (body.contains(QStringLiteral("\"10002\"")))
            return testsupport::FakeHttpTransport::Reply{0, {}};
        return testsupport::FakeHttpTransport::Reply{
            200,
            R"({"returnCode":0,"returnValue":{"cardid":"C20001","s101":"王五","s102":"","memlevel":0,)"
            R"("groupno":"","flag":0,"grouptype":0}})"};
    });

    Frame();
    ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(10)));
    EXPECT_EQ(RowOf(QStringLiteral("10002")).record.name, QStringLiteral("10002"))
        << "a failed look-up changes nothing";
    EXPECT_EQ(askedNow(), QStringList{QStringLiteral("10002")}) << "the named row asks nothing";

    Conversation(QStringLiteral("20001"), 12, QString(), 20);
    Frame().ReloadConversations();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return RowOf(QStringLiteral("20001")).record.name == QStringLiteral("王五"); }, 5000));
    EXPECT_EQ(RowOf(QStringLiteral("20001")).record.senderid, QStringLiteral("card-20001")) << "its own card id stays";
    EXPECT_EQ(Shell(QStringLiteral("select fsName from tbmessagelist where fsSenduserid='20001'")),
              QStringLiteral("王五"));
    // The failed look-up asked again waits its turn (TRequestPace), which this test's clock, standing
    // still, never brings: its turn is let come as a login would.
    ASSERT_TRUE(QTest::qWaitFor([&] { return TRequestPace::Instance().Waiting() == 1; }, 5000))
        << askedNow().join(u' ').toStdString();
    TRequestPace::Instance().Reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return askedNow().size() == 3; }, 5000)) << askedNow().join(u' ').toStdString();
    ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(10)));
    EXPECT_EQ(askedNow(), (QStringList{QStringLiteral("10002"), QStringLiteral("20001"), QStringLiteral("10002")}))
        << "the failed look-up is asked once more after an answer, and its second failure asks nothing";
    EXPECT_EQ(RowOf(QStringLiteral("10002")).record.name, QStringLiteral("10002"));

    // Reloads and later stores without a name keep it and ask nothing more.
    DbMsgListSetLast(QStringLiteral("20001"), Noon(), QStringLiteral("file"), 1, -1, -1);
    tagEnumChatPersonParam push;
    push.senduserid = QStringLiteral("20001");
    push.sendertype = 12;
    push.lasttime = Noon();
    push.count = 1;
    DbMsgListSave(push, 0);
    Frame().ReloadConversations(QStringLiteral("20001"));
    Frame().ReloadConversations();
    EXPECT_EQ(RowOf(QStringLiteral("20001")).record.name, QStringLiteral("王五"));
    ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(10)));
    EXPECT_EQ(askedNow().size(), 3);
}

// A row whose name cannot be looked up shows, and is read by, the partner's id: never a blank
// row that a screen reader announces as nothing.
TEST_F(ConversationReload, ARowWhoseNameIsNotFoundIsShownByThePartnersId)
{
    Conversation(QStringLiteral("30003"), 12, QString(), 20);
    http_->SetHandler([](const testsupport::FakeHttpTransport::Call&) {
        return testsupport::FakeHttpTransport::Reply{0, {}};
    });

    Frame();
    ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(10)));
    EXPECT_TRUE(RowOf(QStringLiteral("30003")).record.name.isEmpty()) << "a failed look-up names nothing";
    const QModelIndex index = Rows().index(Rows().FindRow(QStringLiteral("30003")));
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("30003"));
}

// OpenChat stores the kind it was given before the reload compares rows, so the picture must
// follow the kind there.
TEST_F(ConversationReload, AKindChangedByOpenChatBringsThatKindsPicture)
{
    Conversation(QStringLiteral("g1"), 2, QStringLiteral("讨论组"), 10);
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 20);
    const QImage discussion = TConversationPictures::DefaultPicture(2);
    const QImage fixed = TConversationPictures::DefaultPicture(4);
    ASSERT_NE(discussion, fixed);
    ASSERT_EQ(Frame().RowPicture(Frame().FindRow(QStringLiteral("g1"))), discussion);

    auto chat = std::make_unique<tagOneSendMsgParam>();
    chat->peerId = QStringLiteral("g1");
    chat->displayName = QStringLiteral("讨论组");
    chat->chatKind = 4;
    Frame().OpenChat(std::move(chat));
    EXPECT_EQ(Frame().RowPicture(Frame().FindRow(QStringLiteral("g1"))), fixed);
    Frame().ReloadConversations();
    EXPECT_EQ(Frame().RowPicture(Frame().FindRow(QStringLiteral("g1"))), fixed);
    EXPECT_EQ(Frame().RowPicture(Frame().FindRow(QStringLiteral("p1"))), TConversationPictures::DefaultPicture(0));
}

// A department the program names after its scope ("My department") is named in the language in
// force, whichever language was in force when its row was made; a department with a name of its
// own keeps it.
TEST_F(ConversationReload, ADepartmentsScopeNameFollowsTheLanguage)
{
    constexpr int kMyDepartment = 113;
    const QStringList languages = testsupport::WindowLanguages();
    for (const QString& made : languages) {
        for (const QString& shown : languages) {
            SCOPED_TRACE((made + " -> " + shown).toStdString());
            DbMsgListDelete(QStringLiteral("FG113"), kDepartmentConversation);
            DbMsgListDelete(QStringLiteral("FG110"), kDepartmentConversation);
            {
                testsupport::LanguageScope language(made);
                for (const auto& [peer, name, scope] :
                     {std::tuple{"FG113", DeptScopeText(kMyDepartment), kMyDepartment},
                      std::tuple{"FG110", QStringLiteral("市场部"), 0}}) {
                    auto chat = std::make_unique<tagOneSendMsgParam>();
                    chat->peerId = QString::fromLatin1(peer);
                    chat->displayName = name;
                    chat->chatKind = kDepartmentConversation;
                    chat->deptScope = scope;
                    Frame().OpenChat(std::move(chat));
                }
            }
            testsupport::LanguageScope language(shown);
            Frame().ReloadConversations();
            EXPECT_EQ(RowOf(QStringLiteral("FG113")).record.name, LoadResText(764));
            EXPECT_EQ(RowOf(QStringLiteral("FG110")).record.name, QStringLiteral("市场部"));
        }
    }
}

// The list does not look at the logo files on every paint: a file rewritten elsewhere shows
// once a reload names its row or reads the whole list.
TEST_F(ConversationReload, ALogoFileRewrittenShowsAfterAReloadOfItsRowOrOfTheList)
{
    // The logo cache lives under the data folder: this test's, not the working directory.
    const auto restoreFolder = qScopeGuard([previous = g_DataFolder] { g_DataFolder = previous; });
    g_DataFolder = folder_;
    const auto saveLogo = [](const QString& peerId, Qt::GlobalColor colour) {
        QImage logo(40, 40, QImage::Format_RGB32);
        logo.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(logo.save(&buffer, "PNG"));
        ASSERT_TRUE(SaveLogoCache(peerId, png));
    };
    const auto centre = [&](const QString& peerId) {
        return QColor(Frame().RowPicture(Frame().FindRow(peerId)).pixel(26, 26));
    };
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 10);
    Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 20);
    saveLogo(QStringLiteral("p1"), Qt::red);
    saveLogo(QStringLiteral("p2"), Qt::red);
    ASSERT_EQ(centre(QStringLiteral("p1")), QColor(Qt::red));
    ASSERT_EQ(centre(QStringLiteral("p2")), QColor(Qt::red));

    saveLogo(QStringLiteral("p1"), Qt::blue);
    saveLogo(QStringLiteral("p2"), Qt::blue);
    ASSERT_EQ(DbMsgListSetLast(QStringLiteral("p1"), Noon(), QStringLiteral("new"), 0, -1, -1), 1);
    Frame().ReloadConversations(QStringLiteral("p1"));
    EXPECT_EQ(centre(QStringLiteral("p1")), QColor(Qt::blue)) << "the row the push changed";

    Frame().ReloadConversations();
    EXPECT_EQ(centre(QStringLiteral("p2")), QColor(Qt::blue)) << "a whole reload";
}

TEST_F(ConversationReload, ANewDayRewritesTheTimeTextsOfUnchangedRows)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 10);
    ASSERT_EQ(RowOf(QStringLiteral("p1")).timeText, QStringLiteral("11:50"));
    clock_.now = QDateTime(QDate(2026, 12, 15), QTime(0, 5, 0));
    Frame().ReloadConversations();
    EXPECT_EQ(RowOf(QStringLiteral("p1")).timeText, QStringLiteral("12-14"));
    EXPECT_EQ(RowOf(QStringLiteral("p1")).timeText, ShortTimeText(RowOf(QStringLiteral("p1")).record.lasttime));
}

// The time offset a test changes, put back afterwards.
struct OffsetKept {
    std::int64_t saved = g_ServerTimeOffsetMs.exchange(0);
    ~OffsetKept() { g_ServerTimeOffsetMs = saved; }
};

// Right after login the program reckons the service's time a second ahead of the service's own
// clock; a message the service sends just after the welcome was made still sorts above it.
TEST_F(ConversationReload, AMessageSentAfterTheWelcomeSortsAboveItWhileTheLoginClockLeads)
{
    OffsetKept kept;
    SyncServerClockAtLogin([&] { return Noon(); });
    const QString support = QString::fromLatin1(TSettings::kDefaultSupportUserId);
    ASSERT_EQ(Order().mid(1), QStringList{support});
    EXPECT_LE(
        Shell(QStringLiteral("select fsLasttime from tbmessagelist where fsSenduserid='%1'").arg(support)).toLongLong(),
        Noon());

    // The service's clock and this machine's agree; the push is stamped 0.3 s later.
    clock_.now = clock_.now.addMSecs(300);
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 0, 1);
    ASSERT_EQ(DbMsgListSetLast(QStringLiteral("p1"), Clock().NowMs(), QStringLiteral("你好"), 1, -1, -1), 1);
    Frame().ReloadConversations();
    EXPECT_EQ(Order().mid(1), QStringList({QStringLiteral("p1"), support}));
}

// Once an update-list reply has corrected the clock, the rows the list makes take the service's
// time itself: a message the service stamped half a second earlier sorts below them.
TEST_F(ConversationReload, ARowMadeAfterTheClockWasCorrectedTakesTheServicesTime)
{
    OffsetKept kept;
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 10);
    Frame();
    SyncServerClockAtLogin([&] { return Noon(); });
    // The service's clock is two seconds behind this machine's.
    const std::int64_t service = Noon() - 2000;
    SyncServerClockFromReply(0, service);

    Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 0, 1);
    ASSERT_EQ(DbMsgListSetLast(QStringLiteral("p2"), service - 500, QStringLiteral("刚才"), 1, -1, -1), 1);
    Frame().ReloadConversations(QStringLiteral("p2"));
    auto chat = std::make_unique<tagOneSendMsgParam>();
    chat->peerId = QStringLiteral("p7");
    chat->chatKind = 0;
    chat->displayName = QStringLiteral("王五");
    Frame().OpenChat(std::move(chat));

    EXPECT_EQ(Shell(QStringLiteral("select fsLasttime from tbmessagelist where fsSenduserid='p7'")).toLongLong(),
              service);
    EXPECT_EQ(Order().mid(1, 2), QStringList({QStringLiteral("p7"), QStringLiteral("p2")}));
}

// While the double click's card download waits, something changes the list; afterwards the
// card shows only when the row still holds the same conversation and card.
struct WaitCase {
    const char* name;
    std::function<void(std::unique_ptr<TfmMessage>&)> during;
    bool cardShown;
    bool downloadWorks = true;
};

class ConversationDoubleClickWait : public ConversationStore, public ::testing::WithParamInterface<WaitCase> {};

// What the push store leaves for a message in a group new to the list: a conversation marked
// unread, whose row starts a fetch of the group's logo.
void StoreNewcomerPush()
{
    tagEnumChatPersonParam item;
    item.senduserid = QStringLiteral("g9");
    item.sendertype = 2;
    item.name = QStringLiteral("新的群");
    item.count = 1;
    item.lastchat = QStringLiteral("你好");
    item.lasttime = Clock().NowMs();
    ASSERT_EQ(DbMsgListSave(item, 1), 1);
}

TEST_P(ConversationDoubleClickWait, TheCardOfTheSameRowOrNothing)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 30);
    Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 20);
    Select(QStringLiteral("p1"));

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto answering = std::make_shared<std::promise<void>>();
    auto answeringOnce = std::make_shared<std::once_flag>();
    std::shared_future<void> downloadAnswering = answering->get_future().share();
    const bool works = GetParam().downloadWorks;
    http_->SetHandler([released, works, answering, answeringOnce,
                       downloadAnswering](const testsupport::FakeHttpTransport::Call& call) {
        // Bounded, so that a test gone wrong fails instead of hanging.
        released.wait_for(std::chrono::seconds(20));
        if (call.path != QStringLiteral("downcard")) {
            // The logo fetch of a row the reload added fails after the download has answered.
            downloadAnswering.wait_for(std::chrono::seconds(20));
            return testsupport::FakeHttpTransport::Reply{0, {}};
        }
        std::call_once(*answeringOnce, [&] { answering->set_value(); });
        if (!works)
            return testsupport::FakeHttpTransport::Reply{0, {}};
        return testsupport::FakeHttpTransport::Reply{
            200, R"({"returnCode":0,"returnValue":{"carddata":"<card/>","cardtype":0,"hasex":0,"signcount":0}})"};
    });

    testsupport::ModalDriver driver;
    bool waited = false;
    driver.AnswerWith<TfrmShowInfo>([&](TfrmShowInfo&) {
        waited = true;
        GetParam().during(frame_);
        release.set_value();
        // The threads end before the box sees the download's report (none of them waits for
        // this thread).
        ASSERT_TRUE(WorkerThread::WaitForAllEnded(std::chrono::seconds(20)));
        // Another thread's request has worked since.
        LastMethodResult = 0;
    });
    QString shownCard;
    driver.AnswerWith<TfmShowOneCard>([&](TfmShowOneCard& card) {
        shownCard = card.CardId();
        card.done(2);
    });
    Frame().ConversationDblClick(Rows().index(Rows().FindRow(QStringLiteral("p1"))));

    EXPECT_TRUE(waited) << "the download ran under the wait box";
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join(QLatin1Char(' ')).toStdString();
    if (GetParam().cardShown) {
        EXPECT_EQ(shownCard, QStringLiteral("card-p1"));
        EXPECT_EQ(driver.Pending(), 0);
    } else {
        EXPECT_TRUE(shownCard.isEmpty());
        EXPECT_EQ(driver.Pending(), 1) << "no card came up";
    }
    if (GetParam().downloadWorks) {
        EXPECT_TRUE(asked_->asked.empty())
            << "no error for a download that worked: " << asked_->asked.front().text.toStdString();
    } else {
        ASSERT_EQ(asked_->asked.size(), 1U);
        EXPECT_EQ(asked_->asked.front().text, ErrorCodeText(kResultRequestFailed));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ConversationDoubleClickWait,
    ::testing::Values(
        WaitCase{"a new group's push and a reload",
                 [](std::unique_ptr<TfmMessage>& frame) {
                     StoreNewcomerPush();
                     frame->ReloadConversations();
                 },
                 true},
        WaitCase{"nothing changed but the download failed", [](std::unique_ptr<TfmMessage>&) {}, false, false},
        WaitCase{"the row deleted", [](std::unique_ptr<TfmMessage>& frame) { frame->DeleteSelectedRow(); }, false},
        WaitCase{"the area closed", [](std::unique_ptr<TfmMessage>& frame) { frame.reset(); }, false},
        WaitCase{"the peer's card changed and a reload",
                 [](std::unique_ptr<TfmMessage>& frame) {
                     auto chat = std::make_unique<tagOneSendMsgParam>();
                     chat->peerId = QStringLiteral("p1");
                     chat->chatKind = 0;
                     chat->displayName = QStringLiteral("张三");
                     chat->text1 = QStringLiteral("card-other");
                     frame->OpenChat(std::move(chat));
                     frame->ReloadConversations();
                 },
                 false}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

}  // namespace
