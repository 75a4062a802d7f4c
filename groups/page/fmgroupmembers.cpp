// The member area of the groups page: fetching and paging members, the rows and their
// avatars, the mouse over the rows and the company contact rows.
#include "core/base/globals.h"
#include "core/base/textutil.h"
#include "core/picture/picture.h"
#include "core/text/infobox.h"
#include "core/text/nothingtext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "groups/page/fmgroup.h"
#include "groups/page/grouppagecalls.h"
#include "groups/page/memberlistmodel.h"
#include "groups/page/memberrowdelegate.h"
#include "shell/controls/hotrow.h"
#include "shell/controls/liststate.h"
#include "shell/tabs/pagebar.h"
#include "work/operations/groupops.h"
#include "work/workers/loadgeneration.h"
#include "work/workers/logocache.h"

#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QListView>

#include <utility>

namespace {

// CompanyToggle opens contact rows only for members of this type.
constexpr int kCompanyType = 1;
constexpr int kNoMembersText = 5354;

// A thumbnail's fuchsia ground shows the row's background: those pixels become transparent
// (one pass over 52 x 52 pixels, cheaper than a mask bitmap).
QPixmap Keyed(const QImage& thumbnail)
{
    // ARGB32 stores one 32-bit QRgb per pixel, which the cast of the scan lines relies on, and has
    // the alpha channel that the loop clears.
    QImage argb = thumbnail.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = kThumbnailKeyColor.rgb();
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        // Alpha is forced to 255 for the comparison only, so a pixel of the key colour matches
        // whatever its own alpha is.
        for (int x = 0; x < argb.width(); ++x)
            if ((line[x] | 0xff000000u) == key)
                line[x] = 0;
    }
    return QPixmap::fromImage(std::move(argb));
}

// The list's hint over a spot; the more spot, which detail mode shows instead of the action
// icons, shares the message icon's hint.
QString SpotHint(MemberRowSpot spot)
{
    switch (spot) {
    case MemberRowSpot::More:
    case MemberRowSpot::Message: return LoadResText(141);
    case MemberRowSpot::Exchange: return LoadResText(129);
    case MemberRowSpot::Remove: return LoadResText(125);
    case MemberRowSpot::None:
    case MemberRowSpot::Name: break;
    }
    // An empty string takes the hint away when MemberMouseMove sets it as the tool tip.
    return QString();
}

}  // namespace

// Shows the selected group's members, from its entry when they are loaded and from the service
// otherwise. A loaded entry is shown without a call even if `page` differs from the page its
// members came from, so another page needs MemberRead::Reload.
void TfmGroup::ShowMembers(int page, MemberRead read)
{
    ShowMemberArea();
    TGroupEntry* entry = SelectedGroup();
    if (!entry)
        return;
    // The fetch waits behind a box; the entry must outlive it even if the tree changes.
    const std::shared_ptr<TGroupEntry> keep = SelectedItem()->Entry();
    keep->currentPage = page;
    // This has to come before the fetch: FetchMembers may put a failure text in the list's place,
    // and a later ShowRows would cover it.
    memberListState_->ShowRows();
    if (!keep->membersLoaded || read == MemberRead::Reload) {
        int total = 0;
        // A page that did not come is asked for again the next time the group is shown.
        keep->membersLoaded = FetchMembers(*keep, page, total);
        // A failed fetch sets the total to 0, which makes FillRows empty the list and the page
        // bar.
        keep->group.memcount = total;
    }
    FillRows(*keep, page, keep->group.memcount);
    // The service's word that the group has no member shows as such, not as a blank list.
    if (keep->membersLoaded && members_->Count() == 0)
        memberListState_->ShowEmpty(NothingText(kNoMembersText));
}

