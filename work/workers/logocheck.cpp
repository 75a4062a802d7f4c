/*
 * Keeps a small text record for each logo, the time of the last answer and an optional version,
 * and decides from that time whether to ask again. Text that does not parse reads as the empty
 * record, whose time 0 makes LogoCheckDue true.
 */
#include "work/workers/logocheck.h"

#include "core/base/idfilename.h"
#include "core/base/savefile.h"
#include "core/data/tdm.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>

namespace {

QString LogoCheckFolder()
{
    return g_DataFolder + QStringLiteral("cache/card/logocheck/");
}

// "<answered ms> <version>": both short; anything longer or else is not one of ours.
constexpr qint64 kMostRecordBytes = 128;

}  // namespace

QString LogoCheckPath(const QString& id)
{
    return LogoCheckFolder() + IdFileName(id);
}

tagLogoCheck ReadLogoCheck(const QString& id)
{
    QFile file(LogoCheckPath(id));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The longest valid record has 19 digits, a space and 41 version characters, 61 in all, so the
    // limit cuts none short.
    const QStringList fields = QString::fromLatin1(file.read(kMostRecordBytes)).trimmed().split(QLatin1Char(' '));
    bool number = false;
    const std::int64_t answered = fields.value(0).toLongLong(&number);
    static const QRegularExpression version(QStringLiteral("^[th][0-9a-f]{1,40}$"));
    // An empty file gives one empty field, which fails as a number. A digest version, h and 40 hex
    // digits, just fits the pattern.
    if (!number || answered <= 0 || fields.size() > 2 || (fields.size() == 2 && !version.match(fields[1]).hasMatch()))
        return {};
    return {answered, fields.value(1)};
}

bool SaveLogoCheck(const QString& id, const tagLogoCheck& check)
{
    if (!QDir().mkpath(LogoCheckFolder()))
        return false;
    QString text = QString::number(check.answeredMs);
    if (!check.version.isEmpty())
        text += QLatin1Char(' ') + check.version;
    return SaveFileBytes(LogoCheckPath(id), text.toLatin1());
}

bool LogoCheckDue(std::int64_t answeredMs, std::int64_t nowMs)
{
    // The distance counts in both directions: a time 2 hours ahead of now is not due, one 25 hours
    // ahead is.
    return answeredMs <= 0 || std::abs(nowMs - answeredMs) >= kLogoCheckIntervalMs;
}

QString LogoDigestVersion(const QString& logo)
{
    return QLatin1Char('h')
        + QString::fromLatin1(QCryptographicHash::hash(logo.toLatin1(), QCryptographicHash::Sha1).toHex());
}
