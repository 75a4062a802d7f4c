// The member details beside the member list (a person's card in the group, a company's name
// and contact) and the actions on a member row: message, card exchange, removal.
#include "card/imagecard.h"
#include "core/base/globals.h"
#include "core/text/fillliteral.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/page/fmgroup.h"
#include "groups/page/grouppagecalls.h"
#include "groups/page/memberlistmodel.h"
#include "groups/page/memberrowdelegate.h"
#include "shell/areas/mainrequest.h"
#include "shell/areas/windowhooks.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/richtext/guardedtext.h"
#include "work/operations/groupops.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kCardPanelWidth = 480;
constexpr int kCompanyPanelWidth = 400;
constexpr QColor kCardPanelBack{240, 240, 240};
constexpr QColor kCompanyTitleBack{79, 129, 189};
constexpr int kCompanyTitleHeight = 41;
constexpr double kGroupCardZoom = 1.2;
// Tested as a bit of cardType, which may carry other bits too.
constexpr int kGroupPictureCard = 0x10;
// RemoveMember refuses to remove a member of exactly this level.
constexpr int kGroupManager = 10;

// One entry of the member menu: the action's object name, its text and the bit that offers it.
// BuildMemberMenu makes the items from the table and MemberMenuPopup shows or hides them by it;
// the names must match those BuildMemberMenu connects.
struct MemberMenuText {
    const char* name;
    int text;
    TMemberAction action;
};
constexpr MemberMenuText kMemberMenu[] = {
    {"MemberMessage", 141, kActionMessage},
    {"MemberExchange", 129, kActionExchange},
    {"MemberRemove", 125, kActionRemove},
};

// The selected row's records, held so that they outlive a refill of the list during a wait.
struct SelectedRecords {
    std::shared_ptr<TMemberEntry> member;
    std::shared_ptr<TContactEntry> contact;
    // A contact row fills both pointers, a member row only `member`.
    bool valid() const { return member || contact; }
};

}  // namespace

// Builds the card panel and the company panel, both hidden. ShowMemberDetail later fills one of
// them and hides the other.
void TfmGroup::BuildPanels(QWidget* area)
{
    cardPanel_ = new QWidget(area);
    cardPanel_->setObjectName(QStringLiteral("CardPanel"));
    SetBackgroundColour(cardPanel_, kCardPanelBack);
    cardPanel_->setFixedWidth(kCardPanelWidth);
    auto* cardBox = new QVBoxLayout(cardPanel_);
    cardBox->setContentsMargins(0, 0, 0, 0);
    cardView_ = CreateCardDetailView(cardPanel_);
    // The view may be missing; the panel then stays empty and ShowCard keeps it hidden.
    if (cardView_)
        cardBox->addWidget(cardView_->Widget());
    cardPanel_->hide();

    companyPanel_ = new QWidget(area);
    companyPanel_->setObjectName(QStringLiteral("CompanyPanel"));
    SetBackgroundColour(companyPanel_, Qt::white);
    companyPanel_->setFixedWidth(kCompanyPanelWidth);
    auto* companyBox = new QVBoxLayout(companyPanel_);
    companyBox->setContentsMargins(0, 0, 0, 0);
    companyBox->setSpacing(0);
    companyTitle_ = new QLabel(LoadResText(502), companyPanel_);
    companyTitle_->setObjectName(QStringLiteral("CompanyTitle"));
    companyTitle_->setFixedHeight(kCompanyTitleHeight);
    companyTitle_->setAlignment(Qt::AlignCenter);
    QFont title = boxlook::Font(QStringLiteral("宋体"), 16);
    title.setBold(true);
    companyTitle_->setFont(title);
    SetBackgroundColour(companyTitle_, kCompanyTitleBack);
    SetTextColour(companyTitle_, Qt::white);
    companyText_ = new TGuardedTextEdit(companyPanel_);
    companyText_->setObjectName(QStringLiteral("CompanyText"));
    // The text box has no caption of its own, so screen readers get the title's text as its name.
    companyText_->setAccessibleName(companyTitle_->text());
    companyText_->setReadOnly(true);
    companyText_->setFrameShape(QFrame::NoFrame);
    companyText_->setFont(boxlook::Font(QStringLiteral("Tahoma"), 13));
    SetBackgroundColour(companyText_->viewport(), Qt::white);
    SetTextColour(companyText_, Qt::black);
    // A text edit takes its ground and text colours from Base and Text, so both are fixed here and
    // not left to the system's palette.
    QPalette p = companyText_->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    companyText_->setPalette(p);
    companyBox->addWidget(companyTitle_);
    companyBox->addWidget(companyText_, 1);
    companyPanel_->hide();
}

