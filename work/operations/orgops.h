#pragma once
#include "work/operations/operationthread.h"
#include "work/operations/orgopsrecords.h"

#include <memory>

// The company operations of the company workspace, its dialogs and the web bridge, made as the
// group operations are (GroupOps): each makes the thread a window runs behind its wait box,
// which runs the named calls on a pooled worker, writes the outcome into the shared tagOrgParam
// and reports, also when a call failed or the record lacks the operation's request.
namespace OrgOps {

// Changing a card's visibility is sent this often while no reply comes.
inline constexpr int kSetPublicTries = 4;

// The user's companies, each with its discussion groups.
Operation EnumMyCompanies(std::shared_ptr<tagOrgParam> p);
// Every member of department textB; value the total.
Operation EnumDepartMembers(std::shared_ptr<tagOrgParam> p);
// Card textB of class value as fetched within textA (a company or a group).
Operation DownCard(std::shared_ptr<tagOrgParam> p);
// A pool card (request tagDownclientcardParam): its XML in textA, its card type in value, and
// its remarks.
Operation DownClientCard(std::shared_ptr<tagOrgParam> p);
// Exchanges own card textB for the peer's card textA (resultCode 1/0).
Operation ExchangeCard(std::shared_ptr<tagOrgParam> p);
// One page of a client folder's cards (request tagEnumclientcardParam); value the total.
Operation EnumClientCards(std::shared_ptr<tagOrgParam> p);
// The client folders below a folder (request tagEnumclientcardParam).
Operation EnumClients(std::shared_ptr<tagOrgParam> p);
// Cards into the client pool (request tagAddcardtopubParam); resultCode the service's code.
Operation AddCardsToPool(std::shared_ptr<tagOrgParam> p);
// Unites pool cards into one (request tagUnitecompanycardParam; resultCode 1/0).
Operation UniteCards(std::shared_ptr<tagOrgParam> p);
// The discussion groups of company textB.
Operation EnumCompanyGroups(std::shared_ptr<tagOrgParam> p);
// A new discussion group (request tagCreateCompanygroupParam).
Operation CreateCompanyGroup(std::shared_ptr<tagOrgParam> p);
// Members into a discussion group (request tagAddGroupMemberParam; resultCode 1/0).
Operation AddGroupMembers(std::shared_ptr<tagOrgParam> p);
// Asks peer card textA for an exchange with own card textB from source value (resultCode 1/0).
Operation RequestExchange(std::shared_ptr<tagOrgParam> p);
// The user's default card.
Operation DefaultCard(std::shared_ptr<tagOrgParam> p);

// The web bridge's fire-and-forget change of a card's visibility: the caller resumes the
// thread at once and drops it; with no window attached its report goes nowhere. The record is
// the thread's from now on and is freed when the thread is done with it. Only a missing reply
// is worth another try, up to kSetPublicTries calls: an answer, even a refusal, is final.
Operation SetCardPublic(std::unique_ptr<tagSetCardPublicParam> record);

}  // namespace OrgOps
