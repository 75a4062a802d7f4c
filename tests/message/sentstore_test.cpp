#include "tests/message/pushstorefixture.h"

#include "core/text/restext.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/pushes/recvstore.h"

using namespace pushtest;

namespace {

constexpr std::int64_t kSentDate = 1'700'000'555'000LL;

class PushStoreSent : public PushStoreFixture {
protected:
    void SetUp() override
    {
        PushStoreFixture::SetUp();
        recv_ = std::make_unique<TTcpRecvStore>(lookups_);
    }

    tagNewTcpSendMsgParam Record(const QStringList& to, const QString& fileName = {})
    {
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
        return {aid, QStringLiteral("card-") + aid, QStringLiteral("user-") + aid, QStringLiteral("Name ") + aid};
    }

    std::unique_ptr<TTcpRecvStore> recv_;
};

TEST_F(PushStoreSent, RefusedRecipientSkippedAndStatusMarked)
{
    auto r = Record({"a", "b", "c"});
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
    auto noCards = Record({"a"});
    recv_->StoreSentPerson(61001, noCards);
    EXPECT_EQ(noCards.status, kTcpMsgPartlyDelivered);

    auto unconfirmed = Record({"a", "b"});
    unconfirmed.replyCards = QList<tagSucessUserInfoParam>{Card("b")};
    recv_->StoreSentPerson(61101, unconfirmed);
    EXPECT_EQ(unconfirmed.status, kTcpMsgPartlyDelivered);
    EXPECT_EQ(Shell("select fsSenduserid || ':' || fsSendertype from tbmessagelist"), QStringLiteral("user-b:12"));

    auto broken = Record({});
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
    EXPECT_EQ(Shell("select fsS101 || '|' || coalesce(fsSenderid,'') || '|' || coalesce(fsSenderuserid,'') || '|'"
                    " || fsStatus || '|' || fsChatid from tbmessagegroupdetail"),
              LoadResText(550) + QStringLiteral("|||0|srv-1"));
    EXPECT_EQ(LoadResText(550), QStringLiteral("我 "));
}

TEST_F(PushStoreSent, OwnPictureOrVoiceNeedsNoDownload)
{
    struct Case {
        const char* file;
        const char* stored;  // path|status of the attachment row
    };
    const Case cases[] = {{"p.jpg", "/home/me/p.jpg|1"}, {"v.AMR", "/home/me/v.AMR|1"}, {"d.doc", "|0"}};
    for (const Case& c : cases) {
        auto r = Record({"a"}, c.file);
        r.chatId = c.file;
        r.replyCards = QList<tagSucessUserInfoParam>{Card("a")};
        recv_->StoreSentPerson(61001, r);
        EXPECT_EQ(Shell(QStringLiteral("select coalesce(fsPathfile,'') || '|' || fsStatus from tbmsgattach"
                                       " where fsChatid='%1'").arg(c.file)),
                  QString::fromLatin1(c.stored))
            << c.file;
    }
}

}  // namespace
