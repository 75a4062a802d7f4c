/*
 * Seals bytes into a container and opens it again, in binary or hex form. Sealing derives the DES
 * key from the digest of the plain bytes and the constant in the settings; unsealing takes the
 * digest from the header, derives the same key, decrypts and compares digests. Both sides
 * therefore need the same constant.
 */
#include "core/base/sealedtext.h"

#include "core/base/des.h"
#include "core/base/hexdigit.h"
#include "core/base/md5.h"
#include "core/base/textutil.h"
#include "core/data/settings.h"

#include <cstring>

namespace {

constexpr char kMagic[] = "tesvari";
// Leaves out the terminating zero of kMagic.
constexpr qsizetype kMagicSize = 7;
constexpr qsizetype kHeaderSize = 32;
constexpr qsizetype kDigestSize = 16;

std::uint8_t* Bytes(QByteArray& b)
{
    return reinterpret_cast<std::uint8_t*>(b.data());
}

void SetContainerKey(QByteArrayView digest, DesContext& des)
{
    const auto constant = SealConstant();
    // Hashes 18 bytes, the digest and then the constant; the first 8 bytes of the result are the
    // key.
    QByteArray material = digest.toByteArray();
    material.append(reinterpret_cast<const char*>(constant.data()), 2);
    const QByteArray key = Md5Of(material);
    DesSetKey(reinterpret_cast<const std::uint8_t*>(key.constData()), 8, 0, des);
}

int HexValue(QChar c)
{
    return HexDigitValue(c.unicode());
}

}  // namespace

std::array<std::uint8_t, 2> SealConstant()
{
    const quint16 constant = ProgramSettings().SealConstant();
    // High byte first: 0x1234 gives 0x12, 0x34. The order is part of the key.
    return {static_cast<std::uint8_t>(constant >> 8), static_cast<std::uint8_t>(constant & 0xFF)};
}

QByteArray SealText(QByteArrayView text)
{
    if (text.isEmpty())
        return {};
    const QByteArray digest = Md5Of(text);
    DesContext des;
    SetContainerKey(digest, des);

    // Rounds the text up to whole blocks: 5 bytes take 8, so the container has 40. The zero fill
    // supplies the padding and the unused header bytes.
    QByteArray container(kHeaderSize + (text.size() + 7) / 8 * 8, '\0');
    std::memcpy(container.data(), kMagic, kMagicSize);
    std::memcpy(container.data() + kMagicSize, digest.constData(), kDigestSize);
    std::memcpy(container.data() + kHeaderSize, text.data(), static_cast<std::size_t>(text.size()));
    // The header stays unencrypted because UnsealText needs its digest to derive the key.
    for (qsizetype at = kHeaderSize; at < container.size(); at += 8)
        DesEncryptBlock(Bytes(container) + at, Bytes(container) + at, des);
    return container;
}

int UnsealText(QByteArrayView container, QByteArray& text)
{
    // The size is tested first, so the slices below stay in range.
    if (container.size() < kHeaderSize + 8 || container.first(kMagicSize) != QByteArrayView(kMagic, kMagicSize))
        return kSealBroken;
    const QByteArrayView digest = container.sliced(kMagicSize, kDigestSize);
    DesContext des;
    SetContainerKey(digest, des);

    QByteArray data = container.sliced(kHeaderSize).toByteArray();
    const qsizetype whole = data.size() / 8 * 8;
    for (qsizetype at = 0; at < whole; at += 8)
        DesDecryptBlock(Bytes(data) + at, Bytes(data) + at, des);
    // Padding starts at the first zero byte; a text that fills its last block has none and is kept
    // whole.
    const qsizetype end = data.indexOf('\0');
    text = end < 0 ? data : data.left(end);
    return Md5Of(text) == digest ? kSealOk : kSealBroken;
}

QString SealTextToHex(QByteArrayView text)
{
    if (text.isEmpty())
        return {};
    return QString::fromLatin1(BytesToHex(SealText(text)));
}

QByteArray UnsealTextFromHex(QStringView hex)
{
    if (hex.isEmpty())
        return {};
    QByteArray container(hex.size() / 2, '\0');
    for (qsizetype i = 0; i < container.size(); ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            break;
        // A pair such as "A7" gives 10 * 16 + 7 = 167. After an early break the remaining bytes
        // stay zero, and UnsealText judges the result.
        container[i] = static_cast<char>(high * 16 + low);
    }
    QByteArray text;
    return UnsealText(container, text) == kSealOk ? text : QByteArray();
}
