#pragma once
#include "cards/make/cardpage.h"

#include <QString>

#include <optional>

// The card to edit, as the host got it.
struct tagfmUpdateCardParam {
    QString cardid;
    QString cardxml;
    int cardtype = 0;
    // 1 the user's own card, 2 someone else's; any other value sends nothing.
    int kind = 0;
    // The current name of an own card.
    QString cardname;
};

// What the card editing page tells its host.
enum class UpdateCardRequest {
    Updated,
    // 取消.
    Cancelled,
};

// Neither carries anything.
constexpr TPayloadTag RequestPayload(UpdateCardRequest kind)
{
    switch (kind) {
    case UpdateCardRequest::Updated:
    case UpdateCardRequest::Cancelled: return kPayloadTag<void>;
    }
    return nullptr;
}

// Edits a card the service already holds and sends it back. The host shows the page, hands it
// the card with SetParam and hides it again when the page reports it updated or cancelled.
class TfmUpdateCard : public TfmCardPage {
    Q_OBJECT
public:
    static constexpr int kOwnCard = 1;
    static constexpr int kOtherCard = 2;

    explicit TfmUpdateCard(QWidget* owner = nullptr);
    ~TfmUpdateCard() override;

    void LoadTexts();
    // Keeps a copy. The card replaces the designer's; without card XML the designer is emptied,
    // so that a card shown before is never sent under this card's id.
    void SetParam(const tagfmUpdateCardParam& param);
    const std::optional<tagfmUpdateCardParam>& Param() const { return param_; }

    // 模板: a template replaces the card, without a question.
    void TemplateClick();
    // 完成: checks the card and sends it.
    void DoneClick();
    // 取消.
    void CancelClick();

private:
    // Runs the requests of the card's kind; true when the last one succeeded. `code` receives
    // the code they left.
    bool SendCard(const QString& xml, const QString& name, int& code);

    std::optional<tagfmUpdateCardParam> param_;
};
