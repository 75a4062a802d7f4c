// The group actions of the tree menu: chats with the group, its members or the groups under a
// root, invitations, leaving, dismissing, and the user's card in the group.
#include "cards/pickers/assigncard.h"
#include "core/base/globals.h"
#include "core/text/fillliteral.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/grpcard/setgrpcard.h"
#include "groups/page/fmgroup.h"
#include "groups/page/grouppagecalls.h"
#include "groups/page/invitereport.h"
#include "work/operations/groupops.h"

#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kGroupChat = 2;

// Makes a recipient line for a chat request: id 12 and name Sales give "12=Sales".
QString GroupLine(const QString& id, const QString& name)
{
    return id + u'=' + name;
}

}  // namespace

void TfmGroup::OpenGroupChat()
{
    const TGroupEntry* g = SelectedGroup();
    if (!g)
        return;
    tagOneSendMsgParam chat;
    chat.peerId = g->group.groupid;
    chat.displayName = g->group.groupname;
    chat.chatKind = kGroupChat;
    chat.mode = ChatRequestMode::Open;
    RaiseChat(std::move(chat));
}

// Addresses the group itself first and then the members held in its entry, which are those of the
// page fetched last. Two members give three lines, the group's at index 0, and the mode tells the
// receiver to keep that first line.
void TfmGroup::SendToChosenMembers()
{
    const TGroupEntry* g = SelectedGroup();
    if (!g)
        return;
    tagOneSendMsgParam chat;
    chat.recipients << GroupLine(g->group.groupid, g->group.groupname);
    for (const std::shared_ptr<TMemberEntry>& m : g->members)
        chat.recipients << GroupLine(m->member.id, m->member.name101);
    chat.mode = ChatRequestMode::SendToGroupsKeepFirst;
    RaiseChat(std::move(chat));
}

// Addresses the groups directly under the selected node; their sub-groups are not included, and
// children without an entry are skipped.
void TfmGroup::SendToGroups()
{
    const TGroupTreeItem* node = SelectedItem();
    if (!node)
        return;
    tagOneSendMsgParam chat;
    for (int i = 0; i < node->childCount(); ++i) {
        const auto* child = static_cast<const TGroupTreeItem*>(node->child(i));
        if (child->Entry())
            chat.recipients << GroupLine(child->Entry()->group.groupid, child->Entry()->group.groupname);
    }
    chat.mode = ChatRequestMode::SendToGroups;
    RaiseChat(std::move(chat));
}

// Invites the people chosen in the card picker. The dialog object lives on after it closes because
// the failure report asks it for the invitees' names.
void TfmGroup::InviteClick()
{
    auto dialog = std::make_unique<TfrmAssignCard>(this);
    if (dialog->exec() != 1)
        return;
    const std::optional<QStringList> ids = dialog->GetRecipientIds();
    if (!ids || ids->isEmpty()) {
        dialog.reset();
        ShowInfoBox(this, QString(), LoadResText(505), 0);
        return;
    }
    // Read after the dialog, since the selection and its entry may have changed while it was open.
    const TGroupEntry* g = SelectedGroup();
    if (!g)
        return;
    auto record = std::make_shared<tagInviteJoinGroup>();
    record->request.groupid = g->group.groupid;
    record->request.ids = *ids;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::Invite(record), 110, code);
    // `ended` is tested first: the record must not be read when the wait box closed early.
    if (ended && record->result == 1) {
        ShowInfoBox(this, QString(), LoadResText(506), 0);
        return;
    }
    // A request that never ended left no codes to read.
    const QStringList lines = ended ? record->request.ids : QStringList();
    const TfrmAssignCard* names = dialog.get();
    ShowInfoBox(this, QString(),
                InviteFailureReport(
                    lines, [names](const QString& id) { return names->GetRecipientName(id); }, code),
                0);
}

// Leaves the selected group, which only a member of level 0 can do from here; the tree is loaded
// anew afterwards.
void TfmGroup::ExitClick()
{
    const TGroupEntry* g = SelectedGroup();
    if (!g || g->group.memlevel != 0)
        return;
    // Copied before the question is asked, because the entry behind `g` may be gone when the box
    // returns.
    const QString groupid = g->group.groupid;
    if (ShowInfoBox(this, QString(), FillLiteral(LoadResText(507), {IsolatedName(g->group.groupname)}), 1) != 1)
        return;
    auto record = std::make_shared<tagExitGroup>();
    record->request.groupid = groupid;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::Exit(record), 110, code);
    if (ended && record->result == 1) {
        ShowInfoBox(this, QString(), LoadResText(508), 0);
        LoadGroupTree(TPendingRequests::Skip);
        return;
    }
    ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
    ReloginIfSessionExpired(code);
}

// Dismisses the selected group. The node must lie below a root and the user's level must be at
// least 10. On success only this node is taken out, without loading the tree again.
void TfmGroup::DismissClick()
{
    TGroupTreeItem* item = SelectedItem();
    if (!item || !item->parent() || !item->Entry() || item->Entry()->group.memlevel <= 9)
        return;
    const QString groupid = item->Entry()->group.groupid;
    if (ShowInfoBox(this, QString(), LoadResText(883), 1) != 1)
        return;
    auto record = std::make_shared<tagDismissGroup>();
    record->request.groupid = groupid;
    int code = 0;
    const bool ended = RunGroupOperation(*this, GroupOps::Dismiss(record), 110, code);
    if (!(ended && record->result == 1)) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(146), 0);
    // The tree may have been rebuilt while the boxes were up: find the node again.
    TGroupTreeItem* gone = nullptr;
    for (QTreeWidgetItemIterator it(tree_); *it && !gone; ++it) {
        auto* node = static_cast<TGroupTreeItem*>(*it);
        if (node->parent() && node->Entry() && node->Entry()->group.groupid == groupid)
            gone = node;
    }
    if (!gone)
        return;
    // Noted before the node goes, as deleting its notices or shares list can change the widget in
    // front.
    const bool listInFront = rightArea_->currentWidget() != memberArea_;
    {
        // The selection moves to the parent without a fetch; the rows on show stay as they are.
        const QSignalBlocker quiet(tree_);
        // Walks up from the current item, so a selected sub-group counts as well: with S selected
        // under the dismissed G, the walk reaches G and selects G's parent. This must precede the
        // delete, which frees S along with G.
        for (QTreeWidgetItem* at = tree_->currentItem(); at; at = at->parent())
            if (at == gone) {
                tree_->setCurrentItem(gone->parent());
                break;
            }
        delete gone;
    }
    HidePanels();
    // Deleting the nodes deleted their notices and shares; one of them may have been in front.
    if (listInFront)
        ShowMemberArea();
}

// Opens the user's card for the group and then fetches the first page again, whatever the dialog
// returned, so that a changed card shows in the rows.
void TfmGroup::MyGroupCardClick()
{
    const TGroupEntry* g = SelectedGroup();
    if (!g)
        return;
    {
        // The inner block destroys the dialog before the fetch puts up its wait box.
        TfmSetGrpCard dialog(this);
        dialog.SetGroupId(g->group.groupid);
        dialog.exec();
    }
    ShowMembers(1, MemberRead::Reload);
}
