#include "shell/mainwindow/mainwindow.h"

#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/picture/imagetype.h"
#include "core/store/accountstore.h"
#include "core/text/restext.h"
#include "shell/account/settings.h"
#include "shell/base/skinimage.h"
#include "shell/links/safelink.h"
#include "shell/links/serviceqrcode.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/fontupdate.h"
#include "work/threads/progressrelay.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <exception>

namespace {

bool IsLeftPress(QEvent* e)
{
    return e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
}

bool IsLeftClick(QObject* obj, QEvent* e)
{
    if (e->type() != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    auto* w = qobject_cast<QWidget*>(obj);
    return me->button() == Qt::LeftButton && w && w->rect().contains(me->position().toPoint());
}

}  // namespace

TfrmMainWindow::Tab* TfrmMainWindow::TabUnder(QObject* obj)
{
    for (Tab& tab : tabs_)
        if (tab.panel == obj)
            return &tab;
    return nullptr;
}

bool TfrmMainWindow::eventFilter(QObject* obj, QEvent* e)
{
    if (Tab* tab = TabUnder(obj)) {
        const int area = tab->label->property("Tag").toInt();
        if (IsLeftClick(obj, e)) {
            ShowArea(area, 0);
            return true;
        }
        if (e->type() == QEvent::Enter && area != currentArea_)
            SetPanelColour(tab->panel, hoverColour_);
        else if (e->type() == QEvent::Leave && area != currentArea_)
            SetPanelColour(tab->panel, normalColour_);
        return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    }
    if (TitleButtonEvent(obj, e))
        return true;
    if (obj == panel22_) {
        if (e->type() == QEvent::Enter)
            SetPanelColour(panel22_, boxHoverColour_);
        else if (e->type() == QEvent::Leave)
            SetPanelColour(panel22_, normalColour_);
        else if (IsLeftClick(obj, e))
            ToggleUserPanel();
        return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
    }
    if (obj == labeldownloadapp_) {
        if (e->type() == QEvent::Enter)
            ShowAppPicture(true);
        else if (e->type() == QEvent::Leave)
            ShowAppPicture(false);
        else if (IsLeftClick(obj, e))
            OpenWebSite();
        return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
    }
    if (obj == image1_ || obj == label2_ || obj == label3_) {
        if (IsLeftClick(obj, e)) {
            paneluserinfo_->hide();
            LoadPngResource(imagedownpull_, QStringLiteral("IDP_PNG_MAINWND_PULLDOWN_TITLE_DOWN"));
            if (obj == label3_) {
                if (hooks_.onChangeAccount)
                    hooks_.onChangeAccount();
            } else {
                ShowAccountSettings();
            }
        }
        return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
    }
    // The title strip and what lies on it without handling the mouse itself.
    if (e->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        TitleDblClick();
        return true;
    }
    if (TitleDrag(e))
        return true;
    return TWinMsgWidget<QWidget>::eventFilter(obj, e);
}

bool TfrmMainWindow::TitleButtonEvent(QObject* obj, QEvent* e)
{
    const std::pair<QLabel*, QFrame*> buttons[] = {{imagebtnsettings_, settingsPanel_}, {imagebtnmin_, minPanel_},
                                                   {imagebtnmax_, maxPanel_}, {imagebtnmaxfull_, maxfullPanel_},
                                                   {imagebtnclose_, closePanel_}};
    for (const auto& [image, panel] : buttons) {
        if (obj != image)
            continue;
        const tagImgBtnBgColor& colours = image == imagebtnclose_ ? closeColours_ : buttonColours_;
        switch (e->type()) {
        case QEvent::Enter:
            SetPanelColour(panel, colours.enter);
            break;
        case QEvent::Leave:
            SetPanelColour(panel, colours.leave);
            break;
        case QEvent::MouseButtonPress:
            SetPanelColour(panel, colours.down);
            break;
        case QEvent::MouseButtonRelease:
            if (!IsLeftClick(obj, e))
                break;
            SetPanelColour(panel, colours.leave);
            if (image == imagebtnsettings_)
                popupMenu1_->popup(settingsPanel_->mapToGlobal(settingsPanel_->rect().bottomLeft()));
            else if (image == imagebtnmin_)
                showMinimized();
            else if (image == imagebtnmax_)
                SetMaximised(true);
            else if (image == imagebtnmaxfull_)
                SetMaximised(false);
            else
                CloseClick();
            break;
        default:
            return false;
        }
        return true;
    }
    return false;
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
    default:
        return false;
    }
}

void TfrmMainWindow::TitleDblClick()
{
    dragArmed_ = false;
    manualMove_ = false;
    SetMaximised(!maxPanel_->isHidden());
}

void TfrmMainWindow::SetMaximised(bool on)
{
    if (on)
        showMaximized();
    else
        showNormal();
    maxPanel_->setVisible(!on);
    maxfullPanel_->setVisible(on);
}

void TfrmMainWindow::CloseClick()
{
    if (hooks_.hasSystemTray && hooks_.hasSystemTray())
        hide();
    else
        showMinimized();
}

void TfrmMainWindow::SetUserName(const QString& text)
{
    labelUsername_->setText(text);
    panel16_->setFixedWidth(labelUsername_->fontMetrics().horizontalAdvance(text) + 36);
    PlaceUserPanel();
}

void TfrmMainWindow::ToggleUserPanel()
{
    const bool show = paneluserinfo_->isHidden();
    LoadPngResource(imagedownpull_, show ? QStringLiteral("IDP_PNG_MAINWND_PULLDOWN_TITLE_UP")
                                         : QStringLiteral("IDP_PNG_MAINWND_PULLDOWN_TITLE_DOWN"));
    if (show) {
        PlaceUserPanel();
        paneluserinfo_->show();
        paneluserinfo_->raise();
    } else {
        paneluserinfo_->hide();
    }
}

void TfrmMainWindow::PlaceUserPanel()
{
    if (!paneluserinfo_)
        return;
    // Right edge under the account box's, the top just below it.
    const QPoint corner = panel16_->mapTo(this, QPoint(panel16_->width(), panel16_->height()));
    paneluserinfo_->move(std::max(0, corner.x() - paneluserinfo_->width()), corner.y() + 2);
}

void TfrmMainWindow::ShowAppPicture(bool on)
{
    QFont f = labeldownloadapp_->font();
    f.setUnderline(on);
    labeldownloadapp_->setFont(f);
    if (!on) {
        panel1_->hide();
        return;
    }
    // The code of the site the link opens, where the phone app is offered.
    const QImage code = ServiceQrPicture(image5_->width());
    if (!code.isNull())
        image5_->setPixmap(QPixmap::fromImage(code));
    const QPoint corner = labeldownloadapp_->mapTo(this, QPoint(labeldownloadapp_->width(), labeldownloadapp_->height()));
    panel1_->move(corner.x() - 20 - panel1_->width(), corner.y());
    panel1_->show();
    panel1_->raise();
}

void TfrmMainWindow::OpenWebSite()
{
    OpenSafeLink(ServiceWebAddress());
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
    image1_->setPixmap(QPixmap::fromImage(photo));
}

void TfrmMainWindow::StartMsgBoxThread()
{
    DrawUserPhoto();
}

void TfrmMainWindow::showEvent(QShowEvent* e)
{
    TWinMsgWidget<QWidget>::showEvent(e);
    DrawUserPhoto();
    PlaceUserPanel();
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
