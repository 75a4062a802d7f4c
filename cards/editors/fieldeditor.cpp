#include "cards/editors/fieldeditor.h"

#include "cards/editors/titlebuttonslast.h"
#include "core/text/restext.h"
#include "shell/controls/focusedbutton.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

QPushButton* MakeButton(QWidget* parent, int textId, QPoint at)
{
    auto* button = new QPushButton(LoadCardResText(textId), parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    // The caption sets the width in a language with longer words.
    button->setGeometry(QRect(at, QSize(std::max(75, button->sizeHint().width()), 25)));
    return button;
}

}  // namespace

TFieldEditorDialog::TFieldEditorDialog(QWidget* owner, QSize clientSize, int fontPixels, QPoint okAt, QPoint cancelAt)
    : TBaseForm(owner)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(fontPixels);
    setFont(font);
    setFixedSize(clientSize);
    okButton_ = MakeButton(this, 10031, okAt);
    okButton_->setObjectName(QStringLiteral("okButton"));
    cancelButton_ = MakeButton(this, 10032, cancelAt);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    connect(okButton_, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { done(2); });
    SetCancelButton(cancelButton_);
}

void TFieldEditorDialog::reject()
{
    done(2);
}

void TFieldEditorDialog::setVisible(bool visible)
{
    const bool opening = visible && !isVisible();
    // Tab reads the box as it is laid out: the fields, OK, Cancel, and the title strip's
    // buttons last. The buttons were made before the fields, so they start in front of them.
    if (opening && !TitleBarBuilt()) {
        if (QWidget* lastField = LastBodyControl(*this); lastField && lastField != cancelButton_) {
            setTabOrder(lastField, okButton_);
            setTabOrder(okButton_, cancelButton_);
        }
        PutTitleButtonsLast(*this);
    }
    TBaseForm::setVisible(visible);
    // The value, not the first empty field the box would choose: the label comes filled in.
    if (opening && focusControl_)
        focusControl_->setFocus(Qt::OtherFocusReason);
}

void TFieldEditorDialog::keyPressEvent(QKeyEvent* event)
{
    if (!ClickFocusedButtonOnEnter(this, event))
        TBaseForm::keyPressEvent(event);
}
