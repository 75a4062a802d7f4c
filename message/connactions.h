#pragma once
#include <QByteArray>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "message/tcpaction.h"

// The frames that open, resume and keep a message session, and the history query.
// Texts are UTF-8 bytes; a fixed-width field takes the text's first bytes up to its width
// (cut there, even inside a character) and NUL-pads the rest.

// 30000, 10 bytes: six digit characters and the CRC-32 (zlib's) of those six bytes.
class TTcpHandShakeAction : public TTcpBaseAction {
public:
    TTcpHandShakeAction() : TTcpBaseAction(kCmdHandShake) {}
    void SetParams(const QByteArray& digitText, std::uint32_t check)
    {
        digits = digitText;
        checkValue = check;
    }

    std::uint32_t checkValue = 0;
    QByteArray digits;

protected:
    qsizetype BodySize() const override { return 10; }
    void AppendBody(QByteArray& out) const override;
};

// 30001, 171 bytes: the first login with the auth code fetched from the service.
class TTcpLoginAction : public TTcpBaseAction {
public:
    TTcpLoginAction() : TTcpBaseAction(kCmdFirstLogin) {}

    QByteArray userId;  // 40 bytes
    std::uint8_t constant0 = 0;
    std::uint8_t constant11 = 11;
    std::int16_t constant1 = 1;
    std::int16_t buildNumber = 0;      // the number after the last "." of the client version
    std::uint8_t langCode = 0;         // LanguageToTcpCode()
    QByteArray versionText;            // 20 bytes: the client version up to its last "."
    QByteArray authCode;               // 32 bytes
    std::int64_t timeStamp = 0;        // returned with the auth code
    std::uint32_t instanceNumber = 0;  // written as unsigned decimal text in 64 bytes

protected:
    qsizetype BodySize() const override { return 171; }
    void AppendBody(QByteArray& out) const override;
};

// 30002, 40 bytes: resumes a session by its id; `ownConnection` is 1 on the history
// thread's own connection, 0 on the shared one.
class TTcpSecondLoginAction : public TTcpBaseAction {
public:
    TTcpSecondLoginAction() : TTcpBaseAction(kCmdSecondLogin) {}
    void SetParams(const QByteArray& session, std::int32_t own)
    {
        sessionId = session;
        ownConnection = own;
    }

    QByteArray sessionId;  // 36 bytes
    std::int32_t ownConnection = 0;

protected:
    qsizetype BodySize() const override { return 40; }
    void AppendBody(QByteArray& out) const override;
};

// 30004, 4 bytes: keeps the connection alive and acknowledges pushes up to `sequence`.
class TTcpHeartBeatAction : public TTcpBaseAction {
public:
    TTcpHeartBeatAction() : TTcpBaseAction(kCmdHeartBeat) {}
    void SetParams(std::int32_t seq) { sequence = seq; }

    std::int32_t sequence = 0;

protected:
    qsizetype BodySize() const override { return 4; }
    void AppendBody(QByteArray& out) const override;
};

// 32002 (group) by default; the history thread sets 32001 or 32003. 64 bytes.
class TTcpSelectChatAction : public TTcpBaseAction {
public:
    TTcpSelectChatAction() : TTcpBaseAction(kCmdSelectGroupChat) {}
    // The rows of page `page` (counted from 1; 0 and below mean the first page).
    void SetPage(int page, int pageSize)
    {
        const qint64 first = qint64(pageSize) * (page > 1 ? page - 1 : 0);
        firstRow = std::int32_t(std::clamp<qint64>(first, 0, INT32_MAX));
        rowCount = pageSize;
    }

    QByteArray chatId;          // 40 bytes: partner's user id, group or fixed-group id
    std::int64_t fromTime = 0;  // ms since 1970
    std::int64_t toTime = 0;
    std::int32_t firstRow = 0;
    std::int32_t rowCount = 0;

protected:
    qsizetype BodySize() const override { return 64; }
    void AppendBody(QByteArray& out) const override;
};

// Answers to the hand shake and the logins: header, int32 result at 9, and for logins the
// 36-byte session id at 13 (ending at its first NUL). Their command is not looked at.
bool HandShakeAccepted(QByteArrayView answer);

enum class LoginAnswer {
    Accepted,  // result 0 and at least 49 bytes: the session id is valid
    Refused,   // 12 bytes or shorter, or a result other than 0
    Short,     // result 0 but shorter than 49 bytes: not accepted, yet not a refusal
};
// Judges a login answer; on Accepted stores the session id in *sessionId.
LoginAnswer JudgeLoginAnswer(QByteArrayView answer, QByteArray* sessionId);
