#pragma once
#include "company/clientpool/samecards.h"
#include "shell/base/baseform.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TButtonLabel;

// "合并名片": after an upload, one compare row per uploaded card that the pool already held.
// "确定" ends with 1 and the caller merges; the title bar's close button ends with 2.
class TfrmUnitpubcard final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmUnitpubcard(QWidget* owner = nullptr);
    ~TfrmUnitpubcard() override;

    // Keeps a reference to the pairs (which must outlive the dialog's use of them), downloads
    // each uploaded card and adds its row, in the pairs' order.
    void SetCards(TSameCardPairs& pairs);
    // Each pair's choice from its row: the side kept, or no merge when its box is unticked.
    void ReadChoices();
    // The card as a card view shows it; empty when the download failed.
    QString DownloadCardData(const QString& cardId);
    void OkClick() { done(1); }

    void reject() override { done(2); }

    QScrollArea* ScrollBox() const { return scrollBox_; }
    TButtonLabel* OkButton() const { return okButton_; }

private:
    TSameCardPairs* pairs_ = nullptr;
    QLabel* bandLabel_;
    QScrollArea* scrollBox_;
    QVBoxLayout* rows_;
    TButtonLabel* okButton_;
};
