#pragma once
#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QSlider;

// Asks the JPEG quality for a picture that is too large: the picture, a preview at the chosen
// quality and both sizes.
class TfrmImgQuality : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImgQuality(QWidget* owner = nullptr);

    // The picture to compress and its size in bytes before compression.
    void SetPicture(const QImage& picture, qint64 bytes);
    int Quality() const { return quality_; }
    // The picture stored as JPEG at `quality`.
    static QByteArray CompressJpeg(const QImage& picture, int quality);

    // 预览: the preview and its size at the current quality.
    void Preview();

    QSlider* TrackBar() const { return qualityBar_; }
    QLabel* QualityLabel() const { return qualityLabel_; }
    QLabel* OriginalSize() const { return originalSizeLabel_; }
    QLabel* PreviewSize() const { return previewSizeLabel_; }
    QLabel* PreviewImage() const { return previewImage_; }
    QPushButton* PreviewButton() const { return previewButton_; }
    QPushButton* OkButton() const { return okButton_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage jpeg_;
    // The last preview, fitted again when the dialog's height changes.
    QImage preview_;
    int quality_ = 30;
    QSlider* qualityBar_;
    QLabel* qualityLabel_;
    QLabel* previewSizeLabel_;
    QLabel* originalSizeLabel_;
    QLabel* originalImage_;
    QLabel* previewImage_;
    QPushButton* okButton_;
    QPushButton* previewButton_;
};
