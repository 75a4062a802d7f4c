// Voice WAV files: the recorder's piecewise writer as outside readers see it, and our reader.
#include "chat/voice/voicewav.h"
#include "tests/chat/voiceoracles.h"
#include "tests/common/casename.h"
#include "tests/tools/wavbytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using voicetest::WavFacts;

// Reads a header field at a byte offset without a bounds check, so the caller makes sure first
// that the file is long enough.
quint32 Le32At(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// A recording may be cut off at any moment, so the sizes in the header are checked after each
// Append and not only at the end.
TEST(VoiceWavWriter, FileIsACompleteWavAfterEveryBuffer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    TVoiceWavWriter writer;
    ASSERT_TRUE(writer.Create(path));
    const std::vector<qint16> tone = wavtest::Tone(1024 * 3);
    for (int buffer = 0; buffer < 3; ++buffer) {
        // Append takes a length in bytes: 1024 samples are 2048.
        ASSERT_TRUE(writer.Append(reinterpret_cast<const char*>(tone.data() + 1024 * buffer), 2048));
        const qint64 n = 1024 * (buffer + 1);
        const QByteArray file = testsupport::ReadFile(path);
        ASSERT_EQ(file.size(), 48 + 2 * n);
        // The RIFF size leaves out its own 8 leading bytes: 48 + 2n - 8 = 2n + 40, which is 2088
        // after the first buffer.
        EXPECT_EQ(Le32At(file, 4), 2 * n + 40);
        // The longer fmt chunk explains the 48 bytes before the samples: 12 for RIFF and WAVE, 8 +
        // 20 for fmt, 8 for the head of the data chunk.
        EXPECT_EQ(Le32At(file, 16), 20u) << "fmt chunk of 20 bytes";
        EXPECT_EQ(Le32At(file, 44), 2 * n);
        EXPECT_EQ(voicetest::OurSamples(path), std::vector<qint16>(tone.begin(), tone.begin() + n));
        if (buffer == 1)
            continue;  // the outside readers once at the start and once at the end
        const WavFacts expected{8000, 1, 16, n};
        EXPECT_EQ(voicetest::PythonWave(path), expected) << "after buffer " << buffer;
        EXPECT_EQ(voicetest::Soxi(path), expected) << "after buffer " << buffer;
        EXPECT_EQ(voicetest::Ffprobe(path), expected) << "after buffer " << buffer;
    }
}

// The earlier 5000 bytes must go entirely, as a remainder would stay behind the new header.
TEST(VoiceWavWriter, CreateEmptiesAnEarlierFileAndFailsWhereNothingCanBeWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    ASSERT_TRUE(testsupport::WriteFile(path, QByteArray(5000, 'x')));
    TVoiceWavWriter writer;
    ASSERT_TRUE(writer.Create(path));
    EXPECT_EQ(voicetest::PythonWave(path), (WavFacts{8000, 1, 16, 0}));
    EXPECT_EQ(testsupport::ReadFile(path).size(), 48);

    TVoiceWavWriter nowhere;
    EXPECT_FALSE(nowhere.Create(dir.filePath("missing/rec.wav")));
    // A writer whose Create failed refuses data instead of pretending to keep it.
    EXPECT_FALSE(nowhere.Append("ab", 2));
}

// For a file that must be refused, format and sampleBytes keep their defaults, and the test does
// not look at them.
struct ReadCase {
    const char* name;
    QByteArray file;
    bool readable;
    VoicePcmFormat format = {};
    qsizetype sampleBytes = 0;
};

// GoogleTest finds this by name; without it a failure would print the parameter's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The id must have exactly four characters. The size field gives the body without the padding
// byte: "abc" is stored with size 3 but takes 4 bytes, so the next chunk starts at an even offset.
QByteArray Chunk(const char* id, const QByteArray& body)
{
    QByteArray b(id);
    wavtest::PutLe32(b, quint32(body.size()));
    b += body;
    if (body.size() % 2)
        b += '\0';
    return b;
}

QByteArray Riff(const QByteArray& chunks)
{
    QByteArray b("RIFF");
    // The size covers the word WAVE, 4 bytes, and all chunks after it.
    wavtest::PutLe32(b, quint32(4 + chunks.size()));
    return b + "WAVE" + chunks;
}

// Builds the plain 16-byte format body; the order of the fields is fixed by the WAV format.
QByteArray Fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    QByteArray f;
    wavtest::PutLe16(f, tag);
    wavtest::PutLe16(f, channels);
    wavtest::PutLe32(f, rate);
    // Bytes a second, followed by bytes a frame: stereo 16-bit at 8000 Hz gives 32000 and 4.
    wavtest::PutLe32(f, rate * channels * bits / 8);
    wavtest::PutLe16(f, quint16(channels * bits / 8));
    wavtest::PutLe16(f, bits);
    return Chunk("fmt ", f);
}

