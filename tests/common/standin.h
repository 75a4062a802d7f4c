#pragma once
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/common/childprocess.h"

namespace testsupport {

// One stand-in service process (tests/standin/standin.py) on free loopback ports, for the
// life of the object: every test gets its own, so scripted replies and expired sessions
// never leak between tests. The demo account is "demo" / "demo123" (userid "10001").
class Standin {
public:
    // extraArgs go to standin.py, e.g. {"--tcp-port", "0"} or {"--tls-cert", c, "--tls-key", k}.
    explicit Standin(const QStringList& extraArgs = {});
    ~Standin();
    Standin(const Standin&) = delete;
    Standin& operator=(const Standin&) = delete;

    bool Started() const { return httpPort_ > 0; }
    int HttpPort() const { return httpPort_; }
    int TcpPort() const { return tcpPort_; }
    // One command to the message server's control (started with --tcp-port), e.g.
    // {"op":"push","user":..,"command":21001}; its JSON answer, or an empty object on failure.
    QJsonObject TcpControl(const QJsonObject& command) const;
    // "http://127.0.0.1:<port>/qo/" (https when started with a certificate).
    QString BaseUrl() const;

    // A control request to /__admin/<what>: "requests", "clear", "expire", "script", "unscript"
    // (a path's scripts are dropped), "account", "authcodes", "data", "held", "release" (a scripted
    // answer with "hold" waits until released). Returns the decoded JSON answer (null on failure).
    QJsonDocument Admin(const QString& what, const QJsonDocument& body = {}) const;
    // Shorthand for "script": the next `times` calls of `path` get `reply` (a JSON text).
    void Script(const QString& path, const QByteArray& replyJson, int times = 1) const;
    // The bodies of the requests seen for `path`, oldest first.
    QList<QByteArray> Bodies(const QString& path) const;

    // The requests the stand-in answered with a failure (-903, an HTTP error, a hang-up) more than
    // a handful of times in one minute, one line each: a loop. The stand-in fails its test with
    // them when it ends, so that a loop no test looked for is caught by the tests there are.
    QStringList RepeatedFailures() const;

private:
    QTemporaryDir dir_;
    ChildProcess proc_;
    int httpPort_ = 0;
    int tcpPort_ = 0;
    int tcpControlPort_ = 0;
    bool tls_ = false;
};

}  // namespace testsupport
