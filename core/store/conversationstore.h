#pragma once
#include "records/chatrecords.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The local user's conversations (table tbmessagelist): one row per local user and
// partner, found by the pair (partner id, g_UserInfo's user id). A row's fsID is the
// conversation id the message rows point to. Engine errors throw TStoreError.

// The conversation kind of a company department. A department named after its scope (the
// fixed group's type) keeps that type, as a number, in the row's remark: rows read then carry
// the scope's name in the language in force, whatever language stored them.
constexpr int kDepartmentConversation = 4;

// Conversations whose partner id contains `pattern` ("" for all), oldest last message first.
QList<tagEnumChatPersonParam> DbMsgListFind(const QString& pattern);
// Where a read of the conversations newest first goes on: after the conversation of this last
// message time and row.
struct TConversationListMark {
    std::int64_t lasttime = 0;
    std::int64_t rowId = 0;
};
// At most `most` conversations, newest last message first, those after `after` (from the newest
// when it is empty); `after` moves to the last one read. Pages read one after the other hold
// every conversation once, however the rows already read change meanwhile.
QList<tagEnumChatPersonParam> DbMsgListNewest(std::optional<TConversationListMark>& after, int most);
// The partner's conversation; nullopt without one.
std::optional<tagEnumChatPersonParam> DbMsgListRow(const QString& partnerId);
// The partner's conversation and every one whose last message came at or after `since` (ms),
// oldest last message first.
QList<tagEnumChatPersonParam> DbMsgListFindSince(const QString& partnerId, std::int64_t since);
// The conversation id for the partner, or "".
QString DbMsgListGetId(const QString& partnerId);
// The sequence number of the newest message fetched from the service; 0 without a row.
// No caller needs it yet.
int DbMsgListGetLastChatsn(const QString& partnerId);
// Updates the partner's row or, when there is none, inserts one; the two steps hold the
// store lock together, so two threads never make two rows. Rows changed.
int DbMsgListSave(const tagEnumChatPersonParam& item, int withCompany);
// With `withCompany` not 0 the kind and the company id are written too. The kept name and card
// id stay unless the item brings a real one (IsConversationName; a card id other than the
// peer id). Rows changed.
int DbMsgListUpdate(const tagEnumChatPersonParam& item, int withCompany);
// True when `name` can name the conversation of `peerId`: not empty, not the peer's id and not
// its card id.
bool IsConversationName(const QString& name, const QString& peerId, const QString& cardId);
// Gives the partner's conversation `name`, and `cardId` when it has no card id of its own;
// nothing when `name` is no conversation name (IsConversationName). Rows changed.
int DbMsgListSetName(const QString& partnerId, const QString& name, const QString& cardId);
// A negative `sequence` leaves fsLastChatsn, a negative `status` fsStatus unchanged.
int DbMsgListSetLast(const QString& partnerId, std::int64_t time, const QString& preview, int count, int sequence,
                     int status);
int DbMsgListClearCount(const QString& partnerId);
// Deletes the conversation with its messages in one transaction: the one-to-one table's
// for the person kinds 0, 10, 11 and 12, the group table's for the group kinds 1 to 4;
// other kinds (the system conversation) have no message rows there. Attachment rows stay.
// Rows of the conversation delete.
int DbMsgListDelete(const QString& partnerId, int kind);
int DbMsgDeleteOfList(const QString& conversationId);
int DbGroupMsgDeleteOfList(const QString& conversationId);

// A LIKE pattern that finds `text` anywhere, for `like ? escape '\'`: wrapped in "%", with
// "%", "_" and "\" inside escaped, so that each stands for itself.
QString ContainsPattern(const QString& text);
