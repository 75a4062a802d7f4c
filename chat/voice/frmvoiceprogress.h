#pragma once
#include "shell/base/baseform.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <memory>

class QLabel;
class TButtonLabel;
class TPanelImage;
class TThreadWavToAmr;
class TVoiceRecord;

// The modal voice recording dialog of the chat boxes: records at most 59 seconds (counted
// down), shows the waveform of every buffer, plays the recording back and, on send, converts
// it to AMR. Afterwards the caller reads ConvertResult and GetAmrFile; the modal result is 1
// when the AMR file was made, else 2.
class TfrmVoiceProgress final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int kCanvasWidth = 500;
    static constexpr int kCanvasHeight = 180;

    explicit TfrmVoiceProgress(QWidget* owner = nullptr);
    ~TfrmVoiceProgress() override;

    // Base + ".amr" once the conversion gave 1, else empty.
    QString GetAmrFile() const;
    // -1 until the converter reports, then its result (1 converted).
    int ConvertResult() const { return convertResult_; }
    QString BasePath() const { return basePath_; }
    QString WavPath() const { return wavPath_; }

    // Where sample `index` of a 1024-sample buffer with value `sample` is drawn.
    static QPoint WavePoint(int index, int sample);

    void PanelImage1Click();
    void PanelImage3Click();
    void Label3Click();
    void Timer1Timer();

    const QImage& Canvas() const { return canvas_; }
    QLabel* Image1() const { return image1_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    TPanelImage* PanelImage1() const { return panelImage1_; }
    TPanelImage* PanelImage3() const { return panelImage3_; }
    TButtonLabel* Label3() const { return label3_; }
    QTimer* Timer1() { return &timer1_; }
    int Timer1Tag() const { return timer1Tag_; }
    int PanelImage1Tag() const { return panelImage1Tag_; }
    int PanelImage3Tag() const { return panelImage3Tag_; }
    // The picture a panel shows now, by its skin name.
    QString PanelImage1Picture() const { return panelImage1Picture_; }
    QString PanelImage3Picture() const { return panelImage3Picture_; }

    void done(int result) override;

protected:
    void Dispatch(WinMsgEvent& msg) override;
    void WMThreadDone(WinMsgEvent& msg) override;

private:
    void ClearWave();
    void DrawWave(const std::vector<qint16>& samples);
    void ShowCanvas();
    void SetPanelPicture(TPanelImage* panel, QString& shown, const QString& name);
    void PlayEnded();
    void StopRecorder();
    void StopPlayer();

    std::unique_ptr<TVoiceRecord> recorder_;
    std::shared_ptr<TThreadWavToAmr> converter_;
    QString basePath_;
    QString wavPath_;
    int convertResult_ = -1;
    int panelImage1Tag_ = 0;
    int panelImage3Tag_ = 0;
    int timer1Tag_ = 0;
    QString panelImage1Picture_;
    QString panelImage3Picture_;
    QImage canvas_;
    QTimer timer1_;
    QLabel* image1_;
    QLabel* label1_;
    QLabel* label2_;
    TPanelImage* panelImage1_;
    TPanelImage* panelImage3_;
    TButtonLabel* label3_;
};
