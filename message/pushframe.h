#pragma once
#include <QByteArray>

#include <cstdint>

// One pushed frame as read from the message connection, with its command.
struct TPushFrame {
    std::int32_t command = 0;
    QByteArray frame;
};
