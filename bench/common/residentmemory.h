#pragma once
// The process's resident memory as the kernel counts it, for the memory benchmarks.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace benchmemory {

// VmRSS in MiB; 0 when /proc cannot be read.
inline double ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

}  // namespace benchmemory
