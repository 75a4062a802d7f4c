/*
 * Builds a page of fixed rows over a photo and keeps it in step with the service. Reload draws the
 * stored photo, then LoadUserInfo copies the reply into userName_, mobileAccount_ and mail_, and
 * the Show methods turn these into label text, button captions and tags. The tags later decide
 * whether a row's button binds or unbinds. Changes to the account go through Submit, which reports
 * failures itself, so its callers just return on false and touch the page only after the service
 * has accepted.
 */
#include "shell/account/fmuserinfo.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "core/base/textutil.h"
#include "core/data/userinfo.h"
#include "core/picture/picture.h"
#include "core/picture/storedphoto.h"
#include "core/picture/stretchdraw.h"
#include "core/store/accountstore.h"
#include "core/store/storeerror.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/account/bindmobile.h"
#include "shell/boxes/boxlook.h"
#include "shell/boxes/inputbox.h"
#include "shell/boxes/multinputbox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/setphoto/setphoto.h"
#include "work/operations/userinfoops.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// These four are text ids for LoadResText, not sizes; the measures in pixels start with
// kPhotoSide.
constexpr int kUserInfoLoadingText = 109;
constexpr int kUserInfoSubmittingText = 110;
constexpr int kUnbindMobileText = 5099;
constexpr int kUnbindMailText = 5092;
constexpr int kPhotoSide = 110;
constexpr int kCaptionWidth = 56;
// Beyond this the values would have no room before the photo: the caption is elided instead.
constexpr int kMaxCaptionWidth = 90;
// The captions start at x 3 and are 56 wide, so they end at 59 and leave a gap of 5 before the
// values.
constexpr int kValueLeft = 64;
constexpr QColor kButtonColour{181, 184, 186};
constexpr QColor kValueColour{0, 0, 255};

// PlainText keeps a loaded caption from being read as markup. Right alignment puts short captions
// next to their values, whatever the column's width.
QLabel* Caption(QWidget* parent, const QRect& geometry)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The label gets only a position here, since SetValue sizes it to its text. It stays hidden until
// a Show method has something to display, so the texts LoadTexts puts in are not seen before the
// first load.
QLabel* Value(QWidget* parent, QPoint at)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kValueColour);
    l->setPalette(p);
    l->move(at);
    l->hide();
    return l;
}

// The geometry is a starting size: with SetAutoSizeEx on and a minimum of 68, the width is left to
// the control, as captions differ between languages.
TButtonLabel* Button(QWidget* parent, const QRect& geometry)
{
    auto* b = new TButtonLabel(parent);
    b->setGeometry(geometry);
    b->setCursor(Qt::PointingHandCursor);
    b->SetMinWidth(68);
    b->SetAutoSizeEx(true);
    boxlook::Paint(b, kButtonColour);
    return b;
}

// A value label shows its whole text; when the row has no room for it, the text is elided and
// whole in the tooltip.
void SetValue(QLabel* label, const QString& text, int right)
{
    // With the photo frame at x 218 the callers pass 214 as right, so a value at x 64 has 150
    // pixels. A text 100 wide gets a label of 104; one 300 wide is elided and its label is held to
    // 150 at most. The label must therefore be at its final x before this runs.
    const int room = right - label->x();
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : PlainToolTip(text));
    label->resize(std::min(room, label->fontMetrics().horizontalAdvance(shown) + 4), label->fontMetrics().height() + 2);
}

// The white ground is filled first because RGB32 holds no transparency, and a new QImage has
// undefined pixels until something is drawn.
QImage DefaultPhoto()
{
    QImage photo(kPhotoSide, kPhotoSide, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter p(&photo);
    const QImage picture = LoadPngResource(QStringLiteral("IDB_BITMAP_DEFAULTUSERPHOTO"));
    StretchDrawGraphic(p, 0, 0, kPhotoSide, kPhotoSide, picture, Qt::white);
    return photo;
}

}  // namespace

