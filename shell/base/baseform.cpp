#include "shell/base/baseform.h"

#include "core/text/restext.h"
#include "shell/base/centreon.h"
#include "shell/base/firstfield.h"
#include "shell/base/formdraft.h"
#include "shell/base/keypress.h"
#include "shell/base/returnfocus.h"
#include "shell/base/scrollinplace.h"
#include "shell/base/skinimage.h"
#include "shell/base/sweepingbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

void Fill(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

constexpr QColor kTitleStripColour{13, 111, 184};
// The program's name: the title of a dialog that was given none.
constexpr int kProgramTitleText = 105;

QFont YaHei()
{
    return QFont(QStringLiteral("微软雅黑"));
}

}  // namespace

TBaseForm::TBaseForm(QWidget* owner) : TWinMsgWidget<QDialog>(owner)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QFont f = YaHei();
    f.setPixelSize(11);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(37, 39, 37));
    setPalette(p);
}

TBaseForm::~TBaseForm() = default;

void TBaseForm::setVisible(bool visible)
{
    // A window list and a screen reader name the dialog by its title; one left untitled would
    // show as nothing, or as the executable's name.
    if (visible && windowTitle().isEmpty())
        SetTitle(QString());
    if (visible && !TitleBarBuilt())
        BuildTitleBar();
    if (visible && !isVisible())
        FitIntoScreen();
    // Centred on the owner as it is now, before the first show; a dialog placed elsewhere on
    // purpose keeps its place.
    if (visible && !isVisible() && !centred_ && (!testAttribute(Qt::WA_Moved) || CentresWhenShown(this))) {
        centred_ = true;
        move(CentredPosition(this, parentWidget(), size()));
    }
    // A dialog opens with the focus in its first field; left to Qt, the first control in the
    // chain would take it, often a button above the field. Given only once shown: a focus set
    // before would reach the field as a Tab, which selects its whole text.
    const bool opening = visible && !isVisible() && !focusWidget();
    if (opening && !isAncestorOf(QApplication::focusWidget()))
        focusBefore_ = QApplication::focusWidget();
    // Focus goes back where it came from only when this dialog had it: a dialog hidden
    // behind another leaves the activation alone.
    const bool closing = !visible && isVisible() && isActiveWindow();
    if (visible && !isVisible())
        shownAt_ = pos();
    else if (!visible)
        shownAt_.reset();
    QDialog::setVisible(visible);
    if (opening) {
        if (QWidget* first = OpeningFocus())
            first->setFocus(Qt::OtherFocusReason);
    }
    if (closing)
        ReturnFocus(this, focusBefore_);
}

bool TBaseForm::EndWithSession()
{
    const QList<TFormDraft*> drafts = findChildren<TFormDraft*>();
    if (drafts.isEmpty()) {
        reject();
        return false;
    }
    bool kept = false;
    for (TFormDraft* draft : drafts)
        kept = draft->Keep() || kept;
    // Past the question a form asks before it drops what was typed: that is kept.
    QDialog::reject();
    return kept;
}

QWidget* TBaseForm::OpeningFocus() const
{
    if (openingFocus_ && openingFocus_->isEnabled() && openingFocus_->isVisibleTo(this))
        return openingFocus_;
    if (QWidget* field = FirstField(const_cast<TBaseForm*>(this)))
        return field;
    if (defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisibleTo(this)
        && (defaultButton_->focusPolicy() & Qt::TabFocus))
        return defaultButton_;
    // Without a field or a default button the first control takes it, but never a title-bar
    // button (Enter there would close the dialog) nor one that acts on many things at once.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)
            && !(titlePanel_ && titlePanel_->isAncestorOf(w)) && !IsSweeping(w))
            return w;
    }
    return nullptr;
}

TImageButton* TBaseForm::MakeTitleButton(const QString& picture, int name)
{
    auto* button = new TImageButton({picture, picture, picture, QString(), 0}, titlePanel_);
    button->setFixedSize(40, 32);
    // Away from the mouse the title strip shows through.
    button->SetBackgrounds({QColor(222, 3, 2), QColor(), QColor(177, 1, 0)});
    button->setAccessibleName(LoadResText(name));
    return button;
}

