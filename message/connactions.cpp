/*
 * Lays out the bodies of the session frames and of the history query, and judges the answers to
 * the hand shake and the logins. The order and widths of the Put calls are the wire layout, and
 * their sum has to match each action's BodySize.
 */
#include "message/connactions.h"

void TTcpHandShakeAction::AppendBody(QByteArray& out) const
{
    PutFixedText(out, digits, 6);
    PutInt32(out, static_cast<std::int32_t>(checkValue));
}

// 40 + 1 + 1 + 2 + 2 + 1 + 20 + 32 + 8 + 64 = 171 bytes.
void TTcpLoginAction::AppendBody(QByteArray& out) const
{
    PutFixedText(out, userId, 40);
    PutInt8(out, constant0);
    PutInt8(out, constant11);
    PutInt16(out, constant1);
    PutInt16(out, buildNumber);
    PutInt8(out, langCode);
    PutFixedText(out, versionText, 20);
    PutFixedText(out, authCode, 32);
    PutInt64(out, timeStamp);
    PutFixedText(out, QByteArray::number(instanceNumber), 64);
}

void TTcpSecondLoginAction::AppendBody(QByteArray& out) const
{
    PutFixedText(out, sessionId, 36);
    PutInt32(out, ownConnection);
}

void TTcpHeartBeatAction::AppendBody(QByteArray& out) const
{
    PutInt32(out, sequence);
}

void TTcpSelectChatAction::AppendBody(QByteArray& out) const
{
    PutFixedText(out, chatId, 40);
    PutInt64(out, fromTime);
    PutInt64(out, toTime);
    PutInt32(out, firstRow);
    PutInt32(out, rowCount);
}

bool HandShakeAccepted(QByteArrayView answer)
{
    // The four bytes at 9 end at 13, hence more than 12.
    return answer.size() > 12 && FrameReader(answer).Int32(9) == 0;
}

LoginAnswer JudgeLoginAnswer(QByteArrayView answer, QByteArray* sessionId)
{
    if (!HandShakeAccepted(answer))
        return LoginAnswer::Refused;
    // The session id ends at 13 + 36 = 49, so past this check its whole field is there to read.
    if (answer.size() < 49)
        return LoginAnswer::Short;
    *sessionId = FrameReader(answer).FixedText(13, 36)->toByteArray();
    return LoginAnswer::Accepted;
}
