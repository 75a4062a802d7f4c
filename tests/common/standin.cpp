/*
 * Starts the Python server as a child process and talks to it over loopback. The constructor
 * blocks until the server's port file can be read, and the ports found there serve all later
 * calls. Script, Bodies and RepeatedFailures go through Admin, while TcpControl has a port of its
 * own. Every request opens a new connection and waits for its answer, so no connection is kept
 * between calls.
 */
#include "tests/common/standin.h"

#include "tests/common/testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

namespace testsupport {

Standin::Standin(const QStringList& extraArgs) : tls_(extraArgs.contains("--tls-cert"))
{
    // The server reports its ports here, one name and number per line: "http 40123" sets httpPort_
    // to 40123.
    const QString portFile = dir_.filePath("ports");
    // Files, not the test's own output: a server that outlived a crashed test would
    // otherwise keep CTest waiting on the pipe.
    proc_.Start(Python3(),
                QStringList{SourcePath("tests/standin/standin.py"), "--port", "0", "--port-file", portFile,
                            "--parent-pid", QString::number(QCoreApplication::applicationPid())}
                    + extraArgs,
                {}, dir_.filePath("stdout.log"), dir_.filePath("stderr.log"));
    const QDeadlineTimer deadline(60000);  // python starts slowly on a loaded machine
    // Ends early when the process ends. Then, or after the deadline, the ports stay 0 and
    // Started() is false.
    while (!deadline.hasExpired() && proc_.Running()) {
        QFile f(portFile);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                const QList<QByteArray> kv = line.split(' ');
                if (kv.size() == 2 && kv[0] == "http")
                    httpPort_ = kv[1].toInt();
                if (kv.size() == 2 && kv[0] == "tcp")
                    tcpPort_ = kv[1].toInt();
                if (kv.size() == 2 && kv[0] == "tcpcontrol")
                    tcpControlPort_ = kv[1].toInt();
            }
            return;
        }
        QThread::msleep(20);
    }
}

Standin::~Standin()
{
    // The failures are counted in the server, so they must be fetched before Kill. A server that
    // never started has no port to ask.
    if (Started()) {
        const QStringList loops = RepeatedFailures();
        if (!loops.isEmpty())
            ADD_FAILURE() << "the same request failed again and again:\n" << loops.join('\n').toStdString();
    }
    proc_.Kill();
}

QStringList Standin::RepeatedFailures() const
{
    QStringList lines;
    // A failed request gives a null document, whose array is empty, so the result is then an empty
    // list.
    for (const QJsonValue& r : Admin("repeatedfailures").array())
        lines << QStringLiteral("%1 x%2 in a minute: %3")
                     .arg(r["path"].toString())
                     .arg(r["most"].toInt())
                     .arg(r["body"].toString());
    return lines;
}

QString Standin::BaseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2/qo/").arg(tls_ ? "https" : "http").arg(httpPort_);
}

QJsonDocument Standin::Admin(const QString& what, const QJsonDocument& body) const
{
    // Controls always go over plain HTTP on loopback; with TLS they would need the test CA.
    QTcpSocket s;
    s.connectToHost("127.0.0.1", quint16(httpPort_));
    if (!s.waitForConnected(5000))
        return {};
    const QByteArray payload = body.isNull() ? QByteArray() : body.toJson(QJsonDocument::Compact);
    // "Connection: close" asks the server to hang up after its reply, which is what ends the read
    // loop below; Content-Length is not read from the reply.
    s.write("POST /__admin/" + what.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
            + "Content-Length: " + QByteArray::number(payload.size()) + "\r\n\r\n" + payload);
    QByteArray reply;
    // Returns false once the connection closes or after 10 seconds without data. The limit holds
    // for each wait, not for the whole reply.
    while (s.waitForReadyRead(10000))
        reply += s.readAll();
    reply += s.readAll();
    // The body starts after the blank line, 4 bytes past `split`. The status line is not looked
    // at, so an error reply with a JSON body is returned like any other.
    const qsizetype split = reply.indexOf("\r\n\r\n");
    return split < 0 ? QJsonDocument() : QJsonDocument::fromJson(reply.mid(split + 4));
}

void Standin::Script(const QString& path, const QByteArray& replyJson, int times) const
{
    // A `replyJson` that is not a JSON object is sent as an empty object.
    QJsonObject o{{"path", path}, {"times", times}, {"reply", QJsonDocument::fromJson(replyJson).object()}};
    Admin("script", QJsonDocument(o));
}

QList<QByteArray> Standin::Bodies(const QString& path) const
{
    QList<QByteArray> out;
    for (const QJsonValue& r : Admin("requests").array())
        if (r["path"].toString() == path)
            out << r["body"].toString().toUtf8();
    return out;
}

QJsonObject Standin::TcpControl(const QJsonObject& command) const
{
    QTcpSocket s;
    s.connectToHost("127.0.0.1", quint16(tcpControlPort_));
    if (!s.waitForConnected(5000))
        return {};
    s.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + "\n");
    // An answer is one line, so parts are collected until its newline is there; a wait that fails
    // or times out gives an empty object.
    while (!s.canReadLine())
        if (!s.waitForReadyRead(30000))
            return {};
    return QJsonDocument::fromJson(s.readLine()).object();
}

}  // namespace testsupport
