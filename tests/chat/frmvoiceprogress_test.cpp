// The voice recording dialog over fake sound devices, the real wav2amr and a hand-driven timer:
// recording, the countdown, sending, playing back, device failures and late buffers.
#include "chat/voice/frmvoiceprogress.h"
#include "chat/voice/voicedevices.h"
#include "chat/voice/voiceplayer.h"
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/data/tdm.h"
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/panelimage.h"
#include "tests/chat/fakevoicedevices.h"
#include "tests/chat/voiceoracles.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/tools/wavbytes.h"
#include "work/operationrunner.h"
#include "work/workers/threadwavtoamr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using voicetest::FakeVoiceDevices;

const QColor kLime(0, 255, 0);

// Fixture for the dialog tests. Each test gets its own data folder, fake devices, scripted prompts
// and operation runner, and drives the countdown by calling CountdownTick itself. The runner, the
// converter path and the data folder are process-wide settings, so what SetUp installs TearDown
// has to take out again.
class VoiceProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: a folder that could not be made has an empty path, and g_DataFolder
        // would become "/". A failed assertion here also keeps the test body from running. The
        // slash is added because paths are built by plain joining, as in g_DataFolder +
        // "chatvoice".
        ASSERT_TRUE(dir.isValid());
        g_DataFolder = dir.path() + '/';
        SetOperationRunner(&sync);
        TThreadWavToAmr::SetConverterProgram(testsupport::BinaryPath(QStringLiteral(WAV2AMR_PATH)));
    }
    void TearDown() override
    {
        VoicePlayer().Stop();  // the one player must not keep this test's fake output
        TThreadWavToAmr::SetConverterProgram({});
        // The runner is a member of this fixture, so the global pointer must be cleared before the
        // fixture is destroyed.
        SetOperationRunner(nullptr);
        g_DataFolder.clear();
    }

    // Records `seconds` of tone with one timer tick per whole second, then stops.
    void Record(TfrmVoiceProgress& dialog, double seconds)
    {
        // The same click starts and stops a recording, so the state is checked after each one. An
        // ASSERT in a helper leaves only the helper; the calling test carries on.
        dialog.RecordClick();
        ASSERT_TRUE(dialog.Recording());
        const std::vector<qint16> tone = wavtest::Tone(int(8000 * seconds));
        for (size_t at = 0; at < tone.size(); at += 800) {
            // Feeds a tenth of a second at a time, 800 samples at 8000 a second, with the last
            // piece cut to what is left. A tick follows only when a whole second is complete: 1.5
            // seconds is 12000 samples and gives one tick, 0.5 seconds gives none.
            devices.Feed({tone.begin() + at, tone.begin() + std::min(tone.size(), at + 800)});
            if ((at + 800) % 8000 == 0)
                dialog.CountdownTick();
        }
        // Buffers reach the dialog as posted events. They are delivered before the stopping click,
        // because a buffer that arrives after it is no longer drawn.
        QCoreApplication::sendPostedEvents();
        dialog.RecordClick();
        ASSERT_FALSE(dialog.Recording());
    }

    // The texts of the prompts so far, in the order they were asked. The list keeps growing during
    // a test, so later checks include the earlier messages.
    QStringList Told() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            texts.append(q.text);
        return texts;
    }

    QTemporaryDir dir;
    FakeVoiceDevices devices;
    testsupport::ScriptedPrompter prompter;
    SyncOperationRunner sync;
};

// Which of record, play and send can be clicked, and what the two picture buttons show.
struct Look {
    bool record, play, send;
    QString recordPicture, playPicture;
    bool operator==(const Look&) const = default;
};

// Lets gtest print both states in words when a comparison fails, instead of a dump of bytes.
std::ostream& operator<<(std::ostream& os, const Look& l)
{
    return os << "record " << l.record << " play " << l.play << " send " << l.send << " "
              << l.recordPicture.toStdString() << " " << l.playPicture.toStdString();
}

Look LookOf(const TfrmVoiceProgress& d)
{
    return {d.RecordButton()->isEnabled(), d.PlayButton()->isEnabled(), d.SendButton()->isEnabled(), d.RecordPicture(),
            d.PlayPicture()};
}

// The four states the tests expect. Record stays enabled while recording and play while playing,
// because the same button also stops; the changed picture shows that. Send is enabled only when a
// finished recording exists and nothing is running.
const Look kIdle{true, false, false, "IDP_PNG_LUYIN", "IDP_PNG_PLAY"};
const Look kRecording{true, false, false, "IDP_PNG_LUYIN_STOP", "IDP_PNG_PLAY"};
const Look kRecorded{true, true, true, "IDP_PNG_LUYIN", "IDP_PNG_PLAY"};
const Look kPlaying{false, true, false, "IDP_PNG_LUYIN", "IDP_PNG_PLAY_STOP"};

