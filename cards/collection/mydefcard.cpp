#include "cards/collection/mydefcard.h"

#include "card/cardvalues.h"
#include "core/data/userinfo.h"
#include "core/picture/storedphoto.h"
#include "core/store/accountstore.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/plainlabel.h"
#include "shell/base/skinimage.h"
#include "shell/controls/buttonlabel.h"

#include <QLabel>

namespace {
constexpr int kMeText = 874;
constexpr int kExchangeText = 875;
constexpr int kContactsText = 876;
constexpr int kEnterOtherCardText = 809;
constexpr int kNoCardText = 464;
constexpr int kContactCountSuffix = 5160;
constexpr int kPhotoSide = 40;

template <class Panel = QFrame>
Panel* Row(QWidget* parent, int top, int height, const QColor& inner)
{
    // A grey bottom line under an inner panel of the row's colour.
    auto* outer = new QFrame(parent);
    outer->setGeometry(0, top, 299, height);
    outer->setAutoFillBackground(true);
    QPalette pal = outer->palette();
    pal.setColor(QPalette::Window, QColor(160, 160, 160));
    outer->setPalette(pal);
    auto* panel = new Panel(outer);
    panel->setGeometry(0, 0, 299, height - 1);
    // A button fills with its button colour unless told to take the window colour as a panel.
    panel->setBackgroundRole(QPalette::Window);
    panel->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, inner);
    panel->setPalette(pal);
    return panel;
}

QLabel* Text(QWidget* parent, int x, int y, const QColor& colour)
{
    QLabel* label = NewPlainLabel(parent);
    label->move(x, y);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}
}  // namespace

TfmMyDefCard::TfmMyDefCard(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmMyDefCard"));
    setFixedHeight(118);
    resize(299, 118);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    setFont(f);

    QFrame* panel2 = Row(this, 0, 33, ColorFromBgr(13157824));
    label1_ = Text(panel2, 14, 6, Qt::black);
    label5_ = Text(panel2, 0, 6, ColorFromBgr(2302755));

    // The whole row opens my card: a button, with the photo and the texts drawn on it.
    myCardRow_ = Row<TImageButton>(this, 33, 52, ColorFromBgr(16118251));
    connect(myCardRow_, &QAbstractButton::clicked, this, [this] { Panel4Click(); });
    image1_ = new QLabel(myCardRow_);
    image1_->setGeometry(20, 5, kPhotoSide, kPhotoSide);
    image1_->setAlignment(Qt::AlignCenter);
    image1_->setScaledContents(true);
    label2_ = Text(myCardRow_, 65, 16, palette().color(QPalette::WindowText));
    label3_ = Text(myCardRow_, 0, 16, ColorFromBgr(16736866));
    image2_ = new QLabel(myCardRow_);
    image2_->setGeometry(282, 12, 10, 10);
    image2_->setPixmap(SkinPixmap(QStringLiteral("IDP_PNG_REDPOINT")));
    image2_->hide();

    QFrame* panel5 = Row(this, 85, 33, ColorFromBgr(13157824));
    label4_ = Text(panel5, 14, 6, Qt::black);
    enterCardImage_ = new TImageButton({QStringLiteral("IDB_PNG_ADDATTACHON"),
                                        QStringLiteral("IDB_PNG_ADDATTACHDEF"),
                                        QStringLiteral("IDB_PNG_ADDATTACHDOWN"),
                                        {},
                                        0},
                                       panel5);
    enterCardImage_->setGeometry(299 - 10 - 30, 2, 30, 28);
    enterCardImage_->hide();
    connect(enterCardImage_, &QAbstractButton::clicked, this, [this] { Image4Click(); });
    buttonLabel1_ = new TButtonLabel(panel5);
    buttonLabel1_->setGeometry(168, 3, 121, 26);
    buttonLabel1_->SetMinWidth(68);
    QPalette pal = buttonLabel1_->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(12236981));
    buttonLabel1_->setPalette(pal);
    connect(buttonLabel1_, &TButtonLabel::OnClick, this, [this] { Image4Click(); });

    LoadTexts();
}

TfmMyDefCard::~TfmMyDefCard() = default;

void TfmMyDefCard::LoadTexts()
{
    label1_->setText(LoadResText(kMeText));
    label1_->adjustSize();
    label3_->setText(LoadResText(kExchangeText));
    label4_->setText(LoadResText(kContactsText));
    label4_->adjustSize();
    enterCardImage_->setToolTip(LoadResText(kEnterOtherCardText));
    buttonLabel1_->SetCaption(LoadResText(kEnterOtherCardText));
    // A longer caption grows the button to the left, so it keeps its right edge.
    const int width = std::max(
        121, buttonLabel1_->fontMetrics().horizontalAdvance(buttonLabel1_->Caption()) + TButtonLabel::kCaptionPadding);
    buttonLabel1_->setGeometry(289 - width, 3, width, 26);
    SetContactCount(0);
    SetMyCard(QString());
}

void TfmMyDefCard::SetMyCard(const QString& name)
{
    LoadMyPhoto();
    label3_->setText(name.isEmpty() ? QString() : LoadResText(kExchangeText));
    label3_->adjustSize();
    label3_->move(280 - label3_->width(), 16);
    label2_->setText(name.isEmpty() ? LoadResText(kNoCardText) : name);
    // The name runs up to the exchange link and is shortened there.
    const int room = (label3_->text().isEmpty() ? 290 : label3_->x() - 6) - label2_->x();
    const QString full = label2_->text();
    const QString shown = label2_->fontMetrics().elidedText(full, Qt::ElideRight, room);
    label2_->setText(shown);
    label2_->setToolTip(shown == full ? QString() : PlainToolTip(full));
    myCardRow_->setAccessibleName(full);
    label2_->adjustSize();
}

void TfmMyDefCard::LoadMyPhoto()
{
    const QString account = g_UserInfo.Get().aid;
    if (account.isEmpty())
        return;
    const QString text = DbUserGetPhoto(account);
    if (text.isEmpty()) {
        image1_->setPixmap(SkinPixmap(QStringLiteral("IDB_BITMAP_DEFAULTUSERPHOTO")));
        return;
    }
    const QImage photo = StoredPhotoImage(text, kPhotoSide);
    if (!photo.isNull())
        image1_->setPixmap(QPixmap::fromImage(photo));
}

void TfmMyDefCard::ShowRequestDot()
{
    image2_->show();
}

void TfmMyDefCard::HideRequestDot()
{
    image2_->hide();
}

void TfmMyDefCard::SetContactCount(int n)
{
    label5_->setText(QString::number(n) + LoadResText(kContactCountSuffix));
    PlaceCount();
}

void TfmMyDefCard::PlaceCount()
{
    label5_->adjustSize();
    label5_->move(289 - label5_->width(), 6);
}

void TfmMyDefCard::Panel4Click()
{
    if (OnRequestText)
        RaiseRequestText(image2_->isVisible() ? 11 : 10, this, QString());
    image2_->hide();
}

void TfmMyDefCard::Image4Click()
{
    RaiseRequestText(0, this, QString());
}