// Replaces the entry's members with one page from the service and sets `total` to the count the
// service reports for paging. On failure the entry is left without members, `total` is 0 and the
// list area shows the failure.
bool TfmGroup::FetchMembers(TGroupEntry& entry, int page, int& total)
{
    auto record = std::make_shared<tagGroupMemberParam>();
    record->groupId = entry.group.groupid;
    record->pageNo = page;
    record->pageSize = kPageSize;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::EnumMembers(record), 109, code);
    // Cleared before the outcome is known, so rows of an earlier page never stay behind after a
    // failure.
    entry.members.clear();
    if (!ended || code != 0) {
        memberListState_->ShowFailed(code);
        ReloginIfSessionExpired(code);
        total = 0;
        return false;
    }
    total = record->total;
    // A reply may succeed without a list; the entry then has no members, whatever the total says.
    if (record->result)
        for (auto& m : *record->result) {
            auto member = std::make_shared<TMemberEntry>();
            member->member = std::move(*m);
            entry.members.push_back(std::move(member));
        }
    return true;
}

// Builds a member's row, or a contact person's row when `contact` is set; a contact row keeps its
// company in `member`. Company rows share one picture and return before the avatar cache is looked
// up.
TMemberRow TfmGroup::MakeRow(std::shared_ptr<TMemberEntry> member, std::shared_ptr<TContactEntry> contact) const
{
    TMemberRow row;
    row.member = std::move(member);
    row.contact = std::move(contact);
    if (row.Kind() == TMemberRowKind::Company) {
        row.picture = companyPicture_;
        return row;
    }
    const QImage cached = LoadThumbnailFromFile(LogoCachePath(row.AvatarId()));
    row.wantsAvatar = cached.isNull();
    row.picture = row.wantsAvatar ? personPicture_ : Keyed(cached);
    return row;
}

void TfmGroup::FillRows(const TGroupEntry& entry, int page, int total)
{
    // Pending avatar loads and the hover state belong to the rows about to be replaced, so both
    // are dropped before the model changes.
    DropAvatarLoads();
    MemberMouseLeave();
    // An empty page still leaves the page bar in a valid state, at page 1 of 1.
    if (entry.members.empty() || total == 0) {
        members_->Reset({});
        pagebar_->SetPageCount(1);
        pagebar_->SetCurrentPage(1);
        return;
    }
    pagebar_->SetPageCount(total < kPageSize ? 1 : CeilDiv(total, kPageSize));
    pagebar_->SetCurrentPage(page);
    QDir().mkpath(LogoCacheFolder());
    std::vector<TMemberRow> rows;
    rows.reserve(entry.members.size());
    for (const std::shared_ptr<TMemberEntry>& m : entry.members) {
        m->member.viewerlevel = entry.group.memlevel;
        // Entries outlive a refill, but the new list starts without contact rows. If contactsShown
        // stayed true, the next CompanyToggle would try to remove rows that are not there.
        // Contacts already fetched are kept.
        m->contactsShown = false;
        m->arrowDown = false;
        rows.push_back(MakeRow(m, nullptr));
    }
    members_->Reset(std::move(rows));
    std::vector<TAvatarStarter::Job> jobs;
    // The jobs are built from the model because `rows` was moved away. Each job carries its row's
    // key, by which Dispatch later hands the picture to the model.
    for (int i = 0; i < members_->Count(); ++i)
        if (members_->Row(i)->wantsAvatar)
            jobs.push_back({members_->Row(i)->AvatarId(), members_->Row(i)->key});
    avatars_->Start(std::move(jobs));
}

// Moves the shared image generation on, so that loads begun for earlier rows can be told from
// those begun afterwards. It has to run before new jobs are started, not after.
void TfmGroup::DropAvatarLoads()
{
    g_GroupImgGeneration.Bump();
}

