#include "core/base/downloadname.h"

namespace {

constexpr qsizetype kMaxNameBytes = 255;

// Characters that can hide or turn around a part of the name when it is shown.
bool IsHidingChar(QChar c)
{
    const char16_t u = c.unicode();
    return c.category() == QChar::Other_Control || u == 0x061C || u == 0x200E || u == 0x200F
        || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// Cuts the stem so that the name fits in kMaxNameBytes; a too long extension goes with it.
QString FitNameLength(const QString& name)
{
    if (name.toUtf8().size() <= kMaxNameBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    QString extension = dot > 0 ? name.mid(dot) : QString();
    if (extension.toUtf8().size() > 32)
        extension.clear();
    // No character takes less than a byte; a pair of surrogates is never split.
    QString stem = (extension.isEmpty() ? name : name.left(dot)).left(kMaxNameBytes);
    while (!stem.isEmpty() && ((stem + extension).toUtf8().size() > kMaxNameBytes || stem.back().isHighSurrogate()))
        stem.chop(1);
    return stem + extension;
}

}  // namespace

QString CleanDownloadName(const QString& suggested)
{
    QString name = suggested;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    name.removeIf(IsHidingChar);
    qsizetype start = 0;
    while (start < name.size() && (name[start] == u'.' || name[start].isSpace()))
        ++start;
    name = FitNameLength(name.mid(start).trimmed());
    return name.isEmpty() ? QStringLiteral("download") : name;
}
