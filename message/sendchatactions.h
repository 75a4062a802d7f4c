#pragma once
#include <QByteArray>
#include <cstdint>

#include "message/tcpaction.h"

// Outgoing chat messages. Every body starts with the same head:
//   int64 message key, int32 0, int32 r, r bytes recipients JSON, int32 c, c bytes content
//   JSON (both JSON texts as written by the chat JSON builders, final line feed included)
// and the group, fixed-group and company actions add their ids after it. Ids are UTF-8,
// 40-byte fields cut at 40 bytes and NUL-padded.
class TTcpSendChatBaseAction : public TTcpBaseAction {
public:
    std::int64_t msgKey = 0;
    std::int32_t reserved = 0;  // always 0 on the wire
    QByteArray recversJson;
    QByteArray contentJson;

protected:
    explicit TTcpSendChatBaseAction(std::int32_t cmd) : TTcpBaseAction(cmd) {}
    void SetTexts(const QByteArray& recvers, const QByteArray& content)
    {
        recversJson = recvers;
        contentJson = content;
        reserved = 0;
    }
    qsizetype HeadSize() const { return 20 + recversJson.size() + contentJson.size(); }
    void AppendHead(QByteArray& out) const;
};

// 31001; 31101 for a person chat opened from a card.
class TTcpSendPerChatAction : public TTcpSendChatBaseAction {
public:
    TTcpSendPerChatAction() : TTcpSendChatBaseAction(kCmdSendPerChat) {}
    void SetParams(const QByteArray& recvers, const QByteArray& content) { SetTexts(recvers, content); }

protected:
    qsizetype BodySize() const override { return HeadSize(); }
    void AppendBody(QByteArray& out) const override { AppendHead(out); }
};

// 31002: head, 40-byte group id, 1 byte group flag (low byte), 40-byte company id.
class TTcpSendGroupChatAction : public TTcpSendChatBaseAction {
public:
    TTcpSendGroupChatAction() : TTcpSendChatBaseAction(kCmdSendGroupChat) {}
    void SetParams(const QByteArray& recvers, const QByteArray& content, const QByteArray& group, std::int32_t flag,
                   const QByteArray& company)
    {
        SetTexts(recvers, content);
        groupId = group;
        groupFlag = flag;
        companyId = company;
    }

    QByteArray groupId;
    std::int32_t groupFlag = 0;
    QByteArray companyId;

protected:
    qsizetype BodySize() const override { return HeadSize() + 81; }
    void AppendBody(QByteArray& out) const override;
};

// 31003: head, 40-byte group id, 1 byte group flag.
class TTcpSendFixGroupChatAction : public TTcpSendChatBaseAction {
public:
    TTcpSendFixGroupChatAction() : TTcpSendChatBaseAction(kCmdSendFixGroupChat) {}
    void SetParams(const QByteArray& recvers, const QByteArray& content, const QByteArray& group, std::int32_t flag)
    {
        SetTexts(recvers, content);
        groupId = group;
        groupFlag = flag;
    }

    QByteArray groupId;
    std::int32_t groupFlag = 0;

protected:
    qsizetype BodySize() const override { return HeadSize() + 41; }
    void AppendBody(QByteArray& out) const override;
};

// 31004; 31005 for chat mode 11. Head, 40-byte company id.
class TTcpSendCompanyChatAction : public TTcpSendChatBaseAction {
public:
    TTcpSendCompanyChatAction() : TTcpSendChatBaseAction(kCmdSendCompanyChat) {}
    void SetParams(const QByteArray& recvers, const QByteArray& content, const QByteArray& company)
    {
        SetTexts(recvers, content);
        companyId = company;
    }

    QByteArray companyId;

protected:
    qsizetype BodySize() const override { return HeadSize() + 40; }
    void AppendBody(QByteArray& out) const override;
};

// What one outgoing message needs, already in UTF-8.
struct TcpSendChatFields {
    std::int64_t msgKey = 0;
    QByteArray recversJson;
    QByteArray contentJson;
    QByteArray groupId;
    std::int32_t groupFlag = 0;
    QByteArray companyId;
};

// The frame of send kind 0-5 (0 person 31001, 1 group 31002, 2 fixed group 31003,
// 3 company 31004, 4 company 31005, 5 person 31101); empty for any other kind.
QByteArray BuildSendChatFrame(int sendKind, const TcpSendChatFields& fields);
