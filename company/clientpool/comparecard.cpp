/*
 * Builds one row that sets two cards side by side and records which one to keep and whether to
 * merge them at all. SetCards draws both sides through a hidden card view into PNG bytes and
 * picture labels. Clicks on a side or on the merge box change the stored choice, redraw the marks
 * and emit ChoiceChanged. SetChoice uses the same drawing steps but emits nothing, so an owner can
 * restore a row without hearing it back as a user's change. Index 0 stands for the uploaded card
 * and 1 for the pool's.
 */
#include "company/clientpool/comparecard.h"

#include "cards/view/viewcarddetail.h"
#include "company/companylook.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"

#include <QBuffer>
#include <QLabel>

namespace {
constexpr int kMergeText = 787;
constexpr int kSideTexts[2] = {788, 789};
constexpr QColor kFaceColour{199, 201, 202};
constexpr QColor kHeaderColour{252, 252, 252};
constexpr QColor kTitleColour{13, 111, 184};
constexpr QColor kUnreadableColour{176, 32, 32};
constexpr int kCompareCardHeaderHeight = 39;
constexpr int kCompareCardMargin = 20;
constexpr QPoint kTitleAt{kCompareCardMargin, 10};
constexpr QSize kMergeBlock{139, 27};
constexpr QPoint kMergeImageAt{12, 7};
constexpr QPoint kMergeLabelAt{32, 3};
constexpr int kBoxSide = 14;
constexpr int kRadioSide = 16;
constexpr QPoint kBlockAt[2] = {{20, 16}, {460, 16}};
constexpr QSize kBlockSize[2] = {{425, 313}, {423, 313}};
constexpr QSize kPictureMax[2] = {{425, 257}, {420, 257}};
constexpr QPoint kCompareCardRadioAt{0, 2};
constexpr QPoint kSideLabelAt{22, 0};
constexpr int kPictureTop = 32;
constexpr double kZoom = 1.2;

QLabel* Label(QWidget* parent, const QString& text, int pixels, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    // Card names come from other people: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(boxlook::YaHei(pixels));
    SetTextColour(label, colour);
    return label;
}

}  // namespace

Tfmcomparecard::Tfmcomparecard(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmcomparecard"));
    // The open height goes with merge_ starting as true and with the ticked image loaded below; to
    // start folded, all three would have to change together.
    setFixedSize(kWidth, kOpenHeight);
    setFont(boxlook::YaHei(13));
    boxlook::Paint(this, kFaceColour);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setGeometry(0, 0, kWidth, kCompareCardHeaderHeight);
    boxlook::Paint(header, kHeaderColour);
    // Worked out from the right edge: 886 - 20 - 139 puts the merge block at 727, which leaves the
    // title 727 - 20 - 20 = 687 pixels, so it ends 20 pixels short of the block.
    const int mergeLeft = kWidth - kCompareCardMargin - kMergeBlock.width();
    title_ = Label(header, QString(), 16, kTitleColour);
    title_->setObjectName(QStringLiteral("LabelTitle"));
    title_->setGeometry(
        QRect(kTitleAt, QSize(mergeLeft - kCompareCardMargin - kTitleAt.x(), kCompareCardHeaderHeight - kTitleAt.y())));
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Each block is one button, its picture and texts drawn on it.
    mergeBlock_ = new TImageButton(header);
    mergeBlock_->setObjectName(QStringLiteral("PanelMerge"));
    mergeBlock_->setGeometry(
        QRect(QPoint(mergeLeft, (kCompareCardHeaderHeight - kMergeBlock.height()) / 2), kMergeBlock));
    mergeImage_ = new QLabel(mergeBlock_);
    mergeImage_->setObjectName(QStringLiteral("MergeTick"));
    mergeImage_->setGeometry(QRect(kMergeImageAt, QSize(kBoxSide, kBoxSide)));
    LoadPngResource(mergeImage_, QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDOWN"));
    mergeLabel_ = Label(mergeBlock_, LoadResText(kMergeText), 15, Qt::black);
    mergeLabel_->setObjectName(QStringLiteral("LabelMerge"));
    mergeLabel_->setGeometry(QRect(kMergeLabelAt, kMergeBlock - QSize(kMergeLabelAt.x(), kMergeLabelAt.y())));
    mergeBlock_->setAccessibleName(mergeLabel_->text());
    connect(mergeBlock_, &QAbstractButton::clicked, this, [this] { MergeClick(); });

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("PanelBody"));
    // The body starts one pixel below the header, so the face colour shows between them as a
    // dividing line. That leaves 369 - 39 - 1 = 329 pixels, exactly what a block with top 16 and
    // height 313 needs.
    body->setGeometry(0, kCompareCardHeaderHeight + 1, kWidth, kOpenHeight - kCompareCardHeaderHeight - 1);
    boxlook::Paint(body, Qt::white);
    for (int s = 0; s < 2; ++s) {
        block_[s] = new TImageButton(body);
        block_[s]->setObjectName(QStringLiteral("PanelSide%1").arg(s + 1));
        block_[s]->setGeometry(QRect(kBlockAt[s], kBlockSize[s]));
        radio_[s] = new QLabel(block_[s]);
        radio_[s]->setObjectName(QStringLiteral("ImageRadio%1").arg(s + 1));
        radio_[s]->setGeometry(QRect(kCompareCardRadioAt, QSize(kRadioSide, kRadioSide)));
        LoadPngResource(radio_[s], QStringLiteral("IDP_PNG_ICON_RADIOBTNDEF"));
        sideLabel_[s] = Label(block_[s], LoadResText(kSideTexts[s]), 13, Qt::black);
        sideLabel_[s]->setObjectName(QStringLiteral("LabelSide%1").arg(s + 1));
        sideLabel_[s]->move(kSideLabelAt);
        sideLabel_[s]->adjustSize();
        picture_[s] = new QLabel(block_[s]);
        picture_[s]->setObjectName(QStringLiteral("SidePicture%1").arg(s + 1));
        picture_[s]->setGeometry(0, kPictureTop, 0, 0);
        block_[s]->setAccessibleName(sideLabel_[s]->text());
        connect(block_[s], &QAbstractButton::clicked, this, [this, s] { SelectSide(s); });
    }

    // Only draws the pictures; never shown.
    cardView_ = new TfmViewCardDetail(this);
    cardView_->setObjectName(QStringLiteral("CardView"));
    cardView_->setGeometry(0, 50, 415, 258);
    cardView_->hide();
}

