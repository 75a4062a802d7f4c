#include "core/base/quietwarnings.h"

#include <QLoggingCategory>
#include <QStringList>

namespace {
QtMessageHandler g_next = nullptr;

// Qt Multimedia's PulseAudio backend, when no sound server runs: it then offers no devices.
const QStringList kExpectedWarnings = {
    QStringLiteral("PulseAudioService: pa_context_connect() failed"),
    // The web engine, loaded with the first web area, before the web module makes the shared
    // OpenGL context that the program leaves out of its start.
    QStringLiteral("Qt WebEngine seems to be initialized from a plugin. Please set Qt::AA_ShareOpenGLContexts using "
                   "QCoreApplication::setAttribute and QSGRendererInterface::OpenGLRhi using "
                   "QQuickWindow::setGraphicsApi before constructing QGuiApplication."),
};

void DropExpected(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (IsExpectedQtWarning(type, message))
        return;
    if (g_next)
        g_next(type, context, message);
}
}  // namespace

bool IsExpectedQtWarning(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && kExpectedWarnings.contains(message.trimmed());
}

void QuietExpectedQtWarnings()
{
    if (g_next)
        return;
    g_next = qInstallMessageHandler(DropExpected);
    // The web engine describes its OpenGL set-up every time it starts. QT_LOGGING_RULES still
    // turns it on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}
