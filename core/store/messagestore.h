#pragma once
#include "records/chatrecords.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// Messages of the conversations (tbmessagedetail one-to-one, tbmessagegroupdetail group,
// fixed-group and company) and their attachments (tbmsgattach). A message is reached
// through its partner's conversation of the logged-in user. Engine errors throw TStoreError.

// Stores the message once per conversation, with its attachment rows; lookup, duplicate
// check, insert and attachments run as one step under the store lock. Rows inserted: 0
// when the partner has no conversation or the message is already there.
int DbMsgAdd(const QString& partnerId, const tagEnumChatParam& message, int status);
int DbGroupMsgAdd(const QString& partnerId, const tagEnumGroupChatParam& message, int status);
// The status of the user's own message stored before the service accepted it: neither read
// nor unread.
inline constexpr int kMsgStatusSending = 2;
// The user's own message whose send failed or whose answer never came: shown with the icon that
// sends it again.
inline constexpr int kMsgStatusFailed = 3;
// The own message stored under `localChatId` (in a conversation of the logged-in user) takes
// the service's chat id, time and `status`; its attachment rows follow the new id. Rows
// changed: 0 when no message is stored under that id.
int DbMsgSetSent(const QString& localChatId, const QString& chatId, std::int64_t chatDate, int status);
int DbGroupMsgSetSent(const QString& localChatId, const QString& chatId, std::int64_t chatDate, int status);
int DbMsgExists(const QString& conversationId, const QString& chatId);
int DbGroupMsgExists(const QString& conversationId, const QString& chatId);
// The unread rows (status 1) stored for the conversation id (DbMsgListGetId's, not the
// partner id): the list row's fsCount only marks that there are some. 0 for "".
int DbMsgUnreadCount(const QString& conversationId);
int DbGroupMsgUnreadCount(const QString& conversationId);
// The largest sequence number of the table over all conversations; 0 when empty.
int DbMsgMaxSn();
int DbGroupMsgMaxSn();

// Which rows of a conversation a page holds: the newest `count`, every unread one, or every one.
enum class PageRows { Newest, Unread, All };

// How many of each message's files a read takes: every one, or (n >= 0) the first n in the
// store's order (DbAttachList's). A message with more keeps in `attachcount` how many it has;
// DbAttachSlice reads the rest, so that a page of messages with thousands of files each costs
// what its history lists.
inline constexpr int kAllFiles = -1;

// A page of the partner's conversation, newest first by time, of the `rows` asked for (`count`
// counts only for the newest). `before` >= 0 keeps only rows
// whose sequence number is below it. Afterwards every unread message of the conversation
// is read; while the store refuses to write, the page is read all the same and nothing is
// marked. std::nullopt when the partner has no conversation.
std::optional<QList<tagEnumChatParam>> DbMsgPage(const QString& partnerId, int count, PageRows rows, int before,
                                                 int filesRead = kAllFiles);
std::optional<QList<tagEnumGroupChatParam>> DbGroupMsgPage(const QString& partnerId, int count, PageRows rows,
                                                           int before, int filesRead = kAllFiles);

// The page a box opens with (rows as DbMsgPage's, no anchor): only the page's own messages
// are marked read (none without `markRead`), and `above` > 0 keeps only the rows stored after
// that row id (the unread at or below it are DbMsgMarkOlderRead's). std::nullopt when the
// partner has no conversation.
std::optional<QList<tagEnumChatParam>> DbMsgOpeningPage(const QString& partnerId, int count, PageRows rows,
                                                        std::int64_t above, bool markRead = true,
                                                        int filesRead = kAllFiles);
std::optional<QList<tagEnumGroupChatParam>> DbGroupMsgOpeningPage(const QString& partnerId, int count, PageRows rows,
                                                                  std::int64_t above, bool markRead = true,
                                                                  int filesRead = kAllFiles);
// The message stored under `chatId` in the partner's conversation, with its attachments, as a
// page holds it; nothing marked read. Nothing when it is not there.
std::optional<tagEnumChatParam> DbMsgOfChatId(const QString& partnerId, const QString& chatId,
                                              int filesRead = kAllFiles);
std::optional<tagEnumGroupChatParam> DbGroupMsgOfChatId(const QString& partnerId, const QString& chatId,
                                                        int filesRead = kAllFiles);
// Marks read at most `most` unread messages of the conversation id (DbMsgListGetId's) stored at
// or before the row id `upTo`, in the group table when `group`. The number marked: fewer than
// `most` when none are left.
int DbMsgMarkOlderRead(bool group, const QString& conversationId, std::int64_t upTo, int most);

// Deletes the message from the partner's conversation of the logged-in user only; its
// attachment rows stay. Rows deleted.
int DbMsgDelete(const QString& partnerId, const QString& chatId);

int DbAttachCount(const QString& chatId);
int DbAttachAdd(const QString& chatId, const tagChatAttachment& attachment);
// 0 without a statement when `size` is 0 or less.
int DbAttachSetSize(const QString& resId, std::int64_t size);
// Records the local file of the attachments with that resource id that belong to messages
// of the logged-in user's conversations. Rows changed.
int DbAttachSetPath(const QString& resId, const QString& path, int status);
// The message's attachments ordered by file name (equal names as stored), each with `chatId` as
// its chatid.
QList<tagChatAttachment> DbAttachList(const QString& chatId);
// At most `most` of them, from the one at `from` on in that order.
QList<tagChatAttachment> DbAttachSlice(const QString& chatId, int from, int most);
