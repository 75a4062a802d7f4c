/*
 * Drives the panel of one discussion group: a member list plus a pop-up menu whose handlers run
 * company operations on the group. SetGroup stores a copy of the group's record, and the handlers
 * work from that copy and write edits back to it. Operations and dialogs wait inside the handler,
 * and the panel can be destroyed meanwhile, so handlers that go on to use the panel hold a
 * QPointer to it and test that first. Changes the company page must know about leave through
 * RaiseRequestText, as the last step of a handler.
 */
#include "company/fmdefgrouppanel.h"

#include "company/companyops.h"
#include "company/defgroupinfo.h"
#include "company/fmdeptcardview.h"
#include "company/resources/resourcerights.h"
#include "core/base/globals.h"
#include "core/text/fillliteral.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/group2dqrcode.h"
#include "groups/qrpayload.h"
#include "shell/base/imagebutton.h"
#include "shell/tabs/deftabbtn.h"
#include "work/operations/groupops.h"
#include "work/operations/orgops.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace {
constexpr int kMoreHint = 726;                     // "更多"
constexpr int kSendMsgText = 141;                  // "发送消息"
constexpr int kManageText = 420;                   // "资料和设置"
constexpr int kInviteText = 421;                   // "邀请加入"
constexpr int kQrCodeText = 424;                   // "二维码"
constexpr int kExitText = 879;                     // "退出讨论组"
constexpr int kDeleteText = 889;                   // "删除讨论组"
constexpr int kExitQuestion = 507;                 // "您确定要退出[ %s ]吗？"
constexpr int kDefGroupPanelDeleteQuestion = 883;  // "确定要删除吗"
constexpr int kDefGroupPanelDoneText = 146;        // "操作成功"
constexpr int kDefGroupPanelFailedText = 147;      // "操作失败"
// The bound itself is excluded: level 9 gets the exit item, level 10 gets the delete item.
constexpr int kAdministratorLevel = 9;             // above it the user administers the group

}  // namespace

TfmDefGroupPanel::TfmDefGroupPanel(QWidget* owner) : TGroupTabPanel(owner, kRightWidth)
{
    memberView_ = new TfmDeptCardView(MembersPage());
    memberView_->setObjectName(QStringLiteral("MemberView"));
    SetMemberView(memberView_);

    menuButton_ = AddBarImage(QStringLiteral("MenuButton"), kMenuRightMargin);
    menuButton_->SetPictures(MenuButtonNames());
    connect(menuButton_, &QAbstractButton::clicked, this, &TfmDefGroupPanel::MenuButtonClick);

    // The menu must exist before the AddItem calls below, since AddItem adds to it at once.
    groupMenu_ = new QMenu(this);
    groupMenu_->setObjectName(QStringLiteral("GroupMenu"));
    sendMsgAction_ = AddItem(kSendMsgText, &TfmDefGroupPanel::SendMessageClick);
    manageAction_ = AddItem(kManageText, &TfmDefGroupPanel::ManageGroupClick);
    inviteAction_ = AddItem(kInviteText, &TfmDefGroupPanel::InviteClick);
    qrCodeAction_ = AddItem(kQrCodeText, &TfmDefGroupPanel::QrCodeClick);
    exitAction_ = AddItem(kExitText, &TfmDefGroupPanel::ExitGroupClick);
    deleteAction_ = AddItem(kDeleteText, &TfmDefGroupPanel::DeleteGroupClick);
}

TfmDefGroupPanel::~TfmDefGroupPanel() = default;

