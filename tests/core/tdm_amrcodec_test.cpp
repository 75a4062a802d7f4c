/*
 * Encodes a tone frame by frame, decodes each packet at once with the bound decoder, and lets
 * ffmpeg decode the same packets from a file. The two decoded sounds are then compared by
 * correlation, so loudness alone does not matter.
 */
#include "core/data/amrcodec.h"
#include "tests/common/testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kFrameSamples = 160;  // 20 ms at 8 kHz
constexpr int kModeMR122 = 7;

// Gives 1 for the same waveform at any volume, and 0 when either side is silent, which avoids
// dividing by zero. Both vectors need at least "to" samples.
double Correlation(const std::vector<short>& a, const std::vector<short>& b, size_t from, size_t to)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = from; i < to; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The entry points are bound with the right signatures when what our encoder writes is a
// standard AMR file that an independent decoder (ffmpeg's own) reads as the same sound our
// bound decoder makes of it.
TEST(TdmAmrCodec, BoundEntryPointsSpeakStandardAmr)
{
    TESV_NEED_TOOL("ffmpeg");
    ASSERT_TRUE(LoadAmrCodec());
    const AmrCodecApi& api = AmrCodec();

    const int frames = 50;
    std::vector<short> tone(frames * kFrameSamples);
    // A 440 Hz sine with a peak of 8000, far inside the 16-bit range, so it is not clipped.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = short(8000 * std::sin(2 * std::numbers::pi * 440 * double(i) / 8000));

    void* encoder = api.Encoder_Interface_init(0);
    void* decoder = api.Decoder_Interface_init();
    ASSERT_TRUE(encoder && decoder);
    // The six bytes that open a single-channel AMR file; the packets follow directly.
    QByteArray file = "#!AMR\n";
    std::vector<short> ours;
    for (int f = 0; f < frames; ++f) {
        unsigned char packet[64] = {};
        const int n = api.Encoder_Interface_Encode(encoder, kModeMR122, tone.data() + f * kFrameSamples, packet, 0);
        // 12,200 bits a second over 20 ms is 244 bits, which need 31 bytes; the header byte makes
        // 32.
        ASSERT_EQ(n, 32) << "a 12.2 kbit/s frame with its header byte";
        file.append(reinterpret_cast<const char*>(packet), n);
        short pcm[kFrameSamples];
        api.Decoder_Interface_Decode(decoder, packet, pcm, 0);
        ours.insert(ours.end(), pcm, pcm + kFrameSamples);
    }
    api.Encoder_Interface_exit(encoder);
    api.Decoder_Interface_exit(decoder);
    FreeAmrCodec();

    QTemporaryDir dir;
    const QString path = dir.filePath("tone.amr");
    ASSERT_TRUE(testsupport::WriteFile(path, file));
    const auto decoded =
        testsupport::Run("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-ac", "1", "-ar", "8000", "-"});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    // ffmpeg writes two bytes a sample.
    std::vector<short> theirs(decoded.out.size() / 2);
    memcpy(theirs.data(), decoded.out.constData(), theirs.size() * 2);
    ASSERT_GE(theirs.size(), ours.size());

    // Skip the codec's start-up frames.
    const double c = Correlation(ours, theirs, 10 * kFrameSamples, ours.size());
    EXPECT_GT(c, 0.95) << c;
}

}  // namespace
