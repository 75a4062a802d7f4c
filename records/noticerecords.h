#pragma once
#include <QString>

#include <cstdint>

// What WM_TCPMSG_ARRIVED (1028) carries to the start window, as its payload.
struct tagMsgArrivedParam {
    QString peerId;               // sender, group or notice id
    std::int32_t noticeBits = 0;  // never 0
};
