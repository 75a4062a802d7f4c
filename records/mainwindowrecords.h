#pragma once
#include <QString>
#include <QStringList>

// What the messages area does with a chat request.
enum class ChatRequestMode {
    Open,
    SendToGroups,
    // Sends to groups, the first recipient line kept as it is.
    SendToGroupsKeepFirst,
};

// A chat that a frame of any area asks the main window to open; the messages area takes it
// over.
struct tagOneSendMsgParam {
    QString peerId;  // user id, group id or fixed-group id of the peer
    QString displayName;
    int chatKind = 0;  // 0 person, 2 group, 3 company discussion, 4 fixed group, 10-12 person chats
    QString text1;     // the three texts copied into the conversation row (card id, card XML, ...)
    QString text2;
    QString text3;
    QStringList recipients;  // lines "id=name"; sending to groups only
    ChatRequestMode mode = ChatRequestMode::Open;
    int deptScope = 0;  // a department named after its scope: the scope (the fixed group's type)
};

// Payload of message 1128 to the main window: a system message to delete.
struct tagDeleteSystemMsg {
    QString id;
    int kind = 0;
};
