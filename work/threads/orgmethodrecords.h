#pragma once
#include "records/cardrecords.h"
#include "records/companyrecords.h"
#include "records/grouprecords.h"
#include "work/facades/facadelist.h"

#include <QString>

#include <memory>
#include <variant>

// The records of TOrgMethodThread. tagOrgParam is shared by the window and the thread
// (std::shared_ptr) and read by the window only after the report. Operation 14 takes the
// request record of "setcardpublic" (tagSetCardPublicParam, flag 1 = make public), which the
// creator hands over to the thread.

// The operation-specific input of tagOrgParam; an operation given another kind runs nothing.
using OrgRequest = std::variant<std::monostate,
                                tagDownclientcardParam,      // op 3
                                tagEnumclientcardParam,      // ops 5, 6
                                tagAddcardtopubParam,        // op 7
                                tagUnitecompanycardParam,    // op 8
                                tagCreateCompanygroupParam,  // op 10
                                tagAddGroupMemberParam>;     // op 11

// What an operation leaves in tagOrgParam::result; monostate until one that fills it has run.
// Lists are nullopt and records null when the service gave none.
using OrgParamResult = std::variant<std::monostate,
                                    FacadeList<tagEnumMyCompanyParam>,            // op 0, each with its company groups
                                    FacadeList<tagEnumDepartMemberParam>,         // op 1
                                    std::unique_ptr<tagDownCardNewParam>,         // op 2
                                    FacadeList<tagViewCardRemarknewParam>,        // op 3
                                    FacadeList<tagEnumclientcardParam>,           // ops 5, 6
                                    FacadeList<tagSamecardsParam>,                // op 7
                                    FacadeList<tagEnumGroupParam>,                // op 9
                                    std::unique_ptr<tagCreateCompanygroupParam>,  // op 10
                                    std::unique_ptr<tagEnumcard_sParam>>;         // op 13

struct tagOrgParam {
    QString textA;          // in: additional info (op 2), peer card (ops 4, 12); out: card XML (op 3)
    QString textB;          // in: department (op 1), card (ops 2, 4, 12) or company id (op 9)
    OrgRequest request;     // in
    int value = 0;          // in: card class (op 2), exchange source (op 12); out: total (ops 1, 5), card type (op 3)
    int resultCode = 0;     // out: success flag, or the service's code (op 7)
    OrgParamResult result;  // out
};
