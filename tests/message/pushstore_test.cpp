#include "tests/message/pushstorefixture.h"

#include "core/base/idfilename.h"
#include "core/seams/clock.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/store/unreadmarks.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "tests/common/languagescope.h"

#include <QFile>
#include <QScopeGuard>

#include <atomic>
#include <thread>

using namespace pushtest;
namespace sw = winmsg::startwnd;

namespace {

constexpr std::int64_t kPushDate = 1'700'000'123'456LL;

struct PersonCase {
    std::int32_t command;
    int kind;
    const char* companyId;
};

class PushStorePerson : public PushStoreFixture, public ::testing::WithParamInterface<PersonCase> {};

TEST_P(PushStorePerson, NewSenderMakesConversationAndUnreadRow)
{
    const PersonCase c = GetParam();
    tagTcpJsonMsgattachfiles file;
    file.filename = QStringLiteral("a.jpg");
    file.resid = QStringLiteral("res-1");
    file.checkstr = QStringLiteral("ABC");
    file.size = 77;
    const QByteArray frame =
        PersonPush(c.command, "chat-1", "alice", kPushDate, Content(QStringLiteral("héllo"), {file}),
                   CardJson("card-a", "Alice"), c.companyId);

    EXPECT_EQ(Store(frame), sw::kNoticeChatMessage);

    EXPECT_EQ(Shell("select fsSendertype, fsSenderid, fsName, fsCount, fsLastchat, fsLasttime, fsStatus,"
                    " coalesce(fsComid,'') from tbmessagelist where fsSenduserid='alice' and fsUserid='u1'"),
              QStringLiteral("%1|card-a|Alice|1|héllo|%2|0|%3").arg(c.kind).arg(kPushDate).arg(c.companyId));
    EXPECT_EQ(Shell("select d.fsChatsn = l.fsLastChatsn, d.fsChatid, d.fsRemark, d.fsChatdate, d.fsChattype,"
                    " d.fsChatobj, d.fsStatus, d.fsAttachcount from tbmessagedetail d join tbmessagelist l"
                    " on d.fsListID = l.fsID"),
              QStringLiteral("1|chat-1|héllo|%1|3|1|1|1").arg(kPushDate));
    EXPECT_EQ(Shell("select fsChatid, fsResid, fsFilename, fsSize, fsCheckstr from tbmsgattach"),
              QStringLiteral("chat-1|res-1|a.jpg|77|ABC"));

    ASSERT_EQ(start_.msgs.size(), 1u);
    EXPECT_EQ(start_.msgs[0].msg, sw::WM_TCPMSG_ARRIVED);
    ASSERT_TRUE(start_.msgs[0].arrived);
    EXPECT_EQ(start_.msgs[0].arrived->peerId, QStringLiteral("alice"));
    EXPECT_EQ(start_.msgs[0].arrived->noticeBits, sw::kNoticeChatMessage);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PushStorePerson,
                         ::testing::Values(PersonCase{21001, 0, ""}, PersonCase{21101, 12, ""},
                                           PersonCase{21007, 10, "co-7"}, PersonCase{21008, 11, "co-8"}),
                         [](const auto& info) { return "Command" + std::to_string(info.param.command); });

using PushStore = PushStoreFixture;

TEST_F(PushStore, SecondMessageSetsCountToOneAndAdvancesTheSerial)
{
    Store(PersonPush(21001, "c1", "bob", kPushDate, Content("one"), CardJson("card-b", "Bob")));
    ASSERT_EQ(Shell("update tbmessagelist set fsCount = 5"), QString());
    Store(PersonPush(21001, "c2", "bob", kPushDate + 1, Content("two"), CardJson("card-b", "Bob")));

    EXPECT_EQ(Shell("select fsCount, fsLastchat from tbmessagelist"), QStringLiteral("1|two"));
    EXPECT_EQ(Shell("select group_concat(fsChatid || ':' || fsChatsn, ',') from"
                    " (select * from tbmessagedetail order by fsChatsn)"),
              QStringLiteral("c1:1,c2:2"));
    EXPECT_EQ(Shell("select fsLastChatsn from tbmessagelist"), QStringLiteral("2"));
}

TEST_F(PushStore, PushDeliveredTwiceIsStoredAndAnnouncedOnce)
{
    const QByteArray person = PersonPush(21001, "c1", "bob", kPushDate, Content("one"), CardJson("card-b", "Bob"));
    sources_.insert("g1", tagGetChatSoureinfoParam{});
    const QByteArray group = GroupPush(21002, "g-c1", "g1", "bob", kPushDate, Content("hi all"));
    const QByteArray sysGroup = SystemToGroupPush("s-c1", "g1", "adm", "welcome", kPushDate);

    for (const QByteArray& frame : {person, group, sysGroup}) {
        EXPECT_EQ(Store(frame), sw::kNoticeChatMessage);
        EXPECT_EQ(Store(frame), 0) << "the second delivery";
    }
    // A later message still gets the next serial: the skipped copy did not use one up.
    Store(PersonPush(21001, "c2", "bob", kPushDate + 5, Content("two")));

    EXPECT_EQ(Shell("select count(*), max(fsChatsn) from tbmessagedetail"), QStringLiteral("2|2"));
    EXPECT_EQ(Shell("select count(*), max(fsChatsn) from tbmessagegroupdetail"), QStringLiteral("2|2"));
    EXPECT_EQ(Shell("select fsLastChatsn, fsLastchat from tbmessagelist where fsSenduserid='g1'"),
              QStringLiteral("2|welcome"));
    EXPECT_EQ(start_.msgs.size(), 4u);
}

TEST_F(PushStore, GroupPushMakesConversationFromTheService)
{
    tagGetChatSoureinfoParam info;
    info.cardid = QStringLiteral("gcard");
    info.s101 = QStringLiteral("Team");
    info.s102 = QStringLiteral("about");
    sources_.insert("g1", info);
    info.grouptype = 100;
    sources_.insert("g100", info);

    EXPECT_EQ(Store(GroupPush(21002, "m1", "g1", "carol", kPushDate, Content("hi"), CardJson("card-c", "Carol"))),
              sw::kNoticeChatMessage);
    Store(GroupPush(21002, "m2", "g100", "carol", kPushDate, Content("hi")));

    EXPECT_EQ(Shell("select fsSenduserid, fsSendertype, fsSenderid, fsName, fsRemark, fsCount, fsLastchat"
                    " from tbmessagelist order by fsSenduserid"),
              QStringLiteral("g1|2|gcard|Team|about|1|hi\ng100|3|gcard|Team|about|1|hi"));
    EXPECT_EQ(Shell("select fsChatid, fsRemark, fsChatdate, fsSendertype, fsChatobj, fsSenderid, fsSenderuserid,"
                    " fsS101, fsStatus from tbmessagegroupdetail where fsChatid='m1'"),
              QStringLiteral("m1|hi|%1|0|1|card-c|carol|Carol|1").arg(kPushDate));
    EXPECT_EQ(start_.msgs.back().arrived->peerId, QStringLiteral("g100"));
    ASSERT_EQ(lookedUp_.size(), 2u);
    EXPECT_EQ(lookedUp_[0].second, 2);

    // An existing conversation is not asked for again nor changed.
    Store(GroupPush(21002, "m3", "g1", "carol", kPushDate, Content("again")));
    EXPECT_EQ(lookedUp_.size(), 2u);
}

TEST_F(PushStore, FixedGroupNameByGroupType)
{
    tagGetChatSoureinfoParam named;
    named.s101 = QStringLiteral("Own name");
    named.grouptype = 110;
    sources_.insert("f1", named);
    tagGetChatSoureinfoParam scoped;
    scoped.s101 = QStringLiteral("ignored");
    scoped.grouptype = 3;
    sources_.insert("f2", scoped);

    Store(GroupPush(21003, "m1", "f1", "dan", kPushDate, Content("a")));
    Store(GroupPush(21003, "m2", "f2", "dan", kPushDate, Content("b")));

    EXPECT_EQ(Shell("select fsSendertype, fsName, coalesce(fsSenderid,'') from tbmessagelist order by fsSenduserid"),
              QStringLiteral("4|Own name|\n4|%1|").arg(DeptScopeText(3)));
    EXPECT_EQ(lookedUp_[0], std::make_pair(QStringLiteral("f1"), 2));
    EXPECT_EQ(Shell("select count(*) from tbmessagegroupdetail"), QStringLiteral("2"));

    // Named after its scope in one language, the department is read in the language in force.
    tagGetChatSoureinfoParam mine;
    mine.grouptype = 113;
    sources_.insert("f3", mine);
    {
        testsupport::LanguageScope english(QStringLiteral("en"));
        Store(GroupPush(21003, "m3", "f3", "dan", kPushDate, Content("c")));
        EXPECT_EQ(DbMsgListRow(QStringLiteral("f3"))->name, QStringLiteral("My department"));
    }
    testsupport::LanguageScope traditional(QStringLiteral("zh_TW"));
    EXPECT_EQ(DbMsgListRow(QStringLiteral("f3"))->name, QStringLiteral("我的部門"));
    EXPECT_EQ(DbMsgListRow(QStringLiteral("f1"))->name, QStringLiteral("Own name"));
}

// A message whose conversation the service does not name (its lookup refused -903 after the
// silent login, answered HTTP 500, or not answered: no answer at all) is stored at once under
// its conversation's id, counted done for the acknowledgement only because it is stored, kept
// once when the service delivers it again, and its conversation takes the service's name once
// a later lookup is answered. The lookup is not repeated for every message meanwhile.
struct UnnamedCase {
    const char* name;
    std::int32_t command;
    int kind;  // the conversation row's kind
    const char* table;
};

class PushStoreUnnamed : public PushStoreFixture, public ::testing::WithParamInterface<UnnamedCase> {
protected:
    QByteArray Push(const QByteArray& chatId, const QByteArray& text) const
    {
        switch (GetParam().command) {
        case 21001: return PersonPush(21001, chatId, "stranger", kPushDate, Content(QString::fromUtf8(text)));
        case 21005: return SystemToGroupPush(chatId, "stranger", "x", text, kPushDate);
        default: return GroupPush(GetParam().command, chatId, "stranger", "dan", kPushDate, Content(text));
        }
    }
    int StoreTogether(const QByteArray& frame)
    {
        const int done = store_->StorePushes(start_.Id(), {{*FrameCommand(frame), frame}});
        QCoreApplication::sendPostedEvents();
        return done;
    }

