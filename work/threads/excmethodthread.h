#pragma once
#include "records/cardrecords.h"
#include "work/facades/facadelist.h"
#include "work/threadbase.h"

#include <QString>
#include <QStringList>

#include <memory>

// The exchange area's operations.
enum class ExchangeOp {
    OwnCardsAndDefault,  // the user's own cards and the default card
    SendCard,            // card cardid to recipients
    DeleteOwnCard,       // card cardid
    SetDefault,          // card cardid becomes the default
    SendAsTemplate,      // card cardid to recipients as a template, with the note text
    AnswerRequest,       // accept (action 0) or refuse (action 1) card cardid into folder text
    WaitingRequests,     // the cards waiting for an answer
    OwnCardsJson,        // the own cards as JSON for the web pages
    OwnCardTotal,        // the number of own cards only
};

// Record of the card exchange operations.
struct tagExcParam {
    int owncardtotal = 0;                             // out, OwnCardsAndDefault and OwnCardTotal
    QStringList recipients;                           // in, SendCard and SendAsTemplate; left as "id=code" lines
    QString cardid;                                   // in
    QString text;                                     // in: the note, the folder id; out: the cards JSON (OwnCardsJson)
    int action = 0;                                   // in, AnswerRequest: 1 refuse, 0 accept
    int result = 0;                                   // out: the success flag 1/0, the total (WaitingRequests)
    FacadeList<tagEnumcard_sParam> owncards;          // out, OwnCardsAndDefault
    FacadeList<tagEnumcard_n_oParam> requests;        // out, WaitingRequests
    std::unique_ptr<tagEnumcard_sParam> defaultcard;  // out, OwnCardsAndDefault
};

// Runs one ExchangeOp. Every operation ends with NotifyDone.
class TExcMethodThread final : public TThreadBase {
public:
    TExcMethodThread(ExchangeOp op, std::shared_ptr<tagExcParam> record, WinId replyWindow = 0);
    ExchangeOp Op() const { return op_; }

protected:
    void Execute() override;

private:
    void Run(tagExcParam& p);

    std::shared_ptr<tagExcParam> record_;
    ExchangeOp op_;
};