// The menu owns the returned action; the panel keeps the pointer, which PrepareGroupMenu needs to
// show or hide the exit and delete items.
QAction* TfmDefGroupPanel::AddItem(int textId, void (TfmDefGroupPanel::*handler)())
{
    QAction* action = groupMenu_->addAction(LoadResText(textId));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TfmDefGroupPanel::SetGroup(const tagEnumGroupParam& group, const QString& companyId, const QString& companyName)
{
    group_ = group;
    // Until this is set, group_ holds no usable record, so the menu offers neither exit nor
    // delete, and handlers that need the group return early.
    hasGroup_ = true;
    companyId_ = companyId;
    companyName_ = companyName;
    menuButton_->setToolTip(LoadResText(kMoreHint));
    AddTabs(OwnerOfGroup(group_));
}

void TfmDefGroupPanel::ShowMembers()
{
    // The tab is selected even when no group has been set; only the loading of members depends on
    // one.
    TabStrip()->SelectTab();
    if (hasGroup_)
        memberView_->ShowGroupMembers(group_, companyId_);
}

void TfmDefGroupPanel::ReloadMembers()
{
    memberView_->ReloadPage(1);
}

void TfmDefGroupPanel::MenuButtonClick()
{
    // Visibility is settled before the popup opens, from the level held at that moment.
    PrepareGroupMenu();
    groupMenu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
}

void TfmDefGroupPanel::PrepareGroupMenu()
{
    // Hiding both first covers the case without a group; with one, exactly one of the two is shown
    // again.
    exitAction_->setVisible(false);
    deleteAction_->setVisible(false);
    if (!hasGroup_)
        return;
    const bool administrator = group_.memlevel > kAdministratorLevel;
    deleteAction_->setVisible(administrator);
    exitAction_->setVisible(!administrator);
}

void TfmDefGroupPanel::SendMessageClick()
{
    // The text stays empty because the page sends to its selected row and needs nothing more from
    // here.
    RaiseRequestText(DefGroupRequest::SendMessage, this, QString());
}

void TfmDefGroupPanel::ManageGroupClick()
{
    if (!hasGroup_)
        return;
    // The record is shared with the operation, so it outlives the panel if the panel goes during
    // the wait.
    auto record = std::make_shared<tagGroupInfo>();
    record->groupId = group_.groupid;
    auto thread = GroupOps::GroupInfo(record);
    std::unique_ptr<tagEnumGroupParam> info;
    // The company page may rebuild its rows, and with them this panel, during any wait below.
    const QPointer<TfmDefGroupPanel> self(this);
    const bool ended = RunCompanyOp(*this, thread, kLoadingTextId);
    if (!self)
        return;
    // The result is taken only after the wait reports an end. An unfinished wait and a finished
    // one without a result both leave info null and take the same failure path.
    if (ended) {
        info = std::move(record->result);
    }
    if (!info) {
        ReportFailure(this, thread->ResultCode());
        return;
    }
    // Only these four fields are refreshed. The id, number and member level stay as SetGroup
    // received them, so the choice between exit and delete does not change here.
    group_.groupname = info->groupname;
    group_.groupremark = info->groupremark;
    group_.grouplogo = info->grouplogo;
    group_.memcount = info->memcount;
    // The dialog writes into a local copy, never into a member that could go with the panel.
    tagEnumGroupParam shown = group_;
    QPointer<TfrmDefGroupInfo> dialog = new TfrmDefGroupInfo(this, &shown);
    dialog->exec();
    // A child of the panel: it went with it.
    if (!dialog || !self)
        return;
    // Read before the delete, because the answer lives in the dialog.
    const bool saved = dialog->Saved();
    delete dialog;
    if (!saved)
        return;
    group_.groupname = shown.groupname;
    group_.groupremark = shown.groupremark;
    group_.grouplogo = shown.grouplogo;
    // Raised after the copy is updated, so the panel and the page's row end up with the same name.
    RaiseRequestText(DefGroupRequest::GroupChanged, this, group_.groupname);
}

void TfmDefGroupPanel::InviteClick()
{
    if (!hasGroup_)
        return;
    const QPointer<TfmDefGroupPanel> self(this);
    QPointer<TfrmAddMember> picker = new TfrmAddMember(this, companyId_, companyName_);
    picker->SetMultiSelect(true);
    const int result = picker->exec();
    if (!picker || !self)
        return;
    // The choice is copied out before the picker is deleted, and the result is tested only
    // afterwards, so a cancelled picker is deleted too.
    const std::vector<TChosenMember> picked = picker->GetChosenMembers();
    delete picker;
    if (result != 1)
        return;
    int code = 0;
    const bool added = AddMembers(companyId_, group_.groupid, picked, code);
    if (!self)
        return;
    // The members may have been added although no answer confirmed it, so the list is read again.
    // That happens before the box opens, while the panel is still known to exist.
    if (code == kResultOutcomeUnknown) {
        memberView_->ReloadPage(1);
        ShowInfoBox(this, QString(), UnknownOutcomeText(true), 0);
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(added ? kDefGroupPanelDoneText : kDefGroupPanelFailedText), 0);
    // The box above waits as well, so the panel is tested once more before its list is touched.
    if (added && self)
        memberView_->ReloadPage(1);
}

// The ids may be references to the panel's own members, so they are copied into the request before
// the wait and not read after it. The code is set even when the panel has gone; the return value
// is then false, whatever the service answered.
bool TfmDefGroupPanel::AddMembers(const QString& companyId, const QString& groupId,
                                  const std::vector<TChosenMember>& picked, int& code)
{
    tagAddGroupMemberParam request{companyId, groupId, {}};
    for (const TChosenMember& m : picked)
        request.ids << m.entry;
    auto record = std::make_shared<tagAddGroupMembers>();
    record->request = std::move(request);
    auto thread = OrgOps::AddGroupMembers(record);
    const QPointer<TfmDefGroupPanel> self(this);
    const bool added = RunCompanyOp(*this, thread, kLoadingTextId) && record->result == 1;
    code = thread->ResultCode();
    if (!self)
        return false;
    // An unknown outcome is not reported as a failure here; the caller recognises it by the code
    // and words it differently.
    if (!added && code != kResultOutcomeUnknown)
        ReportFailure(this, code);
    return added;
}

void TfmDefGroupPanel::QrCodeClick()
{
    if (!hasGroup_)
        return;
    QPointer<TfrmGroup2DQRCode> dialog = new TfrmGroup2DQRCode(this);
    dialog->ShowCode(GroupQrPayload(group_.groupid), group_.groupname, group_.groupno);
    dialog->exec();
    // Null when the panel took it along.
    delete dialog;
}

// Serves both leaving and dismissing: it fits any record with a request.groupid and a result where
// 1 means success. It does not tell the caller whether the panel survived, so callers must test
// that before using a member.
template <class R>
bool TfmDefGroupPanel::RunGroupAction(Operation (*action)(std::shared_ptr<R>), int& code)
{
    auto record = std::make_shared<R>();
    record->request.groupid = group_.groupid;
    auto thread = action(record);
    // The record is shared with the thread, so reading it is safe even if the panel went.
    const bool ended = RunCompanyOp(*this, thread, kSubmittingTextId);
    code = thread->ResultCode();
    return ended && record->result == 1;
}

void TfmDefGroupPanel::ExitGroupClick()
{
    // Every non-administrator is offered the item; the service decides who may leave.
    if (!hasGroup_ || group_.memlevel > kAdministratorLevel)
        return;
    const QPointer<TfmDefGroupPanel> self(this);
    // Anything but 1 from the box cancels, and so does the loss of the panel while the question
    // was open.
    if (ShowInfoBox(this, QString(), FillLiteral(LoadResText(kExitQuestion), {IsolatedName(group_.groupname)}), 1) != 1
        || !self)
        return;
    int code = 0;
    const bool left = RunGroupAction(GroupOps::Exit, code);
    if (!self)
        return;
    if (!left) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(kDefGroupPanelDoneText), 0);
    // Comes last because the page answers by reloading the company's groups, which can remove this
    // panel.
    if (self)
        RaiseRequestText(DefGroupRequest::GroupGone, this, QString());
}

void TfmDefGroupPanel::DeleteGroupClick()
{
    // The exact complement of the test in ExitGroupClick: for a set group, one handler proceeds
    // and the other returns, even if the menu was prepared for a different level.
    if (!hasGroup_ || group_.memlevel <= kAdministratorLevel)
        return;
    const QPointer<TfmDefGroupPanel> self(this);
    if (ShowInfoBox(this, QString(), LoadResText(kDefGroupPanelDeleteQuestion), 1) != 1 || !self)
        return;
    int code = 0;
    const bool dismissed = RunGroupAction(GroupOps::Dismiss, code);
    if (!self)
        return;
    if (!dismissed) {
        ReportFailure(this, code);
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(kDefGroupPanelDoneText), 0);
    if (self)
        RaiseRequestText(DefGroupRequest::GroupGone, this, QString());
}
