#include "core/base/quietwarnings.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList g_passed;

void Record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_passed << message;
}

TEST(QuietWarnings, OnlyTheExpectedSoundServerWarningIsDropped)
{
    const QtMessageHandler before = qInstallMessageHandler(Record);
    QuietExpectedQtWarnings();
    qWarning("PulseAudioService: pa_context_connect() failed");
    qWarning("PulseAudioService: pa_context_connect() failed\n");
    qWarning("PulseAudioService: the stream broke");
    qInfo("PulseAudioService: pa_context_connect() failed");
    qCritical("a real fault");
    EXPECT_FALSE(QLoggingCategory("qt.webenginecontext").isInfoEnabled()) << "the web engine's GL report";
    EXPECT_TRUE(QLoggingCategory("qt.webenginecontext").isWarningEnabled());
    qInstallMessageHandler(before);
    EXPECT_EQ(g_passed,
              (QStringList{"PulseAudioService: the stream broke", "PulseAudioService: pa_context_connect() failed",
                           "a real fault"}));
}

}  // namespace
