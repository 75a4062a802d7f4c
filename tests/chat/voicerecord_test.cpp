// The recorder over a fake sound input: buffers, messages, the WAV file on disk, other
// device formats and the device failures.
#include "chat/voice/voicepcm.h"
#include "chat/voice/voicerecord.h"
#include "core/winmsg/winmsgids.h"
#include "tests/chat/fakevoicedevices.h"
#include "tests/chat/voiceoracles.h"
#include "tests/common/casename.h"
#include "tests/tools/wavbytes.h"
#include "tests/work/winmsgtestutil.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using voicetest::FakeVoiceDevices;
using voicetest::WavFacts;

// Zero crossings going up: the number of periods of a clean tone.
int Periods(const std::vector<qint16>& s)
{
    // Only a step from below zero to zero or above counts, so -3, 0, 5 is one crossing. A tone
    // that starts at exactly 0 does not have its first rise counted, one reason why the tests
    // allow a difference of 2.
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

// Decodes 16-bit little-endian bytes whatever the byte order of the host; an odd last byte is left
// out.
std::vector<qint16> Samples(const QByteArray& le)
{
    std::vector<qint16> s(size_t(le.size() / 2));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qFromLittleEndian<qint16>(le.constData() + 2 * i);
    return s;
}

// `seconds` of a 440 Hz tone at amplitude 0.5 in `format`, the same on every channel.
QByteArray Tone(const VoicePcmFormat& format, double seconds)
{
    QByteArray b;
    const int frames = int(format.sampleRate * seconds);
    for (int i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * std::numbers::pi * 440 * i / format.sampleRate);
        // With equal channels the expected mono tone is the same whether a converter averages them
        // or picks one.
        for (int c = 0; c < format.channels; ++c) {
            switch (format.sample) {
            // Unsigned 8-bit sound rests at 128, so a value of 0.5 becomes 128 + 64 = 192 and -0.5
            // becomes 64.
            case VoicePcmFormat::Sample::UInt8: b.append(char(quint8(128 + std::lround(v * 127)))); break;
            case VoicePcmFormat::Sample::Int16: wavtest::PutLe16(b, quint16(qint16(std::lround(v * 32767)))); break;
            case VoicePcmFormat::Sample::Int32:
                wavtest::PutLe32(b, quint32(qint32(std::lround(v * 2147483647.0))));
                break;
            case VoicePcmFormat::Sample::Float: {
                char f[4];
                qToLittleEndian(float(v), f);
                b.append(f, 4);
                break;
            }
            }
        }
    }
    return b;
}

struct FormatCase {
    const char* name;
    VoicePcmFormat format;
};

class VoicePcmConvert : public ::testing::TestWithParam<FormatCase> {};

// Converts two seconds of tone in one call and again in pieces, then judges the result by length,
// pitch and loudness, as resampled values cannot be foretold exactly.
TEST_P(VoicePcmConvert, GivesTheSameToneAt8kMono)
{
    const QByteArray input = Tone(GetParam().format, 2.0);
    TVoicePcmConverter whole(GetParam().format);
    const QByteArray once = whole.Convert(input);
    // Pieces that split frames and samples give the same output.
    TVoicePcmConverter pieces(GetParam().format);
    // 997 is odd and no multiple of a frame: in stereo float, with 8 bytes a frame, the first
    // piece holds 124 frames and 5 bytes more. The converter has to carry such a rest over to its
    // next call, so one object takes all pieces.
    QByteArray inPieces;
    for (qsizetype at = 0; at < input.size(); at += 997)
        inPieces += pieces.Convert(input.mid(at, 997));
    EXPECT_EQ(inPieces, once);

    const std::vector<qint16> out = Samples(once);
    EXPECT_NEAR(double(out.size()), 16000, 2);
    EXPECT_NEAR(Periods(out), 880, 2) << "440 Hz for two seconds";
    const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
    // Half of full scale is 0.5 * 32767, about 16383. The 5 percent leave room for resampling and
    // for the coarse steps of 8-bit input, and checking both ends also shows a shifted zero line.
    EXPECT_NEAR(*hi, 16383, 16383 * 0.05);
    EXPECT_NEAR(*lo, -16383, 16383 * 0.05);
}

