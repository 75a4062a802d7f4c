#include "shell/waitbox/wait.h"

#include "core/text/restext.h"
#include "shell/base/plainlabel.h"
#include "shell/waitbox/boxedge.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace {
constexpr int kProductNameText = 105;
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
