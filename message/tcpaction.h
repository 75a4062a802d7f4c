#pragma once
#include <QByteArray>
#include <cstdint>

#include "message/tcpframe.h"

// One outgoing frame. The creator fills the action's fields, takes the bytes with
// FrameToBytes and drops the action. Each subclass lays out its own body and carries its
// command from construction on; a caller may overwrite `command` afterwards (31005, 31101,
// 32001 and 32003 are sent by actions made for their sibling command).
//
// The base class itself is the frame with an empty body and command 30004.
class TTcpBaseAction {
public:
    TTcpBaseAction() : TTcpBaseAction(kCmdHeartBeat) {}
    virtual ~TTcpBaseAction() = default;

    std::int32_t kind = kFrameKind;  // only the low byte goes on the wire
    std::int32_t command;

    // The body bytes alone.
    // No caller needs it yet: frames are written whole.
    QByteArray GetBody() const;
    // The whole frame: header and body, in one allocation.
    QByteArray FrameToBytes() const;

protected:
    explicit TTcpBaseAction(std::int32_t cmd) : command(cmd) {}
    // Exact body size, so the frame is allocated once.
    virtual qsizetype BodySize() const { return 0; }
    // Appends exactly BodySize() bytes.
    virtual void AppendBody(QByteArray& /*out*/) const {}
};
