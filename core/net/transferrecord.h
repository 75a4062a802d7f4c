#pragma once
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class QIODevice;

// One group file download. The group file view creates it and its download thread frees it;
// the transport fills the counters while the body is written into `stream`.
struct taglistattachdownparam {
    QString resid;                // resource id the address is built from
    int startpos = 0;             // byte position the download starts at
    QIODevice* stream = nullptr;  // receives the body; not owned
    std::int64_t total = 0;       // size announced when the transfer starts (0 when none)
    std::int64_t received = 0;    // body bytes so far
    // The user's cancel (may be null): once set, the transfer is abandoned within one tick of
    // the transport and ends as one that broke off (status 0).
    const std::atomic<bool>* cancel = nullptr;
};

// Called on the transferring thread after each update of the record's counters.
using TransferCallback = std::function<void(taglistattachdownparam*)>;
