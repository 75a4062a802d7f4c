/*
 * Runs the loopback server script as a child process and makes the certificates for its TLS mode.
 * The server's constructor starts python3 and waits for a line "PORT n"; Base() builds addresses
 * from that n, and a port still at 0 means that the start failed. TestCertificates runs openssl
 * steps in order, later ones reading the files of earlier ones, and gathers their success in one
 * flag.
 */
#include "tests/core/http_testserver.h"

#include "tests/common/testsupport.h"

#include <QDeadlineTimer>

HttpTestServer::HttpTestServer(const QString& certFile, const QString& keyFile) : tls_(!certFile.isEmpty())
{
    QStringList args{testsupport::SourcePath("tests/core/http/httpserver.py")};
    if (tls_)
        args << "--cert" << certFile << "--key" << keyFile;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start("python3", args);
    if (!process_.waitForStarted(60000))
        return;
    // Python can take seconds to start on a loaded machine; it ends early only on an error.
    QDeadlineTimer deadline(60000);
    // A line already buffered would not wake waitForReadyRead, so canReadLine is asked first; the
    // loop is there because one read may bring just part of the line. The rounds share one 60
    // second budget.
    while (!process_.canReadLine() && !deadline.hasExpired()
           && process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
    }
    const QByteArray line = process_.readLine().trimmed();
    if (line.startsWith("PORT "))
        port_ = line.mid(5).toInt();
}

HttpTestServer::~HttpTestServer()
{
    process_.kill();
    process_.waitForFinished(5000);
}

QString HttpTestServer::Base() const
{
    return QStringLiteral("%1://127.0.0.1:%2/qo/").arg(tls_ ? "https" : "http").arg(port_);
}

TestCertificates::TestCertificates()
{
    const QString d = dir_.path() + '/';
    const QString ext = d + "ext.cnf";
    testsupport::WriteFile(ext, "[ip]\nsubjectAltName=IP:127.0.0.1\n[other]\nsubjectAltName=DNS:other.invalid\n");
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    ok_ = Openssl(QStringList{"req", "-x509"} + ec
                  + QStringList{"-keyout", d + "ca.key", "-out", d + "ca.pem", "-days", "2", "-subj", "/CN=Test CA"})
        && Openssl(QStringList{"req"} + ec
                   + QStringList{"-keyout", d + "server.key", "-out", d + "server.csr", "-subj", "/CN=127.0.0.1"});
    for (const auto& [section, out] : {std::pair{"ip", "signed.pem"}, std::pair{"other", "wronghost.pem"}})
        ok_ = ok_
            && Openssl({"x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.pem", "-CAkey", d + "ca.key",
                        "-CAcreateserial", "-days", "2", "-extfile", ext, "-extensions", section, "-out", d + out});
    ok_ = ok_
        && Openssl({"req", "-x509", "-key", d + "server.key", "-out", d + "selfsigned.pem", "-days", "2", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
}

bool TestCertificates::Openssl(const QStringList& args)
{
    return testsupport::Run("openssl", args).exitCode == 0;
}