std::vector<ReadCase> ReadCases()
{
    using S = VoicePcmFormat::Sample;
    const QByteArray pcm = wavtest::Pcm16(wavtest::Tone(100));
    // The header promises 4000 bytes but only the 200 bytes of 100 samples follow, as in a file
    // cut short.
    QByteArray truncated = VoiceWavHeader(4000) + pcm;
    // Expected sizes are in bytes. Stereo 16-bit has 4 bytes a frame, so of 10 bytes only 8 make
    // whole frames. The refused files each break one thing: the coding, the order of chunks, a
    // chunk left out or too short, or the RIFF mark.
    return {
        {"ours with the 20 byte fmt chunk",
         VoiceWavHeader(quint32(pcm.size())) + pcm,
         true,
         {8000, 1, S::Int16},
         pcm.size()},
        {"canonical 44 byte header", wavtest::WavFile(pcm), true, {8000, 1, S::Int16}, pcm.size()},
        {"odd sized chunk before the data",
         Riff(Fmt(1, 1, 8000, 16) + Chunk("LIST", "abc") + Chunk("data", pcm)),
         true,
         {8000, 1, S::Int16},
         pcm.size()},
        {"data size beyond the file gives what is there", truncated, true, {8000, 1, S::Int16}, pcm.size()},
        {"stereo 8 bit",
         Riff(Fmt(1, 2, 11025, 8) + Chunk("data", QByteArray(10, 'a'))),
         true,
         {11025, 2, S::UInt8},
         10},
        {"float", Riff(Fmt(3, 1, 48000, 32) + Chunk("data", QByteArray(8, '\0'))), true, {48000, 1, S::Float}, 8},
        {"a partial last frame is dropped",
         Riff(Fmt(1, 2, 8000, 16) + Chunk("data", QByteArray(10, '\0'))),
         true,
         {8000, 2, S::Int16},
         8},
        {"ADPCM", Riff(Fmt(2, 1, 8000, 4) + Chunk("data", pcm)), false},
        {"data before fmt", Riff(Chunk("data", pcm) + Fmt(1, 1, 8000, 16)), false},
        {"no data chunk", Riff(Fmt(1, 1, 8000, 16)), false},
        {"short fmt chunk", Riff(Chunk("fmt ", QByteArray(8, '\1')) + Chunk("data", pcm)), false},
        {"not RIFF", "RIFX" + wavtest::WavFile(pcm).mid(4), false},
        {"empty", QByteArray(), false},
    };
}

class VoiceWavRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(VoiceWavRead, ReadsPcmLayoutsAndRefusesTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.wav");
    ASSERT_TRUE(testsupport::WriteFile(path, GetParam().file));
    const auto wav = ReadVoiceWav(path);
    // Stops here on a mismatch, so that the values below are read only from a file that was meant
    // to be readable.
    ASSERT_EQ(wav.has_value(), GetParam().readable);
    if (!wav)
        return;
    EXPECT_EQ(wav->format, GetParam().format);
    EXPECT_EQ(wav->samples.size(), GetParam().sampleBytes);
}

INSTANTIATE_TEST_SUITE_P(Files, VoiceWavRead, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// The same file of 4000 data bytes is read under a limit of 5000 and refused under 3000, so the
// refusal comes from the limit and not from the content.
TEST(VoiceWavRead, MissingAndOversizedFilesAreNotRead)
{
    QTemporaryDir dir;
    EXPECT_FALSE(ReadVoiceWav(dir.filePath("none.wav")));
    const QString path = dir.filePath("big.wav");
    ASSERT_TRUE(testsupport::WriteFile(path, wavtest::WavFile(QByteArray(4000, '\0'))));
    EXPECT_TRUE(ReadVoiceWav(path, 5000));
    EXPECT_FALSE(ReadVoiceWav(path, 3000));
}

}  // namespace
