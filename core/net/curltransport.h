#pragma once
#include "core/net/httptransport.h"

// Time limits of every transfer.
struct HttpLimits {
    int connectTimeoutMs = 30000;   // TCP connect and TLS handshake
    int textInactivityMs = 30000;   // text posts: longest time without a byte moving
    int fileInactivityMs = 120000;  // downloads and uploads
    // Overall deadlines: a transfer still running then is abandoned, however it moves.
    int textDeadlineMs = 300000;
    int fileDeadlineMs = 3600000;
    // The floor on progress: from a direction's first byte on, each window of this length in
    // which bytes moved must move at least the floor's bytes, or the transfer is abandoned
    // (a window in which nothing moved is the inactivity limit's). 0 bytes: no floor.
    int textFloorWindowMs = 15000;
    int fileFloorWindowMs = 60000;
    qint64 floorBytesPerWindow = 4096;
};

// The program's transport: libcurl, HTTP/1.1, one fresh set of options per call
// (connections and TLS sessions are reused behind it, see CurlHandlePool).
class CurlHttpTransport : public IHttpTransport {
public:
    explicit CurlHttpTransport(HttpLimits limits = {}) : limits_(limits) {}

    QByteArray HttpPostText(const QString& path, const QString& body, const QString& baseOverride = {},
                            HttpResend resend = HttpResend::Never, qint64 replyCap = kDefaultReplyCap) override;
    void HttpPostTextToStream(const QString& path, const QString& body, const QString& baseOverride,
                              QIODevice* response) override;
    int HttpGetToStream(const QString& path, QIODevice* response, const QString& baseOverride = {}) override;
    int HttpGetToStreamWithProgress(const QString& path, QIODevice* response, const QString& baseOverride,
                                    QObject* progressBar) override;
    int HttpGetWithCallback(const QString& path, taglistattachdownparam* record, TransferCallback callback,
                            const QString& baseOverride = {}) override;
    int HttpPostStream(const QString& path, QIODevice* source, const QString& baseOverride,
                       QObject* progressBar) override;
    void CloseConnections() override;

private:
    HttpLimits limits_;
};
