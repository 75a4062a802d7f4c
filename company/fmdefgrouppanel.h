#pragma once
#include "company/addmember.h"
#include "company/grouptabpanel.h"
#include "records/grouprecords.h"
#include "work/operations/groupops.h"

#include <vector>

class QAction;
class QMenu;
class TfmDeptCardView;

// What a discussion group's panel asks the company page for (OnRequestText).
enum class DefGroupRequest {
    // The user left or deleted the group; raised as the handler's last act, since the page
    // then rebuilds its rows, which destroys the panel.
    GroupGone,
    SendMessage,
    // The group's data was saved; the text is its new name.
    GroupChanged,
};

// All are raised as text (OnRequestText).
constexpr TPayloadTag RequestPayload(DefGroupRequest kind)
{
    switch (kind) {
    case DefGroupRequest::GroupGone:
    case DefGroupRequest::SendMessage:
    case DefGroupRequest::GroupChanged: return kPayloadTag<QString>;
    }
    return nullptr;
}

// The frame of a discussion-group row: the group's members and notices, and a menu with the
// group's actions (send a message, the group's data, invite colleagues, the QR code, leave or
// delete the group).
class TfmDefGroupPanel final : public TGroupTabPanel {
    Q_OBJECT
public:
    static constexpr int kRightWidth = 100;
    static constexpr int kMenuRightMargin = 12;

    explicit TfmDefGroupPanel(QWidget* owner = nullptr);
    ~TfmDefGroupPanel() override;

    // Called once right after construction: the panel keeps a copy of the group, the company's
    // id and name.
    void SetGroup(const tagEnumGroupParam& group, const QString& companyId, const QString& companyName);
    // Brings the members tab to the front and lists the first page.
    void ShowMembers();
    // Adds the picked people to the group; a failure is reported (box, login prompt), except a
    // cut answer (`code` kResultOutcomeUnknown), after which the caller reads the members again.
    bool AddMembers(const QString& companyId, const QString& groupId, const std::vector<TChosenMember>& picked,
                    int& code);

    void MenuButtonClick();
    // Decides which items show for the group.
    void PrepareGroupMenu();
    void SendMessageClick();
    void ManageGroupClick();
    void InviteClick();
    void QrCodeClick();
    void ExitGroupClick();
    void DeleteGroupClick();

    const tagEnumGroupParam& Group() const { return group_; }
    const QString& CompanyId() const { return companyId_; }
    TfmDeptCardView* MemberView() const { return memberView_; }
    TImageButton* MenuButton() const { return menuButton_; }
    QMenu* GroupMenu() const { return groupMenu_; }
    QAction* SendMsgAction() const { return sendMsgAction_; }
    QAction* ManageAction() const { return manageAction_; }
    QAction* InviteAction() const { return inviteAction_; }
    QAction* QrCodeAction() const { return qrCodeAction_; }
    QAction* ExitAction() const { return exitAction_; }
    QAction* DeleteAction() const { return deleteAction_; }

protected:
    void ReloadMembers() override;

private:
    QAction* AddItem(int textId, void (TfmDefGroupPanel::*handler)());
    // Runs a group operation that acts on one group id (GroupOps::Exit, GroupOps::Dismiss) on
    // the group's id behind the wait box; true when the service agreed. `code` receives the
    // operation's code.
    template <class R>
    bool RunGroupAction(Operation (*action)(std::shared_ptr<R>), int& code);

    tagEnumGroupParam group_;
    bool hasGroup_ = false;
    QString companyId_;
    QString companyName_;
    TfmDeptCardView* memberView_;
    TImageButton* menuButton_;
    QMenu* groupMenu_;
    QAction* sendMsgAction_;
    QAction* manageAction_;
    QAction* inviteAction_;
    QAction* qrCodeAction_;
    QAction* exitAction_;
    QAction* deleteAction_;
};
