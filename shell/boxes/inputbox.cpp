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

    auto* panel3 = new QWidget(this);
    boxlook::Paint(panel3, Qt::white);
    panel3->setFont(boxlook::YaHei(13));
    panel3->setGeometry(rect());
    auto* column = new QVBoxLayout(panel3);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel1 = new QWidget(panel3);
    promptLabel_ = new QLabel(panel1);
    promptLabel_->setTextFormat(Qt::PlainText);
    promptLabel_->setGeometry(24, 13, 354, 38);
    promptLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    promptLabel_->setWordWrap(true);
    edit_ = new QLineEdit(panel1);
    edit_->setGeometry(23, 65, 354, 27);
    // Named before its prompt comes, so the field is never read out as nothing.
    edit_->setAccessibleName(LoadResText(kInputBoxFieldName));

    auto* panel2 = new QWidget(panel3);
    boxlook::Paint(panel2, boxlook::kButtonPanel);
    panel2->setFixedHeight(41);
    okButton_ = new TButtonLabel(panel2);
    okButton_->setGeometry(153, 7, 90, 28);
    okButton_->SetMinWidth(68);
    okButton_->SetCaption(LoadResText(100));
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { done(1); });
    // Enter in the field confirms too.
    SetDefaultButton(okButton_);

    column->addWidget(panel1, 1);
    column->addWidget(panel2);
}

TfrmInputBox::~TfrmInputBox() = default;

void TfrmInputBox::SetTexts(const QString& prompt, const QString& initial)
{
    promptLabel_->setText(prompt);
    if (!prompt.isEmpty())
        edit_->setAccessibleName(prompt);
    // The prompt has two lines of room; a longer one is shown whole in its tooltip.
    const QRect needed =
        promptLabel_->fontMetrics().boundingRect(QRect(0, 0, promptLabel_->width(), 10000), Qt::TextWordWrap, prompt);
    promptLabel_->setToolTip(needed.height() > promptLabel_->height() ? PlainToolTip(prompt) : QString());
    edit_->setText(initial);
    boxlook::CentreOn(this, parentWidget(), size() + (TitleBarBuilt() ? QSize() : QSize(2, 42)));
}

void TfrmInputBox::SetPasswordMode(int mode)
{
    boxlook::SetMasked(edit_, mode);
}

QString TfrmInputBox::GetText() const
{
    return edit_->text().trimmed();
}
