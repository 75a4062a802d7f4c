/*
 * Sends messages through the filter and compares what reaches a recording handler behind it, then
 * asks the filter's predicate about a text read out of the installed engine library. The first
 * test depends on order: recorder, filter, messages, then the old handler back before the
 * comparison. Severity counts as well as text, which both tests check by changing only the message
 * type.
 */
#include "core/base/quietwarnings.h"

#include <QFile>
#include <QLibraryInfo>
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
    // Must come after the recorder is installed, so that what the filter lets through lands in
    // g_passed.
    QuietExpectedQtWarnings();
    qWarning("PulseAudioService: pa_context_connect() failed");
    // A trailing line break must not defeat the match.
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

// The web engine's warning as the installed engine writes it (its library holds the text), not
// as a Qt of another version wrote it.
TEST(QuietWarnings, TheWebEnginesPluginWarningIsDroppedAsThisEngineWritesIt)
{
    QFile engine(QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6WebEngineCore.so.6"));
    if (!engine.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no web engine here: " << engine.fileName().toStdString();
    const uchar* mapped = engine.map(0, engine.size());
    ASSERT_NE(mapped, nullptr);
    // Wraps the mapping without copying, so it is valid only while the file stays mapped;
    // fromLatin1 below makes the copy.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), engine.size());
    const qsizetype start = bytes.indexOf("Qt WebEngine seems to be initialized from a plugin.");
    ASSERT_GE(start, 0);
    const QString warning = QString::fromLatin1(bytes.mid(start, bytes.indexOf('\0', start) - start));
    EXPECT_TRUE(IsExpectedQtWarning(QtWarningMsg, warning)) << warning.toStdString();
    EXPECT_FALSE(IsExpectedQtWarning(QtCriticalMsg, warning));
}

}  // namespace
