#include "shell/account/settings.h"

#include "core/text/restext.h"
#include "shell/account/userinfo.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

namespace {

constexpr int kColumnWidth = 126;
constexpr int kTabHeight = 36;
// Room beside a tab's caption, so a long one never touches the column's edges.
constexpr int kTabPadding = 16;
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
    // A tab, not a link: its caption keeps the column's text colour under the mouse.
    userInfoTab_ = new TLinkLabel(panel1_);
    userInfoTab_->setGeometry(0, 12, kColumnWidth, kTabHeight);
    userInfoTab_->SetAlignment(Qt::AlignCenter);
    // Painted as the column is, not as a button.
    userInfoTab_->setBackgroundRole(QPalette::Window);
    userInfoTab_->setAutoFillBackground(true);
    SetTextColour(userInfoTab_, Qt::black);
    userInfoTab_->SetHoverColour(Qt::black);
    connect(userInfoTab_, &QAbstractButton::clicked, this, &TfrmSettings::Label1Click);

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
    userInfoTab_->SetCaption(LoadResText(412));
    // The tab's caption stays on one line: a longer one widens the column and the dialog.
    const int column = std::max(kColumnWidth, userInfoTab_->fontMetrics().horizontalAdvance(userInfoTab_->text()) + kTabPadding);
    resize(column + kSettingsPageWidth, height());
    panel1_->setGeometry(0, 0, column, kSettingsHeight);
    userInfoTab_->setGeometry(0, 12, column, kTabHeight);
    panel2_->setGeometry(column, 0, kSettingsPageWidth, kSettingsHeight);
}

void TfrmSettings::ShowUserInfoPage()
{
    marked_ = true;
    boxlook::Paint(userInfoTab_, Qt::white);
    fmUserinfo1_->show();
    fmUserinfo1_->Reload();
}

void TfrmSettings::Label1Click()
{
    ShowUserInfoPage();
}
