#pragma once
#include "records/cardrecords.h"
#include "records/companyrecords.h"
#include "records/grouprecords.h"
#include "work/facades/facadelist.h"

#include <QString>

#include <memory>

// The records of the company operations (OrgOps), one per operation, so reading another
// operation's result does not compile. A record is shared by the window and the thread
// (std::shared_ptr): the window fills the inputs, the thread writes the outputs, and the window
// reads them only after the report. Lists are nullopt and records null when the service gave
// none. SetCardPublic takes the request record of "setcardpublic" (tagSetCardPublicParam,
// flag 1 = make public), which the creator hands over to the thread.

// The record of an operation that calls one service method: the method's own request record
// (in) and the operation's result (out).
template <class Request, class Result>
struct tagOrgMethodOp {
    Request request;  // in
    Result result{};  // out
};

// RequestExchange: the success flag 1/0 (request.cardid own card, peercardid, source).
using tagRequestExchange = tagOrgMethodOp<tagRequestexParam, int>;
// ExchangeCard: the success flag 1/0 (request.cardid own card, peercardid).
using tagExchangeCard = tagOrgMethodOp<tagExcardParam, int>;
// UniteCards, AddGroupMembers: the success flag 1/0.
using tagUniteCards = tagOrgMethodOp<tagUnitecompanycardParam, int>;
using tagAddGroupMembers = tagOrgMethodOp<tagAddGroupMemberParam, int>;
// CreateCompanyGroup: the new group's record.
using tagCreateCompanyGroup = tagOrgMethodOp<tagCreateCompanygroupParam, std::unique_ptr<tagCreateCompanygroupParam>>;

// EnumMyCompanies: the user's companies, the first few with their company groups
// (tagEnumMyCompanyParam::groupsRead); the code is that of the first read that failed.
struct tagEnumMyCompanies {
    FacadeList<tagEnumMyCompanyParam> result;  // out
};

// EnumDepartMembers: every member of a department and the total.
struct tagEnumDepartMembers {
    QString departId;                             // in
    FacadeList<tagEnumDepartMemberParam> result;  // out
    int total = 0;                                // out
};

// DownCard: a card of a class as fetched within a company or a group.
struct tagOrgDownCard {
    QString cardId;                               // in
    int cardClass = 0;                            // in
    QString where;                                // in: the company or group id
    std::unique_ptr<tagDownCardNewParam> result;  // out
};

// DownClientCard: a pool card's XML, its card type and its remarks.
struct tagDownClientCard {
    tagDownclientcardParam request;                // in
    QString cardXml;                               // out
    int cardType = 0;                              // out
    FacadeList<tagViewCardRemarknewParam> result;  // out: the remarks, null when their read failed
    int remarksCode = 0;                           // out: the remark read's code, 0 when read
};

// EnumClientCards (one page of a client folder's cards, and the total) and EnumClients (the
// client folders below a folder).
struct tagEnumClientCards {
    tagEnumclientcardParam request;             // in
    FacadeList<tagEnumclientcardParam> result;  // out
    int total = 0;                              // out, EnumClientCards
};

// AddCardsToPool: the cards the pool already held, and the service's code.
struct tagAddCardsToPool {
    tagAddcardtopubParam request;          // in
    FacadeList<tagSamecardsParam> result;  // out
    int code = 0;                          // out
};

// EnumCompanyGroups: the discussion groups of a company.
struct tagEnumCompanyGroups {
    QString companyId;                     // in
    FacadeList<tagEnumGroupParam> result;  // out
};

// DefaultCard: the user's default card.
struct tagDefaultCard {
    std::unique_ptr<tagEnumcard_sParam> result;  // out
};
