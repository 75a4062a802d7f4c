// AMR-NB clips to WAV: clips of outside encoders and of our wav2amr, mixed modes and
// comfort noise, each checked against FFmpeg's own AMR-NB decoder, and the bad files.
#include "chat/voice/amrfiletowav.h"
#include "core/data/amrcodec.h"
#include "tests/chat/voiceoracles.h"
#include "tests/common/casename.h"
#include "tests/common/testsupport.h"
#include "tests/tools/wavbytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using voicetest::WavFacts;

// This number is also the frame type in the header byte of such a frame: 0x3C >> 3 is 7.
constexpr int kModeMR122 = 7;

class AmrToWav : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"sox", "ffmpeg", "ffprobe"})
            TESV_NEED_TOOL(QString::fromLatin1(tool));
        ASSERT_TRUE(LoadAmrCodec());
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { FreeAmrCodec(); }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A one-second tone as an AMR clip of SoX at compression level `level` (its mode).
    QString SoxClip(int level)
    {
        // Tone(8000) is one second at 8000 Hz, or 50 frames of 160 samples. tone.wav is rewritten
        // on each call, while the level in the AMR name lets clips of two modes stand side by
        // side. A method that returns a value can use EXPECT but not ASSERT, so after a SoX
        // failure the caller still gets the path.
        const QString wav = Path("tone.wav");
        testsupport::WriteFile(wav, wavtest::WavFile(wavtest::Pcm16(wavtest::Tone(8000))));
        const QString amr = dir.filePath(QStringLiteral("sox%1.amr").arg(level));
        const auto r = testsupport::Run(
            QStringLiteral("sox"),
            {wav, QStringLiteral("-t"), QStringLiteral("amr-nb"), QStringLiteral("-C"), QString::number(level), amr});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return amr;
    }

    // Our decoding and FFmpeg's agree on the frames and the sound.
    void ExpectLikeFfmpeg(const QString& amr, const QString& wav, int frames)
    {
        // A frame is 20 ms, 160 samples at 8000 Hz, so 50 frames must give 8000 samples on both
        // sides. The two decoders are not held to equal samples, hence the correlation.
        EXPECT_EQ(voicetest::FfprobePackets(amr), frames) << "FFmpeg reads the same frames";
        const std::vector<qint16> theirs = voicetest::FfmpegSamples(amr);
        const std::vector<qint16> ours = voicetest::OurSamples(wav);
        EXPECT_EQ(theirs.size(), size_t(frames) * 160) << "FFmpeg decodes every frame too";
        EXPECT_EQ(ours.size(), size_t(frames) * 160);
        EXPECT_GE(voicetest::Correlation(ours, theirs), 0.9);
    }

    QTemporaryDir dir;
};

// header is the first byte of a frame, and frameBytes is the frame's length with that byte. For
// 0x3C the type is 7 and 31 bytes of speech follow; for 0x04 the type is 0 and 12 follow.
struct SoxCase {
    const char* name;
    int level;
    char header;
    int frameBytes;
};

class AmrToWavSox : public AmrToWav, public ::testing::WithParamInterface<SoxCase> {};

TEST_P(AmrToWavSox, DecodesEveryFrameOfTheClip)
{
    const QString amr = SoxClip(GetParam().level);
    const QByteArray bytes = testsupport::ReadFile(amr);
    ASSERT_GT(bytes.size(), 6);
    ASSERT_EQ(bytes[6], GetParam().header);
    ASSERT_EQ((bytes.size() - 6) % GetParam().frameBytes, 0);
    const int frames = int(bytes.size() - 6) / GetParam().frameBytes;

    const QString wav = Path("out.wav");
    EXPECT_EQ(AmrFileToWav(amr, wav), frames);
    const QByteArray out = testsupport::ReadFile(wav);
    // The header takes 48 bytes: 12 for RIFF and WAVE, 8 + 20 for the fmt chunk and 8 for the
    // start of the data chunk. A frame adds 160 samples of 2 bytes. With 50 frames the file has
    // 16048 bytes, and the RIFF size at offset 4, which leaves out the first 8, is 16040.
    ASSERT_EQ(out.size(), 48 + frames * 320);
    EXPECT_EQ(qFromLittleEndian<quint32>(out.constData() + 4), quint32(frames * 320 + 40));
    EXPECT_EQ(qFromLittleEndian<quint32>(out.constData() + 16), 20u);
    const WavFacts expected{8000, 1, 16, frames * 160};
    EXPECT_EQ(voicetest::PythonWave(wav), expected);
    EXPECT_EQ(voicetest::Soxi(wav), expected);
    EXPECT_EQ(voicetest::Ffprobe(wav), expected);
    ExpectLikeFfmpeg(amr, wav, frames);
}

