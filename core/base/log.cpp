/*
 * Appends masked, time-stamped entries to one log file and shortens long texts for it. WriteLog
 * builds the whole entry first and holds the mutex just while it opens the file and appends, so
 * entries of several threads do not mix. LogHead does no masking itself; that happens in WriteLog.
 */
#include "core/base/log.h"

#include "core/base/logcall.h"
#include "core/base/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <mutex>

#include <unistd.h>

namespace {
std::mutex g_logMutex;

// Group 1 keeps the quoted key and its colon. The value is a quoted string, where \\. steps over
// an escaped quote, or a bare token; both come out quoted, so "authcode":1234 becomes
// "authcode":"***".
const QRegularExpression& SecretJsonPattern()
{
    static const QRegularExpression re(
        QStringLiteral(
            R"re(("(?:password|oldpass|newpass|authcode|sessionid|jsessionid|fsPassword)"\s*:\s*)(?:"(?:[^"\\]|\\.)*"|[^\s,}\]]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The value runs up to the next semicolon, ampersand or blank: password=x&id=5 becomes
// password=***&id=5.
const QRegularExpression& SecretPairPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"re(\b(password|oldpass|newpass|authcode|sessionid|jsessionid)=[^;&\s]*)re"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
}  // namespace

QString MaskLogSecrets(const QString& text)
{
    QString out = text;
    out.replace(SecretJsonPattern(), QStringLiteral(R"(\1"***")"));
    out.replace(SecretPairPattern(), QStringLiteral(R"(\1=***)"));
    return out;
}

QString LogHead(std::string_view bytes)
{
    if (qsizetype(bytes.size()) <= kLogHeadBytes)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    qsizetype end = kLogHeadBytes;
    // Bytes 0x80 to 0xBF continue a UTF-8 character. Stepping back over them ends the head before
    // the character the limit would split.
    while (end > 0 && (static_cast<unsigned char>(bytes[size_t(end)]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(bytes.data(), end) + QStringLiteral("... (%1 bytes in all)").arg(qulonglong(bytes.size()));
}

void WriteLog(const QString& text)
{
    if (g_PrintLog.load() == 0)
        return;
    QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss: "));
    if (const int call = TLogCall::Current(); call != 0)
        stamp += QStringLiteral("[T%1 #%2] ").arg(gettid()).arg(call);
    const QString folder = LogFolder();
    if (!QDir(folder).exists())
        return;
    QByteArray entry = (stamp + MaskLogSecrets(text)).toUtf8();
    if (!entry.endsWith('\n') || text.isEmpty())
        entry += '\n';
    std::lock_guard lock(g_logMutex);
    QFile f(folder + QStringLiteral("tesvariPersonClient.txt"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner))
        f.write(entry);
}
