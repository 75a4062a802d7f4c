/*
 * Checks how messages the user sends reach the local store, both as a copy written by
 * StoreOwnMessage before sending and as the final row TTcpRecvStore writes once the service
 * answers. The copy is stored under localChatId; the answer brings chatId and chatDate, and
 * storing it turns the copy into the sent message instead of adding a second row. StoreSentPerson
 * reports back through the record it is given, by changing status and storeFailed. Tests compare
 * the tables through the sqlite3 shell after each step.
 */
#include "tests/message/pushstorefixture.h"

#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "core/text/restext.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/pushes/ownmessage.h"
#include "message/pushes/recvstore.h"
#include "tests/common/fullstore.h"

#include <QFileInfo>

using namespace pushtest;

namespace {

constexpr std::int64_t kSentDate = 1'700'000'555'000LL;

// Adds the store for sent messages to the push fixture, built on the same lookups_, so entries in
// sources_ answer its questions too.
class PushStoreSent : public PushStoreFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it opens the database, logs in the user and fills lookups_,
        // which recv_ is built with.
        PushStoreFixture::SetUp();
        recv_ = std::make_unique<TTcpRecvStore>(lookups_);
    }

    tagNewTcpSendMsgParam Record(const QStringList& to, const QString& fileName = {})
    {
        // Describes a message the service has already answered, with its id and time. Reply cards
        // are left out, so a test for persons adds those it wants confirmed.
        tagNewTcpSendMsgParam r;
        r.recversJson = QString::fromUtf8(BuildStringArrayJson(to));
        QList<tagTcpJsonMsgattachfiles> files;
        if (!fileName.isEmpty()) {
            tagTcpJsonMsgattachfiles f;
            f.filename = fileName;
            f.resid = QStringLiteral("res-") + fileName;
            files << f;
            r.filePath = QStringLiteral("/home/me/") + fileName;
        }
        r.contentJson = QString::fromUtf8(BuildChatContentJson(QStringLiteral("sent text"), files, 0));
        r.chatId = QStringLiteral("srv-1");
        r.chatDate = kSentDate;
        r.multiSend = 1;
        return r;
    }
    static tagSucessUserInfoParam Card(const QString& aid)
    {
        // The four values differ so that a mix-up shows in the rows: the first matches the
        // recipient list, the second lands in fsSenderid, the third in fsSenduserid and the fourth
        // in fsName.
        return {aid, QStringLiteral("card-") + aid, QStringLiteral("user-") + aid, QStringLiteral("Name ") + aid};
    }

    std::unique_ptr<TTcpRecvStore> recv_;
};

TEST_F(PushStoreSent, RefusedRecipientSkippedAndStatusMarked)
{
    auto r = Record({"a", "b", "c"});
    // b is refused although it also has a card, so the refusal wins. Rows are made for a and c
    // alone, numbered 1 and 2 without a gap, and the status says partly delivered.
    r.replyTexts1 = QStringList{"b"};
    r.replyCards = QList<tagSucessUserInfoParam>{Card("a"), Card("b"), Card("c")};
    recv_->StoreSentPerson(61001, r);

    EXPECT_EQ(r.status, kTcpMsgPartlyDelivered);
    EXPECT_EQ(Shell("select l.fsSenduserid || ':' || l.fsSenderid || ':' || l.fsName || ':' || l.fsCount || ':'"
                    " || d.fsStatus || ':' || d.fsRemark || ':' || d.fsChatsn from tbmessagedetail d"
                    " join tbmessagelist l on d.fsListID = l.fsID order by d.fsChatsn"),
              QStringLiteral("user-a:card-a:Name a:1:1:sent text:1\nuser-c:card-c:Name c:1:1:sent text:2"));
}

TEST_F(PushStoreSent, MissingConfirmationOrRecipients)
{
    // A recipient without a reply card counts as unconfirmed: nothing is stored for it and the
    // status turns to partly delivered.
    auto noCards = Record({"a"});
    recv_->StoreSentPerson(61001, noCards);
    EXPECT_EQ(noCards.status, kTcpMsgPartlyDelivered);

    auto unconfirmed = Record({"a", "b"});
    // Only b is confirmed, so only b gets a conversation. That the query finds no other also
    // proves the call before stored none.
    unconfirmed.replyCards = QList<tagSucessUserInfoParam>{Card("b")};
    recv_->StoreSentPerson(61101, unconfirmed);
    EXPECT_EQ(unconfirmed.status, kTcpMsgPartlyDelivered);
    EXPECT_EQ(Shell("select fsSenduserid || ':' || fsSendertype from tbmessagelist"), QStringLiteral("user-b:12"));

    auto broken = Record({});
    // With an unreadable recipient list the call stores nothing and leaves status as it was; 7 is
    // there to show it was not touched. The one detail row counted below is the one for b.
    broken.recversJson = QStringLiteral("not json");
    broken.status = 7;
    recv_->StoreSentPerson(61001, broken);
    EXPECT_EQ(broken.status, 7);
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail"), QStringLiteral("1"));
}