// Rows of the canvas that hold a lime pixel.
QList<int> LimeRows(const QImage& canvas)
{
    QList<int> rows;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixelColor(x, y) == kLime) {
                rows.append(y);
                // One lime pixel is enough, so a row is listed once however much of the line lies
                // on it. A flat line in the middle therefore gives the single entry 90.
                break;
            }
    return rows;
}

TEST_F(VoiceProgressTest, StartsIdleWithAnEmptyWaveform)
{
    TfrmVoiceProgress dialog;
    EXPECT_EQ(LookOf(dialog), kIdle);
    EXPECT_EQ(dialog.SecondsLabel()->text(), "60");
    EXPECT_EQ(dialog.HintLabel()->text(), LoadResText(708));
    EXPECT_EQ(dialog.SendButton()->Caption(), LoadResText(397));
    EXPECT_EQ(dialog.windowTitle(), LoadResText(725));
    EXPECT_EQ(LimeRows(dialog.Canvas()), QList<int>{90});
    EXPECT_EQ(dialog.Countdown()->interval(), 1000);
    EXPECT_FALSE(dialog.Countdown()->isActive());
    EXPECT_TRUE(QFileInfo(g_DataFolder + "chatvoice").isDir());
    EXPECT_EQ(QFileInfo(dialog.BasePath()).fileName().size(), 36) << "a GUID key";
    // The result is -1 until a conversion has ended, then 1 for success or 0 for failure, as the
    // sending tests below show.
    EXPECT_EQ(dialog.ConvertResult(), -1);
    EXPECT_TRUE(dialog.GetAmrFile().isEmpty());
}

TEST_F(VoiceProgressTest, RecordingCountsDownAndDrawsEachBuffer)
{
    TfrmVoiceProgress dialog;
    dialog.RecordClick();
    EXPECT_EQ(LookOf(dialog), kRecording);
    // The starting click already takes the first second off, so the label goes from 60 to 59
    // before any tick.
    EXPECT_EQ(dialog.SecondsLabel()->text(), "59");
    EXPECT_TRUE(dialog.Countdown()->isActive());

    // 1024 samples are one full buffer. Feeding only queues it; the drawing happens when the
    // posted events are delivered on the next line.
    devices.Feed(std::vector<qint16>(1024, 16383));
    QCoreApplication::sendPostedEvents();
    // 90 - 16383 x 90 / 32767 = 46: a flat line there, after the rise from the middle.
    const QList<int> rows = LimeRows(dialog.Canvas());
    EXPECT_EQ(rows.first(), 46);
    EXPECT_EQ(rows.last(), 90);
    int flat = 0;
    // Counts the columns in which row 46 is lime. The few columns missing from the full width
    // leave room for the rise from the middle at the left edge.
    for (int x = 0; x < TfrmVoiceProgress::kCanvasWidth; ++x)
        flat += dialog.Canvas().pixelColor(x, 46) == kLime;
    EXPECT_GE(flat, 495);

    dialog.CountdownTick();
    EXPECT_EQ(dialog.SecondsLabel()->text(), "58");
    dialog.CountdownTick();
    EXPECT_EQ(dialog.SecondsLabel()->text(), "57");
    dialog.RecordClick();
    EXPECT_EQ(LookOf(dialog), kRecorded);
    EXPECT_EQ(dialog.SecondsLabel()->text(), "60");
    EXPECT_FALSE(dialog.Countdown()->isActive());
    // Stopping wipes the drawn wave and brings back the flat middle line, as in a new dialog.
    EXPECT_EQ(LimeRows(dialog.Canvas()), QList<int>{90});
    EXPECT_EQ(devices.inputsStopped, 1);
}

struct WaveCase {
    const char* name;
    int index, sample;
    QPoint at;
};

// Checks the mapping alone, without a dialog. The expected points agree with x = index x 500 /
// 1024 and y = 90 - sample x 90 / 32767, both cut toward zero.
class VoiceWavePoint : public ::testing::TestWithParam<WaveCase> {};

TEST_P(VoiceWavePoint, MapsSampleToCanvas)
{
    EXPECT_EQ(TfrmVoiceProgress::WavePoint(GetParam().index, GetParam().sample), GetParam().at);
}

