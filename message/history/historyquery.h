#pragma once
#include "core/winmsg/winmsg.h"
#include "message/recvparse.h"
#include "records/chatrecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One history query: a page of a conversation's earlier messages, fetched from the message
// server on a connection of its own. Filled by the caller, shared with the query thread; the
// caller reads the rows only after the thread's report (1034).
struct tagHistoryQueryParam {
    int chatKind = 0;  // 0 person, 2 group, 4 fixed group
    QString chatId;    // the person's or group's id
    int page = 1;      // 1 for the newest page
    int pageSize = 20;
    std::int64_t fromTime = 0;
    std::int64_t toTime = 0;

    // Set only when the whole answer arrived: the rows of a person query (kind 0 and any
    // unknown kind) or of a group query (kinds 2 and 4), in arrival order.
    std::optional<QList<tagEnumChatParam>> personRows;
    std::optional<QList<tagEnumGroupChatParam>> groupRows;
};

// The largest page a query asks for, and so the most rows an answer may bring.
inline constexpr int kHistoryMaxPageSize = 500;

// The query frame: command 32001 for person queries (and unknown kinds), 32002 for groups,
// 32003 for fixed groups; rows from page size x (page - 1), a page below 1 counting as 1.
QByteArray BuildHistoryQuery(const tagHistoryQueryParam& request);

tagEnumChatParam PersonHistoryRow(const QString& chatId, const tagParseRecvPersonParam& message);
tagEnumGroupChatParam GroupHistoryRow(const QString& chatId, const tagParseRecvFixGroupParam& message);

// Collects the answer frames of one query until the end marker (29999). Rows past the page
// size the query asked for, and frames past a bound on the whole answer, end the answer as
// failed: a server that never stops is not read forever.
class THistoryAnswer {
public:
    enum class Step { More, Done, Failed };

    explicit THistoryAnswer(const tagHistoryQueryParam& request);

    // One frame read from the connection.
    Step Take(QByteArrayView frame);
    // Hands the rows to the request; only after Take returned Done.
    void HandOver(tagHistoryQueryParam& request);

private:
    int chatKind_;
    int rowLimit_;
    int frameLimit_;
    int frames_ = 0;
    QList<tagEnumChatParam> personRows_;
    QList<tagEnumGroupChatParam> groupRows_;
};
