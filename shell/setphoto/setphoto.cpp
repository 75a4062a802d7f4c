/*
 * Runs the set-photo dialog from picking a file to a JPEG of the chosen square. ChooseClick
 * decodes the file into two bitmaps, one fitted to the canvas and one at full size, then builds a
 * new crop canvas with a centred frame. Drag steps on the canvas come back through OnSelChange to
 * UpdatePreview, which cuts the matching part from the full-size bitmap. OkClick encodes the
 * current preview into the result stream and closes the form with 1.
 */
#include "shell/setphoto/setphoto.h"

#include "core/picture/imagetype.h"
#include "core/picture/picture.h"
#include "core/picture/stretchdraw.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/prompter/filefilter.h"
#include "shell/setphoto/photogeometry.h"
#include "shell/setphoto/photoimageitem.h"
#include "shell/setphoto/setingsetphoto.h"
#include "shell/setphoto/setphotoside.h"

#include <QFile>
#include <QLabel>
#include <QPainter>

using namespace photogeometry;

namespace {

QWidget* Panel(QWidget* parent, const QRect& geometry, const QColor& colour)
{
    auto* p = new QWidget(parent);
    p->setGeometry(geometry);
    boxlook::Paint(p, colour);
    return p;
}

}  // namespace

TTfrmSetPhoto::TTfrmSetPhoto(QWidget* owner) : TBaseForm(owner)
{
    resize(591, 483);
    setFont(boxlook::YaHei(13));
    auto* background = Panel(this, rect(), QColor(240, 240, 240));
    // The black panel is two pixels larger than the white one inside it at (1, 1), which leaves a
    // one-pixel border.
    auto* canvasFrame = Panel(background, QRect(20, 50, kCanvasSide + 2, kCanvasSide + 2), Qt::black);
    canvasHolder_ = Panel(canvasFrame, QRect(1, 1, kCanvasSide, kCanvasSide), Qt::white);
    auto* previewFrame = Panel(background, QRect(450, 50, kPreviewSide + 2, kPreviewSide + 2), Qt::black);
    auto* previewHolder = Panel(previewFrame, QRect(1, 1, kPreviewSide, kPreviewSide), Qt::white);
    previewLabel_ = new QLabel(previewHolder);
    previewLabel_->setGeometry(0, 0, kPreviewSide, kPreviewSide);
    previewLabel_->setScaledContents(true);

    chooseButton_ = new TButtonLabel(background);
    chooseButton_->setGeometry(21, 11, 97, 32);
    chooseButton_->SetAutoSizeEx(true);
    connect(chooseButton_, &TButtonLabel::OnClick, this, &TTfrmSetPhoto::ChooseClick);
    okButton_ = new TButtonLabel(background);
    okButton_->setGeometry(450, 192, 110, 32);
    boxlook::Paint(okButton_, QColor(209, 212, 214));
    // Disabled until a picture is loaded, because OkClick saves preview_, which is null before
    // that.
    okButton_->SetEnabledEx(false);
    connect(okButton_, &TButtonLabel::OnClick, this, &TTfrmSetPhoto::OkClick);

    resultStream_.setBuffer(&resultBytes_);
    LoadTexts();
    boxlook::CentreOn(this, nullptr, size() + QSize(2, 42));
}

TTfrmSetPhoto::~TTfrmSetPhoto()
{
    // Takes the canvas with it while the form's members still exist; the canvas holds a callback
    // that captures this form.
    delete cropComponent_;
}

void TTfrmSetPhoto::LoadTexts()
{
    setWindowTitle(LoadResText(670));
    SetTitle(windowTitle());
    chooseButton_->SetCaption(LoadResText(140));
    okButton_->SetCaption(LoadResText(100));
}

TSetPhotoSide* TTfrmSetPhoto::Canvas() const
{
    // Null until the first picture is accepted.
    return cropComponent_ ? cropComponent_->Canvas() : nullptr;
}

