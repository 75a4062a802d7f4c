#pragma once
#include "company/clientpool/samecards.h"
#include "shell/base/baseform.h"

#include <map>
#include <vector>

class QLabel;
class QScrollArea;
class TButtonLabel;
class TListState;
class Tfmcomparecard;

// "合并名片": after an upload, one compare row per uploaded card that the pool already held.
// "确定" ends with 1 and the caller merges; the title bar's close button ends with 2.
// The uploaded cards are read in one batch behind one wait box. An upload may bring hundreds of
// pairs: only the rows in view, a row either side (where Tab goes next) and the row holding the
// focus exist as controls; the others are made when scrolled to, their choices kept in the pairs.
class TfrmUnitpubcard final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmUnitpubcard(QWidget* owner = nullptr);
    ~TfrmUnitpubcard() override;

    // Keeps a reference to the pairs (which must outlive the dialog's use of them), reads the
    // uploaded cards and shows the rows, in the pairs' order. A card the service refused says so
    // on its row; a read that ended early (no answer, an expired session, Cancel) shows the
    // failure with Retry in place of the rows.
    void SetCards(TSameCardPairs& pairs);
    // After merges that did not all go through: the pairs left, with their choices, under a
    // band that says they are not merged yet.
    void OfferAgain(TSameCardPairs& pairs);
    // Each pair's choice from its row: the side kept, or no merge when its box is unticked;
    // no merge for any pair while the rows are not shown.
    void ReadChoices();
    void OkClick() { done(1); }
    // Reads the cards that are not read yet, then shows the rows.
    void RetryClick();

    void reject() override { done(2); }

    int RowCount() const { return pairs_ ? int(pairs_->size()) : 0; }
    // Pair `index`'s row while it exists (in view or next to it), else null.
    Tfmcomparecard* RowAt(int index) const;
    // The rows that exist now, in the pairs' order.
    QList<Tfmcomparecard*> LiveRows() const;
    // Where row `index` lies on the scroll box's content.
    int RowTop(int index) const { return tops_[index]; }
    QScrollArea* ScrollBox() const { return scrollBox_; }
    TListState* ListState() const { return listState_; }
    TButtonLabel* OkButton() const { return okButton_; }
    QLabel* BandLabel() const { return bandLabel_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // The uploaded cards not read yet, in one operation; false when it ended early.
    bool FetchCards();
    void ShowOutcome(bool complete);
    void DropRows();
    void PlaceBandText();
    // Places the rows by their heights (open or folded) and sizes the content to them.
    void LayRows();
    // Makes the rows in view (and a row either side) and drops the others, but for the one
    // holding the focus; then links the rows made into the Tab chain.
    void ShowRowsInView();
    void MakeRow(int index);
    void LinkRows();
    void RowChanged(int index);

    TSameCardPairs* pairs_ = nullptr;
    int stopCode_ = 0;
    bool stopped_ = false;                 // the user ended the read
    std::vector<int> tops_;                // by pair, and the content's height last
    std::map<int, Tfmcomparecard*> rows_;  // by pair: the rows that exist
    QLabel* bandLabel_;
    QScrollArea* scrollBox_;
    TListState* listState_;
    TButtonLabel* okButton_;
};
