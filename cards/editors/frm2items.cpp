#include "cards/editors/frm2items.h"

#include "card/itemkinds.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect at)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setGeometry(at);
    return edit;
}

}  // namespace

Tfrm2Items::Tfrm2Items(QWidget* owner) : TFieldEditorDialog(owner, {525, 137}, 13, {88, 80}, {336, 80})
{
    edit1_ = MakeEdit(this, "Edit1", {8, 24, 121, 27});
    edit2_ = MakeEdit(this, "Edit2", {135, 24, 361, 27});
    SetFocusControl(edit2_);
}

void Tfrm2Items::SetLabel(const QString& label)
{
    edit1_->setText(label);
}

void Tfrm2Items::SetKind(int kind)
{
    setWindowTitle(GetItemPrompt(kind));
}

QString Tfrm2Items::GetLabel() const
{
    return edit1_->text();
}

QString Tfrm2Items::GetValue() const
{
    return edit2_->text();
}

Tfrm2Itemsbig::Tfrm2Itemsbig(QWidget* owner) : TFieldEditorDialog(owner, {525, 165}, 13, {88, 121}, {336, 121})
{
    edit1_ = MakeEdit(this, "Edit1", {8, 24, 121, 27});
    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setGeometry(135, 24, 361, 85);
    memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setTabChangesFocus(true);
    SetFocusControl(memo1_);
}

void Tfrm2Itemsbig::SetLabel(const QString& label)
{
    edit1_->setText(label);
}

void Tfrm2Itemsbig::SetKind(int kind)
{
    setWindowTitle(GetItemPrompt(kind));
}

QString Tfrm2Itemsbig::GetLabel() const
{
    return edit1_->text();
}

QString Tfrm2Itemsbig::GetValue() const
{
    QString text = memo1_->toPlainText();
    text.replace(u'\n', QLatin1StringView("\r\n"));
    return text;
}
