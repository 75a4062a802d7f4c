/*
 * Seals a text as an enciphered file and opens such a file again. The digest of the plain text
 * does two jobs: it goes into the header unenciphered, so the reader can rebuild the key before
 * deciphering, and afterwards it tells whether the deciphered text is the one written. The
 * overloads without a key constant take it from the settings and pass on to the others.
 */
#include "card/qocfile.h"

#include "core/base/des.h"
#include "core/base/log.h"
#include "core/base/md5.h"
#include "core/data/settings.h"

#include <QIODevice>

namespace {

constexpr char kTag[] = "QOC1.0";
constexpr int kTagSize = 6;
constexpr int kDigestSize = 16;
constexpr int kHeaderSize = 48;
constexpr int kMinFileSize = 50;
constexpr int kBlock = 8;
// Hashes the stored digest followed by the constant, in that order. Writer and reader must pass
// the same two values, or deciphering yields bytes that fail the digest check.
DesContext MakeKey(const QByteArray& digest, const QByteArray& keyConstant)
{
    const QByteArray keyDigest = Md5Of(digest + keyConstant);
    DesContext context{};
    DesSetKey(reinterpret_cast<const std::uint8_t*>(keyDigest.constData()), kBlock, 0, context);
    return context;
}

}  // namespace

QByteArray QocKeyConstant()
{
    return ProgramSettings().QocKeyConstant();
}

bool WriteQocFile(QIODevice& stream, const QByteArray& text)
{
    return WriteQocFile(stream, text, QocKeyConstant());
}

bool WriteQocFile(QIODevice& stream, const QByteArray& text, const QByteArray& keyConstant)
{
    const QByteArray digest = Md5Of(text);
    QByteArray file;
    file.reserve(kHeaderSize + text.size() + kBlock);
    file.append(kTag, kTagSize);
    file.append(digest);
    file.append(kHeaderSize - kTagSize - kDigestSize, '\0');

    // Rounds up to whole blocks: 10 bytes become (10 + 7) / 8 * 8 = 16, while 16 stay 16 and get
    // no padding.
    const qsizetype padded = (text.size() + kBlock - 1) / kBlock * kBlock;
    QByteArray body = text;
    body.append(padded - text.size(), '\0');
    const DesContext key = MakeKey(digest, keyConstant);
    auto* bytes = reinterpret_cast<std::uint8_t*>(body.data());
    for (qsizetype i = 0; i < padded; i += kBlock)
        DesEncryptBlock(bytes + i, bytes + i, key);
    file.append(body);

    return stream.seek(0) && stream.write(file) == file.size();
}

int ReadQocFile(QIODevice& stream, QByteArray& text)
{
    return ReadQocFile(stream, text, QocKeyConstant());
}

int ReadQocFile(QIODevice& stream, QByteArray& text, const QByteArray& keyConstant)
{
    const qint64 size = stream.size();
    if (size < kMinFileSize)
        return kQocInvalid;
    if (size > kMaxQocFileBytes) {
        WriteLog(QStringLiteral("card file refused: %1 bytes").arg(size));
        return kQocInvalid;
    }
    if (!stream.seek(0))
        return kQocInvalid;
    const QByteArray head = stream.read(kTagSize + kDigestSize);
    if (head.size() < kTagSize + kDigestSize || !head.startsWith("QOC"))
        return kQocInvalid;
    const QByteArray digest = head.mid(kTagSize, kDigestSize);
    if (!stream.seek(kHeaderSize))
        return kQocInvalid;

    QByteArray body = stream.read(size - kHeaderSize);
    // A trailing partial block stays as read: of 21 bytes, 16 are deciphered.
    const qsizetype whole = body.size() / kBlock * kBlock;
    const DesContext key = MakeKey(digest, keyConstant);
    auto* bytes = reinterpret_cast<std::uint8_t*>(body.data());
    for (qsizetype i = 0; i < whole; i += kBlock)
        DesDecryptBlock(bytes + i, bytes + i, key);
    // The first zero ends the text, which drops the padding. Text that filled its last block has
    // no zero, so the whole body is taken.
    const qsizetype end = body.indexOf('\0');
    text = end < 0 ? body : body.left(end);
    return Md5Of(text) == digest ? kQocOk : kQocInvalid;
}
