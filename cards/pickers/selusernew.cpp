/*
 * Combines two ways of naming recipients under tabs: typing an account, or picking cards. The tab
 * strip reports a change to TabChanged, which switches the page and tells the owner through
 * OnUsers. The card picker is created on the first visit to its tab and kept afterwards, so its
 * confirmed choice outlasts a tab change. Results go out through OnUsers and OnAccount, and both
 * may be unset.
 */
#include "cards/pickers/selusernew.h"

#include "cards/pickers/selcard.h"
#include "core/text/restext.h"
#include "shell/account/adduser.h"
#include "shell/controls/controlcolours.h"
#include "shell/tabs/deftabbtn.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr QColor kSelUserNewLineColour{199, 200, 202};

}  // namespace

TfmSelUserNew::TfmSelUserNew(QWidget* owner) : TfmBaseP(owner)
{
    resize(281, 527);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* panel = new QWidget(this);
    panel->setFixedHeight(41);
    auto* strip = new QVBoxLayout(panel);
    strip->setContentsMargins(10, 0, 0, 0);
    strip->setSpacing(0);
    tabStrip_ = new TfmDefTabBtn(panel);
    tabStrip_->setObjectName(QStringLiteral("tabStrip"));
    strip->addWidget(tabStrip_, 1);
    auto* tabUnderline = ColourPanel(this, kSelUserNewLineColour);
    tabUnderline->setFixedHeight(1);
    column->addWidget(panel);
    column->addWidget(tabUnderline);

    auto* pagesFrame = ColourPanel(this, kSelUserNewLineColour);
    auto* frame = new QVBoxLayout(pagesFrame);
    // No margin at the top, because tabUnderline already draws the line there.
    frame->setContentsMargins(1, 0, 1, 1);
    pages_ = new QStackedWidget(pagesFrame);
    frame->addWidget(pages_);
    addPage_ = ColourPanel(pages_, Qt::white);
    addPage_->setObjectName(QStringLiteral("addPage"));
    auto* addColumn = new QVBoxLayout(addPage_);
    addColumn->setContentsMargins(0, 0, 0, 0);
    accountEntry_ = new TfmAddUser(addPage_);
    accountEntry_->setFixedHeight(79);
    addColumn->addWidget(accountEntry_);
    addColumn->addStretch(1);
    pickPage_ = ColourPanel(pages_, Qt::white);
    pickPage_->setObjectName(QStringLiteral("pickPage"));
    auto* pickColumn = new QVBoxLayout(pickPage_);
    // This layout stays empty for now. TabChanged puts the card picker into it later, so it has to
    // exist by then.
    pickColumn->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(addPage_);
    pages_->addWidget(pickPage_);
    column->addWidget(pagesFrame, 1);

    // Both handlers are set before the tabs are added, so a page change reported during AddTab or
    // SelectTab reaches TabChanged. The owner cannot have set OnUsers yet at that point, so such a
    // change is not passed on to it.
    accountEntry_->OnAccountEntered = [this](int kind, const QString& account) { AccountEntered(kind, account); };
    tabStrip_->OnPageChanged = [this](int index, QWidget* page) { TabChanged(page, index); };
    tabStrip_->hide();
    // The order counts: TabChanged takes index 0 for the account page and 1 for the card page.
    tabStrip_->AddTab(LoadResText(760), addPage_);
    tabStrip_->AddTab(LoadResText(761), pickPage_);
    tabStrip_->show();
    tabStrip_->SelectTab();
}

TfmSelUserNew::~TfmSelUserNew() = default;

// The page widget decides what is shown, the index what is reported: 0 sends -1 and 1 sends -2,
// both without cards. Other indexes report nothing.
void TfmSelUserNew::TabChanged(QWidget* page, int index)
{
    // QStackedWidget can only switch to a widget it already contains, so others are passed over.
    if (page && pages_->indexOf(page) >= 0)
        pages_->setCurrentWidget(page);
    if (index == 0) {
        if (OnUsers)
            OnUsers(std::nullopt, -1);
        return;
    }
    if (index != 1)
        return;
    // Sent before the folders are loaded, so the owner hears of the new tab without waiting for
    // that request.
    if (OnUsers)
        OnUsers(std::nullopt, -2);
    if (!fmSelCard_) {
        fmSelCard_ = new TfmSelCard(pickPage_);
        fmSelCard_->setObjectName(QStringLiteral("fmSelCard"));
        pickPage_->layout()->addWidget(fmSelCard_);
        fmSelCard_->OnConfirmed = [this] { CardsPicked(); };
        fmSelCard_->show();
    }
    // Runs on each visit, not just the first, so the folders are read anew while cards chosen
    // before stay chosen.
    fmSelCard_->LoadFolders();
}

// Runs from the picker's OnConfirmed, where the choice is up to date and not empty. The 2 tells
// the owner that cards come with this call, unlike the negative values sent on a tab change.
void TfmSelUserNew::CardsPicked()
{
    if (OnUsers)
        OnUsers(fmSelCard_->GetSelectedCards(), 2);
}

void TfmSelUserNew::AccountEntered(int kind, const QString& account)
{
    if (OnAccount)
        OnAccount(kind, account);
}

// Asks the entry field directly, whichever tab is showing.
int TfmSelUserNew::CheckTypedAccount()
{
    return accountEntry_->CheckAccount();
}

QString TfmSelUserNew::GetTypedAccount() const
{
    return accountEntry_->Account();
}

QWidget* TfmSelUserNew::CurrentPage() const
{
    return pages_->currentWidget();
}
