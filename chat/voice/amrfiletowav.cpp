/*
 * Turns an AMR voice clip into a WAV file. AmrFileToWav checks size and magic, walks the frames
 * with AmrFrameSize and decodes them one by one, collecting the samples in memory because the WAV
 * header needs their total length. wavPath is not touched until decoding is over.
 */
#include "chat/voice/amrfiletowav.h"

#include "chat/voice/voicewav.h"
#include "core/base/log.h"
#include "core/data/amrcodec.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <array>
#include <memory>

namespace {

constexpr char kMagic[] = "#!AMR\n";
constexpr qsizetype kMagicSize = 6;
constexpr int kFrameSamples = 160;
// A minute of the largest frames is about 100 KB; anything far beyond is no voice clip.
constexpr qint64 kMaxAmrBytes = 16 * 1024 * 1024;

constexpr std::array<int, 16> kFrameSizes{13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};

}  // namespace

int AmrFrameSize(unsigned char header)
{
    // The mask keeps the index within 0 to 15, the range of the table. Header 0x3C gives 0x3C >> 3
    // = 7, a frame of 32 bytes.
    return kFrameSizes[(header >> 3) & 0x0F];
}

int AmrFileToWav(const QString& amrPath, const QString& wavPath)
{
    QFile amr(amrPath);
    if (!amr.open(QIODevice::ReadOnly) || amr.size() > kMaxAmrBytes)
        return 0;
    const QByteArray bytes = amr.readAll();
    if (!bytes.startsWith(QByteArrayView(kMagic, kMagicSize)))
        return 0;
    const AmrCodecApi& codec = AmrCodec();
    if (!codec.Decoder_Interface_init || !codec.Decoder_Interface_Decode || !codec.Decoder_Interface_exit) {
        WriteLog(QStringLiteral("AmrFileToWav: the AMR codec is not loaded"));
        return 0;
    }
    // The deleter closes the decoder on every return below.
    std::unique_ptr<void, void (*)(void*)> decoder(codec.Decoder_Interface_init(), codec.Decoder_Interface_exit);
    if (!decoder)
        return 0;

    QByteArray frames = bytes.mid(kMagicSize);
    // A clip of no frame still plays: one frame of the lowest mode, all zero.
    if (frames.isEmpty())
        frames = QByteArray(AmrFrameSize(0), '\0');

    QByteArray samples;
    std::array<short, kFrameSamples> pcm{};
    int count = 0;
    for (qsizetype at = 0; at < frames.size();) {
        const int size = AmrFrameSize(static_cast<unsigned char>(frames[at]));
        // Sizes are at least 1, so the walk always advances. In 40 bytes of 32-byte frames the
        // second would end at 64, so it is dropped and count stays 1.
        if (at + size > frames.size())
            break;
        codec.Decoder_Interface_Decode(decoder.get(), reinterpret_cast<const unsigned char*>(frames.constData() + at),
                                       pcm.data(), 0);
        for (short s : pcm) {
            // WAV samples are little-endian whatever the host's byte order; one frame adds 320
            // bytes.
            char le[2];
            qToLittleEndian(s, le);
            samples.append(le, 2);
        }
        ++count;
        at += size;
    }

    if (count == 0)
        return 0;
    QSaveFile wav(wavPath);
    if (!wav.open(QIODevice::WriteOnly) || wav.write(VoiceWavHeader(quint32(samples.size()))) != kVoiceWavHeaderSize
        || wav.write(samples) != samples.size() || !wav.commit()) {
        WriteLog(QStringLiteral("AmrFileToWav: cannot write %1").arg(wavPath));
        return 0;
    }
    return count;
}
