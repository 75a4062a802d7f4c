#include "shell/boxes/inputbox.h"

#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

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
    label1_ = new QLabel(panel1);
    label1_->setTextFormat(Qt::PlainText);
    label1_->setGeometry(24, 13, 354, 38);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label1_->setWordWrap(true);
    edit1_ = new QLineEdit(panel1);
    edit1_->setGeometry(23, 65, 354, 27);

    auto* panel2 = new QWidget(panel3);
    boxlook::Paint(panel2, boxlook::kButtonPanel);
    panel2->setFixedHeight(41);
    button1_ = new TButtonLabel(panel2);
    button1_->setGeometry(153, 7, 90, 28);
    button1_->SetMinWidth(68);
    button1_->SetCaption(LoadResText(100));
    connect(button1_, &TButtonLabel::OnClick, this, [this] { done(1); });
    // Enter in the field confirms too.
    SetDefaultButton(button1_);

    column->addWidget(panel1, 1);
    column->addWidget(panel2);
}

TfrmInputBox::~TfrmInputBox() = default;

void TfrmInputBox::SetTexts(const QString& prompt, const QString& initial)
{
    label1_->setText(prompt);
    // The prompt has two lines of room; a longer one is shown whole in its tooltip.
    const QRect needed =
        label1_->fontMetrics().boundingRect(QRect(0, 0, label1_->width(), 10000), Qt::TextWordWrap, prompt);
    label1_->setToolTip(needed.height() > label1_->height() ? PlainToolTip(prompt) : QString());
    edit1_->setText(initial);
    boxlook::CentreOn(this, parentWidget(), size() + (TitleBarBuilt() ? QSize() : QSize(2, 42)));
}

void TfrmInputBox::SetPasswordMode(int mode)
{
    boxlook::SetMasked(edit1_, mode);
}

QString TfrmInputBox::GetText() const
{
    return edit1_->text().trimmed();
}
