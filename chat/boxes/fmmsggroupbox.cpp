/*
 * Gives the shared chat box its group behaviour. RowOf turns stored group records into common rows
 * and keeps the sender details that HeaderText needs, because a group has many speakers where a
 * person chat has one. Outgoing records are addressed by group id instead of by a receiver list.
 * The group kind has to be set before sending, as both the send kind and the target of the stored
 * copy are taken from it.
 */
#include "chat/boxes/fmmsggroupbox.h"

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

TfmMsgGroupBox::TfmMsgGroupBox(QWidget* owner) : TChatBox(QStringLiteral("Tahoma"), owner)
{}

TChatBoxRow TfmMsgGroupBox::RowOf(const tagEnumGroupChatParam& message)
{
    TChatBoxRow row;
    row.sn = message.id;
    row.chatId = message.chatid;
    row.remark = message.remark;
    row.date = message.chatdate;
    row.chatObj = message.chatobj;
    // System lines are known by their sender id alone, whatever chatObj says.
    row.system = message.senderuserid == QStringLiteral("systemid");
    row.s101 = message.s101;
    row.senderType = message.sendertype;
    row.contactCard101 = message.contactcard101;
    row.attachments = message.attachfiles;
    // A count below the number of listed files is raised to it, so the row never claims fewer
    // attachments than it holds.
    row.attachmentCount = std::max<qsizetype>(message.attachcount, message.attachfiles.size());
    row.status = message.status;
    return row;
}

void TfmMsgGroupBox::LoadConversation(QList<tagEnumGroupChatParam> rows, const QString& name, const QString& groupId)
{
    // Name and group id come first: reads of older pages and of single messages use PeerId().
    SetConversation(name, groupId);
    ShowMessages(std::move(rows));
}

void TfmMsgGroupBox::ShowMessages(QList<tagEnumGroupChatParam> rows)
{
    ShowRows(RowsOf(rows, &RowOf));
}

QString TfmMsgGroupBox::HeaderText(const TChatBoxRow& row, const QString& timeText, bool olderPage) const
{
    // This case is tested first, so it holds whatever chatObj or olderPage is. With s101 "Ann" and
    // contactCard101 "Sales", the header joins the two names with a colon.
    if (row.senderType == 1)
        return ChatHeaderText(IsolatedName(row.s101) + QLatin1Char(':') + IsolatedName(row.contactCard101), timeText);
    // On an older page the user's own rows also get the stored sender name; on other pages a
    // chatObj of 0 falls through to the own header.
    if (row.chatObj != 0 || olderPage)
        return ChatHeaderText(IsolatedName(row.s101), timeText);
    return OwnChatHeaderText(timeText);
}

std::optional<QList<TChatBoxRow>> TfmMsgGroupBox::StoredPageBelow(int sn)
{
    // As the result, nullopt stands for a failed read and an empty list for no page below `sn`, so
    // an error is not taken for the end of the history.
    try {
        const auto page = DbGroupMsgPage(PeerId(), 10, PageRows::Newest, sn, int(kMostFileLines));
        if (!page)
            return QList<TChatBoxRow>();
        return RowsOf(*page, &RowOf);
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("group chat box: older messages: %1").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

std::optional<TChatBoxRow> TfmMsgGroupBox::StoredMessage(const QString& chatId)
{
    // The caller gets nullopt both for an unknown chat id and for a failed read; the log entry is
    // what tells them apart.
    try {
        if (const auto message = DbGroupMsgOfChatId(PeerId(), chatId, int(kMostFileLines)))
            return RowOf(*message);
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("group chat box: message %1 not read: %2").arg(chatId, QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

int TfmMsgGroupBox::SendKind() const
{
    return GroupSendKind(groupKind_);
}

void TfmMsgGroupBox::AddressMessage(tagNewTcpSendMsgParam& record) const
{
    // The receiver array is left empty, since the group id names the destination.
    record.recversJson = QString::fromUtf8(BuildIdTypeArrayJson({}));
    record.groupId = PeerId();
    record.groupFlag = 0;
    // Any company id already in the record is removed, so the group id alone addresses the
    // message.
    record.companyId.clear();
}

TOwnMessageTarget TfmMsgGroupBox::OwnMessageTarget() const
{
    return {PeerId(), groupKind_, DisplayName(), true};
}

QList<QWidget*> TfmMsgGroupBox::SystemDisabledControls() const
{
    return QList<QWidget*>{SendButton(), InputEdit(), FileButton(), EmojiButton()};
}
