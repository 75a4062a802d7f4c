#pragma once
#include "shell/base/baseform.h"

class TfmViewCardDetail;

// A modal window that shows one card: set the card XML and id, then show it.
class TfmShowOneCard : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmShowOneCard(QWidget* owner = nullptr);
    ~TfmShowOneCard() override;

    void SetCardXml(const QString& xml);
    void SetCardId(const QString& cardId);
    QString CardId() const { return cardId_; }

    TfmViewCardDetail* ViewCardDetail() const { return detailView_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfmViewCardDetail* detailView_;
    QString cardId_;
    QString cardXml_;
};
