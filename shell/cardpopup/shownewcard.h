#pragma once
#include "card/sidelayout.h"
#include "records/mainwindowrecords.h"
#include "shell/base/baseform.h"

#include <memory>

class TfmShowNewCard;
struct TFrameRequest;

// The card pop-up of the web pages. Result 1 when the user chose to chat with the card's
// owner; the chat record is then waiting in TakeChatRecord.
class TfrmShowNewCard final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmShowNewCard(QWidget* owner = nullptr);
    ~TfrmShowNewCard() override;

    void SetCard(const QString& cardXml, const QString& cardId, const QString& userId, CardSideLayout layout);
    void ShowExchangeButton(bool show);

    // The chat record of the message button; null when none was chosen or it was taken.
    std::unique_ptr<tagOneSendMsgParam> TakeChatRecord() { return std::move(chatRecord_); }
    TfmShowNewCard* CardFrame() const { return cardFrame_; }

private:
    void OnCardRequest(TFrameRequest& request);

    std::unique_ptr<tagOneSendMsgParam> chatRecord_;
    TfmShowNewCard* cardFrame_;
};
