#include "shell/waitbox/wait.h"

#include "core/text/restext.h"
#include "shell/base/plainlabel.h"
#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/boxedge.h"
#include "shell/waitbox/showinfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

namespace {
constexpr int kProductNameText = 105;
constexpr int kCancelText = 101;
constexpr int kBoxWidth = 474;
constexpr int kRightMargin = 30;
constexpr int kCancelHeight = 24;
constexpr int kBarGap = 10;
}  // namespace

// The box is a window of its own rather than a child of the owner: disabling the owner would
// otherwise disable (and grey) the box too. It still dies with the owner.
TfrmWait::TfrmWait(QWidget* owner) : QDialog(nullptr), owner_(owner)
{
    // Frameless as the program's other boxes: the window manager adds no buttons to minimise
    // or maximise a box that only waits. The title names it in the task list.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(LoadResText(kProductNameText));
    setFixedSize(474, 92);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    setFont(f);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(32, 32, 32));
    setPalette(pal);
    textLabel_ = NewPlainLabel(this);
    textLabel_->setGeometry(32, 22, 401, 19);
    progressBar_ = new QProgressBar(this);
    progressBar_->setGeometry(32, 54, 412, 18);
    progressBar_->hide();
    if (owner)
        connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    cancelOfferTimer_.setSingleShot(true);
    connect(&cancelOfferTimer_, &QTimer::timeout, this, &TfrmWait::ShowCancelButton);
}

void TfrmWait::OfferCancel()
{
    cancellable_ = true;
    setWindowModality(Qt::ApplicationModal);
}

void TfrmWait::ShowCancelButton()
{
    if (cancelButton_)
        return;
    cancelButton_ = new TButtonLabel(this);
    cancelButton_->setObjectName(QStringLiteral("Cancel"));
    cancelButton_->setFont(font());
    cancelButton_->SetMinWidth(68);
    cancelButton_->SetAutoSizeEx(true);
    cancelButton_->SetCaption(LoadResText(kCancelText));
    cancelButton_->setFixedHeight(kCancelHeight);
    const int left = kBoxWidth - kRightMargin - cancelButton_->width();
    if (progressBar_->isVisible()) {
        // The bar gives up room on its right; the button ends where the bar ended.
        const QRect bar = progressBar_->geometry();
        cancelButton_->move(left, bar.center().y() - kCancelHeight / 2);
        progressBar_->setGeometry(bar.left(), bar.top(), left - kBarGap - bar.left(), bar.height());
    } else {
        cancelButton_->move(left, textLabel_->geometry().bottom() + 1 + kBarGap);
    }
    connect(cancelButton_, &TButtonLabel::clicked, this, &TfrmWait::Cancel);
    cancelButton_->show();
}

void TfrmWait::Cancel()
{
    if (!cancelButton_ || !cancelButton_->isEnabled())
        return;
    cancelButton_->SetEnabledEx(false);
    emit CancelClicked();
}

void TfrmWait::keyPressEvent(QKeyEvent* e)
{
    // Escape cancels only a box that offers Cancel; a box that only waits is not closed by keys.
    if (e->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmWait::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    PaintBoxEdge(this);
}

void TfrmWait::ShowOverOwner()
{
    // Showing the box takes the activation, and greying the owner takes the keyboard focus from
    // its controls: CloseWait gives both back, so the user types on where they were.
    if (!isVisible())
        previousWindow_ = QApplication::activeWindow();
    if (owner_ && !saved_) {
        saved_ = true;
        ownerWasEnabled_ = owner_->isEnabled();
        focus_ = owner_->window()->focusWidget();
    }
    if (owner_) {
        owner_->setEnabled(false);
        const QPoint centre = owner_->mapToGlobal(owner_->rect().center());
        move(centre - rect().center());
    }
    show();
    if (cancellable_ && !cancelOfferTimer_.isActive() && !cancelButton_)
        cancelOfferTimer_.start(TfrmShowInfo::CancelOfferMs());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmWait::ShowText(const QString& text)
{
    textLabel_->move(32, 28);
    setFixedHeight(104);
    textLabel_->setText(text);
    ShowOverOwner();
}

void TfrmWait::ShowProgress(const QString& text)
{
    textLabel_->move(32, 20);
    setFixedHeight(120);
    progressBar_->move(32, 54);
    textLabel_->setText(text);
    progressBar_->setValue(0);
    progressBar_->show();
    ShowOverOwner();
}

void TfrmWait::SetProgressMax(int max)
{
    progressBar_->setRange(0, max);
}

void TfrmWait::SetProgressPosition(int pos)
{
    progressBar_->setValue(pos);
}

void TfrmWait::CloseWait()
{
    cancelOfferTimer_.stop();
    if (owner_ && saved_)
        owner_->setEnabled(ownerWasEnabled_);
    // Without a window manager nothing else hands the activation on when the box hides.
    const bool hadActivation = isActiveWindow();
    hide();
    if (hadActivation && previousWindow_ && previousWindow_->isVisible())
        previousWindow_->activateWindow();
    if (focus_ && focus_->isEnabled() && focus_->isVisible())
        focus_->setFocus(Qt::OtherFocusReason);
    deleteLater();
}
