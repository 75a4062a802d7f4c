// The planned row of an own message, apart from any chat box: the record built from what the
// user typed or from a stored row, and its copy in the store before and after the send.
#include "chat/boxes/owncopywriter.h"
#include "core/store/messagestore.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/common/fullstore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace owncopytest {

// The target callback below hands out this id, while the address callback spells it by hand in its
// JSON list, so the two have to change together.
const QString kPeer = QStringLiteral("p1");
constexpr WinId kWindow = 4242;

// The writer works without a chat box: a window number, a callback that fills in the recipients
// and one that names the conversation stand in for it. kWindow names no real window; it is there
// to be found again in the records.
class OwnCopyWriter : public chatboxtest::OwnCopyStore {
protected:
    // Counts the runs of the address callback. It stands before writer_, whose callback adds to
    // it, so that it is initialised first.
    int addressed_ = 0;
    TOwnCopyWriter writer_{kWindow,
                           [this](tagNewTcpSendMsgParam& record) {
                               ++addressed_;
                               record.recversJson = QStringLiteral("[\"p1\"]");
                           },
                           [] {
                               return TOwnMessageTarget{kPeer, 0, QStringLiteral("张三"), false};
                           }};
};

TEST_F(OwnCopyWriter, APlannedMessageIsAddressedAndGetsAFreshLocalId)
{
    tagTcpJsonMsgattachfiles file;
    file.filename = QStringLiteral("报价单.pdf");
    file.resid = QStringLiteral("res-1");
    // Both plans take the same key and text, so neither can be what makes the two local ids
    // differ.
    const TcpSendMsgRecord a = writer_.Plan(Noon(), QStringLiteral("hello"), file, QStringLiteral("/tmp/x.pdf"), 7);
    const TcpSendMsgRecord b = writer_.Plan(Noon(), QStringLiteral("hello"), std::nullopt, QString(), 9);

    EXPECT_EQ(addressed_, 2);
    EXPECT_EQ(a->window, kWindow);
    EXPECT_EQ(a->msgKey, Noon());
    EXPECT_EQ(a->iconPos, 7);
    EXPECT_EQ(a->filePath, QStringLiteral("/tmp/x.pdf"));
    EXPECT_EQ(a->recversJson, QStringLiteral("[\"p1\"]"));
    EXPECT_FALSE(a->localChatId.isEmpty());
    EXPECT_NE(a->localChatId, b->localChatId) << "each message its own copy";
    // Status 0 with no chat id is the state before an answer; the next test sets both by hand to
    // play the answer.
    EXPECT_EQ(a->status, 0);
    EXPECT_TRUE(a->chatId.isEmpty());
    // The content as another JSON reader sees it: the text, and the attachment only where given.
    const QJsonObject content = QJsonDocument::fromJson(a->contentJson.toUtf8()).object();
    // fromJson gives a null document for bad JSON, and its object() is empty, so this one check
    // also catches content that does not parse.
    ASSERT_FALSE(content.isEmpty()) << a->contentJson.toStdString();
    EXPECT_TRUE(a->contentJson.contains(QStringLiteral("hello")));
    EXPECT_TRUE(a->contentJson.contains(QStringLiteral("报价单.pdf")));
    EXPECT_FALSE(b->contentJson.contains(QStringLiteral("报价单.pdf")));
}

TEST_F(OwnCopyWriter, TheCopyIsOneRowThatFollowsTheSend)
{
    const TcpSendMsgRecord record = writer_.Plan(Noon(), QStringLiteral("hello"), std::nullopt, QString(), 0);
    ASSERT_TRUE(writer_.Write(*record));
    EXPECT_EQ(OwnRows(), QStringLiteral("hello:%1").arg(kMsgStatusSending));

    // const holds for the handle and not for the record behind it, so the record can be changed in
    // place between two writes.
    record->status = kTcpMsgExpired;
    ASSERT_TRUE(writer_.Write(*record));
    EXPECT_EQ(OwnRows(), QStringLiteral("hello:%1").arg(kMsgStatusFailed)) << "the same row, failed";

    record->status = 0;
    record->chatId = QStringLiteral("chat-9");
    ASSERT_TRUE(writer_.Write(*record));
    // Status 0 was also there at the first write, which stored it as sending; the chat id is what
    // makes the difference now. The query has no where clause, so a second row would show up here
    // as well.
    EXPECT_EQ(Shell(QStringLiteral("select fsChatid || ':' || fsStatus from tbmessagedetail")),
              QStringLiteral("chat-9:0"))
        << "the copy became the sent message";
}

TEST_F(OwnCopyWriter, ACopyTheStoreRefusesIsWrittenOnceThereIsRoom)
{
    // Longer than a page of the store, so that it needs room the store has not got.
    const QString text = testsupport::PageFillingText();
    const TcpSendMsgRecord record = writer_.Plan(Noon(), text, std::nullopt, QString(), 0);
    testsupport::SetStoreFull(true);
    EXPECT_FALSE(writer_.Write(*record));
    // A refused write does not drop the copy: it waits under its local id until a retry finds
    // room.
    EXPECT_TRUE(OutgoingChatWaiting(record->localChatId));
    testsupport::SetStoreFull(false);
    EXPECT_EQ(RetryOutgoingChats(), 0);
    EXPECT_FALSE(OutgoingChatWaiting(record->localChatId));
    EXPECT_EQ(OwnRows(), QStringLiteral("%1:%2").arg(text).arg(kMsgStatusSending));
}

TEST_F(OwnCopyWriter, AStoredRowIsSentAgainUnderItsOwnChatId)
{
    tagChatAttachment picture;
    picture.filename = QStringLiteral("a.jpg");
    picture.resid = QStringLiteral("res-2");
    picture.pathfile = QStringLiteral("/data/a.jpg");
    const TcpSendMsgRecord record =
        writer_.FromStored(Noon() - 5000, QStringLiteral("look"), {picture}, QStringLiteral("local-7"));
    EXPECT_EQ(addressed_, 1);
    EXPECT_EQ(record->window, kWindow);
    EXPECT_EQ(record->msgKey, Noon() - 5000);
    EXPECT_EQ(record->localChatId, QStringLiteral("local-7"));
    EXPECT_EQ(record->filePath, QStringLiteral("/data/a.jpg"));
    EXPECT_TRUE(record->contentJson.contains(QStringLiteral("a.jpg")));
    EXPECT_TRUE(writer_.FromStored(Noon(), QStringLiteral("plain"), {}, QStringLiteral("local-8"))->filePath.isEmpty());
}

}  // namespace owncopytest