// The names hold blanks and dots, which GoogleTest does not accept in test names, so CaseName
// turns them into usable ones.
INSTANTIATE_TEST_SUITE_P(Devices, VoicePcmConvert,
                         ::testing::Values(FormatCase{"48k stereo float", {48000, 2, VoicePcmFormat::Sample::Float}},
                                           FormatCase{"44.1k mono int32", {44100, 1, VoicePcmFormat::Sample::Int32}},
                                           FormatCase{"16k stereo int16", {16000, 2, VoicePcmFormat::Sample::Int16}},
                                           FormatCase{"8k mono uint8", {8000, 1, VoicePcmFormat::Sample::UInt8}}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// Sound fed to the fake device goes through the recorder, which posts each full buffer to the
// receiver window; the window's handler collects it here. The recorders are locals of the tests,
// so they are gone before the folder, devices and window are destroyed.
class VoiceRecordTest : public ::testing::Test {
protected:
    // Runs the posted messages and returns the buffers that reached the window.
    std::vector<VoiceBuffer> Delivered()
    {
        // Buffers arrive as posted events, so nothing shows up until these are run. The exchange
        // empties the list, and each call returns only what came since the last one; the serials
        // are not cleared and add up over the whole test.
        QCoreApplication::sendPostedEvents();
        return std::exchange(buffers, {});
    }

    void SetUp() override
    {
        window.onMessage = [this](WinMsgEvent& m) {
            // ASSERT leaves only this handler, before it tries to take a VoiceBuffer from a
            // message of another kind.
            ASSERT_EQ(m.msg, winmsg::voicerec::WM_VOICE_BUFFER);
            serials.push_back(quint64(m.wParam));
            buffers.push_back(m.payload.Take<VoiceBuffer>());
        };
    }

    QString Path() const { return dir.filePath("rec.wav"); }

    QTemporaryDir dir;
    FakeVoiceDevices devices;
    TestReceiver window;
    std::vector<quint64> serials;
    std::vector<VoiceBuffer> buffers;
};

// Feeds 3200 samples in pieces of 700, 800 and 1700 that do not match the buffer size. They make
// three full buffers, and 3200 - 3 * 1024 = 128 samples are left over.
TEST_F(VoiceRecordTest, PostsEveryBufferOf1024SamplesAndKeepsTheFileWhole)
{
    TVoiceRecord recorder(Path(), window.Id());
    // The two calls report success differently: Open gives 1 when there is a device, while Start
    // gives 0 when recording runs.
    ASSERT_EQ(recorder.Open(), 1);
    ASSERT_EQ(recorder.Start(), 0);
    EXPECT_EQ(voicetest::PythonWave(Path()), (WavFacts{8000, 1, 16, 0})) << "a WAV file before the first buffer";

    const std::vector<qint16> tone = wavtest::Tone(3200);
    devices.Feed({tone.begin(), tone.begin() + 700});
    EXPECT_TRUE(Delivered().empty()) << "no buffer is full yet";
    devices.Feed({tone.begin() + 700, tone.begin() + 1500});
    // 1500 samples fill one buffer and leave 476 waiting; with the next 1700 that makes 2176,
    // enough for two more.
    auto first = Delivered();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], VoiceBuffer(tone.begin(), tone.begin() + 1024));
    EXPECT_EQ(voicetest::PythonWave(Path()), (WavFacts{8000, 1, 16, 1024}));

    devices.Feed({tone.begin() + 1500, tone.end()});
    auto more = Delivered();
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[1], VoiceBuffer(tone.begin() + 2048, tone.begin() + 3072));
    EXPECT_EQ(serials, std::vector<quint64>(3, recorder.Serial()));
    // Total counts bytes, not samples: 1024 samples of 2 bytes are 2048 a buffer.
    EXPECT_EQ(recorder.Total(), 3 * 2048);

    recorder.Stop();
    EXPECT_EQ(devices.inputsStopped, 1);
    const WavFacts expected{8000, 1, 16, 3072};
    EXPECT_EQ(voicetest::PythonWave(Path()), expected) << "the 128 samples of the unfilled buffer are not kept";
    // These programs may not be installed, so their checks are skipped without them.
    if (testsupport::CanCheckWith("soxi") && testsupport::CanCheckWith("ffprobe")) {
        EXPECT_EQ(voicetest::Soxi(Path()), expected);
        EXPECT_EQ(voicetest::Ffprobe(Path()), expected);
    }
    EXPECT_EQ(testsupport::ReadFile(Path()).size(), 48 + 2 * 3072);
    EXPECT_EQ(voicetest::OurSamples(Path()), std::vector<qint16>(tone.begin(), tone.begin() + 3072));
}