INSTANTIATE_TEST_SUITE_P(Modes, AmrToWavSox,
                         ::testing::Values(SoxCase{"4.75k", 0, 0x04, 13}, SoxCase{"12.2k", 7, 0x3C, 32}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST_F(AmrToWav, ClipOfOurWav2AmrSoundsAsFfmpegHearsIt)
{
    const QString wav = Path("tone.wav");
    testsupport::WriteFile(wav, wavtest::WavFile(wavtest::Pcm16(wavtest::Tone(8000))));
    const QString amr = Path("ours.amr");
    const auto r = testsupport::Run(testsupport::BinaryPath(QStringLiteral(WAV2AMR_PATH)), {wav, amr});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const int frames = int(testsupport::ReadFile(amr).size() - 6) / 32;
    ASSERT_EQ(frames, 50);
    const QString out = Path("ours.wav");
    EXPECT_EQ(AmrFileToWav(amr, out), frames);
    EXPECT_EQ(testsupport::ReadFile(out).size(), 48 + frames * 320);
    ExpectLikeFfmpeg(amr, out, frames);
}

TEST_F(AmrToWav, FramesOfTwoModesAllDecode)
{
    const QByteArray low = testsupport::ReadFile(SoxClip(0)).mid(6);
    const QByteArray high = testsupport::ReadFile(SoxClip(7)).mid(6);
    // Alternating runs of five frames of each mode.
    QByteArray mixed = "#!AMR\n";
    int frames = 0;
    for (int run = 0; run < 10; ++run) {
        // Each run takes the frames at its own place in time, so the tone goes on across the mode
        // changes: run 0 is low frames 0 to 4, run 1 is high frames 5 to 9, run 9 is high frames
        // 45 to 49. Past the end mid returns less without complaint, so the clips must reach that
        // far for the count to hold.
        mixed += (run % 2 ? high.mid(run * 5 * 32, 5 * 32) : low.mid(run * 5 * 13, 5 * 13));
        frames += 5;
    }
    const QString amr = Path("mixed.amr");
    ASSERT_TRUE(testsupport::WriteFile(amr, mixed));
    const QString wav = Path("mixed.wav");
    EXPECT_EQ(AmrFileToWav(amr, wav), frames);
    ExpectLikeFfmpeg(amr, wav, frames);
}

TEST_F(AmrToWav, ComfortNoiseAndNoDataFramesDecode)
{
    // Speech, then near-silence that the encoder with DTX sends as SID and NO_DATA frames.
    const AmrCodecApi& api = AmrCodec();
    void* encoder = api.Encoder_Interface_init(1);
    ASSERT_NE(encoder, nullptr);
    std::vector<qint16> signal = wavtest::Tone(160 * 20);
    signal.resize(160 * 80, 0);
    // The noise stays within -4 to 4 and is the same each time the test runs. From i = 3200 it
    // goes 0, -1, -2, -3, -4, 4, 3. The subtraction wraps in size_t, and the cast to qint16 brings
    // the negative value back.
    for (size_t i = 160 * 20; i < signal.size(); ++i)
        signal[i] = qint16((i * 7919) % 9 - 4);
    QByteArray clip = "#!AMR\n";
    std::map<int, int> types;
    for (size_t f = 0; f < signal.size() / 160; ++f) {
        unsigned char packet[64] = {};
        const int n = api.Encoder_Interface_Encode(encoder, kModeMR122, signal.data() + f * 160, packet, 0);
        ASSERT_GT(n, 0);
        clip.append(reinterpret_cast<const char*>(packet), n);
        // Bits 3 to 6 of the header hold the frame type: 0x44 gives 8 (SID) and 0x7C gives 15
        // (NO_DATA).
        ++types[(packet[0] >> 3) & 0x0F];
    }
    api.Encoder_Interface_exit(encoder);
    // Without both types the checks below could pass on speech alone and say nothing about comfort
    // noise.
    ASSERT_GT(types[8], 0) << "the fixture needs SID frames";
    ASSERT_GT(types[15], 0) << "the fixture needs NO_DATA frames";

    const QString amr = Path("dtx.amr");
    ASSERT_TRUE(testsupport::WriteFile(amr, clip));
    const QString wav = Path("dtx.wav");
    EXPECT_EQ(AmrFileToWav(amr, wav), 80);
    EXPECT_EQ(voicetest::OurSamples(wav).size(), 80u * 160);
    // FFmpeg reads the same 80 frames; its decoder makes no comfort noise, so only the speech
    // before it is compared.
    EXPECT_EQ(voicetest::FfprobePackets(amr), 80);
    const std::vector<qint16> ours = voicetest::OurSamples(wav);
    const std::vector<qint16> theirs = voicetest::FfmpegSamples(amr);
    ASSERT_GE(theirs.size(), 20u * 160);
    EXPECT_GE(
        voicetest::Correlation({ours.begin(), ours.begin() + 20 * 160}, {theirs.begin(), theirs.begin() + 20 * 160}),
        0.9);
}

TEST_F(AmrToWav, ReservedFrameTypesTakeTheirOneByte)
{
    const QByteArray high = testsupport::ReadFile(SoxClip(7)).mid(6);
    // Frame types 9 to 14 carry no AMR speech: each is its header byte alone.
    QByteArray clip = "#!AMR\n" + high.left(32);
    // The headers run from 0x4C to 0x74. If one were given a wrong length, the reader would look
    // for the last speech frame at the wrong byte. The right count is 1 + 6 + 1 = 8.
    for (int type = 9; type <= 14; ++type)
        clip += char(type << 3 | 0x04);
    clip += high.mid(32, 32);
    const QString amr = Path("reserved.amr");
    ASSERT_TRUE(testsupport::WriteFile(amr, clip));
    EXPECT_EQ(AmrFileToWav(amr, Path("reserved.wav")), 8);
    EXPECT_EQ(voicetest::FfprobePackets(amr), 8) << "FFmpeg's reader sizes them alike";
}

struct BadCase {
    const char* name;
    QByteArray amr;  // null: no file
    int frames;
    qsizetype wavBytes;  // -1: the earlier WAV file stays
};

class AmrToWavBad : public AmrToWav, public ::testing::WithParamInterface<BadCase> {};

TEST_P(AmrToWavBad, EndsWithTheFramesThatAreWhole)
{
    const QString amr = Path("in.amr");
    // A QByteArray built from "" is empty but not null, so that case writes a file of no bytes,
    // while the null one leaves the path without a file.
    if (!GetParam().amr.isNull()) {
        ASSERT_TRUE(testsupport::WriteFile(amr, GetParam().amr));
    }
    const QString wav = Path("in.wav");
    // Old content at the target shows whether a failed conversion touched it.
    ASSERT_TRUE(testsupport::WriteFile(wav, "earlier"));
    EXPECT_EQ(AmrFileToWav(amr, wav), GetParam().frames);
    const QByteArray out = testsupport::ReadFile(wav);
    if (GetParam().wavBytes < 0) {
        EXPECT_EQ(out, "earlier");
        return;
    }
    ASSERT_EQ(out.size(), GetParam().wavBytes);
    EXPECT_EQ(voicetest::PythonWave(wav), (WavFacts{8000, 1, 16, (GetParam().wavBytes - 48) / 2}));
}

// The wrong magic shares its first five characters with the right one, so a check must reach the
// sixth. 0x3C announces 32 bytes: a last frame of 31 is dropped and the whole one before it kept,
// while 20 bytes alone give no frame and no new WAV file. The magic by itself counts as one frame
// of 160 samples.
INSTANTIATE_TEST_SUITE_P(Files, AmrToWavBad,
                         ::testing::Values(BadCase{"missing file", QByteArray(), 0, -1},
                                           BadCase{"wrong magic", "#!AMR-WB\n" + QByteArray(32, 0x3C), 0, -1},
                                           BadCase{"empty file", "", 0, -1},
                                           BadCase{"magic only", "#!AMR\n", 1, 48 + 320},
                                           BadCase{"truncated last frame",
                                                   "#!AMR\n" + QByteArray(32, 0x3C) + QByteArray(31, 0x3C), 1,
                                                   48 + 320},
                                           BadCase{"truncated only frame", "#!AMR\n" + QByteArray(20, 0x3C), 0, -1}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST_F(AmrToWav, NothingIsDecodedWithoutTheCodec)
{
    const QString amr = SoxClip(7);
    // SoX runs as its own process and has made the clip by now. TearDown calls FreeAmrCodec a
    // second time, so it has to bear a codec that is already gone.
    FreeAmrCodec();
    EXPECT_EQ(AmrFileToWav(amr, Path("none.wav")), 0);
    EXPECT_FALSE(QFile::exists(Path("none.wav")));
}

}  // namespace
