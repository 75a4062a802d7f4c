/*
 * Builds two fixed-size dialogs on TFieldEditorDialog, each a one-line label beside a value: a
 * line edit in one, a memo in the other. A caller sets the label and kind, runs the dialog and
 * reads both texts back as typed.
 */
#include "cards/editors/frm2items.h"

#include "card/itemkinds.h"
#include "core/text/restext.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A screen reader tells the item's caption ("电话:") from its value by these names.
constexpr int kCaptionName = 598;
constexpr int kValueName = 599;

// `accessibleName` is a text id to load, not the text itself. The parent owns the returned edit.
QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect at, int accessibleName)
{
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(LoadResText(accessibleName));
    edit->setObjectName(QLatin1StringView(name));
    edit->setGeometry(at);
    return edit;
}

}  // namespace

Tfrm2Items::Tfrm2Items(QWidget* owner) : TFieldEditorDialog(owner, {525, 137}, 13, {88, 80}, {336, 80})
{
    labelEdit_ = MakeEdit(this, "labelEdit", {8, 24, 121, 27}, kCaptionName);
    valueEdit_ = MakeEdit(this, "valueEdit", {135, 24, 361, 27}, kValueName);
    SetFocusControl(valueEdit_);
}

void Tfrm2Items::SetLabel(const QString& label)
{
    labelEdit_->setText(label);
}

void Tfrm2Items::SetKind(int kind)
{
    SetTitle(GetItemPrompt(kind));
}

QString Tfrm2Items::GetLabel() const
{
    return labelEdit_->text();
}

QString Tfrm2Items::GetValue() const
{
    return valueEdit_->text();
}

Tfrm2Itemsbig::Tfrm2Itemsbig(QWidget* owner) : TFieldEditorDialog(owner, {525, 165}, 13, {88, 121}, {336, 121})
{
    labelEdit_ = MakeEdit(this, "labelEdit", {8, 24, 121, 27}, kCaptionName);
    valueMemo_ = new QPlainTextEdit(this);
    valueMemo_->setObjectName(QStringLiteral("valueMemo"));
    valueMemo_->setAccessibleName(LoadResText(kValueName));
    valueMemo_->setGeometry(135, 24, 361, 85);
    // Long lines scroll sideways instead of wrapping, so the line breaks on screen are the ones
    // GetValue returns.
    valueMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    valueMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    valueMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise Tab would type a tab character into the memo instead of moving on to the buttons.
    valueMemo_->setTabChangesFocus(true);
    SetFocusControl(valueMemo_);
}

void Tfrm2Itemsbig::SetLabel(const QString& label)
{
    labelEdit_->setText(label);
}

void Tfrm2Itemsbig::SetKind(int kind)
{
    SetTitle(GetItemPrompt(kind));
}

QString Tfrm2Itemsbig::GetLabel() const
{
    return labelEdit_->text();
}

QString Tfrm2Itemsbig::GetValue() const
{
    QString text = valueMemo_->toPlainText();
    // toPlainText parts lines with a bare LF: "a", LF, "b" leaves here as four characters, and a
    // single line is unchanged.
    text.replace(u'\n', QLatin1StringView("\r\n"));
    return text;
}
