#pragma once
#include "work/facades/chatconnection.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The planned row of a chat box's own message: the send record built from what the user typed
// (or from a stored row, to send it again), and its copy in the message store, written before
// the message goes out so that a refused or lost send cannot lose what the user wrote, and
// again with the outcome. Apart from the box, so that sending is changed without opening it.
class TOwnCopyWriter {
public:
    // `address` fills a record's receiver (the person or group of the box); `target` names the
    // conversation the copies go to. Both are asked at each use: a box changes conversation.
    TOwnCopyWriter(WinId window, std::function<void(tagNewTcpSendMsgParam&)> address,
                   std::function<TOwnMessageTarget()> target);

    WinId Window() const { return window_; }
    TOwnMessageTarget Target() const { return target_(); }

    // A new message: `text` with at most one attachment, keyed by its send time `keyMs`, its
    // local file at `filePath` (a picture's chat copy), under a fresh local chat id.
    TcpSendMsgRecord Plan(std::int64_t keyMs, const QString& text,
                          const std::optional<tagTcpJsonMsgattachfiles>& attachment, const QString& filePath,
                          int iconPos) const;
    // The message of a stored own row, under the row's chat id: the stored copy is the one the
    // answer turns into the sent message.
    TcpSendMsgRecord FromStored(std::int64_t date, const QString& remark, const QList<tagChatAttachment>& attachments,
                                const QString& chatId) const;
    // Stores the copy of `record` as it stands. False when the store refused it: the copy waits
    // with the account and is stored later (StoreOutgoingChat).
    bool Write(const tagNewTcpSendMsgParam& record) const;

private:
    WinId window_;
    std::function<void(tagNewTcpSendMsgParam&)> address_;
    std::function<TOwnMessageTarget()> target_;
};