void TBaseForm::BuildTitleBar()
{
    if (TitleBarBuilt())
        return;
    if (layout())
        WriteLog(QStringLiteral("dialog %1 has a layout of its own; its title strip is misplaced").arg(objectName()));

    QList<QWidget*> controls;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow())
            controls.append(w);
    }
    const bool fixed = minimumSize() == maximumSize();
    const QSize grown = size() + QSize(2, 42);

    clientPanel_ = new QFrame;
    clientPanel_->setObjectName(QStringLiteral("ClientPanel"));
    Fill(clientPanel_, QColor(13, 74, 119));
    auto* column = new QVBoxLayout(clientPanel_);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    titlePanel_ = new QFrame(clientPanel_);
    titlePanel_->setFixedHeight(40);
    // The product's blue: the white title reads at 5.3:1 on it.
    Fill(titlePanel_, kTitleStripColour);
    auto* strip = new QHBoxLayout(titlePanel_);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addSpacing(12);
    logoImage_ = new QLabel(titlePanel_);
    LoadPngResource(logoImage_, QStringLiteral("IDP_PNG_ICON_LOGO"));
    strip->addWidget(logoImage_, 0, Qt::AlignVCenter);
    strip->addSpacing(6);
    titleLabel_ = new QLabel(windowTitle(), titlePanel_);
    titleLabel_->setTextFormat(Qt::PlainText);
    QFont tf = YaHei();
    tf.setPointSize(12);
    titleLabel_->setFont(tf);
    QPalette tp = titleLabel_->palette();
    tp.setColor(QPalette::WindowText, Qt::white);
    titleLabel_->setPalette(tp);
    strip->addWidget(titleLabel_, 0, Qt::AlignVCenter);
    strip->addStretch(1);
    minImage_ = MakeTitleButton(QStringLiteral("IDB_PNG_FRMMIN"), 5071);
    minImage_->hide();
    closeImage_ = MakeTitleButton(QStringLiteral("IDB_PNG_FRMCLOSE"), 5070);
    connect(closeImage_, &QAbstractButton::clicked, this, &QWidget::close);
    strip->addWidget(minImage_, 0, Qt::AlignTop);
    strip->addWidget(closeImage_, 0, Qt::AlignTop);
    for (QWidget* w :
         {static_cast<QWidget*>(titlePanel_), static_cast<QWidget*>(titleLabel_), static_cast<QWidget*>(logoImage_)})
        w->installEventFilter(this);

    content_ = new QWidget(clientPanel_);
    content_->setObjectName(QStringLiteral("ContentArea"));
    content_->setAutoFillBackground(true);
    column->addWidget(titlePanel_);
    column->addWidget(content_, 1);

    for (QWidget* w : controls) {
        const bool explicitlyHidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
        w->setParent(content_);
        if (!explicitlyHidden)
            w->show();
    }
    clientPanel_->setParent(this);
    clientPanel_->show();
    if (fixed)
        setFixedSize(grown);
    else
        resize(grown);
    clientPanel_->setGeometry(rect());
}

void TBaseForm::FitIntoScreen()
{
    const QRect room = OpeningScreenArea(this, parentWidget());
    if (room.isEmpty() || (width() <= room.width() && height() <= room.height()))
        return;
    if (!contentScroll_) {
        QSize natural = size() - QSize(2, 2 + titlePanel_->height());
        if (buttonStrip_ && content_->isAncestorOf(buttonStrip_))
            natural.setHeight(DockButtonStrip());
        contentScroll_ = ScrollInPlace(*content_, natural);
        if (buttonStrip_ && !content_->isAncestorOf(buttonStrip_) && !buttonStrip_->layout()) {
            // The strip follows the content across, so its buttons stay under what they act on.
            const int left = buttonStrip_->x();
            connect(contentScroll_->horizontalScrollBar(), &QScrollBar::valueChanged, buttonStrip_,
                    [strip = buttonStrip_.data(), left](int value) { strip->move(left - value, 0); });
        }
    }
    // A scroll bar one way takes room the other way: the window grows by it where it may, so
    // that the content scrolls one way only.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, contentScroll_);
    QSize capped = size();
    if (height() > room.height())
        capped.rwidth() += bar;
    if (width() > room.width())
        capped.rheight() += bar;
    capped = capped.boundedTo(room.size());
    if (minimumSize() == maximumSize()) {
        setFixedSize(capped);
    } else {
        setMinimumSize(minimumSize().boundedTo(capped));
        resize(capped);
    }
    // A dialog placed on purpose keeps its place as far as the screen allows; the others are
    // centred when shown.
    if (testAttribute(Qt::WA_Moved))
        move(std::clamp(x(), room.left(), room.right() + 1 - width()),
             std::clamp(y(), room.top(), room.bottom() + 1 - height()));
}

