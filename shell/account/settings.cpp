#include "shell/account/settings.h"

#include "core/text/restext.h"
#include "shell/account/userinfo.h"
#include "shell/boxes/boxlook.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kColumnWidth = 126;
constexpr int kTabHeight = 36;
constexpr int kSettingsHeight = 306;
constexpr int kSettingsPageWidth = 496 - kColumnWidth;

}  // namespace

TfrmSettings::TfrmSettings(QWidget* owner) : TBaseForm(owner)
{
    resize(496, 306);
    setFont(boxlook::YaHei(12));
    panel1_ = new QWidget(this);
    panel1_->setGeometry(0, 0, kColumnWidth, 306);
    boxlook::Paint(panel1_, kColumnColour);
    label1_ = new QLabel(panel1_);
    label1_->setTextFormat(Qt::PlainText);
    label1_->setGeometry(0, 12, kColumnWidth, kTabHeight);
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setCursor(Qt::PointingHandCursor);
    label1_->setAutoFillBackground(true);
    label1_->setContentsMargins(6, 0, 6, 0);
    label1_->installEventFilter(this);

    panel2_ = new QWidget(this);
    panel2_->setGeometry(kColumnWidth, 0, 496 - kColumnWidth, 306);
    boxlook::Paint(panel2_, Qt::white);
    fmUserinfo1_ = new TfmUserinfo(panel2_);
    fmUserinfo1_->move((panel2_->width() - fmUserinfo1_->width()) / 2, (306 - fmUserinfo1_->height()) / 2);
    fmUserinfo1_->hide();

    LoadTexts();
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::LoadTexts()
{
    setWindowTitle(LoadResText(133));
    SetTitle(windowTitle());
    label1_->setText(LoadResText(412));
    // The tab's caption stays on one line: a longer one widens the column and the dialog.
    const QMargins margins = label1_->contentsMargins();
    const int column = std::max(kColumnWidth, label1_->fontMetrics().horizontalAdvance(label1_->text()) +
                                                  margins.left() + margins.right() + 4);
    resize(column + kSettingsPageWidth, height());
    panel1_->setGeometry(0, 0, column, kSettingsHeight);
    label1_->setGeometry(0, 12, column, kTabHeight);
    panel2_->setGeometry(column, 0, kSettingsPageWidth, kSettingsHeight);
}

void TfrmSettings::ShowUserInfoPage()
{
    marked_ = true;
    boxlook::Paint(label1_, Qt::white);
    fmUserinfo1_->show();
    fmUserinfo1_->Reload();
}

void TfrmSettings::Label1Click()
{
    ShowUserInfoPage();
}

bool TfrmSettings::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == label1_ && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        Label1Click();
    return TBaseForm::eventFilter(obj, e);
}
