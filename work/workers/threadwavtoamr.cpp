#include "work/workers/threadwavtoamr.h"

#include "core/base/log.h"
#include "core/base/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>

namespace {

QMutex g_programLock;
QString g_program;

// True when the converter ran to its end, reported success and left the AMR file.
bool RunConverter(const QString& program, const QString& base, std::chrono::milliseconds limit)
{
    QProcess converter;
    converter.setProgram(program);
    // Each path is one argument: nothing in a file name is ever read by a shell.
    converter.setArguments({base + ".wav", base + ".amr"});
    converter.setStandardOutputFile(QProcess::nullDevice());
    converter.start(QIODevice::ReadOnly);
    if (!converter.waitForStarted(static_cast<int>(limit.count()))) {
        WriteLog(QStringLiteral("wav2amr: cannot start %1: %2").arg(program, converter.errorString()));
        return false;
    }
    if (!converter.waitForFinished(static_cast<int>(limit.count()))) {
        WriteLog(QStringLiteral("wav2amr: no result within %1 ms, stopped").arg(limit.count()));
        converter.kill();
        converter.waitForFinished();
        return false;
    }
    if (converter.exitStatus() != QProcess::NormalExit || converter.exitCode() != 0) {
        WriteLog(QStringLiteral("wav2amr: failed (%1): %2")
                     .arg(converter.exitCode())
                     .arg(QString::fromLocal8Bit(converter.readAllStandardError()).trimmed()));
        return false;
    }
    return QFileInfo::exists(base + ".amr");
}

}  // namespace

QString TThreadWavToAmr::ConverterProgram()
{
    QMutexLocker lock(&g_programLock);
    if (!g_program.isEmpty())
        return g_program;
    return ProgramHelperFolder() + QStringLiteral("wav2amr");
}

void TThreadWavToAmr::SetConverterProgram(const QString& path)
{
    QMutexLocker lock(&g_programLock);
    g_program = path;
}

void TThreadWavToAmr::Execute()
{
    SetOp(RunConverter(ConverterProgram(), base_, waitLimit_) ? 1 : 0);
    // A clip whose recording dialog went is sent by nobody.
    if (!PostResult() && Op() == 1)
        QFile::remove(base_ + ".amr");
}
