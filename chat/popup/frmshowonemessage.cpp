#include "chat/popup/frmshowonemessage.h"

#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/keypress.h"
#include "shell/base/skinpalette.h"
#include "shell/boxes/boxlook.h"
#include "shell/login/turnguard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QSize kShowOneMessageClient(275, 133);
const QColor kShowOneMessageFrame(56, 93, 138);
const QColor kBody(232, 232, 232);
// The product's blue: the white title reads at 5.3:1 on it.
const QColor kTitleBar(13, 111, 184);
const QColor kCloseHover(222, 3, 2);
const QColor kClosePressed(177, 1, 0);
const QColor kText(0, 128, 0);

QWidget* Panel(QWidget* parent, const QColor& colour, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    boxlook::Paint(panel, colour);
    return panel;
}

void TextColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

}  // namespace

TfrmShowOneMessage::TfrmShowOneMessage(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmShowOneMessage"));
    // It comes on its own while the user works elsewhere, often typing: the keyboard stays
    // where the user put it, and a click on the notice is what makes it the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kShowOneMessageClient);
    boxlook::Paint(this, kShowOneMessageFrame);
    UseSkinPalette(this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(1, 1, 1, 1);

    QWidget* body = Panel(this, kBody, "Body");
    frame->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* titleBar = Panel(body, kTitleBar, "TitleBar");
    titleBar->setFixedHeight(40);
    auto* title = new QHBoxLayout(titleBar);
    title->setContentsMargins(12, 0, 0, 0);
    title->setSpacing(6);
    auto* icon = new QLabel(titleBar);
    icon->setObjectName(QStringLiteral("Icon"));
    icon->setFixedSize(30, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(QApplication::windowIcon().pixmap(24, 24));
    title->addWidget(icon);
    titleLabel_ = new QLabel(LoadResText(669), titleBar);
    titleLabel_->setObjectName(QStringLiteral("Title"));
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setFont(boxlook::YaHei(16));
    TextColour(titleLabel_, Qt::white);
    titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel_->setMinimumWidth(0);
    title->addWidget(titleLabel_, 1);
    closePanel_ = new QWidget(titleBar);
    closePanel_->setObjectName(QStringLiteral("ClosePanel"));
    closePanel_->setFixedSize(40, 32);
    auto* closeHolder = new QVBoxLayout(closePanel_);
    closeHolder->setContentsMargins(0, 0, 0, 0);
    const QString cross = QStringLiteral("IDB_PNG_FRMCLOSE");
    closeButton_ = new TImageButton({cross, cross, cross, {}, 0}, closePanel_);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    closeButton_->setAccessibleName(LoadResText(5070));
    closeButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The title bar shows through until the mouse comes onto the button.
    closeButton_->SetBackgrounds({kCloseHover, QColor(), kClosePressed});
    connect(closeButton_, &QAbstractButton::clicked, this, &QWidget::hide);
    closeHolder->addWidget(closeButton_);
    title->addWidget(closePanel_, 0, Qt::AlignTop);
    column->addWidget(titleBar);

    QWidget* messageFrame = Panel(body, kShowOneMessageFrame, "MessageFrame");
    auto* messageFrameLayout = new QVBoxLayout(messageFrame);
    messageFrameLayout->setContentsMargins(1, 1, 1, 1);
    QWidget* messagePanel = Panel(messageFrame, Qt::white, "MessagePanel");
    messageFrameLayout->addWidget(messagePanel);
    auto* textLayout = new QVBoxLayout(messagePanel);
    textLayout->setContentsMargins(10, 0, 0, 0);
    // The text wraps over lines, which no button draws: the link is a bare button whose face
    // is the label in it.
    messageLink_ = new TImageButton(messagePanel);
    messageLink_->setObjectName(QStringLiteral("MessageLink"));
    messageLink_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* face = new QVBoxLayout(messageLink_);
    face->setContentsMargins(0, 0, 0, 0);
    messageText_ = new QLabel(messageLink_);  // the message comes with SetMessage
    messageText_->setTextFormat(Qt::PlainText);
    messageText_->setWordWrap(true);
    messageText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    messageText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a button a label would take the button text colour.
    messageText_->setForegroundRole(QPalette::WindowText);
    messageText_->setFont(boxlook::Font(QStringLiteral("Tahoma"), 13));
    TextColour(messageText_, kText);
    face->addWidget(messageText_);
    connect(messageLink_, &QAbstractButton::clicked, this, [this] {
        const int kind = kind_;
        hide();
        if (OnClick)
            OnClick(kind);
    });
    textLayout->addWidget(messageLink_);
    auto* around = new QVBoxLayout;
    around->setContentsMargins(10, 10, 10, 10);
    around->addWidget(messageFrame);
    column->addLayout(around, 1);

    // A title too long for the bar ends in "..." and shows whole in the tooltip.
    const int titleRoom = kShowOneMessageClient.width() - 2 - 12 - 30 - 6 - 40;
    titleLabel_->setText(titleLabel_->fontMetrics().elidedText(LoadResText(669), Qt::ElideRight, titleRoom));
    titleLabel_->setToolTip(LoadResText(669));
}

void TfrmShowOneMessage::SetMessage(const QString& text, int kind)
{
    messageText_->setText(text);
    messageLink_->setAccessibleName(text);
    kind_ = kind;
}

QPoint TfrmShowOneMessage::NoticePosition(const QRect& workArea, const QSize& window)
{
    return {workArea.width() - window.width(), workArea.height() - window.height()};
}

void TfrmShowOneMessage::ShowPopup()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
    const QPoint target = NoticePosition(workArea, size());
    const bool wasHidden = isHidden();
    if (wasHidden) {
        // A platform or window manager may activate it all the same: until the user clicks it,
        // the window in use (a form being typed in) keeps the activation and its keys.
        delete findChild<TTurnGuard*>(QString(), Qt::FindDirectChildrenOnly);
        new TTurnGuard(this, QApplication::activeWindow());
        // Slides in upwards from the work area's lower edge.
        move(target + QPoint(0, height()));
        show();
        if (slide_)
            slide_->stop();
        slide_ = new QPropertyAnimation(this, "pos", this);
        slide_->setDuration(kSlideMs);
        slide_->setStartValue(pos());
        slide_->setEndValue(target);
        slide_->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        move(target);
    }
    raise();
}

void TfrmShowOneMessage::keyPressEvent(QKeyEvent* e)
{
    if (IsPlainKey(e) && e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