// Takes the finished avatars: lParam is the key of the row and the payload its image. A message
// without an image or with a negative key ends here too; all other messages go to the base class.
void TfmGroup::Dispatch(WinMsgEvent& msg)
{
    if (msg.msg == winmsg::thumbpage::WM_THUMBNAIL_READY) {
        const QImage* image = msg.payload.Get<QImage>();
        if (image && msg.lParam >= 0)
            members_->SetPicture(int(msg.lParam), Keyed(*image));
        return;
    }
    TfmBaseP::Dispatch(msg);
}

// Finds the spot under a viewport position. The view supplies the row and its rectangle, the
// delegate the spots inside it; a position outside the rows gives None.
MemberRowSpot TfmGroup::MemberHit(const QPoint& pos) const
{
    const QModelIndex at = memberList_->indexAt(pos);
    if (!at.isValid())
        return MemberRowSpot::None;
    return delegate_->Hit(at.row(), memberList_->visualRect(at), pos);
}

// Follows the mouse over the rows. The hot row is set at every move, since the row can change
// while the spot stays the same; hint and cursor change only with the spot.
void TfmGroup::MemberMouseMove(const QPoint& pos)
{
    const MemberRowSpot hit = MemberHit(pos);
    const MemberRowSpot before = std::exchange(memberSpot_, hit);
    memberHot_->Set(memberList_->indexAt(pos), static_cast<int>(hit));
    // Comes after memberHot_->Set because it passes on the row just set there.
    delegate_->SetMouse(pos, memberHot_->Row());
    if (hit != before) {
        memberList_->viewport()->setToolTip(SpotHint(hit));
        if (hit != MemberRowSpot::None)
            memberList_->viewport()->setCursor(Qt::PointingHandCursor);
        else
            memberList_->viewport()->unsetCursor();
    }
}

void TfmGroup::MemberMouseLeave()
{
    memberHot_->Clear();
    memberSpot_ = MemberRowSpot::None;
    memberList_->viewport()->setToolTip(QString());
    memberList_->viewport()->unsetCursor();
    // Position (-1, -1) and row -1 lie outside the list, so no row counts as under the mouse.
    delegate_->SetMouse(QPoint(-1, -1), -1);
}

// The position only picks the spot. The actions themselves work on the view's current row, so the
// clicked row must already be current when this runs.
void TfmGroup::MemberClick(const QPoint& pos)
{
    const auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    switch (MemberHit(pos)) {
    // A click beside the spots opens or closes a company; CompanyToggle ignores persons and
    // contact rows.
    case MemberRowSpot::None: CompanyToggle(); break;
    case MemberRowSpot::Name: call(MemberHandlers.showDetail); break;
    case MemberRowSpot::More:
        if (MemberHandlers.menu)
            MemberHandlers.menu(memberList_->viewport()->mapToGlobal(pos));
        break;
    case MemberRowSpot::Message: call(MemberHandlers.message); break;
    case MemberRowSpot::Exchange: call(MemberHandlers.exchange); break;
    case MemberRowSpot::Remove: call(MemberHandlers.remove); break;
    }
}

void TfmGroup::MemberDoubleClick()
{
    const TMemberRow* row = members_->Row(memberList_->currentIndex().row());
    if (row && !row->IsContact() && MemberHandlers.showDetail)
        MemberHandlers.showDetail();
}

// Handles the keyboard's counterparts of the mouse actions and returns whether the key was used.
// Without a current row no key is used.
bool TfmGroup::MemberKey(const QKeyEvent& e)
{
    const QModelIndex current = memberList_->currentIndex();
    const TMemberRow* row = members_->Row(current.row());
    if (!row)
        return false;
    // The F10 test compares all modifiers, so Ctrl+Shift+F10 does not count as the menu key.
    const bool menuKey = e.key() == Qt::Key_Menu || (e.key() == Qt::Key_F10 && e.modifiers() == Qt::ShiftModifier);
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) {
        if (MemberHandlers.showDetail)
            MemberHandlers.showDetail();
    } else if (e.key() == Qt::Key_Space) {
        CompanyToggle();
    } else if (menuKey) {
        // With no mouse position to go by, the menu opens at the centre of the current row.
        if (MemberHandlers.menu)
            MemberHandlers.menu(memberList_->viewport()->mapToGlobal(memberList_->visualRect(current).center()));
    } else {
        return false;
    }
    return true;
}

