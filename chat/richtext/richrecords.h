#pragma once
#include <QList>
#include <QString>

#include <memory>

struct tagNewTcpSendMsgParam;

// The user value of a picture, voice-clip or state icon in a chat view. The view keeps it
// while its object exists; whoever else holds it keeps it alive beyond that.
struct tagRedtPicParam {
    int Position = 0;                                // refreshed by ListRichObjects
    QString Path;                                    // the full picture or the voice clip
    int Kind = 0;                                    // 0 picture, 1 voice clip, 2 failed outgoing message
    std::shared_ptr<tagNewTcpSendMsgParam> Message;  // the failed message, else null
};
using RedtPicRecord = std::shared_ptr<tagRedtPicParam>;

// One emoji object found in an input box.
struct tagSendEmotionParam {
    int Position = 0;
    QString Text;  // the emoji's characters
    bool operator==(const tagSendEmotionParam&) const = default;
};

// One file link of a chat view. Start and End bound the link's characters; ActionId is the
// link's anchor, which a click on the link reports.
struct tagFileActionParam {
    int Start = 0;
    int End = 0;
    QString FileName;
    QString FilePath;  // set by "open" links: where the received file was saved
    // The "open folder" link of a received file, told from "open" by this and not by its
    // text, which is in the language the line was written in.
    bool ShowsFolder = false;
    QString ResId;  // set by "download" links: the file's resource id on the server
    QString ActionId;
};
using FileActionRecord = std::shared_ptr<tagFileActionParam>;
using FileActionList = QList<FileActionRecord>;
