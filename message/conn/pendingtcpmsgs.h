#pragma once
#include "core/winmsg/winmsg.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

// One recipient that the server confirmed in the answer to a person message.
struct tagSucessUserInfoParam {
    QString aid;  // the recipient id as it stood in the recipients JSON
    QString cardid;
    QString userid;
    QString s101;  // display name
};

// One outgoing chat message, from its chat window through the pending list and the send
// thread back to the window with its final status. Shared (std::shared_ptr) between the
// window, the list and the threads; after 1025 only the window touches it.
struct tagNewTcpSendMsgParam {
    WinId window = 0;         // receives WM_TCPMSG_STATUS (1025)
    std::int64_t msgKey = 0;  // identifies the message in its frame and its answer
    QString recversJson;
    QString contentJson;
    QString groupId;
    std::int32_t groupFlag = 0;
    QString companyId;
    std::int32_t status = 0;                 // see the status values below
    QString chatId;                          // from the answer
    std::optional<QStringList> replyTexts1;  // recipients the server refused
    std::optional<QStringList> replyTexts2;
    std::optional<QList<tagSucessUserInfoParam>> replyCards;  // recipients that got it
    std::int64_t chatDate = 0;                                // from the answer, ms since 1970
    std::int32_t iconPos = 0;
    QString filePath;
    std::int64_t stamp = 0;  // when it entered the list, ms since 1970
    std::int32_t multiSend = 0;
    // The chat id of the copy stored before sending (empty when none was made): the answer
    // turns that copy into the sent message instead of storing a second one.
    QString localChatId;
    bool storeFailed = false;  // the store refused the accepted message
};

// Status values set by the connection (others are the answer's result code).
inline constexpr std::int32_t kTcpMsgNotWritten = -11;
inline constexpr std::int32_t kTcpMsgConnectionLost = -10;
inline constexpr std::int32_t kTcpMsgExpired = -13;
inline constexpr std::int32_t kTcpMsgPartlyDelivered = -12;
// The answer was neither an acceptance with the service's chat id nor a refusal: the send ends
// as failed, for the user to send it again.
inline constexpr std::int32_t kTcpMsgUnclearAnswer = -14;
inline constexpr std::int64_t kTcpMsgExpiryMs = 120000;

using TcpSendMsgRecord = std::shared_ptr<tagNewTcpSendMsgParam>;

// The process-wide list of sent messages that wait for their answer. Every operation holds
// the list's lock; messages are posted, never sent, while it is held. Whoever takes a record
// out tells its window with 1025 (wParam the record's address, payload a share of it).
//
// Adds the record (once: a record already in the list is left where it is) and stamps it.
// Its key is made unique among the waiting messages, so two messages made in the same
// millisecond are still told apart by their answers; the send thread reads the key after this.
void AddPendingTcpMsg(const TcpSendMsgRecord& record);
// The newest waiting record with this key, taken out of the list; null when none.
TcpSendMsgRecord TakePendingTcpMsg(std::int64_t msgKey);
// Takes out exactly this record; false when it is not in the list (an answer, a failure or
// the expiry took it first).
bool TakePendingTcpMsg(const TcpSendMsgRecord& record);
// The waiting record whose stored copy has this local chat id, taken out; null when none (the
// service's echo of a message settles it as an answer would).
TcpSendMsgRecord TakePendingTcpMsgOfCopy(const QString& localChatId);
// Every waiting record, newest first: status -10, 1025 to its window, out of the list.
void FailPendingTcpMsgs();
// Records waiting 120000 ms or longer by Clock(): status -13, 1025, out of the list.
void ExpirePendingTcpMsgs();
// How many records wait (for tests and the log).
int PendingTcpMsgCount();

// Posts WM_TCPMSG_STATUS for the record to its window.
void PostTcpMsgStatus(const TcpSendMsgRecord& record);