TEST_F(PushStoreSent, GroupMessageIsMineAndUnnumbered)
{
    tagGetChatSoureinfoParam info;
    info.s101 = QStringLiteral("Team");
    sources_.insert("g1", info);
    auto r = Record({});
    r.groupId = QStringLiteral("g1");
    recv_->StoreSentGroup(61002, r);

    EXPECT_EQ(Shell("select fsCount || ':' || fsLastchat from tbmessagelist"), QStringLiteral("0:sent text"));
    // In SQLite, joining NULL with || makes the whole result NULL, so coalesce keeps the row
    // visible when the sender columns are unset.
    EXPECT_EQ(Shell("select fsS101 || '|' || coalesce(fsSenderid,'') || '|' || coalesce(fsSenderuserid,'') || '|'"
                    " || fsStatus || '|' || fsChatid from tbmessagegroupdetail"),
              LoadResText(550) + QStringLiteral("|||0|srv-1"));
    // The resource text ends in a space, and the query above expects that space in the stored
    // name.
    EXPECT_EQ(LoadResText(550), QStringLiteral("我 "));
}

TEST_F(PushStoreSent, OwnPictureOrVoiceNeedsNoDownload)
{
    struct Case {
        const char* file;
        const char* stored;  // path|status of the attachment row
    };
    // A picture or voice clip keeps the local path and gets status 1, whereas the document gets no
    // path and status 0. The capital AMR shows that the case of the extension does not matter.
    const Case cases[] = {{"p.jpg", "/home/me/p.jpg|1"}, {"v.AMR", "/home/me/v.AMR|1"}, {"d.doc", "|0"}};
    for (const Case& c : cases) {
        auto r = Record({"a"}, c.file);
        // The file name doubles as chat id, so each query finds the attachment row of its own
        // case.
        r.chatId = c.file;
        r.replyCards = QList<tagSucessUserInfoParam>{Card("a")};
        recv_->StoreSentPerson(61001, r);
        EXPECT_EQ(Shell(QStringLiteral("select coalesce(fsPathfile,'') || '|' || fsStatus from tbmsgattach"
                                       " where fsChatid='%1'")
                            .arg(c.file)),
                  QString::fromLatin1(c.stored))
            << c.file;
    }
}

}  // namespace

// The copy stored before sending, its answer and a store that refuses to grow.
class OwnMessageStore : public PushStoreSent {
protected:
    tagNewTcpSendMsgParam Outgoing(const QString& text, const QString& fileName = {})
    {
        tagNewTcpSendMsgParam r = Record({"p1"}, fileName);
        // Record always writes the same text, so the content is built again with the text asked
        // for and, if there is a path, with the same attachment.
        r.contentJson = QString::fromUtf8(
            BuildChatContentJson(text, r.filePath.isEmpty() ? QList<tagTcpJsonMsgattachfiles>{} : ParseFiles(r), 0));
        // Before the service answers there is no id or time from it. The row then shows
        // localChatId as its id and msgKey as its date, set 500 below kSentDate so the two stages
        // can be told apart.
        r.chatId.clear();
        r.chatDate = 0;
        r.multiSend = 0;
        r.msgKey = kSentDate - 500;
        r.localChatId = QStringLiteral("local-1");
        return r;
    }
    static QList<tagTcpJsonMsgattachfiles> ParseFiles(const tagNewTcpSendMsgParam& r)
    {
        // Gives the file name and resid that Record gave, so the copy and the answered message
        // name the same attachment.
        tagTcpJsonMsgattachfiles f;
        f.filename = QFileInfo(r.filePath).fileName();
        f.resid = QStringLiteral("res-") + f.filename;
        return {f};
    }
    static tagNewTcpSendMsgParam Answered(tagNewTcpSendMsgParam r)
    {
        // Works on its own copy, so the caller can still store the unanswered message later. The
        // card names p1 as user id, which keeps the message in the conversation of target_.
        r.chatId = QStringLiteral("srv-1");
        r.chatDate = kSentDate;
        r.replyCards = QList<tagSucessUserInfoParam>{{"p1", "card-p1", "p1", "Peer"}};
        return r;
    }
    QString Rows()
    {
        // The length stands in for the text, which keeps the expected strings short even for the
        // very long message.
        return Shell("select d.fsChatid || ':' || d.fsChatobj || ':' || d.fsStatus || ':' || d.fsChatdate || ':' ||"
                     " length(d.fsRemark) from tbmessagedetail d join tbmessagelist l on d.fsListID = l.fsID"
                     " where l.fsSenduserid='p1' order by d.fsChatsn");
    }
    const TOwnMessageTarget target_{QStringLiteral("p1"), 0, QStringLiteral("Peer"), false};
};

