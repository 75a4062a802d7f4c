/*
 * Lets plain ids through as file names and replaces the others by a fixed 32-digit hash.
 */
#include "core/base/idfilename.h"

#include <QCryptographicHash>
#include <QRegularExpression>

QString IdFileName(const QString& id)
{
    // \A and \z bind the whole id; $ would also accept a line feed at the end.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9_.-]{1,64}\\z"));
    if (plain.match(id).hasMatch() && !id.contains(QStringLiteral("..")))
        return id;
    return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5).toHex());
}
