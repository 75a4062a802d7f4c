#pragma once
#include "work/operations/cardopsrecords.h"
#include "work/operations/operationthread.h"

#include <memory>

// The card and folder operations of the collection pages, the card pickers and the card
// making page. Each one makes the thread a window runs behind its wait box (RunOperation); the
// thread runs the named calls on a pooled worker, writes the outcome into the shared record
// and reports, also when a call failed. The codes are left in LastMethodResult by the facades,
// so the thread's ResultCode() is the code of its last call.
namespace CardOps {

// Tries of the default card and of its download in BrowseCards.
inline constexpr int kDefaultCardTries = 3;

// Card cardId in full.
Operation Download(std::shared_ptr<tagDownloadCard> p);
// Every remark of card cardId, then the card in full; the card's code is the one left.
Operation DownloadWithRemarks(std::shared_ptr<tagDownloadCardWithRemarks> p);
// A page of the collection; with withDefault the default card's XML beside it, which is
// tried kDefaultCardTries times and never keeps the page from coming.
Operation BrowseCards(std::shared_ptr<tagBrowseCards> p);
// The default card on its own, reported to the reply window with the record.
PostingOperation DefaultCardRead(std::shared_ptr<tagDefaultCardRead> p);
// The same read tried once, as the program's own work: what it repeats after a failure waits its
// turn in the request pace (service/base/requestpace.h), as no click asked for it.
PostingOperation DefaultCardReadOnce(std::shared_ptr<tagDefaultCardRead> p);
// The card folders.
Operation EnumFolds(std::shared_ptr<tagEnumFolds> p);
// Deletes folder request.foldid.
Operation DeleteFold(std::shared_ptr<tagDeleteFold> p);
// Creates folder request.foldname.
Operation CreateFold(std::shared_ptr<tagCreateFold> p);
// Renames folder request.foldid to request.foldname.
Operation RenameFold(std::shared_ptr<tagRenameFold> p);
// Moves cards request.cardids into folder request.foldid; only the service's 0 is a success.
Operation AssignFolds(std::shared_ptr<tagAssignFolds> p);
// The user's own cards.
Operation OwnCards(std::shared_ptr<tagOwnCards> p);
// Deletes cards of the collection.
Operation DeleteCards(std::shared_ptr<tagDeleteCards> p);
// Sends own card request.cardid back to the collection's card request.pcardid.
Operation ReplyCard(std::shared_ptr<tagReplyCard> p);
// Forwards each card to every recipient, one request per card.
Operation ForwardCards(std::shared_ptr<tagForwardCards> p);
// Uploads a made card: an own card with its alias, else into the collection.
Operation Upload(std::shared_ptr<tagUploadMadeCard> p);

}  // namespace CardOps