    struct ManualClock : IClock {
        QDateTime Now() const override { return QDateTime::fromMSecsSinceEpoch(ms); }
        std::int64_t ms = 1'700'000'000'000LL;
    } clock_;
};

TEST_P(PushStoreUnnamed, IsStoredUnderItsIdAndNamedOnceTheServiceAnswers)
{
    SetClock(&clock_);
    const auto restore = qScopeGuard([] { SetClock(nullptr); });
    const QString table = QString::fromLatin1(GetParam().table);

    EXPECT_EQ(StoreTogether(Push("m1", "first")), 1) << "acknowledged, being stored";
    EXPECT_EQ(Shell("select fsRemark from " + table), QStringLiteral("first"));
    EXPECT_EQ(Shell("select fsSendertype, coalesce(fsName,''), fsCount from tbmessagelist"
                    " where fsSenduserid='stranger'"),
              QStringLiteral("%1||1").arg(GetParam().kind))
        << "shown under its id";
    ASSERT_EQ(start_.msgs.size(), 1u);
    EXPECT_EQ(start_.msgs.back().arrived->peerId, QStringLiteral("stranger"));

    // Delivered again: kept once. Another message soon after does not ask again.
    EXPECT_EQ(StoreTogether(Push("m1", "first")), 1);
    clock_.ms += 1000;
    EXPECT_EQ(StoreTogether(Push("m2", "second")), 1);
    EXPECT_EQ(Shell("select group_concat(fsChatid) from " + table), QStringLiteral("m1,m2"));
    const size_t asked = lookedUp_.size();
    EXPECT_LE(asked, 1u);

    // The service answers again.
    tagGetChatSoureinfoParam info;
    info.s101 = QStringLiteral("Team");
    info.grouptype = 110;
    sources_.insert(QStringLiteral("stranger"), info);
    clock_.ms += 60'000;
    EXPECT_EQ(StoreTogether(Push("m3", "third")), 1);
    EXPECT_EQ(Shell("select count(*), count(distinct fsChatid) from " + table), QStringLiteral("3|3"));
    EXPECT_EQ(Shell("select count(*) from tbmessagelist"), QStringLiteral("1"));
    if (GetParam().command != 21001) {
        EXPECT_EQ(lookedUp_.size(), asked + 1);
        EXPECT_EQ(DbMsgListRow(QStringLiteral("stranger"))->name, QStringLiteral("Team"));
        EXPECT_EQ(Shell("select fsLastchat, fsCount from tbmessagelist"), QStringLiteral("third|1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PushStoreUnnamed,
                         ::testing::Values(UnnamedCase{"Group", 21002, 2, "tbmessagegroupdetail"},
                                           UnnamedCase{"FixedGroup", 21003, 4, "tbmessagegroupdetail"},
                                           UnnamedCase{"SystemNoticeToGroup", 21005, 2, "tbmessagegroupdetail"},
                                           UnnamedCase{"PersonNotKnownYet", 21001, 0, "tbmessagedetail"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PushStore, SystemToGroupStoresPlainText)
{
    sources_.insert("g1", tagGetChatSoureinfoParam{});
    EXPECT_EQ(Store(SystemToGroupPush("s1", "g1", "admin", "{not json}", kPushDate)), sw::kNoticeChatMessage);
    EXPECT_EQ(Shell("select fsRemark, fsChatobj, fsSenderid, fsSenderuserid, coalesce(fsS101,''), fsAttachcount"
                    " from tbmessagegroupdetail"),
              QStringLiteral("{not json}|0|admin|systemid||0"));
    EXPECT_EQ(lookedUp_[0].second, 2);
}

struct SystemCase {
    int msgType;
    int bits;
    int storedStatus;  // -1: nothing in tbsystemmsg
};

class PushStoreSystem : public PushStoreFixture, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(PushStoreSystem, NoticeBitsAndSystemRow)
{
    const SystemCase c = GetParam();
    EXPECT_EQ(Store(SystemToUserPush(c.msgType, "who", "second", kPushDate)), c.bits);

    const QString row = Shell("select fsType, fsUserid, fsStatus, fsTime, fsId2 from tbsystemmsg");
    if (c.storedStatus < 0)
        EXPECT_EQ(row, QString());
    else
        EXPECT_EQ(row, QStringLiteral("%1|who|%2|%3|second").arg(c.msgType).arg(c.storedStatus).arg(kPushDate));
    if (c.bits == 0) {
        EXPECT_TRUE(start_.msgs.empty());
    } else {
        ASSERT_EQ(start_.msgs.size(), 1u);
        EXPECT_EQ(start_.msgs[0].arrived->noticeBits, c.bits);
        EXPECT_EQ(start_.msgs[0].arrived->peerId, QStringLiteral("who"));
    }
}

INSTANTIATE_TEST_SUITE_P(MsgTypes, PushStoreSystem,
                         ::testing::Values(SystemCase{1, 1, -1}, SystemCase{2, 10, 1}, SystemCase{3, 10, 1},
                                           SystemCase{8, 10, 1}, SystemCase{9, 10, 1}, SystemCase{5, 2, 1},
                                           SystemCase{6, 2, 1}, SystemCase{70, 2, 2}, SystemCase{72, 2, 2},
                                           SystemCase{32, 16, -1}, SystemCase{52, 16, -1}, SystemCase{7, 0, -1},
                                           SystemCase{38, 0, -1}),
                         [](const auto& info) { return "MsgType" + std::to_string(info.param.msgType); });

TEST_F(PushStore, CompanyCountGoesToTheMainWindow)
{
    EXPECT_EQ(Store(SystemToUserPush(4, "who", "", kPushDate, 3)), 0);
    EXPECT_EQ(Store(SystemToUserPush(53, "who", "", kPushDate, 5)), 0);
    EXPECT_TRUE(start_.msgs.empty());
    ASSERT_EQ(main_.msgs.size(), 2u);
    EXPECT_EQ(main_.msgs[0].msg, winmsg::mainwnd::WM_MAIN_COMPANYCOUNT);
    EXPECT_EQ(main_.msgs[0].lParam, 3);
    EXPECT_EQ(main_.msgs[1].lParam, 5);
}

TEST_F(PushStore, MarksOfNewsKeptNowhereElseAreKeptOnceForTheUserThePushCameTo)
{
    EXPECT_EQ(Store(SystemToUserPush(25, "co1")), sw::kNoticeCompanyNotice);
    EXPECT_EQ(Store(SystemToUserPush(26, "co1")), sw::kNoticeCompanyShare);
    EXPECT_EQ(Store(SystemToUserPush(1, "u2")), sw::kNoticeExchange);
    Store(SystemToUserPush(25, "co1"));  // delivered again
    Store(SystemToUserPush(1, "u3"));    // one mark stands for every new request

    const QList<tagUnreadMark> kept{{UnreadMarkKind::CompanyNotice, "co1"},
                                    {UnreadMarkKind::CompanyShare, "co1"},
                                    {UnreadMarkKind::ExchangeRequest, ""}};
    EXPECT_EQ(DbUnreadMarks(), kept);

    const tagLoginParam user = g_UserInfo.Get();
    tagLoginParam other = user;
    other.userid = QStringLiteral("u9");
    g_UserInfo.Set(other);
    EXPECT_TRUE(DbUnreadMarks().isEmpty()) << "another account of the computer";
    g_UserInfo.Set(user);

    EXPECT_EQ(DbUnreadMarkClear(kept[1]), 1);
    EXPECT_EQ(DbUnreadMarks(), (QList<tagUnreadMark>{kept[0], kept[2]}));
}

// A mark the store refuses leaves its push unacknowledged and untold: the service delivers it
// again, and once the store takes it the mark is kept once.
TEST_F(PushStore, AMarkTheStoreRefusesLeavesItsPushUnacknowledged)
{
    DbUnreadMarks();  // the marks' table is there before the trigger goes on it
    Shell("create trigger refuse before insert on tbunreadmark"
          " begin select raise(abort, 'database or disk is full'); end");
    const QList<TPushFrame> pushes{{21004, SystemToUserPush(25, "co1")}, {21004, SystemToUserPush(1, "u2")}};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        start_.msgs.clear();
        EXPECT_EQ(store_->StorePushes(start_.Id(), pushes), 0) << "nothing acknowledged";
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(start_.msgs.empty()) << "no mark told that the store does not hold";
        EXPECT_TRUE(DbUnreadMarks().isEmpty());
    }
    Shell("drop trigger refuse");
    EXPECT_EQ(store_->StorePushes(start_.Id(), pushes), 2);
    EXPECT_EQ(store_->StorePushes(start_.Id(), pushes), 2) << "delivered once more";
    EXPECT_EQ(DbUnreadMarks(),
              (QList<tagUnreadMark>{{UnreadMarkKind::CompanyNotice, "co1"}, {UnreadMarkKind::ExchangeRequest, ""}}));
}

TEST_F(PushStore, CardLogoWrittenUnderTheCheckedId)
{
    photo_ = QString::fromLatin1(QByteArray("PNG bytes").toBase64());
    EXPECT_EQ(Store(SystemToUserPush(38, "card-9")), sw::kNoticeCardLogo);
    EXPECT_EQ(testsupport::ReadFile(TTcpPushStore::LogoFolder() + "card-9"), QByteArray("PNG bytes"));

    const QString evil = QStringLiteral("../../escape");
    EXPECT_EQ(Store(SystemToUserPush(38, evil.toLatin1())), sw::kNoticeCardLogo);
    EXPECT_TRUE(QFile::exists(TTcpPushStore::LogoFolder() + IdFileName(evil)));
    EXPECT_FALSE(QFile::exists(TTcpPushStore::LogoFolder() + evil));
    EXPECT_EQ(QDir(TTcpPushStore::LogoFolder()).entryList(QDir::Files).size(), 2);
}

TEST_F(PushStore, MalformedOrUnknownPushStoresAndAnnouncesNothing)
{
    QByteArray cut = PersonPush(21001, "c1", "bob", kPushDate, Content("hello"));
    cut.chop(3);
    const QByteArray cases[] = {
        cut,
        PushBuilder(21001).frame(),                                              // header only
        PushBuilder(21001).u8(0).fixed("x", 40).le64(0).u8(0).le32(-5).frame(),  // negative length
        PushBuilder(21006).append(QByteArray(80, 'x')).frame(),                  // nothing stores this command
        SystemToUserPush(2, "who").replace("\"msgtype\"", "[\"msgtype\""),       // not an object
    };
    for (const QByteArray& frame : cases)
        EXPECT_EQ(Store(frame), 0);
    EXPECT_EQ(Shell("select (select count(*) from tbmessagelist) + (select count(*) from tbmessagedetail)"
                    " + (select count(*) from tbsystemmsg)"),
              QStringLiteral("0"));
    EXPECT_TRUE(start_.msgs.empty());
}

// A burst of pushes over a few conversations while another thread keeps paging one of them:
// every message is stored once, in arrival order per conversation, and announced.
TEST_F(PushStore, BurstStoredInOrderWhilePaging)
{
    constexpr int kPushes = 10000;
    constexpr int kSenders = 4;
    std::vector<QByteArray> frames;
    frames.reserve(kPushes);
    for (int i = 0; i < kPushes; ++i)
        frames.push_back(PersonPush(21001, "m" + QByteArray::number(i), "s" + QByteArray::number(i % kSenders),
                                    kPushDate + i, Content(QString::number(i))));

    std::atomic<bool> done{false};
    std::atomic<int> pages{0};
    std::atomic<bool> pageOrderOk{true};
    std::thread pager([&] {
        while (!done) {
            auto page = DbMsgPage(QStringLiteral("s0"), 20, PageRows::Newest, -1);
            if (page) {
                for (qsizetype k = 1; k < page->size(); ++k)
                    if ((*page)[k].id >= (*page)[k - 1].id || (*page)[k].chatdate >= (*page)[k - 1].chatdate)
                        pageOrderOk = false;
            }
            ++pages;
        }
    });
    std::thread receiver([&] {
        for (const QByteArray& f : frames)
            store_->StorePush(start_.Id(), 21001, f);
    });
    receiver.join();
    done = true;
    pager.join();
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(pageOrderOk);
    EXPECT_GT(pages.load(), 0);
    EXPECT_EQ(start_.msgs.size(), size_t(kPushes));
    EXPECT_EQ(Shell("select count(*), count(distinct fsChatid), count(distinct fsChatsn), max(fsChatsn)"
                    " from tbmessagedetail"),
              QStringLiteral("%1|%1|%1|%1").arg(kPushes));
    // Within each conversation the serials rise with the arrival order (the chat date here).
    EXPECT_EQ(Shell("select count(*) from (select fsChatsn, lag(fsChatsn) over (partition by fsListID"
                    " order by fsChatdate) as before from tbmessagedetail) where before >= fsChatsn"),
              QStringLiteral("0"));
    EXPECT_EQ(Shell("select group_concat(fsLastChatsn) from (select fsLastChatsn from tbmessagelist"
                    " order by fsSenduserid)"),
              QStringLiteral("9997,9998,9999,10000"));
}

}  // namespace

// Pushes that arrive together: stored in order, announced once each after they are in the
// store; the count of those the connection may acknowledge stops at the first refused one.
TEST_F(PushStore, PushesTogetherStopAcknowledgementAtTheFirstRefused)
{
    const auto person = [](const char* chatId, const char* sender, const char* text) {
        return TPushFrame{21001, PersonPush(21001, chatId, sender, kPushDate, Content(QString::fromUtf8(text)))};
    };
    const TPushFrame malformed{21001, PersonPush(21001, "bad", "alice", kPushDate, Content("x")).left(60)};
    const TPushFrame group{21003,
                           GroupPush(21003, "g-1", "grp", "bob", kPushDate, Content(QStringLiteral("in group")))};
    Shell("create trigger refuse before insert on tbmessagedetail when new.fsRemark like 'refused%'"
          " begin select raise(abort, 'database or disk is full'); end");
    const struct {
        const char* name;
        QList<TPushFrame> pushes;
        int done;
        const char* stored;  // remarks of new person rows, in serial order
        size_t announced;
    } cases[] = {
        {"person messages together",
         {person("a1", "alice", "a1"), person("b1", "bob", "b1"), person("a2", "alice", "a2")},
         3,
         "a1,b1,a2",
         3},
        {"a malformed one counts as done",
         {person("a3", "alice", "a3"), malformed, person("a4", "alice", "a4")},
         3,
         "a3,a4",
         2},
        {"already stored ones count as done", {person("a1", "alice", "a1"), person("a5", "alice", "a5")}, 2, "a5", 1},
        {"refused in the middle: the later one is kept, not acknowledged",
         {person("a6", "alice", "a6"), person("r1", "alice", "refused 1"), person("a7", "alice", "a7")},
         1,
         "a6,a7",
         2},
        {"refused first", {person("r2", "bob", "refused 2")}, 0, "", 0},
        {"a group push among them goes one by one",
         {person("a8", "alice", "a8"), group, person("r3", "bob", "refused 3")},
         2,
         "a8",
         2},
    };
    sources_.insert(QStringLiteral("grp"), {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = Shell("select coalesce(max(fsChatsn),0) from tbmessagedetail");
        start_.msgs.clear();
        EXPECT_EQ(store_->StorePushes(start_.Id(), c.pushes), c.done);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(Shell("select coalesce(group_concat(fsRemark),'') from (select fsRemark from tbmessagedetail"
                        " where fsChatsn>"
                        + before + " order by fsChatsn)"),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(start_.msgs.size(), c.announced) << "each stored message announced once";
    }
    // Delivered again once the store takes them: each stored once, nothing else twice.
    Shell("drop trigger refuse");
    const QList<TPushFrame> again{person("r1", "alice", "refused 1"), person("a7", "alice", "a7"),
                                  person("r2", "bob", "refused 2"), person("r3", "bob", "refused 3")};
    EXPECT_EQ(store_->StorePushes(start_.Id(), again), 4);
    EXPECT_EQ(Shell("select count(*), count(distinct fsChatid) from tbmessagedetail"), "12|12");
}

namespace {

struct LastLineCase {
    const char* name;
    const char* why;
    const char* text;
    const char* fileName;
    const char* lastLine;
};

class PushStoreLastLine : public PushStoreFixture, public ::testing::WithParamInterface<LastLineCase> {};

}  // namespace

// A message of an attachment alone would leave its conversation row without a preview.
TEST_P(PushStoreLastLine, AttachmentWithoutTextNamesItsKind)
{
    const LastLineCase c = GetParam();
    tagTcpJsonMsgattachfiles file;
    file.filename = QString::fromUtf8(c.fileName);
    file.resid = QStringLiteral("res-1");
    file.size = 1606;
    const QByteArray content = Content(QString::fromUtf8(c.text), {file});
    sources_.insert("g1", tagGetChatSoureinfoParam{});

    Store(PersonPush(21001, "p-1", "alice", kPushDate, content, CardJson("card-a", "Alice")));
    Store(GroupPush(21002, "g-1", "g1", "alice", kPushDate, content));

    const QString expected = QString::fromUtf8(c.lastLine);
    EXPECT_EQ(Shell("select fsLastchat from tbmessagelist where fsSenduserid='alice'"), expected) << c.why;
    EXPECT_EQ(Shell("select fsLastchat from tbmessagelist where fsSenduserid='g1'"), expected) << c.why;
    // The message itself keeps its own (empty) text: the bracket is the row's alone.
    EXPECT_EQ(Shell("select fsRemark from tbmessagedetail"), QString::fromUtf8(c.text).trimmed()) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PushStoreLastLine,
    ::testing::Values(LastLineCase{"Voice", "voice clip", "", "clip.amr", "[语音]"},
                      LastLineCase{"VoiceUpperCase", "voice clip, upper-case name", "", "CLIP.AMR", "[语音]"},
                      LastLineCase{"Picture", "picture", "", "photo.JPG", "[图片]"},
                      LastLineCase{"File", "file", "", "报价单.pdf", "[文件]"},
                      LastLineCase{"FileWithoutExtension", "file without extension", "", "README", "[文件]"},
                      LastLineCase{"BlankText", "blank text counts as none", "  ", "clip.amr", "[语音]"},
                      LastLineCase{"TextAndPicture", "text wins over the attachment", "看这个", "photo.png", "看这个"}),
    [](const auto& info) { return std::string(info.param.name); });
