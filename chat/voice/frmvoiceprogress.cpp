/*
 * Records a voice clip of about a minute at most, plays it back and converts it for sending.
 * RecordClick starts and stops a recorder whose buffers return through Dispatch to be drawn as a
 * wave, and CountdownTick ends a recording that runs out of time. SendClick starts a converter on
 * the same base path; its end arrives in WMThreadDone, which closes the dialog, and GetAmrFile
 * gives the path after a success. The recording_ and playing_ flags decide what the next click
 * does, and the buttons are enabled to match.
 */
#include "chat/voice/frmvoiceprogress.h"

#include "chat/voice/voiceplayer.h"
#include "chat/voice/voicerecord.h"
#include "core/data/tdm.h"
#include "core/store/guidkey.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/winmsg/winmsgids.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/panelimage.h"
#include "work/workers/threadwavtoamr.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kWidth = 517;
constexpr int kVoiceProgressHeight = 252;
constexpr int kBufferSamples = 1024;
constexpr int kMiddle = TfrmVoiceProgress::kCanvasHeight / 2;
// Countdown's count when recording starts: the first tick shows 58, the label already 59.
constexpr int kSecondsLeftAtFirstTick = 58;

const QString kRecord = QStringLiteral("IDP_PNG_LUYIN");
const QString kRecordStop = QStringLiteral("IDP_PNG_LUYIN_STOP");
const QString kPlay = QStringLiteral("IDP_PNG_PLAY");
const QString kPlayStop = QStringLiteral("IDP_PNG_PLAY_STOP");
constexpr int kRecordName = 5208;
constexpr int kPlayName = 150;
constexpr int kStopName = 151;

// A disabled button keeps its picture, faded to grey.
QPixmap Faded(const QPixmap& picture)
{
    QImage grey = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(line[x]);
            // Format_ARGB32 is not premultiplied, so grey and alpha can be set independently: an
            // opaque pixel's alpha of 255 becomes 85.
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 3);
        }
    }
    return QPixmap::fromImage(grey);
}

TPanelImage* ImagePanel(QWidget* parent, const QRect& geometry)
{
    auto* panel = new TPanelImage(parent);
    panel->setGeometry(geometry);
    // Frame and face both white; the 2-pixel frame shows only under the mouse.
    panel->SetColorLeave(Qt::white);
    panel->SetColorLeave(Qt::white);
    panel->SetBorderEnterWidth(2);
    panel->SetCenter(true);
    panel->setCursor(Qt::PointingHandCursor);
    return panel;
}

}  // namespace

