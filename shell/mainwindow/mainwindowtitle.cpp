#include "shell/links/openorsay.h"
#include "shell/mainwindow/mainwindow.h"

#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/picture/imagetype.h"
#include "core/store/accountstore.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "shell/account/settings.h"
#include "shell/base/imagebutton.h"
#include "shell/base/showtouser.h"
#include "shell/base/skinimage.h"
#include "shell/controls/linklabel.h"
#include "shell/links/serviceqrcode.h"
#include "shell/mainwindow/accountpopup.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/fontupdate.h"
#include "work/threads/progressrelay.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <exception>

namespace {

constexpr int kAccountButtonName = 720;
// The most the account's name takes of the title strip: a longer one is cut in its middle (its
// end may say the account is not connected) and shown whole in the tool tip.
constexpr int kAccountNameRoom = 240;
// The strip round the name: its margins, the gap and the drop-down arrow.
constexpr int kAccountStripFrame = 36;
// The account text while the service refuses the session: "%s (not connected)".
constexpr int kNotConnectedForm = 5012;

// An account text in its parts: a not-connected one is the account between what the state adds
// before and after it; any other text is all account.
struct AccountText {
    QString head;
    QString account;
    QString tail;
};

AccountText SplitAccountText(const QString& text)
{
    const QStringList around = LoadResText(kNotConnectedForm).split(QStringLiteral("%s"));
    if (around.size() == 2) {
        const qsizetype length = text.size() - around.first().size() - around.last().size();
        if (length > 0 && text.startsWith(around.first()) && text.endsWith(around.last()))
            return {around.first(), text.mid(around.first().size(), length), around.last()};
    }
    return {{}, text, {}};
}

// `text` within `room` pixels. A not-connected text keeps its state whole and the account's
// start, so what shows still says whose account it is and that it is not connected; any other
// text, or one too long for that, is cut in its middle (its end may say more than its middle).
QString FitAccountText(const AccountText& text, const QFontMetrics& metrics, int room)
{
    const QString whole = text.head + text.account + text.tail;
    if (metrics.horizontalAdvance(whole) <= room)
        return whole;
    if (text.head.isEmpty() && text.tail.isEmpty())
        return metrics.elidedText(whole, Qt::ElideMiddle, room);
    const QString account =
        metrics.elidedText(text.account, Qt::ElideRight, room - metrics.horizontalAdvance(text.head + text.tail));
    const QString shown = text.head + account + text.tail;
    // At least one of the account's characters beside the ellipsis.
    if (account.size() > 1 && metrics.horizontalAdvance(shown) <= room)
        return shown;
    return metrics.elidedText(whole, Qt::ElideMiddle, room);
}

bool IsLeftPress(QEvent* e)
{
    return e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
}

}  // namespace

bool TfrmMainWindow::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        TitleDblClick();
        return true;
    }
    if (TitleDrag(e))
        return true;
    return TWinMsgWidget<QWidget>::eventFilter(obj, e);
}

bool TfrmMainWindow::TitleDrag(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (!IsLeftPress(e))
            return false;
        dragArmed_ = true;
        pressPos_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        return true;
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        // The move starts only once the mouse travels, so that a double-click still arrives.
        if (dragArmed_ && (at - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            dragArmed_ = false;
            QWindow* window = windowHandle();
            if (!window || !window->startSystemMove()) {
                // The platform cannot move the window for us (offscreen, some X servers).
                manualMove_ = true;
                moveOffset_ = pressPos_ - pos();
            }
        }
        if (manualMove_)
            move(at - moveOffset_);
        return dragArmed_ || manualMove_;
    }
    case QEvent::MouseButtonRelease:
        dragArmed_ = false;
        manualMove_ = false;
        return false;
    default: return false;
    }
}

void TfrmMainWindow::TitleDblClick()
{
    dragArmed_ = false;
    manualMove_ = false;
    SetMaximised(!maximiseButton_->isHidden());
}

void TfrmMainWindow::SetMaximised(bool on)
{
    // The button pressed gives way to its counterpart; the focus goes with it, not on along
    // the chain to the close button.
    const bool focused = maximiseButton_->hasFocus() || restoreButton_->hasFocus();
    if (on)
        showMaximized();
    else
        showNormal();
    TImageButton* const shown = on ? restoreButton_ : maximiseButton_;
    shown->show();
    if (focused)
        shown->setFocus(Qt::OtherFocusReason);
    (on ? maximiseButton_ : restoreButton_)->hide();
}

