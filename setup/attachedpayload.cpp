#include "setup/attachedpayload.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <array>
#include <cstring>

namespace {
constexpr std::array<char, 16> kMark = {'T', 'e', 's', 'V', 'a', 'r', 'i', '-', 's', 'e', 't', 'u', 'p', '-', 'v', '1'};
constexpr qint64 kDigestSize = 32;
// The mark, the installer's size, the name's size, the digest.
constexpr qint64 kTrailerSize = qint64(kMark.size()) + 8 + 8 + kDigestSize;
constexpr qint64 kMaxNameSize = 255;

QByteArray Digest(const QByteArray& installer, const QByteArray& name)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(installer);
    hash.addData(name);
    return hash.result();
}

QByteArray Trailer(qint64 installerSize, qint64 nameSize, const QByteArray& digest)
{
    QByteArray trailer(kMark.data(), qsizetype(kMark.size()));
    char size[8];
    qToLittleEndian<quint64>(quint64(installerSize), size);
    trailer.append(size, 8);
    qToLittleEndian<quint64>(quint64(nameSize), size);
    trailer.append(size, 8);
    return trailer + digest;
}

QByteArray ReadWhole(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return {};
    }
    return file.readAll();
}

AttachedPayload UnreadableFile(const QFile& file)
{
    return {PayloadCheck::Unreadable, {}, file.errorString()};
}
}  // namespace

bool PlainInstallerName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_+~-][A-Za-z0-9_.+~-]{0,127}$"));
    return plain.match(name).hasMatch();
}

bool AttachPayload(const QString& programFile, const QString& payloadFile, const QString& fileName,
                   const QString& launcherFile, QString* error)
{
    if (!PlainInstallerName(fileName)) {
        *error = QStringLiteral("not a plain file name for the installer: ") + fileName;
        return false;
    }
    const QByteArray program = ReadWhole(programFile, error);
    if (!error->isEmpty())
        return false;
    const QByteArray installer = ReadWhole(payloadFile, error);
    if (!error->isEmpty())
        return false;
    const QByteArray name = fileName.toUtf8();
    QSaveFile out(launcherFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(program) != program.size()
        || out.write(installer) != installer.size() || out.write(name) != name.size()
        || out.write(Trailer(installer.size(), name.size(), Digest(installer, name))) != kTrailerSize
        || !out.setPermissions(QFile::permissions(programFile)) || !out.commit()) {
        *error = launcherFile + QStringLiteral(": ") + out.errorString();
        return false;
    }
    return true;
}

AttachedPayload ReadAttachedPayload(const QString& launcherFile)
{
    QFile file(launcherFile);
    if (!file.open(QIODevice::ReadOnly))
        return UnreadableFile(file);
    const qint64 fileSize = file.size();
    if (fileSize < kTrailerSize || !file.seek(fileSize - kTrailerSize))
        return {PayloadCheck::Cut, {}, {}};
    const QByteArray trailer = file.read(kTrailerSize);
    if (trailer.size() != kTrailerSize)
        return file.error() == QFileDevice::NoError ? AttachedPayload{} : UnreadableFile(file);
    if (std::memcmp(trailer.constData(), kMark.data(), kMark.size()) != 0)
        return {PayloadCheck::Cut, {}, {}};
    const auto installerSize = qFromLittleEndian<quint64>(trailer.constData() + kMark.size());
    const auto nameSize = qFromLittleEndian<quint64>(trailer.constData() + kMark.size() + 8);
    const qint64 room = fileSize - kTrailerSize;
    // A mark with sizes beyond the file cannot come from a cut: the trailer itself is damaged.
    if (nameSize > quint64(kMaxNameSize) || nameSize > quint64(room) || installerSize > quint64(room) - nameSize)
        return {PayloadCheck::Altered, {}, {}};
    if (!file.seek(room - qint64(nameSize) - qint64(installerSize)))
        return UnreadableFile(file);
    AttachedPayload read;
    read.payload.bytes = file.read(qint64(installerSize));
    const QByteArray name = file.read(qint64(nameSize));
    if (read.payload.bytes.size() != qsizetype(installerSize) || name.size() != qsizetype(nameSize))
        return file.error() == QFileDevice::NoError ? AttachedPayload{} : UnreadableFile(file);
    read.payload.fileName = QString::fromUtf8(name);
    if (Digest(read.payload.bytes, name) != trailer.right(kDigestSize) || !PlainInstallerName(read.payload.fileName))
        return {PayloadCheck::Altered, {}, {}};
    read.check = PayloadCheck::Intact;
    return read;
}
