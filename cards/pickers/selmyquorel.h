#pragma once
#include "records/cardrecords.h"
#include "shell/base/baseform.h"

#include <QTimer>

#include <vector>

class QListWidget;
class TButtonLabel;
class TfmViewCardDetail;

// Lets the user choose one of their own cards: the list at the left, the selected card shown
// at the right. A card's XML is downloaded the first time it is shown and kept with its row.
class TfrmSelMyquorel : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmSelMyquorel(QWidget* owner = nullptr);
    ~TfrmSelMyquorel() override;

    // The card shown last; empty when none was.
    QString GetChosenCardId() const { return chosenCardId_; }

    void LoadOnOpen();
    void LoadMyCards();
    void CardChosen(int row);
    void OkClick() { done(1); }
    void CancelClick() { done(2); }

    int RowCount() const { return int(rows_.size()); }
    const tagEnumcard_sParam& Row(int row) const { return rows_[row]; }
    QListWidget* CardList() const { return cardList_; }
    TfmViewCardDetail* CardView() const { return cardView_; }
    TButtonLabel* OkButton() const { return okButton_; }
    TButtonLabel* CancelButton() const { return cancelButton_; }
    QTimer& LoadTimer() { return loadTimer_; }

    static constexpr double kZoom = 1.2;

private:
    void DownloadCard(const QString& cardid);
    int RowOf(const QString& cardid) const;

    QString chosenCardId_;
    std::vector<tagEnumcard_sParam> rows_;
    QTimer loadTimer_;
    QListWidget* cardList_;
    TfmViewCardDetail* cardView_;
    TButtonLabel* okButton_;
    TButtonLabel* cancelButton_;
};
