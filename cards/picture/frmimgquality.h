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

    QSlider* TrackBar() const { return trackBar1_; }
    QLabel* QualityLabel() const { return label2_; }
    QLabel* OriginalSize() const { return label6_; }
    QLabel* PreviewSize() const { return label4_; }
    QLabel* PreviewImage() const { return image2_; }
    QPushButton* PreviewButton() const { return button2_; }
    QPushButton* OkButton() const { return button1_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage jpeg_;
    int quality_ = 30;
    QSlider* trackBar1_;
    QLabel* label2_;
    QLabel* label4_;
    QLabel* label6_;
    QLabel* image1_;
    QLabel* image2_;
    QPushButton* button1_;
    QPushButton* button2_;
};
