#pragma once
#include "records/accountrecords.h"

#include <QString>

#include <memory>

// The service's answer to "is there a newer client than this one": its code (0 up to date,
// a failure code when no usable reply came) and the configuration item when the reply carries one.
// Runs on the calling thread; the transport's time-outs bound it. Writes LastMethodResult.
struct TVersionCheck {
    int code = -404505;
    std::unique_ptr<tagConfigParam> item;
};
TVersionCheck CheckClientVersion();

// This program's version text, as the service knows it ("4.5.0.8.11.100").
QString CurrentClientVersion();
