#pragma once
#include "records/cardrecords.h"
#include "records/companyrecords.h"
#include "work/facades/facadelist.h"
#include "work/threadbase.h"

#include <QString>
#include <QStringList>

#include <memory>

// Record of card operations 0 (download) and 2 (remarks, then download).
struct getCardParam {
    QString cardid;                                 // in
    FacadeList<tagViewCardRemarknewParam> remarks;  // out, op 2
    std::unique_ptr<tagDownCardNewParam> card;      // out: XML and state, null on failure
    int code = 0;                                   // out: the download's own result code
    int remarktotal = 0;                            // out, op 2
};

// Record of card operations 3 to 12. Each operation fills the one result list of its kind.
struct getCardListParam {
    FacadeList<tagBrowcard_oParam> cards;     // out, op 3: one page of the collection
    FacadeList<tagEnumfoldParam> folds;       // out, op 4
    FacadeList<tagEnumcard_sParam> owncards;  // out, op 9
    int count = 0;                            // out: the total (ops 3 and 9), else the success flag 1/0
    QString text;                             // out: the default card's XML (op 3), the new folder's id (op 6)
    int pageno = 0;
    QString id;        // folder id, or card id (op 11)
    QString text2;     // search text, folder name (ops 6, 7) or peer card id (op 11)
    QStringList ids;   // card ids (ops 8, 10) or recipients (op 12); op 12 leaves "id=code" lines,
                       // each with the first code that failed it over the cards
    int listmode = 0;  // 0 or less: the service; above 0: the local card cache
    int pagesize = 0;
    int withdefault = 0;    // 1: op 3 also fetches the user's default card
    QStringList cardlines;  // op 12: the cards to forward, in order
};

// The card and folder operations of the collection pages, by number:
//  0 download the card          1 nothing                 2 remarks, then download
//  3 page of the collection (with the default card's XML when asked)
//  4 folders  5 delete folder  6 create folder  7 rename folder  8 cards into a folder
//  9 own cards  10 delete cards  11 reply with a card  12 forward cards
// Every operation, also one that does nothing or a number outside the list, ends with
// NotifyDone, so a waiting box closes at once. A record of the wrong kind for the operation
// runs nothing.
class TCardMethodThread final : public TThreadBase {
public:
    TCardMethodThread(int op, std::shared_ptr<getCardParam> record, WinId replyWindow = 0);
    TCardMethodThread(int op, std::shared_ptr<getCardListParam> record, WinId replyWindow = 0);
    int Op() const { return op_; }

    // Tries of the default card and of its download in op 3.
    static constexpr int kDefaultCardTries = 3;

protected:
    void Execute() override;

private:
    void Run();
    void BrowseCards(getCardListParam& p);
    void ForwardCards(getCardListParam& p);

    std::shared_ptr<getCardParam> card_;
    std::shared_ptr<getCardListParam> list_;
    int op_;
};
