/*
 * Builds a one-line input dialog from two stacked panels: the prompt and field area takes the
 * spare height, and the button strip below keeps a fixed one. The caller sets the texts, may
 * switch masking on, and reads the trimmed input once the dialog ends with 1. Inside the panels
 * the controls sit at fixed coordinates.
 */
#include "shell/boxes/inputbox.h"

#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kInputBoxFieldName = 381;
}  // namespace

TfrmInputBox::TfrmInputBox(QWidget* owner) : TBaseForm(owner)
{
    setMinimumSize(130, 50);
    resize(400, 160);
    SetTitle(LoadResText(105));

    auto* content = new QWidget(this);
    boxlook::Paint(content, Qt::white);
    content->setFont(boxlook::YaHei(13));
    content->setGeometry(rect());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* fieldPanel = new QWidget(content);
    promptLabel_ = new QLabel(fieldPanel);
    promptLabel_->setTextFormat(Qt::PlainText);
    promptLabel_->setGeometry(24, 13, 354, 38);
    promptLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    promptLabel_->setWordWrap(true);
    edit_ = new QLineEdit(fieldPanel);
    edit_->setGeometry(23, 65, 354, 27);
    // Named before its prompt comes, so the field is never read out as nothing.
    edit_->setAccessibleName(LoadResText(kInputBoxFieldName));

    auto* buttonPanel = new QWidget(content);
    boxlook::Paint(buttonPanel, boxlook::kButtonPanel);
    buttonPanel->setFixedHeight(41);
    okButton_ = new TButtonLabel(buttonPanel);
    okButton_->setGeometry(153, 7, 90, 28);
    okButton_->SetMinWidth(68);
    okButton_->SetCaption(LoadResText(100));
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { done(1); });
    // Enter in the field confirms too.
    SetDefaultButton(okButton_);

    column->addWidget(fieldPanel, 1);
    column->addWidget(buttonPanel);
}

TfrmInputBox::~TfrmInputBox() = default;

void TfrmInputBox::SetTexts(const QString& prompt, const QString& initial)
{
    promptLabel_->setText(prompt);
    // An empty prompt leaves the accessible name as it is, so the field keeps one.
    if (!prompt.isEmpty())
        edit_->setAccessibleName(prompt);
    // The prompt has two lines of room; a longer one is shown whole in its tooltip.
    const QRect needed =
        promptLabel_->fontMetrics().boundingRect(QRect(0, 0, promptLabel_->width(), 10000), Qt::TextWordWrap, prompt);
    // The prompt is measured wrapped at the label's own width of 354 pixels: one that needs 51
    // pixels of height exceeds the label's 38 and gets the tooltip. The empty string clears a
    // tooltip left by an earlier call.
    promptLabel_->setToolTip(needed.height() > promptLabel_->height() ? PlainToolTip(prompt) : QString());
    edit_->setText(initial);
    // Until the title strip is built, size() is the content alone, so border and strip are added:
    // 400 by 160 is centred as 402 by 202.
    boxlook::CentreOn(this, parentWidget(), size() + (TitleBarBuilt() ? QSize() : QSize(2, 42)));
}

void TfrmInputBox::SetPasswordMode(InputEcho echo)
{
    boxlook::SetMasked(edit_, echo);
}

QString TfrmInputBox::GetText() const
{
    // text() gives the typed characters even while they are masked, so blanks around a password
    // are dropped too.
    return edit_->text().trimmed();
}
