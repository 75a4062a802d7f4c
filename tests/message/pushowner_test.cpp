// Whose a stored message is, and which name its conversation keeps, over every push kind and
// the user's own sends: a group message is own only when the logged-in user sent it, whatever
// the frame's byte says; a person message also when the frame marks it own, as the service
// hands the user's message sent from another computer, named by the person it went to; a name
// or card id is replaced only by a real one.
#include "tests/message/pushstorefixture.h"

#include "core/winmsg/winmsgids.h"
#include "message/pushes/recvstore.h"

using namespace pushtest;

namespace {

namespace sw = winmsg::startwnd;
constexpr std::int64_t kOwnerDate = 1'700'000'100'000LL;

struct OwnerCase {
    std::int32_t command;
    const char* sender;
    std::uint8_t frameByte;
    int chatObj;
};

// The push of `command` from `sender` with the frame's chat object byte, without card data.
QByteArray PushOf(const OwnerCase& c, const QByteArray& chatId)
{
    PushBuilder b(c.command, chatId);
    const bool group = c.command == 21002 || c.command == 21003;
    if (!group)
        b.u8(0);
    b.fixed(c.sender, 40).le64(kOwnerDate).u8(c.frameByte).counted(Content("hello"));
    if (group)
        b.fixed("g1", 40);
    if (c.command == 21002)
        b.fixed("extra", 40);
    if (c.command == 21007 || c.command == 21008)
        b.fixed("co-1", 40);
    return b.frame();
}

class PushOwner : public PushStoreFixture, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(PushOwner, OwnOnlyWhenTheLoggedInUserSentIt)
{
    tagGetChatSoureinfoParam group;
    group.s101 = QStringLiteral("Team");
    group.grouptype = 110;
    sources_.insert("g1", group);
    const OwnerCase c = GetParam();
    ASSERT_EQ(Store(PushOf(c, "m1")), sw::kNoticeChatMessage);
    const bool isGroup = c.command == 21002 || c.command == 21003;
    const QString table = isGroup ? QStringLiteral("tbmessagegroupdetail") : QStringLiteral("tbmessagedetail");
    EXPECT_EQ(Shell(QStringLiteral("select fsChatobj from %1 where fsChatid='m1'").arg(table)),
              QString::number(c.chatObj));
    EXPECT_EQ(Shell("select fsCount from tbmessagelist"), QString::number(isGroup || c.chatObj != 0 ? 1 : 0))
        << "the user's own message leaves nothing unread";
}

INSTANTIATE_TEST_SUITE_P(Pushes, PushOwner,
                         ::testing::Values(OwnerCase{21001, "20001", 0, 0}, OwnerCase{21001, "20001", 1, 1},
                                           OwnerCase{21001, "u1", 1, 0}, OwnerCase{21101, "20001", 0, 0},
                                           OwnerCase{21101, "u1", 0, 0}, OwnerCase{21007, "20001", 0, 0},
                                           OwnerCase{21007, "20001", 1, 1}, OwnerCase{21008, "20001", 0, 0},
                                           OwnerCase{21008, "u1", 1, 0}, OwnerCase{21002, "20001", 0, 1},
                                           OwnerCase{21002, "u1", 1, 0}, OwnerCase{21003, "20001", 0, 1},
                                           OwnerCase{21003, "u1", 1, 0}),
                         [](const auto& info) {
                             return std::to_string(info.param.command) + "_" + info.param.sender + "_byte"
                                 + std::to_string(info.param.frameByte);
                         });

// A conversation "20001" named 张三 with its card, then each kind of later message for it.
struct NameKeptCase {
    const char* what;
    std::int32_t command;  // a push, or 61001 for the answer to the user's own message
    QByteArray card;       // the push's card data, or for the answer "cardid|s101"
    const char* name;
    const char* cardId;
};

class ConversationNameKept : public PushStoreFixture, public ::testing::WithParamInterface<NameKeptCase> {};

TEST_P(ConversationNameKept, ANameIsReplacedOnlyByARealOne)
{
    Store(PersonPush(21001, "m0", "20001", kOwnerDate, Content("hi"), CardJson("card-z", "张三")));
    ASSERT_EQ(Shell("select fsName || '|' || fsSenderid from tbmessagelist"), QStringLiteral("张三|card-z"));

    const NameKeptCase c = GetParam();
    if (c.command == 61001) {
        TTcpRecvStore recv(lookups_);
        tagNewTcpSendMsgParam sent;
        sent.recversJson = QString::fromUtf8(BuildStringArrayJson({QStringLiteral("20001")}));
        sent.contentJson = QString::fromUtf8(Content("mine"));
        sent.chatId = QStringLiteral("srv-1");
        sent.chatDate = kOwnerDate + 1000;
        const QList<QByteArray> parts = c.card.split('|');
        sent.replyCards = QList<tagSucessUserInfoParam>{{QStringLiteral("20001"), QString::fromUtf8(parts.value(0)),
                                                         QStringLiteral("20001"), QString::fromUtf8(parts.value(1))}};
        recv.StoreSentPerson(61001, sent);
        EXPECT_EQ(Shell("select fsChatobj from tbmessagedetail where fsChatid='srv-1'"), QStringLiteral("0"));
    } else {
        Store(PersonPush(c.command, "m1", "20001", kOwnerDate + 1000, Content("file"), c.card));
    }
    EXPECT_EQ(Shell("select fsName || '|' || fsSenderid from tbmessagelist"),
              QString::fromUtf8(c.name) + u'|' + QString::fromUtf8(c.cardId));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ConversationNameKept,
    ::testing::Values(NameKeptCase{"push_without_card", 21001, {}, "张三", "card-z"},
                      NameKeptCase{"push12_without_card", 21101, {}, "张三", "card-z"},
                      NameKeptCase{"push_naming_the_id", 21001, CardJson("20001", "20001"), "张三", "card-z"},
                      NameKeptCase{"push_with_a_new_name", 21001, CardJson("card-z", "张三丰"), "张三丰", "card-z"},
                      NameKeptCase{"answer_naming_the_id", 61001, "20001|20001", "张三", "card-z"},
                      NameKeptCase{"answer_without_name", 61001, "|", "张三", "card-z"},
                      NameKeptCase{"answer_with_the_card", 61001, "card-z|张三", "张三", "card-z"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
