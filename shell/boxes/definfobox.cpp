#include "shell/boxes/definfobox.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kMinWidth = 300;
constexpr int kMinHeight = 120;
constexpr int kTextSpace = 60;
constexpr int kButtonPanelHeight = 38;
constexpr int kButtonGap = 36;
constexpr int kButtonTop = 6;
// The title strip and the 1-pixel border the base dialog adds around the content.
const QSize kFrameExtra(2, 42);

}  // namespace

TfrmDefInfoBox::TfrmDefInfoBox(QWidget* owner) : TBaseForm(owner)
{
    setMinimumSize(130, 50);
    resize(261, 140);
    panel2_ = new QWidget(this);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    boxlook::Paint(panel2_, QColor(192, 192, 192));
    panel2_->setGeometry(rect());
    auto* column = new QVBoxLayout(panel2_);
    column->setContentsMargins(0, 0, 0, 0);
    // The silver content panel shows as a line between the text and the buttons.
    column->setSpacing(1);

    panel4_ = new QWidget(panel2_);
    boxlook::Paint(panel4_, Qt::white);
    auto* textColumn = new QVBoxLayout(panel4_);
    textColumn->setContentsMargins(1 + 10, 1, 1 + 10, 1);
    label1_ = new QLabel(panel4_);
    label1_->setTextFormat(Qt::PlainText);
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setFont(boxlook::YaHei(15));
    textColumn->addWidget(label1_);

    panel1_ = new QWidget(panel2_);
    boxlook::Paint(panel1_, boxlook::kButtonPanel);
    panel1_->setFont(boxlook::YaHei(13));
    panel1_->setFixedHeight(kButtonPanelHeight);
    button1_ = new TButtonLabel(panel1_);
    button1_->SetCaption(LoadResText(100));
    button2_ = new TButtonLabel(panel1_);
    button2_->SetCaption(LoadResText(101));
    connect(button1_, &TButtonLabel::OnClick, this, [this] { done(1); });
    connect(button2_, &TButtonLabel::OnClick, this, [this] { done(2); });

    column->addWidget(panel4_, 1);
    column->addWidget(panel1_);
}

TfrmDefInfoBox::~TfrmDefInfoBox() = default;

void TfrmDefInfoBox::Setup(const QString& caption, const QString& message, int buttons)
{
    caption_ = caption;
    message_ = message;
    buttons_ = buttons;
    SetTitle(caption);
    LayoutText(message, buttons);
}

void TfrmDefInfoBox::LayoutText(const QString& message, int buttons)
{
    label1_->setText(message);
    // The text does not wrap: the box takes its longest line and all its lines.
    const QSize text = QFontMetrics(label1_->font()).size(0, message);
    const int w = std::max(text.width() + kTextSpace, kMinWidth);
    const int h = std::max(text.height() + kTextSpace + kButtonPanelHeight, kMinHeight);

    if (buttons == 0) {
        button2_->hide();
        button1_->move((w - button1_->width()) / 2, kButtonTop);
    } else {
        button2_->show();
        const int left = (w - button2_->width() - button1_->width() - kButtonGap) / 2;
        button1_->move(left, kButtonTop);
        button2_->move(left + button1_->width() + kButtonGap, kButtonTop);
        if (buttons == 2) {
            button1_->SetCaption(LoadResText(747));
            button2_->SetCaption(LoadResText(748));
        }
    }

    // Before the title strip is built the dialog is its content; building it adds the strip.
    const QSize content(w, h);
    if (TitleBarBuilt()) {
        resize(content + kFrameExtra);
        panel2_->setGeometry(QRect(QPoint(0, 0), content));
    } else {
        resize(content);
        panel2_->setGeometry(rect());
    }
    boxlook::CentreOn(this, parentWidget(), content + kFrameExtra);
}

void TfrmDefInfoBox::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(1);
        return;
    case Qt::Key_Escape:
        done(2);
        return;
    default:
        e->ignore();
    }
}
