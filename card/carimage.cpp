/*
 * Holds a card's picture as the file's bytes in PictureData and as a decoded graphic in Picture,
 * and loads, paints, fits and copies it. Card text goes from SetText to SetPictureText, which
 * reduces it to base64 characters; that path and the stream path both end in the LoadPicture that
 * takes bytes. Fitting changes the item's box and leaves the picture alone, taking picture
 * proportions from PictureSize rather than from the possibly reduced Picture. The properties carry
 * geometry and the hidden flag, while the bytes travel separately as text through GetText.
 */
#include "card/carimage.h"

#include "card/cardprops.h"
#include "card/cardside.h"
#include "card/cardvalues.h"
#include "core/picture/imagetype.h"
#include "core/picture/shownpicture.h"
#include "core/picture/stretchdraw.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

// A null result marks a type that was recognised but is not decoded here; LoadPicture then leaves
// the previous graphic in place.
const char* FormatOfType(int type)
{
    switch (type) {
    case kImageBmp: return "BMP";
    case kImageJpeg: return "JPEG";
    case kImageGif: return "GIF";
    case kImagePng: return "PNG";
    case kImageIco: return "ICO";
    default: return nullptr;
    }
}

// The padding sign "=" counts as part of the alphabet, so it survives the filtering in
// SetPictureText.
bool IsBase64Char(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'/'
        || u == u'=';
}

}  // namespace

TCarImage::TCarImage() : TCarImage(TWithoutId{})
{
    ItemId = NewItemId();
}

TCarImage::TCarImage(TWithoutId) : TCardItem(TWithoutId{})
{
    Kind = kKindLogo;
    SetPixelHeight(100);
    SetPixelWidth(100);
}

bool TCarImage::HasContent() const
{
    return !PictureData.isEmpty();
}

QString TCarImage::GetText() const
{
    const QByteArray encoded = PictureData.toBase64();
    QString text;
    text.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        text += QLatin1StringView(encoded.mid(i, 76));
        // A last line of exactly 76 characters is closed with CR LF too: 57 bytes encode to 76
        // characters and end in a break, while 58 bytes encode to 80 and end in an unclosed line
        // of 4.
        if (encoded.size() - i >= 76)
            text += QStringLiteral("\r\n");
    }
    return text;
}

void TCarImage::SetText(const QString& text)
{
    SetPictureText(text, nullptr);
}

void TCarImage::SetPictureText(const QString& text, TPixelBudget* budget)
{
    LoadedText = text;
    QByteArray clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // Accepted characters are all ASCII, so narrowing them to char loses nothing; line breaks
        // from GetText drop out here.
        if (IsBase64Char(c))
            clean += static_cast<char>(c.unicode());
    }
    LoadPicture(QByteArray::fromBase64(clean), false, budget);
    Changed();
}

bool TCarImage::LoadPicture(QIODevice& stream, bool fit)
{
    if (!stream.seek(0))
        return false;
    // One byte more than the cap is enough for the size check in the other LoadPicture to refuse
    // decoding, without reading the rest of a huge stream.
    const QByteArray bytes = stream.read(kMaxPictureBytes + 1);
    stream.seek(0);
    return LoadPicture(bytes, fit);
}

bool TCarImage::LoadPicture(const QByteArray& bytes, bool fit, TPixelBudget* budget)
{
    // The bytes are stored before any check, so HasContent and GetText reflect them even when this
    // returns false.
    PictureData = bytes;
    const int type = DetectImageType(PictureData);
    if (type < 0) {
        Picture = QImage();
        PictureSize = QSize();
        PictureOverBudget = false;
        return false;
    }
    const char* format = FormatOfType(type);
    if (!format)
        return false;
    // A picture beyond the cap or one that does not decode leaves no graphic.
    Picture = QImage();
    PictureSize = QSize();
    if (PictureData.size() <= kMaxPictureBytes) {
        QBuffer buffer(&PictureData);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        // The size is asked for before decoding because ReadShownPicture may deliver a smaller
        // image, and fitting needs the original proportions.
        PictureSize = reader.size();
        Picture = ReadShownPicture(reader, QSize(TCardSide::kLargestPictureWidth, TCardSide::kLargestPictureHeight),
                                   budget, QStringLiteral("card picture %1").arg(ItemId), &PictureOverBudget);
        // Some formats cannot tell their size in advance; the decoded image's size then stands in.
        if (!PictureSize.isValid())
            PictureSize = Picture.size();
    }
    if (Picture.isNull())
        return false;
    if (fit)
        FitPicture(PictureFit::PictureProportions);
    return true;
}

void TCarImage::DrawContent(QPainter& canvas)
{
    if (Hidden)
        return;
    const int left = GetPixelLeft();
    const int top = GetPixelTop();
    if (PictureOverBudget) {
        // The box shows where the picture is, without its pixels.
        canvas.save();
        canvas.setPen(QColor(200, 200, 200));
        canvas.setBrush(QColor(236, 236, 236));
        // The outline of a drawRect reaches one pixel past the rectangle's width and height, so a
        // box 100 pixels wide is drawn with 99 to stay inside itself.
        canvas.drawRect(QRect(left, top, GetPixelWidth() - 1, GetPixelHeight() - 1));
        canvas.restore();
        return;
    }
    if (Picture.isNull())
        return;
    const QColor background = Side() ? ColorFromBgr(Side()->BackColor) : QColor(Qt::white);
    StretchDrawGraphic(canvas, left, top, left + GetPixelWidth(), top + GetPixelHeight(), Picture, background);
}

