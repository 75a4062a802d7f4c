#pragma once
#include "cards/make/cardpage.h"
#include "shell/areas/areainterfaces.h"

class QTimer;

// What the card making page tells its host beside the main window's requests.
enum class MakeCardRequest {
    // Someone else's card was uploaded for the collection.
    OtherCardUploaded,
};

constexpr TPayloadTag RequestPayload(MakeCardRequest kind)
{
    switch (kind) {
    case MakeCardRequest::OtherCardUploaded: return kPayloadTag<void>;
    }
    return nullptr;
}

// Whose card the card making page makes: the user's own, or someone else's for the collection.
enum class MadeCardOwner { User, Other };

// The page on which the user designs a new card and uploads it: the user's own card or someone
// else's for the collection (CardOwner). The main window's card
// making area, and the whole body of the make-card dialog. After an upload it asks for the
// user's own cards (MainRequest::ShowMyCards) or reports the other card uploaded.
class TfmMakecard : public TfmCardPage, public IMakeCardArea {
    Q_OBJECT
public:
    explicit TfmMakecard(QWidget* owner = nullptr);
    ~TfmMakecard() override;

    void LoadTexts();
    // The first tick: a new empty card.
    void NewCardTimeout();
    // 模板: empties the card, then offers the service's templates.
    void TemplateClick();
    // 完成: checks, names or confirms, and uploads the card.
    void DoneClick();
    // Opens a card file as 打开 does, without the file dialog.
    void OpenCardFile(const QString& path) override;

    QTimer* Timer() const { return newCardTimer_; }
    // The card last uploaded from this page, as it was sent; empty until one was.
    QString UploadedCardId() const { return uploadedId_; }
    QString UploadedCardXml() const { return uploadedXml_; }

    MadeCardOwner CardOwner = MadeCardOwner::User;

private:
    // The upload's card id, empty when it failed; `code` receives the operation's code.
    QString Upload(const QString& xml, const QString& name, int& code);
    void ReportUploadFailure(int code);

    QTimer* newCardTimer_;
    QString uploadedId_;
    QString uploadedXml_;
};

// Makes the card making page the main window's area 4.
void RegisterMakeCardArea();
