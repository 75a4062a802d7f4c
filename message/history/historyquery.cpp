/*
 * Builds the query frame for one page of earlier messages and turns the answer frames into rows.
 * THistoryAnswer is made from the same request as the query, parses each frame by the chat kind
 * asked for and gathers rows until the end marker. Both sides take the page size from PageSizeOf,
 * so the row limit matches the count that was asked for. HandOver then moves the rows into the
 * request.
 */
#include "message/history/historyquery.h"

#include "message/chatjson.h"
#include "message/connactions.h"
#include "message/tcpframe.h"

#include <algorithm>

namespace {

constexpr int kQueryChatIdOffset = 9;
constexpr int kQueryChatIdWidth = 40;
// Frames the server may send besides the rows (pushes of other kinds in a person answer).
constexpr int kHistoryFrameSlack = 200;

bool IsGroupKind(int kind)
{
    return kind == 2 || kind == 4;
}

// A request for 800 rows becomes 500, a negative one 0.
int PageSizeOf(const tagHistoryQueryParam& request)
{
    return std::clamp(request.pageSize, 0, kHistoryMaxPageSize);
}

}  // namespace

QByteArray BuildHistoryQuery(const tagHistoryQueryParam& request)
{
    TTcpSelectChatAction action;
    action.command = request.chatKind == 2 ? kCmdSelectGroupChat
        : request.chatKind == 4            ? kCmdSelectFixGroupChat
                                           : kCmdSelectPerChat;
    action.chatId = request.chatId.toUtf8();
    action.fromTime = request.fromTime;
    action.toTime = request.toTime;
    // Page 3 with 20 rows a page gives firstRow 40 and rowCount 20.
    action.SetPage(request.page, PageSizeOf(request));
    return action.FrameToBytes();
}

tagEnumChatParam PersonHistoryRow(const QString& chatId, const tagParseRecvPersonParam& message)
{
    tagEnumChatParam row;
    row.chatid = chatId;
    row.remark = GetChatContentText(message.content);
    row.chatdate = message.chatDate;
    row.chattype = message.chatType;
    row.chatobj = ChatObjOfSender(message.senderId);
    row.attachfiles = ParseChatAttachments(message.content);
    row.attachcount = int(row.attachfiles.size());
    return row;
}

tagEnumGroupChatParam GroupHistoryRow(const QString& chatId, const tagParseRecvFixGroupParam& message)
{
    tagEnumGroupChatParam row;
    row.chatid = chatId;
    row.remark = GetChatContentText(message.content);
    row.chatdate = message.chatDate;
    row.chatobj = ChatObjOfSender(message.senderId);
    // Two sender ids are kept apart here: the card id goes to senderid, the user id to
    // senderuserid.
    row.senderid = message.cardId;
    row.senderuserid = message.senderId;
    row.s101 = message.senderName;
    row.attachfiles = ParseChatAttachments(message.content);
    row.attachcount = int(row.attachfiles.size());
    return row;
}

THistoryAnswer::THistoryAnswer(const tagHistoryQueryParam& request)
    : chatKind_(request.chatKind), rowLimit_(PageSizeOf(request)), frameLimit_(PageSizeOf(request) + kHistoryFrameSlack)
{}

THistoryAnswer::Step THistoryAnswer::Take(QByteArrayView frame)
{
    // Frames that bring no row count too: a page of 20 allows 220 frames, and the 221st fails the
    // answer even if it is the end marker.
    if (++frames_ > frameLimit_)
        return Step::Failed;
    const auto command = FrameCommand(frame);
    if (!command)
        return Step::More;
    if (*command == kCmdHistoryEnd)
        return Step::Done;
    // A missing id gives an empty text; the row is still kept.
    const auto id = FrameReader(frame).FixedText(kQueryChatIdOffset, kQueryChatIdWidth);
    const QString chatId = id ? QString::fromLatin1(*id) : QString();
    if (chatKind_ == 2) {
        // In a group answer every frame but the end marker is a row.
        if (auto m = TTcpRecvParseGroup().Parse(frame))
            groupRows_.append(GroupHistoryRow(chatId, *m));
    } else if (chatKind_ == 4) {
        if (auto m = TTcpRecvParseFixGroup().Parse(frame))
            groupRows_.append(GroupHistoryRow(chatId, *m));
    } else if (chatKind_ == 0) {
        // Other commands in a person answer are passed over and count only towards frameLimit_.
        if (*command == kCmdPushPerson || *command == kCmdPushPerson12) {
            if (auto m = TTcpRecvParsePerson().Parse(frame))
                personRows_.append(PersonHistoryRow(chatId, *m));
        } else if (*command == kCmdPushCompany10 || *command == kCmdPushCompany11) {
            if (auto m = TTcpRecvParseCompany().Parse(frame))
                personRows_.append(PersonHistoryRow(chatId, *m));
        }
    }
    // With a page of 20 the 21st row fails the answer at once. chatKind_ does not change, so only
    // one of the two lists fills and the sum is its size.
    return personRows_.size() + groupRows_.size() > rowLimit_ ? Step::Failed : Step::More;
}

void THistoryAnswer::HandOver(tagHistoryQueryParam& request)
{
    // An answer without rows still sets its list, to an empty one, which tells an empty page from
    // a failed query, where both stay unset.
    if (IsGroupKind(chatKind_))
        request.groupRows = std::move(groupRows_);
    else
        request.personRows = std::move(personRows_);
}
