/*
 * Runs one command against a private Xvfb, with openbox on it when asked, and ends both
 * afterwards. The public functions all lead to RunOnServer, which hands the display number
 * reported by the server to the window manager and the command through DISPLAY. The order matters:
 * server ready, manager ready, command, then manager and server ended. If either does not come up,
 * the command is not run and the untouched default CommandResult is returned.
 */
#include "tests/common/owndisplay.h"

#include "tests/common/childprocess.h"

#include <QProcess>

namespace testsupport {

namespace {

constexpr int kServerStartMs = 30000;
constexpr int kManagerStartMs = 30000;
// One pause between two polls. Only these pauses count towards the limit, so 30000 / 50 gives up
// to 600 polls and the time xprop itself takes comes on top.
constexpr int kManagerPollMs = 50;

// The display number the server wrote on its standard output, once it accepts connections.
QByteArray DisplayNumber(QProcess& server)
{
    QByteArray said;
    // The number may arrive in pieces: without the newline, "10" of "104" would pass for a whole
    // number. A timeout or an ended server leaves the loop too, and then the result is empty.
    while (!said.contains('\n') && server.waitForReadyRead(kServerStartMs))
        said += server.readAllStandardOutput();
    return said.contains('\n') ? said.trimmed() : QByteArray();
}

// True once a window manager has announced itself on `display` (its check window on the root),
// which it does after it has taken the screen's selection: every window mapped from then on is
// its to frame and place. False when `manager` ended or took too long.
bool ManagerUp(ChildProcess& manager, const QString& display)
{
    for (int waited = 0; waited < kManagerStartMs; waited += kManagerPollMs) {
        const CommandResult check = Run(
            QStringLiteral("xprop"),
            {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        // xprop can exit with 0 although the property is not set, so its text has to name a window
        // as well.
        if (check.exitCode == 0 && check.out.contains("window id"))
            return true;
        if (manager.WaitFor(kManagerPollMs))
            return false;
    }
    return false;
}

CommandResult RunOnServer(const QStringList& command, int timeoutMs, const QSize& screen, bool manage)
{
    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
    const QByteArray number = server.waitForStarted(kServerStartMs) ? DisplayNumber(server) : QByteArray();
    const QString display = QStringLiteral(":") + QString::fromLatin1(number);
    CommandResult result;
    ChildProcess manager;
    // Without `manage` the left side is already true and no manager is started.
    const bool managed = !manage
        || (manager.Start(QStringLiteral("env"),
                          {QStringLiteral("-u"), QStringLiteral("XAUTHORITY"), QStringLiteral("DISPLAY=") + display,
                           QStringLiteral("openbox"), QStringLiteral("--sm-disable")})
            && ManagerUp(manager, display));
    if (!number.isEmpty() && managed)
        result =
            Run(QStringLiteral("env"),
                QStringList{QStringLiteral("-u"), QStringLiteral("XAUTHORITY"), QStringLiteral("DISPLAY=") + display}
                    + command,
                {}, timeoutMs);
    manager.Kill();
    server.terminate();
    // terminate() only asks. A server still there after the wait is killed, and the second wait
    // keeps the QProcess from being destroyed while its process runs.
    if (!server.waitForFinished(kServerStartMs)) {
        server.kill();
        server.waitForFinished();
    }
    return result;
}

}  // namespace

CommandResult RunOnOwnDisplay(const QStringList& command, int timeoutMs, const QSize& screen)
{
    return RunOnServer(command, timeoutMs, screen, false);
}

CommandResult RunUnderWindowManager(const QStringList& command, int timeoutMs, const QSize& screen)
{
    return RunOnServer(command, timeoutMs, screen, true);
}

CommandResult RunOnDesktop(const QString& filter, const Desktop& desktop, int timeoutMs)
{
    // The NAME=value words can lead the command because RunOnServer places it behind env's own
    // arguments, so env takes them as further settings.
    return RunUnderWindowManager(
        QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("QT_FONT_DPI=%1").arg(desktop.fontDpi)}
            + ThisProgramWith(filter),
        timeoutMs, desktop.screen);
}

}  // namespace testsupport
