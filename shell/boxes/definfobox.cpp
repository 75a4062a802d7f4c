#include "shell/boxes/definfobox.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kMinWidth = 300;
constexpr int kMinHeight = 120;
constexpr int kTextSpace = 60;
constexpr int kButtonPanelHeight = 38;
constexpr int kButtonGap = 36;
constexpr int kButtonTop = 6;
// Beyond these the text wraps (anywhere, when a run has no break) and scrolls inside the box.
constexpr int kMaxTextWidth = 560;
constexpr int kMaxTextHeight = 400;
// The title strip and the 1-pixel border the base dialog adds around the content.
const QSize kFrameExtra(2, 42);

}  // namespace

TfrmDefInfoBox::TfrmDefInfoBox(QWidget* owner) : TBaseForm(owner)
{
    setMinimumSize(130, 50);
    resize(261, 140);
    contentPanel_ = new QWidget(this);
    contentPanel_->setObjectName(QStringLiteral("contentPanel"));
    boxlook::Paint(contentPanel_, QColor(192, 192, 192));
    contentPanel_->setGeometry(rect());
    auto* column = new QVBoxLayout(contentPanel_);
    column->setContentsMargins(0, 0, 0, 0);
    // The silver content panel shows as a line between the text and the buttons.
    column->setSpacing(1);

    textPanel_ = new QWidget(contentPanel_);
    boxlook::Paint(textPanel_, Qt::white);
    auto* textColumn = new QVBoxLayout(textPanel_);
    textColumn->setContentsMargins(1 + 10, 1, 1 + 10, 1);
    textLabel_ = new QLabel(textPanel_);
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setAlignment(Qt::AlignCenter);
    textLabel_->setFont(boxlook::YaHei(15));
    textColumn->addWidget(textLabel_);
    longText_ = new QPlainTextEdit(textPanel_);
    longText_->setReadOnly(true);
    longText_->setFrameShape(QFrame::NoFrame);
    longText_->setFont(textLabel_->font());
    longText_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    longText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    longText_->setFocusPolicy(Qt::NoFocus);
    longText_->hide();
    textColumn->addWidget(longText_);

    buttonPanel_ = new QWidget(contentPanel_);
    boxlook::Paint(buttonPanel_, boxlook::kButtonPanel);
    buttonPanel_->setFont(boxlook::YaHei(13));
    buttonPanel_->setFixedHeight(kButtonPanelHeight);
    firstButton_ = new TButtonLabel(buttonPanel_);
    firstButton_->SetCaption(LoadResText(100));
    secondButton_ = new TButtonLabel(buttonPanel_);
    secondButton_->SetCaption(LoadResText(101));
    connect(firstButton_, &TButtonLabel::OnClick, this, [this] { done(1); });
    connect(secondButton_, &TButtonLabel::OnClick, this, [this] { done(2); });
    // The box opens on its first button, never on the title strip's close.
    SetDefaultButton(firstButton_);
    SetCancelButton(secondButton_);

    column->addWidget(textPanel_, 1);
    column->addWidget(buttonPanel_);
}

TfrmDefInfoBox::~TfrmDefInfoBox() = default;

void TfrmDefInfoBox::Setup(const QString& caption, const QString& message, int buttons)
{
    caption_ = caption;
    message_ = message;
    SetTitle(caption);
    // The title is often the program's name alone: a screen reader says the question with it.
    setAccessibleDescription(message);
    LayoutText(message, buttons);
    // A question whose OK loses what the user made, or acts on many things at once, keeps them on
    // Enter: Escape on a window that asks it, then Enter, must not lose anything.
    keepOnEnter_ = buttons == 3;
    SetDefaultButton(keepOnEnter_ ? secondButton_ : firstButton_);
}

void TfrmDefInfoBox::LayoutText(const QString& message, int buttons)
{
    // A short text does not wrap: the box takes its longest line and all its lines. A longer
    // one wraps at a readable width and scrolls once it is taller than the screen should be.
    QSize text = QFontMetrics(textLabel_->font()).size(0, message);
    const bool fits = text.width() <= kMaxTextWidth && text.height() <= kMaxTextHeight;
    textLabel_->setVisible(fits);
    longText_->setVisible(!fits);
    if (fits) {
        textLabel_->setText(message);
        longText_->clear();
    } else {
        textLabel_->clear();
        longText_->setPlainText(message);
        text = LongTextSize(message);
    }
    const int w = std::max(text.width() + kTextSpace, kMinWidth);
    const int h = std::max(text.height() + kTextSpace + kButtonPanelHeight, kMinHeight);

    if (buttons == 0) {
        secondButton_->hide();
        firstButton_->move((w - firstButton_->width()) / 2, kButtonTop);
    } else {
        secondButton_->show();
        const int left = (w - secondButton_->width() - firstButton_->width() - kButtonGap) / 2;
        firstButton_->move(left, kButtonTop);
        secondButton_->move(left + firstButton_->width() + kButtonGap, kButtonTop);
        if (buttons == 2) {
            firstButton_->SetCaption(LoadResText(747));
            secondButton_->SetCaption(LoadResText(748));
        }
    }

    // Before the title strip is built the dialog is its content; building it adds the strip.
    const QSize content(w, h);
    if (TitleBarBuilt()) {
        resize(content + kFrameExtra);
        contentPanel_->setGeometry(QRect(QPoint(0, 0), content));
    } else {
        resize(content);
        contentPanel_->setGeometry(rect());
    }
    boxlook::CentreOn(this, parentWidget(), content + kFrameExtra);
}

QSize TfrmDefInfoBox::LongTextSize(const QString& message) const
{
    QTextDocument probe;
    probe.setDefaultFont(longText_->font());
    probe.setDocumentMargin(longText_->document()->documentMargin());
    QTextOption wrap = probe.defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    probe.setDefaultTextOption(wrap);
    probe.setPlainText(message);
    // Many short lines keep their own width; long ones wrap at the readable one.
    const int margins = 2 * int(std::ceil(probe.documentMargin()));
    const int width = std::min(kMaxTextWidth, QFontMetrics(longText_->font()).size(0, message).width() + margins);
    probe.setTextWidth(width);
    const int height = int(std::ceil(probe.size().height()));
    // A scrolled text gives its scroll bar room beside the wrapped width.
    const int bar = height > kMaxTextHeight ? longText_->verticalScrollBar()->sizeHint().width() : 0;
    return {width + bar, std::min(height, kMaxTextHeight)};
}

void TfrmDefInfoBox::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: done(keepOnEnter_ ? 2 : 1); return;
    case Qt::Key_Escape: done(2); return;
    default: e->ignore();
    }
}
