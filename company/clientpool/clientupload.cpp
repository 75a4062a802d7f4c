/*
 * Takes the user through an upload to the client pool: choose a folder, choose cards, upload them,
 * then offer merges for the pairs the upload returned. The pool may be destroyed while a dialog
 * runs, so it is watched through a QPointer that is tested before work goes on. A true result
 * means the upload went through, the pool still exists and the last merge, if there was one, did
 * not report a reread.
 */
#include "company/clientpool/clientupload.h"

#include "company/clientpool/compubclient.h"
#include "company/clientpool/movefolder.h"
#include "company/clientpool/selothercard.h"
#include "company/clientpool/unitpubcard.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"

#include <QPointer>

namespace {
constexpr int kNothingChosenText = 784;
constexpr int kClientUploadDoneText = 146;

// A dialog of the pool, freed at the end of the scope unless the pool took it along first.
template <class D>
class PoolDialog {
public:
    explicit PoolDialog(D* dialog) : dialog_(dialog) {}
    // Deleting null does nothing, so a dialog destroyed with the pool is not freed twice.
    ~PoolDialog() { delete dialog_.data(); }
    PoolDialog(const PoolDialog&) = delete;
    PoolDialog& operator=(const PoolDialog&) = delete;

    D* operator->() const { return dialog_.data(); }
    D& operator*() const { return *dialog_; }
    // The modal result; 0 when the dialog is gone.
    int Exec() { return dialog_ ? dialog_->exec() : 0; }
    explicit operator bool() const { return !dialog_.isNull(); }

private:
    QPointer<D> dialog_;
};
}  // namespace

bool RunClientCardUpload(TfmComPubClient& pool)
{
    const QPointer<TfmComPubClient> alive(&pool);
    QString folderId;
    {
        // The block frees this dialog before the next one opens; only the folder id is kept.
        PoolDialog folders(new TfrmMovefolder(&pool, pool.CompanyId()));
        if (folders.Exec() != 1 || !alive || !folders)
            return false;
        folderId = folders->GetFolderId();
    }
    // Lives to the end of the function, because the titles of the pairs are read from it after the
    // upload.
    PoolDialog cards(new TfrmSelothercard(&pool));
    if (cards.Exec() != 1 || !alive || !cards)
        return false;
    const std::optional<QStringList> ids = cards->GetSelectedIds();
    if (!ids || ids->isEmpty()) {
        ShowInfoBox(&pool, QString(), LoadResText(kNothingChosenText), 0);
        return false;
    }
    int code = 0;
    TSameCardPairs pairs = pool.UploadCards(pool.CompanyId(), pool.DepartId(), folderId, *ids, code);
    if (code != 0 || !alive)
        return false;
    if (pairs.empty()) {
        ShowInfoBox(&pool, QString(), LoadResText(kClientUploadDoneText), 0);
        return bool(alive);
    }
    if (!cards)
        return false;
    for (TSameCardPair& pair : pairs)
        pair.title = cards->GetSelectedName(pair.same.cardid);
    // The merges that did not go through come back in a dialog of their own until the user
    // closes it or nothing is left to offer.
    bool stale = true;
    // Each round has a fresh dialog and only the pairs left over: if two of five come back, the
    // next round offers two.
    for (bool offeredAgain = false;; offeredAgain = true) {
        PoolDialog merge(new TfrmUnitpubcard(&pool));
        if (offeredAgain)
            merge->OfferAgain(pairs);
        else
            merge->SetCards(pairs);
        if (!alive || !merge)
            return false;
        // Closing the dialog ends the merging but not the upload, so closing the first one still
        // returns true.
        if (merge.Exec() != 1 || !alive || !merge)
            break;
        merge->ReadChoices();
        TfmComPubClient::TMergeOutcome outcome = pool.MergeCards(pairs);
        if (!alive)
            return false;
        stale = !outcome.reread;
        if (outcome.again.empty())
            break;
        pairs = std::move(outcome.again);
    }
    return alive && stale;
}

void RegisterClientUploadFlow()
{
    RegisterClientCardUpload(RunClientCardUpload);
}
