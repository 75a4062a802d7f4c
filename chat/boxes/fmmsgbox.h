#pragma once
#include "chat/boxes/chatbox.h"

// The chat box of a conversation with a person (chat kinds 0, 10, 11 and 12). Files dropped on
// it are sent.
class TfmMsgBox final : public TChatBox {
    Q_OBJECT
public:
    explicit TfmMsgBox(QWidget* owner = nullptr);

    // Shows the conversation of `peerId` under `name` and writes `rows` at the end.
    void LoadConversation(QList<tagEnumChatParam> rows, const QString& name, const QString& peerId);
    void ShowMessages(QList<tagEnumChatParam> rows);

    void SetCompanyId(const QString& id) { companyId_ = id; }
    QString CompanyId() const { return companyId_; }
    void SetChatKind(int kind) { chatKind_ = kind; }
    int ChatKind() const { return chatKind_; }

    static TChatBoxRow RowOf(const tagEnumChatParam& message);

protected:
    QString HeaderText(const TChatBoxRow& row, const QString& timeText, bool olderPage) const override;
    std::optional<QList<TChatBoxRow>> StoredPageBelow(int sn) override;
    std::optional<TChatBoxRow> StoredMessage(const QString& chatId) override;
    int SendKind() const override;
    void AddressMessage(tagNewTcpSendMsgParam& record) const override;
    TOwnMessageTarget OwnMessageTarget() const override;
    int UploadKind() const override { return 0; }
    bool GroupFileRows() const override { return false; }
    bool TakesTextBeforePictureQuestion() const override { return false; }
    bool PlainPaste() const override { return false; }
    int HistoryKind() const override { return 0; }
    QList<QWidget*> SystemDisabledControls() const override;

private:
    QString companyId_;
    int chatKind_ = 0;
};
