/*
 * Runs the converter as a child process and judges it by its exit code, its error text and the
 * files it leaves. A mono tone, in a WAV file written here or by sox, must become an AMR file
 * whose bytes are right and which FFmpeg's tools can read and decode back to nearly the same tone.
 * Unsupported or damaged input must be refused with a reason and without output. Each test has a
 * temporary folder of its own, so a listing of that folder shows whatever a failed run left
 * behind.
 */
#include "tests/common/testsupport.h"
#include "tests/tools/wavbytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

using namespace wavtest;

namespace {

// Set during static initialisation, before main() runs, so BinaryPath() cannot lean on anything
// main() sets up.
const QString kWav2Amr = testsupport::BinaryPath(QStringLiteral(WAV2AMR_PATH));

// Largest normalised cross-correlation of `decoded` against `input` over the codec's delay.
double BestCorrelation(const std::vector<qint16>& input, const std::vector<qint16>& decoded)
{
    // Starting at 0 means a decoded signal that only correlates negatively scores 0.
    double best = 0;
    for (int lag = 0; lag <= 400; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        // The inner min keeps the unsigned subtraction from wrapping when the lag exceeds the
        // decoded length. It also keeps i + lag in range: with 8080 input and 8160 decoded
        // samples, lag 400 gives n = 7760, so the last index read is 8159.
        const size_t n = std::min(input.size(), decoded.size() - std::min<size_t>(decoded.size(), lag));
        for (size_t i = 800; i < n; ++i) {  // past the encoder's start-up
            const double x = input[i], y = decoded[i + lag];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        // Silence, or a signal of 800 samples or fewer, leaves no energy to divide by; such a lag
        // is passed over.
        if (xx > 0 && yy > 0)
            best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best;
}

class Wav2AmrTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    // GoogleTest builds a new fixture for each test, so each gets a fresh folder, removed when the
    // fixture goes.
    QTemporaryDir dir;
};

struct ToneSource {
    const char* name;
    bool viaSox;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the type. Without
// it a parameter would be printed as raw bytes.
void PrintTo(const ToneSource& s, std::ostream* os)
{
    *os << s.name;
}

class Wav2AmrToneTest : public Wav2AmrTest, public ::testing::WithParamInterface<ToneSource> {};

TEST_P(Wav2AmrToneTest, EncodesTwelvePointTwoFramesThatOutsideToolsDecode)
{
    // 1.01 s: 50 whole frames and a part frame that is filled up with silence.
    const int samples = 8080;
    // 8080 samples at 160 a frame make 50.5 frames, rounded up to 51.
    const int frames = 51;
    const std::vector<qint16> tone = Tone(samples);
    // The spaces in both names check that paths reach the converter whole.
    const QString wav = Path("in put.wav"), amr = Path("out put.amr");
    if (GetParam().viaSox) {
        TESV_NEED_TOOL("sox");
        // sox reads our raw samples and writes the WAV file itself, with its own header layout.
        const QString raw = Path("tone.raw");
        ASSERT_TRUE(testsupport::WriteFile(raw, Pcm16(tone)));
        ASSERT_EQ(testsupport::Run("sox", {"-t", "raw", "-r", "8000", "-e", "signed", "-b", "16", "-c", "1", raw, wav})
                      .exitCode,
                  0);
    } else {
        ASSERT_TRUE(testsupport::WriteFile(wav, WavFile(Pcm16(tone))));
    }

    // The child inherits this mask. It is put back before the first assertion, since a failed
    // ASSERT returns at once and would leave it changed for later tests.
    const mode_t oldMask = ::umask(022);  // the usual one, under which recordings were readable by all
    const auto r = testsupport::Run(kWav2Amr, {wav, amr});
    ::umask(oldMask);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    const QByteArray out = testsupport::ReadFile(amr);
    // Six bytes of file header and 32 for each frame: 6 + 32 * 51 = 1638.
    ASSERT_EQ(out.size(), 6 + 32 * frames);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(amr).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a recording is for its owner only, whatever the umask";
    EXPECT_EQ(out.left(6), QByteArray("#!AMR\n"));
    // The first byte of each frame tells its mode: offsets 6, 38, 70 and so on up to 1606. A frame
    // in another mode, or one sent as silence, would begin with a different byte.
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(static_cast<unsigned char>(out[6 + 32 * i]), 0x3C) << "frame " << i;

    // Asked for only here, after the checks that need nothing but the file itself.
    TESV_NEED_TOOL("ffprobe");
    TESV_NEED_TOOL("ffmpeg");
    const auto probe =
        testsupport::Run("ffprobe",
                         {"-v", "error", "-select_streams", "a:0", "-show_entries",
                          "stream=codec_name,sample_rate,channels", "-of", "default=noprint_wrappers=1", amr});
    ASSERT_EQ(probe.exitCode, 0) << probe.err.constData();
    const QString info = QString::fromUtf8(probe.out);
    EXPECT_TRUE(info.contains("codec_name=amr_nb")) << info.toStdString();
    EXPECT_TRUE(info.contains("sample_rate=8000")) << info.toStdString();
    EXPECT_TRUE(info.contains("channels=1")) << info.toStdString();
    // The playing time, as the demuxer times the packets (its header-level figure is an estimate).
    const auto packets = testsupport::Run(
        "ffprobe",
        {"-v", "error", "-select_streams", "a:0", "-show_entries", "packet=duration_time", "-of", "csv=p=0", amr});
    ASSERT_EQ(packets.exitCode, 0) << packets.err.constData();
    // ffprobe prints one line for each packet; 51 packets of 20 ms add up to 1.02 s.
    const QList<QByteArray> durations = packets.out.trimmed().split('\n');
    EXPECT_EQ(durations.size(), frames);
    double total = 0;
    for (const QByteArray& d : durations)
        total += d.toDouble();
    EXPECT_NEAR(total, frames * 0.020, 1e-6);

    // FFmpeg's own decoder, not the library the converter encodes with.
    const auto dec =
        testsupport::Run("ffmpeg", {"-v", "error", "-c:a", "amrnb", "-i", amr, "-f", "s16le", "-ac", "1", "-"});
    ASSERT_EQ(dec.exitCode, 0) << dec.err.constData();
    // Each frame decodes to 160 samples of two bytes, so 51 frames give 16320 bytes, the silence
    // at the end included.
    ASSERT_EQ(dec.out.size(), frames * 160 * 2);
    std::vector<qint16> decoded(dec.out.size() / 2);
    for (size_t i = 0; i < decoded.size(); ++i)
        decoded[i] = qFromLittleEndian<qint16>(dec.out.constData() + 2 * i);
    EXPECT_GE(BestCorrelation(tone, decoded), 0.9);
}

INSTANTIATE_TEST_SUITE_P(Sources, Wav2AmrToneTest,
                         ::testing::Values(ToneSource{"Generated", false}, ToneSource{"Sox", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One input the converter must turn down; the reason is matched straight after the path in the
// message.
struct RefusedInput {
    const char* name;
    QByteArray bytes;
    const char* reason;  // what the message says is wrong
};

void PrintTo(const RefusedInput& r, std::ostream* os)
{
    *os << r.name;
}

QByteArray Truncated()
{
    // The header is built for all 1600 bytes of samples and the cut comes afterwards, so it
    // promises 100 bytes more than are there.
    QByteArray full = WavFile(Pcm16(Tone(800)));
    return full.left(full.size() - 100);
}

QByteArray OddData()
{
    // The extra byte is added before the header is built: 21 bytes of data, which is ten samples
    // and a half.
    QByteArray b = WavFile(Pcm16(Tone(10)) + 'x');
    return b;
}

class Wav2AmrRefusalTest : public Wav2AmrTest, public ::testing::WithParamInterface<RefusedInput> {};

TEST_P(Wav2AmrRefusalTest, RefusesWithReasonAndWritesNothing)
{
    const QString wav = Path("in.wav"), amr = Path("out.amr");
    ASSERT_TRUE(testsupport::WriteFile(wav, GetParam().bytes));
    const auto r = testsupport::Run(kWav2Amr, {wav, amr});
    EXPECT_EQ(r.exitCode, 1);
    // Only the start of the message is compared, so a reason here may be just its opening words.
    EXPECT_TRUE(r.err.startsWith("wav2amr: " + wav.toUtf8() + " " + GetParam().reason)) << r.err.constData();
    EXPECT_FALSE(QFile::exists(amr));
    // Listing the folder also catches a temporary file under another name, which the check on
    // out.amr would miss.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.wav"});
}

// The braces give format tag, channels, rate and bits, then block align where it is set by hand.
// Apart from the cases that damage the file, each changes as little as it can, so the reason can
// be tied to one property. HeaderOnly passes its length of 12 because the text holds zero bytes,
// at the first of which QByteArray would otherwise stop.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Wav2AmrRefusalTest,
    ::testing::Values(
        RefusedInput{"Stereo", WavFile(Pcm16(Tone(1600)), {1, 2, 8000, 16}), "has 2 channels; only mono"},
        RefusedInput{"Rate44100", WavFile(Pcm16(Tone(4410, 44100)), {1, 1, 44100, 16}), "is sampled at 44100 Hz"},
        RefusedInput{"EightBit", WavFile(QByteArray(800, '\x80'), {1, 1, 8000, 8}), "has 8-bit samples"},
        RefusedInput{"BlockAlignFour", WavFile(Pcm16(Tone(800)), {1, 1, 8000, 16, 4}), "has a block align of 4 bytes"},
        RefusedInput{"FloatSamples", WavFile(QByteArray(1600, 0), {3, 1, 8000, 32}), "is not PCM (format tag 3)"},
        RefusedInput{"Truncated", Truncated(), "is truncated"},
        RefusedInput{"DataEndsInsideSample", OddData(), "is truncated: its data ends inside a sample"},
        RefusedInput{"HeaderOnly", QByteArray("RIFF\x24\0\0\0WAVE", 12), "is truncated"},
        RefusedInput{"NotWav", QByteArray("ID3\x03 this is no wave file at all"), "is not a WAV file"},
        RefusedInput{"Empty", QByteArray(), "is not a WAV file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wav2AmrTest, MissingInputAndWrongArgumentsFail)
{
    EXPECT_EQ(testsupport::Run(kWav2Amr, {Path("none.wav"), Path("out.amr")}).exitCode, 1);
    // A wrong number of arguments has its own exit code, 2, apart from the 1 for input that cannot
    // be used.
    EXPECT_EQ(testsupport::Run(kWav2Amr, {Path("only-one.wav")}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(Path("out.amr")));
}

TEST_F(Wav2AmrTest, UnwritableOutputFailsAndLeavesNoTemporary)
{
    // The input is valid, so exit code 3 can come only from the output side.
    const QString wav = Path("in.wav");
    ASSERT_TRUE(testsupport::WriteFile(wav, WavFile(Pcm16(Tone(320)))));
    const auto r = testsupport::Run(kWav2Amr, {wav, Path("no/such/folder/out.amr")});
    EXPECT_EQ(r.exitCode, 3);
    // Folders are listed as well here, so this also shows that the converter did not create the
    // missing path.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"in.wav"});
}

}  // namespace