// Only the first dash counts: "0086-555" gives "555", "555" stays as it is, and "0086-" gives an
// empty text. The result is for display; requests to the service carry the whole account.
QString MobileDisplayText(const QString& account)
{
    const qsizetype dash = account.indexOf(u'-');
    return dash < 0 ? account : account.mid(dash + 1);
}

// The children are placed in coordinates of infoBox_, and Qt's parent ownership deletes them with
// the page. LoadTexts has to come last, because it fills all the captions and reads the photo
// frame's position to limit the values.
TfmUserinfo::TfmUserinfo(QWidget* owner) : TfmBaseP(owner)
{
    resize(352, 278);
    infoBox_ = new QGroupBox(this);
    infoBox_->setGeometry(10, 10, 352 - 20, 278 - 20);
    // Only a click on the frame's own margin sets the user name, not one on the box's contents.
    infoBox_->setAttribute(Qt::WA_NoMousePropagation);
    userNameCaption_ = Caption(infoBox_, QRect(3, 7, kCaptionWidth, 32));
    userNameLabel_ = Value(infoBox_, QPoint(kValueLeft, 16));
    qoNumberButton_ = Button(infoBox_, QRect(kValueLeft, 47, 74, 26));
    mobileCaption_ = Caption(infoBox_, QRect(3, 85, kCaptionWidth, 35));
    mobileLabel_ = Value(infoBox_, QPoint(kValueLeft, 96));
    mobileButton_ = Button(infoBox_, QRect(kValueLeft + 1, 122, 74, 26));
    mailCaption_ = Caption(infoBox_, QRect(3, 165, kCaptionWidth, 37));
    mailLabel_ = Value(infoBox_, QPoint(kValueLeft, 177));
    mailButton_ = Button(infoBox_, QRect(kValueLeft + 1, 204, 74, 26));

    photoFrame_ = new QWidget(infoBox_);
    // Two pixels larger than the photo, which sits at 1, 1 inside: the black frame shows through
    // as a border one pixel wide.
    photoFrame_->setGeometry(218, 15, kPhotoSide + 2, kPhotoSide + 2);
    boxlook::Paint(photoFrame_, Qt::black);
    photoImage_ = new QLabel(photoFrame_);
    photoImage_->setGeometry(1, 1, kPhotoSide, kPhotoSide);
    // A pixmap of another size is scaled to the square label rather than cropped.
    photoImage_->setScaledContents(true);
    photoImage_->setPixmap(QPixmap::fromImage(DefaultPhoto()));

    photoLink_ = new TLinkLabel(infoBox_);
    photoLink_->setGeometry(224, 130, 100, 23);
    photoLink_->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    photoLink_->setFont(userNameLabel_->font());
    SetTextColour(photoLink_, kValueColour);
    connect(photoLink_, &QAbstractButton::clicked, this, &TfmUserinfo::PhotoLinkClick);

    connect(qoNumberButton_, &TButtonLabel::OnClick, this, &TfmUserinfo::ChooseUserName);
    connect(mobileButton_, &TButtonLabel::OnClick, this, &TfmUserinfo::BindOrUnbindMobile);
    connect(mailButton_, &TButtonLabel::OnClick, this, &TfmUserinfo::BindOrUnbindMail);
    LoadTexts();
}

TfmUserinfo::~TfmUserinfo() = default;

// Puts the rows into their unbound wording, which matches the initial tags of 1. Calling it on a
// loaded page replaces the shown values with these texts, while the members keep the account's
// data until a Show method runs again.
void TfmUserinfo::LoadTexts()
{
    userNameCaption_->setText(LoadResText(569));
    mobileCaption_->setText(LoadResText(570));
    mailCaption_->setText(LoadResText(571));
    // Comes after the captions are set, since it measures them, and before the values, since
    // SetValue takes its room from each label's x.
    PlaceCaptionColumn();
    SetValue(userNameLabel_, LoadResText(572), photoFrame_->x() - 4);
    SetValue(mobileLabel_, LoadResText(573), photoFrame_->x() - 4);
    SetValue(mailLabel_, LoadResText(573), photoFrame_->x() - 4);
    qoNumberButton_->SetCaption(LoadResText(574));
    mobileButton_->SetCaption(LoadResText(415));
    mailButton_->SetCaption(LoadResText(416));
    photoLink_->SetCaption(LoadResText(139));
}

