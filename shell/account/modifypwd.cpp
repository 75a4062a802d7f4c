/*
 * Builds the password form, checks the three entries locally and sends the change behind a wait
 * box. The constructor makes the widgets, then LoadTexts fills the captions and ends in
 * PlaceFields, which measures them, so the texts must be set before the layout is computed. A
 * click on the submit button leads to SubmitClick, which either puts the focus on the field to
 * mend or runs the request and reports its outcome. Success closes the form; a failure leaves it
 * open with the entries as typed.
 */
#include "shell/account/modifypwd.h"

#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/account.h"
#include "work/facades/passwordchange.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Compared with QString::size, which counts UTF-16 units, so a character outside the basic plane
// counts as two. The old password is held to the same minimum as the new one.
constexpr int kMinPassword = 6;
constexpr int kGroupMargin = 10;
constexpr int kFieldGap = 8;
constexpr int kEditWidth = 180;
constexpr int kRowTop = 22;
constexpr int kRowStep = 36;

}  // namespace

TfrmModifyPwd::TfrmModifyPwd(QWidget* owner) : TBaseForm(owner)
{
    // The size comes first because the content takes its geometry from rect(). Of the 196 pixels
    // in height the button bar keeps 41 and the fields panel stretches over the other 155; the
    // group box, 143 high from y 6, leaves 6 free below.
    resize(360, 196);
    auto* content = new QWidget(this);
    content->setGeometry(rect());
    boxlook::Paint(content, QColor(240, 240, 240));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    fieldsPanel_ = new QWidget(content);
    fieldsBox_ = new QGroupBox(fieldsPanel_);
    fieldsBox_->setGeometry(kGroupMargin, 6, 360 - 2 * kGroupMargin, 196 - 41 - 12);
    oldCaption_ = new QLabel(fieldsBox_);
    newCaption_ = new QLabel(fieldsBox_);
    confirmCaption_ = new QLabel(fieldsBox_);
    oldPasswordEdit_ = new QLineEdit(fieldsBox_);
    newPasswordEdit_ = new QLineEdit(fieldsBox_);
    confirmNewPasswordEdit_ = new QLineEdit(fieldsBox_);
    // The captions name their fields to a screen reader.
    oldCaption_->setBuddy(oldPasswordEdit_);
    newCaption_->setBuddy(newPasswordEdit_);
    confirmCaption_->setBuddy(confirmNewPasswordEdit_);
    for (QLabel* l : {oldCaption_, newCaption_, confirmCaption_}) {
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (QLineEdit* e : {oldPasswordEdit_, newPasswordEdit_, confirmNewPasswordEdit_}) {
        e->setEchoMode(QLineEdit::Password);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, Qt::white);
        e->setPalette(p);
    }

    buttonBar_ = new QWidget(content);
    buttonBar_->setFixedHeight(41);
    boxlook::Paint(buttonBar_, boxlook::kButtonPanel);
    submitButton_ = new TButtonLabel(buttonBar_);
    submitButton_->setGeometry((360 - 85) / 2, 6, 85, 28);
    connect(submitButton_, &TButtonLabel::OnClick, this, &TfrmModifyPwd::SubmitClick);

    column->addWidget(fieldsPanel_, 1);
    column->addWidget(buttonBar_);
    LoadTexts();
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmModifyPwd::~TfrmModifyPwd() = default;

void TfrmModifyPwd::LoadTexts()
{
    setWindowTitle(LoadResText(134));
    SetTitle(windowTitle());
    submitButton_->SetCaption(LoadResText(604));
    oldCaption_->setText(LoadResText(660));
    newCaption_->setText(LoadResText(661));
    confirmCaption_->setText(LoadResText(662));
    newPasswordEdit_->setPlaceholderText(LoadResText(579));
    newPasswordEdit_->setToolTip(LoadResText(579));
    confirmNewPasswordEdit_->setPlaceholderText(LoadResText(663));
    confirmNewPasswordEdit_->setToolTip(LoadResText(663));
    // Comes last because it measures the captions just set; a repeated call of LoadTexts therefore
    // lays out the rows again for the new texts.
    PlaceFields();
}

// The captions' column is as wide as the longest caption of the language, so none is cut; the
// edits take the rest of the row.
void TfrmModifyPwd::PlaceFields()
{
    int captionWidth = 0;
    for (QLabel* l : {oldCaption_, newCaption_, confirmCaption_})
        captionWidth = std::max(captionWidth, l->fontMetrics().horizontalAdvance(l->text()) + 2);
    const int rowWidth = fieldsBox_->width() - 2 * kFieldGap;
    // The row is 340 - 16 = 324 wide. A caption of 100 leaves the edit 324 - 100 - 8 = 216. A
    // caption of 150 would leave 166, so the edit keeps its minimum of 180 and the next line
    // limits the caption column to 324 - 180 - 8 = 136.
    const int editWidth = std::max(kEditWidth, rowWidth - captionWidth - kFieldGap);
    captionWidth = std::min(captionWidth, rowWidth - editWidth - kFieldGap);
    int top = kRowTop;
    const QList<QPair<QLabel*, QLineEdit*>> rows{
        {oldCaption_, oldPasswordEdit_}, {newCaption_, newPasswordEdit_}, {confirmCaption_, confirmNewPasswordEdit_}};
    // The rows start at 22, 58 and 94, and the last one ends at 118, inside the box's height of
    // 143.
    for (const auto& [label, edit] : rows) {
        label->setGeometry(kFieldGap, top, captionWidth, 24);
        edit->setGeometry(kFieldGap + captionWidth + kFieldGap, top, editWidth, 24);
        top += kRowStep;
    }
}

void TfrmModifyPwd::SubmitClick()
{
    auto refuse = [this](int text, QLineEdit* focus) {
        ShowInfoBox(this, QString(), LoadResText(text), 0);
        focus->setFocus();
    };
    // The first failing check ends the click, so one message appears at a time and no request is
    // sent. The texts are compared untrimmed: a trailing space counts towards the length and must
    // be repeated in the confirmation.
    if (oldPasswordEdit_->text().size() < kMinPassword)
        return refuse(579, oldPasswordEdit_);
    if (newPasswordEdit_->text().size() < kMinPassword)
        return refuse(579, newPasswordEdit_);
    if (newPasswordEdit_->text() != confirmNewPasswordEdit_->text())
        return refuse(593, confirmNewPasswordEdit_);

    const QString oldpass = oldPasswordEdit_->text();
    const QString newpass = newPasswordEdit_->text();
    bool ok = false;
    // Starts as a failed request, so a run that stores no other code is still reported as a
    // failure.
    int code = kResultRequestFailed;
    RunSubmitBehindWait(
        this, LoadResText(110),
        [&ok, oldpass, newpass] {
            // The new password is adopted only after the change has succeeded; adopting it earlier
            // would leave the program with a password the service did not take.
            ok = CtrlModifyPwd(oldpass, newpass);
            if (ok)
                AdoptChangedPassword(newpass);
        },
        &code);
    if (ok) {
        ShowInfoBox(this, QString(), LoadResText(146), 0);
        close();
        return;
    }
    ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
    ReloginIfSessionExpired(code);
}
