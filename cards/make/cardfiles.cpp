/*
 * Moves card XML between a QString and a sealed QOC file on disk, reporting failures by result and
 * showing no messages itself.
 */
#include "cards/make/cardfiles.h"

#include "card/qocfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kQocExtension = QStringLiteral("QOC");

}  // namespace

QString QocFileFilter()
{
    return QStringLiteral("QOC|*.QOC");
}

QString WithQocExtension(const QString& path)
{
    // Only the part after the last dot counts: "card.qoc" stays, "card.v2" becomes "card.v2.QOC".
    if (QFileInfo(path).suffix().compare(kQocExtension, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + kQocExtension;
}

TCardFileRead ReadCardFile(const QString& path, QString& xml)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TCardFileRead::Unreadable;
    // Checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > kMaxQocFileBytes)
        return TCardFileRead::TooLarge;
    QByteArray text;
    if (ReadQocFile(file, text) != kQocOk)
        return TCardFileRead::NotACardFile;
    xml = QString::fromUtf8(text);
    return TCardFileRead::Read;
}

bool WriteCardFile(const QString& path, const QString& xml)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!WriteQocFile(file, xml.toUtf8())) {
        // Drops the temporary file QSaveFile writes to; the target is touched only by commit().
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
