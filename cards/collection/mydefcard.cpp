/*
 * Builds a strip of three rows: a title with the contact count, the user's own card as one wide
 * button, and a second title with the button for entering another card. SetMyCard, ShowNoCard and
 * ShowReadFailed are the states of the middle row. They set readFailed_ and load the photo before
 * calling ShowName, which uses that flag to share out the row's width. Clicks are handed on
 * through RaiseRequest and not carried out here.
 */
#include "cards/collection/mydefcard.h"

#include "card/cardvalues.h"
#include "core/data/userinfo.h"
#include "core/picture/storedphoto.h"
#include "core/store/accountstore.h"
#include "core/text/nothingtext.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/plainlabel.h"
#include "shell/base/skinimage.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"

#include <QLabel>

namespace {
constexpr int kMeText = 874;
constexpr int kExchangeText = 875;
constexpr int kContactsText = 876;
constexpr int kEnterOtherCardText = 809;
constexpr int kNoCardText = 464;
constexpr int kCardUnreadText = 5114;
constexpr int kRetryText = 5002;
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

// The label is placed but not sized for a text; whoever sets the text must call adjustSize
// afterwards.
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
    // The sum of the three rows below: 33 + 52 + 33.
    setFixedHeight(118);
    resize(299, 118);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    setFont(f);

    QFrame* myCardTitleRow = Row(this, 0, 33, ColorFromBgr(13157824));
    meLabel_ = Text(myCardTitleRow, 14, 6, Qt::black);
    // The x of 0 does not last: PlaceCount moves the label to the right once its text is known.
    countLabel_ = Text(myCardTitleRow, 0, 6, ColorFromBgr(2302755));

    // The whole row opens my card: a button, with the photo and the texts drawn on it.
    myCardRow_ = Row<TImageButton>(this, 33, 52, ColorFromBgr(16118251));
    connect(myCardRow_, &QAbstractButton::clicked, this, [this] { MyCardRowClick(); });
    photoImage_ = new QLabel(myCardRow_);
    photoImage_->setGeometry(20, 5, kPhotoSide, kPhotoSide);
    photoImage_->setAlignment(Qt::AlignCenter);
    // Pictures of other sizes, such as the default photo, are fitted into the 40 px square.
    photoImage_->setScaledContents(true);
    nameLabel_ = Text(myCardRow_, 65, 16, palette().color(QPalette::WindowText));
    exchangeLabel_ = Text(myCardRow_, 0, 16, kLinkTextColour);
    requestDot_ = new QLabel(myCardRow_);
    requestDot_->setGeometry(282, 12, 10, 10);
    requestDot_->setPixmap(SkinPixmap(QStringLiteral("IDP_PNG_REDPOINT")));
    requestDot_->hide();
    retryLink_ = new TLinkLabel(LoadResText(kRetryText), myCardRow_);
    retryLink_->setObjectName(QStringLiteral("MyCardRetry"));
    retryLink_->hide();
    connect(retryLink_, &TLinkLabel::clicked, this,
            [this] { RaiseRequest(MyCardStripRequest::ReadMyCardAgain, this); });

    QFrame* contactsTitleRow = Row(this, 85, 33, ColorFromBgr(13157824));
    contactsLabel_ = Text(contactsTitleRow, 14, 6, Qt::black);
    enterCardImage_ = new TImageButton({QStringLiteral("IDB_PNG_ADDATTACHON"),
                                        QStringLiteral("IDB_PNG_ADDATTACHDEF"),
                                        QStringLiteral("IDB_PNG_ADDATTACHDOWN"),
                                        {},
                                        0},
                                       contactsTitleRow);
    enterCardImage_->setGeometry(299 - 10 - 30, 2, 30, 28);
    enterCardImage_->hide();
    connect(enterCardImage_, &QAbstractButton::clicked, this, [this] { EnterCardClick(); });
    enterButton_ = new TButtonLabel(contactsTitleRow);
    enterButton_->setGeometry(168, 3, 121, 26);
    enterButton_->SetMinWidth(68);
    QPalette pal = enterButton_->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(12236981));
    enterButton_->setPalette(pal);
    connect(enterButton_, &TButtonLabel::OnClick, this, [this] { EnterCardClick(); });

    // Stays last, because it fills and measures the controls made above.
    LoadTexts();
}

TfmMyDefCard::~TfmMyDefCard() = default;

// Also resets the strip: the count goes back to 0, the name is emptied and the Retry link is
// hidden. A caller that loads the texts again later has to set the count and the card's state
// afterwards.
void TfmMyDefCard::LoadTexts()
{
    meLabel_->setText(LoadResText(kMeText));
    meLabel_->adjustSize();
    exchangeLabel_->setText(LoadResText(kExchangeText));
    contactsLabel_->setText(LoadResText(kContactsText));
    contactsLabel_->adjustSize();
    enterCardImage_->setToolTip(LoadResText(kEnterOtherCardText));
    enterButton_->SetCaption(LoadResText(kEnterOtherCardText));
    // A longer caption grows the button to the left, so it keeps its right edge.
    const int width = std::max(
        121, enterButton_->fontMetrics().horizontalAdvance(enterButton_->Caption()) + TButtonLabel::kCaptionPadding);
    // With 150 px for caption and padding the button starts at x = 139; a short caption keeps the
    // width of 121 and starts at 168.
    enterButton_->setGeometry(289 - width, 3, width, 26);
    SetContactCount(0);
    ShowName(QString(), false);
}

