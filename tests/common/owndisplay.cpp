#include "tests/common/owndisplay.h"

#include <QProcess>

namespace testsupport {

namespace {

constexpr int kServerStartMs = 30000;

// The display number the server wrote on its standard output, once it accepts connections.
QByteArray DisplayNumber(QProcess& server)
{
    QByteArray said;
    while (!said.contains('\n') && server.waitForReadyRead(kServerStartMs))
        said += server.readAllStandardOutput();
    return said.contains('\n') ? said.trimmed() : QByteArray();
}

}  // namespace

CommandResult RunOnOwnDisplay(const QStringList& command, int timeoutMs, const QSize& screen)
{
    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
    const QByteArray number = server.waitForStarted(kServerStartMs) ? DisplayNumber(server) : QByteArray();
    CommandResult result;
    if (!number.isEmpty())
        result = Run(QStringLiteral("env"),
                     QStringList{QStringLiteral("-u"), QStringLiteral("XAUTHORITY"),
                                 QStringLiteral("DISPLAY=:") + QString::fromLatin1(number)}
                         + command,
                     {}, timeoutMs);
    server.terminate();
    if (!server.waitForFinished(kServerStartMs)) {
        server.kill();
        server.waitForFinished();
    }
    return result;
}

}  // namespace testsupport
