#pragma once
#include "records/cardrecords.h"
#include "records/companyrecords.h"
#include "work/facades/facadelist.h"
#include "work/threadbase.h"

#include <QString>
#include <QStringList>

#include <memory>

// The card and folder operations of the collection pages.
enum class CardOp {
    Download,             // the card (getCardParam)
    DownloadWithRemarks,  // its remarks, then the card (getCardParam)
    BrowseCards,          // a page of the collection, with the default card's XML when asked
    EnumFolds,            // the folders
    DeleteFold,           // folder id
    CreateFold,           // named text2; text the new folder's id
    RenameFold,           // folder id to text2
    AssignFolds,          // cards ids into folder id
    OwnCards,             // the user's own cards
    DeleteCards,          // cards ids
    ReplyCard,            // card id back to peer card text2
    ForwardCards,         // cardlines to recipients ids
};

// Record of CardOp::Download and CardOp::DownloadWithRemarks.
struct getCardParam {
    QString cardid;                                 // in
    FacadeList<tagViewCardRemarknewParam> remarks;  // out, DownloadWithRemarks
    std::unique_ptr<tagDownCardNewParam> card;      // out: XML and state, null on failure
    int code = 0;                                   // out: the download's own result code
    int remarktotal = 0;                            // out, DownloadWithRemarks
};

// Record of the other card operations. Each operation fills the one result list of its kind.
struct getCardListParam {
    FacadeList<tagBrowcard_oParam> cards;     // out, BrowseCards: one page of the collection
    FacadeList<tagEnumfoldParam> folds;       // out, EnumFolds
    FacadeList<tagEnumcard_sParam> owncards;  // out, OwnCards
    int count = 0;                            // out: the total (BrowseCards, OwnCards), else the success flag 1/0
    QString text;                             // out: the default card's XML (BrowseCards), the new folder's id
    int pageno = 0;
    QString id;        // folder id, or card id (ReplyCard)
    QString text2;     // search text, folder name (CreateFold, RenameFold) or peer card id (ReplyCard)
    QStringList ids;   // card ids (AssignFolds, DeleteCards) or recipients (ForwardCards), which
                       // leaves "id=code" lines, each with the first code that failed it over the cards
    int listmode = 0;  // 0 or less: the service; above 0: the local card cache
    int pagesize = 0;
    int withdefault = 0;    // 1: BrowseCards also fetches the user's default card
    QStringList cardlines;  // ForwardCards: the cards to forward, in order
};

// Runs one CardOp. Every operation ends with NotifyDone, so a waiting box closes at once; a
// record of the wrong kind for the operation runs nothing.
class TCardMethodThread final : public TThreadBase {
public:
    TCardMethodThread(CardOp op, std::shared_ptr<getCardParam> record, WinId replyWindow = 0);
    TCardMethodThread(CardOp op, std::shared_ptr<getCardListParam> record, WinId replyWindow = 0);
    CardOp Op() const { return op_; }

    // Tries of the default card and of its download in BrowseCards.
    static constexpr int kDefaultCardTries = 3;

protected:
    void Execute() override;

private:
    void Run();
    void BrowseCards(getCardListParam& p);
    void ForwardCards(getCardListParam& p);

    std::shared_ptr<getCardParam> card_;
    std::shared_ptr<getCardListParam> list_;
    CardOp op_;
};
