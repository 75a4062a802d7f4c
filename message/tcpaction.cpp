#include "message/tcpaction.h"

#include <QtEndian>

QByteArray TTcpBaseAction::GetBody() const
{
    QByteArray body;
    body.reserve(BodySize());
    AppendBody(body);
    return body;
}

QByteArray TTcpBaseAction::FrameToBytes() const
{
    QByteArray frame;
    frame.reserve(kFrameHeaderSize + BodySize());
    PutInt32(frame, 0);
    PutInt8(frame, static_cast<std::uint8_t>(kind & 0xFF));
    PutInt32(frame, command);
    AppendBody(frame);
    // The length is taken from what was written, so a body can never disagree with it.
    qToLittleEndian(static_cast<std::int32_t>(frame.size()), frame.data());
    return frame;
}
