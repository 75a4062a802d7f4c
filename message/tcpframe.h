#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

// Frames of the message connection, both directions: a 4-byte total length (the whole
// frame, these four bytes included), one kind byte, a 4-byte command, then the body.
// Every integer is little-endian with no padding.

constexpr int kFrameHeaderSize = 9;
constexpr std::uint8_t kFrameKind = 0x28;        // every frame the client sends
constexpr std::int32_t kMaxFrameSize = 1048576;  // largest total length the client accepts

// Command numbers of the whole protocol.
enum TcpCommand : std::int32_t {
    kCmdHandShake = 30000,
    kCmdFirstLogin = 30001,
    kCmdSecondLogin = 30002,
    kCmdHeartBeat = 30004,
    kCmdSendPerChat = 31001,
    kCmdSendGroupChat = 31002,
    kCmdSendFixGroupChat = 31003,
    kCmdSendCompanyChat = 31004,
    kCmdSendCompanyChat11 = 31005,
    kCmdSendPerChat12 = 31101,
    kCmdSelectPerChat = 32001,
    kCmdSelectGroupChat = 32002,
    kCmdSelectFixGroupChat = 32003,
    kCmdAnswerOffset = 30000,  // answer to a chat message = its command + this
    kCmdAnswerFirst = 61001,
    kCmdAnswerLast = 61999,
    kCmdPushFirst = 21001,
    kCmdPushLast = 21999,
    kCmdPushPerson = 21001,
    kCmdPushGroup = 21002,
    kCmdPushFixGroup = 21003,
    kCmdPushSystemToPerson = 21004,
    kCmdPushSystemToGroup = 21005,
    kCmdPushCompany10 = 21007,
    kCmdPushCompany11 = 21008,
    kCmdPushPerson12 = 21101,
    kCmdForcedOffline = 22001,
    kCmdHistoryEnd = 29999,
};

// The hex form of frames; logs write frames as "***", so no caller needs these yet.
// Upper-case hexadecimal, two digits per byte, high nibble first ("00AB0F").
QByteArray HexEncode(QByteArrayView bytes);
// Pairs of hex digits (either case) back to bytes; a character that is not a hex digit
// counts as 0 and an odd last digit is dropped, so any input gives length / 2 bytes.
QByteArray HexDecode(QByteArrayView hex);

// The log form of a frame: each byte as two upper-case hex digits and one blank. A frame
// that carries a secret (a login request, or the answer to one with its session id) is
// written as "***" instead, so logs never hold credentials.
QString PacketLogText(QByteArrayView bytes, bool secret);
// True for frames the client sends that carry credentials (first and second login).
bool IsLoginFrame(QByteArrayView frame);
// True for the frames that open a connection (hand shake, first and second login): the only
// ones written before a login is accepted.
bool IsLoginStep(QByteArrayView frame);

// The reader's view of a length field just read from the stream.
enum class FrameLength {
    Oversized,   // above kMaxFrameSize: read past in small pieces, not taken whole
    HeaderOnly,  // 4 or less: the frame is the 4 length bytes alone
    More,        // read `total - 4` more bytes
};
FrameLength JudgeFrameLength(std::int32_t total);

// The command of a frame, or nothing for a frame shorter than the header.
std::optional<std::int32_t> FrameCommand(QByteArrayView frame);

// Little-endian writers used by every body layout.
void PutInt8(QByteArray& out, std::uint8_t v);
void PutInt16(QByteArray& out, std::int16_t v);
void PutInt32(QByteArray& out, std::int32_t v);
void PutInt64(QByteArray& out, std::int64_t v);
// A fixed-width text field: the text's first `width` bytes, padded with NUL bytes.
void PutFixedText(QByteArray& out, QByteArrayView text, int width);
// A variable text: its byte count as int32, then the bytes.
void PutCountedText(QByteArray& out, QByteArrayView text);

// Bounds-checked reads at absolute frame offsets. Every read fails (nothing, or an empty
// result) instead of touching a byte outside the frame.
class FrameReader {
public:
    explicit FrameReader(QByteArrayView frame) : frame_(frame) {}

    qsizetype Size() const { return frame_.size(); }
    bool Fits(qint64 offset, qint64 width) const
    {
        return offset >= 0 && width >= 0 && offset + width <= frame_.size();
    }
    std::optional<std::uint8_t> UInt8(qint64 offset) const;
    std::optional<std::int32_t> Int32(qint64 offset) const;
    std::optional<std::int64_t> Int64(qint64 offset) const;
    // A fixed-width text up to its first NUL byte (at most `width` bytes).
    std::optional<QByteArrayView> FixedText(qint64 offset, int width) const;
    std::optional<QByteArrayView> Bytes(qint64 offset, qint64 width) const;

private:
    QByteArrayView frame_;
};
