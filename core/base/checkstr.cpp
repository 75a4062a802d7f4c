#include "core/base/checkstr.h"

#include "core/base/log.h"
#include "core/base/md5.h"
#include "core/base/textutil.h"

#include <cstdint>

namespace {

// Up to 10 bytes at `offset`, where offset is part of the size less one when it divides
// evenly (so a 3-byte file is sampled from its first byte).
QString Sample(QIODevice& stream, std::int64_t numerator)
{
    const std::int64_t size = stream.size();
    if (size <= 0)
        return {};
    if (!stream.isOpen()) {
        WriteLog("check string: the file is not open");
        return {};
    }
    const std::int64_t scaled = numerator * size;
    const std::int64_t offset = scaled / 3 - (scaled % 3 == 0 ? 1 : 0);
    const std::int64_t count = std::min<std::int64_t>(size - offset, 10);
    QByteArray bytes;
    if (stream.seek(offset))
        bytes = stream.read(count);
    stream.seek(0);
    if (bytes.size() != count) {
        WriteLog("check string: the file could not be read");
        return {};
    }
    return QString::fromLatin1(BytesToHex(bytes));
}

}  // namespace

QString StreamMd5Hex(QIODevice& stream)
{
    Md5Context context;
    Md5Init(context);
    bool ok = stream.isOpen() && stream.seek(0);
    // Hashed piece by piece: the same digest as of the whole, without holding a large file.
    QByteArray piece(1 << 20, Qt::Uninitialized);
    std::int64_t left = stream.size();
    while (ok && left > 0) {
        const qint64 n = stream.read(piece.data(), std::min<std::int64_t>(left, piece.size()));
        ok = n > 0;
        if (ok) {
            Md5Update(context, piece.constData(), static_cast<std::size_t>(n));
            left -= n;
        }
    }
    if (stream.isOpen())
        stream.seek(0);
    QByteArray digest(16, Qt::Uninitialized);
    Md5Final(reinterpret_cast<std::uint8_t*>(digest.data()), context);
    if (!ok) {
        WriteLog("check string: the file could not be read");
        return {};
    }
    return QString::fromLatin1(BytesToHex(digest));
}

QString StreamCheckHead(QIODevice& stream)
{
    return Sample(stream, 1);
}

QString StreamCheckTail(QIODevice& stream)
{
    return Sample(stream, 2);
}