void TfmMyDefCard::SetMyCard(const QString& name)
{
    readFailed_ = false;
    LoadMyPhoto();
    ShowName(name, true);
}

void TfmMyDefCard::ShowNoCard()
{
    readFailed_ = false;
    LoadMyPhoto();
    // Without the exchange link and with readFailed_ cleared, the text may use the row up to x =
    // 290.
    ShowName(NothingText(kNoCardText), false);
}

void TfmMyDefCard::ShowReadFailed(int code)
{
    // Must be set before ShowName, which keeps room for the Retry link only when it finds this
    // flag.
    readFailed_ = true;
    LoadMyPhoto();
    // Comes before the lines below because it hides the link, clears the description and replaces
    // the tool tip; called later, it would wipe out what they set.
    ShowName(LoadResText(kCardUnreadText), false);
    // The reason does not fit the row: it is the name's tool tip and read with it.
    const QString reason = TListState::FailureReason(code);
    nameLabel_->setToolTip(PlainToolTip(LoadResText(kCardUnreadText) + QLatin1Char('\n') + reason));
    myCardRow_->setAccessibleDescription(reason);
    retryLink_->adjustSize();
    // Right-aligned to 290 and centred in the row's 51 px: a link of 30 by 17 px goes to x = 260,
    // y = 17, and the name has been cut off at 254.
    retryLink_->move(290 - retryLink_->width(), (myCardRow_->height() - retryLink_->height()) / 2);
    retryLink_->show();
}

// Lays out the middle row for every state. It starts by undoing what a failed read left behind, so
// the other states need not clean up the link or the description themselves.
void TfmMyDefCard::ShowName(const QString& text, bool withExchange)
{
    retryLink_->hide();
    myCardRow_->setAccessibleDescription(QString());
    exchangeLabel_->setText(withExchange ? LoadResText(kExchangeText) : QString());
    exchangeLabel_->adjustSize();
    // A right edge at 280 keeps the text clear of the request dot, which begins at 282.
    exchangeLabel_->move(280 - exchangeLabel_->width(), 16);
    // The name runs up to the exchange link (or Retry) and is shortened there.
    int end = 290;
    // The exchange link is asked for first, then Retry. Retry is measured by its size hint,
    // because ShowReadFailed gives the link its size only after this method returns.
    if (withExchange)
        end = exchangeLabel_->x() - 6;
    else if (readFailed_)
        end = 290 - retryLink_->sizeHint().width() - 6;
    // An exchange link 40 px wide stands at x = 240, so the name ends at 234 and has 234 - 65 =
    // 169 px. With neither link it has 225 px.
    const QString shown = nameLabel_->fontMetrics().elidedText(text, Qt::ElideRight, end - nameLabel_->x());
    nameLabel_->setText(shown);
    nameLabel_->setToolTip(shown == text ? QString() : PlainToolTip(text));
    // The row opens the exchange: before the card is known, it is named so.
    myCardRow_->setAccessibleName(text.isEmpty() ? LoadResText(kExchangeText) : text);
    nameLabel_->adjustSize();
}

// Without an account the picture is left as it is. An account with no stored photo gets the
// default picture, and a stored photo that yields no image leaves the previous picture in place.
void TfmMyDefCard::LoadMyPhoto()
{
    const QString account = g_UserInfo.Get().aid;
    if (account.isEmpty())
        return;
    const QString text = DbUserGetPhoto(account);
    if (text.isEmpty()) {
        photoImage_->setPixmap(SkinPixmap(QStringLiteral("IDB_BITMAP_DEFAULTUSERPHOTO")));
        return;
    }
    const QImage photo = StoredPhotoImage(text, kPhotoSide);
    if (!photo.isNull())
        photoImage_->setPixmap(QPixmap::fromImage(photo));
}

void TfmMyDefCard::ShowRequestDot()
{
    requestDot_->show();
}

void TfmMyDefCard::HideRequestDot()
{
    requestDot_->hide();
}

void TfmMyDefCard::SetContactCount(int n)
{
    countLabel_->setText(QString::number(n) + LoadResText(kContactCountSuffix));
    PlaceCount();
}

// Has to run after each change of the count's text, since the label grows to the left from a right
// edge at 289.
void TfmMyDefCard::PlaceCount()
{
    countLabel_->adjustSize();
    countLabel_->move(289 - countLabel_->width(), 6);
}

void TfmMyDefCard::MyCardRowClick()
{
    // The dot decides which request goes out, so it is hidden only after this test. The next click
    // then opens the plain exchange, unless ShowRequestDot has been called in between.
    if (requestDot_->isVisible())
        RaiseRequest(MyCardStripRequest::OpenExchangeRequests, this);
    else
        RaiseRequest(MyCardStripRequest::OpenExchange, this);
    requestDot_->hide();
}

// Both the picture button and the captioned button of the contacts row end here.
void TfmMyDefCard::EnterCardClick()
{
    RaiseRequest(MyCardStripRequest::EnterOtherCard, this);
}
