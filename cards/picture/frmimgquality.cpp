#include "cards/picture/frmimgquality.h"

#include "cards/picture/picturemath.h"
#include "core/text/restext.h"
#include "shell/controls/focusedbutton.h"

#include <QBuffer>
#include <QFrame>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

QLabel* Caption(QWidget* parent, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

// A lowered frame holding a label that shows its picture centred and scaled down to fit.
QLabel* ImagePanel(QWidget* parent, const QString& name, QPoint at)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(at.x(), at.y(), 286, 355);
    auto* image = new QLabel(panel);
    image->setAlignment(Qt::AlignCenter);
    image->setGeometry(panel->contentsRect());
    return image;
}

void ShowFitted(QLabel* label, const QImage& image)
{
    const QSize room = label->size();
    const QImage shown = image.width() > room.width() || image.height() > room.height()
        ? image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : image;
    label->setPixmap(QPixmap::fromImage(shown));
}

}  // namespace

TfrmImgQuality::TfrmImgQuality(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(LoadCardResText(10128));
    setFixedSize(602, 429);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(13);
    setFont(font);

    const QLabel* label1 = Caption(this, LoadCardResText(10115), {11, 10});
    trackBar1_ = new QSlider(Qt::Horizontal, this);
    trackBar1_->setObjectName(QStringLiteral("TrackBar1"));
    trackBar1_->setRange(0, 95);
    trackBar1_->setValue(quality_);
    trackBar1_->setTickPosition(QSlider::NoTicks);
    // The caption may be wider in other languages: the bar starts after it.
    const int barLeft = std::max(85, label1->geometry().right() + 6);
    trackBar1_->setGeometry(barLeft, 11, 385 - barLeft, 25);
    label2_ = Caption(this, QStringLiteral("30%"), {389, 12});
    label2_->setObjectName(QStringLiteral("Label2"));
    const QLabel* label5 = Caption(this, LoadCardResText(10117), {11, 37});
    label6_ = Caption(this, QString(), {std::max(60, label5->geometry().right() + 6), 36});
    label6_->setObjectName(QStringLiteral("Label6"));
    const QLabel* label3 = Caption(this, LoadCardResText(10118), {304, 37});
    label4_ = Caption(this, QString(), {std::max(372, label3->geometry().right() + 6), 37});
    label4_->setObjectName(QStringLiteral("Label4"));
    image1_ = ImagePanel(this, QStringLiteral("Panel1"), {11, 57});
    image2_ = ImagePanel(this, QStringLiteral("Panel2"), {302, 57});
    image2_->setObjectName(QStringLiteral("Image2"));

    button2_ = new QPushButton(LoadCardResText(10116), this);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setGeometry(431, 9, 75, 25);
    button2_->setDefault(true);
    button1_ = new QPushButton(LoadCardResText(10031), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(512, 9, 75, 25);
    button1_->setAutoDefault(false);

    connect(trackBar1_, &QSlider::valueChanged, this, [this](int position) {
        if (position == quality_)
            return;
        quality_ = position;
        label2_->setText(QString::number(quality_) + QLatin1Char('%'));
        label2_->adjustSize();
    });
    connect(button2_, &QPushButton::clicked, this, &TfrmImgQuality::Preview);
    connect(button1_, &QPushButton::clicked, this, [this] { done(1); });
}

void TfrmImgQuality::SetPicture(const QImage& picture, qint64 bytes)
{
    jpeg_ = picture.convertToFormat(QImage::Format_RGB32);
    ShowFitted(image1_, jpeg_);
    label6_->setText(PictureSizeText(bytes));
    label6_->adjustSize();
}

QByteArray TfrmImgQuality::CompressJpeg(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(picture);
    return bytes;
}

void TfrmImgQuality::Preview()
{
    const QByteArray bytes = CompressJpeg(jpeg_, quality_);
    label4_->setText(PictureSizeText(bytes.size()));
    label4_->adjustSize();
    ShowFitted(image2_, QImage::fromData(bytes, "JPEG"));
}

void TfrmImgQuality::keyPressEvent(QKeyEvent* event)
{
    // Enter on a focused OK ends the dialog instead of pressing 预览, the default.
    if (!ClickFocusedButtonOnEnter(this, event))
        QDialog::keyPressEvent(event);
}
