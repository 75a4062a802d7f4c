/*
 * Shows a prompt, a multi-line editor and two buttons, which end the dialog with 1 or 2. The text
 * stays in the editor after closing, so a caller checks the result of exec() first and then reads
 * Message() while the dialog object still exists.
 */
#include "groups/join/groupjoinmessage.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QLabel>
#include <QPlainTextEdit>

TfrmGroupjoinmessage::TfrmGroupjoinmessage(QWidget* owner) : TBaseForm(owner)
{
    resize(313, 199);
    SetTitle(LoadResText(644));

    auto* panel = new QWidget(this);
    panel->setGeometry(0, 0, 313, 158);
    boxlook::Paint(panel, QColor(240, 240, 240));
    panel->setFont(boxlook::YaHei(12));
    promptLabel_ = new QLabel(LoadResText(645), panel);
    promptLabel_->setGeometry(19, 10, 275, 22);
    messageEdit_ = new QPlainTextEdit(panel);
    messageEdit_->setGeometry(19, 38, 275, 108);
    // The prompt is a separate label, so its text is also given to the editor for screen readers.
    messageEdit_->setAccessibleName(promptLabel_->text());
    messageEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the buttons: a join message has no use for a tab character.
    messageEdit_->setTabChangesFocus(true);

    auto* buttons = new QWidget(this);
    buttons->setGeometry(0, 158, 313, 41);
    boxlook::Paint(buttons, boxlook::kButtonPanel);
    okButton_ = new TButtonLabel(buttons);
    okButton_->setGeometry(72, 7, 75, 28);
    okButton_->SetCaption(LoadResText(100));
    cancelButton_ = new TButtonLabel(buttons);
    cancelButton_->setGeometry(166, 7, 75, 28);
    cancelButton_->SetCaption(LoadResText(101));
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { done(1); });
    connect(cancelButton_, &TButtonLabel::OnClick, this, [this] { done(2); });
    SetDefaultButton(okButton_);
    SetCancelButton(cancelButton_);
    boxlook::CentreOn(this, owner, QSize(315, 241));
}

// Returns the text as typed, line breaks included and untrimmed; it is empty when nothing was
// entered, which the dialog accepts.
QString TfrmGroupjoinmessage::Message() const
{
    return messageEdit_->toPlainText();
}