TEST_F(VoiceRecordTest, DeviceOfItsOwnFormatGivesAn8kMonoFile)
{
    devices.inputFormat = {48000, 2, VoicePcmFormat::Sample::Float};
    TVoiceRecord recorder(Path(), window.Id());
    ASSERT_EQ(recorder.Open(), 1);
    ASSERT_EQ(recorder.Start(), 0);
    const QByteArray second = Tone(devices.inputFormat, 1.0);
    // 10 ms are 480 frames of 2 channels with 4 bytes each, hence 3840 bytes. The raw callback is
    // used because the data is in the device's format, not 16-bit samples.
    for (qsizetype at = 0; at < second.size(); at += 3840)  // 10 ms pieces, as a sound server gives them
        devices.feed(second.mid(at, 3840));
    recorder.Stop();
    // Messages posted before Stop can still be delivered after it. 8000 / 1024 is 7.8, so the
    // eighth buffer never fills.
    EXPECT_EQ(Delivered().size(), 7u) << "7 whole buffers in 8000 samples";
    EXPECT_EQ(voicetest::PythonWave(Path()), (WavFacts{8000, 1, 16, 7 * 1024}));
    // The file holds 7168 of the 8000 samples, so 440 periods shrink to 394.
    EXPECT_NEAR(Periods(voicetest::OurSamples(Path())), 440 * 7168 / 8000, 2);
}

TEST_F(VoiceRecordTest, NothingIsTakenAfterStop)
{
    auto recorder = std::make_unique<TVoiceRecord>(Path(), window.Id());
    ASSERT_EQ(recorder->Open(), 1);
    ASSERT_EQ(recorder->Start(), 0);
    // Copied before Stop, so that the call below works whatever Stop does to the callback kept in
    // devices.
    auto feed = devices.feed;  // a late delivery from the device
    recorder->Stop();
    // As 16-bit mono these are 2048 samples, enough for two buffers, so a recorder that still
    // listened would post messages and lengthen the file.
    feed(QByteArray(4096, '\1'));
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(testsupport::ReadFile(Path()).size(), 48);
    EXPECT_EQ(recorder->Start(), 1) << "a stopped recorder does not start again without Open";
}

TEST_F(VoiceRecordTest, DeviceAndFileFailures)
{
    devices.haveInput = false;
    TVoiceRecord noDevice(Path(), window.Id());
    EXPECT_EQ(noDevice.Open(), 0);
    EXPECT_EQ(noDevice.Start(), 1);

    devices.haveInput = true;
    devices.inputStarts = false;
    // The earlier file must survive a device that does not start: Start may empty the file only
    // once the device runs.
    ASSERT_TRUE(testsupport::WriteFile(Path(), "an earlier recording"));
    TVoiceRecord noStart(Path(), window.Id());
    EXPECT_EQ(noStart.Open(), 1);
    EXPECT_EQ(noStart.Start(), 1);
    EXPECT_EQ(testsupport::ReadFile(Path()), "an earlier recording");

    devices.inputStarts = true;
    // The folder "missing" does not exist, so here the device starts and creating the file fails
    // afterwards; Start then has to stop the device itself.
    TVoiceRecord noFile(dir.filePath("missing/rec.wav"), window.Id());
    EXPECT_EQ(noFile.Open(), 1);
    EXPECT_EQ(noFile.Start(), 1);
    EXPECT_EQ(devices.inputsStopped, 1) << "the device is released";
    // Different serials let a window tell the buffers of one recorder from those of another.
    EXPECT_NE(noFile.Serial(), noStart.Serial());
}

}  // namespace