// Makes the menu once; which items show is decided anew each time it is about to open.
void TfmGroup::BuildMemberMenu()
{
    memberMenu_ = new QMenu(this);
    for (const MemberMenuText& item : kMemberMenu) {
        QAction* a = memberMenu_->addAction(LoadResText(item.text));
        a->setObjectName(QString::fromLatin1(item.name));
    }
    connect(memberMenu_, &QMenu::aboutToShow, this, &TfmGroup::MemberMenuPopup);
    // The items are found by object name, so connecting has to wait until the loop has added and
    // named them.
    connect(MemberMenuItem(QStringLiteral("MemberMessage")), &QAction::triggered, this, &TfmGroup::SendMemberMessage);
    connect(MemberMenuItem(QStringLiteral("MemberExchange")), &QAction::triggered, this, &TfmGroup::ExchangeCards);
    connect(MemberMenuItem(QStringLiteral("MemberRemove")), &QAction::triggered, this, &TfmGroup::RemoveMember);
}

// Returns null for an unknown name. The callers use the result unchecked, so they may pass only
// names from kMemberMenu.
QAction* TfmGroup::MemberMenuItem(const QString& name) const
{
    for (QAction* a : memberMenu_->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Brings the row drawing in line with the panels: the delegate is in detail mode exactly while a
// detail is shown. Call it after showing or hiding a panel; without a change it does no repaint.
void TfmGroup::FollowPanels()
{
    const bool detail = DetailShown();
    if (delegate_->DetailMode() == detail)
        return;
    // The spots move with the mode: every row measures and draws again.
    delegate_->SetDetailMode(detail);
    memberList_->viewport()->update();
}

// The selected node if it stands for a group. Null when nothing is selected, the node has no entry
// or it is the managed root.
TGroupTreeItem* TfmGroup::GroupItem() const
{
    TGroupTreeItem* item = SelectedItem();
    return item && item->Entry() && item->Image() != TGroupTreeItem::kManagedRoot ? item : nullptr;
}

namespace {

// Copies the shared pointers and not the row, since the row belongs to the model; no row gives an
// invalid result.
SelectedRecords RecordsOf(const TMemberRow* row)
{
    if (!row)
        return {};
    return {row->member, row->contact};
}

}  // namespace

// Fetches a card into `card`, which lives in the member's or contact's entry. On failure `card` is
// left as it was, so an empty xml makes the next showing ask again.
bool TfmGroup::FetchCard(TMemberCard& card, const QString& cardId, const QString& groupId)
{
    auto record = std::make_shared<tagDownMemberCard>();
    record->cardId = cardId;
    record->groupId = groupId;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::DownMemberCard(record), 109, code);
    ReloginIfSessionExpired(code);
    const tagDownCardNewParam* reply = ended ? record->result.get() : nullptr;
    if (!reply)
        return false;
    card.xml = reply->carddata;
    card.cardType = reply->cardtype;
    card.hasex = reply->hasex;
    return true;
}

// Shows a fetched card, or hides the panel when there is no card or no view to draw it.
void TfmGroup::ShowCard(const TMemberCard& card, const QString& cardId)
{
    if (card.xml.isEmpty() || !cardView_) {
        cardPanel_->hide();
        return;
    }
    // A cardType of 0x12 contains bit 0x10 and has its xml converted first; 0x02 does not and is
    // shown as it came.
    const QString xml = card.cardType & kGroupPictureCard ? ConvertImageCardXml(card.xml) : card.xml;
    cardView_->ShowCardXml(xml, kGroupCardZoom, CardSideLayout::Stacked);
    cardView_->SetCardId(cardId);
    cardPanel_->show();
}

// Shows a company's name, contact person and telephone. The finished text is stored in the entry,
// so a second showing needs no call.
void TfmGroup::ShowCompany(TMemberEntry& member)
{
    if (member.companyText.isEmpty()) {
        auto record = std::make_shared<tagCompanyBaseinfo>();
        record->request.companyid = member.member.id;
        int code = 0;
        const bool ended = RunGroupOperation(*this, GroupOps::CompanyBaseinfo(record), 109, code);
        ReloginIfSessionExpired(code);
        // An empty record takes the reply's place after a failure, so the text is still filled in,
        // with blank values.
        const tagGetCompanyBaseinfoParam none;
        const tagGetCompanyBaseinfoParam& info = ended && record->result ? *record->result : none;
        member.companyText =
            FillLiteral(LoadResText(511),
                        {IsolatedName(info.name), IsolatedName(info.contactperson), IsolatedName(info.contacttel)});
    }
    companyText_->setPlainText(member.companyText);
    companyPanel_->show();
}

// Shows the details of the current row: a card for contacts and persons, the text panel for
// companies. The other panel is hidden before any fetch, so the two are not up together during the
// wait.
void TfmGroup::ShowMemberDetail()
{
    const SelectedRecords at = RecordsOf(members_->Row(memberList_->currentIndex().row()));
    if (!at.valid())
        return;
    // Asked first because a contact row also carries its company in `member` and would otherwise
    // show the company's text.
    if (at.contact) {
        companyPanel_->hide();
        TContactEntry& c = *at.contact;
        // The card is kept in the entry, so it is fetched only while its xml is empty. A contact's
        // card is asked for by cardid, a person's below by the member's id.
        if (c.card.xml.isEmpty())
            FetchCard(c.card, c.contact.cardid, c.contact.groupid);
        ShowCard(c.card, c.contact.cardid);
    } else if (at.member->member.type != 0) {
        cardPanel_->hide();
        ShowCompany(*at.member);
    } else {
        companyPanel_->hide();
        TMemberEntry& m = *at.member;
        if (m.card.xml.isEmpty())
            FetchCard(m.card, m.member.id, m.member.groupid);
        ShowCard(m.card, m.member.id);
    }
    // Runs once the panels have their final state, as the delegate's mode is derived from it.
    FollowPanels();
    memberList_->viewport()->update();
}

// Shows the items that fit the current row. OfferedActions returns a set of bits from the row's
// kind and both levels; an item is visible when its own bit is in the set.
void TfmGroup::MemberMenuPopup()
{
    const TMemberRow* row = members_->Row(memberList_->currentIndex().row());
    if (!row)
        return;
    const unsigned offered = OfferedActions(row->Kind(), row->MyLevel(), row->MemberLevel());
    for (const MemberMenuText& item : kMemberMenu)
        MemberMenuItem(QString::fromLatin1(item.name))->setVisible((offered & item.action) != 0);
}

// The page's chat actions all end here and hand their request to the main window; the page opens
// no chat itself.
void TfmGroup::RaiseChat(tagOneSendMsgParam chat)
{
    RaiseRequest(MainRequest::OpenChat, this, std::move(chat));
}

// Opens a chat with the current member. Contact rows are left out, and so are groups whose
// grouptype is not 0.
void TfmGroup::SendMemberMessage()
{
    const TMemberRow* row = members_->Row(memberList_->currentIndex().row());
    const TGroupTreeItem* node = GroupItem();
    if (!row || !node || row->IsContact() || !row->member)
        return;
    const tagEnumGroupParam& group = node->Entry()->group;
    if (group.grouptype != 0)
        return;
    const TMemberEntry& m = *row->member;
    tagOneSendMsgParam chat;
    // The chat goes to the member's userid, while text1 carries the member id, the one
    // ShowMemberDetail fetches the card by.
    chat.peerId = m.member.userid;
    chat.displayName = m.member.name101;
    chat.chatKind = 11;
    chat.text1 = m.member.id;
    // Empty unless the member's card has been fetched for the details before.
    chat.text2 = m.card.xml;
    chat.text3 = group.groupid;
    RaiseChat(std::move(chat));
}

// Asks for a card exchange with the current member or contact, sent as a group info call with the
// exchange flag set. The row is read only before the wait, since a refill could free it.
void TfmGroup::ExchangeCards()
{
    const TMemberRow* row = members_->Row(memberList_->currentIndex().row());
    const TGroupTreeItem* node = GroupItem();
    if (!row || !node || (!row->member && !row->contact))
        return;
    auto record = std::make_shared<tagGroupInfo>();
    record->groupId = node->Entry()->group.groupid;
    record->askExchange = true;
    record->exchangeCardId = row->IsContact() ? row->contact->contact.cardid : row->member->member.id;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::GroupInfo(record), 109, code);
    // The code is looked at even if the wait box closed early; the confirmation below also needs a
    // finished call, because it reads the record.
    if (code != 0) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
    }
    if (ended && record->exchangeAsked == 1)
        ShowInfoBox(this, QString(), LoadResText(146), 0);
}

// Removes the current member from the group after a question. Contact rows are ignored, as they
// are not members themselves.
void TfmGroup::RemoveMember()
{
    const TMemberRow* row = members_->Row(memberList_->currentIndex().row());
    if (!row || row->IsContact() || !row->member)
        return;
    // Keeps the entry alive through the boxes and the wait, when the list may be refilled.
    const std::shared_ptr<TMemberEntry> member = row->member;
    if (member->member.memlevel == kGroupManager) {
        ShowInfoBox(this, QString(), LoadResText(509), 0);
        return;
    }
    if (ShowInfoBox(this, QString(), FillLiteral(LoadResText(510), {IsolatedName(member->member.name101)}), 1) != 1)
        return;
    auto record = std::make_shared<tagOutGroup>();
    record->request.groupid = member->member.groupid;
    record->request.generalid = member->member.id;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::RemoveMember(record), 110, code);
    if (ended && record->result == 1) {
        ShowInfoBox(this, QString(), LoadResText(146), 0);
        // The panels may still show the removed member, so they go before the first page is
        // fetched with the new total.
        HidePanels();
        ShowMembers(1, MemberRead::Reload);
        return;
    }
    ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
    ReloginIfSessionExpired(code);
}
