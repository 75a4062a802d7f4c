/*
 * Writes and reads RIFF WAV files. The writer puts down a header with a data size of zero, then
 * for each piece adds samples at the offset kept in total_ and rewrites the sizes, so Create has
 * to come before Append. The reader loads the whole file, walks its chunks, remembers the format
 * and stops at the first data chunk, skipping chunks it does not know.
 */
#include "chat/voice/voicewav.h"

#include <QtEndian>

namespace {

void PutLe16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void PutLe32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

quint16 Le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 Le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// Tag and width must both match; 24-bit PCM, for instance, gives nothing and makes the reader
// refuse the file.
std::optional<VoicePcmFormat::Sample> SampleOf(quint16 tag, quint16 bits)
{
    constexpr quint16 kPcm = 1;
    constexpr quint16 kFloat = 3;
    if (tag == kPcm && bits == 8)
        return VoicePcmFormat::Sample::UInt8;
    if (tag == kPcm && bits == 16)
        return VoicePcmFormat::Sample::Int16;
    if (tag == kPcm && bits == 32)
        return VoicePcmFormat::Sample::Int32;
    if (tag == kFloat && bits == 32)
        return VoicePcmFormat::Sample::Float;
    return std::nullopt;
}

}  // namespace

QByteArray VoiceWavHeader(quint32 dataBytes)
{
    QByteArray b("RIFF");
    // The RIFF size counts what follows its own field: 48 header bytes less the first 8, plus the
    // data. 2048 data bytes give 2088.
    PutLe32(b, dataBytes + 40);
    b.append("WAVEfmt ");
    PutLe32(b, 20);
    PutLe16(b, 1);      // PCM
    PutLe16(b, 1);      // channels
    PutLe32(b, 8000);   // samples per second
    PutLe32(b, 16000);  // bytes per second
    PutLe16(b, 2);      // block align
    PutLe16(b, 16);     // bits per sample
    PutLe16(b, 0);      // cbSize
    PutLe16(b, 0);
    b.append("data");
    PutLe32(b, dataBytes);
    return b;
}

bool TVoiceWavWriter::Create(const QString& path)
{
    file_.close();
    file_.setFileName(path);
    total_ = 0;
    // Unbuffered: each write below is one system call, and nothing waits in a buffer.
    return file_.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)
        && file_.write(VoiceWavHeader(0)) == kVoiceWavHeaderSize;
}

bool TVoiceWavWriter::Append(const char* samples, qsizetype bytes)
{
    if (!file_.isOpen())
        return false;
    // Samples first, sizes after: a reader in between sees a complete file of the old size.
    if (!file_.seek(kVoiceWavHeaderSize + total_) || file_.write(samples, bytes) != bytes)
        return false;
    total_ += bytes;
    // The header from the RIFF size on, both sizes in one write.
    const QByteArray header = VoiceWavHeader(quint32(total_)).mid(4);
    // Offset 4 is the RIFF size; the 44 bytes written from there end with the data size.
    return file_.seek(4) && file_.write(header) == header.size();
}

std::optional<VoiceWav> ReadVoiceWav(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<VoiceWav> wav;
    bool haveFormat = false;
    VoicePcmFormat format;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        // Widened to 64 bits, so sizes of 2 GB and more stay positive.
        const qint64 size = Le32(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size())
                return std::nullopt;
            const char* f = bytes.constData() + body;
            const auto sample = SampleOf(Le16(f), Le16(f + 14));
            const int channels = Le16(f + 2);
            const int rate = int(Le32(f + 4));
            if (!sample || channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
                return std::nullopt;
            format = {rate, channels, *sample};
            haveFormat = true;
        } else if (id == "data") {
            // Without the format the frame size is unknown, so a data chunk that comes first fails
            // the read.
            if (!haveFormat)
                return std::nullopt;
            // Cut to whole frames: 16-bit stereo has 4-byte frames, so 10 available bytes give 8.
            const qsizetype available = std::min<qint64>(size, bytes.size() - body);
            wav = VoiceWav{format, bytes.mid(body, available - available % format.BytesPerFrame())};
            break;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one pad byte.
        at = body + size + (size & 1);
    }
    return wav;
}