Tfmcomparecard::~Tfmcomparecard() = default;

// Resets the side but not the merge box, so a reused row keeps its fold until SetChoice is called.
// SetChoice and ShowUnreadable have to follow this call, which overwrites the side and both
// pictures.
void Tfmcomparecard::SetCards(const QString& uploadedXml, const QString& poolXml, const QString& title)
{
    ShowSide(0);
    const QString shown = ElidedName(title_->fontMetrics(), title, Qt::ElideRight, title_->width());
    title_->setText(shown);
    title_->setToolTip(shown == title ? QString() : PlainToolTip(title));
    DrawSide(0, uploadedXml);
    DrawSide(1, poolXml);
}

void Tfmcomparecard::DrawSide(int side, const QString& xml)
{
    QLabel* picture = picture_[side];
    // Cleared before anything can fail, so an empty XML or a failed drawing does not leave the
    // previous card on this side.
    png_[side].clear();
    picture->clear();
    picture->resize(0, 0);
    if (xml.isEmpty())
        return;
    cardView_->ShowCardXml(xml, kZoom, CardSideLayout::Stacked);
    QBuffer buffer(&png_[side]);
    buffer.open(QIODevice::WriteOnly);
    QPixmap pixmap;
    // The label's picture is decoded from the bytes just written, so it shows what LeftPng and
    // RightPng hand out. If either step fails the bytes are dropped too, and the side counts as
    // having no card.
    if (!cardView_->SaveFrontAsPng(buffer) || !pixmap.loadFromData(png_[side], "PNG")) {
        png_[side].clear();
        return;
    }
    const QSize most = kPictureMax[side];
    // Shrinks only. On side 0 an 850 x 400 picture takes the tighter ratio, 425 / 850 = 0.5, and
    // becomes 425 x 200; png_ keeps the drawing at full size.
    if (pixmap.width() > most.width() || pixmap.height() > most.height())
        pixmap = pixmap.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture->setPixmap(pixmap);
    picture->resize(pixmap.size());
}

void Tfmcomparecard::SetChoice(int side, bool merge)
{
    ShowSide(side);
    // An unchanged box is skipped, which spares the row a resize and an image load.
    if (merge != merge_)
        ShowMerge(merge);
}

void Tfmcomparecard::ShowUnreadable(int side, const QString& text)
{
    QLabel* picture = picture_[side];
    png_[side].clear();
    picture->clear();
    picture->setTextFormat(Qt::PlainText);
    picture->setWordWrap(true);
    picture->setAlignment(Qt::AlignCenter);
    SetTextColour(picture, kUnreadableColour);
    picture->setText(text);
    // DrawSide left the label at the size of its picture, or at zero, so it needs the full picture
    // area for the text to wrap and centre in.
    picture->resize(kPictureMax[side]);
    block_[side]->setAccessibleDescription(text);
}

void Tfmcomparecard::SelectSide(int side)
{
    // Clicking the side already chosen is no change, so no signal goes out.
    if (side == side_)
        return;
    ShowSide(side);
    emit ChoiceChanged();
}

// Passing kNoSide matches neither index and leaves both radio images unchosen.
void Tfmcomparecard::ShowSide(int side)
{
    side_ = side;
    for (int s = 0; s < 2; ++s)
        LoadPngResource(radio_[s],
                        s == side ? QStringLiteral("IDP_PNG_ICON_RADIOBTNDOWN")
                                  : QStringLiteral("IDP_PNG_ICON_RADIOBTNDEF"));
}

void Tfmcomparecard::MergeClick()
{
    ShowMerge(!merge_);
    emit ChoiceChanged();
}

void Tfmcomparecard::ShowMerge(bool merge)
{
    merge_ = merge;
    // Folding only cuts the height to 40, the header and its dividing line. The body stays in
    // place below the edge, so the side and the pictures survive until the row is opened again.
    setFixedHeight(merge_ ? kOpenHeight : kFoldedHeight);
    LoadPngResource(mergeImage_,
                    merge_ ? QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDOWN")
                           : QStringLiteral("IDP_PNG_QUOREL_CHECKBOXDEF"));
}
