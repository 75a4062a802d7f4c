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
    label1_ = new QLabel(LoadResText(645), panel);
    label1_->setGeometry(19, 10, 275, 22);
    memo1_ = new QPlainTextEdit(panel);
    memo1_->setGeometry(19, 38, 275, 108);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the buttons: a join message has no use for a tab character.
    memo1_->setTabChangesFocus(true);

    auto* buttons = new QWidget(this);
    buttons->setGeometry(0, 158, 313, 41);
    boxlook::Paint(buttons, boxlook::kButtonPanel);
    button1_ = new TButtonLabel(buttons);
    button1_->setGeometry(72, 7, 75, 28);
    button1_->SetCaption(LoadResText(100));
    button2_ = new TButtonLabel(buttons);
    button2_->setGeometry(166, 7, 75, 28);
    button2_->SetCaption(LoadResText(101));
    connect(button1_, &TButtonLabel::OnClick, this, [this] { done(1); });
    connect(button2_, &TButtonLabel::OnClick, this, [this] { done(2); });
    SetDefaultButton(button1_);
    SetCancelButton(button2_);
    boxlook::CentreOn(this, owner, QSize(315, 241));
}

QString TfrmGroupjoinmessage::Message() const
{
    return memo1_->toPlainText();
}
