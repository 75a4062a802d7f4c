/*
 * Lets the user try JPEG qualities on a picture and compare the result with the original.
 * SetPicture keeps the picture in jpeg_ and fills the left panel, the slider only records quality_
 * and its label, and Preview encodes jpeg_ at that quality, decodes the bytes and shows them with
 * their size. The right side therefore follows the slider only when Preview runs. OK ends the
 * dialog, after which Quality() still holds the chosen value. A resize fits both pictures again
 * from jpeg_ and preview_.
 */
#include "cards/picture/frmimgquality.h"

#include "cards/picture/picturemath.h"
#include "core/base/timeutil.h"
#include "core/text/restext.h"
#include "shell/base/framefit.h"
#include "shell/controls/focusedbutton.h"

#include <QBuffer>
#include <QFrame>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr QSize kOpeningSize(602, 429);
constexpr int kPanelTop = 57;
// Below the pictures, as far as the pictures' left edge.
constexpr int kPanelFoot = 17;
constexpr int kLeastPanelHeight = 120;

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
    // At the opening size this height is 429 - 57 - 17 = 355; resizeEvent repeats the formula with
    // the current height, so the two must change together.
    panel->setGeometry(at.x(), at.y(), 286, kOpeningSize.height() - kPanelTop - kPanelFoot);
    auto* image = new QLabel(panel);
    image->setAlignment(Qt::AlignCenter);
    image->setGeometry(panel->contentsRect());
    // Callers keep the inner label only; resizeEvent reaches the frame through parentWidget().
    return image;
}

// Scales down but never up: 1000 x 500 in a 280 x 350 label becomes 280 x 140, while a smaller
// picture keeps its size. A null image leaves the label without a picture, as happens when the
// dialog is resized before the first Preview.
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
    // The pictures take the height the screen leaves: a short screen shows them smaller.
    setFixedWidth(kOpeningSize.width());
    // 57 + 120 + 17 = 194 is the least height, which leaves the panels 120 pixels.
    setMinimumHeight(kPanelTop + kLeastPanelHeight + kPanelFoot);
    // The dialog is still hidden, so Qt holds the resize event back until it is shown; by then the
    // labels that resizeEvent uses exist.
    resize(kOpeningSize);
    KeepFramedInScreen(*this);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(13);
    setFont(font);

    const QLabel* qualityCaption = Caption(this, LoadCardResText(10115), {11, 10});
    qualityBar_ = new QSlider(Qt::Horizontal, this);
    qualityBar_->setObjectName(QStringLiteral("qualityBar"));
    qualityBar_->setAccessibleName(qualityCaption->text());
    qualityBar_->setRange(0, 95);
    qualityBar_->setValue(quality_);
    qualityBar_->setTickPosition(QSlider::NoTicks);
    // The caption may be wider in other languages: the bar starts after it.
    const int barLeft = std::max(85, qualityCaption->geometry().right() + 6);
    // The right end stays at 385, just before the percent label: starting at 85 the bar is 300
    // wide.
    qualityBar_->setGeometry(barLeft, 11, 385 - barLeft, 25);
    // Must agree with the initial quality_ of 30: the slider gets its value before its signal is
    // connected, so nothing rewrites this text at the start.
    qualityLabel_ = Caption(this, QStringLiteral("30%"), {389, 12});
    qualityLabel_->setObjectName(QStringLiteral("qualityLabel"));
    const QLabel* originalCaption = Caption(this, LoadCardResText(10117), {11, 37});
    originalSizeLabel_ = Caption(this, QString(), {std::max(60, originalCaption->geometry().right() + 6), 36});
    originalSizeLabel_->setObjectName(QStringLiteral("originalSizeLabel"));
    const QLabel* previewCaption = Caption(this, LoadCardResText(10118), {304, 37});
    previewSizeLabel_ = Caption(this, QString(), {std::max(372, previewCaption->geometry().right() + 6), 37});
    previewSizeLabel_->setObjectName(QStringLiteral("previewSizeLabel"));
    originalImage_ = ImagePanel(this, QStringLiteral("originalFrame"), {11, kPanelTop});
    previewImage_ = ImagePanel(this, QStringLiteral("previewFrame"), {302, kPanelTop});
    previewImage_->setObjectName(QStringLiteral("previewImage"));

    previewButton_ = new QPushButton(LoadCardResText(10116), this);
    previewButton_->setObjectName(QStringLiteral("previewButton"));
    previewButton_->setGeometry(431, 9, 75, 25);
    previewButton_->setDefault(true);
    okButton_ = new QPushButton(LoadCardResText(10031), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(512, 9, 75, 25);
    // An auto-default button becomes the default while it has the focus. Switched off, OK leaves
    // that role to the preview button, and keyPressEvent deals with Enter on a focused OK.
    okButton_->setAutoDefault(false);

    connect(qualityBar_, &QSlider::valueChanged, this, [this](int position) {
        if (position == quality_)
            return;
        quality_ = position;
        qualityLabel_->setText(QString::number(quality_) + QLatin1Char('%'));
        // No layout manages this label, so it has to be sized again when "9%" grows to "10%".
        qualityLabel_->adjustSize();
    });
    connect(previewButton_, &QPushButton::clicked, this, &TfrmImgQuality::Preview);
    // 1 equals QDialog::Accepted; leaving with Escape gives 0.
    connect(okButton_, &QPushButton::clicked, this, [this] { done(1); });
}

void TfrmImgQuality::SetPicture(const QImage& picture, qint64 bytes)
{
    // RGB32 carries no alpha channel, and neither does JPEG. Every later preview starts from this
    // converted copy.
    jpeg_ = picture.convertToFormat(QImage::Format_RGB32);
    ShowFitted(originalImage_, jpeg_);
    originalSizeLabel_->setText(SizeText(bytes));
    originalSizeLabel_->adjustSize();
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

// Encodes from jpeg_ and not from the last preview, so trying several qualities in a row does not
// add up their losses.
void TfrmImgQuality::Preview()
{
    const QByteArray bytes = CompressJpeg(jpeg_, quality_);
    previewSizeLabel_->setText(SizeText(bytes.size()));
    previewSizeLabel_->adjustSize();
    // Decoding the compressed bytes makes the losses of this quality visible.
    preview_ = QImage::fromData(bytes, "JPEG");
    ShowFitted(previewImage_, preview_);
}

void TfrmImgQuality::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    for (QLabel* image : {originalImage_, previewImage_}) {
        QWidget* panel = image->parentWidget();
        panel->resize(panel->width(), height() - kPanelTop - kPanelFoot);
        // contentsRect() follows the panel's size, so the panel is resized first.
        image->setGeometry(panel->contentsRect());
    }
    // Fitted from the full images and not from the shown pixmaps, so a dialog made small and then
    // tall again regains the detail.
    ShowFitted(originalImage_, jpeg_);
    ShowFitted(previewImage_, preview_);
}

void TfrmImgQuality::keyPressEvent(QKeyEvent* event)
{
    // Enter on a focused OK ends the dialog instead of pressing 预览, the default.
    if (!ClickFocusedButtonOnEnter(this, event))
        QDialog::keyPressEvent(event);
}
