#include "shell/boxes/multinputbox.h"

#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFieldLeft = 40;

}  // namespace

TfrmMultInputBox::TfrmMultInputBox(QWidget* owner) : TBaseForm(owner)
{
    setMinimumSize(130, 50);
    resize(404, 213);
    SetTitle(LoadResText(105));

    auto* content = new QWidget(this);
    content->setGeometry(rect());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel1 = new QWidget(content);
    boxlook::Paint(panel1, Qt::white);
    auto* inset = new QVBoxLayout(panel1);
    inset->setContentsMargins(3, 3, 3, 3);
    groupBox1_ = new QGroupBox(panel1);
    inset->addWidget(groupBox1_);

    const QFont labelFont = boxlook::Font(QStringLiteral("Tahoma"), 12);
    const QFont editFont = boxlook::Font(QStringLiteral("Tahoma"), 13);
    label1_ = new QLabel(groupBox1_);
    label1_->setTextFormat(Qt::PlainText);
    label1_->setFont(labelFont);
    label1_->move(kFieldLeft, 22);
    edit1_ = new QLineEdit(groupBox1_);
    edit1_->setFont(editFont);
    edit1_->setGeometry(kFieldLeft, 50, 320, 24);
    label2_ = new QLabel(groupBox1_);
    label2_->setTextFormat(Qt::PlainText);
    label2_->setFont(labelFont);
    label2_->move(kFieldLeft, 83);
    edit2_ = new QLineEdit(groupBox1_);
    edit2_->setFont(editFont);
    edit2_->setGeometry(kFieldLeft, 111, 320, 24);

    auto* panel2 = new QWidget(content);
    boxlook::Paint(panel2, boxlook::kButtonPanel);
    panel2->setFixedHeight(41);
    buttonLabel1_ = new TButtonLabel(panel2);
    buttonLabel1_->setGeometry(168, 8, 68, 26);
    buttonLabel1_->SetMinWidth(68);
    buttonLabel1_->SetAutoSizeEx(true);
    buttonLabel1_->SetCaption(LoadResText(100));
    connect(buttonLabel1_, &TButtonLabel::OnClick, this, [this] { done(1); });
    connect(edit1_, &QLineEdit::returnPressed, edit2_, [this] { edit2_->setFocus(Qt::TabFocusReason); });
    connect(edit2_, &QLineEdit::returnPressed, this, [this] { done(1); });

    column->addWidget(panel1, 1);
    column->addWidget(panel2);
}

TfrmMultInputBox::~TfrmMultInputBox() = default;

void TfrmMultInputBox::PlaceCaption(QLabel* label, const QString& text)
{
    // The caption grows with its text up to the box's edge; beyond it, it is cut short and
    // shown whole in its tooltip.
    const int room = edit1_->x() + edit1_->width() - kFieldLeft;
    const QFontMetrics fm(label->font());
    const bool fits = fm.horizontalAdvance(text) <= room;
    label->setText(fits ? text : fm.elidedText(text, Qt::ElideRight, room));
    label->setToolTip(fits ? QString() : PlainToolTip(text));
    label->adjustSize();
}

void TfrmMultInputBox::SetTexts(const QString& caption1, const QString& caption2)
{
    PlaceCaption(label1_, caption1);
    PlaceCaption(label2_, caption2);
    boxlook::CentreOn(this, parentWidget(), size() + (TitleBarBuilt() ? QSize() : QSize(2, 42)));
}

void TfrmMultInputBox::SetPasswordMode(int mode)
{
    boxlook::SetMasked(edit2_, mode);
}

QString TfrmMultInputBox::GetText1() const
{
    return edit1_->text().trimmed();
}

QString TfrmMultInputBox::GetText2() const
{
    return edit2_->text().trimmed();
}
