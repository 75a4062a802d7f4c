#include "shell/cardpopup/datetimesel.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QDateEdit>

TfrmDateTimeSel::TfrmDateTimeSel(QWidget* owner) : TBaseForm(owner)
{
    resize(297, 211);
    setFont(boxlook::YaHei(13));
    auto* panel1 = new QWidget(this);
    panel1->setGeometry(rect());
    boxlook::Paint(panel1, QColor(240, 244, 246));
    dateTimePicker1_ = new QDateEdit(QDate::currentDate(), panel1);
    dateTimePicker1_->setGeometry(41, 58, 216, 24);
    dateTimePicker1_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateTimePicker1_->setCalendarPopup(true);
    buttonLabel1_ = new TButtonLabel(panel1);
    buttonLabel1_->setGeometry(89, 165, 120, 30);
    buttonLabel1_->SetMinWidth(68);
    buttonLabel1_->SetCaption(LoadResText(100));
    connect(buttonLabel1_, &TButtonLabel::OnClick, this, [this] { done(1); });
    SetDefaultButton(buttonLabel1_);
    SetTitle(QString());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmDateTimeSel::~TfrmDateTimeSel() = default;

QString TfrmDateTimeSel::GetDateText() const
{
    return dateTimePicker1_->date().toString(QStringLiteral("yyyy-MM-dd"));
}