// Opens or closes the contact rows under the current company row. The contacts are fetched at the
// first opening, then the company's row is looked up again and its contacts are inserted or
// removed right below it.
void TfmGroup::CompanyToggle()
{
    const int at = memberList_->currentIndex().row();
    const TMemberRow* row = members_->Row(at);
    if (!row || row->IsContact())
        return;
    DropAvatarLoads();
    // Held by shared pointer because `row` points into the model, which may be refilled during the
    // wait.
    const std::shared_ptr<TMemberEntry> member = row->member;
    if (member->member.type != kCompanyType)
        return;
    // Turned before the fetch, so the arrow answers the click at once; it turns even if the
    // company proves to have no contacts.
    member->arrowDown = !member->arrowDown;
    memberList_->update(members_->index(at));
    if (!member->contactsLoaded) {
        auto record = std::make_shared<tagEnumGroupContacts>();
        record->request.groupid = member->member.groupid;
        record->request.companyid = member->member.id;
        int code = 0;
        const bool ended = RunGroupOperation(*this, GroupOps::EnumContacts(record), 109, code);
        ReloginIfSessionExpired(code);
        FacadeList<tagEnumGroupContactParam>* found = ended ? &record->result : nullptr;
        member->contacts.clear();
        if (found && *found)
            for (auto& c : **found) {
                auto contact = std::make_shared<TContactEntry>();
                contact->contact = std::move(*c);
                member->contacts.push_back(std::move(contact));
            }
        // Set whatever the outcome, so an entry asks for its contacts once.
        member->contactsLoaded = true;
        member->contactsShown = false;
    }
    if (member->contacts.empty())
        return;
    // The wait may have refilled the list: find the company row again.
    int companyRow = -1;
    // Contact rows share their company's entry, so the match needs both the same entry and a row
    // that is not a contact.
    for (int i = 0; i < members_->Count(); ++i)
        if (members_->Row(i)->member == member && !members_->Row(i)->IsContact())
            companyRow = i;
    if (companyRow < 0)
        return;
    if (member->contactsShown) {
        member->contactsShown = false;
        members_->RemoveAfter(companyRow, int(member->contacts.size()));
        return;
    }
    // The viewer's level in the new rows comes from the selected group, so a root or a node
    // without a group ends the opening here.
    const TGroupTreeItem* node = SelectedItem();
    if (!node || node->Image() == TGroupTreeItem::kManagedRoot || node->Image() == TGroupTreeItem::kJoinedRoot
        || !node->Entry())
        return;
    member->contactsShown = true;
    std::vector<TMemberRow> rows;
    // Built from last to first: contacts A, B, C go into `rows` as C, B, A.
    for (auto it = member->contacts.rbegin(); it != member->contacts.rend(); ++it) {
        TContactEntry& c = **it;
        c.viewerLevel = node->Entry()->group.memlevel;
        // The ids are copied from the company because ShowMemberDetail later fetches a contact's
        // card with the contact's own groupid.
        c.contact.groupid = member->member.groupid;
        c.contact.companyid = member->member.id;
        rows.push_back(MakeRow(member, *it));
    }
    members_->InsertAfter(companyRow, std::move(rows));
    std::vector<TAvatarStarter::Job> jobs;
    // Only the inserted rows are looked at: a company at row 4 with 3 contacts gives rows 5 to 7.
    for (int i = companyRow + 1; i <= companyRow + int(member->contacts.size()); ++i) {
        const TMemberRow* r = members_->Row(i);
        if (r && r->wantsAvatar)
            jobs.push_back({r->AvatarId(), r->key});
    }
    avatars_->StartNow(jobs);
}