int TBaseForm::DockButtonStrip()
{
    QLayout* holder = buttonStrip_->parentWidget()->layout();
    // Not shown yet: a layout has not placed the strip until asked.
    if (holder)
        holder->activate();
    const QPoint at = buttonStrip_->mapTo(content_, QPoint(0, 0));
    auto* foot = new QWidget(clientPanel_);
    foot->setObjectName(QStringLiteral("ButtonStripFoot"));
    foot->setFixedHeight(buttonStrip_->height());
    // The strip's own ground fills the foot beside it (under the content's scroll bar).
    foot->setPalette(buttonStrip_->palette());
    foot->setAutoFillBackground(true);
    if (holder)
        holder->removeWidget(buttonStrip_);
    const bool shown = !buttonStrip_->isHidden();
    buttonStrip_->setParent(foot);
    if (buttonStrip_->layout()) {
        // A strip that lays its buttons out itself spans the foot, so a button at its end stays
        // in sight when the content is wider than the window; one whose buttons are placed by
        // geometry keeps its place under the content and follows it across.
        auto* span = new QHBoxLayout(foot);
        span->setContentsMargins(0, 0, 0, 0);
        span->addWidget(buttonStrip_);
    } else {
        buttonStrip_->move(at.x(), 0);
    }
    buttonStrip_->setVisible(shown);
    clientPanel_->layout()->addWidget(foot);
    return at.y();
}

void TBaseForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (clientPanel_)
        clientPanel_->setGeometry(rect());
}

void TBaseForm::SetDefaultButton(QAbstractButton* button)
{
    if (IsSweeping(button))
        return;
    defaultButton_ = button;
}

void TBaseForm::SetButtonStrip(QWidget* strip)
{
    buttonStrip_ = strip;
}

void TBaseForm::SetCancelButton(QAbstractButton* button)
{
    cancelButton_ = button;
}

void TBaseForm::SetOpeningFocus(QWidget* control)
{
    openingFocus_ = control;
}

void TBaseForm::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    if (!e->spontaneous() || !shownAt_)
        return;
    // A window manager that takes this frameless dialog into its frame may report the frame's
    // own origin as its place: Qt then holds 0,0 while the dialog shows where it was put, and
    // every box centred on it opens in the screen's corner. Stating the place again corrects
    // Qt's record (the window manager confirms it) and moves nothing on screen.
    const QPoint shown = *std::exchange(shownAt_, std::nullopt);
    if (e->pos().isNull() && !shown.isNull())
        move(shown);
}

void TBaseForm::keyPressEvent(QKeyEvent* e)
{
    QAbstractButton* target = nullptr;
    if (IsEnterKey(e))
        target = defaultButton_;
    else if (IsPlainKey(e) && e->key() == Qt::Key_Escape)
        target = cancelButton_;
    if (target && target->isEnabled() && target->isVisibleTo(this)) {
        target->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TBaseForm::SetTitle(const QString& text)
{
    const QString title = text.isEmpty() ? LoadResText(kProgramTitleText) : text;
    setWindowTitle(title);
    if (titleLabel_)
        titleLabel_->setText(title);
}

void TBaseForm::CloseWaitBox()
{
    if (waitBox_)
        waitBox_->CloseReported();
}

void TBaseForm::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::WM_THREADDONE)
        WMThreadDone(msg);
}

void TBaseForm::WMThreadDone(WinMsgEvent&)
{
    CloseWaitBox();
}

bool TBaseForm::RunOperation(const std::shared_ptr<TThreadBase>& thread, const WaitBoxRun& run)
{
    return RunUnderWaitBox(this, waitBox_, thread, run);
}

bool TBaseForm::RunOperation(const std::shared_ptr<TThreadBaseP>& thread, const WaitBoxRun& run)
{
    return RunUnderWaitBox(this, waitBox_, thread, run);
}

bool TBaseForm::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == titlePanel_ || obj == titleLabel_ || obj == logoImage_) {
        const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove
            || e->type() == QEvent::MouseButtonRelease;
        auto* me = mouse ? static_cast<QMouseEvent*>(e) : nullptr;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() != Qt::LeftButton)
                break;
            shownAt_.reset();
            // The window manager moves the window where it can; elsewhere we follow the mouse.
            if (windowHandle() && windowHandle()->startSystemMove())
                return true;
            dragging_ = true;
            dragOffset_ = me->globalPosition().toPoint() - pos();
            return true;
        case QEvent::MouseMove:
            if (dragging_) {
                move(me->globalPosition().toPoint() - dragOffset_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                dragging_ = false;
                return true;
            }
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(obj, e);
}
