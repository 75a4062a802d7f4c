#pragma once
#include "records/cardrecords.h"
#include "work/facades/facadelist.h"
#include "work/threadbase.h"

#include <QString>
#include <QStringList>

#include <memory>

// Record of the card exchange operations.
struct tagExcParam {
    int owncardtotal = 0;                       // out, ops 0 and 8
    QStringList recipients;                     // in, ops 1 and 4; left as "id=code" lines
    QString cardid;                             // in
    QString text;                               // in: the note (op 4), the folder id (op 5); out: the cards JSON (op 7)
    int action = 0;                             // in, op 5: 1 refuse, 0 accept
    int result = 0;                             // out: the success flag 1/0 (ops 1-5), the total (op 6)
    FacadeList<tagEnumcard_sParam> owncards;    // out, op 0
    FacadeList<tagEnumcard_n_oParam> requests;  // out, op 6: cards waiting for an answer
    std::unique_ptr<tagEnumcard_sParam> defaultcard;  // out, op 0
};

// The exchange area's operations, by number:
//  0 own cards and the default card   1 send a card   2 delete an own card
//  3 make a card the default   4 send a card as a template   5 accept or refuse a card
//  6 cards waiting for an answer   7 own cards as JSON for the web pages   8 own-card total
// Every operation, also a number outside the list, ends with NotifyDone.
class TExcMethodThread final : public TThreadBase {
public:
    TExcMethodThread(int op, std::shared_ptr<tagExcParam> record, WinId replyWindow = 0);
    int Op() const { return op_; }

protected:
    void Execute() override;

private:
    void Run(tagExcParam& p);

    std::shared_ptr<tagExcParam> record_;
    int op_;
};
