#pragma once
#include "work/threadbase.h"
#include "work/threads/orgmethodrecords.h"

#include <memory>

// Runs one numbered company operation for the company workspace and its dialogs, as
// TGroupMethodThread does for groups: every operation reports with NotifyDone, also when its
// call failed, when the request is not the operation's kind and when the number is unknown.
//
// Operation 14 is the web bridge's fire-and-forget change of a card's visibility: the bridge
// hands the thread its record (which the thread frees when it is done) and drops the thread
// after Resume; with no window attached its report goes nowhere.
class TOrgMethodThread final : public TThreadBase {
public:
    enum Op : int {
        kEnumMyCompanies = 0,
        kEnumDepartMembers = 1,
        kDownCard = 2,
        kDownClientCard = 3,
        kExchangeCard = 4,
        kEnumClientCards = 5,
        kEnumClients = 6,
        kAddCardsToPool = 7,
        kUniteCards = 8,
        kEnumCompanyGroups = 9,
        kCreateCompanyGroup = 10,
        kAddGroupMembers = 11,
        kRequestExchange = 12,
        kDefaultCard = 13,
        kSetCardPublic = 14,
    };

    // Changing a card's visibility is sent this often while no reply comes.
    static constexpr int kSetPublicTries = 4;

    // The reply window is 0 (nobody) until a wait box attaches the thread.
    TOrgMethodThread(int op, std::shared_ptr<tagOrgParam> record, WinId replyWindow = 0);
    // Operation 14; the record is the thread's from now on.
    explicit TOrgMethodThread(std::unique_ptr<tagSetCardPublicParam> record);

    int Op() const { return op_; }

protected:
    void Execute() override;

private:
    void Run(tagOrgParam& p);
    void SetCardPublic();

    const int op_;
    const std::shared_ptr<tagOrgParam> record_;
    std::unique_ptr<tagSetCardPublicParam> setPublic_;
};