TEST_F(OwnMessageStore, TheCopyStoredBeforeSendingBecomesTheSentMessage)
{
    const auto out = Outgoing(QStringLiteral("hello"), QStringLiteral("a.png"));
    StoreOwnMessage(out, target_);
    EXPECT_EQ(Rows(), QStringLiteral("local-1:0:%1:%2:5").arg(kMsgStatusSending).arg(kSentDate - 500));
    EXPECT_EQ(Shell("select fsName || ':' || fsLastchat from tbmessagelist"), QStringLiteral("Peer:hello"))
        << "a conversation the store lacked is made";
    EXPECT_EQ(Shell("select fsChatid || ':' || fsResid from tbmsgattach"), QStringLiteral("local-1:res-a.png"));

    auto answer = Answered(out);
    recv_->StoreSentPerson(61001, answer);
    EXPECT_FALSE(answer.storeFailed);
    // The row has changed its id, status and date in place. The attachment below follows to the
    // new id, since it would otherwise still point at local-1.
    EXPECT_EQ(Rows(), QStringLiteral("srv-1:0:0:%1:5").arg(kSentDate)) << "one message, the service's id and time";
    EXPECT_EQ(Shell("select fsChatid || ':' || fsResid || ':' || fsPathfile from tbmsgattach"),
              QStringLiteral("srv-1:res-a.png:/home/me/a.png"));

    // Stored again from the window: nothing doubles.
    StoreOwnMessage(answer, target_);
    EXPECT_EQ(Rows(), QStringLiteral("srv-1:0:0:%1:5").arg(kSentDate));
}

TEST_F(OwnMessageStore, AGroupMessageGoesTheSameWay)
{
    const TOwnMessageTarget group{QStringLiteral("g1"), 2, QStringLiteral("Team"), true};
    auto out = Outgoing(QStringLiteral("hi all"));
    // sources_ has no entry for g1, so the name and type checked at the end come from the target
    // given with the copy. localChatId stays set, which lets the answer find that copy.
    out.groupId = QStringLiteral("g1");
    StoreOwnMessage(out, group);
    out.chatId = QStringLiteral("srv-g");
    out.chatDate = kSentDate;
    recv_->StoreSentGroup(61002, out);
    EXPECT_EQ(
        Shell("select fsChatid || ':' || fsChatobj || ':' || fsStatus || ':' || fsS101 from tbmessagegroupdetail"),
        QStringLiteral("srv-g:0:0:") + LoadResText(550).trimmed());
    EXPECT_EQ(Shell("select fsSendertype || ':' || fsName from tbmessagelist"), QStringLiteral("2:Team"));
}

TEST_F(OwnMessageStore, AnOwnVoiceClipNamesItselfInTheRow)
{
    // The text is empty, so the conversation list shows a label chosen by the kind of file: .amr
    // is shown as voice, and .gif further down as a picture.
    const auto out = Outgoing(QString(), QStringLiteral("clip.amr"));
    StoreOwnMessage(out, target_);
    EXPECT_EQ(Shell("select fsLastchat from tbmessagelist"), QStringLiteral("[语音]")) << "while it is sent";
    auto answer = Answered(out);
    recv_->StoreSentPerson(61001, answer);
    EXPECT_EQ(Shell("select fsLastchat from tbmessagelist"), QStringLiteral("[语音]")) << "once the service took it";

    sources_.insert("g1", tagGetChatSoureinfoParam{});
    // No copy is stored first this time, so StoreSentGroup has to write the label by itself.
    auto toGroup = Outgoing(QString(), QStringLiteral("p.gif"));
    toGroup.groupId = QStringLiteral("g1");
    toGroup.chatId = QStringLiteral("srv-g");
    toGroup.chatDate = kSentDate;
    recv_->StoreSentGroup(61002, toGroup);
    EXPECT_EQ(Shell("select fsLastchat from tbmessagelist where fsSenduserid='g1'"), QStringLiteral("[图片]"));
}

