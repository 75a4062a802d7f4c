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

#include <QDir>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kWidth = 517;
constexpr int kVoiceProgressHeight = 252;
constexpr int kBufferSamples = 1024;
constexpr int kMiddle = TfrmVoiceProgress::kCanvasHeight / 2;
// Timer1's count when recording starts: the first tick shows 58, the label already 59.
constexpr int kFirstTag = 58;

const QString kRecord = QStringLiteral("IDP_PNG_LUYIN");
const QString kRecordStop = QStringLiteral("IDP_PNG_LUYIN_STOP");
const QString kPlay = QStringLiteral("IDP_PNG_PLAY");
const QString kPlayStop = QStringLiteral("IDP_PNG_PLAY_STOP");

// A disabled button keeps its picture, faded to grey.
QPixmap Faded(const QPixmap& picture)
{
    QImage grey = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(line[x]);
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
    auto* panel1 = new QWidget(this);
    panel1->setGeometry(0, 0, kWidth, kVoiceProgressHeight);
    boxlook::Paint(panel1, Qt::white);

    image1_ = new QLabel(panel1);
    image1_->setGeometry(8, 9, kCanvasWidth, kCanvasHeight);
    image1_->setScaledContents(true);
    label2_ = new QLabel(panel1);
    label2_->setGeometry(8, 196, 235, 40);
    label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label2_->setWordWrap(true);
    label1_ = new QLabel(QStringLiteral("60"), panel1);
    label1_->setGeometry(254, 204, 40, 26);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panelImage1_ = ImagePanel(panel1, QRect(297, 192, 48, 48));
    panelImage3_ = ImagePanel(panel1, QRect(369, 192, 48, 48));
    label3_ = new TButtonLabel(panel1);
    label3_->setGeometry(440, 204, 68, 26);
    label3_->setCursor(Qt::PointingHandCursor);
    connect(panelImage1_, &TPanelImage::OnClick, this, &TfrmVoiceProgress::PanelImage1Click);
    connect(panelImage3_, &TPanelImage::OnClick, this, &TfrmVoiceProgress::PanelImage3Click);
    connect(label3_, &TButtonLabel::OnClick, this, &TfrmVoiceProgress::Label3Click);
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &TfrmVoiceProgress::Timer1Timer);

    label3_->SetCaption(LoadResText(397));
    label2_->setText(LoadResText(708));
    setWindowTitle(LoadResText(725));
    SetTitle(windowTitle());

    const QString folder = g_DataFolder + QStringLiteral("chatvoice/");
    QDir().mkpath(folder);
    basePath_ = folder + NewGuidKey();

    SetPanelPicture(panelImage1_, panelImage1Picture_, kRecord);
    SetPanelPicture(panelImage3_, panelImage3Picture_, kPlay);
    panelImage1_->SetEnabledEx(true);
    panelImage3_->SetEnabledEx(false);
    label3_->SetEnabledEx(false);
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
    return {index * kCanvasWidth / kBufferSamples, kMiddle - sample * kMiddle / 32767};
}

void TfrmVoiceProgress::SetPanelPicture(TPanelImage* panel, QString& shown, const QString& name)
{
    const QPixmap picture = SkinPixmap(name);
    panel->SetPicDisable(Faded(picture));
    panel->SetPicture(picture);
    if (!panel->isEnabled())
        panel->SetEnabledEx(false);
    shown = name;
}

void TfrmVoiceProgress::ShowCanvas()
{
    image1_->setPixmap(QPixmap::fromImage(canvas_));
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
    if (recorder_)
        recorder_->Stop();
    recorder_.reset();
}

void TfrmVoiceProgress::StopPlayer()
{
    if (VoicePlayer().PlayingFor() == Id())
        VoicePlayer().Stop();
}

void TfrmVoiceProgress::PanelImage1Click()
{
    StopRecorder();
    if (panelImage1Tag_ == 1) {
        SetPanelPicture(panelImage1_, panelImage1Picture_, kRecord);
        panelImage3_->SetEnabledEx(true);
        label3_->SetEnabledEx(true);
        panelImage1Tag_ = 0;
        ClearWave();
        timer1_.stop();
        label1_->setText(QStringLiteral("60"));
        return;
    }
    wavPath_ = basePath_ + QStringLiteral(".wav");
    recorder_ = std::make_unique<TVoiceRecord>(wavPath_, Id());
    if (recorder_->Open() != 1 || recorder_->Start() != 0) {
        recorder_.reset();
        ShowInfoBox(this, QString(), LoadResText(706), 0);
        return;
    }
    panelImage3_->SetEnabledEx(false);
    label3_->SetEnabledEx(false);
    panelImage1Tag_ = 1;
    SetPanelPicture(panelImage1_, panelImage1Picture_, kRecordStop);
    timer1Tag_ = kFirstTag;
    timer1_.start();
    label1_->setText(QStringLiteral("59"));
}

void TfrmVoiceProgress::Timer1Timer()
{
    if (timer1Tag_ >= 1) {
        label1_->setText(QString::number(timer1Tag_));
        --timer1Tag_;
        return;
    }
    timer1_.stop();
    label1_->setText(QStringLiteral("0"));
    StopRecorder();
    ClearWave();
    SetPanelPicture(panelImage1_, panelImage1Picture_, kRecord);
    panelImage3_->SetEnabledEx(true);
    label3_->SetEnabledEx(true);
    panelImage1Tag_ = 0;
    label1_->setText(QStringLiteral("60"));
}

void TfrmVoiceProgress::PanelImage3Click()
{
    if (panelImage3Tag_ == 1) {
        StopPlayer();
        panelImage1_->SetEnabledEx(true);
        label3_->SetEnabledEx(true);
        SetPanelPicture(panelImage3_, panelImage3Picture_, kPlay);
        panelImage3Tag_ = 0;
        return;
    }
    if (!VoicePlayer().Play(wavPath_, Id())) {
        ShowInfoBox(this, QString(), LoadResText(706), 0);
        return;
    }
    panelImage1_->SetEnabledEx(false);
    label3_->SetEnabledEx(false);
    SetPanelPicture(panelImage3_, panelImage3Picture_, kPlayStop);
    panelImage3Tag_ = 1;
}

void TfrmVoiceProgress::PlayEnded()
{
    panelImage1_->SetEnabledEx(true);
    label3_->SetEnabledEx(true);
    SetPanelPicture(panelImage3_, panelImage3Picture_, kPlay);
    panelImage3Tag_ = 0;
    StopPlayer();
}

void TfrmVoiceProgress::Label3Click()
{
    StopRecorder();
    if (timer1Tag_ >= kFirstTag) {
        ShowInfoBox(this, QString(), LoadResText(707), 0);
        return;
    }
    label3_->SetEnabledEx(false);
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
        if (msg.wParam == 1 && panelImage3Tag_ == 1)
            PlayEnded();
        return;
    }
    TBaseForm::Dispatch(msg);
}

void TfrmVoiceProgress::WMThreadDone(WinMsgEvent& msg)
{
    TBaseForm::WMThreadDone(msg);
    if (!converter_ || msg.wParam != converter_->RecordAddress())
        return;
    convertResult_ = int(msg.lParam);
    done(convertResult_ == 1 ? 1 : 2);
}

void TfrmVoiceProgress::done(int result)
{
    StopRecorder();
    StopPlayer();
    timer1_.stop();
    TBaseForm::done(result);
}
