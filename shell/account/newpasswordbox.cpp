/*
 * Builds the box in which a new password is typed twice, and hands the password out only through
 * Checked. The box sends nothing itself: its owner connects the button, calls Checked with a way
 * to show messages, and goes on only when the answer is not empty.
 */
#include "shell/account/newpasswordbox.h"

#include "core/text/restext.h"
#include "shell/account/accountparts.h"
#include "shell/account/smsinstruction.h"
#include "shell/base/imagebutton.h"

namespace {

constexpr int kEditLeft = 150;

}  // namespace

// Members are initialised in their declared order, so the edits are created before the button,
// which gives Qt's default tab order. The two caption arguments are text ids, while the members of
// similar name are the labels.
TNewPasswordBox::TNewPasswordBox(QWidget* parent, const tagImgBtnFilename& buttonNames, int passwordCaption,
                                 int confirmCaption)
    : QGroupBox(parent), title_(MakeFrameLabel(this, LoadResText(675), 15, kSmsText)),
      passwordCaption_(MakeFrameLabel(this, LoadResText(passwordCaption), 14, kSmsText)),
      confirmCaption_(MakeFrameLabel(this, LoadResText(confirmCaption), 14, kSmsText)),
      password_(new TBgEdit(this, QPoint(kEditLeft, 56))), confirm_(new TBgEdit(this, QPoint(kEditLeft, 108))),
      button_(MakeStepButton(this, QRect(kEditLeft, 170, 260, 40), buttonNames))
{
    setGeometry(40, 10, 500, 260);
    title_->move(20, 16);
    for (TBgEdit* e : {password_, confirm_})
        e->setEchoMode(QLineEdit::Password);
    password_->SetHints(LoadResText(579));
    confirm_->SetHints(LoadResText(663));
    PlaceCaption(passwordCaption_, password_->Image()->y());
    PlaceCaption(confirmCaption_, confirm_->Image()->y());
    // The captions name their fields to a screen reader.
    passwordCaption_->setBuddy(password_);
    confirmCaption_->setBuddy(confirm_);
    button_->SetCaption(LoadResText(100));
}

QString TNewPasswordBox::Checked(const std::function<void(const QString&)>& box)
{
    // The trimmed texts are written back, so the edits hold exactly what is checked and returned.
    // "abc12 " has six characters as typed but five here, and is refused.
    password_->setText(password_->text().trimmed());
    confirm_->setText(confirm_->text().trimmed());
    if (password_->text().size() < 6) {
        box(LoadResText(579));
        password_->setFocus();
        return {};
    }
    if (password_->text() != confirm_->text()) {
        box(LoadResText(593));
        confirm_->setFocus();
        return {};
    }
    return password_->text();
}