void TTfrmSetPhoto::ChooseClick()
{
    const QString file = Prompter().OpenFileName(this, TFileKind::Pictures, LoadResText(140), PictureOpenFilter());
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.exists()) {
        ShowInfoBox(this, QString(), LoadResText(553), 0);
        return;
    }
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const int type = DetectImageType(bytes);
    QImage picture;
    // Any other type leaves `picture` null with a size of 0 x 0, so the size test below refuses it
    // together with files that fail to decode.
    if (type >= kImageBmp && type <= kImagePng) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        picture = LoadGraphicFromStream(buffer);
    }
    // A picture without width or height cannot be fitted: refused like a foreign type.
    const QSize display = DisplaySize(picture.width(), picture.height());
    if (display.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(633), 0);
        return;
    }
    // State changes from here on, after the last refusal, so a cancelled or rejected choice leaves
    // the earlier picture, frame and preview in place.
    sourceBytes_ = bytes;
    displayBitmap_ = QImage(display, QImage::Format_RGB32);
    displayBitmap_.fill(Qt::white);
    {
        QPainter p(&displayBitmap_);
        StretchDrawGraphic(p, 0, 0, display.width(), display.height(), picture, Qt::white);
    }
    // Kept at full size so the preview is cut from the original pixels instead of the reduced
    // display copy. The white fill shows through where the picture is transparent.
    sourceBitmap_ = QImage(picture.size(), QImage::Format_RGB32);
    sourceBitmap_.fill(Qt::white);
    {
        QPainter p(&sourceBitmap_);
        p.drawImage(0, 0, picture);
    }
    BuildCropCanvas();
    okButton_->SetEnabledEx(true);
}

void TTfrmSetPhoto::BuildCropCanvas()
{
    // A second choice replaces the canvas with its item and frame; nothing of the old selection
    // carries over.
    if (cropComponent_) {
        cropComponent_->SetParentPanel(nullptr);
        delete cropComponent_;
        cropComponent_ = nullptr;
    }
    auto* canvas = new TSetPhotoSide;
    canvas->OnSelChange = [this](int l, int t, int r, int b) { UpdatePreview(l, t, r, b); };
    cropComponent_ = new TSetingSetPhoto(canvas, this);
    cropComponent_->SetParentPanel(canvasHolder_);
    // The size has to be set before PlaceSelection, because SetSelection takes the frame's limit
    // from the canvas's current size. An 800 x 600 picture makes a 400 x 300 canvas, and the frame
    // cannot be dragged into the empty strip below it.
    cropComponent_->SetWidth(displayBitmap_.width());
    cropComponent_->SetHeight(displayBitmap_.height());

    auto item = std::make_unique<TPhotoImageItem>();
    item->Width = displayBitmap_.width();
    item->Height = displayBitmap_.height();
    // A local buffer is enough: the item reads all bytes into its own copy during the call.
    QBuffer source(&sourceBytes_);
    source.open(QIODevice::ReadOnly);
    item->LoadFromStream(source);
    canvas->SetImageItem(std::move(item));
    PlaceSelection();
}

void TTfrmSetPhoto::PlaceSelection()
{
    // On a 400 x 300 display the frame starts at (145, 95) with side 110.
    const QRect start = InitialFrame(displayBitmap_.size());
    auto frame = std::make_unique<TSelectedItem>();
    frame->Left = start.left();
    frame->Top = start.top();
    frame->Width = start.width();
    frame->Height = start.height();
    Canvas()->SetSelection(std::move(frame));
    // SetSelection does not call OnSelChange, so the first preview is made here. The right and
    // bottom passed are one past the last pixel, unlike QRect's right() and bottom().
    UpdatePreview(start.left(), start.top(), start.left() + start.width(), start.top() + start.height());
}

void TTfrmSetPhoto::UpdatePreview(int l, int t, int r, int b)
{
    // For an 800-pixel source shown 400 wide, (145, 95)-(255, 205) becomes source pixels 290 to
    // 509 across and 190 to 409 down, a 220 x 220 part that is then halved.
    const QImage part = sourceBitmap_.copy(SourceRect(sourceBitmap_.width(), displayBitmap_.width(), l, t, r, b));
    preview_ = QImage(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
    preview_.fill(Qt::white);
    QPainter p(&preview_);
    StretchDrawGraphic(p, 0, 0, kPreviewSide, kPreviewSide, part, Qt::white);
    // Painting ends before the image is turned into a pixmap.
    p.end();
    previewLabel_->setPixmap(QPixmap::fromImage(preview_));
}

void TTfrmSetPhoto::OkClick()
{
    // After an earlier OK the stream is still open for reading, so it is closed and its bytes
    // emptied before the new JPEG is written.
    resultStream_.close();
    resultBytes_.clear();
    resultStream_.open(QIODevice::WriteOnly);
    preview_.save(&resultStream_, "JPEG");
    resultStream_.close();
    // Opening again for reading puts the position back at the start for the caller.
    resultStream_.open(QIODevice::ReadOnly);
    done(1);
}
