/*
 * Shows a small dialog with one date field, which opens a calendar, and an OK button that ends it
 * with 1. The field holds the only state: the answer is read from it as text, in the same format
 * it displays.
 */
#include "shell/cardpopup/datetimesel.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QDateEdit>

namespace {
constexpr int kDatePickerName = 5010;
}  // namespace

TfrmDateTimeSel::TfrmDateTimeSel(QWidget* owner) : TBaseForm(owner)
{
    resize(297, 211);
    setFont(boxlook::YaHei(13));
    auto* background = new QWidget(this);
    background->setGeometry(rect());
    boxlook::Paint(background, QColor(240, 244, 246));
    // Today is read once, when the dialog is built; left open past midnight, it does not move on.
    dateEdit_ = new QDateEdit(QDate::currentDate(), background);
    dateEdit_->setGeometry(41, 58, 216, 24);
    dateEdit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateEdit_->setCalendarPopup(true);
    dateEdit_->setAccessibleName(LoadResText(kDatePickerName));
    okButton_ = new TButtonLabel(background);
    okButton_->setGeometry(89, 165, 120, 30);
    okButton_->SetMinWidth(68);
    okButton_->SetCaption(LoadResText(100));
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { done(1); });
    SetDefaultButton(okButton_);
    SetTitle(QString());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmDateTimeSel::~TfrmDateTimeSel() = default;

QString TfrmDateTimeSel::GetDateText() const
{
    // Month and day are padded to two digits, so 5 March ends in "03-05" and the texts sort in
    // date order.
    return dateEdit_->date().toString(QStringLiteral("yyyy-MM-dd"));
}
