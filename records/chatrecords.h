#pragma once
#include <QList>
#include <QString>
#include <cstdint>

// One file of a chat message (and of a company document).
struct tagChatAttachment {
    QString chatid;  // id of the message it belongs to
    QString filename;
    QString resid;  // resource id on the service
    std::int64_t size = 0;
    int flag = 0;  // 0 attached file, 1 file the message shows
    QString checkstr;
    int reserved1 = 0;
    std::int64_t reserved2 = 0;
    QString reserved3;
    int status = 0;  // 1 once the local copy is at pathfile
    QString pathfile;
    int reserved4 = 0;
};

// Request record and reply item of "enumchat": one message of a one-to-one chat.
// An empty attachfiles list stands for "no attachments".
struct tagEnumChatParam {
    int pageno = 0;
    int countperpage = 0;
    int flag = 0;
    QString senderuserid;
    int startid = 0;
    int id = 0;  // running id in the chat (the store's sequence number)
    QString chatid;
    QString remark;
    std::int64_t chatdate = 0;
    int chattype = 0;
    int chatobj = 0;  // 0 sent by the local user
    std::int64_t timestamp = 0;
    QString generalid;
    QList<tagChatAttachment> attachfiles;
    int attachcount = 0;
    int status = 0;  // the stored message's status (not a field of the reply)
};

// Request record and reply item of "enumgroupchat", "enumfixgroupchat" and
// "enumdepartchat": one message of a group, fixed-group or department chat.
struct tagEnumGroupChatParam {
    int pageno = 0;
    int countperpage = 0;
    int flag = 0;
    QString groupid;
    int startid = 0;
    int isdepart = 0;
    int id = 0;
    QString chatid;
    QString remark;
    std::int64_t chatdate = 0;
    int chattype = 0;
    int chatobj = 0;
    std::int64_t timestamp = 0;
    std::int64_t phototime = 0;
    QString senderid;
    QString senderuserid;
    QString s101;
    QString s102;
    int sendertype = 0;
    QString contactcardid;
    QString contactcard101;
    QList<tagChatAttachment> attachfiles;
    int attachcount = 0;
    int status = 0;  // the stored message's status (not a field of the reply)
};

// One conversation of the local user's conversation list.
struct tagEnumChatPersonParam {
    QString senderid;  // the partner's card id
    std::int64_t lasttime = 0;
    QString name;
    QString remark;
    int count = 0;       // unread messages
    QString senduserid;  // the partner's id
    int sendertype = 0;  // conversation kind
    QString lastchat;
    int status = 0;
    QString comid;
};

// One entry of the system notice box.
struct tagSystemMsgParam {
    QString userid;   // the notice's first id; "systemid" for an entry made from a message
    int msgtype = 0;  // -1 for an entry made from a message
    std::int64_t time = 0;
    int status = 0;
    int fromchat = 0;  // 1 for an entry made from a message of the system conversation
    QString chatid;
    QString content;
    QString id2;
};

// "getchatsoureinfo": who or what is behind a conversation that a pushed message opened.
struct tagGetChatSoureinfoParam {
    QString chatfromid;  // request: the sender's or group's id
    int sendertype = 0;  // request: the conversation kind
    QString cardid;
    QString s101;
    QString s102;
    int memlevel = 0;
    QString groupno;
    int flag = 0;
    int grouptype = 0;
};

// "uploadfile": announces a file before its bytes are sent.
struct tagUploadfileParam {
    QString filename;
    QString checkstr;
    QString checkdata1;
    QString checkdata2;
    QString resid;              // reply
    std::int64_t startpos = 0;  // reply: the bytes from here on are still to be sent
    QString linkcode;           // reply
};
