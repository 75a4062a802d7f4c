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

    void Timer1Timer();
    void LoadMyCards();
    void ListView1SelectItem(int row);
    void BitBtn1Click() { done(1); }
    void BitBtn2Click() { done(2); }

    int RowCount() const { return int(rows_.size()); }
    const tagEnumcard_sParam& Row(int row) const { return rows_[row]; }
    QListWidget* ListView1() const { return listView1_; }
    TfmViewCardDetail* FmViewCardDetail1() const { return fmViewCardDetail1_; }
    TButtonLabel* BitBtn1() const { return bitBtn1_; }
    TButtonLabel* BitBtn2() const { return bitBtn2_; }
    QTimer& Timer1() { return timer1_; }

    static constexpr double kZoom = 1.2;

private:
    void DownloadCard(const QString& cardid);
    int RowOf(const QString& cardid) const;

    QString chosenCardId_;
    std::vector<tagEnumcard_sParam> rows_;
    QTimer timer1_;
    QListWidget* listView1_;
    TfmViewCardDetail* fmViewCardDetail1_;
    TButtonLabel* bitBtn1_;
    TButtonLabel* bitBtn2_;
};
