#pragma once
#include "records/cardrecords.h"
#include "records/companyrecords.h"
#include "work/facades/facadelist.h"

#include <QString>
#include <QStringList>

#include <memory>

// The records of the card and folder operations (CardOps), one per operation, so reading
// another operation's result does not compile. A record is shared by the window and the thread
// (std::shared_ptr): the window fills the inputs, the thread writes the outputs, and the window
// reads them only after the report. Lists are nullopt and records null when the service gave
// none.

// The record of an operation that calls one service method: the method's own request record
// (in) and the operation's result (out).
template <class Request, class Result>
struct tagCardMethodOp {
    Request request;  // in
    Result result{};  // out
};

// DeleteFold, RenameFold (request.foldid to request.foldname), AssignFolds (request.cardids
// into request.foldid), ReplyCard (own card request.cardid back to request.pcardid): the
// success flag 1/0.
using tagDeleteFold = tagCardMethodOp<tagDeletefoldParam, int>;
using tagRenameFold = tagCardMethodOp<tagUpdatefoldnameParam, int>;
using tagAssignFolds = tagCardMethodOp<tagAssignCardfoldsParam, int>;
using tagReplyCard = tagCardMethodOp<tagReplyCardParam, int>;
// CreateFold: the new folder's id, "" when it was not created.
using tagCreateFold = tagCardMethodOp<tagCreatefoldParam, QString>;

// Download: one card in full.
struct tagDownloadCard {
    QString cardId;                               // in
    std::unique_ptr<tagDownCardNewParam> result;  // out: XML and state, null on failure
    int code = 0;                                 // out: the download's own result code
};

// DownloadWithRemarks: a card's remarks, then the card in full.
struct tagDownloadCardWithRemarks {
    QString cardId;                                 // in
    FacadeList<tagViewCardRemarknewParam> remarks;  // out: null when their read failed
    int remarksCode = 0;                            // out: the remark read's code, 0 when read
    int remarkTotal = 0;                            // out
    std::unique_ptr<tagDownCardNewParam> card;      // out: null on failure
};

// BrowseCards: one page of the collection, and on request the default card beside it.
struct tagBrowseCards {
    int pageNo = 0;                         // in
    int pageSize = 0;                       // in
    QString foldId;                         // in: empty for every folder
    QString like;                           // in: search words, which go instead of the folder
    int listMode = 0;                       // in: 0 or less the service, above 0 the local card cache
    bool withDefault = false;               // in: also fetches the user's default card
    FacadeList<tagBrowcard_oParam> result;  // out
    int total = 0;                          // out
    QString defaultCardXml;                 // out: "" when not asked for or not got
    int defaultCardCode = 0;                // out: see tagDefaultCardRead::code
};

// DefaultCardRead: the user's default card.
struct tagDefaultCardRead {
    QString xml;  // out: "" when not got
    // out: 0 when got, the service's -701 when the user has no card of their own, else the code
    // of what failed
    int code = 0;
};

// EnumFolds: the card folders.
struct tagEnumFolds {
    FacadeList<tagEnumfoldParam> result;  // out
};

// OwnCards: every one of the user's own cards.
struct tagOwnCards {
    FacadeList<tagEnumcard_sParam> result;  // out
    int total = 0;                          // out
};

// DeleteCards: cards of the collection.
struct tagDeleteCards {
    QStringList cardIds;     // in
    int result = 0;          // out: the success flag 1/0
    QStringList notDeleted;  // out: the ids the service did not delete
};

// ForwardCards: each card in order to every recipient.
struct tagForwardCards {
    QStringList cardIds;     // in
    QStringList recipients;  // in
    int result = 0;          // out: 1 when every card reached every recipient
    // out: "id=code" per recipient, each with the first code that failed it over the cards,
    // else the last card's code; the bare ids when there was no card
    QStringList recipientCodes;
};

// Upload: a card the user made, stored as an own card or in the collection.
struct tagUploadMadeCard {
    QString cardXml;       // in
    QString alias;         // in, own cards only
    bool ownCard = false;  // in: one of the user's own cards, else a card for the collection
    QString result;        // out: the new card's id, "" on failure
};
