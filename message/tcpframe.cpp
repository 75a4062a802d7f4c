/*
 * Converts between frame bytes and values: the Put functions append little-endian numbers and
 * texts, and FrameReader takes them out again at given offsets. Each reader first asks Fits
 * whether the field lies in the frame and returns nothing if it does not. Hex helpers for encoding
 * and log output, and checks on a frame's length and command, complete the set.
 */
#include "message/tcpframe.h"

#include "core/base/hexdigit.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A negative result from HexDigitValue counts as 0, so HexDecode has no error result.
int HexValue(char c)
{
    return std::max(HexDigitValue(static_cast<unsigned char>(c)), 0);
}

template <typename T>
void PutLE(QByteArray& out, T v)
{
    char buf[sizeof(T)];
    qToLittleEndian(v, buf);
    out.append(buf, sizeof(T));
}

}  // namespace

QByteArray HexEncode(QByteArrayView bytes)
{
    QByteArray out(bytes.size() * 2, Qt::Uninitialized);
    char* p = out.data();
    for (char b : bytes) {
        // Made unsigned first: where char is signed, a byte such as 0xAF would shift to a negative
        // index into the digit table.
        const auto c = static_cast<unsigned char>(b);
        *p++ = kHexDigits[c >> 4];
        *p++ = kHexDigits[c & 0x0F];
    }
    return out;
}

QByteArray HexDecode(QByteArrayView hex)
{
    // Two digits make one byte, and an odd last digit is ignored: "1FA" gives the single byte
    // 0x1F.
    QByteArray out(hex.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
    return out;
}

QString PacketLogText(QByteArrayView bytes, bool secret)
{
    if (secret)
        return QStringLiteral("***");
    // The buffer starts as all spaces and two of each three characters are overwritten, so bytes
    // 1F A0 become "1F A0 " with a trailing space.
    QByteArray text(bytes.size() * 3, ' ');
    char* p = text.data();
    for (char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        p[0] = kHexDigits[c >> 4];
        p[1] = kHexDigits[c & 0x0F];
        p += 3;
    }
    return QString::fromLatin1(text);
}

bool IsLoginFrame(QByteArrayView frame)
{
    auto cmd = FrameCommand(frame);
    return cmd && (*cmd == kCmdFirstLogin || *cmd == kCmdSecondLogin);
}

// Differs from IsLoginFrame in also accepting the handshake. A frame too short to hold a command
// gives false in both.
bool IsLoginStep(QByteArrayView frame)
{
    auto cmd = FrameCommand(frame);
    return cmd && (*cmd == kCmdHandShake || *cmd == kCmdFirstLogin || *cmd == kCmdSecondLogin);
}

FrameLength JudgeFrameLength(std::int32_t total)
{
    if (total > kMaxFrameSize)
        return FrameLength::Oversized;
    // Zero and negative totals end up here too, so More is returned only for 5 up to
    // kMaxFrameSize.
    if (total <= 4)
        return FrameLength::HeaderOnly;
    return FrameLength::More;
}

std::optional<std::int32_t> FrameCommand(QByteArrayView frame)
{
    if (frame.size() < kFrameHeaderSize)
        return std::nullopt;
    // The command follows the 4-byte length and the kind byte, hence offset 5.
    return FrameReader(frame).Int32(5);
}

void PutInt8(QByteArray& out, std::uint8_t v)
{
    out.append(static_cast<char>(v));
}
void PutInt16(QByteArray& out, std::int16_t v)
{
    PutLE(out, v);
}
void PutInt32(QByteArray& out, std::int32_t v)
{
    PutLE(out, v);
}
void PutInt64(QByteArray& out, std::int64_t v)
{
    PutLE(out, v);
}

void PutFixedText(QByteArray& out, QByteArrayView text, int width)
{
    // The width counts bytes: "abc" in a 40-byte field is followed by 37 NULs, while a 45-byte
    // text keeps its first 40 bytes and gets no NUL at all.
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    out.append(text.data(), n);
    out.append(width - n, '\0');
}

void PutCountedText(QByteArray& out, QByteArrayView text)
{
    PutInt32(out, static_cast<std::int32_t>(text.size()));
    out.append(text.data(), text.size());
}

std::optional<std::uint8_t> FrameReader::UInt8(qint64 offset) const
{
    if (!Fits(offset, 1))
        return std::nullopt;
    return static_cast<std::uint8_t>(frame_[offset]);
}

std::optional<std::int32_t> FrameReader::Int32(qint64 offset) const
{
    if (!Fits(offset, 4))
        return std::nullopt;
    // qFromLittleEndian accepts an unaligned address, which matters because fields such as the
    // command at offset 5 are not aligned.
    return qFromLittleEndian<std::int32_t>(frame_.data() + offset);
}

std::optional<std::int64_t> FrameReader::Int64(qint64 offset) const
{
    if (!Fits(offset, 8))
        return std::nullopt;
    return qFromLittleEndian<std::int64_t>(frame_.data() + offset);
}

std::optional<QByteArrayView> FrameReader::FixedText(qint64 offset, int width) const
{
    if (!Fits(offset, width))
        return std::nullopt;
    const char* begin = frame_.data() + offset;
    // A text that fills the field has no NUL, so its length is then the full width. The view
    // points into the frame and is valid only as long as the frame's bytes are.
    const void* nul = std::memchr(begin, 0, width);
    return QByteArrayView(begin, nul ? static_cast<const char*>(nul) - begin : width);
}

std::optional<QByteArrayView> FrameReader::Bytes(qint64 offset, qint64 width) const
{
    if (!Fits(offset, width))
        return std::nullopt;
    // NUL bytes do not end this text; the result is exactly width bytes, again a view into the
    // frame.
    return frame_.sliced(offset, width);
}