// The captions stay on one line: a language with longer ones widens their column and moves the
// values and buttons right, never into the photo.
void TfmUserinfo::PlaceCaptionColumn()
{
    // Starting from the default width means the column can grow but not shrink. If the widest
    // caption measures 70, the width becomes 72 and the shift 16, so values move to x 80. At the
    // limit of 90 the shift is 34 and values at x 98 still have 116 pixels before 214.
    int widest = kCaptionWidth;
    for (QLabel* l : {userNameCaption_, mobileCaption_, mailCaption_})
        widest = std::max(widest, l->fontMetrics().horizontalAdvance(l->text()) + 2);
    const int width = std::min(widest, kMaxCaptionWidth);
    const int shift = width - kCaptionWidth;
    for (QLabel* l : {userNameCaption_, mobileCaption_, mailCaption_}) {
        l->setWordWrap(false);
        l->resize(width, l->height());
        // Elision works on the label's current text, so the full captions must be set again before
        // this method is repeated; otherwise the shortened text would be taken for the whole one
        // and the tooltip lost.
        const QString full = l->text();
        const QString shown = l->fontMetrics().elidedText(full, Qt::ElideRight, width);
        l->setText(shown);
        l->setToolTip(shown == full ? QString() : PlainToolTip(full));
    }
    // Positions are computed from the constants, not from where the widgets stand, so repeated
    // calls do not add up their shifts.
    for (QWidget* w : {static_cast<QWidget*>(userNameLabel_), static_cast<QWidget*>(mobileLabel_),
                       static_cast<QWidget*>(mailLabel_)})
        w->move(kValueLeft + shift, w->y());
    qoNumberButton_->move(kValueLeft + shift, qoNumberButton_->y());
    mobileButton_->move(kValueLeft + 1 + shift, mobileButton_->y());
    mailButton_->move(kValueLeft + 1 + shift, mailButton_->y());
}

void TfmUserinfo::Reload()
{
    LoadPhoto();
    LoadUserInfo();
}

