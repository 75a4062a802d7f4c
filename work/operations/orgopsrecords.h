#pragma once
#include "records/cardrecords.h"
#include "records/companyrecords.h"
#include "records/grouprecords.h"
#include "work/facades/facadelist.h"

#include <QString>

#include <memory>
#include <variant>

// The records of the company operations (OrgOps). tagOrgParam is shared by the window and the
// thread (std::shared_ptr) and read by the window only after the report. SetCardPublic takes
// the request record of "setcardpublic" (tagSetCardPublicParam, flag 1 = make public), which
// the creator hands over to the thread.

// The operation-specific input of tagOrgParam; an operation given another kind runs nothing.
using OrgRequest = std::variant<std::monostate,
                                tagDownclientcardParam,      // DownClientCard
                                tagEnumclientcardParam,      // EnumClientCards, EnumClients
                                tagAddcardtopubParam,        // AddCardsToPool
                                tagUnitecompanycardParam,    // UniteCards
                                tagCreateCompanygroupParam,  // CreateCompanyGroup
                                tagAddGroupMemberParam>;     // AddGroupMembers

// What an operation leaves in tagOrgParam::result; monostate until one that fills it has run.
// Lists are nullopt and records null when the service gave none.
using OrgParamResult = std::variant<std::monostate,
                                    FacadeList<tagEnumMyCompanyParam>,  // EnumMyCompanies, each with its company groups
                                    FacadeList<tagEnumDepartMemberParam>,         // EnumDepartMembers
                                    std::unique_ptr<tagDownCardNewParam>,         // DownCard
                                    FacadeList<tagViewCardRemarknewParam>,        // DownClientCard
                                    FacadeList<tagEnumclientcardParam>,           // EnumClientCards, EnumClients
                                    FacadeList<tagSamecardsParam>,                // AddCardsToPool
                                    FacadeList<tagEnumGroupParam>,                // EnumCompanyGroups
                                    std::unique_ptr<tagCreateCompanygroupParam>,  // CreateCompanyGroup
                                    std::unique_ptr<tagEnumcard_sParam>>;         // DefaultCard

struct tagOrgParam {
    QString textA;          // in: where (DownCard), peer card (ExchangeCard, RequestExchange); out: card XML
    QString textB;          // in: department, own card or company id, as the operation says
    OrgRequest request;     // in
    int value = 0;          // in: card class, exchange source; out: a total or a card type, as the operation says
    int resultCode = 0;     // out: success flag, or the service's code (AddCardsToPool)
    OrgParamResult result;  // out
};
