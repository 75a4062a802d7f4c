#pragma once
#include "work/threadbase.h"
#include "work/threads/groupmethodrecords.h"

// Runs one numbered group operation for the groups area and its dialogs: the window fills the
// operation's record, creates the thread, hands it to a wait box and reads the record after
// the report. Every operation reports with NotifyDone, also when its call failed, when the
// record is not the operation's kind and when the number is unknown, so that no wait box
// waits for a report that never comes. The codes are left in LastMethodResult by the facades.
class TGroupMethodThread final : public TThreadBase {
public:
    enum Op : int {
        kEnumGroups = 0,   // tagGroupParam
        kEnumMembers = 1,  // tagGroupMemberParam
        kRemoveMember = 2,
        kEnumContacts = 3,
        kCompanyBaseinfo = 4,
        kDownMemberCard = 5,
        kGroupInfo = 6,
        kInvite = 7,
        kSearch = 8,
        kJoin = 9,
        kExit = 10,
        kCreate = 11,         // tagCreateGroup
        kEnumResources = 12,  // tagEnumResource
        kDeleteResources = 13,
        kResourceInfo = 14,
        kAddResource = 15,      // tagSubmitResource
        kUploadGroupFile = 16,  // tagSubmitResource
        kAuthResource = 17,     // tagSubmitResource
        kModify = 18,           // tagModifyGroup
        kSetGroupCard = 19,
        kUploadFile = 20,             // tagSubmitResource
        kAddFixedGroupResource = 21,  // tagSubmitResource
        kEnumFixedGroupMembers = 22,
        kEnumAdminGroups = 23,
        kDismiss = 24,
    };

    // Authorising a resource is tried this often until the service agrees.
    static constexpr int kAuthTries = 4;

    // The reply window is 0 (nobody) until a wait box attaches the thread.
    TGroupMethodThread(int op, GroupMethodRecord record, WinId replyWindow = 0);

    int Op() const { return op_; }

protected:
    void Execute() override;

private:
    void Run();
    void RunParam(tagGroupParam& p);
    void RunSubmit(tagSubmitResource& p);
    static void EnumMembers(tagGroupMemberParam& p);
    static void Create(tagCreateGroup& p);
    static void EnumResources(tagEnumResource& p);
    static void Modify(tagModifyGroup& p);

    const int op_;
    const GroupMethodRecord record_;
};
