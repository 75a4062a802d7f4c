/*
 * Builds the settings dialog in code and ties its two switches both to the stored settings and to
 * the desktop. The constructor creates the widgets, then LoadTexts fills in the captions and sizes
 * the tab column to fit them. Both tabs lead to MarkTab, which colours the tabs and shows one
 * page. A click on a switch stores the choice first, then adds or removes the matching desktop
 * entry; a change in the stored settings comes back to the box by signal. Both pages stay hidden
 * until ShowUserInfoPage or ShowDesktopPage has run.
 */
#include "shell/account/settings.h"

#include "core/data/settings.h"
#include "core/desktop/firststart.h"
#include "core/text/restext.h"
#include "shell/account/fmuserinfo.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

constexpr int kColumnWidth = 126;
constexpr int kTabHeight = 36;
// Room beside a tab's caption, so a long one never touches the column's edges.
constexpr int kTabPadding = 16;
constexpr int kSettingsHeight = 306;
// 370 pixels. The page keeps this width when the tab column grows, so positions inside it stay
// valid.
constexpr int kSettingsPageWidth = 496 - kColumnWidth;
constexpr int kDesktopTabText = 5095;
constexpr int kAutoRunText = 5096;
constexpr int kCardFileText = 5097;
constexpr int kPageMargin = 24;

// The column's tabs: captions in the column's text colour, painted as the column is.
TLinkLabel* MakeTab(QWidget* column)
{
    auto* tab = new TLinkLabel(column);
    tab->SetAlignment(Qt::AlignCenter);
    tab->setBackgroundRole(QPalette::Window);
    tab->setAutoFillBackground(true);
    SetTextColour(tab, Qt::black);
    tab->SetHoverColour(Qt::black);
    return tab;
}

}  // namespace

TfrmSettings::TfrmSettings(QWidget* owner) : TBaseForm(owner)
{
    resize(496, 306);
    setFont(boxlook::YaHei(12));
    tabColumn_ = new QWidget(this);
    tabColumn_->setGeometry(0, 0, kColumnWidth, 306);
    boxlook::Paint(tabColumn_, kColumnColour);
    // Tabs, not links: their captions keep the column's text colour under the mouse.
    userInfoTab_ = MakeTab(tabColumn_);
    connect(userInfoTab_, &QAbstractButton::clicked, this, &TfrmSettings::UserInfoTabClick);
    desktopTab_ = MakeTab(tabColumn_);
    connect(desktopTab_, &QAbstractButton::clicked, this, &TfrmSettings::ShowDesktopPage);

    pageArea_ = new QWidget(this);
    pageArea_->setGeometry(kColumnWidth, 0, 496 - kColumnWidth, 306);
    boxlook::Paint(pageArea_, Qt::white);
    userInfoPage_ = new TfmUserinfo(pageArea_);
    // Centres the page by the size it has now: in the area of 370 by 306, a page 300 wide would
    // start at x = 35.
    userInfoPage_->move((pageArea_->width() - userInfoPage_->width()) / 2, (306 - userInfoPage_->height()) / 2);
    userInfoPage_->hide();

    desktopPage_ = new QWidget(pageArea_);
    desktopPage_->setGeometry(0, 0, kSettingsPageWidth, kSettingsHeight);
    auto* switches = new QVBoxLayout(desktopPage_);
    switches->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    autoRunBox_ = new QCheckBox(desktopPage_);
    cardFileBox_ = new QCheckBox(desktopPage_);
    for (QCheckBox* box : {autoRunBox_, cardFileBox_}) {
        SetTextColour(box, Qt::black);
        switches->addWidget(box);
    }
    switches->addStretch();
    // A click, not a programmatic change, turns the desktop's entries on or off.
    connect(autoRunBox_, &QCheckBox::clicked, this, &TfrmSettings::SetAutoRun);
    connect(cardFileBox_, &QCheckBox::clicked, this, &TfrmSettings::SetCardFileDefault);
    // The boxes show the settings as they change, whoever changes them.
    connect(&ProgramSettings(), &TSettings::AutoRunChanged, autoRunBox_, &QCheckBox::setChecked);
    // setChecked does not emit clicked, so a change arriving here is not written back. The box is
    // the receiver, so Qt ends the connection when the box goes.
    connect(&ProgramSettings(), &TSettings::FileAssociateChanged, cardFileBox_, &QCheckBox::setChecked);
    desktopPage_->hide();

    LoadTexts();
    // Must follow LoadTexts, which may widen the dialog. The 2 and 42 are what BuildTitleBar adds
    // later for the border and the title strip: 496 by 306 becomes 498 by 348.
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::LoadTexts()
{
    setWindowTitle(LoadResText(133));
    SetTitle(windowTitle());
    userInfoTab_->SetCaption(LoadResText(412));
    desktopTab_->SetCaption(LoadResText(kDesktopTabText));
    autoRunBox_->setText(LoadResText(kAutoRunText));
    cardFileBox_->setText(LoadResText(kCardFileText));
    // The tabs' captions stay on one line: a longer one widens the column and the dialog.
    int column = kColumnWidth;
    // A caption up to 110 pixels wide leaves the column at 126; one of 130 makes it 146, the
    // dialog 516 wide, and puts the page area at x = 146.
    for (const TLinkLabel* tab : {userInfoTab_, desktopTab_})
        column = std::max(column, tab->fontMetrics().horizontalAdvance(tab->text()) + kTabPadding);
    resize(column + kSettingsPageWidth, height());
    tabColumn_->setGeometry(0, 0, column, kSettingsHeight);
    userInfoTab_->setGeometry(0, 12, column, kTabHeight);
    desktopTab_->setGeometry(0, 12 + kTabHeight, column, kTabHeight);
    pageArea_->setGeometry(column, 0, kSettingsPageWidth, kSettingsHeight);
}

void TfrmSettings::MarkTab(TLinkLabel* tab)
{
    // The desktop tab clears this flag.
    marked_ = tab == userInfoTab_;
    for (TLinkLabel* each : {userInfoTab_, desktopTab_})
        boxlook::Paint(each, each == tab ? QColor(Qt::white) : kColumnColour);
    userInfoPage_->setVisible(tab == userInfoTab_);
    desktopPage_->setVisible(tab == desktopTab_);
}

void TfrmSettings::ShowUserInfoPage()
{
    MarkTab(userInfoTab_);
    userInfoPage_->Reload();
}

void TfrmSettings::ShowDesktopPage()
{
    const TSettings& settings = ProgramSettings();
    // Never decided counts as on: the first start turns both on.
    autoRunBox_->setChecked(settings.AutoRun().value_or(true));
    cardFileBox_->setChecked(settings.FileAssociate().value_or(true));
    MarkTab(desktopTab_);
}

void TfrmSettings::SetAutoRun(bool on)
{
    ProgramSettings().SetAutoRun(on);
    const DesktopPlaces places = CurrentDesktopPlaces();
    // The :: picks the free function; without it the name would find this member.
    on ? ::SetAutoRun(places) : RemoveAutoRun(places);
}

void TfrmSettings::SetCardFileDefault(bool on)
{
    ProgramSettings().SetFileAssociate(on);
    const DesktopPlaces places = CurrentDesktopPlaces();
    on ? AssociateCardFile(places) : DissociateCardFile(places);
}

void TfrmSettings::UserInfoTabClick()
{
    ShowUserInfoPage();
}
