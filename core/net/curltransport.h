#pragma once
#include "core/net/httptransport.h"

// Time limits of every transfer.
struct HttpLimits {
    int connectTimeoutMs = 30000;   // TCP connect and TLS handshake
    int textInactivityMs = 30000;   // text posts: longest time without a byte moving
    int fileInactivityMs = 120000;  // downloads and uploads
};

// The program's transport: libcurl, HTTP/1.1, one fresh set of options per call
// (connections and TLS sessions are reused behind it, see CurlHandlePool).
class CurlHttpTransport : public IHttpTransport {
public:
    explicit CurlHttpTransport(HttpLimits limits = {}) : limits_(limits) {}

    QString HttpPostText(const QString& path, const QString& body, const QString& baseOverride = {},
                         HttpResend resend = HttpResend::Never) override;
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
