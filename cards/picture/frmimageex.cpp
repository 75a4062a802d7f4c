/*
 * Lets the user open, crop, compress, undo and save one picture, and returns its encoded bytes to
 * the caller. held_ carries those bytes and is the result; decoded_ is the full-size image a crop
 * starts from, and jpegCopy_ is a version on white for BMP and JPEG pictures, drawn in place of
 * decoded_ when present. A load or crop sets held_ first and then calls DecodePicture, which
 * rebuilds the images and the view from it. The history stores encoded bytes too, so undo takes
 * the same path.
 */
#include "cards/picture/frmimageex.h"

#include "card/ecard.h"
#include "cards/picture/frmimgquality.h"
#include "cards/picture/picturearea.h"
#include "core/base/log.h"
#include "core/picture/imagetype.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/focusedbutton.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTimer>

namespace {

constexpr int kPictureFilterText = 5102;

QPushButton* ImageExButton(QWidget* parent, const QString& name, int textId, QPoint at)
{
    auto* button = new QPushButton(LoadCardResText(textId), parent);
    button->setObjectName(name);
    // A dialog otherwise makes its buttons auto-default, and Enter could then click one that does
    // not have the focus.
    button->setAutoDefault(false);
    // 75 pixels is the least width; a longer text widens the button to fit.
    button->setGeometry(at.x(), at.y(), std::max(75, button->sizeHint().width()), 25);
    return button;
}

const char* ReaderFormat(int type)
{
    switch (type) {
    case kImageBmp: return "bmp";
    case kImageJpeg: return "jpeg";
    case kImageGif: return "gif";
    case kImagePng: return "png";
    case kImageIco: return "ico";
    default: return nullptr;
    }
}

// The picture in `bytes` when it is one of the five types the dialog shows.
QImage Decode(const QByteArray& bytes, int* type)
{
    *type = DetectImageType(bytes);
    // The format follows from the bytes themselves, so a file's extension plays no part.
    const char* format = ReaderFormat(*type);
    if (!format) {
        *type = kImageOther;
        return {};
    }
    // QBuffer wants a pointer to a non-const array; the data is shared, so this copy costs next to
    // nothing.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Reads the first image only, so an animated GIF is shown as its first frame while the held
    // bytes keep the whole animation.
    QImage image = reader.read();
    if (image.isNull())
        *type = kImageOther;
    return image;
}

// The extensions of the five types that this Qt can read, for the open dialog.
QString OpenFilter()
{
    const QList<QByteArray> supported = QImageReader::supportedImageFormats();
    QStringList patterns;
    for (const char* format : {"bmp", "jpg", "jpeg", "gif", "png", "ico"}) {
        // "jpg" is an extension of the "jpeg" reader, so it is looked up under that name but
        // offered as *.jpg.
        const QByteArray reader = qstrcmp(format, "jpg") == 0 ? QByteArray("jpeg") : QByteArray(format);
        if (supported.contains(reader))
            patterns << QStringLiteral("*.") + QLatin1String(format);
    }
    // The patterns appear twice, once for the eye and once for matching: with BMP and JPEG
    // readable, the text is followed by " (*.bmp *.jpg *.jpeg)|*.bmp;*.jpg;*.jpeg".
    return LoadResText(kPictureFilterText) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
        + QStringLiteral(")|") + patterns.join(QLatin1Char(';'));
}

// The picture on white at its full size, as a bitmap to crop from.
QImage OnWhite(const QImage& picture)
{
    // This format has no alpha, as JPEG has none, so transparent parts come out white instead of
    // an undefined colour.
    QImage bitmap(picture.size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter p(&bitmap);
    p.drawImage(0, 0, picture);
    return bitmap;
}

}  // namespace

TfrmImageEx::TfrmImageEx(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(LoadCardResText(10028));
    setFixedSize(558, 372);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    auto* areaFrame = new QWidget(this);
    areaFrame->setObjectName(QStringLiteral("areaFrame"));
    // Two pixels larger than the area, which sits at (1, 1) inside it, so the black background
    // shows as a one-pixel border.
    areaFrame->setGeometry(32, 16, kAreaSize.width() + 2, kAreaSize.height() + 2);
    SetBackgroundColour(areaFrame, Qt::black);
    areaFrame->setAutoFillBackground(true);
    area_ = new TPictureArea(areaFrame);
    area_->setObjectName(QStringLiteral("area"));
    area_->setGeometry(QRect(QPoint(1, 1), kAreaSize));

    okButton_ = ImageExButton(this, QStringLiteral("okButton"), 10031, {137, 288});
    cancelButton_ = ImageExButton(this, QStringLiteral("cancelButton"), 10032, {262, 288});
    openButton_ = ImageExButton(this, QStringLiteral("openButton"), 10127, {465, 81});
    clearButton_ = ImageExButton(this, QStringLiteral("clearButton"), 10029, {465, 129});
    saveButton_ = ImageExButton(this, QStringLiteral("saveButton"), 10030, {465, 177});
    okButton_->setEnabled(false);
    saveButton_->setEnabled(false);
    auto* hintLabel = new QLabel(LoadCardResText(10124), this);
    hintLabel->setObjectName(QStringLiteral("hintLabel"));
    SetTextColour(hintLabel, Qt::red);
    hintLabel->setWordWrap(true);
    // The label is 558 - 32 - 8 = 518 wide, the same 518 its wrapped height is computed for.
    hintLabel->setGeometry(32, 341, 558 - 32 - 8, hintLabel->heightForWidth(558 - 40));

    selectionMenu_ = new QMenu(this);
    popNosel_ = selectionMenu_->addAction(LoadCardResText(10032));
    popCut_ = selectionMenu_->addAction(LoadCardResText(10126));
    ShowSelectionItems(false);

    // The dialog ends with 1 for OK and 2 for cancel; the latter is not Qt's own value for a
    // rejected dialog.
    connect(okButton_, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { done(2); });
    connect(openButton_, &QPushButton::clicked, this, &TfrmImageEx::OpenClicked);
    connect(clearButton_, &QPushButton::clicked, this, &TfrmImageEx::ClearPicture);
    connect(saveButton_, &QPushButton::clicked, this, &TfrmImageEx::SaveAs);
    connect(popNosel_, &QAction::triggered, this, [this] {
        start_ = end_ = QPoint(0, 0);
        DrawSelection();
    });
    connect(popCut_, &QAction::triggered, this, &TfrmImageEx::Crop);
    auto* undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(undo, &QShortcut::activated, this, &TfrmImageEx::Undo);

    // A press only notes the start. The rectangle already drawn stays until the mouse moves, so a
    // right click without a move can still open the menu for it.
    area_->OnPress = [this](QPoint at) {
        dragging_ = true;
        start_ = at;
    };
    area_->OnMove = [this](QPoint at) {
        if (!dragging_ || !shown_)
            return;
        end_ = at;
        DrawSelection();
    };
    // The drag ends here for whichever button was released; the menu needs the right one and an
    // existing selection.
    area_->OnRelease = [this](Qt::MouseButton button, QPoint at) {
        dragging_ = false;
        if (button == Qt::RightButton && hasSelection_)
            selectionMenu_->popup(area_->mapToGlobal(at));
    };
    area_->OnDoubleClick = [this] { Crop(); };

    // The preloaded picture is shown once the dialog is up.
    QTimer::singleShot(100, this, [this] {
        if (!held_.isEmpty())
            DecodePicture();
    });
}

void TfrmImageEx::SetCard(TECard* card)
{
    card_ = card;
}

void TfrmImageEx::SetPicture(const QByteArray& bytes)
{
    // Just stores the bytes; decoding and showing are left to the timer set in the constructor.
    held_ = bytes;
}

void TfrmImageEx::reject()
{
    // Escape and the window's close button arrive here, so they end with the same result as the
    // cancel button.
    done(2);
}

qint64 TfrmImageEx::CardBytes() const
{
    // The card is held by a guarded pointer, so a card never set or since destroyed counts as no
    // bytes.
    return card_ ? card_->GetPictureBytes() : 0;
}

int TfrmImageEx::DecodePicture()
{
    int type;
    QImage picture = Decode(held_, &type);
    // On failure the images and the view stay as they were; a caller that wants them gone must
    // clear them itself.
    if (type < 0)
        return type;
    decoded_ = picture;
    // Other types leave this null, and DrawSelection then falls back to decoded_.
    jpegCopy_ = type == kImageBmp || type == kImageJpeg ? OnWhite(decoded_) : QImage();
    ShowPicture(decoded_);
    return type;
}

void TfrmImageEx::ShowPicture(const QImage& picture)
{
    // Kept for later: DrawSelection paints into the same rectangle, and Crop needs it to convert
    // the selection to picture pixels.
    drawn_ = FitPictureRect(kAreaSize, picture.size());
    QImage canvas(kAreaSize, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(drawn_, picture);
    p.end();
    area_->SetCanvas(canvas);
    // A selection belongs to the picture it was drawn on, so each newly shown picture starts
    // without one.
    hasSelection_ = false;
    ShowSelectionItems(false);
    shown_ = true;
    okButton_->setEnabled(true);
    saveButton_->setEnabled(true);
}

void TfrmImageEx::PaintEmpty()
{
    // Blanks the area alone. The images and flags remain, which lets Compress clear the view while
    // its quality dialog is open.
    area_->SetCanvas(QImage());
}

// Leaves held_ untouched, so callers that refuse or clear a picture empty it themselves first.
void TfrmImageEx::DropPicture()
{
    PaintEmpty();
    decoded_ = QImage();
    jpegCopy_ = QImage();
    shown_ = false;
    hasSelection_ = false;
    ShowSelectionItems(false);
    okButton_->setEnabled(false);
    saveButton_->setEnabled(false);
}

void TfrmImageEx::OpenClicked()
{
    const QString path = Prompter().OpenFileName(this, TFileKind::Pictures, QString(), OpenFilter());
    if (!path.isEmpty())
        LoadPictureFile(path);
}

void TfrmImageEx::LoadPictureFile(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    else
        WriteLog(QStringLiteral("picture %1 could not be read: %2").arg(path, file.errorString()));
    int type;
    // A trial decode before anything is replaced. A file that could not be opened arrives here as
    // empty bytes and is refused the same way.
    Decode(bytes, &type);
    if (type < 0) {
        // What was shown and held stays: refused bytes never reach the card.
        ShowInfoBox(this, QString(), LoadCardResText(10110), 0);
        return;
    }
    // Stores the picture being replaced, so Undo can return to it even if the new one is refused
    // below. With none shown there is nothing to store.
    if (shown_) {
        okButton_->setEnabled(true);
        history_.Push(held_);
    }
    held_ = bytes;
    const qint64 cardBytes = CardBytes();
    // Must run before the budget decision is acted on, because Compress works on the jpegCopy_
    // made here.
    DecodePicture();
    switch (DecidePictureBudget(type, bytes.size(), cardBytes)) {
    case TPictureBudget::Fits: return;
    case TPictureBudget::Refuse:
        held_.clear();
        DropPicture();
        Refuse();
        return;
    case TPictureBudget::Compress:
        // Emptied before asking, so that declining leaves no oversized bytes for the caller to
        // take.
        held_.clear();
        if (!Compress(bytes.size(), cardBytes))
            DropPicture();
        return;
    }
}

void TfrmImageEx::Refuse()
{
    ShowInfoBox(this, QString(), LoadCardResText(10111) + QStringLiteral("200") + QStringLiteral(" K"), 0);
}

// Returns true once held_ has compressed bytes that fit; on false held_ is empty and the caller
// drops the picture. Declining the question, leaving the quality dialog without its result 1 and
// still being too large all count as failure.
bool TfrmImageEx::Compress(qint64 fileBytes, qint64 cardBytes)
{
    if (ShowInfoBox(this, QString(), LoadCardResText(10112), 1) != 1)
        return false;
    TfrmImgQuality quality(this);
    quality.SetPicture(jpegCopy_, fileBytes);
    PaintEmpty();
    if (quality.exec() != 1)
        return false;
    held_ = TfrmImgQuality::CompressJpeg(jpegCopy_, quality.Quality());
    // The budget covers the card's other bytes as well; a total equal to it is still accepted.
    if (held_.size() + cardBytes > kCardPictureBudget) {
        held_.clear();
        Refuse();
        return false;
    }
    // The file's own picture stays the one a later crop starts from.
    jpegCopy_ = QImage::fromData(held_, "JPEG");
    ShowPicture(jpegCopy_);
    return true;
}

void TfrmImageEx::DrawSelection()
{
    if (!shown_)
        return;
    const QRect area(QPoint(0, 0), kAreaSize);
    auto clamp = [&area](QPoint p) {
        // The upper limits are the width and height themselves, not one less: the end point is
        // exclusive, so a drag from 0 to 407 covers columns 0 to 406, the whole area.
        return QPoint(std::clamp(p.x(), 0, area.width()), std::clamp(p.y(), 0, area.height()));
    };
    const QPoint from = clamp(start_);
    const QPoint to = clamp(end_);
    // The picture is redrawn from scratch on each move, which removes the rectangle of the move
    // before.
    QImage canvas(kAreaSize, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(drawn_, jpegCopy_.isNull() ? decoded_ : jpegCopy_);
    hasSelection_ = IsPictureSelection(from, to);
    if (hasSelection_) {
        // From the start to the end point, the end's row and column not included.
        selection_ = QRect(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::abs(to.x() - from.x()),
                           std::abs(to.y() - from.y()));
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(selection_);
    }
    p.end();
    ShowSelectionItems(hasSelection_);
    area_->SetCanvas(canvas);
}

void TfrmImageEx::ShowSelectionItems(bool on)
{
    popNosel_->setVisible(on);
    popCut_->setVisible(on);
}

void TfrmImageEx::Crop()
{
    if (!shown_ || !hasSelection_ || decoded_.isNull() || drawn_.width() <= 0)
        return;
    // Stored before held_ is emptied, so the state before the crop is there for Undo and for the
    // fallback below.
    history_.Push(held_);
    held_.clear();
    const QImage bitmap = OnWhite(decoded_);
    // Picture pixels per drawn pixel, taken from the width and used for both directions: a picture
    // 814 wide drawn 407 wide gives 2.0.
    const double scale = double(bitmap.width()) / drawn_.width();
    const std::optional<QRect> source = CropSourceRect(selection_, drawn_, scale, bitmap.size());
    if (source) {
        // The crop is cut from the full-size picture, not from the fitted view, and is stored as
        // JPEG whatever the type was before.
        held_ = TfrmImgQuality::CompressJpeg(bitmap.copy(*source), -1);
    } else {
        // The selection gave no part of the picture to cut, so the entry just pushed is taken back
        // and the history is as before.
        held_ = *history_.Pop();
    }
    DecodePicture();
}

void TfrmImageEx::Undo()
{
    std::optional<QByteArray> earlier = history_.Pop();
    // With an empty history the current picture stays untouched.
    if (!earlier)
        return;
    // Clears the view and images first, so nothing of the current picture would remain if the
    // earlier bytes failed to decode.
    ClearPicture();
    held_ = std::move(*earlier);
    DecodePicture();
}

// Adds nothing to the history: after loading A, then B, then clearing, Undo brings back A.
void TfrmImageEx::ClearPicture()
{
    held_.clear();
    DropPicture();
}

void TfrmImageEx::SaveAs()
{
    // Detected from the held bytes, so a cropped PNG is offered as the JPEG it has become.
    const TPictureSaveType saveType = PictureSaveType(DetectImageType(held_));
    const QString chosen = Prompter().SaveFileName(this, TFileKind::Pictures, QString(), QString(), saveType.filter);
    if (chosen.isEmpty())
        return;
    const QString path = PictureSaveName(chosen, saveType.extension);
    // Asks about the final name, since the extension step may turn the chosen name into that of
    // another existing file.
    if (QFile::exists(path) && ShowInfoBox(this, QString(), LoadCardResText(10114), 1) != 1)
        return;
    // Writes to a temporary file and replaces the target on commit, so a failed write leaves an
    // existing picture intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(held_) != held_.size() || !file.commit())
        WriteLog(QStringLiteral("picture not saved to %1: %2").arg(path, file.errorString()));
}

void TfrmImageEx::keyPressEvent(QKeyEvent* event)
{
    // Enter is tried on the focused button first; other keys go on to QDialog, whose handling of
    // Escape leads to reject().
    if (!ClickFocusedButtonOnEnter(this, event))
        QDialog::keyPressEvent(event);
}
