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

    void RecordClick();
    void PlayClick();
    void SendClick();
    void CountdownTick();

    const QImage& Canvas() const { return canvas_; }
    QLabel* SecondsLabel() const { return secondsLabel_; }
    QLabel* HintLabel() const { return hintLabel_; }
    TPanelImage* RecordButton() const { return recordButton_; }
    TPanelImage* PlayButton() const { return playButton_; }
    TButtonLabel* SendButton() const { return sendButton_; }
    QTimer* Countdown() { return &countdown_; }
    int SecondsLeft() const { return secondsLeft_; }
    bool Recording() const { return recording_; }
    bool Playing() const { return playing_; }
    // The picture a panel shows now, by its skin name.
    QString RecordPicture() const { return recordPicture_; }
    QString PlayPicture() const { return playPicture_; }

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
    bool recording_ = false;
    bool playing_ = false;
    int secondsLeft_ = 0;
    QString recordPicture_;
    QString playPicture_;
    QImage canvas_;
    QTimer countdown_;
    QLabel* waveImage_;
    QLabel* secondsLabel_;
    QLabel* hintLabel_;
    TPanelImage* recordButton_;
    TPanelImage* playButton_;
    TButtonLabel* sendButton_;
};
