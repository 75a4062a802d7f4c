#pragma once
#include "chat/boxes/chatbox.h"

// The chat box of a group-like conversation: a discussion group (kind 2), a fixed group (1) or
// a company group (4). Lines of the system account stand apart in the group's history.
class TfmMsgGroupBox final : public TChatBox {
    Q_OBJECT
public:
    explicit TfmMsgGroupBox(QWidget* owner = nullptr);

    void LoadConversation(QList<tagEnumGroupChatParam> rows, const QString& name, const QString& groupId);
    void ShowMessages(QList<tagEnumGroupChatParam> rows);

    void SetGroupKind(int kind) { groupKind_ = kind; }
    int GroupKind() const { return groupKind_; }

    static TChatBoxRow RowOf(const tagEnumGroupChatParam& message);

protected:
    QString HeaderText(const TChatBoxRow& row, const QString& timeText, bool olderPage) const override;
    std::optional<QList<TChatBoxRow>> StoredPageBelow(int sn) override;
    std::optional<TChatBoxRow> StoredMessage(const QString& chatId) override;
    int SendKind() const override;
    void AddressMessage(tagNewTcpSendMsgParam& record) const override;
    TOwnMessageTarget OwnMessageTarget() const override;
    int UploadKind() const override { return 1; }
    bool GroupFileRows() const override { return true; }
    bool TakesTextBeforePictureQuestion() const override { return true; }
    bool PlainPaste() const override { return true; }
    int HistoryKind() const override { return groupKind_; }
    QList<QWidget*> SystemDisabledControls() const override;

private:
    int groupKind_ = 2;
};