TfrmVoiceProgress::TfrmVoiceProgress(QWidget* owner) : TBaseForm(owner)
{
    resize(kWidth, kVoiceProgressHeight);
    setFont(boxlook::YaHei(12));
    auto* body = new QWidget(this);
    body->setGeometry(0, 0, kWidth, kVoiceProgressHeight);
    boxlook::Paint(body, Qt::white);

    waveImage_ = new QLabel(body);
    waveImage_->setGeometry(8, 9, kCanvasWidth, kCanvasHeight);
    waveImage_->setScaledContents(true);
    hintLabel_ = new QLabel(body);
    hintLabel_->setGeometry(8, 196, 235, 40);
    hintLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hintLabel_->setWordWrap(true);
    secondsLabel_ = new QLabel(QStringLiteral("60"), body);
    secondsLabel_->setGeometry(254, 204, 40, 26);
    secondsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    recordButton_ = ImagePanel(body, QRect(297, 192, 48, 48));
    playButton_ = ImagePanel(body, QRect(369, 192, 48, 48));
    sendButton_ = new TButtonLabel(body);
    sendButton_->setGeometry(440, 204, 68, 26);
    sendButton_->setCursor(Qt::PointingHandCursor);
    connect(recordButton_, &TPanelImage::OnClick, this, &TfrmVoiceProgress::RecordClick);
    connect(playButton_, &TPanelImage::OnClick, this, &TfrmVoiceProgress::PlayClick);
    connect(sendButton_, &TButtonLabel::OnClick, this, &TfrmVoiceProgress::SendClick);
    countdown_.setInterval(1000);
    connect(&countdown_, &QTimer::timeout, this, &TfrmVoiceProgress::CountdownTick);

    sendButton_->SetCaption(LoadResText(397));
    hintLabel_->setText(LoadResText(708));
    setWindowTitle(LoadResText(725));
    SetTitle(windowTitle());

    // One new name per dialog: the recording gets it with .wav, the converted clip with .amr, and
    // a second recording reuses it.
    const QString folder = g_DataFolder + QStringLiteral("chatvoice/");
    QDir().mkpath(folder);
    basePath_ = folder + NewGuidKey();

    SetPanelPicture(recordButton_, recordPicture_, kRecord);
    SetPanelPicture(playButton_, playPicture_, kPlay);
    recordButton_->SetEnabledEx(true);
    // There is nothing to play or send yet; wavPath_ is set by the first recording.
    playButton_->SetEnabledEx(false);
    sendButton_->SetEnabledEx(false);
    // The canvas has to exist before ClearWave paints on it.
    canvas_ = QImage(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    ClearWave();
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmVoiceProgress::~TfrmVoiceProgress()
{
    StopRecorder();
    StopPlayer();
}

QString TfrmVoiceProgress::GetAmrFile() const
{
    return convertResult_ == 1 ? basePath_ + QStringLiteral(".amr") : QString();
}

QPoint TfrmVoiceProgress::WavePoint(int index, int sample)
{
    // Index 512 lies at half the width. Sample 0 falls on the middle line, 32767 at y = 0 and
    // -32768 at 2 * kMiddle, so louder samples reach further from the middle.
    return {index * kCanvasWidth / kBufferSamples, kMiddle - sample * kMiddle / 32767};
}

void TfrmVoiceProgress::SetPanelPicture(TPanelImage* panel, QString& shown, const QString& name)
{
    const QPixmap picture = SkinPixmap(name);
    panel->SetPicDisable(Faded(picture));
    panel->SetPicture(picture);
    // The picture says what a click does; the name says it to a screen reader.
    panel->Image()->setAccessibleName(LoadResText(name == kRecord     ? kRecordName
                                                      : name == kPlay ? kPlayName
                                                                      : kStopName));
    if (!panel->isEnabled())
        panel->SetEnabledEx(false);
    shown = name;
}

void TfrmVoiceProgress::ShowCanvas()
{
    waveImage_->setPixmap(QPixmap::fromImage(canvas_));
}

void TfrmVoiceProgress::ClearWave()
{
    canvas_.fill(Qt::black);
    QPainter p(&canvas_);
    p.setPen(QPen(QColor(0, 255, 0), 1));
    p.drawLine(0, kMiddle, kCanvasWidth, kMiddle);
    p.end();
    ShowCanvas();
}

void TfrmVoiceProgress::DrawWave(const std::vector<qint16>& samples)
{
    canvas_.fill(Qt::black);
    QPainter p(&canvas_);
    p.setPen(QPen(QColor(0, 255, 0), 1));
    // The line starts at the middle of the left edge and runs from sample to sample. Samples past
    // kBufferSamples are ignored, and a shorter buffer leaves the right part black.
    QPoint from(0, kMiddle);
    for (int i = 0; i < int(samples.size()) && i < kBufferSamples; ++i) {
        const QPoint to = WavePoint(i, samples[size_t(i)]);
        p.drawLine(from, to);
        from = to;
    }
    p.end();
    ShowCanvas();
}

void TfrmVoiceProgress::StopRecorder()
{
    // A repeated call finds null and does nothing, so the click handlers, done and the destructor
    // can each call this without checking.
    if (recorder_)
        recorder_->Stop();
    recorder_.reset();
}

void TfrmVoiceProgress::StopPlayer()
{
    // The player is shared, so it is stopped only while it plays for this window; playback for
    // another window goes on.
    if (VoicePlayer().PlayingFor() == Id())
        VoicePlayer().Stop();
}

void TfrmVoiceProgress::RecordClick()
{
    // Does nothing when a recording is about to start. When one is running, it ends the recorder
    // before the play and send buttons are enabled.
    StopRecorder();
    if (recording_) {
        SetPanelPicture(recordButton_, recordPicture_, kRecord);
        playButton_->SetEnabledEx(true);
        sendButton_->SetEnabledEx(true);
        recording_ = false;
        ClearWave();
        countdown_.stop();
        secondsLabel_->setText(QStringLiteral("60"));
        return;
    }
    wavPath_ = basePath_ + QStringLiteral(".wav");
    recorder_ = std::make_unique<TVoiceRecord>(wavPath_, Id());
    // Success is 1 from Open but 0 from Start, and Start is not called if Open failed. The flag
    // and the buttons are still unchanged when the error box shows.
    if (recorder_->Open() != 1 || recorder_->Start() != 0) {
        recorder_.reset();
        ShowInfoBox(this, QString(), LoadResText(706), 0);
        return;
    }
    playButton_->SetEnabledEx(false);
    sendButton_->SetEnabledEx(false);
    recording_ = true;
    SetPanelPicture(recordButton_, recordPicture_, kRecordStop);
    secondsLeft_ = kSecondsLeftAtFirstTick;
    countdown_.start();
    secondsLabel_->setText(QStringLiteral("59"));
}

void TfrmVoiceProgress::CountdownTick()
{
    // The label shows 59 at the start, 58 at the first tick and 1 at the 58th, which leaves
    // secondsLeft_ at 0. The 59th tick ends the recording, about 59 seconds after it began.
    if (secondsLeft_ >= 1) {
        secondsLabel_->setText(QString::number(secondsLeft_));
        --secondsLeft_;
        return;
    }
    countdown_.stop();
    secondsLabel_->setText(QStringLiteral("0"));
    // Brings the dialog to the same state as a stop by hand in RecordClick, so a change to one has
    // to be made in the other.
    StopRecorder();
    ClearWave();
    SetPanelPicture(recordButton_, recordPicture_, kRecord);
    playButton_->SetEnabledEx(true);
    sendButton_->SetEnabledEx(true);
    recording_ = false;
    secondsLabel_->setText(QStringLiteral("60"));
}

void TfrmVoiceProgress::PlayClick()
{
    if (playing_) {
        StopPlayer();
        recordButton_->SetEnabledEx(true);
        sendButton_->SetEnabledEx(true);
        SetPanelPicture(playButton_, playPicture_, kPlay);
        playing_ = false;
        return;
    }
    // The flag and the buttons change after Play has succeeded, so a failure leaves the dialog
    // ready for another try.
    if (!VoicePlayer().Play(wavPath_, Id())) {
        ShowInfoBox(this, QString(), LoadResText(706), 0);
        return;
    }
    recordButton_->SetEnabledEx(false);
    sendButton_->SetEnabledEx(false);
    SetPanelPicture(playButton_, playPicture_, kPlayStop);
    playing_ = true;
}

void TfrmVoiceProgress::PlayEnded()
{
    recordButton_->SetEnabledEx(true);
    sendButton_->SetEnabledEx(true);
    SetPanelPicture(playButton_, playPicture_, kPlay);
    // Cleared before StopPlayer, so that a further notice would find playing_ false and not lead
    // back here.
    playing_ = false;
    StopPlayer();
}

void TfrmVoiceProgress::SendClick()
{
    StopRecorder();
    // No tick has come since the recording began, so it is shorter than about a second and is
    // refused. After one tick secondsLeft_ is 57 and the clip can be sent.
    if (secondsLeft_ >= kSecondsLeftAtFirstTick) {
        ShowInfoBox(this, QString(), LoadResText(707), 0);
        return;
    }
    // Keeps a second click from starting another converter on the same files.
    sendButton_->SetEnabledEx(false);
    // Held in a member because WMThreadDone compares its RecordAddress with the message. It is
    // given the base path without an extension.
    converter_ = std::make_shared<TThreadWavToAmr>();
    converter_->SetReplyWindow(Id());
    converter_->SetFileName(basePath_);
    converter_->Resume();
}

void TfrmVoiceProgress::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::voicerec::WM_VOICE_BUFFER) {
        // A buffer of a recorder that has been stopped since is not drawn.
        if (recorder_ && quint64(msg.wParam) == recorder_->Serial())
            if (const VoiceBuffer* samples = msg.payload.Get<VoiceBuffer>())
                DrawWave(*samples);
        return;
    }
    if (msg.msg == winmsg::voicerec::MM_MCINOTIFY) {
        // A notice that comes after a stop by hand finds playing_ false and is ignored.
        if (msg.wParam == 1 && playing_)
            PlayEnded();
        return;
    }
    TBaseForm::Dispatch(msg);
}

void TfrmVoiceProgress::WMThreadDone(WinMsgEvent& msg)
{
    TBaseForm::WMThreadDone(msg);
    // Acts on the message of this dialog's own converter; any other thread's end is left to the
    // base class, called above.
    if (!converter_ || msg.wParam != converter_->RecordAddress())
        return;
    // Stored before the dialog closes, as GetAmrFile depends on it. A result of 1 closes the
    // dialog with 1, any other with 2.
    convertResult_ = int(msg.lParam);
    done(convertResult_ == 1 ? 1 : 2);
}

void TfrmVoiceProgress::done(int result)
{
    // Recorder, player and timer stop before the base class closes the dialog, so none of them
    // goes on working for a closed one.
    StopRecorder();
    StopPlayer();
    countdown_.stop();
    TBaseForm::done(result);
}