// The pairs sit at the rounding edges. 364 x 90 / 32767 is just under 1 and stays on row 90, while
// 365 gives 1 and row 89. For -364 the cut toward zero also gives row 90, where rounding down
// would give 91. Index 1023 gives 499, the last column.
INSTANTIATE_TEST_SUITE_P(
    Samples, VoiceWavePoint,
    ::testing::Values(WaveCase{"loudest up", 0, 32767, {0, 0}}, WaveCase{"loudest down", 0, -32768, {0, 180}},
                      WaveCase{"silence", 0, 0, {0, 90}}, WaveCase{"middle sample", 512, 0, {250, 90}},
                      WaveCase{"last sample", 1023, 0, {499, 90}}, WaveCase{"small truncates", 1, 364, {0, 90}},
                      WaveCase{"just enough", 2, 365, {0, 89}}, WaveCase{"negative truncates", 3, -364, {1, 90}}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST_F(VoiceProgressTest, SendBeforeTheFirstTickIsTooShort)
{
    TfrmVoiceProgress dialog;
    // Half a second is 4000 samples and no tick, which is what makes the send refuse. The
    // recording itself exists, so the dialog is in its recorded state and not idle.
    Record(dialog, 0.5);
    dialog.SendClick();
    EXPECT_EQ(Told(), QStringList{LoadResText(707)});
    EXPECT_EQ(dialog.ConvertResult(), -1);
    EXPECT_FALSE(QFileInfo::exists(dialog.BasePath() + ".amr"));
    EXPECT_EQ(LookOf(dialog), kRecorded) << "the user may record again or play";
}

TEST_F(VoiceProgressTest, SendAfterATickConvertsAndCloses)
{
    TfrmVoiceProgress dialog;
    // Shown first, so that the later check for an invisible dialog proves that sending closed it.
    dialog.show();
    Record(dialog, 1.5);
    // Only whole buffers reach the file: 12000 samples hold 11 buffers of 1024, and the remaining
    // 736 are not in it.
    EXPECT_EQ(voicetest::PythonWave(dialog.WavPath()), (voicetest::WavFacts{8000, 1, 16, 11 * 1024}));
    dialog.SendClick();
    // The outcome comes back as a posted event, so the dialog closes here and not inside
    // SendClick.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(dialog.ConvertResult(), 1);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(dialog.GetAmrFile(), dialog.BasePath() + ".amr");
    TESV_NEED_TOOL("ffprobe");
    const auto probe =
        testsupport::Run(QStringLiteral("ffprobe"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                          QStringLiteral("stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
                          QStringLiteral("default=nw=1:nk=1"), dialog.GetAmrFile()});
    EXPECT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    EXPECT_EQ(probe.out.trimmed().split('\n'), (QList<QByteArray>{"amr_nb", "8000", "1"}));
    // AMR works in frames of 160 samples, 20 ms each. 11264 samples are 70.4 frames, so the
    // decoded length can differ by part of a frame.
    EXPECT_NEAR(double(voicetest::FfmpegSamples(dialog.GetAmrFile()).size()), 11 * 1024, 160);
}

TEST_F(VoiceProgressTest, FailedConversionClosesWithoutAFile)
{
    // A program that ends with a failure code whatever its arguments are. It replaces the
    // converter chosen in SetUp, and TearDown resets it.
    TThreadWavToAmr::SetConverterProgram(QStringLiteral("/bin/false"));
    TfrmVoiceProgress dialog;
    dialog.show();
    Record(dialog, 1.2);
    dialog.SendClick();
    // Checked before the events are delivered: while the outcome is on its way the button is off,
    // so a second click cannot start another conversion.
    EXPECT_FALSE(dialog.SendButton()->isEnabled());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog.ConvertResult(), 0);
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_TRUE(dialog.GetAmrFile().isEmpty());
}

TEST_F(VoiceProgressTest, RecordingLeftRunningStopsByItselfAfter59Seconds)
{
    TfrmVoiceProgress dialog;
    dialog.RecordClick();
    // The start shows 59 and every tick takes one off, so 58 ticks lead to 1 with the recording
    // still running. The 59th reaches 0 and stops it. The label then returns to 60 while
    // SecondsLeft stays at 0.
    for (int tick = 1; tick <= 58; ++tick)
        dialog.CountdownTick();
    EXPECT_EQ(dialog.SecondsLabel()->text(), "1");
    EXPECT_EQ(LookOf(dialog), kRecording);
    dialog.CountdownTick();
    EXPECT_EQ(LookOf(dialog), kRecorded);
    EXPECT_EQ(dialog.SecondsLabel()->text(), "60");
    EXPECT_FALSE(dialog.Countdown()->isActive());
    EXPECT_EQ(devices.inputsStopped, 1);
    EXPECT_EQ(dialog.SecondsLeft(), 0);
}

TEST_F(VoiceProgressTest, NoInputDeviceTellsAndStaysUsable)
{
    devices.haveInput = false;
    TfrmVoiceProgress dialog;
    dialog.RecordClick();
    EXPECT_EQ(Told(), QStringList{LoadResText(706)});
    EXPECT_EQ(LookOf(dialog), kIdle);
    EXPECT_FALSE(dialog.Countdown()->isActive());

    // The second way to fail: a device is present but does not start. The dialog must tell the
    // user again and fall back to idle, not stay half started.
    devices.inputStarts = false;
    devices.haveInput = true;
    dialog.RecordClick();
    EXPECT_EQ(Told().size(), 2);
    EXPECT_EQ(LookOf(dialog), kIdle);

    // After two failures the same dialog can still record, so neither failed start left anything
    // behind that blocks the next one.
    devices.inputStarts = true;
    dialog.RecordClick();
    EXPECT_EQ(LookOf(dialog), kRecording);
}

TEST_F(VoiceProgressTest, TheSoundServerOfThisMachineHasNeitherInputNorOutput)
{
    testsupport::TempHome home;
    QDir().mkpath(LogFolder());
    g_PrintLog = 1;
    // A scope guard that switches logging off on every way out, including the skip and a failed
    // assertion. The address of home only serves as a non-null pointer, because unique_ptr does
    // not call its deleter for null.
    const std::unique_ptr<void, void (*)(void*)> logOff(&home, [](void*) { g_PrintLog = 0; });
    IVoiceDevices* sound = LoadVoiceModule(testsupport::BinaryPath(QStringLiteral(TESV_VOICE_MODULE)));
    ASSERT_NE(sound, nullptr);
    VoicePcmFormat format;
    // The failures below need a machine without an input, so one that has an input skips the test.
    // The fakes are still installed at this point.
    if (sound->NewInput()->Open(format))
        GTEST_SKIP() << "this machine has a sound input";
    TfrmVoiceProgress dialog;
    // Recorded through the fakes, then the real module takes over. This way the failing clicks
    // meet an existing recording and must leave its state and its file alone: one second is 8000
    // samples, or 7 whole buffers.
    Record(dialog, 1.0);
    SetVoiceDevices(sound);
    dialog.RecordClick();
    EXPECT_EQ(Told(), QStringList{LoadResText(706)});
    EXPECT_EQ(LookOf(dialog), kRecorded);
    dialog.PlayClick();
    EXPECT_EQ(Told(), (QStringList{LoadResText(706), LoadResText(706)}));
    EXPECT_EQ(LookOf(dialog), kRecorded);
    EXPECT_EQ(voicetest::PythonWave(dialog.WavPath()), (voicetest::WavFacts{8000, 1, 16, 7 * 1024}))
        << "the failed start left the recording as it was";
    // Puts the fixture's fakes back. The checks since the switch are all EXPECT, so a failing one
    // still lets the test reach this line.
    SetVoiceDevices(&devices);
    const QString log = QString::fromUtf8(testsupport::ReadFile(LogFolder() + "tesvariPersonClient.txt"));
    // The record click and the play click both failed on the missing device, yet the log may hold
    // the line only once.
    EXPECT_EQ(log.count(QStringLiteral(": voice: no sound device\n")), 1) << "said once: " << log.toStdString();
}

TEST_F(VoiceProgressTest, PlaysStopsAndEnds)
{
    TfrmVoiceProgress dialog;
    Record(dialog, 1.0);
    dialog.PlayClick();
    EXPECT_EQ(LookOf(dialog), kPlaying);
    EXPECT_EQ(devices.played, kVoiceFormat);
    // The samples begin at byte 48 of the file, so the output must get everything after that and
    // none of the header.
    EXPECT_EQ(devices.playedSamples, testsupport::ReadFile(dialog.WavPath()).mid(48));

    dialog.PlayClick();
    EXPECT_EQ(LookOf(dialog), kRecorded);
    EXPECT_EQ(devices.outputsStopped, 1);

    dialog.PlayClick();
    // Calling an empty function would throw, so the test first makes sure that the output has set
    // one. The call stands for the device running out of samples.
    ASSERT_TRUE(devices.drain);
    devices.drain();
    EXPECT_EQ(LookOf(dialog), kPlaying) << "the end arrives as a message";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(LookOf(dialog), kRecorded);
    EXPECT_FALSE(dialog.Playing());

    devices.haveOutput = false;
    dialog.PlayClick();
    EXPECT_EQ(Told(), QStringList{LoadResText(706)});
    EXPECT_EQ(LookOf(dialog), kRecorded);
}

TEST_F(VoiceProgressTest, BufferArrivingAfterTheRecordingStoppedDrawsNothing)
{
    TfrmVoiceProgress dialog;
    dialog.RecordClick();
    devices.Feed(std::vector<qint16>(1024, 32767));  // queued, not yet drawn
    // Stops while the buffer is still queued. Drawn anyway, its samples of 32767 would put lime on
    // row 0.
    dialog.RecordClick();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(LimeRows(dialog.Canvas()), QList<int>{90});

    // Nor into the next recording.
    dialog.RecordClick();
    devices.Feed(std::vector<qint16>(1024, 32767));
    dialog.RecordClick();
    // A new recording is running when the old buffer is delivered, so asking only whether a
    // recording is on would let it through. The buffer has to be matched to the recording it came
    // from.
    dialog.RecordClick();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(LimeRows(dialog.Canvas()), QList<int>{90});
}

TEST_F(VoiceProgressTest, ClosingStopsRecorderAndPlayer)
{
    {
        TfrmVoiceProgress dialog;
        dialog.show();
        dialog.RecordClick();
        // Closing the dialog in mid recording must stop the input and the countdown. The count is
        // read inside this block, before the second dialog adds a recording of its own.
        dialog.done(2);
        EXPECT_EQ(devices.inputsStopped, 1);
        EXPECT_FALSE(dialog.Countdown()->isActive());
    }
    {
        TfrmVoiceProgress dialog;
        Record(dialog, 1.0);
        // Left playing on purpose: the dialog is destroyed at the end of the block without being
        // closed, and its destruction alone has to stop the output.
        dialog.PlayClick();
    }
    EXPECT_EQ(devices.outputsStopped, 1);
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class VoiceProgressLook : public VoiceProgressTest, public ::testing::WithParamInterface<QString> {};

TEST_P(VoiceProgressLook, RecordingDialogInEveryLanguage)
{
    testsupport::LanguageScope language(GetParam());
    TfrmVoiceProgress dialog;
    dialog.RecordClick();
    std::vector<qint16> wave = wavtest::Tone(1024);
    // Three times the tone, for a wave that is clearly visible. The product fits qint16 only while
    // the tone's peak is at most 10922.
    for (auto& s : wave)
        s = qint16(s * 3);
    devices.Feed(wave);
    QCoreApplication::sendPostedEvents();
    dialog.CountdownTick();
    const QImage shot = testsupport::Screenshot(dialog, "voiceprogress_" + GetParam());
    const QPoint content = dialog.ContentArea()->mapTo(&dialog, QPoint(0, 0));
    // The canvas lies at (8, 9) in the content area and has 500 x 180 = 90000 pixels. The lime
    // share of 0.005 is 450 of them, a little less than one line across the full width.
    const QRect canvas(content + QPoint(8, 9), QSize(500, 180));
    EXPECT_GT(testsupport::ColourShare(shot, canvas, Qt::black), 0.8);
    EXPECT_GT(testsupport::ColourShare(shot, canvas, kLime), 0.005);
    // The label's words fit its box.
    QLabel* hint = dialog.HintLabel();
    // Measures the wrapped text at the label's own width. The height of 1000 is only a generous
    // limit, so the result is the height the words really need.
    const QRect need =
        hint->fontMetrics().boundingRect(QRect(0, 0, hint->width(), 1000), Qt::TextWordWrap, hint->text());
    EXPECT_LE(need.height(), hint->height()) << hint->text().toStdString();
    EXPECT_LE(need.width(), hint->width());
    // Send fits its caption, and the two picture buttons show their pictures.
    TButtonLabel* send = dialog.SendButton();
    EXPECT_LE(send->Label()->fontMetrics().horizontalAdvance(send->Caption()), send->width() - 4);
    for (TPanelImage* panel : {dialog.RecordButton(), dialog.PlayButton()}) {
        const QRect area(panel->mapTo(&dialog, QPoint(0, 0)), panel->size());
        // An area at least nine tenths near white would mean an empty button.
        EXPECT_LT(testsupport::ColourShare(shot, area, Qt::white, 8), 0.9) << "a picture on the button";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, VoiceProgressLook, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const auto& info) { return testsupport::CaseName(info.param.toStdString()); });

}  // namespace