// When nobody is logged in, the store fails or the stored text yields no image, the picture
// already on the page stays. A store failure is only logged, as the page works without the photo.
void TfmUserinfo::LoadPhoto()
{
    const tagLoginParam user = g_UserInfo.Get();
    if (user.userid.isEmpty())
        return;
    QString photo;
    try {
        photo = DbUserGetPhoto(user.aid);
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("user photo not read: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    const QImage shown = StoredPhotoImage(photo, kPhotoSide);
    if (!shown.isNull())
        photoImage_->setPixmap(QPixmap::fromImage(shown));
}

// The code is filled in even when the run did not end normally, so that a caller can still explain
// the failure.
bool TfmUserinfo::RunUserOp(const std::shared_ptr<TThreadBase>& thread, int text, int& code)
{
    WaitBoxRun run;
    run.text = LoadResText(text);
    const bool ended = RunOperation(thread, run);
    code = thread->ResultCode();
    return ended;
}

// R is deduced from start alone, because decltype(R::request) takes no part in deduction. That is
// what lets callers pass a braced list of fields as the request.
template <class R>
bool TfmUserinfo::Submit(std::shared_ptr<TThreadBase> (*start)(std::shared_ptr<R>), decltype(R::request) request)
{
    auto record = std::make_shared<R>();
    record->request = std::move(request);
    int code = kResultRequestFailed;
    // The order of the tests matters: record->result is read only if the run ended, since until
    // then the operation may still be writing to the record.
    if (RunUserOp(start(record), kUserInfoSubmittingText, code) && record->result != 0)
        return true;
    Box(ErrorCodeText(code));
    // Follows the message, so the user has read why before a new login may begin.
    ReloginIfSessionExpired(code);
    return false;
}

void TfmUserinfo::Box(const QString& text, const QString& caption)
{
    ShowInfoBox(this, caption, text, 0);
}

// On failure the members and rows keep what they had. On success all three rows are redrawn from
// one reply.
void TfmUserinfo::LoadUserInfo()
{
    auto record = std::make_shared<tagReadUserInfo>();
    int code = kResultRequestFailed;
    if (!RunUserOp(UserInfoOps::Read(record), kUserInfoLoadingText, code) || !record->result) {
        Box(LoadResText(575));
        ReloginIfSessionExpired(code);
        return;
    }
    const tagGetUserInfoParam& reply = *record->result;
    userName_ = reply.username;
    // Of several bound numbers or addresses the page knows only the first, and that is also the
    // one an unbind request names.
    mobileAccount_ = reply.mobiles.isEmpty() ? QString() : reply.mobiles.first();
    mail_ = reply.mails.isEmpty() ? QString() : reply.mails.first();
    ShowUserName();
    ShowMobile();
    ShowMail();
}

// A name that is set hides the button, leaving the row as plain text; an empty one brings the
// button back.
void TfmUserinfo::ShowUserName()
{
    const int right = photoFrame_->x() - 4;
    if (userName_.isEmpty()) {
        SetValue(userNameLabel_, LoadResText(572), right);
        qoNumberButton_->SetCaption(LoadResText(574));
        qoNumberButton_->show();
    } else {
        SetValue(userNameLabel_, userName_, right);
        qoNumberButton_->hide();
    }
    userNameLabel_->show();
}

void TfmUserinfo::ShowMobile()
{
    const bool none = mobileAccount_.isEmpty();
    SetValue(mobileLabel_, none ? LoadResText(573) : MobileDisplayText(mobileAccount_), photoFrame_->x() - 4);
    mobileButton_->SetCaption(LoadResText(none ? 415 : 417));
    // Both unbind buttons read "解绑": the name says which field goes.
    if (!none)
        mobileButton_->setAccessibleName(LoadResText(kUnbindMobileText));
    // 1 means nothing is bound and the button binds, 0 means it unbinds. BindOrUnbindMobile relies
    // on this tag, so it has to change together with the caption.
    mobileTag_ = none ? 1 : 0;
    mobileButton_->show();
    mobileLabel_->show();
}

void TfmUserinfo::ShowMail()
{
    const bool none = mail_.isEmpty();
    SetValue(mailLabel_, none ? LoadResText(573) : mail_, photoFrame_->x() - 4);
    mailButton_->SetCaption(LoadResText(none ? 416 : 417));
    if (!none)
        mailButton_->setAccessibleName(LoadResText(kUnbindMailText));
    mailTag_ = none ? 1 : 0;
    mailButton_->show();
    mailLabel_->show();
}

void TfmUserinfo::BindOrUnbindMobile()
{
    if (mobileTag_ == 1)
        BindMobile();
    else
        UnbindMobile();
}

void TfmUserinfo::BindOrUnbindMail()
{
    if (mailTag_ == 1)
        BindMail();
    else
        UnbindMail();
}

// The dialog does the binding itself; a result of 1 leads to a fresh read, which brings the new
// number in the service's own form.
void TfmUserinfo::BindMobile()
{
    TfrmBindMobile dialog(this);
    if (dialog.exec() == 1)
        LoadUserInfo();
}

// An empty optional means cancelled, whereas an empty string means confirmed without input.
// Callers end silently on the first and show a message on the second.
std::optional<QString> TfmUserinfo::AskPassword()
{
    TfrmInputBox box(this);
    box.SetPasswordMode(InputEcho::Masked);
    box.SetTexts(LoadResText(460), QString());
    if (box.exec() != 1)
        return std::nullopt;
    return box.GetText();
}

void TfmUserinfo::UnbindMobile()
{
    const std::optional<QString> password = AskPassword();
    if (!password)
        return;
    if (password->isEmpty())
        return Box(LoadResText(576));
    if (!Submit(UserInfoOps::UnbindMobile, {.mobile = mobileAccount_, .password = *password}))
        return;
    // The row is emptied locally after the service accepts, without another read, and its button
    // turns back to binding.
    mobileAccount_.clear();
    ShowMobile();
    Box(LoadResText(146));
}

void TfmUserinfo::UnbindMail()
{
    const std::optional<QString> password = AskPassword();
    if (!password)
        return;
    if (password->isEmpty())
        return Box(LoadResText(576));
    // Five characters are refused here without a service call; six go through.
    if (password->size() <= 5)
        return Box(LoadResText(579));
    if (!Submit(UserInfoOps::UnbindMail, {.mail = mail_, .password = *password}))
        return;
    mail_.clear();
    ShowMail();
    Box(LoadResText(146));
}

// An accepted request leaves mail_ and the row unchanged; the user gets a message and the
// address's web mail is opened.
void TfmUserinfo::BindMail()
{
    QString address;
    {
        TfrmInputBox box(this);
        box.SetTexts(LoadResText(580), QString());
        if (box.exec() != 1)
            return;
        address = box.GetText();
    }
    if (address.isEmpty())
        return Box(LoadResText(581));
    if (!LooksLikeEmail(address))
        return Box(LoadResText(582));
    if (!Submit(UserInfoOps::BindMail, {.mail = address}))
        return;
    Box(LoadResText(583));
    OpenWebMailFor(address);
}

// The checks run from cheap to costly: empty name, name rules, password length, then the service.
// Both texts are copied out within the block so that the input box is gone before any message or
// wait box appears.
void TfmUserinfo::ChooseUserName()
{
    QString name;
    QString password;
    {
        TfrmMultInputBox box(this);
        box.SetTexts(LoadResText(584), LoadResText(585));
        box.SetPasswordMode(InputEcho::Masked);
        if (box.exec() != 1)
            return;
        name = box.FirstText();
        password = box.SecondText();
    }
    if (name.isEmpty())
        return Box(LoadResText(581));
    if (!IsValidUserName(name))
        return Box(LoadResText(359), LoadResText(586));
    if (password.size() <= 5)
        return Box(LoadResText(579));
    if (!Submit(UserInfoOps::ChangeName, {.username = name, .password = password}))
        return;
    userName_ = name;
    ShowUserName();
    Box(LoadResText(146));
}

void TfmUserinfo::PhotoLinkClick()
{
    EditPhoto();
}

void TfmUserinfo::EditPhoto()
{
    QByteArray jpeg;
    {
        TTfrmSetPhoto dialog(this);
        if (dialog.exec() != 1)
            return;
        jpeg = dialog.ResultStream().data();
    }
    // Base64 is pure ASCII, so the Latin-1 conversion loses nothing. The same text goes to the
    // service and to the local store.
    const QString photo = QString::fromLatin1(Base64Encode(jpeg));
    if (!Submit(UserInfoOps::SetPhoto, {.photo = photo}))
        return;
    const tagLoginParam user = g_UserInfo.Get();
    if (user.userid.isEmpty())
        return;
    try {
        // The local copy is written only after the service has accepted the photo. If writing
        // fails, LoadPhoto below reads whatever the store still holds.
        DbUserSetPhoto(user.aid, photo);
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("user photo not stored: %1").arg(QString::fromUtf8(e.what())));
    }
    LoadPhoto();
}

// Qt sends the release to the widget that was pressed, even if the pointer has left it; the
// rectangle test lets the user cancel by dragging off the page.
void TfmUserinfo::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        ChooseUserName();
}
