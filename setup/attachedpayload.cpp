/*
 * Appends installers to a copy of a program and finds them again from the end of that file.
 * Writing puts down the program, the installers' bytes, a name block and a trailer. Reading starts
 * from the trailer, works back to the blocks by its two sizes, and hands out files only once
 * digest and names pass. Both directions depend on the same layout and the same digest input, so a
 * change to either must be made on both sides.
 */
#include "setup/attachedpayload.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <array>

namespace {
constexpr QByteArrayView kMark("TesVari-setup-v1");
// Several installers: the name is a list of "SIZE NAME" lines.
constexpr QByteArrayView kListMark("TesVari-setup-v2");
// Launchers already built carry 16 bytes of mark: the trailer keeps its layout.
static_assert(kMark.size() == 16 && kListMark.size() == kMark.size());
constexpr qsizetype kMaxInstallers = 8;
constexpr qint64 kDigestSize = 32;
// The mark, the installer's size, the name's size, the digest.
constexpr qint64 kTrailerSize = qint64(kMark.size()) + 8 + 8 + kDigestSize;
constexpr qint64 kMaxNameSize = 255;
// Beside its name a line needs at most 20 digits for a 64-bit size, a blank and a line break: 8 *
// (255 + 22) = 2216 bytes.
constexpr qint64 kMaxListSize = kMaxInstallers * (kMaxNameSize + 22);

QByteArray Digest(const QByteArray& installer, const QByteArray& name)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(installer);
    hash.addData(name);
    return hash.result();
}

// Sizes are little-endian whatever the machine, at offsets 16 and 24; the digest fills bytes 32 to
// 63. ReadAttachedPayload takes them from these same offsets.
QByteArray Trailer(QByteArrayView mark, qint64 installerSize, qint64 nameSize, const QByteArray& digest)
{
    QByteArray trailer = mark.toByteArray();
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

// The installers of a list's bytes, or none when the list does not add up to them.
QList<SetupPayload> SplitList(const QByteArray& bytes, const QByteArray& list)
{
    QList<SetupPayload> files;
    qsizetype at = 0;
    // For 200 bytes, "120 a.deb" and "80 b.deb" move `at` from 0 to 120 to 200. Each size is held
    // against the bytes still left before it is narrowed to a signed type, and a total short of
    // 200 gives no files either.
    for (const QByteArray& line : list.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        bool ok = false;
        const qulonglong size = line.left(blank).toULongLong(&ok);
        const QString name = QString::fromUtf8(line.mid(blank + 1));
        if (blank <= 0 || !ok || size > qulonglong(bytes.size() - at) || !PlainInstallerName(name)
            || files.size() == kMaxInstallers)
            return {};
        files.append({bytes.mid(at, qsizetype(size)), name});
        at += qsizetype(size);
    }
    return at == bytes.size() ? files : QList<SetupPayload>{};
}
}  // namespace

// The first character cannot be a dot, which rules out ".", ".." and hidden names, and a slash is
// not accepted anywhere.
bool PlainInstallerName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_+~-][A-Za-z0-9_.+~-]{0,127}$"));
    return plain.match(name).hasMatch();
}

bool AttachPayload(const QString& programFile, const QList<PayloadSource>& payloads, const QString& launcherFile,
                   QString* error)
{
    if (payloads.isEmpty() || payloads.size() > kMaxInstallers) {
        *error = QStringLiteral("between 1 and %1 installers can be attached").arg(kMaxInstallers);
        return false;
    }
    QByteArray installers;
    QByteArrayList lines;
    for (const PayloadSource& payload : payloads) {
        if (!PlainInstallerName(payload.fileName)) {
            *error = QStringLiteral("not a plain file name for the installer: ") + payload.fileName;
            return false;
        }
        const QByteArray bytes = ReadWhole(payload.file, error);
        // An empty result may just be an empty file, so failure is told by the error text: `error`
        // must be empty when AttachPayload is called.
        if (!error->isEmpty())
            return false;
        installers += bytes;
        lines << QByteArray::number(bytes.size()) + ' ' + payload.fileName.toUtf8();
    }
    const QByteArray program = ReadWhole(programFile, error);
    if (!error->isEmpty())
        return false;
    // One installer keeps the first layout, which launchers built before the list still share.
    const bool one = payloads.size() == 1;
    const QByteArray name = one ? payloads.front().fileName.toUtf8() : lines.join('\n');
    // The target is replaced only by commit(), so a failed write leaves an earlier launcher as it
    // was. Permissions are set before that, so the file is runnable as soon as it appears.
    QSaveFile out(launcherFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(program) != program.size()
        || out.write(installers) != installers.size() || out.write(name) != name.size()
        || out.write(Trailer(one ? kMark : kListMark, installers.size(), name.size(), Digest(installers, name)))
            != kTrailerSize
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
    std::array<char, kTrailerSize> trailer;
    // A short read without an error means the file ended early; the default result says Cut.
    if (file.read(trailer.data(), kTrailerSize) != kTrailerSize)
        return file.error() == QFileDevice::NoError ? AttachedPayload{} : UnreadableFile(file);
    const QByteArrayView mark = QByteArrayView(trailer).first(kMark.size());
    const bool list = mark == kListMark;
    if (!list && mark != kMark)
        return {PayloadCheck::Cut, {}, {}};
    const auto installerSize = qFromLittleEndian<quint64>(trailer.data() + kMark.size());
    const auto nameSize = qFromLittleEndian<quint64>(trailer.data() + kMark.size() + 8);
    // The name's size is checked against the room first, so subtracting it below cannot wrap;
    // adding two sizes from the file could.
    const qint64 room = fileSize - kTrailerSize;
    // A mark with sizes beyond the file cannot come from a cut: the trailer itself is damaged.
    if (nameSize > quint64(list ? kMaxListSize : kMaxNameSize) || nameSize > quint64(room)
        || installerSize > quint64(room) - nameSize)
        return {PayloadCheck::Altered, {}, {}};
    // In a 1000-byte file the room is 936; a 10-byte name and 300 installer bytes put the start at
    // 626.
    if (!file.seek(room - qint64(nameSize) - qint64(installerSize)))
        return UnreadableFile(file);
    const QByteArray bytes = file.read(qint64(installerSize));
    const QByteArray name = file.read(qint64(nameSize));
    if (bytes.size() != qsizetype(installerSize) || name.size() != qsizetype(nameSize))
        return file.error() == QFileDevice::NoError ? AttachedPayload{} : UnreadableFile(file);
    if (Digest(bytes, name) != QByteArrayView(trailer).last(kDigestSize))
        return {PayloadCheck::Altered, {}, {}};
    AttachedPayload read;
    read.files = list ? SplitList(bytes, name) : QList<SetupPayload>{{bytes, QString::fromUtf8(name)}};
    // SplitList has checked its own names; the single name is checked here.
    if (read.files.isEmpty() || (!list && !PlainInstallerName(read.files.front().fileName)))
        return {PayloadCheck::Altered, {}, {}};
    read.check = PayloadCheck::Intact;
    return read;
}