// FitPicture divides by the picture's sides, so an empty PictureSize must be ruled out before it
// calculates anything.
bool TCarImage::CanFit()
{
    return !Picture.isNull() && !PictureSize.isEmpty() && GetPixelWidth() != 0 && GetPixelHeight() != 0;
}

void TCarImage::FitPicture(PictureFit fit)
{
    if (!CanFit())
        return;
    Changed();
    const double pw = PictureSize.width();
    const double ph = PictureSize.height();
    const double bw = GetPixelWidth();
    const double bh = GetPixelHeight();
    switch (fit) {
    case PictureFit::FillSide:
        if (!Side())
            return;
        SetPixelLeft(0);
        SetPixelTop(0);
        SetPixelWidth(Side()->GetPixelWidth());
        SetPixelHeight(Side()->GetPixelHeight());
        return;
    case PictureFit::PictureProportions: {
        const double aspect = pw / ph;
        double width, height;
        if (ph > pw) {
            width = bw;
            height = bw / aspect;
            if (ph > bh) {
                height = bh;
                width = bh * aspect;
            }
        } else {
            height = bh;
            width = bh * aspect;
            // A 200 x 100 picture in a 100 x 100 box first gets height 100 and width 200; that is
            // too wide, so the width becomes 100 and the height 50.
            if (width > bw) {
                width = bw;
                height = bw / aspect;
            }
        }
        SetPixelWidth(TruncToInt(width));
        SetPixelHeight(TruncToInt(height));
        return;
    }
    case PictureFit::ReferenceProportions: {
        if (!Side())
            return;
        // Without a recorded reference (no corner drag began) the picture's own proportions
        // stand in for it.
        const bool haveReference = ReferenceWidth > 0 && ReferenceHeight > 0;
        const double rw = haveReference ? ReferenceWidth : pw;
        const double rh = haveReference ? ReferenceHeight : ph;
        double width, height;
        // The shorter reference side keeps its box size and the longer one follows: reference 200
        // x 100 with a 120 x 50 box gives 100 x 50.
        if (rh < rw) {
            height = bh;
            width = bh * rw / rh;
        } else {
            width = bw;
            height = bw * rh / rw;
        }
        const double sideWidth = Side()->GetPixelWidth();
        const double sideHeight = Side()->GetPixelHeight();
        const double left = GetPixelLeft();
        const double top = GetPixelTop();
        // The left edge stays put and the size gives way: at left 150 on a side 200 wide, 100 x 50
        // shrinks to 50 x 25.
        if (left + width > sideWidth) {
            width = sideWidth - left;
            height = width * rh / rw;
        }
        // This uses the height left by the width check. Cutting it narrows the width as well, so
        // the right edge stays within the side.
        if (top + height > sideHeight) {
            height = sideHeight - top;
            width = height * rw / rh;
        }
        SetPixelWidth(TruncToInt(width));
        SetPixelHeight(TruncToInt(height));
        return;
    }
    }
}

bool TCarImage::CanFitPicture(PictureFit fit)
{
    if (!CanFit())
        return false;
    if (fit == PictureFit::FillSide) {
        return Side()
            && (GetPixelLeft() != 0 || GetPixelTop() != 0 || GetPixelWidth() != Side()->GetPixelWidth()
                || GetPixelHeight() != Side()->GetPixelHeight());
    }
    if (fit == PictureFit::PictureProportions) {
        const int width = GetPixelWidth();
        const int height = GetPixelHeight();
        // The answer comes from a real fit that is undone afterwards. OnChange is emptied
        // meanwhile, so its handler is not called through it for the temporary size, and it must
        // be restored before returning.
        const TCardNotifyEvent saved = std::exchange(OnChange, nullptr);
        FitPicture(PictureFit::PictureProportions);
        const bool changed = width != GetPixelWidth() || height != GetPixelHeight();
        SetPixelWidth(width);
        SetPixelHeight(height);
        OnChange = saved;
        return changed;
    }
    return true;
}

void TCarImage::FitToSide(int)
{
    FitPicture(PictureFit::ReferenceProportions);
}

void TCarImage::SetReferenceSize(int width, int height)
{
    ReferenceWidth = width;
    ReferenceHeight = height;
}

void TCarImage::CloneTo(TCardSide& side) const
{
    TCarImage* copy = side.AddItem(std::make_unique<TCarImage>());
    copy->Kind = Kind;
    copy->SetHeightMM(HeightMM());
    copy->SetWidthMM(WidthMM());
    copy->SetLeftMM(LeftMM());
    copy->SetTopMM(TopMM());
    // The copy decodes the picture anew from re-encoded bytes, without a pixel budget. Its
    // LoadedText is therefore this encoding, not necessarily the text the original was read from.
    copy->SetText(GetText());
    // Replaces the fresh id that the default constructor took.
    copy->ItemId = ItemId;
    copy->ParentId = ParentId;
    copy->Align = Align;
    copy->SetMode(Mode);
    copy->Hidden = Hidden;
}

void TCarImage::WriteProps(TCardProps& props) const
{
    props.AddNumber('x', LeftMM());
    props.AddNumber('y', TopMM());
    props.AddNumber('h', HeightMM());
    props.AddNumber('w', WidthMM());
    props.AddInt('d', Hidden);
}

// Leaves the picture untouched; its bytes arrive through SetText or SetPictureText.
int TCarImage::ReadProps(const TCardProps& props)
{
    Hidden = props.TrimmedInt('d');
    StoreGeometryMM(props.TrimmedNumber('x'), props.TrimmedNumber('y'), props.TrimmedNumber('w'),
                    props.TrimmedNumber('h'));
    Changed();
    return 1;
}
