#pragma once
#include "work/operations/operationthread.h"
#include "work/operations/orgopsrecords.h"

#include <memory>

// The company operations of the company workspace, its dialogs and the web bridge, made as the
// group operations are (GroupOps): each makes the thread a window runs behind its wait box,
// which runs the named calls on a pooled worker, writes the outcome into the operation's shared
// record (orgopsrecords.h) and reports, also when a call failed.
namespace OrgOps {

// Changing a card's visibility is sent this often while no reply comes.
inline constexpr int kSetPublicTries = 4;

// The user's companies, the first few with their discussion groups.
Operation EnumMyCompanies(std::shared_ptr<tagEnumMyCompanies> p);
// Every member of a department and the total.
Operation EnumDepartMembers(std::shared_ptr<tagEnumDepartMembers> p);
// A card of a class as fetched within a company or a group.
Operation DownCard(std::shared_ptr<tagOrgDownCard> p);
// A pool card: its XML, its card type and its remarks.
Operation DownClientCard(std::shared_ptr<tagDownClientCard> p);
// Exchanges own card request.cardid for the peer's card request.peercardid.
Operation ExchangeCard(std::shared_ptr<tagExchangeCard> p);
// One page of a client folder's cards and the total.
Operation EnumClientCards(std::shared_ptr<tagEnumClientCards> p);
// The client folders below a folder.
Operation EnumClients(std::shared_ptr<tagEnumClientCards> p);
// Cards into the client pool; code the service's code.
Operation AddCardsToPool(std::shared_ptr<tagAddCardsToPool> p);
// Unites pool cards into one. The pool's own single merge: after an upload the pool window runs
// all its merges as one operation (TCardMergesThread), so only tests make this one.
Operation UniteCards(std::shared_ptr<tagUniteCards> p);
// The discussion groups of a company.
Operation EnumCompanyGroups(std::shared_ptr<tagEnumCompanyGroups> p);
// A new discussion group.
Operation CreateCompanyGroup(std::shared_ptr<tagCreateCompanyGroup> p);
// Members into a discussion group.
Operation AddGroupMembers(std::shared_ptr<tagAddGroupMembers> p);
// Asks peer card request.peercardid for an exchange with own card request.cardid from
// request.source.
Operation RequestExchange(std::shared_ptr<tagRequestExchange> p);
// The user's default card.
Operation DefaultCard(std::shared_ptr<tagDefaultCard> p);

// The web bridge's fire-and-forget change of a card's visibility: the caller resumes the
// thread at once and drops it; with no window attached its report goes nowhere. The record is
// the thread's from now on and is freed when the thread is done with it. Only a missing reply
// is worth another try, up to kSetPublicTries calls: an answer, even a refusal, is final.
Operation SetCardPublic(std::unique_ptr<tagSetCardPublicParam> record);

}  // namespace OrgOps