TEST_F(OwnMessageStore, AFullStoreLosesNothingTheServiceAccepted)
{
    // Stored while there is still room, so the conversation already exists and a row is there to
    // show that the full store leaves it alone.
    StoreOwnMessage(Outgoing(QStringLiteral("first")), target_);
    // A short text might still fit in space the file already has, so this one is large enough to
    // need more.
    const QString big = testsupport::PageFillingText();
    auto out = Outgoing(big);
    out.localChatId = QStringLiteral("local-2");
    testsupport::SetStoreFull(true);
    // The two calls differ on purpose in how they fail: StoreOwnMessage throws, while
    // StoreSentPerson catches the error and sets storeFailed, because the message has already gone
    // out.
    EXPECT_THROW(StoreOwnMessage(out, target_), TStoreError) << "the copy before sending";
    auto answer = Answered(out);
    EXPECT_NO_THROW(recv_->StoreSentPerson(61001, answer));
    EXPECT_TRUE(answer.storeFailed) << "the window hears the message was not kept";
    EXPECT_EQ(answer.status, 0) << "the service did take it";

    testsupport::SetStoreFull(false);
    // With room again, the answered message is stored although it never had a copy, and it gets
    // its own row beside the first message, which is still marked as sending.
    StoreOwnMessage(answer, target_);
    EXPECT_EQ(Rows(),
              QStringLiteral("local-1:0:%1:%2:5\nsrv-1:0:0:%3:%4")
                  .arg(kMsgStatusSending)
                  .arg(kSentDate - 500)
                  .arg(kSentDate)
                  .arg(big.size()));
}

TEST_F(OwnMessageStore, ACopyStoredLateGivesWayToTheAnsweredMessage)
{
    const auto out = Outgoing(QStringLiteral("late"));
    tagNewTcpSendMsgParam bare = Answered(out);
    // Without the local id the answer cannot be tied to a copy, so the message is stored under
    // srv-1 alone.
    bare.localChatId.clear();
    recv_->StoreSentPerson(61001, bare);
    // The copy refused before sending is stored by a retry that knows nothing of the answer yet.
    StoreOwnMessage(out, target_);
    // Now both ids are known while both rows exist, srv-1 and local-1. The local row has to go,
    // leaving the answered one.
    StoreOwnMessage(Answered(out), target_);
    EXPECT_EQ(Rows(), QStringLiteral("srv-1:0:0:%1:4").arg(kSentDate));
}

// A send that failed leaves its copy marked failed, so the icon that sends it again shows also
// after a restart; the new attempt marks it sending again, and its answer makes it the sent one.
TEST_F(OwnMessageStore, TheCopyFollowsAFailureAndTheAttemptAfterIt)
{
    auto out = Outgoing(QStringLiteral("again"));
    StoreOwnMessage(out, target_);
    // A failure status on a message without a service id marks the existing row as failed; the
    // same localChatId keeps it one row, with its date unchanged.
    out.status = kTcpMsgExpired;
    StoreOwnMessage(out, target_);
    EXPECT_EQ(Rows(), QStringLiteral("local-1:0:%1:%2:5").arg(kMsgStatusFailed).arg(kSentDate - 500));

    // Status 0 with no service id means still under way, so the row goes back to sending. Once
    // Answered adds the id, the same call stores it as sent, with status 0 and the service's time.
    out.status = 0;
    StoreOwnMessage(out, target_);
    EXPECT_EQ(Rows(), QStringLiteral("local-1:0:%1:%2:5").arg(kMsgStatusSending).arg(kSentDate - 500));
    StoreOwnMessage(Answered(out), target_);
    EXPECT_EQ(Rows(), QStringLiteral("srv-1:0:0:%1:5").arg(kSentDate));

    // A failure stored before the copy ever was (the store refused it) is one row too.
    auto refused = Outgoing(QStringLiteral("never"));
    // A new local id that has no row yet, so this call has to create the row directly in the
    // failed state.
    refused.localChatId = QStringLiteral("local-2");
    refused.status = kTcpMsgConnectionLost;
    StoreOwnMessage(refused, target_);
    EXPECT_EQ(Shell("select count(*) from tbmessagedetail where fsChatid='local-2' and fsStatus=3"),
              QStringLiteral("1"));
}