void TfrmMainWindow::CloseClick()
{
    if (hooks_.hasSystemTray && hooks_.hasSystemTray())
        hide();
    else
        MinimiseWindow(this);
}

void TfrmMainWindow::SetUserName(const QString& text)
{
    // The name takes what the window's width leaves beside the rest of the title strip, and never
    // more: a long account text (a state said after it) never widens the window.
    accountStrip_->setFixedWidth(kAccountStripFrame);
    // The strip's layouts brought up to date first: a width just set counts in the window's least
    // width only once they are, and a least width from before would leave the name too little room
    // or too much.
    accountStrip_->parentWidget()->layout()->activate();
    titleStrip_->layout()->activate();
    const int room = std::clamp(width() - minimumSizeHint().width(), 0, kAccountNameRoom);
    const QString shown = FitAccountText(SplitAccountText(text), userNameLabel_->fontMetrics(), room);
    userNameLabel_->setText(shown);
    userNameLabel_->setToolTip(shown == text ? QString() : PlainToolTip(text));
    // Before the name is known the button still says what it opens.
    accountButton_->setAccessibleName(text.isEmpty() ? LoadResText(kAccountButtonName) : text);
    accountStrip_->setFixedWidth(userNameLabel_->fontMetrics().horizontalAdvance(shown) + kAccountStripFrame);
}

void TfrmMainWindow::ChangeAccount()
{
    if (hooks_.onChangeAccount)
        hooks_.onChangeAccount();
}

void TfrmMainWindow::ShowAppPicture(bool on)
{
    QFont f = appLink_->font();
    f.setUnderline(on);
    appLink_->setFont(f);
    if (!on) {
        appCodePanel_->hide();
        return;
    }
    // The code of the site the link opens, where the phone app is offered.
    const QImage code = ServiceQrPicture(appCodeImage_->width());
    if (!code.isNull())
        appCodeImage_->setPixmap(QPixmap::fromImage(code));
    const QPoint corner = appLink_->mapTo(this, QPoint(appLink_->width(), appLink_->height()));
    appCodePanel_->move(corner.x() - 20 - appCodePanel_->width(), corner.y());
    appCodePanel_->show();
    appCodePanel_->raise();
}

void TfrmMainWindow::OpenWebSite()
{
    OpenLinkOrSay(this, ServiceWebAddress());
}

void TfrmMainWindow::DrawUserPhoto()
{
    QImage photo(48, 48, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!defaultPhoto_.isNull())
        painter.drawImage(photo.rect(), defaultPhoto_);
    const QString account = g_UserInfo.Get().aid;
    QString stored;
    try {
        if (!account.isEmpty())
            stored = DbUserGetPhoto(account);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("own photo not read: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    // Only the four kinds an account photo is saved as; whatever else Qt could read stays out.
    const QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
    const int type = DetectImageType(bytes);
    QImage own;
    if (type >= kImageBmp && type <= kImagePng && own.loadFromData(bytes))
        painter.drawImage(photo.rect(), own);
    painter.end();
    accountPopup_->PhotoImage()->setPixmap(QPixmap::fromImage(photo));
}

void TfrmMainWindow::StartMsgBoxThread()
{
    DrawUserPhoto();
}

void TfrmMainWindow::showEvent(QShowEvent* e)
{
    TWinMsgWidget<QWidget>::showEvent(e);
    DrawUserPhoto();
}

void TfrmMainWindow::ShowAccountSettings()
{
    {
        TfrmSettings settings(this);
        settings.ShowUserInfoPage();
        settings.exec();
    }
    // The photo may have changed.
    DrawUserPhoto();
}

void TfrmMainWindow::UpdateFonts()
{
    // Each font is a download: they run on a worker, the window keeps painting and takes no
    // input until the last one is in.
    RunBehindWaitWithProgress(this, LoadResText(659), [](QObject* bar) {
        auto* relay = qobject_cast<ProgressRelay*>(bar);
        UpdateServerFonts([relay](int position, int count) {
            if (!relay)
                return;
            if (position == 1)
                relay->setMaximum(count);
            relay->setValue(position);
        });
    });
}
