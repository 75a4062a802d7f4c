/*
 * Offers two radio buttons, pass on or end, above a bar with an OK button that closes the dialog
 * with result 1. The caller runs it and, on result 1, reads IsPassToOther before deleting it.
 */
#include "company/documents/comdoccheckselbox.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"

#include <QRadioButton>

#include <algorithm>

namespace {
constexpr QSize kComDocCheckSelBoxClient{410, 196};
constexpr int kComDocCheckSelBoxBarHeight = 41;
constexpr int kCheckSelQuestionText = 5423;

QRadioButton* Choice(QWidget* parent, int text, int y)
{
    auto* radio = new QRadioButton(LoadResText(text), parent);
    radio->move(32, y);
    // The texts differ in length between languages: never narrower than the form's 361 pixels.
    radio->resize(std::max(361, radio->sizeHint().width()), std::max(17, radio->sizeHint().height()));
    radio->setCursor(Qt::PointingHandCursor);
    return radio;
}
}  // namespace

TfrmComdocCheckSelBox::TfrmComdocCheckSelBox(QWidget* owner) : TBaseForm(owner)
{
    resize(kComDocCheckSelBoxClient);
    setFont(boxlook::YaHei(13));
    auto* panel = new QWidget(this);
    // The panel takes what the bar leaves, 196 - 41 = 155 pixels. Both radio buttons are its
    // children, and sharing a parent is what makes Qt uncheck one when the other is checked.
    panel->setGeometry(0, 0, kComDocCheckSelBoxClient.width(),
                       kComDocCheckSelBoxClient.height() - kComDocCheckSelBoxBarHeight);
    boxlook::Paint(panel, Qt::white);
    passOnChoice_ = Choice(panel, 5401, 40);
    endChoice_ = Choice(panel, 5402, 90);
    // One choice is checked from the start, so OK can be pressed at once and then means that the
    // approval ends.
    endChoice_->setChecked(true);

    auto* bar = new QWidget(this);
    bar->setGeometry(0, kComDocCheckSelBoxClient.height() - kComDocCheckSelBoxBarHeight,
                     kComDocCheckSelBoxClient.width(), kComDocCheckSelBoxBarHeight);
    boxlook::Paint(bar, boxlook::kButtonPanel);
    okButton_ = new TButtonLabel(bar);
    okButton_->setGeometry(153, 7, 90, 28);
    okButton_->setCursor(Qt::PointingHandCursor);
    okButton_->SetCaption(LoadResText(100));
    okButton_->SetEnabledEx(true);
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { done(1); });
    SetDefaultButton(okButton_);

    setWindowTitle(LoadResText(105));
    SetTitle(windowTitle());
    // The title is the program's name: a screen reader says what the choice is about with it.
    setAccessibleDescription(LoadResText(kCheckSelQuestionText));
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

bool TfrmComdocCheckSelBox::IsPassToOther() const
{
    // Stays readable after the dialog has closed, as long as the object lives; the dialog's result
    // has to be checked separately.
    return passOnChoice_->isChecked();
}
