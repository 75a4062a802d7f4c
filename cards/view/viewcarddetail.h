#pragma once
#include "shell/areas/windowhooks.h"
#include "shell/base/framebase.h"

class QIODevice;
class TfmViewCard;

// The read-only card view every window places inline: a TfmViewCard over the whole frame and
// the id of the card shown. A click on the card's name or company opens the card's products
// in the main window's market area, when an id is set.
class TfmViewCardDetail : public TfmBaseP, public ICardDetailView {
    Q_OBJECT
public:
    explicit TfmViewCardDetail(QWidget* owner = nullptr);
    ~TfmViewCardDetail() override;

    // Clears the view and sets the zoom; a non-empty text (a picture card converted first) is
    // then shown. The card id stays as it is.
    void ShowCardXml(const QString& xml, double zoom, CardSideLayout layout) override;
    // Empty: no link to the products page.
    void SetCardId(const QString& cardId) override;
    QWidget* Widget() override { return this; }
    void ClearCard();
    void SetZoom(double zoom);
    bool SaveFrontAsPng(QIODevice& device);
    // Asks the main window (message 1424, sent) for the products page of CardId.
    void OpenCardProducts(QObject* sender, int kind);

    TfmViewCard* ViewCard() const { return view_; }

    QString CardId;

private:
    TfmViewCard* view_;
};

// Makes the cards area the provider of the read-only card view for every other area.
void RegisterCardDetailView();
