#pragma once
#include <curl/curl.h>

#include <memory>

// Easy handles kept between calls, so a call to a host that was just talked to reuses the
// open connection and every new TLS connection can resume a cached session; each call
// still starts from reset options, as a new client would.
//
// libcurl's own shared connection pool is not safe for concurrent threads, so connections
// stay with their handle (one thread at a time) and only the TLS sessions and the DNS cache
// go into a share object, under locks.
class CurlHandlePool {
public:
    struct Release {
        void operator()(CURL* handle) const;
    };
    using Handle = std::unique_ptr<CURL, Release>;

    // An idle handle, reset, attached to the share; or a new one. Null only when libcurl
    // cannot be loaded or cannot make a handle. Loads and initialises libcurl on first use.
    static Handle Take();
    // Closes the connections the kept handles hold, at once for the idle ones and as each
    // handle out on a call comes back: a session that ends leaves no connection of its open.
    static void CloseConnections();
};
