#pragma once
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>

// A failed connect, read or write of the message connection; what() is the text logged
// after the step's "... exception:" line.
class TTcpClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Nothing arrived within the read time-out.
class TTcpReadTimeout : public TTcpClientError {
public:
    using TTcpClientError::TTcpClientError;
};

// The server's certificate or its name was refused: no network trouble, and trying again at
// once will not change it.
class TTcpCertificateError : public TTcpClientError {
public:
    using TTcpClientError::TTcpClientError;
};

// One client end of the message connection: a POSIX socket with poll time-outs, and TLS
// (1.2 or later, certificate and host name verified) when made for "msgs://".
//
// Any thread may call any member. A connection lives in a session object that each read
// and write holds while it runs, so Disconnect (a shutdown() of the socket) wakes a blocked
// reader without freeing what it uses; the socket is closed when its last user lets go.
// Every SSL_read and SSL_write runs under the session's own mutex.
class TTcpMsgClient {
public:
    // `caFile`: the PEM file of trusted CAs; empty for the system trust store.
    TTcpMsgClient(QString host, quint16 port, bool tls, QString caFile = {});
    ~TTcpMsgClient();
    TTcpMsgClient(const TTcpMsgClient&) = delete;
    TTcpMsgClient& operator=(const TTcpMsgClient&) = delete;

    QString Host() const { return host_; }
    quint16 Port() const { return port_; }
    bool UsesTls() const { return tls_; }

    void SetConnectTimeout(int ms) { connectTimeoutMs_ = ms; }
    // The longest silence a read waits for, per read call.
    void SetReadTimeout(int ms) { readTimeoutMs_ = ms; }
    int ReadTimeout() const { return readTimeoutMs_; }

    // Drops the current connection and opens a new one. Throws TTcpClientError.
    void Connect();
    // Ends the current connection, if any; a read or write blocked on it fails at once.
    void Disconnect();
    // True between a successful Connect and a Disconnect or a broken stream.
    bool Connected() const;
    // The serial of the current connection (0: none), unique in the process. Reads can be bound
    // to one, so that a reader never takes bytes from a connection that another thread opened
    // meanwhile.
    std::uint64_t SessionSerial() const;

    // Write all bytes, or throw.
    void Write(QByteArrayView bytes);
    // Read exactly `n` bytes, or throw (time-out, closed, replaced when `serial` is not 0 and
    // differs from the current connection's).
    void Read(char* out, qsizetype n, std::uint64_t serial = 0);
    // True when bytes of the connection `serial` (0: the current one) can be read without
    // waiting; false when there are none yet or the connection is gone.
    bool InputWaiting(std::uint64_t serial = 0) const;
    // Waits up to `ms` for bytes of the connection `serial` (0: the current one) without taking
    // any: true when a read can begin, or when the connection is gone (the read then reports
    // it); false when nothing came in that time.
    bool WaitInput(std::uint64_t serial, int ms) const;
    // Ends the writing side of the connection `serial` after what was written, then waits up to
    // `ms` for the server to end its side, dropping what it still sends. A server that ends its
    // side has read everything before it: a plain close could reset the connection with those
    // bytes unread, and the next connection could be served first.
    void FinishWriting(std::uint64_t serial, int ms);

private:
    struct Session;
    std::shared_ptr<Session> Current() const;
    std::shared_ptr<Session> Open();

    const QString host_;
    const quint16 port_;
    const bool tls_;
    const QString caFile_;
    std::atomic<int> connectTimeoutMs_{10000};
    std::atomic<int> readTimeoutMs_{120000};
    mutable std::mutex m_;
    std::shared_ptr<Session> current_;
};
