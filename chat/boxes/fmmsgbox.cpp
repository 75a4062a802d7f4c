/*
 * Gives the shared chat box its person-to-person behaviour. Each stored record passes through
 * RowOf into the common TChatBoxRow, whether it comes from the caller's first page, an older page
 * or a lookup by chat id. Sending goes the other way: the overrides supply the send kind, the
 * receiver and the conversation of the stored copy. All of them depend on the peer id and name
 * that LoadConversation sets, together with the chat kind and company id set from outside.
 */
#include "chat/boxes/fmmsgbox.h"

#include "chat/boxes/chatboxrules.h"
#include "chat/richtext/chatheader.h"
#include "core/base/log.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "work/facades/chatconnection.h"

#include <QLabel>
#include <QTextEdit>

#include <algorithm>

TfmMsgBox::TfmMsgBox(QWidget* owner) : TChatBox(QStringLiteral("宋体"), owner)
{
    // Qt delivers drag and drop events only to widgets that ask for them.
    setAcceptDrops(true);
}

TChatBoxRow TfmMsgBox::RowOf(const tagEnumChatParam& message)
{
    TChatBoxRow row;
    row.sn = message.id;
    row.chatId = message.chatid;
    row.remark = message.remark;
    row.date = message.chatdate;
    row.chatObj = message.chatobj;
    row.attachments = message.attachfiles;
    // The larger number wins: a count of 30 with 8 files listed stays 30, and a count of 0 with 2
    // files listed becomes 2.
    row.attachmentCount = std::max<qsizetype>(message.attachcount, message.attachfiles.size());
    row.status = message.status;
    return row;
}

void TfmMsgBox::LoadConversation(QList<tagEnumChatParam> rows, const QString& name, const QString& peerId)
{
    // The conversation is set before the rows are shown, since HeaderText uses DisplayName() and
    // the store reads use PeerId().
    SetConversation(name, peerId);
    ShowMessages(std::move(rows));
}

void TfmMsgBox::ShowMessages(QList<tagEnumChatParam> rows)
{
    ShowRows(RowsOf(rows, &RowOf));
}

QString TfmMsgBox::HeaderText(const TChatBoxRow& row, const QString& timeText, bool) const
{
    // A chatObj of 0 marks the user's own message, whose header carries no name from here.
    return row.chatObj != 0 ? ChatHeaderText(IsolatedName(DisplayName()), timeText) : OwnChatHeaderText(timeText);
}

std::optional<QList<TChatBoxRow>> TfmMsgBox::StoredPageBelow(int sn)
{
    // An empty list means that the store has no page below `sn`; nullopt means that the read
    // failed, so the caller can tell the end of the history from an error.
    try {
        const auto page = DbMsgPage(PeerId(), 10, PageRows::Newest, sn, int(kMostFileLines));
        if (!page)
            return QList<TChatBoxRow>();
        return RowsOf(*page, &RowOf);
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("chat box: older messages: %1").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

std::optional<TChatBoxRow> TfmMsgBox::StoredMessage(const QString& chatId)
{
    // A message that is not found and a failed read both end in nullopt; only the failure is
    // logged.
    try {
        if (const auto message = DbMsgOfChatId(PeerId(), chatId, int(kMostFileLines)))
            return RowOf(*message);
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("chat box: message %1 not read: %2").arg(chatId, QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

int TfmMsgBox::SendKind() const
{
    return PersonSendKind(chatKind_);
}

void TfmMsgBox::AddressMessage(tagNewTcpSendMsgParam& record) const
{
    // The receiver list is an array even for one person. The peer is read at the time of the call,
    // so the record goes to the conversation the box shows then.
    record.recversJson = QString::fromUtf8(BuildStringArrayJson({PeerId()}));
    record.companyId = companyId_;
}

TOwnMessageTarget TfmMsgBox::OwnMessageTarget() const
{
    return {PeerId(), chatKind_, DisplayName(), false};
}

QList<QWidget*> TfmMsgBox::SystemDisabledControls() const
{
    return QList<QWidget*>{SendButton(), InputEdit(), FileButton(), EmojiButton(), VoiceButton()};
}
