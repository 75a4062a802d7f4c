#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The loopback server of tests/core/http/httpserver.py, started for the life of the object.
// Replies are described by the query of each request (see the script).
class HttpTestServer {
public:
    // Plain HTTP, or TLS with the given certificate and key.
    explicit HttpTestServer(const QString& certFile = {}, const QString& keyFile = {});
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/qo/" (https with a certificate).
    QString Base() const;

private:
    QProcess process_;
    int port_ = 0;
    bool tls_ = false;
};

// Certificates made with the openssl command line in a temporary folder: a test CA, a server
// certificate it signed for 127.0.0.1, one it signed for another host name, and a
// self-signed one for 127.0.0.1.
class TestCertificates {
public:
    TestCertificates();
    bool Ok() const { return ok_; }
    QString CaCert() const { return dir_.filePath("ca.pem"); }
    QString Key() const { return dir_.filePath("server.key"); }
    QString SignedCert() const { return dir_.filePath("signed.pem"); }
    QString WrongHostCert() const { return dir_.filePath("wronghost.pem"); }
    QString SelfSignedCert() const { return dir_.filePath("selfsigned.pem"); }

private:
    bool Openssl(const QStringList& args);
    QTemporaryDir dir_;
    bool ok_ = false;
};
